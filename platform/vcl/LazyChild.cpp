#include "platform/vcl/LazyChild.h"

namespace vcl::detail {

// Qt's Tab order is a chain through every widget of a window in the order
// they were made; a widget made later joins at its end. QWidget::setTabOrder
// moves one widget, or a compound widget (one whose focus proxy is inside
// it) together with its inner widgets up to the last that takes the focus.
// A block is moved whole by making it such a compound for a moment, with a
// last inner widget that takes the focus; the mark, which takes the focus
// but is hidden (so Tab never stops at it), is where it goes.

QWidget* HoldTabPlace(QWidget* parent) {
  auto* mark = new QWidget(parent);
  mark->setObjectName("TabPlace");
  mark->setFocusPolicy(Qt::TabFocus);
  mark->hide();
  return mark;
}

void TakeTabPlace(QWidget* mark, QWidget* block) {
  if (mark && block && mark->window() == block->window()) {
    auto* last = new QWidget(block);
    last->setFocusPolicy(Qt::TabFocus);
    last->hide();
    const Qt::FocusPolicy policy = block->focusPolicy();
    QWidget* proxy = block->focusProxy();
    block->setFocusProxy(last);
    block->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(mark, block);
    // The policy first: while `last` is the proxy it goes on to `last`.
    block->setFocusPolicy(policy);
    block->setFocusProxy(proxy);
    delete last;
  }
  delete mark;
}

}  // namespace vcl::detail
