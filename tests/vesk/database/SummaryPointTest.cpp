#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/vesk/database/SummaryTestDatabase.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/Summary.h"

namespace {

using Lines = std::vector<std::string>;
namespace T = PointTypes;

class SummaryPointTest : public SummaryDatabaseTest {
 protected:
  // A point of the database given a type with its defaults, then edited.
  static AlarmDbaseObject& Make(int index, int type, int inputKind = 0) {
    AlarmDbaseObject& p = table::Point(index);
    p.SetType(type, index, inputKind);
    p.Name = "P";
    p.GroupEnable = 1;
    p.Group = 2;
    return p;
  }
  static Lines Summary(int index) {
    platform::Strings list;
    SummaryOfPoint(table::Point(index), list, index);
    return list.Lines();
  }
  // The lines after the header.
  static Lines Body(int index) {
    Lines all = Summary(index);
    return Lines(all.begin() + 1, all.end());
  }
};

TEST_F(SummaryPointTest, HeaderPadsOrCutsTheNameToSixteen) {
  Make(37, T::Unused).Name = "Pump";
  EXPECT_EQ(Summary(37), Lines({"2-6:\tPump            "}));
  Make(511, T::Unused).Name = "A name longer than sixteen";
  EXPECT_EQ(Summary(511), Lines({"31-16:\tA name longer th"}));
  Make(0, T::Unused).Name = "";
  EXPECT_EQ(Summary(0), Lines({"0-1:\t                "}));
}

struct TypeCase {
  const char* name;
  int type;
  std::function<void(AlarmDbaseObject&)> edit;
  Lines body;
};

TEST_F(SummaryPointTest, LinesByType) {
  const TypeCase cases[] = {
      {"digital input in tens of milliseconds", T::DigitalInput,
       [](auto& p) {
         p.OnDebounce = 10;
         p.OffDebounce = 25;
       },
       {"\t\tType: Digital Input", "\t\tGroup: 3", "\t\tDebounce: 100/250 msec", "\t\tFormat: Momentary",
        "\t\tDTMF Tx Code: empty"}},
      {"digital input in seconds, latching, disabled", T::DigitalInput,
       [](auto& p) {
         p.OnDebounce = 10;
         p.OffDebounce = 25;
         p.DebounceInSeconds = 1;
         p.Latching = 1;
         p.GroupEnable = 0;
         p.TxCode = "12#";
       },
       {"\t\tType: Digital Input", "\t\tGroup: Disabled", "\t\tDebounce: 10/25 sec", "\t\tFormat: Latching",
        "\t\tDTMF Tx Code: 12#"}},
      {"watchdog in seconds", T::Watchdog,
       [](auto& p) {
         p.HighLimit = 30;
         p.Decimals = 1;
       },
       {"\t\tType: Watchdog Timer", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Momentary",
        "\t\tTimeout: 30 sec", "\t\tDTMF Tx Code: empty"}},
      {"watchdog in minutes", T::Watchdog,
       [](auto& p) {
         p.HighLimit = 30;
         p.Decimals = 2;
       },
       {"\t\tType: Watchdog Timer", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Momentary",
        "\t\tTimeout: 30 min", "\t\tDTMF Tx Code: empty"}},
      {"interval in minutes", T::Interval, [](auto& p) { p.Decimals = 2; },
       {"\t\tType: Interval", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tTime in: minutes",
        "\t\tDTMF Tx Code: empty"}},
      {"totalizer", T::Totalizer, [](auto& p) { p.TxCode = "99"; },
       {"\t\tType: Totalizer", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tDTMF Reset Code: 99"}},
      {"accumulator in tenths of an hour", T::Accumulator, [](auto& p) { p.Decimals = 3; },
       {"\t\tType: Accumulator", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tTime in: 0.1 hours",
        "\t\tDTMF Reset Code: empty"}},
      {"accumulator with an unknown unit", T::Accumulator, [](auto& p) { p.Decimals = 7; },
       {"\t\tType: Accumulator", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tTime in: ",
        "\t\tDTMF Reset Code: empty"}},
      {"relay without on timer", T::Relay, [](auto& p) { p.TxCode = "1"; },
       {"\t\tType: Relay", "\t\tGroup: 3", "\t\tDTMF On Code: 1, Off Code: empty"}},
      {"relay with on timer in seconds", T::Relay,
       [](auto& p) {
         p.OnDebounce = 45;
         p.Decimals = 1;
         p.OffCode = "2";
       },
       {"\t\tType: Relay", "\t\tGroup: 3", "\t\tDTMF On Code: empty, Off Code: 2", "\t\tOn Timer = 45 sec"}},
      {"PLC coil output", T::PlcBit, [](auto& p) { p.KindFlag = 1; },
       {"\t\tType: PLC Digital Output", "\t\tGroup: 3", "\t\tDTMF On Code: empty, Off Code: empty"}},
      {"PLC bit register", T::PlcBit, [](auto& p) { p.KindFlag = 0; },
       {"\t\tType: PLC Bit Register", "\t\tGroup: 3", "\t\tFormat: Momentary", "\t\tAlarm when: 1",
        "\t\tDTMF Tx Code: empty"}},
      {"remote digital input alarming on 0", T::RemoteDigital, [](auto& p) { p.Polarity = 1; },
       {"\t\tType: Remote Digital Input", "\t\tGroup: 3", "\t\tFormat: Momentary", "\t\tAlarm when: 0",
        "\t\tDTMF Tx Code: empty"}},
      {"remote site identifier not reporting", T::RemoteSite, [](auto& p) { p.GroupEnable = 0; },
       {"\t\tType: Remote Site Identifier", "\t\tGroup: not used"}},
      {"remote digital output", T::RemoteOutput, nullptr, {"\t\tType: Remote Digital Output", "\t\tGroup: 3"}},
      {"internal alarm", T::InternalStatus, nullptr,
       {"\t\tType: Internal Alarm", "\t\tGroup: 3", "\t\tFormat: Momentary", "\t\tDTMF Tx Code: empty"}},
      {"shift status", T::ShiftStatus, nullptr, {"\t\tType: Shift Status", "\t\tGroup: 3"}},
      {"PLC totalizer", T::PlcTotalizer, nullptr, {"\t\tType: PLC Totalizer", "\t\tGroup: 3"}},
      {"PLC bit comm fail", T::PlcBitWatch, [](auto& p) { p.HighLimit = 3; },
       {"\t\tType: PLC Comm Fail", "\t\tGroup: 3", "\t\tPoll fail count: 3", "\t\tFormat: Momentary",
        "\t\tDTMF Tx Code: empty"}},
      {"PLC register comm fail", T::PlcRegisterWatch, [](auto& p) { p.HighLimit = 5; },
       {"\t\tType: PLC Comm Fail", "\t\tGroup: 3", "\t\tPoll fail count: 5", "\t\tFormat: Momentary",
        "\t\tDTMF Tx Code: empty"}},
      {"remote comm fail", T::RemoteComm,
       [](auto& p) {
         p.HighLimit = 15;
         p.Latching = 1;
       },
       {"\t\tType: Remote Comm Fail", "\t\tGroup: 3", "\t\tPoll fail time: 15 minutes", "\t\tFormat: Latching",
        "\t\tDTMF Tx Code: empty"}},
      {"open-collector output: header only", T::OpenCollector, nullptr, {}},
      {"RF input: header only", T::RfInput, nullptr, {}},
      {"unused point: header only", T::Unused, nullptr, {}},
      {"unknown type code: header only", 77, nullptr, {}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmDbaseObject& p = Make(20, c.type == 77 ? T::Unused : c.type);
    if (c.type == 77) p.PointType = 77;
    if (c.edit) c.edit(p);
    EXPECT_EQ(Body(20), c.body);
  }
}

TEST_F(SummaryPointTest, AnalogLinesFollowTheLimitsInUse) {
  const TypeCase cases[] = {
      {"both limits", T::VoltageInput,
       [](auto& p) {
         p.InputKind = 0x0A;
         p.LowLimit = 100;
         p.HighLimit = 3000;
         p.SetpointLow = 250;
         p.SetpointHigh = 750;
         p.Decimals = 1;
         p.HysteresisPercent = 5;
         p.TxCode = "7";
       },
       {"\t\tType: 0-30V Analog Input", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Momentary",
        "\t\tSetpoint: Low: 25.0, High: 75.0, Hyst: 5%", "\t\tDTMF Tx Code: 7"}},
      {"monitor only: limits at the ends of the raw range", T::CurrentLoop,
       [](auto& p) {
         p.InputKind = 0x0B;
         p.LowLimit = p.RawMin();
         p.HighLimit = p.RawMax();
       },
       {"\t\tType: 4-20mA Analog Input", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Monitor only"}},
      {"high limit only, two decimals", T::VoltageInput,
       [](auto& p) {
         p.InputKind = 0x08;
         p.LowLimit = p.RawMin();
         p.HighLimit = 2000;
         p.SetpointHigh = 1805;
         p.Decimals = 2;
         p.HysteresisPercent = 3;
       },
       {"\t\tType: 0-5V Analog Input", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Momentary",
        "\t\tSetpoint: High: 18.05, Hyst: 3%", "\t\tDTMF Tx Code: empty"}},
      {"low limit only, negative setpoint", T::VoltageInput,
       [](auto& p) {
         p.InputKind = 0x09;
         p.LowLimit = 10;
         p.HighLimit = p.RawMax();
         p.SetpointLow = -5;
         p.Decimals = 1;
         p.Latching = 1;
       },
       {"\t\tType: 0-10V Analog Input", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Latching",
        "\t\tSetpoint: Low: -0.5, Hyst: 5%", "\t\tDTMF Tx Code: empty"}},
      {"input kind without a type name", T::VoltageInput,
       [](auto& p) {
         p.InputKind = 0x05;
         p.LowLimit = p.RawMin();
         p.HighLimit = p.RawMax();
       },
       {"\t\t ", "\t\tGroup: 3", "\t\tDebounce: 100/100 msec", "\t\tFormat: Monitor only"}},
      {"remote analog: no debounce", T::RemoteAnalog,
       [](auto& p) {
         p.LowLimit = 1;
         p.HighLimit = p.RawMax();
         p.SetpointLow = 3;
         p.Decimals = 0;
       },
       {"\t\tType: Remote Analog Input", "\t\tGroup: 3", "\t\tFormat: Momentary", "\t\tSetpoint: Low: 3.0, Hyst: 5%",
        "\t\tDTMF Tx Code: empty"}},
      {"remote power monitor only", T::RemotePower,
       [](auto& p) {
         p.LowLimit = p.RawMin();
         p.HighLimit = p.RawMax();
       },
       {"\t\tType: Remote Power Input", "\t\tGroup: 3", "\t\tFormat: Monitor only"}},
      {"remote signal strength with its defaults", T::RemoteRssi, nullptr,
       {"\t\tType: Remote Signal Strength Input", "\t\tGroup: 3", "\t\tFormat: Momentary",
        "\t\tSetpoint: Low: -110.0, Hyst: 5%", "\t\tDTMF Tx Code: empty"}},
      {"PLC integer register", T::PlcRegister,
       [](auto& p) {
         p.LowLimit = p.RawMin();
         p.HighLimit = p.RawMax();
       },
       {"\t\tType: PLC Integer Register", "\t\tGroup: 3", "\t\tFormat: Monitor only"}},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmDbaseObject& p = Make(20, c.type);
    if (c.edit) c.edit(p);
    EXPECT_EQ(Body(20), c.body);
  }
}

// RF power sensors: a power input at offset 0-7 of its block works with the
// forward sensor 8 places and the reverse sensor 12 places after it.
TEST_F(SummaryPointTest, RfPowerSensorsNameTheirNeighbours) {
  auto rf = [](int index, int kind, int qualify) {
    AlarmDbaseObject& p = Make(index, T::VoltageInput, kind);
    p.InputKind = kind;
    p.RfQualify = qualify;
    p.LowLimit = p.RawMin();
    p.HighLimit = p.RawMax();
    return Body(index).front();
  };
  EXPECT_EQ(rf(34, 0x0E, 0x90),
            "\t\tType: RF Power Sensor\n\t\t   Internal VSWR calculation for Inputs 2-11 and 2-15"
            "\n\t\t   PTT monitor for Input 2-11");
  EXPECT_EQ(rf(34, 0x0E, 0x00), "\t\tType: RF Power Sensor");

  // Offset 9: the forward-sensor line only while the power input asks for VSWR.
  table::Point(33).RfQualify = 0x80;
  EXPECT_EQ(rf(41, 0x0C, 0x00),
            "\t\tType: RF Power Sensor\n\t\t   Uses TX power to qualify the reading"
            "\n\t\t   Used by Input 2-2 as the forward power sensor");
  table::Point(33).RfQualify = 0x00;
  EXPECT_EQ(rf(41, 0x0C, 0x40), "\t\tType: RF Power Sensor");
  EXPECT_EQ(rf(41, 0x0D, 0x10), "\t\tType: RF Power Sensor\n\t\t   Uses Input 2-2 for PTT monitoring");

  // Offset 13: always the reverse sensor of the point 12 places before.
  EXPECT_EQ(rf(45, 0x0D, 0x40), "\t\tType: RF Power Sensor\n\t\t   Used by Input 2-2 as the reverse power sensor");

  // The last block: the labels of the neighbours beyond the table are shown
  // as their numbers, nothing is read there.
  EXPECT_EQ(rf(507, 0x0E, 0x80),
            "\t\tType: RF Power Sensor\n\t\t   Internal VSWR calculation for Inputs 32-4 and 32-8");
}

TEST_F(SummaryPointTest, GroupStatusNamesItsGroup) {
  Make(12, T::GroupStatus);
  EXPECT_EQ(Body(12), Lines({"\t\tType: Group 5 Status"}));
  Make(8, T::GroupStatus);
  EXPECT_EQ(Body(8), Lines({"\t\tType: Group 1 Status"}));
}

TEST_F(SummaryPointTest, AutomaticRelaysTakeTheirFunctionFromTheGeneralSettings) {
  GeneralDbaseObject& general = table::General();
  struct Case {
    const char* name;
    int index, function, mask, onTimer;
    Lines body;
  };
  const Case cases[] = {
      {"groups 1, 2 or 4", 5, 1, 0x0B, 0, {"\t\tType: Automatic Relay", "\t\tFunction: Any Alarm Exists in Groups 1, 2 or 4"}},
      {"one group", 6, 0, 0x80, 0, {"\t\tType: Automatic Relay", "\t\tFunction: New Alarm Exists in Group 8"}},
      {"two groups", 5, 0, 0x05, 0, {"\t\tType: Automatic Relay", "\t\tFunction: New Alarm Exists in Groups 1 or 3"}},
      {"no group", 5, 1, 0x00, 0, {"\t\tType: Automatic Relay", "\t\tFunction: Any Alarm Exists in Group"}},
      {"acknowledged, on timer 0 still shown", 6, 2, 0x01, 0,
       {"\t\tType: Automatic Relay", "\t\tFunction: Alarms Acknowledged in Group 1", "\t\tOn Timer = 0 sec"}},
      {"error condition has no groups", 5, 3, 0xFF, 0, {"\t\tType: Automatic Relay", "\t\tFunction: Error Condition Exists"}},
      {"disabled", 6, 255, 0xFF, 0, {"\t\tType: Automatic Relay", "\t\tFunction: Disabled"}},
      {"any other point is disabled", 21, 2, 0x01, 30, {"\t\tType: Automatic Relay", "\t\tFunction: Disabled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    general.Relay1Settings[0] = general.Relay2Settings[0] = c.function;
    general.Relay1Settings[1] = general.Relay2Settings[1] = c.mask;
    Make(c.index, T::AutoRelay).OnDebounce = c.onTimer;
    EXPECT_EQ(Body(c.index), c.body);
  }
  general.Relay2Settings[0] = 2;
  general.Relay2Settings[1] = 0x03;
  AlarmDbaseObject& p = Make(6, T::AutoRelay);
  p.OnDebounce = 12;
  p.Decimals = 1;
  EXPECT_EQ(Body(6), Lines({"\t\tType: Automatic Relay", "\t\tFunction: Alarms Acknowledged in Groups 1 or 2",
                            "\t\tOn Timer = 12 sec"}));
}

}  // namespace
