#include "rb7/shell/HeadingRow.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace rb7 {

HeadingSpan HeadingWord(const QFont& font, const QString& heading, const QString& word) {
  const QFontMetricsF metrics(font);
  const qsizetype at = std::max<qsizetype>(heading.indexOf(word), 0);
  const double left = metrics.horizontalAdvance(heading.left(at));
  return {left, left + metrics.horizontalAdvance(word)};
}

THeadingRow::THeadingRow(QWidget* parent, QLabel* heading) : QWidget(parent), heading_(heading) {
  heading_->installEventFilter(this);
}

void THeadingRow::Add(QWidget* control, std::function<HeadingPlace(const QFont&)> place) {
  control->setParent(this);
  items_.push_back({control, std::move(place)});
  updateGeometry();
  Place();
}

void THeadingRow::AddDayBoxes(QWidget* const (&boxes)[7]) {
  for (int day = 0; day < 7; ++day) {
    QWidget* box = boxes[day];
    Add(box, [this, box, day](const QFont& font) {
      const QString text = heading_->text();
      const double monday = HeadingWord(font, text, "Mon").Centre();
      const double sunday = HeadingWord(font, text, "Sun").Centre();
      // The box's own mark, not its whole width, stands under the word.
      QStyleOptionButton option;
      option.initFrom(box);
      option.rect = QRect(QPoint(), box->sizeHint());
      const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
      const double centre = monday + (sunday - monday) * day / 6;
      return HeadingPlace{int(std::lround(centre - (mark.left() + mark.width() / 2.0))), box->sizeHint().width()};
    });
  }
}

QSize THeadingRow::sizeHint() const {
  int width = 0, height = 0;
  for (const Item& item : items_) {
    const HeadingPlace p = item.place(heading_->font());
    width = std::max(width, p.left + p.width);
    height = std::max(height, item.control->sizeHint().height());
  }
  return {width, height};
}

bool THeadingRow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::Resize: case QEvent::Move: case QEvent::Show: case QEvent::FontChange: case QEvent::StyleChange:
      Place();
      break;
    default:
      break;
  }
  return QWidget::event(e);
}

bool THeadingRow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == heading_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize ||
                              e->type() == QEvent::FontChange || e->type() == QEvent::Show)) {
    updateGeometry();
    Place();
  }
  return false;
}

void THeadingRow::Place() {
  // Where the heading's text begins, in this row's coordinates.
  const QWidget* top = window();
  const int textLeft = heading_->mapTo(top, heading_->contentsRect().topLeft()).x() + heading_->margin() -
                       mapTo(top, QPoint()).x();
  for (const Item& item : items_) {
    const HeadingPlace p = item.place(heading_->font());
    const int h = item.control->sizeHint().height();
    item.control->setGeometry(textLeft + p.left, (height() - h) / 2, p.width, h);
  }
}

}  // namespace rb7
