#include "vesk/shell/Framegeneral.h"

#include <QGridLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Formatting.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Emailsettingsform.h"

namespace {

constexpr int kHelpContext = TFrameGeneral::PageHelpContext;
constexpr int kTempAckMinutes[] = {0, 30, 60, 120, 240};

struct PortModule {
  int type;
  const char* name;
  CalloutPortKinds kinds;
};
constexpr PortModule kPortModules[] = {
    {32, "W1", {true, false, true}},   {33, "W2", {true, false, false}},  {34, "W3", {true, false, true}},
    {35, "W4", {true, false, true}},   {48, "T1", {true, true, false}},   {128, "P1", {false, false, true}},
    {129, "P2", {false, false, true}}, {144, "B1", {false, false, true}},
};

const PortModule* PortModuleOf(int type) {
  for (const PortModule& m : kPortModules)
    if (m.type == type) return &m;
  return nullptr;
}


// A list's selection from a stored slot: the last position of the slot list
// that holds it. A slot no listed module occupies, and 0, select nothing
// (their matches lie past the last item).
void SelectPort(vcl::TComboBox* box, const int (&ports)[16], int stored) {
  int index = -1;
  for (int i = 0; i < 16; ++i)
    if (ports[i] == stored) index = i;
  box->SetItemIndex(index < box->Items().Count() ? index : -1);
}

vcl::TComboBox* List(QWidget* parent, const std::string& name, std::initializer_list<const char*> items) {
  auto* box = new vcl::TComboBox(parent, name, vcl::csDropDownList);
  box->SetHelpContext(kHelpContext);
  for (const char* item : items) box->Items().Add(item);
  return box;
}

vcl::TEdit* CodeEdit(QWidget* parent, const std::string& name) {
  auto* edit = new vcl::TEdit(parent, name);
  edit->SetMaxLength(7);
  edit->SetHelpContext(kHelpContext);
  edit->setMaximumWidth(90);
  return edit;
}

}  // namespace

CalloutPortKinds CalloutPortKindsOf(int moduleType) {
  const PortModule* m = PortModuleOf(moduleType);
  return m ? m->kinds : CalloutPortKinds{};
}

std::string CalloutPortItemText(int moduleType, int slot) {
  const PortModule* m = PortModuleOf(moduleType);
  return m ? std::string("M7340-") + m->name + " (" + std::to_string(slot) + ")" : std::string();
}

TFrameGeneral::TFrameGeneral(QWidget* parent) : TFrame(parent, "FrameGeneral") {
  SetHelpContext(kHelpContext);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  GeneralPropertiesGroupBox = new vcl::TGroupBox(this, "GeneralPropertiesGroupBox", "General Properties");
  outer->addWidget(GeneralPropertiesGroupBox);
  auto* inner = new QVBoxLayout(GeneralPropertiesGroupBox);

  CalloutPortsGroupBox = new vcl::TGroupBox(GeneralPropertiesGroupBox, "CalloutPortsGroupBox", "Callout Ports");
  auto* ports = new QGridLayout(CalloutPortsGroupBox);
  QWidget* pb = CalloutPortsGroupBox;
  ports->addWidget(new vcl::TLabel(pb, "PrimaryPortLabel", "Primary"), 0, 1);
  ports->addWidget(new vcl::TLabel(pb, "BackupPortLabel", "Backup"), 0, 2);
  auto row = [&](int r, const std::string& name, const std::string& caption, QWidget* a, QWidget* b) {
    auto* label = new vcl::TLabel(pb, name, caption);
    label->SetFocusControl(dynamic_cast<vcl::TControl*>(a));
    ports->addWidget(label, r, 0);
    ports->addWidget(a, r, 1);
    ports->addWidget(b, r, 2);
  };
  PrimaryPhonePort = List(pb, "PrimaryPhonePort", {});
  BackupPhonePort = List(pb, "BackupPhonePort", {});
  PrimaryRadioPort = List(pb, "PrimaryRadioPort", {});
  BackupRadioPort = List(pb, "BackupRadioPort", {});
  PrimaryEmailPort = List(pb, "PrimaryEmailPort", {});
  BackupEmailPort = List(pb, "BackupEmailPort", {});
  PrimaryModemCode = CodeEdit(pb, "PrimaryModemCode");
  BackupModemCode = CodeEdit(pb, "BackupModemCode");
  // Wide enough for the longest port name ("M7340-W4 (15)") and the arrow.
  const int portWidth = PrimaryPhonePort->fontMetrics().horizontalAdvance(QStringLiteral("M7340-W4 (15)")) + 32;
  for (vcl::TComboBox* b : {PrimaryPhonePort, BackupPhonePort, PrimaryRadioPort, BackupRadioPort, PrimaryEmailPort,
                            BackupEmailPort})
    b->setMinimumWidth(portWidth);
  row(1, "PhonePortLabel", "Phone", PrimaryPhonePort, BackupPhonePort);
  row(2, "RadioPortLabel", "Radio", PrimaryRadioPort, BackupRadioPort);
  row(3, "EmailPortLabel", "Email", PrimaryEmailPort, BackupEmailPort);
  row(4, "ModemCodeLabel", "Modem Code:", PrimaryModemCode, BackupModemCode);
  ports->setColumnStretch(3, 1);
  inner->addWidget(CalloutPortsGroupBox);

  MiscellaneousGroupBox = new vcl::TGroupBox(GeneralPropertiesGroupBox, "MiscellaneousGroupBox", "Miscellaneous");
  auto* misc = new QGridLayout(MiscellaneousGroupBox);
  QWidget* mb = MiscellaneousGroupBox;
  int miscRow = 0;
  auto field = [&](const std::string& name, const std::string& caption, vcl::TControl* c) {
    auto* label = new vcl::TLabel(mb, name, caption);
    label->SetFocusControl(c);
    misc->addWidget(label, miscRow, 0);
    misc->addWidget(c->Widget(), miscRow, 1);
    ++miscRow;
  };
  NewAlarmsOnlyBox = List(mb, "NewAlarmsOnlyBox", {"All Alarms", "New Alarms Only"});
  TempAckBox = List(mb, "TempAckBox", {"OFF", "30 min", "60 min", "120 min", "240 min"});
  SecurityLevelBox = List(mb, "SecurityLevelBox", {"Level 1", "Level 2", "Level 3"});
  access_code = CodeEdit(mb, "access_code");
  RelayVoiceBox = List(mb, "RelayVoiceBox", {"Mute Voices", "Announce Activity"});
  EmailSenderEdit = new vcl::TEdit(mb, "EmailSenderEdit");
  EmailSenderEdit->SetHelpContext(kHelpContext);
  EmailSenderEdit->setMinimumWidth(160);
  field("NewAlarmsOnlyLabel", "Alarm Announcement:", NewAlarmsOnlyBox);
  field("TempAckLabel", "Temporary Ack Time:", TempAckBox);
  field("SecurityLevelLabel", "Security Level:", SecurityLevelBox);
  field("AccessCodeLabel", "Access Code:", access_code);
  field("RelayVoiceLabel", "Relay Voices:", RelayVoiceBox);
  field("EmailSenderLabel", "Sender's Email Address:", EmailSenderEdit);
  // The address takes the width the page has.
  misc->addWidget(EmailSenderEdit, miscRow - 1, 1, 1, 2);
  misc->setColumnStretch(2, 1);
  inner->addWidget(MiscellaneousGroupBox);

  AutonomousGroupBox = new vcl::TGroupBox(GeneralPropertiesGroupBox, "AutonomousGroupBox", "Autonomous Operation");
  auto* auto_ = new QGridLayout(AutonomousGroupBox);
  AutomodeDirBox = List(AutonomousGroupBox, "AutomodeDirBox", {"disabled", "using Dir 32"});
  AutonomousAckCodeEdit = CodeEdit(AutonomousGroupBox, "AutonomousAckCodeEdit");
  auto* enableLabel = new vcl::TLabel(AutonomousGroupBox, "AutomodeDirLabel", "Operation Enable:");
  enableLabel->SetFocusControl(AutomodeDirBox);
  auto* ackLabel = new vcl::TLabel(AutonomousGroupBox, "AutonomousAckCodeLabel", "Acknowledge Code:");
  ackLabel->SetFocusControl(AutonomousAckCodeEdit);
  auto_->addWidget(enableLabel, 0, 0);
  auto_->addWidget(AutomodeDirBox, 0, 1);
  auto_->addWidget(ackLabel, 1, 0);
  auto_->addWidget(AutonomousAckCodeEdit, 1, 1);
  auto_->setColumnStretch(2, 1);
  inner->addWidget(AutonomousGroupBox);
  inner->addStretch(1);

  using vcl::Bind;
  PrimaryPhonePort->OnChange = BackupPhonePort->OnChange = Bind(this, &TFrameGeneral::PhonePortChange);
  PrimaryRadioPort->OnChange = BackupRadioPort->OnChange = Bind(this, &TFrameGeneral::RadioPortChange);
  PrimaryEmailPort->OnChange = BackupEmailPort->OnChange = Bind(this, &TFrameGeneral::EmailPortChange);
  PrimaryModemCode->OnChange = Bind(this, &TFrameGeneral::PrimaryModemCodeChange);
  BackupModemCode->OnChange = Bind(this, &TFrameGeneral::BackupModemCodeChange);
  NewAlarmsOnlyBox->OnChange = Bind(this, &TFrameGeneral::NewAlarmsOnlyBoxChange);
  TempAckBox->OnChange = Bind(this, &TFrameGeneral::TempAckBoxChange);
  SecurityLevelBox->OnChange = Bind(this, &TFrameGeneral::SecurityLevelBoxChange);
  access_code->OnChange = access_code->OnExit = Bind(this, &TFrameGeneral::access_codeChange);
  RelayVoiceBox->OnChange = Bind(this, &TFrameGeneral::RelayVoiceBoxChange);
  EmailSenderEdit->OnClick = Bind(this, &TFrameGeneral::EmailSenderEditClick);
  EmailSenderEdit->OnChange = Bind(this, &TFrameGeneral::EmailSenderEditChange);
  AutomodeDirBox->OnChange = Bind(this, &TFrameGeneral::AutomodeDirBoxChange);
  AutonomousAckCodeEdit->OnChange = AutonomousAckCodeEdit->OnExit =
      Bind(this, &TFrameGeneral::AutonomousAckCodeEditChange);
}

void TFrameGeneral::ShowSettings() {
  const GeneralDbaseObject& g = table::General();
  // Filling the controls stores nothing, whichever control has the focus.
  QScopedValueRollback<bool> filling(busy_, true);
  int ack = 0;
  for (int i = 1; i < 5; ++i)
    if (g.TempAckMinutes == kTempAckMinutes[i]) ack = i;
  TempAckBox->SetItemIndex(ack);
  AutonomousAckCodeEdit->SetText(g.AutoAckCode);
  AutomodeDirBox->SetItemIndex(g.Autonomous == 1 ? 1 : 0);
  // The acknowledge code only matters while the operation is enabled.
  AutonomousAckCodeEdit->SetEnabled(AutomodeDirBox->ItemIndex() == 1);
  NewAlarmsOnlyBox->SetItemIndex(g.AlarmAnnounce);
  SecurityLevelBox->SetItemIndex(g.SecurityLevel);
  RelayVoiceBox->SetItemIndex(g.RelayVoices);
  access_code->SetText(g.AccessCode);

  for (int* list : {PhonePorts, RadioPorts, EmailPorts}) std::fill(list, list + 16, 0);
  for (vcl::TComboBox* b : {PrimaryPhonePort, BackupPhonePort, PrimaryRadioPort, BackupRadioPort, PrimaryEmailPort,
                            BackupEmailPort})
    b->Items().Clear();
  int phones = 0, radios = 0, emails = 0;
  for (int m = 0; m < 16; ++m) {
    const int type = table::Module(m).ModuleType;
    const CalloutPortKinds kinds = CalloutPortKindsOf(type);
    const std::string text = CalloutPortItemText(type, m);
    auto add = [&](vcl::TComboBox* a, vcl::TComboBox* b, int (&list)[16], int& count) {
      a->Items().Add(text);
      b->Items().Add(text);
      list[count++] = m;
    };
    if (kinds.Phone) add(PrimaryPhonePort, BackupPhonePort, PhonePorts, phones);
    if (kinds.Radio) add(PrimaryRadioPort, BackupRadioPort, RadioPorts, radios);
    if (kinds.Email) add(PrimaryEmailPort, BackupEmailPort, EmailPorts, emails);
  }
  SelectPort(PrimaryPhonePort, PhonePorts, g.PhonePortPrimary);
  SelectPort(BackupPhonePort, PhonePorts, g.PhonePortSecondary);
  SelectPort(PrimaryRadioPort, RadioPorts, g.RadioPortPrimary);
  SelectPort(BackupRadioPort, RadioPorts, g.RadioPortSecondary);
  SelectPort(PrimaryEmailPort, EmailPorts, g.EmailPortPrimary);
  SelectPort(BackupEmailPort, EmailPorts, g.EmailPortSecondary);

  PrimaryModemCode->SetText(g.PrimaryModemCode);
  BackupModemCode->SetText(g.BackupModemCode);
  ShowSender();
}

void TFrameGeneral::ShowSender() {
  QScopedValueRollback<bool> showing(showingSender_, true);
  EmailSenderEdit->SetText(platform::TrimRight(table::General().SenderAddress));
  EmailSenderEdit->SetSelStart(0);  // the address from its start
  EmailSenderEdit->Font().SetColor(SenderIsDefault() ? vcl::clRed : vcl::clWindowText);
}

// ---- callout ports ----

void TFrameGeneral::PortChanged(vcl::TComboBox* primary, vcl::TComboBox* backup, const int (&ports)[16],
                                int& primaryField, int& backupField) {
  if (primary->ItemIndex() >= 0) primaryField = ports[primary->ItemIndex()];
  if (backup->ItemIndex() >= 0) backupField = ports[backup->ItemIndex()];
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::PhonePortChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  PortChanged(PrimaryPhonePort, BackupPhonePort, PhonePorts, g.PhonePortPrimary, g.PhonePortSecondary);
}

void TFrameGeneral::RadioPortChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  PortChanged(PrimaryRadioPort, BackupRadioPort, RadioPorts, g.RadioPortPrimary, g.RadioPortSecondary);
}

void TFrameGeneral::EmailPortChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  PortChanged(PrimaryEmailPort, BackupEmailPort, EmailPorts, g.EmailPortPrimary, g.EmailPortSecondary);
}

// ---- codes ----

void TFrameGeneral::TakeModemCode(vcl::TEdit* edit, std::string& field) {
  if (busy_ || !edit->Focused()) return;
  QScopedValueRollback<bool> busy(busy_, true);
  if (CheckDtmfText(edit->Text(), true)) {
    field = edit->Text();
    table::General().Encode(&MainForm->Changed);
    return;
  }
  edit->SetText(field);
  edit->SetFocus();
  edit->SetSelStart(int(edit->Text().size()));
}

void TFrameGeneral::PrimaryModemCodeChange(vcl::TObject*) {
  TakeModemCode(PrimaryModemCode, table::General().PrimaryModemCode);
}

void TFrameGeneral::BackupModemCodeChange(vcl::TObject*) {
  TakeModemCode(BackupModemCode, table::General().BackupModemCode);
}

bool TFrameGeneral::TakeCode(vcl::TEdit* edit, std::string& field) {
  QScopedValueRollback<bool> busy(busy_, true);
  const std::string typed = edit->Text();
  const std::string code = platform::UpperCase(platform::Trim(typed));
  if (code != typed) {
    const int caret = edit->SelStart();
    edit->SetText(code);
    edit->SetSelStart(std::min(caret, int(code.size())));
  }
  if (!CheckDtmfText(code, true)) {
    edit->SetFocus();
    return false;
  }
  field = code;
  return true;
}

void TFrameGeneral::access_codeChange(vcl::TObject*) {
  if (busy_ || !access_code->Focused()) return;
  TakeCode(access_code, table::General().AccessCode);
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::AutonomousAckCodeEditChange(vcl::TObject*) {
  if (busy_ || !AutonomousAckCodeEdit->Focused()) return;
  if (TakeCode(AutonomousAckCodeEdit, table::General().AutoAckCode)) table::General().Encode(&MainForm->Changed);
}

// ---- lists ----

void TFrameGeneral::NewAlarmsOnlyBoxChange(vcl::TObject*) {
  table::General().AlarmAnnounce = std::max(0, NewAlarmsOnlyBox->ItemIndex());
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::TempAckBoxChange(vcl::TObject*) {
  const int i = TempAckBox->ItemIndex();
  if (i < 0) return;
  table::General().TempAckMinutes = kTempAckMinutes[i];
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::SecurityLevelBoxChange(vcl::TObject*) {
  table::General().SecurityLevel = std::max(0, SecurityLevelBox->ItemIndex());
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::RelayVoiceBoxChange(vcl::TObject*) {
  table::General().RelayVoices = std::max(0, RelayVoiceBox->ItemIndex());
  table::General().Encode(&MainForm->Changed);
}

void TFrameGeneral::AutomodeDirBoxChange(vcl::TObject*) {
  const bool on = AutomodeDirBox->ItemIndex() > 0;
  table::General().Autonomous = on ? 1 : 0;
  AutonomousAckCodeEdit->SetEnabled(on);
  table::General().Encode(&MainForm->Changed);
}

// ---- sender ----

void TFrameGeneral::OpenEmailSettings() {
  {
    TEmailForm form(this);
    form.LoadFromDatabase();
    form.CallerMode = 0;
    if (form.ShowModal() == vcl::mrOk) form.SaveToDatabase();
  }
  ShowSender();
}

void TFrameGeneral::EmailSenderEditClick(vcl::TObject*) { OpenEmailSettings(); }

void TFrameGeneral::EmailSenderEditChange(vcl::TObject*) {
  // Only the user's typing opens the dialog, not the page showing the sender.
  if (showingSender_ || busy_ || !EmailSenderEdit->Focused()) return;
  OpenEmailSettings();
}
