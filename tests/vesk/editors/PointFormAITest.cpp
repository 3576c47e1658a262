// The analog input dialog on the edit copy: the physical and binary views of
// the raw range, the range list, the scaling edits, the OK checks and the
// debounce group it shares with the digital input dialog.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "platform/core/Formatting.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformai.h"

namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

class PointFormAITest : public EditorsTest {
 protected:
  // The edit copy as a new point of that type at that index, and the
  // dialog shown on it.
  TPointFormAI& Open(int index, int type, int variant) {
    EditAlarm->SetType(type, index, variant);
    return Show(index);
  }
  TPointFormAI& Show(int index) {
    form.reset();
    form = std::make_unique<TPointFormAI>(nullptr);
    form->PointIndex = index;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  // Leaves an edit the way the user does: the focus goes to another field.
  void Leave(TPointFormAI& f) { FocusControl(f.tag); }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormAI> form;
};

// Inputs 9-16 of an A1 module are voltage inputs, 1-8 current loops.
constexpr int VoltageIndex = 24, LoopIndex = 16;

TEST_F(PointFormAITest, NewVoltageInputShowsVoltsAndStoresTypedValuesAsCounts) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  EXPECT_EQ(f.RawLabel->Caption(), "Volts");
  EXPECT_EQ(f.binary_maximum_edit->Text(), "5.00");
  EXPECT_EQ(f.binary_minimum_edit->Text(), "0.00");
  EXPECT_EQ(f.decimal_maximum_edit->Text(), "100.0");
  EXPECT_EQ(f.decimal_minimum_edit->Text(), "0.0");
  EXPECT_TRUE(f.InputRangeComboBox->Enabled());
  EXPECT_EQ(f.InputRangeComboBox->Items().Count(), 3);
  EXPECT_EQ(f.InputRangeComboBox->Text(), "0-5V");

  Retype(f.binary_maximum_edit, "2.5");
  Leave(f);
  EXPECT_EQ(point().RawHigh, 2047);
  EXPECT_EQ(f.binary_maximum_edit->Text(), "2.50");
  EXPECT_EQ(f.binary_maximum_edit->Font().Color(), vcl::clWindowText);
}

// The physical view shows counts rounded to hundredths: counts the user
// leaves alone keep their value when another scaling edit is left.
TEST_F(PointFormAITest, UntouchedCountsSurviveTheRoundingOfThePhysicalView) {
  EditAlarm->SetType(PointTypes::VoltageInput, VoltageIndex, 0x50);
  point().RawLow = 1000;
  TPointFormAI& f = Show(VoltageIndex);
  EXPECT_EQ(f.binary_minimum_edit->Text(), "1.22");
  Retype(f.decimal_maximum_edit, "50.0");
  Leave(f);
  EXPECT_EQ(point().EngHigh, 5000);
  EXPECT_EQ(point().RawLow, 1000);
  EXPECT_EQ(f.binary_minimum_edit->Text(), "1.22");
  // Another value typed is taken as counts.
  Retype(f.binary_minimum_edit, "1.23");
  Leave(f);
  EXPECT_EQ(point().RawLow, 1007);
  EXPECT_EQ(f.binary_minimum_edit->Text(), "1.23");
}

TEST_F(PointFormAITest, CurrentLoopShowsMilliampsAndAFixedRange) {
  TPointFormAI& f = Open(LoopIndex, PointTypes::CurrentLoop, 0x60);
  EXPECT_EQ(point().RawLow, 819);
  EXPECT_EQ(f.binary_minimum_edit->Text(), "4.00");
  EXPECT_EQ(f.binary_maximum_edit->Text(), "20.00");
  EXPECT_EQ(f.RawLabel->Caption(), "mA");
  EXPECT_FALSE(f.InputRangeComboBox->Enabled());
  EXPECT_EQ(f.InputRangeComboBox->Items().Count(), 1);
  EXPECT_EQ(f.InputRangeComboBox->Text(), "4-20mA");
  Click(f.HelpBtn);
  EXPECT_EQ(help.Topics().back(), 807);
}

TEST_F(PointFormAITest, RangeChangeKeepsTheCountsAndRescalesTheView) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  vcl::testing::Choose(f.InputRangeComboBox, "0-10V");
  EXPECT_EQ(point().InputKind, 0x59);
  EXPECT_EQ(point().RawHigh, 4095);
  EXPECT_EQ(point().EngHigh, 1000);
  EXPECT_EQ(f.binary_maximum_edit->Text(), "10.00");
  EXPECT_EQ(f.InputRangeComboBox->Text(), "0-10V");
  vcl::testing::Choose(f.InputRangeComboBox, "0-30V");
  EXPECT_EQ(point().InputKind, 0x5A);
  EXPECT_EQ(f.binary_maximum_edit->Text(), "30.00");
  Click(f.HelpBtn);
  EXPECT_EQ(help.Topics().back(), 806);
}

// An RF power sensor (range code 12) among inputs 1-8 keeps its code until
// the list is changed; a change makes it a 4-20 mA input, never code 15.
TEST_F(PointFormAITest, RangeChangeOnTheFirstEightInputsGivesFourToTwentyMilliamps) {
  EditAlarm->SetType(PointTypes::VoltageInput, 3, 0x50);
  point().InputKind = 0x5C;
  TPointFormAI& f = Show(3);
  EXPECT_EQ(f.InputRangeComboBox->Text(), "0-5V");
  EXPECT_EQ(point().InputKind, 0x5C);
  vcl::testing::Choose(f.InputRangeComboBox, "0-30V");
  EXPECT_EQ(point().InputKind, 0x5B);
  EXPECT_EQ(f.RawLabel->Caption(), "mA");
}

TEST_F(PointFormAITest, SupplyInputAtThirtyVoltsHasFixedRangeAndUnits) {
  TPointFormAI& f = Open(0, PointTypes::VoltageInput, 0x40);
  EXPECT_EQ(point().InputKind, 0x4A);
  EXPECT_EQ(f.InputRangeComboBox->Text(), "0-30V");
  EXPECT_FALSE(f.InputRangeComboBox->Enabled());
  for (vcl::TComboBox* u : {f.Units0, f.Units1, f.Units2}) EXPECT_FALSE(u->Enabled()) << u->Name();
  for (vcl::TEdit* e : {f.binary_maximum_edit, f.binary_minimum_edit, f.decimal_maximum_edit, f.decimal_minimum_edit})
    EXPECT_TRUE(e->Enabled()) << e->Name();
  EXPECT_EQ(f.binary_maximum_edit->Text(), "30.00");
}

TEST_F(PointFormAITest, BinaryViewIsSharedByTheDialogsOfARun) {
  TPointFormAI& first = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  EXPECT_FALSE(first.ViewBinaryCheckBox->Checked());
  Click(first.ViewBinaryCheckBox);
  EXPECT_EQ(MainForm->ViewBinary, 1);
  EXPECT_EQ(first.RawLabel->Caption(), "Value");
  EXPECT_EQ(first.binary_maximum_edit->Text(), "4095");

  TPointFormAI& next = Open(LoopIndex, PointTypes::CurrentLoop, 0x60);
  EXPECT_TRUE(next.ViewBinaryCheckBox->Checked());
  EXPECT_EQ(next.RawLabel->Caption(), "Value");
  EXPECT_EQ(next.binary_minimum_edit->Text(), "819");
  Click(next.ViewBinaryCheckBox);
  EXPECT_EQ(MainForm->ViewBinary, 0);
  EXPECT_EQ(next.binary_minimum_edit->Text(), "4.00");
}

TEST_F(PointFormAITest, CountOutsideTheBinaryRangeTurnsRedAndIsNotStored) {
  MainForm->ViewBinary = 1;
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  Retype(f.binary_maximum_edit, "4096");
  Leave(f);
  EXPECT_EQ(f.binary_maximum_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().RawHigh, 4095);
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastCaption(), "Number Edit");
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 4095");
  EXPECT_EQ(f.ActiveControl(), f.binary_maximum_edit);
}

TEST_F(PointFormAITest, EngineeringRangeChoosesTheDecimalsAndRescalesTheSetpoints) {
  const struct {
    const char *max, *decimals;
    int scale, engHigh, setpointHigh;
    const char* shown;
  } cases[] = {
      {"1500", "0..1500", 0, 1500, 75, "1500"},
      {"99.5", "0..99.5", 2, 9950, 7500, "99.50"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.decimals);
    TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
    Retype(f.decimal_maximum_edit, c.max);
    Leave(f);
    EXPECT_EQ(point().Decimals, c.scale);
    EXPECT_EQ(point().EngHigh, c.engHigh);
    EXPECT_DOUBLE_EQ(point().ReadingMax, platform::StrToFloat(c.max));
    // The setpoint text "75.0" is taken again at the new scale.
    EXPECT_EQ(point().SetpointHigh, c.setpointHigh);
    EXPECT_EQ(point().HighLimit, point().ScaledToRaw(c.setpointHigh));
    EXPECT_EQ(f.decimal_maximum_edit->Text(), c.shown);
    EXPECT_EQ(f.Setpoints->Dec100->Caption(), c.shown);
  }
}

TEST_F(PointFormAITest, EngineeringMinimumAboveTheMaximumIsRefused) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  Retype(f.decimal_minimum_edit, "150");
  Leave(f);
  EXPECT_EQ(f.decimal_minimum_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().EngLow, 0);
  EXPECT_DOUBLE_EQ(point().ReadingMin, 0.0);
}

TEST_F(PointFormAITest, OkRefusalsShowTheirMessageAndKeepTheDialogOpen) {
  const struct {
    const char* name;
    std::function<void(TPointFormAI&)> act;
    const char *caption, *text, *focus;
  } cases[] = {
      {"DTMF code", [](TPointFormAI& f) { f.tx_dtmf->SetText("12E"); }, "DTMF Edit",
       "'E' is not a valid DTMF character", "tx_dtmf"},
      {"binary minimum", [](TPointFormAI& f) { f.binary_minimum_edit->SetText("6"); }, "Number Edit",
       "Value cannot be greater than 5", "binary_minimum_edit"},
      {"engineering minimum", [](TPointFormAI& f) { f.decimal_minimum_edit->SetText("abc"); }, "Number Edit",
       "'abc' is not a valid number", "decimal_minimum_edit"},
      {"equal counts",
       [](TPointFormAI&) {
         EditAlarm->RawLow = 1000;
         EditAlarm->RawHigh = 1000;
       },
       "Analog Input Edit", "Binary Maximum and Minimum cannot be the same", "binary_maximum_edit"},
      {"equal engineering values", [](TPointFormAI&) { EditAlarm->EngHigh = 0; }, "Analog Input Edit",
       "Decimal Maximum and Minimum cannot be the same", "decimal_maximum_edit"},
      {"debounce", [](TPointFormAI& f) { f.Debounce->debounce_edit->SetText("5"); }, "Number Edit",
       "Value cannot be less than 10", "debounce_edit"},
      {"high setpoint", [](TPointFormAI& f) { f.Setpoints->SetpointHi->SetText("100.1"); }, "Number Edit",
       "Value cannot be greater than 100", "SetpointHi"},
      {"order",
       [](TPointFormAI&) {
         EditAlarm->LowLimit = 3000;
         EditAlarm->LowReset = 3204;
       },
       "Analog Input Edit", "Conflicting alarm range.\nThe high setpoint must be greater than the low reset level",
       "SetpointHi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
    c.act(f);
    prompts.Clear();
    Click(f.OkBtn);
    EXPECT_EQ(f.ModalResult(), vcl::mrNone);
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(LastCaption(), c.caption);
    EXPECT_EQ(LastMessage(), c.text);
    ASSERT_NE(f.ActiveControl(), nullptr);
    EXPECT_EQ(f.ActiveControl()->Name(), c.focus);
  }
}

TEST_F(PointFormAITest, OkAcceptsAndStoresTheUntickedAlarmsAsUnused) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  Click(f.Setpoints->LoEnable);
  EXPECT_TRUE(f.tx_dtmf->Visible());  // the high alarm still reports
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(point().LowLimit, 0);
  EXPECT_EQ(point().LowReset, 1);
  EXPECT_EQ(point().HighLimit, 3071);
}

TEST_F(PointFormAITest, CaptionNamesThePointAndEnterOnlyFocusesOk) {
  const struct {
    int index;
    const char* caption;
  } cases[] = {{35, "[2-4]  Analog Input"}, {511, "[31-16]  Analog Input"}};
  for (const auto& c : cases) {
    TPointFormAI& f = Open(c.index, PointTypes::VoltageInput, 0x50);
    EXPECT_EQ(f.Caption(), c.caption);
    FocusControl(f.tag);
    vcl::testing::PressKey(Qt::Key_Return);
    EXPECT_EQ(f.ActiveControl(), f.OkBtn);
    EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  }
}

TEST_F(PointFormAITest, UnitListsStoreTheirItems) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  EXPECT_EQ(f.Units1->Text(), "PERCENT");
  vcl::testing::Choose(f.Units0, "KILO");
  vcl::testing::Choose(f.Units1, "WATTS");
  vcl::testing::Choose(f.Units2, "PER HOUR");
  EXPECT_EQ(point().UnitMultiplier, 5);
  EXPECT_EQ(point().UnitWord, 18);
  EXPECT_EQ(point().UnitRate, 2);
}

// ---------------------------------------------------------------------------
// Debounce group

TEST_F(PointFormAITest, DebounceTimesAreKeptInTensOfMillisecondsOrSeconds) {
  const struct {
    const char* name;
    int on, off, seconds;     // the point before
    bool clickSeconds;        // the user picks "sec"
    bool clickOffEqualsOn;    // the user toggles "Off=On"
    const char *onText, *offText;  // typed
    int onAfter, offAfter, secondsAfter;
    const char *onShown, *offShown;
  } cases[] = {
      {"milliseconds are stored in tens", 10, 20, 0, false, false, "255", "120", 25, 12, 0, "250", "120"},
      {"off follows on while Off=On", 10, 10, 0, false, false, "300", "", 30, 30, 0, "300", "300"},
      {"seconds as typed", 5, 6, 1, false, false, "7", "9", 7, 9, 1, "7", "9"},
      {"switching to seconds", 10, 20, 0, true, false, "", "", 100, 200, 1, "100", "200"},
      {"ticking Off=On copies the on time", 10, 20, 0, false, true, "", "", 10, 10, 0, "100", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditAlarm->SetType(PointTypes::VoltageInput, VoltageIndex, 0x50);
    point().OnDebounce = c.on;
    point().OffDebounce = c.off;
    point().DebounceInSeconds = c.seconds;
    TPointFormAI& f = Show(VoltageIndex);
    TDebounceGroup& d = *f.Debounce;
    EXPECT_EQ(d.DebounceCheckBox->Checked(), c.on == c.off);
    EXPECT_EQ(d.debounce_off_edit->Enabled(), c.on != c.off);
    if (c.clickSeconds) Click(d.s_scale_s);
    if (c.clickOffEqualsOn) Click(d.DebounceCheckBox);
    if (*c.onText) Retype(d.debounce_edit, c.onText);
    if (*c.offText) Retype(d.debounce_off_edit, c.offText);
    Leave(f);
    EXPECT_EQ(point().OnDebounce, c.onAfter);
    EXPECT_EQ(point().OffDebounce, c.offAfter);
    EXPECT_EQ(point().DebounceInSeconds, c.secondsAfter);
    EXPECT_EQ(d.debounce_edit->Text(), c.onShown);
    EXPECT_EQ(d.debounce_off_edit->Text(), c.offShown);
  }
}

TEST_F(PointFormAITest, OffEqualsOnBelowTenMillisecondsGivesTheShortestOffTime) {
  EditAlarm->SetType(PointTypes::VoltageInput, VoltageIndex, 0x50);
  point().OnDebounce = 0;
  point().OffDebounce = 0;
  TPointFormAI& f = Show(VoltageIndex);
  TDebounceGroup& d = *f.Debounce;
  // Opening the dialog stores nothing.
  EXPECT_EQ(point().OffDebounce, 0);
  Click(d.DebounceCheckBox);  // off
  Click(d.DebounceCheckBox);  // on again: both below 10 ms
  EXPECT_EQ(d.debounce_off_edit->Text(), "10");
  EXPECT_EQ(point().OffDebounce, 1);
}

TEST_F(PointFormAITest, DebounceTimeBelowTheMultiplierTurnsRed) {
  TPointFormAI& f = Open(VoltageIndex, PointTypes::VoltageInput, 0x50);
  Click(f.Debounce->DebounceCheckBox);  // off: the two times apart
  Retype(f.Debounce->debounce_off_edit, "5");
  Leave(f);
  EXPECT_EQ(f.Debounce->debounce_off_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().OffDebounce, 10);
}

}  // namespace
