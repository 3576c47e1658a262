// The texts of the point grid's rows, from a database in memory.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Framepointgrid.h"

namespace {

using namespace PointTypes;
using PointSetup = std::function<void(AlarmDbaseObject&)>;

class PointGridTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
  }
  void TearDown() override {
    DestroyDatabase();
    MainForm->ResetEditorState();
  }
  // Point i as a new point of the type, reporting to group 1, changed by
  // the setup.
  static AlarmDbaseObject& Make(int i, int type, const PointSetup& setup = {}) {
    AlarmDbaseObject& p = table::Point(i);
    p.SetType(type, i, 0);
    p.GroupEnable = 1;
    if (setup) setup(p);
    p.UpdateScaling();
    return p;
  }
};

// Point 40 is input 9 of block 2: its partners 8 and 12 places earlier are
// points 32 and 28, the one 8 places on point 48.
constexpr int P = 40;

TEST_F(PointGridTextTest, ReferenceIsBlockAndInputNumber) {
  EXPECT_EQ(pointgrid::RefText(187), " 11-12");
  EXPECT_EQ(pointgrid::RefText(0), " 0-1");
  EXPECT_EQ(pointgrid::RefText(511), " 31-16");
}

TEST_F(PointGridTextTest, InputNumberFollowsTheModuleThatOwnsTheBlock) {
  const std::vector<std::string> m1{" 1", " 2", " 3", " 4", " 5", " 1", " 2", " ", " ", " ", " ", " ", " ", " ", " ", " "};
  const std::vector<std::string> phone{" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8",
                                       " 1", " 2", " 3", " 4", " ", " ", " ", " "};
  std::vector<std::string> all, none(16, " ");
  for (int k = 1; k <= 16; ++k) all.push_back(" " + std::to_string(k));
  const struct {
    const char* name;
    int slot, moduleType;
    std::vector<std::string> texts;
  } cases[] = {
      {"main module", 3, ModuleTypes::M1, m1}, {"W1", 3, 32, phone},         {"W4", 3, 35, phone},
      {"T1", 3, ModuleTypes::T1, phone},       {"D1", 3, ModuleTypes::D1, all}, {"A1", 3, ModuleTypes::A1, all},
      {"empty slot", 3, ModuleTypes::Empty, none}, {"no owner", 255, ModuleTypes::D1, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table::Module(3).SetModuleType(c.moduleType);
    table::Block(5).ModuleSlot = c.slot;
    for (int o = 0; o < 16; ++o) EXPECT_EQ(pointgrid::IoText(80 + o), c.texts[size_t(o)]) << o;
  }
}

TEST_F(PointGridTextTest, TypeTextNamesTheKindOfPoint) {
  const struct {
    const char* name;
    int index, type;
    PointSetup setup;
    const char* text;
  } cases[] = {
      {"digital input", P, DigitalInput, {}, " Digital Input"},
      {"watchdog", P, Watchdog, {}, " Watchdog"},
      {"voltage input", P, VoltageInput, [](auto& p) { p.InputKind = 0x58; }, " Voltage Input"},
      {"RF power sensor on 5 V", P, VoltageInput, [](auto& p) { p.InputKind = 0x5C; }, " RF Sensor Input"},
      {"RF power sensor on 10 V", P, VoltageInput, [](auto& p) { p.InputKind = 0x5D; }, " RF Sensor Input"},
      {"current loop", P, CurrentLoop, {}, " Current Loop"},
      {"VSWR input whose partner monitors PTT", 33, CurrentLoop,
       [](auto& p) {
         p.InputKind = 0x6E;
         p.RfQualify = 0x80;
         table::Point(41).RfQualify = 0x10;
       },
       " VSWR / PTT Input"},
      {"VSWR input alone", 33, CurrentLoop,
       [](auto& p) {
         p.InputKind = 0x6E;
         p.RfQualify = 0x80;
       },
       " VSWR "},
      {"PTT input", 33, CurrentLoop,
       [](auto& p) {
         p.InputKind = 0x6E;
         p.RfQualify = 0x10;
       },
       " PTT Input"},
      {"reserved RF input", 33, CurrentLoop, [](auto& p) { p.InputKind = 0x6E; }, " Reserved "},
      // The partner of the last points would lie beyond the database.
      {"VSWR input at the last point", 511, CurrentLoop,
       [](auto& p) {
         p.InputKind = 0x6E;
         p.RfQualify = 0x80;
       },
       " VSWR "},
      {"PLC coil", P, PlcBit, [](auto& p) { p.KindFlag = 1; }, " PLC Coil Output"},
      {"PLC bit", P, PlcBit, {}, " PLC Bit Register"},
      {"PLC register", P, PlcRegister, {}, " PLC Integer Register"},
      {"PLC bit comm watch", P, PlcBitWatch, {}, " PLC Comm Watch"},
      {"PLC register comm watch", P, PlcRegisterWatch, {}, " PLC Comm Watch"},
      {"open collector", P, OpenCollector, {}, " O.C. Out"},
      {"RF input", P, RfInput, {}, " RF In"},
      {"internal status", P, InternalStatus, {}, " Internal Status"},
      {"unused", P, Unused, {}, " not available"},
      {"unknown code", P, 7, {}, " not available"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.index, c.type, c.setup);
    EXPECT_EQ(pointgrid::TypeText(c.index), c.text);
    table::Point(41).RfQualify = 0;
  }
}

TEST_F(PointGridTextTest, NameIsEmptyForPointsWithoutAType) {
  Make(P, DigitalInput, [](auto& p) { p.Name = "door"; });
  EXPECT_EQ(pointgrid::NameText(P), " door");
  Make(P, Unused);
  EXPECT_EQ(pointgrid::NameText(P), "");
}

// A name shows the same whether it was just typed or read back from the
// record, which pads it with blanks to its 16 places.
TEST_F(PointGridTextTest, ANameShowsTheSameTypedAndReadBack) {
  AlarmDbaseObject& p = Make(P, DigitalInput, [](auto& p) { p.Name = "Tank Level"; });
  EXPECT_EQ(pointgrid::NameText(P), " Tank Level");
  uint8_t changed = 0;
  p.Encode(&changed);
  p.Name = std::string(16, 'x');
  p.Decode();
  EXPECT_EQ(pointgrid::NameText(P), " Tank Level");
}

TEST_F(PointGridTextTest, GroupTextShowsTheGroupOrADash) {
  const struct {
    int type, groupEnable, group;
    const char* text;
  } cases[] = {{DigitalInput, 1, 0, " 1"}, {PlcRegister, 1, 7, " 8"}, {DigitalInput, 0, 3, " - "},
               {DigitalInput, 2, 3, " - "}, {AutoRelay, 1, 0, "  "},  {ShiftStatus, 1, 0, "  "},
               {GroupStatus, 1, 0, "  "},   {Unused, 1, 0, "  "}};
  for (const auto& c : cases) {
    Make(P, c.type, [&](auto& p) {
      p.GroupEnable = c.groupEnable;
      p.Group = c.group;
    });
    EXPECT_EQ(pointgrid::GroupText(P), c.text) << c.type << " " << c.groupEnable;
  }
}

TEST_F(PointGridTextTest, DescriptionSumsUpThePointsSettings) {
  const struct {
    const char* name;
    int index, type;
    PointSetup setup;
    const char* text;
  } cases[] = {
      {"digital input", P, DigitalInput, {}, " Alarm when input is GND, momentary operation"},
      {"disabled digital input", P, DigitalInput, [](auto& p) { p.GroupEnable = 0; }, " disabled"},
      {"remote digital input", P, RemoteDigital,
       [](auto& p) {
         p.Polarity = 1;
         p.Latching = 1;
       },
       " Alarm when input is 0, latching operation"},
      {"remote site not used", P, RemoteSite, [](auto& p) { p.GroupEnable = 0; }, " not used"},
      {"remote site", P, RemoteSite, {}, " enabled"},
      {"watchdog", P, Watchdog,
       [](auto& p) {
         p.InputKind = 1;
         p.HighLimit = 30;
         p.Decimals = 1;
       },
       " Reset timer on transitions to +V, timeout at 30 sec, momentary operation"},
      {"watchdog without a connection", P, Watchdog,
       [](auto& p) {
         p.InputKind = 3;
         p.HighLimit = 30;
         p.Decimals = 2;
       },
       ", timeout at 30 min, momentary operation"},
      {"interval", P, Interval,
       [](auto& p) {
         p.InputKind = 2;
         p.Polarity = 1;
         p.Decimals = 2;
       },
       " Time when input is GND, Resolution: min"},
      {"totalizer of any transition", P, Totalizer, [](auto& p) { p.Polarity = 2; },
       " Counts any transition, Reset Code: empty"},
      {"totalizer", P, Totalizer,
       [](auto& p) {
         p.InputKind = 2;
         p.Polarity = 1;
         p.TxCode = "12#";
       },
       " Counts transitions to GND, Reset Code: 12#"},
      {"voltage input", P, VoltageInput, {}, " Setpoint Low: 25.0, Setpoint High: 75.0, momentary operation"},
      {"high alarm only", P, VoltageInput, [](auto& p) { p.LowLimit = 0; },
       " Setpoint High: 75.0, momentary operation"},
      {"no alarm", P, VoltageInput,
       [](auto& p) {
         p.LowLimit = 0;
         p.HighLimit = 65535;
       },
       " Monitor only"},
      {"low alarm only, latching", P, PlcRegister,
       [](auto& p) {
         p.HighLimit = 65535;
         p.Latching = 1;
       },
       " Setpoint Low: 25.0, latching operation"},
      {"setpoints with two decimals", P, RemotePower, {}, " Setpoint Low: 10.00, Setpoint High: 18.00, momentary operation"},
      {"disabled register", P, PlcRegister, [](auto& p) { p.GroupEnable = 0; }, " disabled"},
      {"disabled voltage input", P, VoltageInput, [](auto& p) { p.GroupEnable = 0; }, " disabled"},
      {"forward sensor", P, VoltageInput,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x21;
         table::Point(32).RfQualify = 0x80;
       },
       " Forward sensor for Input 2-1 (VSWR Alarm)"},
      {"reverse sensor", 45, VoltageInput,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x21;
         table::Point(33).RfQualify = 0x80;
       },
       " Reverse sensor for Input 2-2 (VSWR Alarm)"},
      {"sensor of an input without VSWR", P, VoltageInput,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x21;
       },
       " disabled"},
      // Inputs 1-8 have no sensor partner before them in their block; the
      // input eight places earlier belongs to another block.
      {"sensor among inputs 1-8", 32, VoltageInput,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x21;
         table::Point(24).RfQualify = 0x80;
       },
       " disabled"},
      {"PTT monitor", 33, CurrentLoop,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x01;
         table::Point(41).RfQualify = 0x10;
       },
       " PTT monitor for Forward Power sensor on Input 2-10"},
      {"PTT monitor near the last point", 505, CurrentLoop,
       [](auto& p) {
         p.GroupEnable = 0;
         p.RfSensor = 0x01;
       },
       " disabled"},
      {"RF input", P, RfInput, {}, " not supported"},
      {"open collector", P, OpenCollector,
       [](auto& p) {
         p.TxCode = "1";
         p.OnDebounce = 0;
       },
       " On Code: 1, Off Code: empty"},
      {"relay with a timer", P, Relay,
       [](auto& p) {
         p.OffCode = "2";
         p.OnDebounce = 5;
         p.Decimals = 1;
       },
       " On Code: empty, Off Code: 2, Time: 5 sec"},
      {"remote output", P, RemoteOutput, [](auto& p) { p.GroupEnable = 0; }, " disabled"},
      {"auto relay 1", 5, AutoRelay,
       [](auto&) {
         table::General().Relay1Settings[0] = 0;
         table::General().Relay1Settings[1] = 0x07;
       },
       " New Alarm Exists in Groups 1, 2 or 3"},
      {"auto relay 2 with its timer", 6, AutoRelay,
       [](auto& p) {
         table::General().Relay2Settings[0] = 2;
         table::General().Relay2Settings[1] = 0x10;
         p.OnDebounce = 3;
         p.Decimals = 2;
       },
       " Alarms Acknowledged in Group 5; On Timer = 3 min"},
      {"two groups", 6, AutoRelay,
       [](auto&) {
         table::General().Relay2Settings[0] = 1;
         table::General().Relay2Settings[1] = 0x81;
       },
       " Any Alarm Exists in Groups 1 or 8"},
      {"four groups", 5, AutoRelay,
       [](auto&) {
         table::General().Relay1Settings[0] = 1;
         table::General().Relay1Settings[1] = 0x0F;
       },
       " Any Alarm Exists in Groups 1, 2, 3 or 4"},
      {"error condition", 5, AutoRelay,
       [](auto&) {
         table::General().Relay1Settings[0] = 3;
         table::General().Relay1Settings[1] = 0xFF;
       },
       " Error Condition Exists"},
      {"auto relay elsewhere", 7, AutoRelay, {}, " Disabled"},
      {"PLC coil", P, PlcBit,
       [](auto& p) {
         p.KindFlag = 1;
         p.TxCode = "5";
         p.OffCode = "6";
       },
       " On Code: 5, Off Code: 6"},
      {"disabled PLC coil", P, PlcBit,
       [](auto& p) {
         p.KindFlag = 1;
         p.GroupEnable = 0;
       },
       " disabled"},
      {"PLC bit alarming on 0", P, PlcBit, [](auto& p) { p.Polarity = 1; },
       " Alarm when input is 0, momentary operation"},
      {"accumulator", P, Accumulator, [](auto& p) { p.Decimals = 3; },
       " Accumulate time when input is GND, Resolution: 0.1 hr, Reset Code: empty"},
      {"accumulator of another resolution", P, Accumulator, [](auto& p) { p.Decimals = 7; },
       " Accumulate time when input is GND, Reset Code: empty"},
      {"internal status", P, InternalStatus, {}, " Internally generated"},
      {"shift status", P, ShiftStatus, {}, " Current Shift"},
      {"group status", P, GroupStatus, {}, " Coded Status"},
      {"PLC totalizer", P, PlcTotalizer, {}, " Totalizer"},
      {"comm watch of a master", P, PlcBitWatch,
       [](auto& p) {
         table::Block(P / 16).Protocol = 8;
         p.HighLimit = 3;
       },
       " Alarm after 3 failures, momentary operation"},
      {"comm watch of a slave", P, PlcRegisterWatch,
       [](auto& p) {
         table::Block(P / 16).Protocol = 0;
         p.HighLimit = 10;
         p.Decimals = 1;
       },
       " Alarm after 10 sec, momentary operation"},
      {"remote comm", P, RemoteComm,
       [](auto& p) {
         p.HighLimit = 15;
         p.Latching = 1;
       },
       " Alarm after 15 min, latching operation"},
      {"unused", P, Unused, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : {24, 32, 33, 41}) table::Point(k).RfQualify = 0;
    Make(c.index, c.type, c.setup);
    EXPECT_EQ(pointgrid::DescriptionText(c.index), c.text);
  }
}

}  // namespace
