// The class library's list boxes and grids raise OnClick for every click on
// an entry, also on the one that is already current; Qt's item views report
// only a change of the current entry. The views' press handlers use this to
// raise the click Qt leaves out.
#pragma once
#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPersistentModelIndex>

namespace vcl {

// Runs the view's own press handling (`press`, which raises OnClick for a
// change of the current entry) and tells whether the press was a left click
// on the entry that was current before and still is: a click the view has
// not reported yet.
template <class Press>
bool PressedCurrentEntry(QAbstractItemView& view, const QMouseEvent& e, Press&& press) {
  const QPersistentModelIndex before = view.currentIndex();
  press();
  if (e.button() != Qt::LeftButton || !before.isValid()) return false;
  const QModelIndex at = view.indexAt(e.position().toPoint());
  return at.isValid() && before == at && before == view.currentIndex();
}

}  // namespace vcl
