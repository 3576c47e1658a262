#include "rb7/shell/Framegeneral.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/core/Text.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Securityhelp.h"

namespace rb7 {

namespace {

vcl::TRadioButton* Radio(QWidget* box, QLayout* layout, const std::string& name, const std::string& caption) {
  auto* b = new vcl::TRadioButton(box, name, caption);
  layout->addWidget(b);
  return b;
}

vcl::TLabel* WrappedLabel(QWidget* parent, const std::string& name) {
  auto* l = new vcl::TLabel(parent, name);
  l->SetWordWrap(true);
  return l;
}

bool AnyFocused(std::initializer_list<const vcl::TControl*> controls) {
  return std::any_of(controls.begin(), controls.end(), [](const vcl::TControl* c) { return c->Focused(); });
}

// A level bar's position as its panel shows it: 0 is "0 dBm", 20 "-20 dBm".
std::string LevelText(int position) { return std::to_string(-position) + " dBm"; }

constexpr const char* kTempAckOpening = "If the acknowledge code is received followed by a '#' character, ";
constexpr const char* kCosOpening =
    "The COS output from the radio indicates audio is being received and tranmissions should be delayed until "
    "the system is not busy.  ";

// The question of slow scanning for the inputs that count their delays in
// 10 ms units (numbers 1-10, ascending).
std::string SlowScanQuestion(const std::vector<int>& inputs) {
  std::string text;
  if (inputs.size() == 1) {
    text = "The debounce on input " + std::to_string(inputs[0]) + " is less than one second.  Do you want it";
  } else {
    text = "The debounce on inputs ";
    for (size_t i = 0; i < inputs.size(); ++i) {
      text += std::to_string(inputs[i]);
      if (i + 2 < inputs.size()) text += ", ";
      else if (i + 2 == inputs.size()) text += " and ";
    }
    text += " are less than one second.  Do you want them";
  }
  return text + " modified to operate at the slower scan rate.";
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TFrameGeneral::TFrameGeneral(QWidget* parent) : TFrame(parent, "GeneralView") {
  SetHelpContext(401);
  auto* layout = new QVBoxLayout(this);
  GeneralTabControl = new vcl::TPageControl(this, "GeneralTabControl");
  layout->addWidget(GeneralTabControl);
  GeneralSheet = new vcl::TTabSheet(GeneralTabControl, "GeneralSheet", "General Operation");
  EmailSheet = new vcl::TTabSheet(GeneralTabControl, "EmailSheet", "E-mail Settings");
  RadioSheet = new vcl::TTabSheet(GeneralTabControl, "RadioSheet", "Radio Interface");
  PowerSheet = new vcl::TTabSheet(GeneralTabControl, "PowerSheet", "Power Options");
  SecuritySheet = new vcl::TTabSheet(GeneralTabControl, "SecuritySheet", "Security Operation");
  BuildOperationSheet();
  BuildEmailSheet();
  BuildRadioSheet();
  BuildPowerSheet();
  BuildSecuritySheet();
  GeneralTabControl->SetActivePage(GeneralSheet);
  GeneralTabControl->OnChange = vcl::Bind(this, &TFrameGeneral::GeneralTabControlChange);
}

void TFrameGeneral::BuildOperationSheet() {
  auto* grid = new QGridLayout(GeneralSheet);
  struct Box {
    vcl::TGroupBox*& box;
    const char* name;
    const char* caption;
    vcl::TLabel*& text;
    const char* textName;
    int help;
  };
  const Box boxes[] = {
      {NewAlarmBox, "NewAlarmBox", " Alarm Announcement ", NewAlarmText, "NewAlarmText", 403},
      {RelayVoiceBox, "RelayVoiceBox", " Relay Announcements ", RelayVoiceText, "RelayVoiceText", 405},
      {CallProgBox, "CallProgBox", " Call Activity Detect ", CallProgressText, "CallProgressText", 407},
      {TempAckBox, "TempAckBox", " Temporary Acknowledge Timer ", TempAckText, "TempAckText", 404},
  };
  std::vector<QVBoxLayout*> columns;
  int i = 0;
  for (const Box& b : boxes) {
    b.box = new vcl::TGroupBox(GeneralSheet, b.name, b.caption);
    auto* row = new QHBoxLayout(b.box);
    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    b.text = WrappedLabel(b.box, b.textName);
    b.text->SetHelpContext(b.help);
    row->addWidget(b.text, 1);
    columns.push_back(buttons);
    grid->addWidget(b.box, i++, 0);
  }
  grid->setRowStretch(i, 1);

  NewAlarmAllBtn = Radio(NewAlarmBox, columns[0], "NewAlarmAllBtn", "All");
  NewAlarmNewBtn = Radio(NewAlarmBox, columns[0], "NewAlarmNewBtn", "New");
  RelayVoiceDisableBtn = Radio(RelayVoiceBox, columns[1], "RelayVoiceDisableBtn", "Disable");
  RelayVoiceEnableBtn = Radio(RelayVoiceBox, columns[1], "RelayVoiceEnableBtn", "Enable");
  CallProgDisableBtn = Radio(CallProgBox, columns[2], "CallProgDisableBtn", "Disable");
  CallProgEnableBtn = Radio(CallProgBox, columns[2], "CallProgEnableBtn", "Enable");
  TempAckDisableBtn = Radio(TempAckBox, columns[3], "TempAckDisableBtn", "Disable");
  TempAck30Btn = Radio(TempAckBox, columns[3], "TempAck30Btn", "30 minutes");
  TempAck60Btn = Radio(TempAckBox, columns[3], "TempAck60Btn", "60 minutes");
  TempAck120Btn = Radio(TempAckBox, columns[3], "TempAck120Btn", "120 minutes");
  TempAck240Btn = Radio(TempAckBox, columns[3], "TempAck240Btn", "240 minutes");

  for (auto* b : {NewAlarmAllBtn, NewAlarmNewBtn}) b->OnClick = vcl::Bind(this, &TFrameGeneral::NewAlarmBtnClick);
  for (auto* b : {RelayVoiceDisableBtn, RelayVoiceEnableBtn})
    b->OnClick = vcl::Bind(this, &TFrameGeneral::RelayVoiceBtnClick);
  for (auto* b : {CallProgDisableBtn, CallProgEnableBtn}) b->OnClick = vcl::Bind(this, &TFrameGeneral::CallProgBtnClick);
  for (auto* b : {TempAckDisableBtn, TempAck30Btn, TempAck60Btn, TempAck120Btn, TempAck240Btn})
    b->OnClick = vcl::Bind(this, &TFrameGeneral::TempAckBtnClick);
}

void TFrameGeneral::BuildRadioSheet() {
  auto* page = new QVBoxLayout(RadioSheet);
  UseRadioCheckBox = new vcl::TCheckBox(RadioSheet, "UseRadioCheckBox", "A Radio or PA system is connected");
  UseRadioCheckBox->OnClick = vcl::Bind(this, &TFrameGeneral::UseRadioCheckBoxClick);
  page->addWidget(UseRadioCheckBox);

  PttBox = new vcl::TGroupBox(RadioSheet, "PttBox", "PTT Output ");
  PttBox->SetHelpContext(255);
  auto* ptt = new QHBoxLayout(PttBox);
  PttLabel1 = new vcl::TLabel(PttBox, "PttLabel1", "After asserting PTT, delay audio");
  PttEdit = new vcl::TEdit(PttBox, "PttEdit");
  PttEdit->Font().SetName("Courier New");
  PttLabel1->SetFocusControl(PttEdit);
  PttLabel2 = new vcl::TLabel(PttBox, "PttLabel2", "msec while the transmitter warms up.");
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{PttLabel1, PttEdit, PttLabel2}) {
    c->SetHelpContext(255);
    ptt->addWidget(c->Widget());
  }
  ptt->addStretch(1);
  PttEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::PttEditEnter);
  PttEdit->OnChange = vcl::Bind(this, &TFrameGeneral::PttEditChange);
  page->addWidget(PttBox);

  CosBox = new vcl::TGroupBox(RadioSheet, "CosBox", "COS Input ");
  CosBox->SetHelpContext(255);
  auto* cos = new QHBoxLayout(CosBox);
  auto* cosButtons = new QVBoxLayout;
  cos->addLayout(cosButtons);
  CosDisableBtn = Radio(CosBox, cosButtons, "CosDisableBtn", "Not Used");
  CosHiBtn = Radio(CosBox, cosButtons, "CosHiBtn", "Busy when Open");
  CosLoBtn = Radio(CosBox, cosButtons, "CosLoBtn", "Busy when Ground");
  CosLabel = WrappedLabel(CosBox, "CosLabel");
  CosLabel->SetHelpContext(256);
  cos->addWidget(CosLabel, 1);
  CosDisableBtn->OnClick = vcl::Bind(this, &TFrameGeneral::CosDisableBtnClick);
  CosHiBtn->OnClick = vcl::Bind(this, &TFrameGeneral::CosHiBtnClick);
  CosLoBtn->OnClick = vcl::Bind(this, &TFrameGeneral::CosLoBtnClick);
  page->addWidget(CosBox);

  auto* levels = new QHBoxLayout;
  page->addLayout(levels);
  const char* titles[] = {"Tx Tone Level ", "Tx DTMF Level ", "Tx Voice Level ", "Rx DTMF Level "};
  vcl::TTrackBar** bars[] = {&LevelBar1, &LevelBar2, &LevelBar3, &LevelBar4};
  vcl::TPanel** panels[] = {&LevelEdit1, &LevelEdit2, &LevelEdit3, &LevelEdit4};
  void (TFrameGeneral::*handlers[])(vcl::TObject*) = {&TFrameGeneral::LevelBar1Change, &TFrameGeneral::LevelBar2Change,
                                                       &TFrameGeneral::LevelBar3Change, &TFrameGeneral::LevelBar4Change};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* box = new vcl::TGroupBox(RadioSheet, "LevelBox" + n, titles[i]);
    box->SetHelpContext(257);
    LevelBoxes[size_t(i)] = box;
    auto* grid = new QGridLayout(box);
    auto* bar = new vcl::TTrackBar(box, "LevelBar" + n, vcl::trVertical);
    bar->SetRange(0, 20);
    bar->SetFrequency(2);
    bar->SetHelpContext(257);
    auto* top = new vcl::TLabel(box, "LevelTop" + n, "0 ");
    auto* bottom = new vcl::TLabel(box, "LevelBottom" + n, "-20 ");
    top->SetHelpContext(257);
    bottom->SetHelpContext(257);
    LevelTopLabels[size_t(i)] = top;
    LevelBottomLabels[size_t(i)] = bottom;
    auto* panel = new vcl::TPanel(box, "LevelEdit" + n);
    panel->setMinimumSize(64, 20);
    panel->SetBevelOuter(vcl::bvLowered);
    panel->SetHelpContext(257);
    grid->addWidget(top, 0, 0, Qt::AlignTop);
    grid->addWidget(bar, 0, 1, 2, 1);
    grid->addWidget(bottom, 1, 0, Qt::AlignBottom);
    grid->addWidget(panel, 2, 0, 1, 2);
    bar->OnChange = vcl::Bind(this, handlers[i]);
    *bars[i] = bar;
    *panels[i] = panel;
    levels->addWidget(box);
  }
  page->addStretch(1);
}

void TFrameGeneral::BuildPowerSheet() {
  auto* page = new QHBoxLayout(PowerSheet);
  auto* boxes = new QVBoxLayout;
  page->addLayout(boxes, 1);
  struct Box {
    vcl::TGroupBox*& box;
    const char* name;
    const char* caption;
  };
  const Box defs[] = {{LedBox, "LedBox", "Local Indicators"},
                      {IoBox, "IoBox", "Input Scan Rate"},
                      {DtmfBox, "DtmfBox", "DTMF Detector"}};
  std::vector<QVBoxLayout*> inner;
  for (const Box& b : defs) {
    b.box = new vcl::TGroupBox(PowerSheet, b.name, b.caption);
    inner.push_back(new QVBoxLayout(b.box));
    boxes->addWidget(b.box);
  }
  boxes->addStretch(1);
  LedOnBtn = Radio(LedBox, inner[0], "LedOnBtn", "Leave indicators and speaker ON.");
  LedOffBtn = Radio(LedBox, inner[0], "LedOffBtn", "Turn indicators and speaker OFF.");
  IoOnBtn = Radio(IoBox, inner[1], "IoOnBtn", "Continuously monitor alarm inputs.");
  IoScanBtn = Radio(IoBox, inner[1], "IoScanBtn", "Test alarm inputs once per second.");
  DtmfOnBtn = Radio(DtmfBox, inner[2], "DtmfOnBtn", "Continuously detect DTMF digits from radio audio.");
  DtmfCosBtn = Radio(DtmfBox, inner[2], "DtmfCosBtn", "Detect DTMF digits from radio only when COS is active.");
  LedOnBtn->OnClick = vcl::Bind(this, &TFrameGeneral::LedOnBtnClick);
  LedOffBtn->OnClick = vcl::Bind(this, &TFrameGeneral::LedOffBtnClick);
  IoOnBtn->OnClick = vcl::Bind(this, &TFrameGeneral::IoOnBtnClick);
  IoScanBtn->OnClick = vcl::Bind(this, &TFrameGeneral::IoScanBtnClick);
  DtmfOnBtn->OnClick = vcl::Bind(this, &TFrameGeneral::DtmfOnBtnClick);
  DtmfCosBtn->OnClick = vcl::Bind(this, &TFrameGeneral::DtmfCosBtnClick);

  auto* gauge = new QVBoxLayout;
  page->addLayout(gauge);
  PowerTopLabel = new vcl::TLabel(PowerSheet, "PowerTopLabel", "100%");
  PowerLevel = new vcl::TCGauge(PowerSheet, "PowerLevel");
  PowerLevel->setOrientation(Qt::Vertical);
  PowerLevel->SetMinValue(0);
  PowerLevel->SetMaxValue(100);
  PowerLevel->SetForeColor(vcl::clGreen);
  PowerBottomLabel = new vcl::TLabel(PowerSheet, "PowerBottomLabel", "0%");
  gauge->addWidget(PowerTopLabel);
  gauge->addWidget(PowerLevel, 1);
  gauge->addWidget(PowerBottomLabel);
}

void TFrameGeneral::BuildSecuritySheet() {
  auto* page = new QVBoxLayout(SecuritySheet);
  SecurityLevelBox = new vcl::TGroupBox(SecuritySheet, "SecurityLevelBox", "Security Level");
  auto* level = new QVBoxLayout(SecurityLevelBox);
  PhoneSecurityGroup = new vcl::TRadioGroup(SecurityLevelBox, "PhoneSecurityGroup", " When answering an incoming call: ");
  PhoneSecurityGroup->Items().AddStrings({"Immediately speak the Site ID and accept all control codes (Level 1)",
                                          "Speak the Site ID then wait for the Access Code (Level 2)",
                                          "Wait for the Access Code with no prompting (Level 3)"});
  PhoneSecurityGroup->OnClick = vcl::Bind(this, &TFrameGeneral::PhoneSecurityGroupClick);
  level->addWidget(PhoneSecurityGroup);

  SmsSecurityBox = new vcl::TGroupBox(SecurityLevelBox, "SmsSecurityBox", " When receiving text messages ");
  auto* sms = new QVBoxLayout(SmsSecurityBox);
  SmsLevel1 = Radio(SmsSecurityBox, sms, "SmsLevel1", "Allow messages from ANY caller (Level 1)");
  SmsLevel2 = Radio(SmsSecurityBox, sms, "SmsLevel2",
                    "Allow messages from authorized callers only and reply \"denied\" when they are not (Level 2)");
  SmsLevel3 = Radio(SmsSecurityBox, sms, "SmsLevel3",
                    "Allow messages from authorized callers only and ignore any that are not (Level 3)");
  for (auto* b : {SmsLevel1, SmsLevel2, SmsLevel3}) b->OnClick = vcl::Bind(this, &TFrameGeneral::SmsSecurityGroupClick);
  SecurityInfoBtn = new vcl::TButton(SmsSecurityBox, "SecurityInfoBtn", "View/Edit Authorized Callers");
  SecurityInfoBtn->OnClick = vcl::Bind(this, &TFrameGeneral::SecurityInfoBtnClick);
  sms->addWidget(SecurityInfoBtn, 0, Qt::AlignLeft);
  level->addWidget(SmsSecurityBox);
  page->addWidget(SecurityLevelBox);

  AccessCodeBox = new vcl::TGroupBox(SecuritySheet, "AccessCodeBox", "Access Code");
  auto* code = new QHBoxLayout(AccessCodeBox);
  AccessCodeLabel = new vcl::TLabel(AccessCodeBox, "AccessCodeLabel", "To pass the security block, use the Access Code:");
  AccessCodeLabel->SetHelpContext(408);
  AccessCodeEdit = new vcl::TEdit(AccessCodeBox, "AccessCodeEdit");
  AccessCodeEdit->SetMaxLength(7);
  AccessCodeEdit->SetHelpContext(408);
  AccessCodeLabel->SetFocusControl(AccessCodeEdit);
  AccessCodeEdit->OnEnter = vcl::Bind(this, &TFrameGeneral::AccessCodeEditEnter);
  AccessCodeEdit->OnChange = vcl::Bind(this, &TFrameGeneral::AccessCodeEditChange);
  AccessCodeEdit->OnExit = vcl::Bind(this, &TFrameGeneral::AccessCodeEditChange);
  code->addWidget(AccessCodeLabel);
  code->addWidget(AccessCodeEdit);
  code->addStretch(1);
  page->addWidget(AccessCodeBox);
  page->addStretch(1);
}

// ---------------------------------------------------------------------------
// The whole view

void TFrameGeneral::ShowView() {
  if (!General()) return;
  RefreshRadioPage();
  RefreshPowerPage();
  RefreshSecurityPage();
  RefreshEmailPage();
  RefreshOperationPage();
}

void TFrameGeneral::GeneralTabControlChange(vcl::TObject*) { ShowView(); }

void TFrameGeneral::StoreGeneral() { General()->Encode(&MainForm().Changed); }

// The database's table of carrier codes is the view's.
char TFrameGeneral::WirelessCarrierCode(int preset) { return StandardCarrierCode(preset); }

// ---------------------------------------------------------------------------
// General Operation

void TFrameGeneral::RefreshOperationPage() {
  const GeneralDbaseObject& g = *General();
  const bool newOnly = g.NewAlarmsOnly == 1;
  (newOnly ? NewAlarmNewBtn : NewAlarmAllBtn)->SetChecked(true);
  NewAlarmText->SetCaption(newOnly ? "When announcing alarms, announce unacknowledged alarms only."
                                   : "When announcing alarms, announce all inputs in the asserted state.");

  const std::pair<int, vcl::TRadioButton*> minutes[] = {
      {30, TempAck30Btn}, {60, TempAck60Btn}, {120, TempAck120Btn}, {240, TempAck240Btn}};
  vcl::TRadioButton* tempAck = TempAckDisableBtn;
  for (const auto& [m, button] : minutes)
    if (g.TempAckMinutes == m) tempAck = button;
  tempAck->SetChecked(true);
  TempAckText->SetCaption(std::string(kTempAckOpening) +
                          (tempAck == TempAckDisableBtn
                               ? std::string("ignore the acknowledgement")
                               : "acknowledge the alarms for " + std::to_string(g.TempAckMinutes) + " minutes"));

  const bool activity = g.CallProgress == 1;
  (activity ? CallProgEnableBtn : CallProgDisableBtn)->SetChecked(true);
  CallProgressText->SetCaption(
      activity ? "During a callout, wait for the receivers voice to be detected before speaking the alarms."
               : "During a callout, begin speaking the alarms shortly after the number has been dialed.");

  const bool relay = g.RelayVoices == 1;
  (relay ? RelayVoiceEnableBtn : RelayVoiceDisableBtn)->SetChecked(true);
  RelayVoiceText->SetCaption(
      relay ? "When a control code is received to operate a relay, confirm by announcing the new state of the relay."
            : "When a control code is received to operate a relay, operate the relay without any announcement.");
}

void TFrameGeneral::StoreSwitch(vcl::TRadioButton* off, vcl::TRadioButton* on, int& field) {
  if (!AnyFocused({off, on})) return;
  field = on->Checked() ? 1 : 0;
  StoreGeneral();
  RefreshOperationPage();
}

void TFrameGeneral::NewAlarmBtnClick(vcl::TObject*) {
  StoreSwitch(NewAlarmAllBtn, NewAlarmNewBtn, General()->NewAlarmsOnly);
}

void TFrameGeneral::RelayVoiceBtnClick(vcl::TObject*) {
  StoreSwitch(RelayVoiceDisableBtn, RelayVoiceEnableBtn, General()->RelayVoices);
}

void TFrameGeneral::CallProgBtnClick(vcl::TObject*) {
  StoreSwitch(CallProgDisableBtn, CallProgEnableBtn, General()->CallProgress);
}

void TFrameGeneral::TempAckBtnClick(vcl::TObject*) {
  if (!AnyFocused({TempAckDisableBtn, TempAck30Btn, TempAck60Btn, TempAck120Btn, TempAck240Btn})) return;
  int minutes = 0;
  if (TempAck30Btn->Checked()) minutes = 30;
  else if (TempAck60Btn->Checked()) minutes = 60;
  else if (TempAck120Btn->Checked()) minutes = 120;
  else if (TempAck240Btn->Checked()) minutes = 240;
  General()->TempAckMinutes = minutes;
  StoreGeneral();
  RefreshOperationPage();
}

// ---------------------------------------------------------------------------
// Radio Interface

void TFrameGeneral::RefreshRadioPage() {
  const GeneralDbaseObject& g = *General();
  const bool radio = !(g.Options & kNoRadio);
  UseRadioCheckBox->SetChecked(radio);

  const std::pair<vcl::TTrackBar*, vcl::TPanel*> levels[] = {
      {LevelBar1, LevelEdit1}, {LevelBar2, LevelEdit2}, {LevelBar3, LevelEdit3}, {LevelBar4, LevelEdit4}};
  const int fields[] = {g.TxToneLevel, g.TxDtmfLevel, g.TxVoiceLevel, g.RxDtmfLevel};
  for (int i = 0; i < 4; ++i) {
    levels[i].first->SetPosition(fields[i]);
    levels[i].second->SetCaption(LevelText(levels[i].first->Position()));
  }

  std::vector<vcl::TControl*> radioControls{PttBox, PttLabel1, PttLabel2, PttEdit, CosBox,
                                            CosDisableBtn, CosHiBtn, CosLoBtn, CosLabel};
  for (int i = 0; i < 4; ++i) {
    radioControls.push_back(LevelBoxes[size_t(i)]);
    radioControls.push_back(LevelTopLabels[size_t(i)]);
    radioControls.push_back(LevelBottomLabels[size_t(i)]);
    radioControls.push_back(levels[i].first);
    radioControls.push_back(levels[i].second);
  }
  for (vcl::TControl* c : radioControls) c->SetEnabled(radio);
  for (const auto& level : levels) level.second->Font().SetColor(radio ? vcl::clWindowText : vcl::clInactiveCaptionText);

  PttEdit->SetText(std::to_string(g.PttWarmup * 10));

  if (CosDisableBtn->Enabled()) {
    std::string how = "This signal is not used.";
    vcl::TRadioButton* button = CosDisableBtn;
    if (g.CosInput == 1) {
      button = CosHiBtn;
      how = "This signal indicates a busy radio system when the input is high or open.";
    } else if (g.CosInput == 2) {
      button = CosLoBtn;
      how = "This signal indicates a busy radio system when the input is grounded.";
    }
    button->SetChecked(true);
    CosLabel->SetCaption(kCosOpening + how);
  } else {
    CosDisableBtn->SetChecked(true);
    CosLabel->SetCaption(" ");
  }
}

void TFrameGeneral::UseRadioCheckBoxClick(vcl::TObject*) {
  if (!UseRadioCheckBox->Focused()) return;
  GeneralDbaseObject& g = *General();
  if (UseRadioCheckBox->Checked()) g.Options &= ~kNoRadio;
  else g.Options |= kNoRadio;
  StoreGeneral();
  RefreshRadioPage();
}

void TFrameGeneral::PttEditEnter(vcl::TObject*) { PttEdit->SelectAll(); }

void TFrameGeneral::PttEditChange(vcl::TObject*) {
  if (!PttEdit->Focused()) return;
  const std::string text = PttEdit->Text();
  if (!CheckIntegerEdit(text, 0, 65530, true)) {
    // Undone by one character; the shorter text is checked again as typed.
    PttEdit->SetText(text.empty() ? text : text.substr(0, text.size() - 1));
    PttEdit->SetFocus();
    return;
  }
  const int value = std::stoi(text);
  General()->PttWarmup = value >= 10 ? value / 10 : 1;
  StoreGeneral();
}

void TFrameGeneral::StoreCos(vcl::TRadioButton* button, int mode) {
  if (!button->Focused()) return;
  General()->CosInput = mode;
  StoreGeneral();
  RefreshRadioPage();
}

void TFrameGeneral::CosDisableBtnClick(vcl::TObject*) { StoreCos(CosDisableBtn, 0); }
void TFrameGeneral::CosHiBtnClick(vcl::TObject*) { StoreCos(CosHiBtn, 1); }
void TFrameGeneral::CosLoBtnClick(vcl::TObject*) { StoreCos(CosLoBtn, 2); }

void TFrameGeneral::StoreLevel(vcl::TTrackBar* bar, vcl::TPanel* panel, int& field) {
  if (!bar->Focused()) return;
  panel->SetCaption(LevelText(bar->Position()));
  field = bar->Position();
  StoreGeneral();
}

void TFrameGeneral::LevelBar1Change(vcl::TObject*) { StoreLevel(LevelBar1, LevelEdit1, General()->TxToneLevel); }
void TFrameGeneral::LevelBar2Change(vcl::TObject*) { StoreLevel(LevelBar2, LevelEdit2, General()->TxDtmfLevel); }
void TFrameGeneral::LevelBar3Change(vcl::TObject*) { StoreLevel(LevelBar3, LevelEdit3, General()->TxVoiceLevel); }
void TFrameGeneral::LevelBar4Change(vcl::TObject*) { StoreLevel(LevelBar4, LevelEdit4, General()->RxDtmfLevel); }

// ---------------------------------------------------------------------------
// Power Options

void TFrameGeneral::RefreshPowerPage() {
  const int options = General()->Options;
  ((options & kIndicatorsOff) ? LedOffBtn : LedOnBtn)->SetChecked(true);
  ((options & kLowPowerMode) ? IoScanBtn : IoOnBtn)->SetChecked(true);
  ((options & kDtmfWithCosOnly) ? DtmfCosBtn : DtmfOnBtn)->SetChecked(true);
  const bool radio = !(options & kNoRadio);
  DtmfOnBtn->SetEnabled(radio);
  DtmfCosBtn->SetEnabled(radio);
  DtmfCosBtn->SetCaption(CosDisableBtn->Checked() ? "Do not monitor radio audio for DTMF digits."
                                                  : "Detect DTMF digits from radio only when COS is active.");
  int level = 100;
  if (options & kLowPowerMode) level -= 1;
  if (options & kIndicatorsOff) level -= 30;
  if (options & (kDtmfWithCosOnly | kNoRadio)) level -= 1;
  PowerLevel->SetProgress(level);
  if (!DtmfCosBtn->Enabled()) DtmfCosBtn->SetChecked(true);
}

void TFrameGeneral::StoreOptions(vcl::TRadioButton* button, int set, int clear) {
  if (!button->Focused()) return;
  GeneralDbaseObject& g = *General();
  g.Options = (g.Options & ~clear) | set;
  StoreGeneral();
  RefreshPowerPage();
}

void TFrameGeneral::LedOnBtnClick(vcl::TObject*) { StoreOptions(LedOnBtn, 0, kIndicatorsOff | kLowPowerMode); }
void TFrameGeneral::LedOffBtnClick(vcl::TObject*) { StoreOptions(LedOffBtn, kIndicatorsOff, 0); }
void TFrameGeneral::IoOnBtnClick(vcl::TObject*) { StoreOptions(IoOnBtn, 0, kLowPowerMode); }
void TFrameGeneral::DtmfOnBtnClick(vcl::TObject*) { StoreOptions(DtmfOnBtn, 0, kDtmfWithCosOnly); }
void TFrameGeneral::DtmfCosBtnClick(vcl::TObject*) { StoreOptions(DtmfCosBtn, kDtmfWithCosOnly, 0); }

void TFrameGeneral::IoScanBtnClick(vcl::TObject*) {
  if (!IoScanBtn->Focused()) return;
  std::vector<int> fast;  // input numbers 1-10
  for (int p = 0; p < 10; ++p) {
    const AlarmDbaseObject* point = Point(p);
    if (point && point->Enabled == 1 && point->DebounceInSeconds == 0) fast.push_back(p + 1);
  }
  GeneralDbaseObject& g = *General();
  if (fast.empty()) {
    g.Options |= kIndicatorsOff | kLowPowerMode;
    StoreGeneral();
    ShowView();
    return;
  }
  if (platform::MessageBox("Slow I/O Scanning", SlowScanQuestion(fast), platform::MsgIcon::Error,
                           platform::mbYesNo) != platform::mrYes) {
    IoOnBtn->SetChecked(true);
    return;
  }
  g.Options |= kIndicatorsOff | kLowPowerMode;
  StoreGeneral();
  for (int input : fast) {
    AlarmDbaseObject& point = *Point(input - 1);
    point.DebounceInSeconds = 1;
    point.DebounceOn = 1;
    point.DebounceOff = 1;
    point.Encode(&MainForm().Changed);
  }
  RefreshPowerPage();
}

// ---------------------------------------------------------------------------
// Security Operation

void TFrameGeneral::RefreshSecurityPage() {
  const GeneralDbaseObject& g = *General();
  PhoneSecurityGroup->SetItemIndex(g.PhoneLevel);
  vcl::TRadioButton* sms[] = {SmsLevel1, SmsLevel2, SmsLevel3};
  if (g.TextLevel >= 0 && g.TextLevel <= 2) {
    sms[g.TextLevel]->SetChecked(true);
  } else {
    for (auto* b : sms) b->SetChecked(false);
  }
  AccessCodeEdit->SetText(g.AccessCode);
}

void TFrameGeneral::PhoneSecurityGroupClick(vcl::TObject*) {
  const int index = PhoneSecurityGroup->ItemIndex();
  if (index < 0 || index == General()->PhoneLevel) return;
  General()->PhoneLevel = index;
  StoreGeneral();
  RefreshSecurityPage();
}

void TFrameGeneral::SmsSecurityGroupClick(vcl::TObject*) {
  if (!AnyFocused({SmsLevel1, SmsLevel2, SmsLevel3})) return;
  GeneralDbaseObject& g = *General();
  if (SmsLevel1->Checked()) g.TextLevel = 0;
  else if (SmsLevel2->Checked()) g.TextLevel = 1;
  else if (SmsLevel3->Checked()) g.TextLevel = 2;
  StoreGeneral();
  RefreshSecurityPage();
}

void TFrameGeneral::SecurityInfoBtnClick(vcl::TObject*) {
  TSecurityHelpForm dialog(this);
  dialog.ShowModal();
}

void TFrameGeneral::AccessCodeEditEnter(vcl::TObject*) { AccessCodeEdit->SelectAll(); }

void TFrameGeneral::AccessCodeEditChange(vcl::TObject*) {
  if (!AccessCodeEdit->Focused()) return;
  const std::string code = platform::UpperCase(platform::TrimBlanks(AccessCodeEdit->Text()));
  if (code != AccessCodeEdit->Text()) {
    // Putting the text back raises this handler again, which stores it.
    AccessCodeEdit->SetText(code);
    return;
  }
  if (CheckDtmfText(code, true)) General()->AccessCode = code;
  else AccessCodeEdit->SetFocus();
  StoreGeneral();
}

}  // namespace rb7
