// A child control that is built the first time it is used. A window with
// many pages of which only one shows at a time keeps the others as
// LazyChild members: the member reads like a pointer (->, or passed as
// one), and its first use runs the builder the window gave it. The member
// holds the control's place in the window's Tab order from the moment the
// builder is given, so Tab reaches the control, once built, where it would
// be had it been built then. Built() answers without building, for work
// that concerns only controls that exist (hiding them, for one).
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

namespace vcl {

namespace detail {
// A hidden widget in `parent` that holds a place in the window's Tab order.
QWidget* HoldTabPlace(QWidget* parent);
// Moves `block` (a widget built last in its window, with everything in it)
// to the place `mark` holds in the Tab order, and removes the mark.
void TakeTabPlace(QWidget* mark, QWidget* block);
}  // namespace detail

template <class T>
class LazyChild {
 public:
  // create makes the control in `parent`; prepare (optional) runs once the
  // member answers with it, so that it may use the member itself.
  void SetBuilder(QWidget* parent, std::function<T*()> create, std::function<void(T*)> prepare = {}) {
    create_ = std::move(create);
    prepare_ = std::move(prepare);
    if (!mark_) mark_ = detail::HoldTabPlace(parent);
  }
  // Forgets the builder: from now on an unbuilt control stays unbuilt
  // (a window that is going away builds nothing more).
  void StopBuilding() {
    create_ = nullptr;
    prepare_ = nullptr;
  }

  T* get() const {
    if (!child_ && create_) {
      child_ = create_();
      if (mark_) detail::TakeTabPlace(mark_, child_);
      if (prepare_) prepare_(child_);
    }
    return child_;
  }
  T* operator->() const { return get(); }
  operator T*() const { return get(); }

  // The control when it has been built, nullptr otherwise.
  T* Built() const { return child_; }

 private:
  std::function<T*()> create_;
  std::function<void(T*)> prepare_;
  mutable T* child_ = nullptr;
  mutable QPointer<QWidget> mark_;
};

}  // namespace vcl
