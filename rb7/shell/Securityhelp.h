// The "Text Message Security - Authorized Callers" dialog. At text-message
// security levels 2 and 3 the unit takes a text message only from an
// authorized number: every number the directories call or send text
// messages to, and the additions kept as text-message lines in the last
// directory. The dialog lists the numbers found (a click tells where each
// one is used) and edits the additions; OK writes the additions back when
// they were edited, Cancel writes nothing.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

namespace rb7 {

// The directory that holds the additions, one "G" line each.
inline constexpr int kSecurityAdditionsDirectory = 23;

class TSecurityHelpForm : public vcl::TForm {
 public:
  explicit TSecurityHelpForm(QWidget* owner);

  vcl::TStringList AuthorizedNumbers;  // found in directories 0-22, sorted, no duplicates
  vcl::TStringList Additions;          // digits only, sorted, no duplicates
  bool AdditionsChanged = false;

  void FormShow(vcl::TObject* Sender);
  void AccessControlListBoxClick(vcl::TObject* Sender);
  void AdditionsMaskEditBoxEnter(vcl::TObject* Sender);
  void AdditionsAddBtnClick(vcl::TObject* Sender);
  void AdditionsDeleteBtnClick(vcl::TObject* Sender);
  void OkButtonClick(vcl::TObject* Sender);

  // Where a number is used: "Found in " and the directories' names.
  static std::string FoundInText(const std::string& digits);

  vcl::TRichEdit* RichEdit1;
  vcl::TGroupBox *FoundBox, *AdditionsBox;
  vcl::TListBox* AccessControlListBox;
  vcl::TListBox* AdditionsListBox;
  vcl::TMaskEdit* AdditionsMaskEditBox;
  vcl::TButton *AdditionsAddBtn, *AdditionsDeleteBtn, *OkButton, *CancelBtn;

 private:
  void FillAdditionsList();
};

}  // namespace rb7
