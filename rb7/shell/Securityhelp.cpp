#include "rb7/shell/Securityhelp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"

namespace rb7 {

namespace {

constexpr int kSearchedDirectories = kSecurityAdditionsDirectory;  // directories 0-22

// The number of a directory line that calls ('P') or texts ('G') a number;
// empty for any other line.
std::string LineNumber(DirectoryDbaseObject& d, int n) {
  const std::string& line = d.Lines[n];
  if (line.size() <= 1 || (line[0] != 'P' && line[0] != 'G')) return std::string();
  d.ParseCommand(n);
  return d.Destination;
}

// A number found in the directories as it is listed: a leading long-distance
// '1' is dropped from numbers longer than 2 characters.
std::string ListedNumber(const std::string& number) {
  if (number.size() > 2 && number[0] == '1') return number.substr(1, 20);
  return number;
}

const char* const kExplanation[] = {
    "At Security Level 1, a text message from any phone number is received and processed. "
    "The message must contain only one control code.",
    "",
    "At Security Level 2 or 3, a text message must contain only one control code and must "
    "originate from an authorized phone number.",
    "",
    "An authorized phone number is one that is used as a callout number in one of the directories: "
    "any number entered for an outgoing phone call or an outgoing text message. "
    "Further numbers can be authorized by entering them in the 'Additions' list.",
    "",
    "A text message from an unauthorized caller can still have its control code accepted "
    "by preceeding it with the access code. For example, with the access code 1234 and the "
    "acknowledge code 137, the message 1234137 acknowledges the alarms.",
};

}  // namespace

TSecurityHelpForm::TSecurityHelpForm(QWidget* owner) : TForm(owner, "SecurityHelpForm") {
  SetCaption("Text Message Security - Authorized Callers");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  if (owner) vcl::UseOwnerWindowFont(*this, owner);

  AuthorizedNumbers.SetSorted(true);
  AuthorizedNumbers.SetDuplicates(vcl::dupIgnore);
  Additions.SetSorted(true);
  Additions.SetDuplicates(vcl::dupIgnore);

  auto* layout = new QVBoxLayout(this);
  RichEdit1 = new vcl::TRichEdit(this, "RichEdit1");
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetColor(vcl::clMenu);
  RichEdit1->setFrameShape(QFrame::NoFrame);
  for (const char* line : kExplanation) RichEdit1->Lines().Add(line);
  layout->addWidget(RichEdit1, 1);

  auto* lists = new QHBoxLayout;
  layout->addLayout(lists, 1);
  FoundBox = new vcl::TGroupBox(this, "FoundBox", "Authorized Numbers found");
  auto* found = new QVBoxLayout(FoundBox);
  AccessControlListBox = new vcl::TListBox(FoundBox, "AccessControlListBox");
  AccessControlListBox->Font().SetName("Courier New");
  AccessControlListBox->SetSorted(true);
  AccessControlListBox->OnClick = vcl::Bind(this, &TSecurityHelpForm::AccessControlListBoxClick);
  found->addWidget(AccessControlListBox);
  lists->addWidget(FoundBox);

  AdditionsBox = new vcl::TGroupBox(this, "AdditionsBox", "Additions");
  auto* additions = new QGridLayout(AdditionsBox);
  AdditionsListBox = new vcl::TListBox(AdditionsBox, "AdditionsListBox");
  AdditionsListBox->SetSorted(true);
  AdditionsMaskEditBox = new vcl::TMaskEdit(AdditionsBox, "AdditionsMaskEditBox");
  AdditionsMaskEditBox->SetEditMask("000-000-0000;0;_");
  AdditionsMaskEditBox->SetMaxLength(12);
  AdditionsMaskEditBox->SetAccessibleCaption("Number to add");
  AdditionsMaskEditBox->OnEnter = vcl::Bind(this, &TSecurityHelpForm::AdditionsMaskEditBoxEnter);
  AdditionsMaskEditBox->OnClick = vcl::Bind(this, &TSecurityHelpForm::AdditionsMaskEditBoxEnter);
  AdditionsAddBtn = new vcl::TButton(AdditionsBox, "AdditionsAddBtn", "Add");
  AdditionsAddBtn->OnClick = vcl::Bind(this, &TSecurityHelpForm::AdditionsAddBtnClick);
  AdditionsDeleteBtn = new vcl::TButton(AdditionsBox, "AdditionsDeleteBtn", "Delete");
  AdditionsDeleteBtn->OnClick = vcl::Bind(this, &TSecurityHelpForm::AdditionsDeleteBtnClick);
  additions->addWidget(AdditionsListBox, 0, 0, 1, 2);
  additions->addWidget(AdditionsMaskEditBox, 1, 0, 1, 2);
  additions->addWidget(AdditionsAddBtn, 2, 0);
  additions->addWidget(AdditionsDeleteBtn, 2, 1);
  lists->addWidget(AdditionsBox);

  layout->addLayout(vcl::OkCancelRow(this, OkButton, "OkButton", "Ok", CancelBtn));
  OkButton->OnClick = vcl::Bind(this, &TSecurityHelpForm::OkButtonClick);
  resize(620, 460);

  OnShow = vcl::Bind(this, &TSecurityHelpForm::FormShow);
}

void TSecurityHelpForm::FormShow(vcl::TObject*) {
  // Centred on the main window, whichever page of it owns the dialog.
  vcl::CentreOnMainWindow(this);

  AuthorizedNumbers.Clear();
  for (int d = 0; d < kSearchedDirectories; ++d) {
    DirectoryDbaseObject* dir = Directory(d);
    if (!dir) continue;
    for (int n = 0; n < DirectoryDbaseObject::kLineCount; ++n) {
      const std::string number = ListedNumber(LineNumber(*dir, n));
      if (number.size() > 2) AuthorizedNumbers.Add(number);
    }
  }
  AccessControlListBox->Items().Clear();
  for (int i = 0; i < AuthorizedNumbers.Count(); ++i)
    AccessControlListBox->Items().Add(FormatPhoneNumber(AuthorizedNumbers[i]));

  if (DirectoryDbaseObject* dir = Directory(kSecurityAdditionsDirectory)) {
    for (int n = 0; n < DirectoryDbaseObject::kLineCount; ++n) {
      const std::string number = LineNumber(*dir, n);
      if (!number.empty()) Additions.Add(number);
    }
  }
  FillAdditionsList();
  AdditionsMaskEditBox->Clear();
}

void TSecurityHelpForm::FillAdditionsList() {
  AdditionsListBox->Items().Clear();
  for (int i = 0; i < Additions.Count(); ++i) AdditionsListBox->Items().Add(FormatPhoneNumber(Additions[i]));
}

std::string TSecurityHelpForm::FoundInText(const std::string& digits) {
  std::vector<int> found;
  for (int d = 0; d < kSearchedDirectories; ++d) {
    DirectoryDbaseObject* dir = Directory(d);
    if (!dir) continue;
    for (int n = 0; n < DirectoryDbaseObject::kLineCount; ++n) {
      if (ListedNumber(LineNumber(*dir, n)) == digits) {
        found.push_back(d);
        break;
      }
    }
  }
  bool groups = false;
  for (int g = 1; g <= 3; ++g)
    if (Group(g) && Group(g)->Enabled) groups = true;
  const int shifts = General() ? General()->ShiftCount : 1;

  std::string text = "Found in ";
  if (found.size() > 1) text += "\n";
  for (size_t i = 0; i < found.size(); ++i) {
    const int d = found[i];
    if (i > 0) text += "\n";
    text += groups && Group(d / 4) ? Group(d / 4)->Name : std::string("Main directory");
    if (shifts > 1) text += ", shift " + std::to_string(d % 4 + 1);
  }
  return text;
}

void TSecurityHelpForm::AccessControlListBoxClick(vcl::TObject*) {
  const int index = AccessControlListBox->ItemIndex();
  if (index < 0) return;
  AccessControlListBox->SetHint(FoundInText(DigitsOnly(AccessControlListBox->Items()[index])));
}

void TSecurityHelpForm::AdditionsMaskEditBoxEnter(vcl::TObject*) { AdditionsMaskEditBox->SetSelStart(0); }

void TSecurityHelpForm::AdditionsAddBtnClick(vcl::TObject*) {
  const std::string number = AdditionsMaskEditBox->Text();
  if (number.size() < 7) return;
  int at = 0;
  if (!Additions.Find(number, at) && Additions.Count() >= DirectoryDbaseObject::kLineCount) {
    // The additions directory holds one line per number.
    platform::MessageBox("Additions",
                         "No more than " + std::to_string(DirectoryDbaseObject::kLineCount) +
                             " numbers can be added.",
                         platform::MsgIcon::Error, platform::mbOK);
    return;
  }
  Additions.Add(number);
  FillAdditionsList();
  AdditionsMaskEditBox->Clear();
  AdditionsChanged = true;
}

void TSecurityHelpForm::AdditionsDeleteBtnClick(vcl::TObject*) {
  const int index = AdditionsListBox->ItemIndex();
  if (index < 0) return;
  // The number itself leaves the additions, as it was added: read back from
  // its shown form a number could lose a leading '1'.
  const std::string shown = AdditionsListBox->Items()[index];
  for (int i = 0; i < Additions.Count(); ++i) {
    if (FormatPhoneNumber(Additions[i]) == shown) {
      Additions.Delete(i);
      break;
    }
  }
  AdditionsListBox->Items().Delete(index);
  AdditionsChanged = true;
}

void TSecurityHelpForm::OkButtonClick(vcl::TObject*) {
  DirectoryDbaseObject* dir = Directory(kSecurityAdditionsDirectory);
  if (!dir) return;
  dir->WaitSeconds = 0;
  if (!AdditionsChanged) return;
  for (std::string& line : dir->Lines) line.clear();
  for (int i = 0; i < Additions.Count() && i < DirectoryDbaseObject::kLineCount; ++i) {
    dir->Command = 'G';
    dir->Destination = Additions[i];
    dir->WaitSeconds = 0;
    dir->BuildCommand();
    dir->Lines[i] = dir->WorkLine;
  }
  dir->Encode(&MainForm().Changed);
}

}  // namespace rb7
