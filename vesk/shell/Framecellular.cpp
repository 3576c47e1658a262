#include "vesk/shell/Framecellular.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/TextTables.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/shell/Framet1.h"

namespace {

// The carrier list of the W1 page only opens the e-mail settings dialog,
// where the carrier is chosen: its drop-down raises OnDropDown and shows no
// list of its own.
class TCarrierBox : public vcl::TComboBox {
 public:
  TCarrierBox(QWidget* parent, const std::string& name) : TComboBox(parent, name, vcl::csDropDownList) {
    // A click opens the dialog through the drop-down alone; taking the
    // focus as well would open it a second time.
    setFocusPolicy(Qt::TabFocus);
  }
  void showPopup() override { vcl::FireGuarded(OnDropDown, this); }
};

vcl::TEdit* ReadOnlyEdit(QWidget* parent, const std::string& name) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetReadOnly(true);
  e->SetColor(vcl::clBtnFace);
  e->setMinimumWidth(240);
  return e;
}

}  // namespace

int CarrierPresetOf(const std::string& apn, int port) {
  int preset = 0;
  const std::string portText = std::to_string(port);
  for (int i = 0; i < CarrierCount; ++i)
    if (CarrierApns[i] == apn && CarrierSmtpPorts[i] == portText) preset = i;
  return preset;
}

TCellularFrame::TCellularFrame(QWidget* parent, const std::string& name, int helpContext, int moduleType,
                               bool cellStatus)
    : TModuleFrame(parent, name, helpContext), moduleType_(moduleType) {
  const std::string prefix = name.substr(5);  // "FrameW1" -> "W1"
  ModuleSettingsSheet = AddTab(prefix + "ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, prefix + "ModuleAlarmsGroupBox");
  relay_ = AddAlarmRow(ModuleAlarmsGroupBox, "RelayCheckBox", {"1.  Relay failure"}, 1);
  roaming_ = AddAlarmRow(ModuleAlarmsGroupBox, "RoamingCheckBox", {"2.  Cellphone is in roaming mode"}, 2);
  if (cellStatus) cellStatus_ = AddAlarmRow(ModuleAlarmsGroupBox, "CellStatusCheckBox", {"3.  Cellphone status is unknown"}, 4);
  rssi_ = AddAlarmRow(ModuleAlarmsGroupBox, "RssiCheckBox",
                      {cellStatus ? "4.  Received signal strength is low" : "3.  Received signal strength is low"}, 8);
  RelayCheckBoxMajor = relay_.Major;
  RelayCheckBoxMinor = relay_.Minor;
  RoamingCheckBoxMajor = roaming_.Major;
  RoamingCheckBoxMinor = roaming_.Minor;
  CellStatusCheckBoxMajor = cellStatus_.Major;
  CellStatusCheckBoxMinor = cellStatus_.Minor;
  RssiCheckBoxMajor = rssi_.Major;
  RssiCheckBoxMinor = rssi_.Minor;

  using vcl::Bind;
  RelayCheckBoxMajor->OnClick = Bind(this, &TCellularFrame::RelayCheckBoxMajorClick);
  RelayCheckBoxMinor->OnClick = Bind(this, &TCellularFrame::RelayCheckBoxMinorClick);
  RoamingCheckBoxMajor->OnClick = Bind(this, &TCellularFrame::RoamingCheckBoxMajorClick);
  RoamingCheckBoxMinor->OnClick = Bind(this, &TCellularFrame::RoamingCheckBoxMinorClick);
  if (cellStatus) {
    CellStatusCheckBoxMajor->OnClick = Bind(this, &TCellularFrame::CellStatusCheckBoxMajorClick);
    CellStatusCheckBoxMinor->OnClick = Bind(this, &TCellularFrame::CellStatusCheckBoxMinorClick);
  }
  RssiCheckBoxMajor->OnClick = Bind(this, &TCellularFrame::RssiCheckBoxMajorClick);
  RssiCheckBoxMinor->OnClick = Bind(this, &TCellularFrame::RssiCheckBoxMinorClick);
}

void TCellularFrame::AddEmailTab(const std::string& caption, CarrierView view) {
  const std::string prefix = Name().substr(5);
  EmailSheet = AddTab(prefix + "EmailSheet", caption);
  EmailPanel = new vcl::TPanel(EmailSheet, "EmailPanel");
  EmailPanel->SetBevelOuter(vcl::bvNone);
  auto* grid = new QGridLayout(EmailPanel);
  vcl::TControl* carrier;
  if (view == CarrierList) {
    CarrierComboBox = new TCarrierBox(EmailPanel, "CarrierComboBox");
    for (const std::string& n : CarrierNames) CarrierComboBox->Items().Add(n);
    carrier = CarrierComboBox;
  } else {
    CarrierEdit = ReadOnlyEdit(EmailPanel, "CarrierEdit");
    carrier = CarrierEdit;
  }
  SmtpServerEdit = ReadOnlyEdit(EmailPanel, "SmtpServerEdit");
  ApnSmtpServerEdit = ReadOnlyEdit(EmailPanel, "ApnSmtpServerEdit");
  int row = 0;
  for (auto [caption, control] : {std::pair<const char*, vcl::TControl*>{"Carrier:", carrier},
                                  {"Email Server:", SmtpServerEdit},
                                  {"Carrier APN:", ApnSmtpServerEdit}}) {
    auto* label = new vcl::TLabel(EmailPanel, control->Name() + "Label", caption);
    label->SetFocusControl(control);
    grid->addWidget(label, row, 0);
    grid->addWidget(control->Widget(), row, 1);
    ++row;
  }
  if (view == CarrierText) {
    WirelessEmailEditBtn = new vcl::TButton(EmailPanel, "WirelessEmailEditBtn", "Edit");
    grid->addWidget(WirelessEmailEditBtn, row, 1, Qt::AlignLeft);
  }
  grid->setColumnStretch(2, 1);
  EmailSheet->layout()->addWidget(EmailPanel);

  WirelessNeededMemo = new vcl::TMemo(EmailSheet, "WirelessNeededMemo");
  WirelessNeededMemo->SetReadOnly(true);
  WirelessNeededMemo->SetColor(vcl::clBtnFace);
  WirelessNeededMemo->Font().SetColor(vcl::clBlue);
  WirelessNeededMemo->setFrameShape(QFrame::NoFrame);
  WirelessNeededMemo->setFocusPolicy(Qt::NoFocus);
  // Set as one text: the empty third line would otherwise read as a
  // trailing line break and be filled by the next line.
  WirelessNeededMemo->Lines().SetText(
      "Note:  The Email capabilities of this module are \nnot used.\n\n"
      "To enable Emails, go to the Operation->General\npage and change the Primary or Backup Email \n"
      "Callout Port selection");
  EmailSheet->layout()->addWidget(WirelessNeededMemo);
  WirelessNeededMemo->Hide();

  using vcl::Bind;
  for (vcl::TEdit* e : {SmtpServerEdit, ApnSmtpServerEdit}) e->OnClick = Bind(this, &TCellularFrame::EmailEditorClick);
  if (CarrierEdit) CarrierEdit->OnClick = Bind(this, &TCellularFrame::EmailEditorClick);
  if (WirelessEmailEditBtn) WirelessEmailEditBtn->OnClick = Bind(this, &TCellularFrame::EmailEditorClick);
  if (CarrierComboBox) {
    CarrierComboBox->OnChange = Bind(this, &TCellularFrame::EmailEditorClick);
    CarrierComboBox->OnDropDown = Bind(this, &TCellularFrame::EmailEditorClick);
  }
}

void TCellularFrame::ShowModule() {
  ShowAlarmPair(relay_);
  ShowAlarmPair(roaming_);
  if (CellStatusCheckBoxMajor) ShowAlarmPair(cellStatus_);
  ShowAlarmPair(rssi_);
  if (!EmailSheet) return;
  const GeneralDbaseObject& g = table::General();
  SmtpServerEdit->SetText(platform::TrimRight(g.CellSmtpServer));
  ApnSmtpServerEdit->SetText(platform::TrimRight(g.CellApn));
  ShowEmailPanel();
}

void TCellularFrame::ShowEmailPanel() {
  if (!EmailSheet) return;
  const GeneralDbaseObject& g = table::General();
  // The panel belongs to the first module of this type, not necessarily to
  // the slot shown.
  const int s = FindModuleSlot(moduleType_);
  const bool port = s != 0 && (g.EmailPortPrimary == s || g.EmailPortSecondary == s);
  EmailPanel->SetVisible(port);
  WirelessNeededMemo->SetVisible(!port);
  if (!port) return;
  if (moduleType_ == ModuleTypes::W1 + 3) {
    const int preset = g.CarrierPreset >= 0 && g.CarrierPreset < CarrierCount ? g.CarrierPreset : 0;
    CarrierEdit->SetText(CarrierNames[preset]);
  } else {
    const int preset = CarrierPresetOf(g.CellApn, g.CellSmtpPort);
    if (CarrierComboBox) CarrierComboBox->SetItemIndex(preset);
    else CarrierEdit->SetText(CarrierNames[preset]);
  }
  ApnSmtpServerEdit->SetText(platform::Trim(g.CellApn));
  SmtpServerEdit->SetText(platform::Trim(g.CellSmtpServer));
}

void TCellularFrame::EmailEditorClick(vcl::TObject*) {
  if (dialogOpen_) return;
  {
    QScopedValueRollback<bool> open(dialogOpen_, true);
    TEmailForm form(this);
    form.LoadFromDatabase();
    form.CallerMode = 1;
    if (form.ShowModal() == vcl::mrOk) {
      form.SaveToDatabase();
      EmailSettingsStored();
    }
  }
  ShowEmailPanel();
  if (WirelessEmailEditBtn && WirelessEmailEditBtn->CanFocus()) WirelessEmailEditBtn->SetFocus();
}

void TCellularFrame::SetNewModuleDefaults(int slot, int block, int protocol) {
  TFrameT1::SetCalloutModuleDefaults(slot, block, protocol);
}

void TCellularFrame::RelayCheckBoxMajorClick(vcl::TObject*) { MajorClicked(relay_); }
void TCellularFrame::RelayCheckBoxMinorClick(vcl::TObject*) { MinorClicked(relay_); }
void TCellularFrame::RoamingCheckBoxMajorClick(vcl::TObject*) { MajorClicked(roaming_); }
void TCellularFrame::RoamingCheckBoxMinorClick(vcl::TObject*) { MinorClicked(roaming_); }
void TCellularFrame::CellStatusCheckBoxMajorClick(vcl::TObject*) { MajorClicked(cellStatus_); }
void TCellularFrame::CellStatusCheckBoxMinorClick(vcl::TObject*) { MinorClicked(cellStatus_); }
void TCellularFrame::RssiCheckBoxMajorClick(vcl::TObject*) { MajorClicked(rssi_); }
void TCellularFrame::RssiCheckBoxMinorClick(vcl::TObject*) { MinorClicked(rssi_); }
