// TMaskEdit: an edit with an input mask in the class library's notation,
// "mask;save-literals;blank", for example "!\(999\)999-9999;0;_" or
// "990.990.990.990;1; ". Mask characters: 0 digit (required), 9 digit,
// # digit or sign, L letter (required), l letter, A letter or digit
// (required), a letter or digit, C any character (required), c any
// character, > and < case, \ the next character as a literal; ! is
// accepted and ignored. Text() holds the literals only when save-literals
// is 1; unfilled places read as blanks (with literals) or are left out.
// Leaving the edit after a change with a required place unfilled is refused
// with "Invalid input value.  Use escape key to abandon changes".
#pragma once
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TMaskEdit : public TEdit {
 public:
  TMaskEdit(QWidget* parent, const std::string& name);
  std::string EditMask() const { return mask_; }
  void SetEditMask(const std::string& mask);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  // The text as shown, literals and blank characters included.
  std::string EditText() const;
  // Every required place is filled.
  bool IsComplete() const { return hasAcceptableInput(); }
  bool CanExit() override;

 private:
  std::string mask_;
  bool saveLiterals_ = true;
  char blank_ = ' ';
  std::vector<bool> literal_;  // per shown position
};

}  // namespace vcl
