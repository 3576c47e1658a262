#include "rb7/shell/Frameshifts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/CalloutRules.h"
#include "rb7/shell/HeadingRow.h"

namespace rb7 {
namespace {

const char* const kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

void Encode() {
  if (General()) General()->Encode(&MainForm().Changed);
}

}  // namespace

TFrameShifts::TFrameShifts(QWidget* parent) : TFrame(parent, "FrameShifts") {
  auto* layout = new QVBoxLayout(this);
  AutoShiftRadioBtn = new vcl::TRadioButton(this, "AutoShiftRadioBtn", "Begin shifts at the following times:");
  layout->addWidget(AutoShiftRadioBtn);
  AutoShiftPanel = new vcl::TPanel(this, "AutoShiftPanel");
  auto* times = new QGridLayout(AutoShiftPanel);
  auto label = [&](QWidget* parentWidget, const std::string& name, const std::string& caption) {
    auto* l = new vcl::TLabel(parentWidget, name, caption);
    return l;
  };
  timeLabels_.push_back(label(AutoShiftPanel, "DaysLabel", " Mon           Fri      Sun"));
  timeLabels_.push_back(label(AutoShiftPanel, "TimeLabel", "Hr          Min"));
  times->addWidget(timeLabels_[0], 0, 1);
  times->addWidget(timeLabels_[1], 0, 2);
  times->setColumnStretch(3, 1);
  times->setHorizontalSpacing(12);
  // The days and times stand under their words in the headings: the hour
  // list under "Hr", reaching to just before "Min", the minute list under
  // "Min".
  auto minuteLeft = [this](const QFont& font) {
    return int(HeadingWord(font, timeLabels_[1]->text(), "Min").left);
  };
  for (int s = 0; s < 4; ++s) {
    const std::string n = std::to_string(s + 1);
    auto* shiftLabel = label(AutoShiftPanel, "Shift" + n + "Label", "Shift " + n);
    timeLabels_.push_back(shiftLabel);
    times->addWidget(shiftLabel, s + 1, 0);
    auto* days = new THeadingRow(AutoShiftPanel, timeLabels_[0]);
    for (int d = 0; d < 7; ++d) {
      ShiftDay[s][d] = new vcl::TCheckBox(AutoShiftPanel, "Shift" + n + "Day" + std::to_string(d + 1), "");
      ShiftDay[s][d]->SetHint(kDayNames[d]);
      ShiftDay[s][d]->SetAccessibleCaption("Shift " + n + " " + kDayNames[d]);
      ShiftDay[s][d]->OnClick = vcl::Bind(this, &TFrameShifts::AutoShiftClick);
    }
    QWidget* const boxes[7] = {ShiftDay[s][0], ShiftDay[s][1], ShiftDay[s][2], ShiftDay[s][3],
                               ShiftDay[s][4], ShiftDay[s][5], ShiftDay[s][6]};
    days->AddDayBoxes(boxes);
    times->addWidget(days, s + 1, 1);
    ShiftHr[s] = new vcl::TComboBox(AutoShiftPanel, "Shift" + n + "Hr", vcl::csDropDownList);
    for (int h = 0; h < 24; ++h) ShiftHr[s]->Items().Add((h < 10 ? "0" : "") + std::to_string(h));
    ShiftMin[s] = new vcl::TComboBox(AutoShiftPanel, "Shift" + n + "Min", vcl::csDropDownList);
    for (const char* m : {": 00", ": 15", ": 30", ": 45"}) ShiftMin[s]->Items().Add(m);
    // Named by the row's and the column's headings.
    ShiftHr[s]->SetAccessibleCaption("Shift " + n + " Hr");
    ShiftMin[s]->SetAccessibleCaption("Shift " + n + " Min");
    ShiftHr[s]->OnChange = vcl::Bind(this, &TFrameShifts::AutoShiftClick);
    ShiftMin[s]->OnChange = vcl::Bind(this, &TFrameShifts::AutoShiftClick);
    auto* time = new THeadingRow(AutoShiftPanel, timeLabels_[1]);
    time->Add(ShiftHr[s], [minuteLeft](const QFont& font) { return HeadingPlace{0, minuteLeft(font) - 4}; });
    vcl::TComboBox* minutes = ShiftMin[s];
    time->Add(minutes, [minuteLeft, minutes](const QFont& font) {
      return HeadingPlace{minuteLeft(font), minutes->sizeHint().width()};
    });
    times->addWidget(time, s + 1, 2);
  }
  layout->addWidget(AutoShiftPanel);

  ManualShiftRadioBtn = new vcl::TRadioButton(this, "ManualShiftRadioBtn", "Change shifts manually:");
  layout->addWidget(ManualShiftRadioBtn);
  ManualShiftPanel = new vcl::TPanel(this, "ManualShiftPanel");
  auto* manual = new QGridLayout(ManualShiftPanel);
  ShiftsUsedLabel = label(ManualShiftPanel, "ShiftsUsedLabel", "Shifts Used:");
  ShiftCountBox = new vcl::TComboBox(ManualShiftPanel, "ShiftCountBox", vcl::csDropDown);
  for (const char* c : {"None", "2", "3", "4"}) ShiftCountBox->Items().Add(c);
  ChangeCodeLabel = label(ManualShiftPanel, "ChangeCodeLabel", "Shift Change Code:");
  ShiftChangeCodeEdit = new vcl::TEdit(ManualShiftPanel, "ShiftChangeCodeEdit");
  ShiftChangeCodeEdit->SetCharCase(vcl::ecUpperCase);
  ShiftChangeCodeEdit->SetMaxLength(7);
  ShiftChangeInputLabel = label(ManualShiftPanel, "ShiftChangeInputLabel", "Shift Change Input:");
  ShiftChangeInputBox = new vcl::TEdit(ManualShiftPanel, "ShiftChangeInputBox");
  ShiftChangeInputBox->SetEnabled(false);
  ShiftChangeInputText = label(ManualShiftPanel, "ShiftChangeInputText", "");
  ShiftChangeInputText->SetWordWrap(true);
  ShiftsUsedLabel->SetFocusControl(ShiftCountBox);
  ChangeCodeLabel->SetFocusControl(ShiftChangeCodeEdit);
  ShiftChangeInputLabel->SetFocusControl(ShiftChangeInputBox);
  manual->addWidget(ShiftsUsedLabel, 0, 0);
  manual->addWidget(ShiftCountBox, 0, 1);
  manual->addWidget(ChangeCodeLabel, 1, 0);
  manual->addWidget(ShiftChangeCodeEdit, 1, 1);
  manual->addWidget(ShiftChangeInputLabel, 2, 0);
  manual->addWidget(ShiftChangeInputBox, 2, 1);
  manual->addWidget(ShiftChangeInputText, 3, 0, 1, 2);
  layout->addWidget(ManualShiftPanel);
  layout->addStretch(1);
  AutoShiftRadioBtn->SetChecked(true);

  AutoShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::AutoShiftRadioBtnClick);
  ManualShiftRadioBtn->OnClick = vcl::Bind(this, &TFrameShifts::ManualShiftRadioBtnClick);
  ShiftCountBox->OnChange = vcl::Bind(this, &TFrameShifts::ShiftCountBoxChange);
  ShiftChangeCodeEdit->OnChange = vcl::Bind(this, &TFrameShifts::ShiftChangeCodeEditChange);
}

void TFrameShifts::RefreshTabs() {
  if (ShowDirectory) ShowDirectory();
  if (SelectShiftTab && General()) SelectShiftTab(callout::ShiftTabCount(*General()));
  if (ShowDirectory) ShowDirectory();
}

void TFrameShifts::ShowShifts() {
  GeneralDbaseObject* g = General();
  if (!g) return;
  Loading = 1;
  ShiftChangeCodeEdit->SetText(g->ShiftChangeCode);
  ShiftCountBox->SetItemIndex(g->ShiftCount - 1);
  if (g->ShiftCount == 0) {
    AutoShiftRadioBtn->SetChecked(true);
    EnableTimesPanel(true);
    EnableManualPanel(false);
  } else {
    ManualShiftRadioBtn->SetChecked(true);
    EnableTimesPanel(false);
    EnableManualPanel(true);
    ShiftChangeInputBox->SetText("Input " + std::to_string(g->ShiftInput & 0x7F));
    const bool inputShown = g->ShiftCount != 1 && g->ShiftInput != 0;
    if (g->ShiftCount == 1) {
      ChangeCodeLabel->SetEnabled(false);
      ShiftChangeCodeEdit->SetEnabled(false);
    } else if (inputShown) {
      ChangeCodeLabel->SetEnabled(true);
      ShiftChangeCodeEdit->SetEnabled(true);
      ShiftChangeInputText->SetCaption((g->ShiftInput & 0x80)
                                           ? "Uses a toggle switch to choose either Shift 1 or Shift 2"
                                           : "Uses a momentary pushbutton switch to advance to the next shift");
    }
    for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ShiftChangeInputLabel, ShiftChangeInputBox,
                                                                   ShiftChangeInputText})
      c->SetVisible(inputShown);
  }
  for (int s = 0; s < 4; ++s) {
    for (int d = 0; d < 7; ++d) ShiftDay[s][d]->SetChecked((g->ShiftDays[s] >> d) & 1);
    ShiftHr[s]->SetItemIndex(BcdToInt(uint8_t(g->ShiftHour[s])));
    ShiftMin[s]->SetItemIndex(BcdToInt(uint8_t(g->ShiftMinute[s])) / 15);
  }
  Loading = 0;
}

void TFrameShifts::EnableManualPanel(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ManualShiftPanel, ShiftsUsedLabel, ChangeCodeLabel,
                                                                 ShiftChangeInputLabel, ShiftCountBox,
                                                                 ShiftChangeCodeEdit, ShiftChangeInputText})
    c->SetEnabled(on);
  const vcl::TColor colour = on ? vcl::clWindow : vcl::clBtnFace;
  ShiftCountBox->SetItemIndex(on && General() ? General()->ShiftCount - 1 : -1);
  ShiftCountBox->SetColor(colour);
  ShiftChangeCodeEdit->SetColor(colour);
  Encode();
}

void TFrameShifts::EnableTimesPanel(bool on) {
  AutoShiftPanel->SetEnabled(on);
  for (int s = 0; s < 4; ++s) {
    for (vcl::TCheckBox* box : ShiftDay[s]) box->SetEnabled(on);
    for (vcl::TComboBox* list : {ShiftHr[s], ShiftMin[s]}) {
      list->SetEnabled(on);
      list->SetColor(on ? vcl::clWindow : vcl::clBtnFace);
    }
  }
  for (vcl::TLabel* l : timeLabels_) l->SetEnabled(on);
  if (Loading == 0) {
    if (ShowDirectory) ShowDirectory();
    if (SelectShiftTab && General()) SelectShiftTab(callout::ShiftTabCount(*General()));
  }
}

void TFrameShifts::AutoShiftRadioBtnClick(vcl::TObject*) {
  GeneralDbaseObject* g = General();
  if (Loading || !g) return;
  ShiftCountBox->SetItemIndex(-1);
  g->ShiftCount = 0;
  if (!g->ShiftDays[0] && !g->ShiftDays[1] && !g->ShiftDays[2] && !g->ShiftDays[3]) g->ShiftDays[0] = 1;
  // The day boxes show the day shift 1 may just have got.
  Loading = 1;
  ShiftDay[0][0]->SetChecked((g->ShiftDays[0] & 1) != 0);
  Loading = 0;
  EnableManualPanel(false);
  EnableTimesPanel(true);
  ManualShiftRadioBtn->SetChecked(false);
  Encode();
  RefreshTabs();
}

void TFrameShifts::ManualShiftRadioBtnClick(vcl::TObject*) {
  GeneralDbaseObject* g = General();
  if (Loading || !g) return;
  if (g->ShiftCount == 0) g->ShiftCount = 1;
  ShiftCountBox->SetItemIndex(g->ShiftCount - 1);
  EnableManualPanel(true);
  EnableTimesPanel(false);
  AutoShiftRadioBtn->SetChecked(false);
  Encode();
  RefreshTabs();
}

void TFrameShifts::ShiftCountBoxChange(vcl::TObject*) {
  GeneralDbaseObject* g = General();
  // A text typed into the box names no item: it would switch to shifts by
  // time behind the manual button's back, so only a chosen item counts.
  if (Loading || !g || ShiftCountBox->ItemIndex() < 0) return;
  g->ShiftCount = ShiftCountBox->ItemIndex() + 1;
  Encode();
  RefreshTabs();
}

void TFrameShifts::AutoShiftClick(vcl::TObject*) {
  GeneralDbaseObject* g = General();
  if (Loading || !g) return;
  for (int s = 0; s < 4; ++s) {
    int mask = 0;
    for (int d = 0; d < 7; ++d)
      if (ShiftDay[s][d]->Checked()) mask |= 1 << d;
    g->ShiftDays[s] = mask;
    g->ShiftHour[s] = IntToBcd(std::max(ShiftHr[s]->ItemIndex(), 0));
    g->ShiftMinute[s] = IntToBcd(std::max(ShiftMin[s]->ItemIndex(), 0) * 15);
  }
  Encode();
  RefreshTabs();
}

void TFrameShifts::ShiftChangeCodeEditChange(vcl::TObject*) {
  GeneralDbaseObject* g = General();
  if (Loading || !g) return;
  const std::string text = ShiftChangeCodeEdit->Text();
  if (CheckDtmfText(text, true)) {
    g->ShiftChangeCode = text;
    Encode();
    return;
  }
  Loading = 1;
  ShiftChangeCodeEdit->SetText(g->ShiftChangeCode);
  Loading = 0;
  ShiftChangeCodeEdit->SetFocus();
  ShiftChangeCodeEdit->SetSelStart(9);
}

}  // namespace rb7
