#include "vesk/shell/Frameshifts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/shell/Main.h"

namespace {

constexpr int kHelpContext = 68;
const char* const DayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Shift change modes of the general record: 0 automatic, 1-8 that many
// shifts for the whole unit, 9-16 that many less 8 with a shift per group.
constexpr int SeparateScope = 9;

}  // namespace

TFrameShifts::TFrameShifts(QWidget* parent) : TFrame(parent, "FrameShifts") {
  SetHelpContext(kHelpContext);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ShiftsGroupBox = new vcl::TGroupBox(this, "ShiftsGroupBox", "Shifts Properties");
  outer->addWidget(ShiftsGroupBox);
  auto* layout = new QVBoxLayout(ShiftsGroupBox);

  AutoShiftRadioBtn =
      new vcl::TRadioButton(ShiftsGroupBox, "AutoShiftRadioBtn", "Begin shifts at the following times:");
  layout->addWidget(AutoShiftRadioBtn);
  AutoShiftPanel = new vcl::TPanel(ShiftsGroupBox, "AutoShiftPanel");
  AutoShiftPanel->SetBevelOuter(vcl::bvNone);
  auto* grid = new QGridLayout(AutoShiftPanel);
  DaysLabel = new vcl::TLabel(AutoShiftPanel, "DaysLabel", " Mon           Fri      Sun");
  TimeLabel = new vcl::TLabel(AutoShiftPanel, "TimeLabel", "Start Time");
  grid->addWidget(DaysLabel, 0, 1, 1, 7);
  grid->addWidget(TimeLabel, 0, 8, 1, 2);
  for (int s = 0; s < AutoShifts; ++s) {
    const std::string n = std::to_string(s + 1);
    ShiftLabel[s] = new vcl::TLabel(AutoShiftPanel, "ShiftLabel" + n, "Shift " + n);
    grid->addWidget(ShiftLabel[s], s + 1, 0);
    for (int d = 0; d < 7; ++d) {
      ShiftDay[s][d] = new vcl::TCheckBox(AutoShiftPanel, "Shift" + n + "Day" + std::to_string(d + 1));
      ShiftDay[s][d]->setAccessibleName(QString::fromStdString("Shift " + n + " " + DayNames[d]));
      ShiftDay[s][d]->OnClick = vcl::Bind(this, &TFrameShifts::AutoShiftClick);
      grid->addWidget(ShiftDay[s][d], s + 1, d + 1);
    }
    ShiftHr[s] = new vcl::TComboBox(AutoShiftPanel, "Shift" + n + "Hr", vcl::csDropDownList);
    for (int h = 0; h < 24; ++h) ShiftHr[s]->Items().Add((h < 10 ? "0" : "") + std::to_string(h));
    ShiftMin[s] = new vcl::TComboBox(AutoShiftPanel, "Shift" + n + "Min", vcl::csDropDownList);
    for (const char* m : {": 00", ": 15", ": 30", ": 45"}) ShiftMin[s]->Items().Add(m);
    ShiftHr[s]->setAccessibleName(QString::fromStdString("Shift " + n + " hour"));
    ShiftMin[s]->setAccessibleName(QString::fromStdString("Shift " + n + " minute"));
    grid->addWidget(ShiftHr[s], s + 1, 8);
    grid->addWidget(ShiftMin[s], s + 1, 9);
    ShiftHr[s]->OnChange = [this, s](vcl::TObject*) { ShiftHrChange(s); };
    ShiftMin[s]->OnChange = [this, s](vcl::TObject*) { ShiftMinChange(s); };
  }
  grid->setColumnStretch(10, 1);
  layout->addWidget(AutoShiftPanel);

  ManualShiftRadioBtn = new vcl::TRadioButton(ShiftsGroupBox, "ManualShiftRadioBtn", "Change shifts manually:");
  layout->addWidget(ManualShiftRadioBtn);
  ManualShiftPanel = new vcl::TPanel(ShiftsGroupBox, "ManualShiftPanel");
  ManualShiftPanel->SetBevelOuter(vcl::bvNone);
  auto* manual = new QGridLayout(ManualShiftPanel);
  ShiftChangeCodeLabel = new vcl::TLabel(ManualShiftPanel, "ShiftChangeCodeLabel", "Shift Change Code:");
  ShiftChangeCodeEdit = new vcl::TEdit(ManualShiftPanel, "ShiftChangeCodeEdit");
  ShiftChangeCodeEdit->SetCharCase(vcl::ecUpperCase);
  ShiftChangeCodeEdit->SetMaxLength(7);
  ShiftChangeCodeEdit->setMaximumWidth(90);
  ShiftChangeCodeLabel->SetFocusControl(ShiftChangeCodeEdit);
  ShiftCountLabel = new vcl::TLabel(ManualShiftPanel, "ShiftCountLabel", "Shifts Used:");
  // A fixed list: typed text cannot name a count that is not there.
  ShiftCountBox = new vcl::TComboBox(ManualShiftPanel, "ShiftCountBox", vcl::csDropDownList);
  for (int n = 1; n <= 8; ++n) ShiftCountBox->Items().Add(std::to_string(n));
  ShiftCountLabel->SetFocusControl(ShiftCountBox);
  manual->addWidget(ShiftChangeCodeLabel, 0, 0);
  manual->addWidget(ShiftChangeCodeEdit, 0, 1);
  manual->addWidget(ShiftCountLabel, 1, 0);
  manual->addWidget(ShiftCountBox, 1, 1);
  manual->setColumnStretch(2, 1);
  layout->addWidget(ManualShiftPanel);

  ShiftScopeBox = new vcl::TGroupBox(ShiftsGroupBox, "ShiftScopeBox", " Shift Scope: ");
  auto* scope = new QVBoxLayout(ShiftScopeBox);
  CommonShiftRadioBtn =
      new vcl::TRadioButton(ShiftScopeBox, "CommonShiftRadioBtn", "Specify a common shift for the entire unit");
  SeperateShiftRadioBtn =
      new vcl::TRadioButton(ShiftScopeBox, "SeperateShiftRadioBtn", "Specify a seperate shift for each Group");
  CommonShiftRadioBtn->SetChecked(true);
  scope->addWidget(CommonShiftRadioBtn);
  scope->addWidget(SeperateShiftRadioBtn);
  layout->addWidget(ShiftScopeBox);
  ShiftScopeBox->Hide();
  layout->addStretch(1);

  for (QWidget* w : ShiftsGroupBox->findChildren<QWidget*>())
    if (auto* c = dynamic_cast<vcl::TControl*>(w)) c->SetHelpContext(kHelpContext);
  ShiftsGroupBox->SetHelpContext(kHelpContext);

  ShiftChangeCodeEdit->OnChange = vcl::Bind(this, &TFrameShifts::ShiftChangeCodeEditChange);
  ShiftCountBox->OnChange = vcl::Bind(this, &TFrameShifts::ShiftCountBoxChange);
  CommonShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::ShiftCountBoxChange);
  SeperateShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::ShiftCountBoxChange);
  AutoShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::ShiftRadioBtnClick);
  ManualShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::ShiftRadioBtnClick);
  AutoShiftPanel->OnExit = vcl::Bind(this, &TFrameShifts::AutoShiftPanelExit);
}

void TFrameShifts::Encode() { table::General().Encode(&MainForm->Changed); }

bool TFrameShifts::NoShiftDays() const {
  const GeneralDbaseObject& g = table::General();
  for (int s = 0; s < AutoShifts; ++s)
    if (g.ShiftDays[s] != 0) return false;
  return true;
}

void TFrameShifts::ShowSettings() {
  const GeneralDbaseObject& g = table::General();
  ShiftChangeCodeEdit->SetText(g.ShiftChangeCode);
  ShiftCountBox->SetItemIndex(g.ShiftChangeMode - 1);
  if (g.ShiftChangeMode != 0) {
    ManualShiftRadioBtn->SetChecked(true);
    EnableAutoPanel(false);
    EnableManualPanel(true);
  } else {
    AutoShiftRadioBtn->SetChecked(true);
    EnableAutoPanel(true);
    EnableManualPanel(false);
  }
  for (int s = 0; s < AutoShifts; ++s) {
    for (int d = 0; d < 7; ++d) ShiftDay[s][d]->SetChecked(g.ShiftDays[s] & (1 << d));
    ShiftHr[s]->SetItemIndex(BcdToInt(uint8_t(g.ShiftHour[s])));
    ShiftMin[s]->SetItemIndex(BcdToInt(uint8_t(g.ShiftMinute[s])) / 15);
  }
  EnableAutoPanel(AutoShiftRadioBtn->Checked());
  EnableManualPanel(ManualShiftRadioBtn->Checked());
}

void TFrameShifts::EnableManualPanel(bool on) {
  for (vcl::TControl* c :
       {static_cast<vcl::TControl*>(ManualShiftPanel), static_cast<vcl::TControl*>(ShiftChangeCodeEdit),
        static_cast<vcl::TControl*>(ShiftCountBox), static_cast<vcl::TControl*>(ShiftChangeCodeLabel),
        static_cast<vcl::TControl*>(ShiftCountLabel), static_cast<vcl::TControl*>(ShiftScopeBox),
        static_cast<vcl::TControl*>(CommonShiftRadioBtn), static_cast<vcl::TControl*>(SeperateShiftRadioBtn)})
    c->SetEnabled(on);
  const int mode = table::General().ShiftChangeMode;
  if (on) {
    // The list first: checking a scope button stores the count from it.
    if (mode < SeparateScope) {
      ShiftCountBox->SetItemIndex(mode - 1);
      CommonShiftRadioBtn->SetChecked(true);
    } else {
      ShiftCountBox->SetItemIndex(mode - SeparateScope);
      SeperateShiftRadioBtn->SetChecked(true);
    }
  } else {
    ShiftCountBox->SetItemIndex(-1);
    CommonShiftRadioBtn->SetChecked(false);
    SeperateShiftRadioBtn->SetChecked(false);
  }
}

void TFrameShifts::EnableAutoPanel(bool on) {
  AutoShiftPanel->SetEnabled(on);
  for (int s = 0; s < AutoShifts; ++s) {
    for (vcl::TCheckBox* box : ShiftDay[s]) box->SetEnabled(on);
    ShiftHr[s]->SetEnabled(on);
    ShiftMin[s]->SetEnabled(on);
    ShiftLabel[s]->SetEnabled(on);
  }
  DaysLabel->SetEnabled(on);
  TimeLabel->SetEnabled(on);
}

void TFrameShifts::ShiftChangeCodeEditChange(vcl::TObject*) {
  if (!ShiftChangeCodeEdit->Focused()) return;
  GeneralDbaseObject& g = table::General();
  if (CheckDtmfText(ShiftChangeCodeEdit->Text(), true)) {
    g.ShiftChangeCode = ShiftChangeCodeEdit->Text();
    Encode();
    return;
  }
  ShiftChangeCodeEdit->SetText(g.ShiftChangeCode);
  ShiftChangeCodeEdit->SetFocus();
  ShiftChangeCodeEdit->SetSelStart(int(g.ShiftChangeCode.size()));
}

void TFrameShifts::ShiftCountBoxChange(vcl::TObject*) {
  const int index = ShiftCountBox->ItemIndex();
  // No count chosen (a stored mode the list does not hold): nothing to store.
  if (index < 0) return;
  table::General().ShiftChangeMode = index + (SeperateShiftRadioBtn->Checked() ? SeparateScope : 1);
  Encode();
}

void TFrameShifts::AutoShiftClick(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  for (int s = 0; s < AutoShifts; ++s) {
    bool focused = false;
    for (vcl::TCheckBox* box : ShiftDay[s]) focused = focused || box->Focused();
    if (!focused) continue;
    int mask = 0;
    for (int d = 0; d < 7; ++d)
      if (ShiftDay[s][d]->Checked()) mask |= 1 << d;
    g.ShiftDays[s] = mask;
    Encode();
  }
}

void TFrameShifts::ShiftHrChange(int s) {
  const int index = ShiftHr[s]->ItemIndex();
  if (index < 0) return;
  table::General().ShiftHour[s] = IntToBcd(index);
  Encode();
}

void TFrameShifts::ShiftMinChange(int s) {
  const int index = ShiftMin[s]->ItemIndex();
  if (index < 0) return;
  table::General().ShiftMinute[s] = IntToBcd(index * 15);
  Encode();
}

void TFrameShifts::ShiftRadioBtnClick(vcl::TObject*) {
  if (!AutoShiftRadioBtn->Focused() && !ManualShiftRadioBtn->Focused()) return;
  GeneralDbaseObject& g = table::General();
  if (AutoShiftRadioBtn->Checked()) {
    ShiftCountBox->SetItemIndex(-1);
    g.ShiftChangeMode = 0;
    // At least one shift is defined: Mondays at shift 1's stored time.
    if (NoShiftDays()) g.ShiftDays[0] = 1;
    EnableManualPanel(false);
    EnableAutoPanel(true);
  } else {
    if (g.ShiftChangeMode == 0) g.ShiftChangeMode = 1;
    ShiftCountBox->SetItemIndex(g.ShiftChangeMode - 1);
    EnableManualPanel(true);
    EnableAutoPanel(false);
  }
  Encode();
  ShowSettings();
}

void TFrameShifts::AutoShiftPanelExit(vcl::TObject*) {
  // Only an automatic setup needs a shift day (the page may already have
  // gone back to manual when the exit is reported again).
  if (table::General().ShiftChangeMode != 0 || !NoShiftDays()) return;
  platform::MessageBox("Shift Configure", "No shift times have been defined", platform::MsgIcon::Error, platform::mbOK);
  // Back to this page in manual mode with one shift.
  ShiftsGroupBox->Show();
  if (MainWindow) MainWindow->ShiftsBtn->SetDown(true);
  ManualShiftRadioBtn->SetChecked(true);
  CommonShiftRadioBtn->SetChecked(true);
  table::General().ShiftChangeMode = 1;
  Encode();
  ShowSettings();
  if (MainWindow && MainWindow->OperationPageBtn->Down() && MainWindow->ShiftsBtn->Down()) ShiftCountBox->SetFocus();
}
