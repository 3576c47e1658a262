#include "rb7/shell/Distributionlist.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/core/Text.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Placement.h"
#include "rb7/database/Utilities.h"

namespace rb7 {

AddressLinesCheck CheckAddressLines(const std::vector<std::string>& lines) {
  AddressLinesCheck check;
  int lineStart = 0;
  for (const std::string& line : lines) {
    const std::string entry = platform::Trim(line);
    if (!entry.empty()) {
      check.Entries.push_back(entry);
      if (check.Failed < 0) {
        // The entry ends at the last character Trim kept on this line.
        check.Caret = lineStart + int(platform::TrimRight(line).size());
        std::string fault = CheckEmailAddress(entry);
        if (!fault.empty()) {
          check.Failed = int(check.Entries.size()) - 1;
          check.Fault = std::move(fault);
        }
      }
    }
    lineStart += int(line.size()) + 1;
  }
  return check;
}

TDistributionForm::TDistributionForm(QWidget* owner) : TForm(owner, "DistributionForm") {
  SetCaption("E-mail Distribution List");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setContextMenuPolicy(Qt::NoContextMenu);
  if (owner) vcl::UseOwnerWindowFont(*this, owner);

  auto* layout = new QVBoxLayout(this);
  AddressEditor = new vcl::TMemo(this, "AddressEditor");
  AddressEditor->SetMaxLength(kMaxListLength);
  AddressEditor->SetWordWrap(false);
  AddressEditor->Font().SetName("Courier New");
  AddressEditor->setContextMenuPolicy(Qt::NoContextMenu);
  AddressEditor->SetWidth(300);
  AddressEditor->SetHeight(160);
  layout->addWidget(AddressEditor, 1);

  auto* errorRow = new QHBoxLayout;
  ErrorIcon = new vcl::TImage(this, "ErrorIcon", 16, 16);
  ErrorIcon->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::RGB(200, 0, 0);
    c.Pen.Color = vcl::RGB(200, 0, 0);
    c.Rectangle(vcl::TRect{1, 1, 15, 15});
    c.Pen.Color = vcl::clWhite;
    c.MoveTo(4, 4);
    c.LineTo(12, 12);
    c.MoveTo(11, 4);
    c.LineTo(3, 12);
  });
  ErrorText = new vcl::TLabel(this, "ErrorText");
  // The error line keeps its room while it is empty: the dialog does not
  // grow when a check fills it.
  for (QWidget* w : std::initializer_list<QWidget*>{ErrorIcon, ErrorText}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  errorRow->addWidget(ErrorIcon);
  errorRow->addWidget(ErrorText, 1);
  layout->addLayout(errorRow);

  layout->addLayout(vcl::OkCancelRow(this, OkBtn, "OkBtn", "Ok", CancelBtn));

  AddressEditor->OnChange = vcl::Bind(this, &TDistributionForm::AddressEditorChange);
  OkBtn->OnClick = vcl::Bind(this, &TDistributionForm::OkBtnClick);
  CancelBtn->OnClick = vcl::Bind(this, &TDistributionForm::CancelBtnClick);
  OnActivate = vcl::Bind(this, &TDistributionForm::FormActivate);
  OnCloseQuery = [this](vcl::TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  FormCreate();
}

TDistributionForm::~TDistributionForm() { FormDestroy(); }

void TDistributionForm::FormCreate() {
  Addresses = std::make_unique<platform::Strings>();
  ErrorIcon->Hide();
  ErrorText->Hide();
}

void TDistributionForm::FormDestroy() { Addresses.reset(); }

void TDistributionForm::SetAddresses(const std::string& text) {
  platform::Strings list;
  SplitAddressList(list, text);
  AddressEditor->Lines().Clear();
  AddressEditor->Lines().AddStrings(list.Lines());
}

std::string TDistributionForm::GetAddresses() const {
  std::string text;
  for (int i = 0; i < Addresses->Count(); ++i) {
    if (i > 0) text += ";" + platform::Trim((*Addresses)[i]);
    else text += (*Addresses)[i];
  }
  return text;
}

void TDistributionForm::ShowErrorLine(const std::string& text, bool withIcon) {
  ErrorText->SetCaption(text);
  ErrorText->SetVisible(!text.empty());
  ErrorIcon->SetVisible(withIcon);
}

bool TDistributionForm::Validate() {
  const AddressLinesCheck check = CheckAddressLines(AddressEditor->Lines().ToVector());
  Addresses->Clear();
  for (const std::string& entry : check.Entries) Addresses->Add(entry);
  AddressEditor->SetSelStart(check.Caret);
  if (check.Failed >= 0) {
    ShowErrorLine("Error: " + check.Fault + ".", true);
    vcl::Beep();
    return true;
  }
  ShowErrorLine(AddressEditor->Lines().Count() > 0 ? std::string() : kEmptyListText, false);
  return false;
}

void TDistributionForm::AddressEditorChange(vcl::TObject*) {
  if (!AddressEditor->Focused()) return;
  const AddressLinesCheck check = CheckAddressLines(AddressEditor->Lines().ToVector());
  if (check.Failed >= 0) ShowErrorLine(check.Fault, false);
  else ShowErrorLine(check.Entries.empty() ? kEmptyListText : std::string(), false);
}

void TDistributionForm::OkBtnClick(vcl::TObject*) { OkPressed = true; }

void TDistributionForm::CancelBtnClick(vcl::TObject*) { OkPressed = false; }

void TDistributionForm::FormActivate(vcl::TObject*) {
  AddressEditor->SetFocus();
  Validate();
  OkPressed = false;
}

void TDistributionForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  CanClose = true;
  if (OkPressed && Validate()) {
    OkPressed = false;
    CanClose = false;
    AddressEditor->SetFocus();
  }
}

}  // namespace rb7
