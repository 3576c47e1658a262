// The Inputs view as a user drives it: the grid rows and columns, the
// identity panel, choosing an input device, the wiring pictures, the type
// panels with their keystroke rules and the analog setpoints.
#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Database.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Sensoreditor.h"

namespace rb7 {
namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::PressKey;
using vcl::testing::Retype;
using vcl::testing::Type;
using vcl::testing::TypeText;

class InputsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
    host.Changed = 0;
    selector = std::make_unique<TSensorForm>(nullptr);
    form = std::make_unique<vcl::TForm>(nullptr, "InputsForm");
    auto* layout = new QVBoxLayout(form.get());
    view = new TFrameAlarmList(form.get());
    layout->addWidget(view);
    form->resize(1000, 800);
    vcl::testing::ShowForm(*form);
    view->ShowView();
  }
  void TearDown() override {
    form.reset();
    selector.reset();
    DestroyDatabase();
  }

  void Select(int point) {
    view->AlarmGrid->SetRow(point + 1);
    view->AlarmGridClick(view->AlarmGrid);
  }
  // The cells of a point's row in the order wiring, name, device, action,
  // group, description.
  std::vector<std::string> Row(int point) const {
    const int r = point + 1;
    vcl::TStringGrid* g = view->AlarmGrid;
    return {g->Cells(view->WiringColumn, r), g->Cells(view->NameColumn, r),   g->Cells(view->DeviceColumn, r),
            g->Cells(view->ActionColumn, r), g->Cells(view->GroupColumn, r), g->Cells(view->DescriptionColumn, r)};
  }
  std::string Description(int point) const { return Row(point)[5]; }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (int c = 0; c < 6; ++c) t.push_back(view->AlarmGrid->Cells(c, 0));
    return t;
  }
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().text;
  }
  // A point re-made as the type given, enabled, its record encoded.
  static AlarmDbaseObject& MakePoint(int point, int type) {
    AlarmDbaseObject& p = *Point(point);
    p.SetType(type, 0);
    p.Enabled = 1;
    p.Name = "Point";
    uint8_t local = 0;
    p.Encode(&local);
    return p;
  }
  // An analog point of 0-100.0 % with the hysteresis given, both alarms off.
  static AlarmDbaseObject& AnalogPoint(int point, int hysteresis) {
    AlarmDbaseObject& p = MakePoint(point, PointType::VoltageInput);
    p.RawAtMin = 0;
    p.RawAtMax = 4095;
    p.EngMin = 0;
    p.EngMax = 1000;
    p.Decimals = 1;
    p.Hysteresis = hysteresis;
    p.UpdateScaling();
    p.LowRawLimit = 0;
    p.LowRawReset = 1;
    p.HighRawLimit = 4095;
    p.HighRawReset = 4094;
    uint8_t local = 0;
    p.Encode(&local);
    return p;
  }
  // The chooser's result: library sensor n with the raw levels given.
  void Choose(int sensor, int low, int high) {
    SensorForm->EditSensor.CopyFrom(*SensorAt(sensor));
    SensorForm->LowSetpoint = low;
    SensorForm->HighSetpoint = high;
  }

  ScopedRecordingHost host;
  platform::ScopedScriptedPrompts prompts;
  std::unique_ptr<TSensorForm> selector;
  std::unique_ptr<vcl::TForm> form;
  TFrameAlarmList* view = nullptr;
  vcl::testing::ModalResponder modal;
};

// ---------------------------------------------------------------------------
// Grid

TEST_F(InputsViewTest, ColumnOrderFollowsTheGroupsInUse) {
  EXPECT_EQ(Titles(), (std::vector<std::string>{" Wiring", " Name", " Action", " Input Device", " Description",
                                                " Group"}));
  EXPECT_EQ(view->AlarmGrid->ColWidths(view->DescriptionColumn), 3000);
  EXPECT_TRUE(view->EnableCheckBox->Visible());
  EXPECT_FALSE(view->group->Visible());
  EXPECT_EQ(view->AlarmGrid->RowCount(), 13);

  Group(1)->Enabled = 1;
  Group(1)->Name = "Night";
  host.GroupsInUse = 2;
  view->ShowView();
  EXPECT_EQ(Titles(), (std::vector<std::string>{" Wiring", " Name", " Action", " Group", " Input Device",
                                                " Description"}));
  EXPECT_FALSE(view->EnableCheckBox->Visible());
  ASSERT_TRUE(view->group->Visible());
  ASSERT_EQ(view->group->Items().Count(), 3);
  EXPECT_EQ(view->group->Items()[0], "disabled");
  EXPECT_EQ(view->group->Items()[2], "using Night");
  EXPECT_EQ(view->group->ItemIndex(), 1);  // input 1, group 1

  // Choosing a group enables the input in it; "disabled" disables it.
  vcl::testing::Choose(view->group, 2);
  EXPECT_EQ(Point(0)->Enabled, 1);
  EXPECT_EQ(Point(0)->Group, 1);
  EXPECT_EQ(Row(0)[4], " 2");
  vcl::testing::Choose(view->group, 0);
  EXPECT_EQ(Point(0)->Enabled, 0);
  EXPECT_EQ(Row(0)[4], " - ");
  EXPECT_TRUE(view->BlankPanel->Visible());
}

struct RowCase {
  const char* what;
  int point;
  std::function<void(AlarmDbaseObject&, GeneralDbaseObject&)> setup;
  std::vector<std::string> cells;  // wiring, name, device, action, group, description
};

TEST_F(InputsViewTest, RowsDescribeEachInputType) {
  const std::vector<RowCase> cases = {
      {"disabled contact", 3, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.Enabled = 0; },
       {" Input 4", " Point", " ", " ", " - ", " disabled"}},
      {"contact open, latched", 3,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Polarity = 1;
         p.Latched = 1;
         p.Group = 2;
       },
       {" Input 4", " Point", " (Discrete Contact)", " Alarm", " 3",
        " Alarm when the input is OPEN or high, latched operation"}},
      {"acknowledge push button", 4,
       [](AlarmDbaseObject& p, GeneralDbaseObject& g) {
         p.Type = PointType::PushButton;
         g.AckInput = 5;
       },
       {" Input 5", " Point", " (Push Button)", " Control", " - ", " Acknowledge all alarms"}},
      {"shift advance push button", 4,
       [](AlarmDbaseObject& p, GeneralDbaseObject& g) {
         p.Type = PointType::PushButton;
         g.AckInput = 0;
         g.ShiftInput = 5;
       },
       {" Input 5", " Point", " (Push Button)", " Control", " - ", " Advance to the next shift"}},
      {"disabled toggle keeps its text", 4,
       [](AlarmDbaseObject& p, GeneralDbaseObject& g) {
         p.Type = PointType::ShiftToggle;
         p.Enabled = 0;
         g.ShiftInput = 0x85;
       },
       {" Input 5", " Point", " ", " ", " - ", " Select Shift 1 or Shift 2"}},
      {"toggle without the shift input", 4,
       [](AlarmDbaseObject& p, GeneralDbaseObject& g) {
         p.Type = PointType::ShiftToggle;
         g.ShiftInput = 5;
       },
       {" Input 5", " Point", " (Toggle Switch)", " Control", " - ", " undefined"}},
      {"intrusion with a code", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::Intrusion;
         p.OffCode = "1234";
         p.Period = 45;
       },
       {" Input 3", " Point", " (Intrusion Detect)", " Alarm", " 1",
        " Fault when the input is CLOSED to ground, Arm Code: 12341, Entry Delay: 45 seconds"}},
      {"intrusion without a code", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::Intrusion;
         p.OffCode.clear();
       },
       {" Input 3", " Point", " (Intrusion Detect)", " Alarm", " 1",
        " Fault when the input is CLOSED to ground, Arm Code: empty, Entry Delay: 30 seconds"}},
      {"watchdog on both transitions", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::Watchdog;
         p.Polarity = 2;
         p.Decimals = 1;
         p.Period = 90;
       },
       {" Input 3", " Point", " (Watchdog Timer)", " Alarm", " 1",
        " Reset timer on any transition, timeout at 90 sec"}},
      {"interval timer in minutes", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::IntervalTimer;
         p.Decimals = 2;
       },
       {" Input 3", " Point", " (Interval Timer)", " Monitor", " 1",
        " Measure duration that the input is CLOSED to ground, Resolution: minutes"}},
      {"totalizer without a reset code", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::Totalizer;
         p.Polarity = 1;
       },
       {" Input 3", " Point", " (Pulse Totalizer)", " Monitor", " 1",
        " Increment count as the input OPENS or goes high, Reset Code: empty"}},
      {"accumulator in tenths of an hour", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::Accumulator;
         p.Decimals = 3;
         p.Code = "99#";
       },
       {" Input 3", " Point", " (Time Accumulator)", " Monitor", " 1",
        " Accumulate time when the input is CLOSED to ground, Resolution: 1/10 hours, Reset Code: 99#"}},
      {"analog with both levels", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::VoltageInput;
         p.LowLimit = 250;
         p.HighLimit = 755;
         p.LowRawLimit = 1000;
         p.HighRawLimit = 3000;
         p.Latched = 1;
       },
       {" Input 3", " Point", " (Analog Voltage)", " Alarm", " 1",
        " Setpoint Low: 25.0, Setpoint High: 75.5, latched operation"}},
      {"analog with only the high level", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::CurrentLoop;
         p.HighLimit = 800;
         p.LowRawLimit = 0;
         p.HighRawLimit = 3000;
       },
       {" Input 3", " Point", " (Analog 4-20mA)", " Alarm", " 1", " Setpoint High: 80.0"}},
      {"analog without levels", 2,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::VoltageInput;
         p.LowRawLimit = 0;
         p.HighRawLimit = 4095;
         p.Latched = 1;
       },
       {" Input 3", " Point", " (Analog Voltage)", " Monitor", " 1", " no setpoints"}},
      {"unknown type", 2, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.Type = 99; },
       {" Input 3", " Point", " (unknown)", " none", " 1", ""}},
      {"library sensor", 2, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.SensorIndex = 12; },
       {" Input 3", " Point", " VELT-MO1", " Alarm", " 1", " Alarm when the input is CLOSED to ground"}},
      {"sensor number past the library", 2, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.SensorIndex = 251; },
       {" Input 3", " Point", " Unknown", " Alarm", " 1", " Alarm when the input is CLOSED to ground"}},
      {"supply input", 10, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.Type = PointType::VoltageInput; },
       {" (Internal 11)", " Point", " Internal", " Alarm", " 1", " Setpoint Low: 25.0, Setpoint High: 75.0"}},
      {"system alarm disabled", 11,
       [](AlarmDbaseObject& p, GeneralDbaseObject&) {
         p.Type = PointType::InternalStatus;
         p.Enabled = 0;
       },
       {" (Internal 12)", " Point", " ", " ", " - ", " disabled"}},
      {"system alarm", 11, [](AlarmDbaseObject& p, GeneralDbaseObject&) { p.Type = PointType::InternalStatus; },
       {" (Internal 12)", " Point", " Internal", " Alarm", " 1", " Alarm on internal conditions"}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlarmDbaseObject& p = MakePoint(c.point, PointType::DigitalInput);
    c.setup(p, *General());
    view->FillRow(c.point + 1);
    EXPECT_EQ(Row(c.point), c.cells);
  }
}

TEST_F(InputsViewTest, SelectedRowAndAlarmActionsHaveTheirColours) {
  Select(1);
  const InputCellLook first = view->CellLook(0, 2);
  EXPECT_EQ(first.background, vcl::RGB(224, 224, 255));
  EXPECT_EQ(first.text, vcl::RGB(0, 0, 128));
  EXPECT_TRUE(first.bold);
  EXPECT_FALSE(view->CellLook(view->NameColumn, 2).bold);
  EXPECT_EQ(view->CellLook(view->ActionColumn, 2).text, vcl::RGB(0, 0, 128));
  // Input 1 is an enabled alarm; input 3 is disabled.
  EXPECT_EQ(view->CellLook(view->ActionColumn, 1).text, vcl::clRed);
  EXPECT_EQ(view->CellLook(view->ActionColumn, 1).background, vcl::clWindow);
  EXPECT_EQ(view->CellLook(view->NameColumn, 1).text, vcl::clWindowText);
  EXPECT_EQ(view->CellLook(view->ActionColumn, 3).text, vcl::clWindowText);
}

TEST_F(InputsViewTest, ShowingPointsNeverChangesThem) {
  AlarmDbaseObject& wide = AnalogPoint(4, 5);
  wide.EngMax = 15000;
  wide.EngMin = -12000;
  uint8_t local = 0;
  wide.Encode(&local);
  Point(5)->HighRawLimit = 5000;  // beyond the raw range: shown as off
  Point(5)->Type = PointType::VoltageInput;
  Point(5)->Enabled = 1;
  Point(5)->Encode(&local);
  std::vector<std::vector<uint8_t>> before;
  for (int p = 0; p < 12; ++p) before.emplace_back(Point(p)->Record, Point(p)->Record + 64);
  host.Changed = 0;
  for (int p = 0; p < 12; ++p) {
    Select(p);
    view->ShowView();
  }
  for (int p = 0; p < 12; ++p) {
    SCOPED_TRACE(p);
    Point(p)->Encode(&local);
    EXPECT_EQ(std::vector<uint8_t>(Point(p)->Record, Point(p)->Record + 64), before[size_t(p)]);
  }
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(Point(4)->EngMax, 15000);
}

// ---------------------------------------------------------------------------
// Identity panel

TEST_F(InputsViewTest, DisabledAndInternalInputsShowTheirOwnLowerArea) {
  Select(2);  // disabled input 3
  EXPECT_EQ(view->InputNumber->Caption(), "Input 3");
  EXPECT_TRUE(view->BlankPanel->Visible());
  EXPECT_TRUE(view->NewAlarmBtn->Visible());
  EXPECT_TRUE(view->NewSensorBtn->Visible());
  EXPECT_FALSE(view->ChangeSensorBtn->Visible());
  EXPECT_EQ(view->SensorType->Text(), " - none -");
  EXPECT_FALSE(view->SensorType->Enabled());

  Select(0);  // enabled contact
  EXPECT_FALSE(view->BlankPanel->Visible());
  EXPECT_TRUE(view->ChangeSensorBtn->Visible());
  EXPECT_TRUE(view->ChangeSensorBtn->Enabled());
  EXPECT_EQ(view->SensorType->Text(), "Discrete Contact");
  EXPECT_TRUE(view->SensorType->Enabled());

  for (int point : {10, 11}) {
    SCOPED_TRACE(point);
    Point(point)->Enabled = 0;
    Select(point);
    EXPECT_EQ(view->InputNumber->Caption(), "(Internal " + std::to_string(point + 1) + ")");
    EXPECT_TRUE(view->BlankPanel->Visible());
    EXPECT_FALSE(view->NewAlarmBtn->Visible());
    EXPECT_FALSE(view->NewMonitorText->Visible());
    EXPECT_FALSE(view->ChangeSensorBtn->Enabled());
    EXPECT_FALSE(view->SensorType->Enabled());
    EXPECT_NE(view->SensorType->Text(), " - none -");
  }
}

TEST_F(InputsViewTest, NameAlertShowsForUnnamedEnabledInputs) {
  struct Case {
    std::string name;
    int enabled;
    bool alert;
  } cases[] = {
      {"unnamed 4", 1, true}, {"", 1, true},         {"   ", 1, true},        {"unnamed 4", 0, false},
      {"Pump", 1, false},     {"Pump unnamed ", 1, false}, {"unnamedX", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point(3)->Name = c.name;
    Point(3)->Enabled = c.enabled;
    Select(3);
    EXPECT_EQ(view->AlertInputNameText->Visible(), c.alert);
    EXPECT_EQ(view->AlertInputName->Visible(), c.alert);
  }
}

TEST_F(InputsViewTest, TypedNameIsStoredPerKeystrokeUpToSixteenCharacters) {
  Select(0);
  Retype(view->tag, "Pu");
  EXPECT_EQ(Point(0)->Name, "Pu");
  EXPECT_EQ(Row(0)[1], " Pu");
  EXPECT_EQ(host.Changed, 1);
  EXPECT_FALSE(view->AlertInputNameText->Visible());
  TypeText("mp station north side");
  EXPECT_EQ(Point(0)->Name, "Pump station nor");
  // Emptying the name raises the alert while typing.
  view->tag->SelectAll();
  PressKey(Qt::Key_Backspace);
  EXPECT_EQ(Point(0)->Name, "");
  EXPECT_TRUE(view->AlertInputNameText->Visible());
}

TEST_F(InputsViewTest, EnableAndLatchedBoxesStoreOnlyTheUsersClicks) {
  Select(0);
  Click(view->LatchedCheckBox);
  EXPECT_EQ(Point(0)->Latched, 1);
  EXPECT_EQ(Description(0), " Alarm when the input is CLOSED to ground, latched operation");
  Click(view->EnableCheckBox);
  EXPECT_EQ(Point(0)->Enabled, 0);
  EXPECT_TRUE(view->BlankPanel->Visible());
  EXPECT_EQ(Description(0), " disabled");
  // The refresh of another input sets the boxes and stores nothing.
  host.Changed = 0;
  Select(1);
  Select(0);
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(Point(1)->Latched, 0);
}

// ---------------------------------------------------------------------------
// Choosing an input device

TEST_F(InputsViewTest, ChooserAppliesTheDeviceOnlyAfterOk) {
  Select(2);
  modal.QueueResult(vcl::mrOk);
  Click(view->NewSensorBtn);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(Point(2)->SensorIndex, 12);
  EXPECT_EQ(Point(2)->Enabled, 1);
  EXPECT_EQ(Row(2)[2], " VELT-MO1");
  EXPECT_EQ(view->SensorType->Text(), "VELT-MO1");
  EXPECT_FALSE(view->BlankPanel->Visible());
  EXPECT_EQ(host.Changed, 1);

  // Cancel changes nothing.
  host.Changed = 0;
  const std::vector<uint8_t> before(Point(2)->Record, Point(2)->Record + 64);
  modal.QueueResult(vcl::mrCancel);
  Click(view->ChangeSensorBtn);
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(std::vector<uint8_t>(Point(2)->Record, Point(2)->Record + 64), before);
  EXPECT_EQ(host.Changed, 0);

  // A double click on a disabled input opens the selector too.
  Select(3);
  modal.QueueResult(vcl::mrCancel);
  view->AlarmGridDblClick(view->AlarmGrid);
  EXPECT_EQ(modal.Shown(), 3);
  EXPECT_TRUE(view->tag->Focused());
}

struct ApplyCase {
  const char* what;
  int sensor;
  int oldRawMin, oldRawMax;  // the point's raw range before
  int oldLow, oldHigh;       // the point's engineering setpoints before
  int chosenLow, chosenHigh;  // the selector's raw levels
  int low, high;              // raw levels after
};

TEST_F(InputsViewTest, ApplyingADevicePlacesTheRawLevels) {
  const ApplyCase cases[] = {
      {"levels follow the engineering setpoints", 7, 0, 4095, 250, 750, 1000, 3000, 1023, 3071},
      {"both alarms off stay off when they fit", 7, 0, 4095, 250, 750, 0, 4095, 0, 4095},
      {"both alarms off on a current loop", 9, 0, 4095, 250, 750, 0, 4095, 819, 4096},
      {"high level near the bottom goes to 75 %", 7, 0, 4095, 900, 100, 10, 20, 10, 3072},
      {"low level near the top goes to 25 %", 7, 0, 4095, 900, 100, 4090, 4000, 1024, 4000},
      {"inconsistent levels keep their fractions", 7, 0, 4095, 900, 100, 1024, 2048, 1024, 2048},
      {"an empty old range counts as both alarms off", 9, 4095, 4095, 900, 100, 100, 200, 819, 4096},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlarmDbaseObject& p = MakePoint(2, PointType::DigitalInput);
    p.RawAtMin = c.oldRawMin;
    p.RawAtMax = c.oldRawMax;
    p.LowLimit = c.oldLow;
    p.HighLimit = c.oldHigh;
    Select(2);
    Choose(c.sensor, c.chosenLow, c.chosenHigh);
    view->ApplyInputDevice();
    EXPECT_EQ(p.SensorIndex, c.sensor);
    EXPECT_EQ(p.Enabled, 1);
    EXPECT_EQ(p.LowRawLimit, c.low);
    EXPECT_EQ(p.HighRawLimit, c.high);
    EXPECT_EQ(p.HighRawReset, c.high - p.HysteresisCounts);
    EXPECT_EQ(p.LowRawReset, c.low + p.HysteresisCounts);
  }
}

TEST_F(InputsViewTest, ReplacedLevelsGetMatchingEngineeringSetpoints) {
  AlarmDbaseObject& p = MakePoint(2, PointType::DigitalInput);
  p.LowLimit = 900;
  p.HighLimit = 100;
  Select(2);
  Choose(7, 10, 20);
  view->ApplyInputDevice();
  // 0-100.0 over 0-4095: high 3072 counts is trunc(0.2442 * 3073) = 750.
  EXPECT_EQ(p.HighRawLimit, 3072);
  EXPECT_EQ(p.HighLimit, 750);
  EXPECT_EQ(p.LowLimit, 2);
  view->FillRow(3);
  EXPECT_EQ(Description(2), " Setpoint Low: 0.2, Setpoint High: 75.0");
}

TEST_F(InputsViewTest, AcknowledgeAndShiftSensorsSetTheGeneralRecord) {
  General()->AckInput = 0;
  Select(3);
  Choose(10, 0, 4095);
  view->ApplyInputDevice();
  EXPECT_EQ(General()->AckInput, 4);
  view->FillRow(4);
  EXPECT_EQ(Description(3), " Acknowledge all alarms");
  Choose(11, 0, 4095);
  view->ApplyInputDevice();
  EXPECT_EQ(General()->AckInput, 0);
  EXPECT_EQ(General()->ShiftInput, 4);
  Choose(1, 0, 4095);
  view->ApplyInputDevice();
  EXPECT_EQ(General()->ShiftInput, 0);
  EXPECT_EQ(Point(3)->Type, PointType::DigitalInput);
}

TEST_F(InputsViewTest, LowPowerModeGivesOneSecondDelays) {
  for (bool lowPower : {false, true}) {
    SCOPED_TRACE(lowPower);
    prompts.Clear();
    General()->Options = lowPower ? 2 : 0;
    Select(2);
    Choose(1, 0, 4095);
    view->ApplyInputDevice();
    const AlarmDbaseObject& p = *Point(2);
    if (lowPower) {
      ASSERT_EQ(prompts.MessageCount(), 1u);
      EXPECT_EQ(prompts.Messages()[0].caption, "Slow I/O Scanning");
      EXPECT_EQ(prompts.Messages()[0].text,
                "Low power mode is selected.  Inputs will be modified to operate with a 1 second debounce time.");
      EXPECT_EQ(p.DebounceOn, 1);
      EXPECT_EQ(p.DebounceOff, 1);
      EXPECT_EQ(p.DebounceInSeconds, 1);
    } else {
      EXPECT_EQ(prompts.MessageCount(), 0u);
      EXPECT_EQ(p.DebounceOn, 10);
      EXPECT_EQ(p.DebounceInSeconds, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Wiring

TEST_F(InputsViewTest, WirePicturesShowTheSelectedAndConnectedInputs) {
  auto same = [](vcl::TImage* wire, vcl::TImage* templ) { return wire->Picture() == templ->Picture(); };
  Select(7);  // input 8, disabled; inputs 1, 2 and 10 are in use
  EXPECT_TRUE(view->Wire8p->Visible());
  EXPECT_TRUE(same(view->Wire8p, view->WireDisabled));
  EXPECT_TRUE(same(view->WireGnd1, view->WireDisabled));  // shared with the selected input
  EXPECT_TRUE(same(view->Wire1, view->WireConnected));
  EXPECT_TRUE(same(view->Wire10p, view->WireConnected));
  EXPECT_TRUE(view->WireGnd2->Visible());
  EXPECT_TRUE(same(view->WireGnd2, view->WireConnected));
  EXPECT_FALSE(view->Wire3->Visible());
  EXPECT_FALSE(view->Wire8n->Visible());

  MakePoint(7, PointType::CurrentLoop);
  Point(9)->Enabled = 0;
  Point(9)->Type = PointType::DigitalInput;
  view->ShowSelectedInput();
  EXPECT_TRUE(view->Wire8n->Visible());
  EXPECT_TRUE(same(view->Wire8n, view->WireSelected));
  EXPECT_TRUE(same(view->Wire8p, view->WireSelected));
  EXPECT_TRUE(same(view->WireGnd1, view->WireConnected));
  EXPECT_FALSE(view->WireGnd2->Visible());  // no input in use on it
  EXPECT_FALSE(view->Wire10p->Visible());
}

TEST_F(InputsViewTest, ClickingAWireSelectsItsInputOnce) {
  MakePoint(7, PointType::CurrentLoop);
  view->ShowView();
  Select(0);
  Click(view->Wire8n);
  EXPECT_EQ(view->SelectedInput, 7);
  EXPECT_EQ(view->AlarmGrid->Row(), 8);
  EXPECT_EQ(view->InputNumber->Caption(), "Input 8");
  // A second click refreshes nothing.
  Point(7)->Name = "Changed";
  Click(view->Wire8n);
  EXPECT_EQ(view->tag->Text(), "Point");
  Click(view->Image12);
  EXPECT_EQ(Row(7)[1], " Changed");
}

// ---------------------------------------------------------------------------
// Type panels

TEST_F(InputsViewTest, EachTypeShowsItsPanels) {
  struct Case {
    int type;
    bool latched, digital;
    vcl::TControl* inner;  // the box in the digital panel, or another panel
  };
  const Case cases[] = {
      {PointType::DigitalInput, true, true, nullptr},
      {PointType::Watchdog, true, true, view->WdtBox},
      {PointType::IntervalTimer, false, true, view->PulseWidthBox},
      {PointType::Totalizer, false, true, view->TotalizerBox},
      {PointType::Accumulator, false, true, view->AccumulatorBox},
      {PointType::Intrusion, true, true, view->IntrusionBox},
      {PointType::VoltageInput, true, false, view->AnalogAlarmPanel},
      {PointType::CurrentLoop, true, false, view->AnalogAlarmPanel},
      {PointType::InternalStatus, true, false, view->StatusPanel},
      {PointType::PushButton, false, false, view->StateOnlyPanel},
      {PointType::ShiftToggle, false, false, view->StateOnlyPanel},
      {99, false, false, nullptr},
  };
  const std::vector<vcl::TControl*> all = {view->WdtBox,         view->PulseWidthBox,    view->TotalizerBox,
                                           view->AccumulatorBox, view->IntrusionBox,     view->AnalogAlarmPanel,
                                           view->StatusPanel,    view->StateOnlyPanel};
  for (const Case& c : cases) {
    for (int enabled : {1, 0}) {
      SCOPED_TRACE(std::to_string(c.type) + (enabled ? " enabled" : " disabled"));
      MakePoint(4, c.type).Enabled = enabled;
      Select(4);
      EXPECT_EQ(view->LatchedCheckBox->Visible(), enabled && c.latched);
      EXPECT_EQ(view->DigitalAlarmPanel->Visible(), enabled && c.digital);
      for (vcl::TControl* panel : all) EXPECT_EQ(panel->Visible(), enabled && panel == c.inner) << panel->Name();
      EXPECT_EQ(view->BlankPanel->Visible(), !enabled || (!c.digital && !c.inner));
      EXPECT_EQ(view->ChangeSensorBtn->Visible(), !view->BlankPanel->Visible());
    }
  }
}

TEST_F(InputsViewTest, PolarityChoicesFollowTheType) {
  MakePoint(4, PointType::Watchdog).Polarity = 2;
  Select(4);
  EXPECT_EQ(view->PolarityClose->Caption(), "Reset timer as the input CLOSES to ground");
  EXPECT_TRUE(view->PolarityBoth->Visible());
  EXPECT_EQ(view->PolarityBoth->Caption(), "Reset on BOTH transitions");
  EXPECT_TRUE(view->PolarityBoth->Checked());

  MakePoint(4, PointType::DigitalInput);
  Select(4);
  EXPECT_EQ(view->PolarityOpen->Caption(), "Alarm when the input is OPEN or high");
  EXPECT_FALSE(view->PolarityBoth->Visible());
  EXPECT_TRUE(view->PolarityClose->Checked());
  EXPECT_EQ(host.Changed, 0);
  Click(view->PolarityOpen);
  EXPECT_EQ(Point(4)->Polarity, 1);
  EXPECT_EQ(Description(4), " Alarm when the input is OPEN or high");
  EXPECT_EQ(host.Changed, 1);
}

TEST_F(InputsViewTest, TimerValuesAreCheckedPerKeystroke) {
  struct Case {
    int type;
    vcl::TEdit* TFrameAlarmList::*edit;
    std::string typed;
    int stored;
    std::string message;
  };
  const Case cases[] = {
      {PointType::Intrusion, &TFrameAlarmList::EntryDelayEdit, "251", 25, "Value cannot be greater than 250"},
      {PointType::Intrusion, &TFrameAlarmList::EntryDelayEdit, "250", 250, ""},
      {PointType::Watchdog, &TFrameAlarmList::intervalTimerEdit, "65536", 6553, "Value cannot be greater than 65535"},
      {PointType::Watchdog, &TFrameAlarmList::intervalTimerEdit, "0", 0, ""},
      {PointType::Watchdog, &TFrameAlarmList::intervalTimerEdit, "7x", 7, "'7x' is not a valid integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    prompts.Clear();
    MakePoint(4, c.type);
    Select(4);
    vcl::TEdit* edit = view->*c.edit;
    Retype(edit, c.typed);
    EXPECT_EQ(Point(4)->Period, c.stored);
    EXPECT_EQ(edit->Text(), std::to_string(c.stored));
    EXPECT_EQ(LastMessage(), c.message);
    if (!c.message.empty()) {
      EXPECT_EQ(prompts.Messages().back().caption, "Number Edit");
      EXPECT_EQ(edit->Font().Color(), vcl::clRed);
    } else {
      EXPECT_EQ(edit->Font().Color(), vcl::clWindowText);
    }
  }
}

TEST_F(InputsViewTest, ResetCodesTakeOnlyDtmfKeystrokes) {
  vcl::ScopedBeepCounter beeps;
  MakePoint(4, PointType::Totalizer);
  Select(4);
  Type(view->TotalizerDtmfEdit, "1");
  EXPECT_EQ(Point(4)->Code, "1");
  TypeText("2");
  EXPECT_EQ(Point(4)->Code, "12");
  TypeText("E");
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_EQ(view->TotalizerDtmfEdit->Text(), "12");
  EXPECT_EQ(view->TotalizerDtmfEdit->SelStart(), 2);
  EXPECT_EQ(Point(4)->Code, "12");
  TypeText("3*#a");
  EXPECT_EQ(Point(4)->Code, "123*#A");
  EXPECT_EQ(beeps.Count(), 1);
  // A refused character typed in the middle puts the caret back there.
  view->TotalizerDtmfEdit->SetSelStart(1);
  TypeText("x");
  EXPECT_EQ(beeps.Count(), 2);
  EXPECT_EQ(view->TotalizerDtmfEdit->Text(), "123*#A");
  EXPECT_EQ(view->TotalizerDtmfEdit->SelStart(), 1);
  // Deleting the whole code stores an empty one.
  view->TotalizerDtmfEdit->SelectAll();
  PressKey(Qt::Key_Backspace);
  EXPECT_EQ(Point(4)->Code, "");
  EXPECT_EQ(Description(4), " Increment count as the input CLOSES to ground, Reset Code: empty");
}

TEST_F(InputsViewTest, IntrusionCodeShowsArmAndDisarmCodes) {
  vcl::ScopedBeepCounter beeps;
  MakePoint(4, PointType::Intrusion);
  Select(4);
  EXPECT_EQ(view->ArmCodeText->Caption(), "");
  EXPECT_EQ(view->DisarmCodeText->Caption(), "");
  Type(view->IntruderDtmfEdit, "4321");
  EXPECT_EQ(Point(4)->OffCode, "4321");
  EXPECT_EQ(view->ArmCodeText->Caption(), "43211");
  EXPECT_EQ(view->DisarmCodeText->Caption(), "43210");
  TypeText("Z");
  EXPECT_EQ(beeps.Count(), 1);
  EXPECT_EQ(view->ArmCodeText->Caption(), "43211");
  // The record keeps the code through an encode and decode.
  Point(4)->Decode();
  EXPECT_EQ(Point(4)->OffCode, "4321");
}

TEST_F(InputsViewTest, ScaleButtonsAndUnitsStoreTheirValue) {
  MakePoint(4, PointType::Accumulator).Decimals = 1;
  Select(4);
  EXPECT_TRUE(view->AccumSecBtn->Checked());
  Click(view->AccumHrBtn);
  EXPECT_EQ(Point(4)->Decimals, 4);
  EXPECT_EQ(Description(4), " Accumulate time when the input is CLOSED to ground, Resolution: hours, Reset Code: empty");

  MakePoint(4, PointType::Totalizer).Decimals = 0;
  Select(4);
  Click(view->TotalizerScale[3]);
  EXPECT_EQ(Point(4)->Decimals, 3);
  vcl::testing::Choose(view->EditUnits1, "Gallons");
  EXPECT_EQ(Point(4)->Unit, 8);
  vcl::testing::Choose(view->EditUnits2, "per Hour");
  EXPECT_EQ(Point(4)->UnitPerTime, 2);
}

TEST_F(InputsViewTest, ShiftInputChoosesBetweenAdvanceAndSelect) {
  MakePoint(2, PointType::PushButton);
  General()->AckInput = 0;
  General()->ShiftInput = 3;
  General()->ShiftCount = 1;
  Select(2);
  EXPECT_EQ(view->SpecialBtnPushbtn->Caption(), "ADVANCE to the next shift when the switch opens.");
  EXPECT_TRUE(view->SpecialBtnToggle->Visible());
  EXPECT_FALSE(view->SpecialBtnToggle->Enabled());
  EXPECT_TRUE(view->SpecialBtnPushbtn->Checked());
  EXPECT_FALSE(view->EnableCheckBox->Visible());
  EXPECT_FALSE(view->GroupLabel->Visible());

  General()->ShiftCount = 2;
  Select(2);
  EXPECT_TRUE(view->SpecialBtnToggle->Enabled());
  Click(view->SpecialBtnToggle);
  EXPECT_EQ(Point(2)->Type, PointType::ShiftToggle);
  EXPECT_EQ(General()->ShiftInput, 0x83);
  EXPECT_EQ(Description(2), " Select Shift 1 or Shift 2");
  Click(view->SpecialBtnPushbtn);
  EXPECT_EQ(Point(2)->Type, PointType::PushButton);
  EXPECT_EQ(General()->ShiftInput, 3);

  General()->AckInput = 3;
  Select(2);
  EXPECT_EQ(view->SpecialBtnPushbtn->Caption(), "Acknoweldge alarms when the switch opens.");
  EXPECT_FALSE(view->SpecialBtnToggle->Visible());
}

TEST_F(InputsViewTest, SystemAlarmBoxesSetTheirConditionBits) {
  MakePoint(11, PointType::InternalStatus).HighRawLimit = 0x05;
  Select(11);
  EXPECT_TRUE(view->StatusCheckBox[0]->Checked());
  EXPECT_FALSE(view->StatusCheckBox[1]->Checked());
  EXPECT_TRUE(view->StatusCheckBox[2]->Checked());
  EXPECT_EQ(view->StatusCheckBox[6]->Caption(), "7.  Cellphone signal strength is low");
  Click(view->StatusCheckBox[7]);
  EXPECT_EQ(Point(11)->HighRawLimit, 0x85);
  Click(view->StatusCheckBox[0]);
  EXPECT_EQ(Point(11)->HighRawLimit, 0x84);
}

// ---------------------------------------------------------------------------
// Analog panel

TEST_F(InputsViewTest, AlarmSwitchesStoreTheirRawLevels) {
  AlarmDbaseObject& p = AnalogPoint(4, 5);
  p.LowLimit = 0;       // at the range minimum
  p.HighLimit = 1000;   // at the range maximum
  Select(4);
  EXPECT_EQ(view->AnalogTrackbar->Hint(), "Alarm High: off\nAlarm Low: off");
  EXPECT_EQ(view->SetpointLo->Text(), "off");
  EXPECT_FALSE(view->SetpointLo->Enabled());
  EXPECT_EQ(view->LoAlarm->Height(), 0);

  Click(view->LoEnable);
  EXPECT_EQ(p.LowRawLimit, 1);
  EXPECT_EQ(p.LowRawReset, 1 + p.HysteresisCounts);
  Click(view->HiEnable);
  EXPECT_EQ(p.HighRawLimit, 4094);
  EXPECT_EQ(p.HighRawReset, 4094 - p.HysteresisCounts);
  EXPECT_FALSE(view->LoHighlight->Visible());
  EXPECT_FALSE(view->HiHighlight->Visible());
  EXPECT_TRUE(view->SetpointHi->Enabled());
  EXPECT_EQ(view->SetpointHi->Text(), "100.0");
  EXPECT_EQ(Description(4), " Setpoint Low: 0.0, Setpoint High: 100.0");

  Click(view->LoEnable);
  EXPECT_EQ(p.LowRawLimit, 0);
  EXPECT_EQ(p.LowRawReset, 1);
  EXPECT_EQ(view->SetpointLo->Text(), "off");
  Click(view->HiEnable);
  EXPECT_EQ(p.HighRawLimit, 4095);
  EXPECT_EQ(p.HighRawReset, 4094);
  EXPECT_EQ(Row(4)[3], " Monitor");
}

TEST_F(InputsViewTest, SetpointExitChecksBoundsInWholeUnitsAndConflicts) {
  AlarmDbaseObject& p = AnalogPoint(4, 5);
  p.HighLimit = 755;
  p.HighRawLimit = p.ScaledToRaw(755);
  p.HighRawReset = p.HighRawLimit - p.HysteresisCounts;
  p.LowLimit = 250;
  p.LowRawLimit = p.ScaledToRaw(250);
  p.LowRawReset = p.LowRawLimit + p.HysteresisCounts;
  Select(4);
  EXPECT_EQ(view->AnalogTrackbar->Hint(), "Alarm High: 75.5 (Reset: 70.5)\nAlarm Low: 25.0 (Reset: 29.9)");

  // 75.3 is above the high setpoint in whole units (75).
  Retype(view->SetpointLo, "75.3");
  FocusControl(view->tag);
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 75");
  EXPECT_EQ(prompts.Messages().back().caption, "Number Edit");
  EXPECT_EQ(p.LowLimit, 250);
  EXPECT_EQ(p.LowLimitHighlight, 1);
  EXPECT_EQ(view->SetpointLo->Text(), "75.3");

  // 75 passes the bounds and leaves no normal state: stored with a mark.
  Retype(view->SetpointLo, "75");
  FocusControl(view->tag);
  EXPECT_EQ(LastMessage(), "Selection does not allow the input to be in a non-alarming state");
  EXPECT_EQ(prompts.Messages().back().caption, "Setpoint Error");
  EXPECT_EQ(p.LowLimit, 750);
  EXPECT_EQ(p.LowRawLimit, p.ScaledToRaw(750));
  EXPECT_TRUE(view->LoHighlight->Visible());
  EXPECT_TRUE(view->SetpointLo->Focused());
  EXPECT_EQ(view->SetpointLo->SelLength(), int(view->SetpointLo->Text().size()));
  EXPECT_EQ(host.Changed, 1);

  // A fitting setpoint clears the mark at the next refresh.
  prompts.Clear();
  Retype(view->SetpointLo, "20");
  FocusControl(view->tag);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(p.LowLimit, 200);
  EXPECT_FALSE(view->LoHighlight->Visible());
  EXPECT_EQ(Description(4), " Setpoint Low: 20.0, Setpoint High: 75.5");
}

TEST_F(InputsViewTest, TypedSetpointsTurnRedWhenOutOfPlace) {
  AlarmDbaseObject& p = AnalogPoint(4, 0);
  p.LowLimit = 250;
  p.LowRawLimit = p.ScaledToRaw(250);
  p.HighLimit = 500;
  p.HighRawLimit = p.ScaledToRaw(500);
  Select(4);
  Retype(view->SetpointHi, "20");
  EXPECT_EQ(view->SetpointHi->Font().Color(), vcl::clRed);
  Retype(view->SetpointHi, "60");
  EXPECT_EQ(view->SetpointHi->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(p.HighLimit, 500);  // nothing stored while typing
  // Enter moves to the other setpoint, which checks the high one on exit.
  PressKey(Qt::Key_Return);
  EXPECT_TRUE(view->SetpointLo->Focused());
  EXPECT_EQ(p.HighLimit, 600);
}

TEST_F(InputsViewTest, ScaleShowsTheRangeWithItsTicks) {
  struct Case {
    int min, max;
    int shownMin, shownMax, ticks;
  } cases[] = {
      {0, 150, 0, 150, 10},        {0, 999, 0, 999, 50},       {-500, 1000, -500, 1000, 100},
      {0, 10000, 0, 10000, 1000},  {0, 15000, 0, 200, 50},     {-12000, 500, -200, 500, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    AlarmDbaseObject& p = AnalogPoint(4, 5);
    p.EngMin = c.min;
    p.EngMax = c.max;
    p.UpdateScaling();
    Select(4);
    EXPECT_EQ(view->AnalogTrackbar->Min(), c.shownMin);
    EXPECT_EQ(view->AnalogTrackbar->Max(), c.shownMax);
    EXPECT_EQ(view->AnalogTrackbar->Frequency(), c.ticks);
    EXPECT_EQ(view->MaxLabel->Caption(), p.ScaledText(c.max));
    EXPECT_EQ(p.EngMax, c.max);
    EXPECT_EQ(p.EngMin, c.min);
  }
}

TEST_F(InputsViewTest, BarsShowTheAlarmRegions) {
  struct Case {
    int rawMin, rawMax, low, high;
    int lowHeight, highHeight;
  } cases[] = {
      {0, 4095, 2048, 3071, 105, 52},
      {0, 4095, 0, 4095, 0, 0},
      {819, 4095, 500, 4096, 0, 0},   // levels outside the raw range
      {2000, 2000, 2000, 2000, 0, 0}, // an empty raw range has no bars
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rawMin) + ".." + std::to_string(c.rawMax));
    AlarmDbaseObject& p = AnalogPoint(4, 5);
    p.RawAtMin = c.rawMin;
    p.RawAtMax = c.rawMax;
    p.LowRawLimit = c.low;
    p.HighRawLimit = c.high;
    Select(4);
    EXPECT_EQ(view->LoAlarm->Height(), c.lowHeight);
    EXPECT_EQ(view->LoAlarm->Top(), 228 - c.lowHeight);
    EXPECT_EQ(view->HiAlarm->Height(), c.highHeight);
    EXPECT_EQ(view->HiAlarm->Top(), 19);
  }
}

}  // namespace
}  // namespace rb7
