#include "vesk/shell/Framew1.h"

#include <QGridLayout>

#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Emailsettingsform.h"

namespace {
// Each network edit holds at most what its field of the general record keeps.
constexpr int kNetworkTextLength = 120;
}  // namespace

TFrameW1::TFrameW1(QWidget* parent) : TCellularFrame(parent, "FrameW1", 85, ModuleTypes::W1, true) {
  NetworkSheet = AddTab("W1NetworkSheet", "Network");
  auto* box = new vcl::TGroupBox(NetworkSheet, "W1NetworkGroupBox");
  auto* grid = new QGridLayout(box);
  ApnServerEdit = new vcl::TEdit(box, "ApnServerEdit");
  ApnUserEdit = new vcl::TEdit(box, "ApnUserEdit");
  ApnPswdEdit = new vcl::TEdit(box, "ApnPswdEdit");
  ApnPswdEdit->SetPasswordChar('*');
  int row = 0;
  for (auto [caption, edit] : {std::pair<const char*, vcl::TEdit*>{"APN Server:", ApnServerEdit},
                               {"Username:", ApnUserEdit},
                               {"Password:", ApnPswdEdit}}) {
    edit->SetMaxLength(kNetworkTextLength);
    edit->SetHelpContext(HelpContext());
    edit->setMinimumWidth(240);
    edit->SetEnabled(false);
    auto* label = new vcl::TLabel(box, edit->Name() + "Label", caption);
    label->SetFocusControl(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
  }
  EditNetworkBtn = new vcl::TButton(box, "EditNetworkBtn", "Edit");
  grid->addWidget(EditNetworkBtn, row, 1, Qt::AlignLeft);
  grid->setColumnStretch(2, 1);
  NetworkSheet->layout()->addWidget(box);

  AddEmailTab("Email", CarrierList);

  using vcl::Bind;
  CarrierComboBox->OnEnter = Bind(this, &TFrameW1::CarrierComboBoxEnter);
  ApnServerEdit->OnChange = ApnServerEdit->OnExit = Bind(this, &TFrameW1::ApnServerEditChange);
  ApnUserEdit->OnChange = ApnUserEdit->OnExit = Bind(this, &TFrameW1::ApnUserEditChange);
  ApnPswdEdit->OnChange = ApnPswdEdit->OnExit = Bind(this, &TFrameW1::ApnPswdEditChange);
  EditNetworkBtn->OnClick = Bind(this, &TFrameW1::EditNetworkBtnClick);
}

void TFrameW1::ShowModule() {
  TCellularFrame::ShowModule();
  ShowNetwork();
}

void TFrameW1::ShowNetwork() {
  const GeneralDbaseObject& g = table::General();
  ApnServerEdit->SetText(g.ApnServer);
  ApnUserEdit->SetText(g.CellUser);
  // The stored password never goes into the edit; typing replaces it.
  if (!ApnPswdEdit->Focused()) ApnPswdEdit->SetText("");
  ApnPswdEdit->setPlaceholderText(g.CellPassword.empty() ? QString() : QString(TEmailForm::StoredPasswordMark));
}

void TFrameW1::CarrierComboBoxEnter(vcl::TObject* Sender) {
  if (CarrierComboBox->Focused()) EmailEditorClick(Sender);
}

void TFrameW1::ApnServerEditChange(vcl::TObject*) {
  if (!ApnServerEdit->Focused()) return;
  table::General().ApnServer = ApnServerEdit->Text();
  table::General().Encode(&MainForm->Changed);
}

void TFrameW1::ApnUserEditChange(vcl::TObject*) {
  if (!ApnUserEdit->Focused()) return;
  table::General().CellUser = ApnUserEdit->Text();
  table::General().Encode(&MainForm->Changed);
}

void TFrameW1::ApnPswdEditChange(vcl::TObject*) {
  if (!ApnPswdEdit->Focused()) return;
  GeneralDbaseObject& g = table::General();
  // Stored as typed: the network account takes the password itself.
  g.CellPassword = ApnPswdEdit->Text();
  g.Encode(&MainForm->Changed);
  ApnPswdEdit->setPlaceholderText(g.CellPassword.empty() ? QString() : QString(TEmailForm::StoredPasswordMark));
}

void TFrameW1::EditNetworkBtnClick(vcl::TObject*) {
  const bool unlock = EditNetworkBtn->Caption() == "Edit";
  EditNetworkBtn->SetCaption(unlock ? "Lock" : "Edit");
  for (vcl::TEdit* e : {ApnServerEdit, ApnUserEdit, ApnPswdEdit}) e->SetEnabled(unlock);
}
