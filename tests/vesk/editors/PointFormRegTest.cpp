// The PLC register dialog on the edit copy: the three functions, the
// register and reported ranges, signed registers, the comm-watch value and
// the OK chain.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Pointformreg.h"

namespace {

using namespace PointTypes;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

constexpr int Index = 40, Block = Index / 16;

class PointFormRegTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    table::Block(Block).Kind = BlockKinds::Analog;
    table::Block(Block).Protocol = 129;  // Modbus TCP slave: a time-out
  }
  TPointFormReg& Open(int type) {
    EditAlarm->SetType(type, Index, 0);
    return Show();
  }
  TPointFormReg& Show() {
    form.reset();
    form = std::make_unique<TPointFormReg>(nullptr);
    form->PointIndex = Index;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  void Leave() { FocusControl(form->tag); }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormReg> form;
};

TEST_F(PointFormRegTest, EachFunctionShowsItsPanels) {
  const struct {
    int type;
    const char *function, *box;
    bool analog, totalizer, watch, units, codeAndFormat;
    int help;
  } cases[] = {
      {PlcRegister, "Analog", "Input Calibration", true, false, false, true, true, 808},
      {PlcTotalizer, "Totalizer", "Input Calibration", false, true, false, true, false, 810},
      {PlcRegisterWatch, "CommWatch", "Communications Watch", false, false, true, false, true, 809},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    TPointFormReg& f = Open(c.type);
    EXPECT_EQ(f.Caption(), "[2-9]  PLC Integer Register");
    EXPECT_EQ(f.type_box->Text(), c.function);
    EXPECT_EQ(f.calibration_box->Caption(), c.box);
    EXPECT_EQ(f.analog_panel->Visible(), c.analog);
    EXPECT_EQ(f.Setpoints->Visible(), c.analog);
    EXPECT_EQ(f.totalizer_panel->Visible(), c.totalizer);
    EXPECT_EQ(f.commwatch_panel->Visible(), c.watch);
    EXPECT_EQ(f.units_panel->Visible(), c.units);
    for (vcl::TControl* control : std::initializer_list<vcl::TControl*>{f.tx_dtmf, f.tx_dtmf_label, f.latching})
      EXPECT_EQ(control->Visible(), c.codeAndFormat) << control->Name();
    Click(f.HelpBtn);
    EXPECT_EQ(help.Topics().back(), c.help);
    // A new point of the type is accepted as it is.
    Click(f.OkBtn);
    EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

// Opening an unsigned register processes its scaling edits: the decimals
// follow the reported range's magnitude, so the record changes.
TEST_F(PointFormRegTest, OpeningAnUnsignedRegisterProcessesItsScaling) {
  const struct {
    int polarity;
    bool changes;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.polarity);
    AlarmDbaseObject& p = table::Point(Index);
    p.SetType(PlcRegister, Index, 0);
    p.Polarity = c.polarity;
    p.Decimals = 2;
    p.EngHigh = 10000;  // 100.00
    p.SetpointHigh = 7500;
    p.SetpointLow = 2500;
    p.UpdateScaling();
    p.SetReadingRange();
    uint8_t local = 0;
    p.Encode(&local);
    EditAlarm->CopyFrom(p);
    TPointFormReg& f = Show();
    EXPECT_EQ(f.SignedBinaryCheckBox->Checked(), c.polarity != 0);
    EXPECT_EQ(point().Decimals, c.changes ? 1 : 2);
    EXPECT_EQ(point().EngHigh, c.changes ? 1000 : 10000);
    EXPECT_EQ(f.decimal_maximum_edit->Text(), c.changes ? "100.0" : "100.00");
    Click(f.OkBtn);
    ASSERT_EQ(f.ModalResult(), vcl::mrOk);
    uint8_t changed = 0;
    EditAlarm->Encode(&changed);
    EXPECT_EQ(AlarmRecordsDiffer(p, *EditAlarm), c.changes);
  }
}

TEST_F(PointFormRegTest, SignedRegisterMovesUnusedLimitsAndNarrowsTheRange) {
  EditAlarm->SetType(PlcRegister, Index, 0);
  point().HighLimit = 65535;  // the high alarm is off
  point().HighReset = 65534;
  TPointFormReg& f = Show();
  EXPECT_FALSE(f.Setpoints->HiEnable->Checked());
  Retype(f.binary_minimum_edit, "40000");
  Retype(f.binary_maximum_edit, "50000");
  Leave();
  EXPECT_EQ(point().RawLow, 40000);
  Click(f.SignedBinaryCheckBox);
  EXPECT_EQ(point().Polarity, 1);
  EXPECT_EQ(f.Setpoints->RawLow, -32768);
  EXPECT_EQ(f.Setpoints->RawHigh, 32767);
  EXPECT_EQ(point().HighLimit, 32767);
  EXPECT_EQ(point().HighReset, 32766);
  EXPECT_EQ(f.binary_minimum_edit->Font().Color(), vcl::clRed);
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 32767");
  EXPECT_EQ(f.ActiveControl(), f.binary_minimum_edit);
}

TEST_F(PointFormRegTest, FunctionChangeResetsTheRegisterRangeForCounters) {
  EditAlarm->SetType(PlcRegister, Index, 0);
  point().Polarity = 1;
  point().RawLow = -100;
  point().RawHigh = 100;
  TPointFormReg& f = Show();
  Choose(f.type_box, "Totalizer");
  EXPECT_EQ(point().PointType, PlcTotalizer);
  EXPECT_EQ(point().RawLow, 0);
  EXPECT_EQ(point().RawHigh, 65535);
  EXPECT_EQ(point().Polarity, 0);
  EXPECT_TRUE(f.totalizer_panel->Visible());
  Choose(f.type_box, "Analog");
  EXPECT_EQ(point().PointType, PlcRegister);
  EXPECT_EQ(point().RawHigh, 65535);
  EXPECT_FALSE(f.SignedBinaryCheckBox->Checked());
  EXPECT_EQ(f.binary_maximum_edit->Text(), "65535");

  prompts.Clear();
  Choose(f.type_box, "Digital");
  EXPECT_EQ(LastCaption(), "Block Type Change");
  EXPECT_EQ(LastMessage(),
            "All 16 alarms in this block must be the same type (Analog or Digital).\n"
            "Change the block type using the [Block Addresses] tab on the P1 or P2 module");
  EXPECT_EQ(point().PointType, PlcRegister);
  EXPECT_EQ(f.type_box->Text(), "Analog");
}

TEST_F(PointFormRegTest, RefillingTheDialogTurnsADisabledAlarmOnAgain) {
  EditAlarm->SetType(PlcRegister, Index, 0);
  point().LowLimit = 0;  // the low alarm is off
  point().LowReset = 1;
  TPointFormReg& f = Show();
  EXPECT_FALSE(f.Setpoints->LoEnable->Checked());
  EXPECT_FALSE(f.Setpoints->SetpointLo->Visible());
  Choose(f.type_box, "Digital");  // refused, but the dialog is filled again
  EXPECT_TRUE(f.Setpoints->LoEnable->Checked());
  EXPECT_EQ(point().LowLimit, point().ScaledToRaw(point().SetpointLow));
  EXPECT_EQ(point().LowLimit, 1023);
}

TEST_F(PointFormRegTest, ReportedRangeGivesTheDecimals) {
  TPointFormReg& f = Open(PlcRegister);
  Retype(f.decimal_maximum_edit, "250.0");
  Leave();
  EXPECT_EQ(point().Decimals, 1);
  EXPECT_EQ(point().EngLow, 0);
  EXPECT_EQ(point().EngHigh, 2500);
  EXPECT_EQ(f.Setpoints->Dec100->Caption(), "250.0");
  // Limits in use take their setpoint again at the new range.
  EXPECT_EQ(point().HighLimit, point().ScaledToRaw(750));
  // A register value outside the range is drawn red and not stored.
  Retype(f.binary_maximum_edit, "70000");
  Leave();
  EXPECT_EQ(f.binary_maximum_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().RawHigh, 4095);
}

TEST_F(PointFormRegTest, EmptyRegisterRangeIsRefusedOnlyForAnalogRegisters) {
  const struct {
    int type;
    int result;
  } cases[] = {{PlcRegister, vcl::mrNone}, {PlcTotalizer, vcl::mrOk}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EditAlarm->SetType(c.type, Index, 0);
    point().RawLow = 100;
    point().RawHigh = 100;
    TPointFormReg& f = Show();
    const auto shown = Press(f.OkBtn);
    EXPECT_EQ(f.ModalResult(), c.result);
    EXPECT_EQ(shown.size(), c.result == vcl::mrNone ? 1u : 0u);
    if (c.result == vcl::mrNone) {
      EXPECT_EQ(LastCaption(), "Range Error");
      EXPECT_EQ(LastMessage(), "Binary range error\nMaximum must be greater than Minimum.");
      EXPECT_EQ(f.ActiveControl(), f.Setpoints->SetpointLo);
    }
  }
}

TEST_F(PointFormRegTest, CommWatchValueIsOnlyCheckedAsItIsLeft) {
  EditAlarm->SetType(PlcRegisterWatch, Index, 0);
  point().HighLimit = 12;
  TPointFormReg& f = Show();
  EXPECT_EQ(f.CommWatch.commwatch_label->Caption(), "Timeout:");
  Retype(f.CommWatch.commwatch_edit, "0");
  Leave();
  EXPECT_EQ(f.CommWatch.commwatch_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().HighLimit, 12);
  Click(f.CommWatch.m_scale_m);
  EXPECT_EQ(point().Decimals, 2);
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(point().HighLimit, 12);

  // A second comm watch in the block is refused.
  Show();
  form->CommWatchAllowed = false;
  Click(form->OkBtn);
  EXPECT_EQ(form->ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastCaption(), "Function Error");
  EXPECT_EQ(LastMessage(), "Only one alarm of this type is allowed per block.");
  EXPECT_EQ(form->ActiveControl(), form->type_box);
}

TEST_F(PointFormRegTest, FillingTheControlsLeavesTheDecimalsAlone) {
  // The comm-watch scale buttons are set from Scale, which for an analog
  // register is its number of decimals: setting them stores nothing.
  EditAlarm->SetType(PlcRegister, Index, 0);
  point().Decimals = 0;
  point().EngHigh = 1000;
  point().SetpointHigh = 750;
  point().SetpointLow = 250;
  point().Polarity = 1;  // signed: opening processes nothing
  point().UpdateScaling();
  Show();
  EXPECT_EQ(point().Decimals, 0);
  EXPECT_TRUE(form->CommWatch.m_scale_m->Checked());
}

TEST_F(PointFormRegTest, AlarmsWithoutAnyLimitShowNoCodeOrFormat) {
  TPointFormReg& f = Open(PlcRegister);
  Click(f.Setpoints->LoEnable);
  EXPECT_TRUE(f.tx_dtmf->Visible());
  Click(f.Setpoints->HiEnable);
  EXPECT_FALSE(f.tx_dtmf->Visible());
  EXPECT_FALSE(f.latching->Visible());
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(point().LowLimit, 0);
  EXPECT_EQ(point().LowReset, 1);
  EXPECT_EQ(point().HighLimit, 65535);
  EXPECT_EQ(point().HighReset, 65534);
}

TEST_F(PointFormRegTest, OkChainOrder) {
  const struct {
    const char* name;
    std::function<void(TPointFormReg&)> prepare;
    const char *caption, *text, *focus;
  } cases[] = {
      {"DTMF code", [](TPointFormReg& f) { f.tx_dtmf->SetText("E"); }, "DTMF Edit",
       "'E' is not a valid DTMF character", "tx_dtmf"},
      {"high setpoint", [](TPointFormReg& f) { f.Setpoints->SetpointHi->SetText("101"); }, "Number Edit",
       "Value cannot be greater than 100", "SetpointHi"},
      {"register minimum", [](TPointFormReg& f) { f.binary_minimum_edit->SetText("-1"); }, "Number Edit",
       "Value cannot be less than 0", "binary_minimum_edit"},
      {"reported maximum", [](TPointFormReg& f) { f.decimal_maximum_edit->SetText("x"); }, "Number Edit",
       "'x' is not a valid number", "decimal_maximum_edit"},
      {"order",
       [](TPointFormReg&) {
         EditAlarm->LowLimit = 3000;
         EditAlarm->LowReset = 3204;
       },
       "Setpoint Edit", "Conflicting alarm range.\nThe high setpoint must be greater than the low reset level",
       "SetpointHi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointFormReg& f = Open(PlcRegister);
    c.prepare(f);
    EXPECT_EQ(Press(f.OkBtn), std::vector<std::string>{c.text});
    EXPECT_EQ(f.ModalResult(), vcl::mrNone);
    EXPECT_EQ(LastCaption(), c.caption);
    EXPECT_EQ(FocusName(f), c.focus);
  }
}

}  // namespace
