#include "platform/vcl/Graphics.h"

#include <QFontMetrics>

#include "platform/core/CodePage.h"

namespace vcl {

TCanvas::TCanvas(QPainter* painter) : painter_(painter), base_(painter->font()) {}

void TCanvas::UseFont() {
  painter_->setFont(Font.ToQFont(base_));
  painter_->setPen(ColorToQColor(Font.Color()));
}

void TCanvas::FillRect(const TRect& r) { painter_->fillRect(r.ToQRect(), ColorToQColor(Brush.Color)); }

void TCanvas::FrameRect(const TRect& r) {
  painter_->setPen(ColorToQColor(Brush.Color));
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(r.ToQRect().adjusted(0, 0, -1, -1));
}

void TCanvas::Rectangle(const TRect& r) {
  painter_->setPen(QPen(ColorToQColor(Pen.Color), Pen.Width));
  painter_->setBrush(ColorToQColor(Brush.Color));
  painter_->drawRect(r.ToQRect().adjusted(0, 0, -1, -1));
}

void TCanvas::MoveTo(int x, int y) { pen_ = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
  painter_->setPen(QPen(ColorToQColor(Pen.Color), Pen.Width));
  painter_->drawLine(pen_, QPoint(x, y));
  pen_ = QPoint(x, y);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  UseFont();
  QFontMetrics m(painter_->font());
  painter_->drawText(QPoint(x, y + m.ascent()), platform::FromCp1252(text));
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  FillRect(r);
  painter_->save();
  painter_->setClipRect(r.ToQRect());
  TextOut(x, y, text);
  painter_->restore();
}

int TCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(Font.ToQFont(base_)).horizontalAdvance(platform::FromCp1252(text));
}

int TCanvas::TextHeight(const std::string&) { return QFontMetrics(Font.ToQFont(base_)).height(); }

}  // namespace vcl
