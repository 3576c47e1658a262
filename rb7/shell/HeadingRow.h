// A row of controls that stand under the words of a heading label, as the
// heading's font draws them: the day boxes under " Mon           Fri      Sun"
// and the time lists under "Hr          Min". The heading is one label with
// its words spread by blanks, so where a word lands depends on the font;
// the row measures the heading and places its controls there, in every font.
#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace rb7 {

// The left and right edges of the first `word` in a heading's text, from the
// text's left edge, in the font given.
struct HeadingSpan {
  double left = 0, right = 0;
  double Centre() const { return (left + right) / 2; }
};
HeadingSpan HeadingWord(const QFont& font, const QString& heading, const QString& word);

// Where a control of the row stands: its left edge (from the left edge of
// the heading's text) and its width.
struct HeadingPlace {
  int left = 0, width = 0;
};

class THeadingRow : public QWidget {
 public:
  // A row under `heading`, a label in the same column of the same layout
  // (or anywhere on the same window: the row follows the label's place).
  THeadingRow(QWidget* parent, QLabel* heading);

  // Takes `control` into the row, placed as `place` says for the heading's
  // font.
  void Add(QWidget* control, std::function<HeadingPlace(const QFont& heading)> place);
  // The seven day boxes, Monday to Sunday: the first under "Mon", the
  // seventh under "Sun" and the others evenly between, which puts the fifth
  // under "Fri".
  void AddDayBoxes(QWidget* const (&boxes)[7]);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Place();
  QLabel* heading_;
  struct Item {
    QWidget* control;
    std::function<HeadingPlace(const QFont&)> place;
  };
  std::vector<Item> items_;
};

}  // namespace rb7
