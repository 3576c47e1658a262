#include "vesk/shell/Framet1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {
constexpr int kHelpContext = 84;
constexpr int kMaxPttMs = 65530;
}  // namespace

TFrameT1::TFrameT1(QWidget* parent) : TModuleFrame(parent, "FrameT1", kHelpContext) {
  ModuleSettingsSheet = AddTab("T1ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "T1ModuleAlarmsGroupBox");
  relay_ = AddAlarmRow(ModuleAlarmsGroupBox, "T1_RelayCheckBox", {"1.  Relay failure"}, 1);
  dialTone_ = AddAlarmRow(ModuleAlarmsGroupBox, "T1_DialToneCheckBox", {"2.  No dial tone detected"}, 2);
  T1_RelayCheckBoxMajor = relay_.Major;
  T1_RelayCheckBoxMinor = relay_.Minor;
  T1_DialToneCheckBoxMajor = dialTone_.Major;
  T1_DialToneCheckBoxMinor = dialTone_.Minor;

  // ---- telephone ----
  TelephoneSettingsSheet = AddTab("T1TelephoneSettingsSheet", "Telephone Settings");
  auto* phone = new vcl::TGroupBox(TelephoneSettingsSheet, "T1TelephoneControlGroupBox", "Control");
  phone->SetHelpContext(kHelpContext);
  auto* pg = new QGridLayout(phone);
  AnswerRingsBox = new vcl::TComboBox(phone, "AnswerRingsBox", vcl::csDropDownList);
  AnswerRingsBox->SetDropDownCount(20);
  AnswerRingsBox->Items().Add("Never");
  AnswerRingsBox->Items().Add("1 ring");
  for (int n = 2; n <= 9; ++n) AnswerRingsBox->Items().Add(std::to_string(n) + " rings");
  CpDetect = new vcl::TCheckBox(phone, "CpDetect");
  PrefixEdit = new vcl::TEdit(phone, "PrefixEdit");
  PrefixEdit->SetMaxLength(2);
  PrefixEdit->setMaximumWidth(60);
  PrefixPauseCheckBox = new vcl::TCheckBox(phone, "PrefixPauseCheckBox", "then pause 2 sec");
  PrefixPauseCheckBox->SetChecked(true);
  auto label = [](QWidget* parent, const std::string& name, const std::string& caption, vcl::TControl* buddy) {
    auto* l = new vcl::TLabel(parent, name, caption);
    l->SetFocusControl(buddy);
    return l;
  };
  pg->addWidget(label(phone, "AnswerRingsLabel", "Rings Before Answer:", AnswerRingsBox), 0, 0);
  pg->addWidget(AnswerRingsBox, 0, 1);
  pg->addWidget(label(phone, "CpDetectLabel", "Monitor Call Progress:", CpDetect), 1, 0);
  pg->addWidget(CpDetect, 1, 1);
  pg->addWidget(label(phone, "PrefixLabel", "Landline Dialing Prefix:", PrefixEdit), 2, 0);
  auto* prefix = new QHBoxLayout;
  prefix->addWidget(PrefixEdit);
  prefix->addWidget(PrefixPauseCheckBox);
  prefix->addStretch(1);
  pg->addLayout(prefix, 2, 1);
  pg->setColumnStretch(2, 1);
  TelephoneSettingsSheet->layout()->addWidget(phone);

  // ---- radio ----
  RadioSettingsSheet = AddTab("T1RadioSettingsSheet", "Radio Settings");
  auto* radioRow = new QHBoxLayout;
  static_cast<QVBoxLayout*>(RadioSettingsSheet->layout())->addLayout(radioRow);
  auto* control = new vcl::TGroupBox(RadioSettingsSheet, "T1RadioControlGroupBox", "Control");
  control->SetHelpContext(kHelpContext);
  auto* cg = new QGridLayout(control);
  T1_PttEdit = new vcl::TEdit(control, "T1_PttEdit");
  T1_PttEdit->setMaximumWidth(70);
  T1_CosComboBox = new vcl::TComboBox(control, "T1_CosComboBox", vcl::csDropDownList);
  for (const char* s : {"Disabled", "Busy Open", "Busy GND"}) T1_CosComboBox->Items().Add(s);
  cg->addWidget(label(control, "T1_PttLabel", "PTT Warmup:", T1_PttEdit), 0, 0);
  cg->addWidget(T1_PttEdit, 0, 1);
  cg->addWidget(new vcl::TLabel(control, "T1_PttUnitLabel", "msec"), 0, 2);
  cg->addWidget(label(control, "T1_CosLabel", "Squelch:", T1_CosComboBox), 1, 0);
  cg->addWidget(T1_CosComboBox, 1, 1, 1, 2);
  cg->setRowStretch(2, 1);
  radioRow->addWidget(control, 0, Qt::AlignTop);
  auto* levels = new vcl::TGroupBox(RadioSettingsSheet, "T1AudioLevelsGroupBox", "Audio Levels");
  levels->SetHelpContext(kHelpContext);
  auto* lg = new QGridLayout(levels);
  const char* const captions[4] = {"Tx Tone", "Tx DTMF", "Tx Voice", "Receive"};
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i + 1);
    auto* bar = new vcl::TTrackBar(levels, "LevelBar" + n, vcl::trVertical);
    bar->SetRange(0, 20);
    bar->SetTickStyle(vcl::tsManual);
    for (int t = 0; t <= 20; t += 2) bar->SetTick(t);
    bar->SetFrequency(2);
    bar->SetHelpContext(kHelpContext);
    bar->setMinimumHeight(110);
    LevelBar[i] = bar;
    LevelEdit[i] = new vcl::TPanel(levels, "LevelEdit" + n, LevelText(0));
    LevelEdit[i]->SetBevelOuter(vcl::bvLowered);
    LevelEdit[i]->setMinimumWidth(64);
    // As tall as an edit, so the value shows below its bar.
    LevelEdit[i]->setMinimumHeight(LevelEdit[i]->fontMetrics().height() + 8);
    auto* caption = new vcl::TLabel(levels, "LevelLabel" + n, captions[i]);
    caption->SetFocusControl(bar);
    lg->addWidget(caption, 0, 2 * i, 1, 2, Qt::AlignHCenter);
    lg->addWidget(new vcl::TLabel(levels, "LevelTopLabel" + n, "0 "), 1, 2 * i, Qt::AlignRight | Qt::AlignTop);
    lg->addWidget(new vcl::TLabel(levels, "LevelBottomLabel" + n, "-20 "), 2, 2 * i, Qt::AlignRight | Qt::AlignBottom);
    lg->addWidget(bar, 1, 2 * i + 1, 2, 1, Qt::AlignHCenter);
    lg->addWidget(LevelEdit[i], 3, 2 * i, 1, 2);
  }
  radioRow->addWidget(levels);
  radioRow->addStretch(1);

  using vcl::Bind;
  T1_RelayCheckBoxMajor->OnClick = Bind(this, &TFrameT1::T1_RelayCheckBoxMajorClick);
  T1_RelayCheckBoxMinor->OnClick = Bind(this, &TFrameT1::T1_RelayCheckBoxMinorClick);
  T1_DialToneCheckBoxMajor->OnClick = Bind(this, &TFrameT1::T1_DialToneCheckBoxMajorClick);
  T1_DialToneCheckBoxMinor->OnClick = Bind(this, &TFrameT1::T1_DialToneCheckBoxMinorClick);
  AnswerRingsBox->OnChange = Bind(this, &TFrameT1::AnswerRingsBoxChange);
  CpDetect->OnClick = Bind(this, &TFrameT1::CpDetectClick);
  PrefixEdit->OnChange = PrefixEdit->OnExit = Bind(this, &TFrameT1::PrefixEditChange);
  PrefixPauseCheckBox->OnClick = Bind(this, &TFrameT1::PrefixPauseCheckBoxClick);
  T1_PttEdit->OnChange = T1_PttEdit->OnExit = Bind(this, &TFrameT1::T1_PttEditChange);
  T1_CosComboBox->OnChange = Bind(this, &TFrameT1::T1_CosComboBoxChange);
  LevelBar[0]->OnChange = Bind(this, &TFrameT1::LevelBar1Change);
  LevelBar[1]->OnChange = Bind(this, &TFrameT1::LevelBar2Change);
  LevelBar[2]->OnChange = Bind(this, &TFrameT1::LevelBar3Change);
  LevelBar[3]->OnChange = Bind(this, &TFrameT1::LevelBar4Change);
}

std::string TFrameT1::LevelText(int level) { return std::to_string(-level) + " dBm"; }

void TFrameT1::ShowModule() {
  ShowAlarmPair(relay_);
  ShowAlarmPair(dialTone_);
  ExpandDbaseObject& m = Module();
  const GeneralDbaseObject& g = table::General();
  // These controls store what they show; loading shows the stored values.
  {
    // A warm-up read from a file may lie beyond what the edit takes: it is
    // shown as stored, not checked while loading.
    QScopedValueRollback<bool> loading(pttBusy_, true);
    T1_PttEdit->SetText(std::to_string(m.Value3 * 10));
  }
  T1_CosComboBox->SetItemIndex(m.Byte12);
  AnswerRingsBox->SetItemIndex(g.RingCount);
  CpDetect->SetChecked(m.Byte9 != 0);

  const size_t comma = g.DialPrefix.find(',');
  if (comma != std::string::npos) {
    PrefixEdit->SetText(g.DialPrefix.substr(0, comma));
    ShowPrefixPause(true);
    PrefixPauseCheckBox->SetChecked(true);
  } else {
    PrefixEdit->SetText(g.DialPrefix);
    ShowPrefixPause(!g.DialPrefix.empty());
    PrefixPauseCheckBox->SetChecked(false);
  }

  for (int i = 0; i < 4; ++i) {
    LevelBar[i]->SetPosition(LevelField(i));
    LevelEdit[i]->SetCaption(LevelText(LevelBar[i]->Position()));
  }
}

void TFrameT1::T1_RelayCheckBoxMajorClick(vcl::TObject*) { MajorClicked(relay_); }
void TFrameT1::T1_RelayCheckBoxMinorClick(vcl::TObject*) { MinorClicked(relay_); }
void TFrameT1::T1_DialToneCheckBoxMajorClick(vcl::TObject*) { MajorClicked(dialTone_); }
void TFrameT1::T1_DialToneCheckBoxMinorClick(vcl::TObject*) { MinorClicked(dialTone_); }

void TFrameT1::AnswerRingsBoxChange(vcl::TObject*) {
  if (AnswerRingsBox->ItemIndex() < 0) return;
  table::General().RingCount = AnswerRingsBox->ItemIndex();
  table::General().Encode(&MainForm->Changed);
}

void TFrameT1::CpDetectClick(vcl::TObject*) {
  Module().Byte9 = CpDetect->Checked() ? 1 : 0;
  Module().Encode(&MainForm->Changed);
}

// ---- dialling prefix ----

void TFrameT1::ShowPrefixPause(bool visible) {
  PrefixPauseCheckBox->SetVisible(visible);
  if (!visible) PrefixPauseCheckBox->SetChecked(false);
}

void TFrameT1::StorePrefix() {
  GeneralDbaseObject& g = table::General();
  g.DialPrefix = PrefixEdit->Text() + (PrefixPauseCheckBox->Checked() ? "," : "");
  g.Encode(&MainForm->Changed);
}

void TFrameT1::PrefixEditChange(vcl::TObject*) {
  if (prefixBusy_ || !PrefixEdit->Focused()) return;
  QScopedValueRollback<bool> busy(prefixBusy_, true);
  const std::string text = PrefixEdit->Text();
  int caret = PrefixEdit->SelStart();
  if (caret > 0 && !IsDtmfChar(text[size_t(caret - 1)])) --caret;
  std::string digits;
  for (char c : text)
    if (IsDtmfChar(c)) digits += c;
  PrefixEdit->SetText(digits);
  ShowPrefixPause(!digits.empty());
  StorePrefix();
  PrefixEdit->SetSelStart(caret);
}

void TFrameT1::PrefixPauseCheckBoxClick(vcl::TObject*) {
  if (!PrefixPauseCheckBox->Focused()) return;
  StorePrefix();
}

// ---- radio ----

void TFrameT1::T1_PttEditChange(vcl::TObject*) {
  if (pttBusy_) return;
  QScopedValueRollback<bool> busy(pttBusy_, true);
  const std::string text = T1_PttEdit->Text();
  if (CheckIntegerEdit(text, 0, kMaxPttMs, true)) {
    Module().Value3 = platform::StrToInt(text) / 10;  // 125 ms are kept as 12
    Module().Encode(&MainForm->Changed);
    return;
  }
  if (!text.empty()) T1_PttEdit->SetText(text.substr(0, text.size() - 1));
  T1_PttEdit->SetFocus();
}

void TFrameT1::T1_CosComboBoxChange(vcl::TObject*) {
  if (T1_CosComboBox->ItemIndex() < 0) return;
  Module().Byte12 = T1_CosComboBox->ItemIndex();
  Module().Encode(&MainForm->Changed);
}

int& TFrameT1::LevelField(int i) const {
  ExpandDbaseObject& m = Module();
  switch (i) {
    case 0: return m.Byte13;  // transmit tone
    case 1: return m.Byte14;  // transmit DTMF
    case 2: return m.Byte15;  // transmit voice
    default: return m.Byte11;  // receive
  }
}

void TFrameT1::LevelChanged(int i) {
  LevelEdit[i]->SetCaption(LevelText(LevelBar[i]->Position()));
  LevelField(i) = LevelBar[i]->Position();
  Module().Encode(&MainForm->Changed);
}

void TFrameT1::LevelBar1Change(vcl::TObject*) { LevelChanged(0); }
void TFrameT1::LevelBar2Change(vcl::TObject*) { LevelChanged(1); }
void TFrameT1::LevelBar3Change(vcl::TObject*) { LevelChanged(2); }
void TFrameT1::LevelBar4Change(vcl::TObject*) { LevelChanged(3); }

// ---- new module ----

void TFrameT1::SetNewModuleDefaults(int slot, int block, int protocol) {
  SetCalloutModuleDefaults(slot, block, protocol);
}

void TFrameT1::SetCalloutModuleDefaults(int slot, int block, int protocol) {
  SetNewBlockDefaults(slot, block, protocol, BlockKinds::Bit, 176, 184);
  for (int k = 0; k < 16; ++k) {
    const int point = 16 * slot + k;
    if (k < 8) table::Point(point).SetType(PointTypes::DigitalInput, point, 0x80);
    else if (k < 12) table::Point(point).SetType(PointTypes::Relay, point, 0);
    else table::Point(point).SetType(PointTypes::Unused, point, 0);
  }
}
