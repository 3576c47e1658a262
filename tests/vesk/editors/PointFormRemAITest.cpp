// The remote analog dialog on the edit copy: the fixed raw range of each
// type as a physical value, scaling a remote analog input, the OK chain,
// and the controls filled once although the dialog becomes active again
// after each message box.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformremai.h"

namespace {

using namespace PointTypes;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

constexpr int Index = 100;

class PointFormRemAITest : public EditorsTest {
 protected:
  TPointFormRemAI& Open(int type) {
    EditAlarm->SetType(type, Index, 0);
    form.reset();
    form = std::make_unique<TPointFormRemAI>(nullptr, Index, type);
    vcl::testing::ShowForm(*form);
    return *form;
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormRemAI> form;
};

TEST_F(PointFormRemAITest, EachTypeShowsItsRawRangeAsThePhysicalInput) {
  const struct {
    int type;
    const char *caption, *unit, *low, *high;
    bool reportedEditable, lowAlarm, highAlarm;
  } cases[] = {
      {RemoteAnalog, "[6-5]  Remote Analog Input", "Volts", "0.00", "5.00", true, true, true},
      {RemotePower, "[6-5]  Remote Power Input", "Volts", "0.00", "30.00", false, true, true},
      // A signal strength of 0 is the top of its range: no high alarm.
      {RemoteRssi, "[6-5]  Remote Signal Strength", "Signal", "-128.00", "0.00", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TPointFormRemAI& f = Open(c.type);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.RawLabel->Caption(), c.unit);
    EXPECT_EQ(f.binary_minimum_edit->Text(), c.low);
    EXPECT_EQ(f.binary_maximum_edit->Text(), c.high);
    EXPECT_FALSE(f.binary_minimum_edit->Enabled());
    EXPECT_FALSE(f.binary_maximum_edit->Enabled());
    EXPECT_EQ(f.decimal_maximum_edit->Enabled(), c.reportedEditable);
    EXPECT_EQ(f.decimal_minimum_edit->Enabled(), c.reportedEditable);
    EXPECT_TRUE(f.Units.Units1->Enabled());
    EXPECT_EQ(f.Setpoints->LoEnable->Checked(), c.lowAlarm);
    EXPECT_EQ(f.Setpoints->HiEnable->Checked(), c.highAlarm);
    Click(f.OkBtn);
    EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
  // The signal strength's unused high alarm is stored as such.
  EXPECT_EQ(point().HighLimit, 0);
  EXPECT_EQ(point().HighReset, -1);
  EXPECT_EQ(point().LowLimit, -110);
}

TEST_F(PointFormRemAITest, ScalingARemoteAnalogInputRescalesTheSetpoints) {
  TPointFormRemAI& f = Open(RemoteAnalog);
  Retype(f.decimal_minimum_edit, "0.0");
  Retype(f.decimal_maximum_edit, "5.0");
  FocusControl(f.tag);
  EXPECT_EQ(point().Decimals, 3);
  EXPECT_EQ(point().EngLow, 0);
  EXPECT_EQ(point().EngHigh, 5000);
  EXPECT_EQ(f.Setpoints->Dec100->Caption(), "5.000");
  // The setpoint text 75.0 of the old range is out of the new one.
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastCaption(), "Number Edit");
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 5");
  EXPECT_EQ(f.ActiveControl(), f.Setpoints->SetpointHi);
}

TEST_F(PointFormRemAITest, ReportedRangeRefusals) {
  const struct {
    const char* name;
    std::function<void(TPointFormRemAI&)> act;
    const char *caption, *text, *focus;
  } cases[] = {
      {"equal reported values",
       [](TPointFormRemAI& f) {
         Retype(f.decimal_maximum_edit, "0.0");
         FocusControl(f.tag);
       },
       "Analog Input Edit", "Decimal Maximum and Minimum cannot be the same", "decimal_maximum_edit"},
      {"reported maximum not a number", [](TPointFormRemAI& f) { f.decimal_maximum_edit->SetText("high"); },
       "Number Edit", "'high' is not a valid number", "decimal_maximum_edit"},
      {"equal raw range", [](TPointFormRemAI&) { EditAlarm->RawHigh = EditAlarm->RawLow; }, "Analog Input Edit",
       "Binary Maximum and Minimum cannot be the same", ""},
      {"code", [](TPointFormRemAI& f) { f.tx_dtmf->SetText("A1F"); }, "DTMF Edit",
       "'F' is not a valid DTMF character", "tx_dtmf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointFormRemAI& f = Open(RemoteAnalog);
    c.act(f);
    EXPECT_EQ(Press(f.OkBtn), std::vector<std::string>{c.text});
    EXPECT_EQ(f.ModalResult(), vcl::mrNone);
    EXPECT_EQ(LastCaption(), c.caption);
    if (*c.focus) {
      EXPECT_EQ(FocusName(f), c.focus);
    }
  }
}

// Every message box gives the activation back to the dialog when it
// closes; that must not fill the controls again and undo the user's
// entries.
TEST_F(PointFormRemAITest, AMessageBoxLeavesTheUsersEntriesAlone) {
  TPointFormRemAI& f = Open(RemoteAnalog);
  Click(f.Setpoints->LoEnable);
  ASSERT_FALSE(f.Setpoints->LoEnable->Checked());
  EXPECT_EQ(point().LowLimit, 0);
  vcl::testing::Type(f.tx_dtmf, "E");
  EXPECT_EQ(LastMessage(), "'E' is not a valid DTMF character");
  EXPECT_FALSE(f.Setpoints->LoEnable->Checked());
  EXPECT_EQ(point().LowLimit, 0);
  EXPECT_EQ(f.ActiveControl(), f.tx_dtmf);
}

TEST_F(PointFormRemAITest, HelpTopicsOfTheControls) {
  TPointFormRemAI& f = Open(RemoteAnalog);
  Click(f.HelpBtn);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{f.tag, f.tx_dtmf, f.group, f.latching,
                                                               f.decimal_maximum_edit, f.Units.Units0}) {
    FocusControl(c);
    vcl::testing::PressKey(Qt::Key_F1);
  }
  EXPECT_EQ(help.Topics(), (std::vector<int>{806, 301, 304, 303, 313, 330, 322}));
}

}  // namespace
