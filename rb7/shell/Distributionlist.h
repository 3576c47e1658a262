// The "E-mail Distribution List" dialog: the e-mail addresses of one report
// as a memo with one address per line. Every address is checked while the
// user types and again on OK; OK is refused while an address is bad. The
// list goes in and comes back as one text with ";" between the addresses.
//
// Calling order: construct with the calling view as owner, SetAddresses,
// ShowModal, and on mrOk read GetAddresses.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

// The check of the memo's lines, as the dialog runs it on OK.
struct AddressLinesCheck {
  std::vector<std::string> Entries;  // every line, trimmed, that is not empty, in order
  int Failed = -1;                   // the first entry CheckEmailAddress refuses, -1 for none
  std::string Fault;                 // its fault text
  // Where the caret goes, in characters of the memo's text with each line
  // break counted once: the end of the refused address on its own line, or
  // after the last address when all pass (0 without addresses).
  int Caret = 0;
};
AddressLinesCheck CheckAddressLines(const std::vector<std::string>& lines);

class TDistributionForm : public vcl::TForm {
 public:
  explicit TDistributionForm(QWidget* owner);
  ~TDistributionForm() override;

  // The memo shows the addresses of the text (split at ";", "," and
  // blanks), one per line.
  void SetAddresses(const std::string& text);
  // The addresses of the last full check joined by ";" ("" for none).
  std::string GetAddresses() const;
  // The full check: refills Addresses, puts the caret, shows the error
  // line (with the icon and a beep on a fault). True when it failed.
  bool Validate();

  // ---- form events and handlers ----
  void FormCreate();
  void FormDestroy();
  void FormActivate(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void AddressEditorChange(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void CancelBtnClick(vcl::TObject* Sender);

  // The memo's lines as of the last full check, trimmed and not empty.
  std::unique_ptr<platform::Strings> Addresses;
  bool OkPressed = false;

  static constexpr int kMaxListLength = 115;
  static constexpr const char* kEmptyListText = "Enter Email addresses, one per line";

  vcl::TMemo* AddressEditor;
  vcl::TButton *OkBtn, *CancelBtn;
  vcl::TImage* ErrorIcon;
  vcl::TLabel* ErrorText;

 private:
  void ShowErrorLine(const std::string& text, bool withIcon);
};

}  // namespace rb7
