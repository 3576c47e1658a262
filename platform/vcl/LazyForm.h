// A program-wide form pointer whose form is made the first time the pointer
// is read. A window that lives for the whole run but that nothing may need
// costs the start nothing until it is used: the pointer reads like a plain
// form pointer (->, comparison, passed as one, delete), and its first
// reading runs the builder the program gave it. Assigning a form (or
// nullptr) replaces the pointer and forgets the builder.
#pragma once
#include <functional>
#include <utility>

namespace vcl {

template <class T>
class LazyForm {
 public:
  LazyForm() = default;
  LazyForm(const LazyForm&) = delete;
  LazyForm& operator=(const LazyForm&) = delete;

  // From now on the pointer is the form create makes the first time the
  // pointer is read (a form it pointed to before is no longer its form).
  void SetBuilder(std::function<T*()> create) {
    create_ = std::move(create);
    form_ = nullptr;
  }

  T* get() const {
    if (!form_ && create_) {
      std::function<T*()> create = std::move(create_);
      create_ = nullptr;
      form_ = create();
    }
    return form_;
  }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }

  LazyForm& operator=(T* form) {
    form_ = form;
    create_ = nullptr;
    return *this;
  }

  // The form when one is there, nullptr otherwise (builds nothing).
  T* Built() const { return form_; }

 private:
  mutable std::function<T*()> create_;
  mutable T* form_ = nullptr;
};

}  // namespace vcl
