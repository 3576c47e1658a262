// The replies of the web back end, built from a configuration and the point
// table, with the main module's answers given by a stand-in tunnel.
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "p2gateway/src/Plc.h"
#include "p2gateway/src/WebPageData.h"
#include "tests/p2gateway/PointTestSupport.h"

namespace {

const std::string F(1, 31), R(1, 30);  // field and record ends

class WebPageDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    config = {};
  }
  std::string Reply(const std::string& request) {
    return BuildWebReply(reinterpret_cast<const uint8_t*>(request.data()), config, tunnel);
  }
  // The text of a reply: up to its first zero byte.
  static std::string Text(const std::string& reply) { return reply.substr(0, reply.find('\0')); }
  WebPointConfig& Point(int p, int type) {
    WebPointConfig& c = config.points[p];
    c = {};
    snprintf(c.name, sizeof c.name, "Point %-10d", p);
    c.type = type;
    c.enabled = 1;
    return c;
  }
  // One #RAB record's fields after the name and group: type, value, state.
  std::string PointFields(int p, int value, uint32_t state) {
    gwtest::SetEntry(p, value, state);
    std::string text = Text(Reply("#RAB" + std::to_string(p / 16)));
    std::string head = std::to_string(p / 16) + "-" + std::to_string(p % 16 + 1) + F;
    size_t at = text.find(head);
    if (at == std::string::npos) return "(no record)";
    std::string record = text.substr(at, text.find(R, at) - at);
    size_t type = record.find(F, record.find(F, head.size()) + 1) + 1;  // after name and group
    return record.substr(type);
  }

  WebPageConfig config;
  std::vector<std::vector<int>> tunnelCalls;    // command, arg1, arg2
  std::map<int, std::vector<uint8_t>> answers;  // by command (ReadModuleStatus: 0x3A00 + slot)
  WebTunnel tunnel = [this](uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t* data) {
    tunnelCalls.push_back({command, arg1, arg2});
    int key = command == 0x3A ? 0x3A00 + arg1 : command;
    auto it = answers.find(key);
    if (it == answers.end()) return false;
    memset(data, 0, 1024);
    memcpy(data, it->second.data(), std::min<size_t>(it->second.size(), 1024));
    return true;
  };
};

TEST_F(WebPageDataTest, EveryRequestHasItsReplyLengthAndOtherCodesNone) {
  answers[0x35] = answers[0x36] = std::vector<uint8_t>(128, 0);
  answers[0x47] = std::vector<uint8_t>(1024, 0xFF);
  struct Case {
    const char* request;
    size_t length;
  } cases[] = {{"#RGN0000", 256}, {"#RAS0000", 256}, {"#RAB0003", 2048}, {"#RSI0000", 4096}, {"#REL0000", 2048},
               {"#AAG0003", 128}, {"#XYZ0000", 0},   {"RGN#0000", 0},    {"#rgn0000", 0}};
  for (const auto& c : cases) {
    std::string reply = Reply(c.request);
    EXPECT_EQ(reply.size(), c.length) << c.request;
    // Zero bytes after the text, up to the length.
    std::string text = Text(reply);
    EXPECT_EQ(reply.find_first_not_of('\0', text.size()), std::string::npos) << c.request;
  }
}

TEST_F(WebPageDataTest, SiteAndGroupNames) {
  snprintf(config.siteName, sizeof config.siteName, "North Station");
  for (int g = 0; g < 8; ++g) snprintf(config.groups[g].name, sizeof config.groups[g].name, "Group %d", g + 1);
  snprintf(config.groups[7].name, sizeof config.groups[7].name, "Sixteen chars 16");
  std::string expected = "North Station";
  for (int g = 1; g <= 7; ++g) expected += F + "Group " + std::to_string(g);
  expected += F + "Sixteen chars 16";
  EXPECT_EQ(Text(Reply("#RGN0000")), expected);
}

TEST_F(WebPageDataTest, ActiveShift) {
  struct Case {
    int shifts, value;
    std::string expected;
  } cases[] = {
      {1, 1, "0" + F},
      {1, 8, "0" + F},
      {1, 9, "1" + F},
      {2, 2, "1" + F + "2"},
      {3, 9, "1" + F + "9"},
      {2, 0x1230, "1" + F + "1, 2, 3"},
      {1, 0x4560, "1" + F + "4, 5, 6"},
  };
  for (const auto& c : cases) {
    config.shift = c.shifts;
    gwtest::SetEntry(7, c.value, 0);
    EXPECT_EQ(Text(Reply("#RAS0000")), c.expected) << c.shifts << " " << c.value;
  }
}

TEST_F(WebPageDataTest, AlarmBlockRecordsOnlyForPointsWithTheirAlarmEnabled) {
  // Block 3 with every alarm disabled: an all-zero reply.
  for (int p = 48; p < 64; ++p) Point(p, 16).enabled = 0;
  EXPECT_EQ(Reply("#RAB0003"), std::string(2048, '\0'));

  Point(50, 16).group = 2;
  Point(63, 255);
  gwtest::SetEntry(50, 1, 0x11);
  gwtest::SetEntry(63, 0, 0);
  std::string expected = "3-3" + F + "Point 50        " + F + "3" + F + "Digital Input" + F + "1" + F + "Alarming" + R;
  expected += "3-16" + F + " " + F + "1" + F + "Not Available" + F + F + R;
  EXPECT_EQ(Text(Reply("#RAB0003")), expected);
  // The argument is the number at the start of its four characters.
  EXPECT_EQ(Text(Reply("#RAB03  ")), expected);
  EXPECT_EQ(Text(Reply("#RAB3xyz")), expected);
  for (const char* outside : {"#RAB0032", "#RAB-001", "#RAB9999"})
    EXPECT_EQ(Reply(outside), std::string(2048, '\0')) << outside;
}

TEST_F(WebPageDataTest, TypeValueAndStateTexts) {
  struct Case {
    const char* what;
    int type;
    int value;
    uint32_t state;
    std::string expected;  // type, value and state fields
    int coil = 0, decimals = 0;
    std::vector<int> units = {0, 0, 0};
  } cases[] = {
      {"digital input", 16, 0, 0, "Digital Input" + F + "0" + F + "Idle"},
      {"watchdog acked", 32, 5, 0x31, "Watchdog" + F + "5" + F + "Acked"},
      {"digital no data", 16, 0, 0x80, "Digital Input" + F + "0" + F + "Invalid"},
      {"digital released", 16, 0, 0x51, "Digital Input" + F + "0" + F + "Alarming"},
      {"digital odd state", 16, 0, 0x40, "Digital Input" + F + "0" + F},
      {"bit register", 144, 1, 0x11, "PLC Bit Register" + F + "1" + F + "Alarming"},
      {"coil on", 144, 1, 0x11, "PLC Coil Output" + F + "ON" + F + "-", 1},
      {"coil off", 144, 0, 0, "PLC Coil Output" + F + "OFF" + F + "-", 1},
      {"voltage no data", 80, 0, 0x80, "Voltage Input" + F + "unknown" + F + "Invalid"},
      {"register high", 160, 50, 0x11, "PLC Register" + F + "50 V" + F + "Alarming Hi", 0, 0, {0, 17, 0}},
      {"register low acked", 160, 5, 0x30, "PLC Register" + F + "5 " + F + "Acked Lo"},
      {"totalizer", 64, 12345, 0, "Totalizer" + F + "123.45  kgal/m" + F + "-", 0, 2, {1, 8, 3}},
      {"plc totalizer 4 decimals", 208, 65535, 0, "PLC Totalizer" + F + "6.5535  " + F + "-", 0, 4},
      {"negative totalizer", 64, -1234, 0, "Totalizer" + F + "-1.234  " + F + "-", 0, 3},
      {"interval seconds", 48, 30, 0, "Interval" + F + "30 sec" + F + "-", 0, 1},
      {"interval minutes", 48, 30, 0, "Interval" + F + "30 min" + F + "-", 0, 2},
      {"interval tenth hours", 48, 125, 0, "Interval" + F + "12.5 hr\t" + F + "-", 0, 3},
      {"accumulator hours", 176, 7, 0, "Accumulator" + F + "7 hr\t" + F + "-", 0, 4},
      {"accumulator other unit", 176, 7, 0, "Accumulator" + F + F + "-", 0, 5},
      {"output", 112, 1, 0, "Output" + F + "ON" + F + "-"},
      {"relay", 128, 0, 0, "Relay" + F + "OFF" + F + "-"},
      {"auto relay", 129, 2, 0, "Auto Relay" + F + "ON" + F + "-"},
      {"internal status", 192, 3, 0, "Internal Status" + F + "--" + F + "Idle"},
      {"shift status", 193, 2, 0, "Shift Status" + F + "2" + F + "-"},
      {"comm watch", 225, 6, 0x11, "PLC Comm Watch" + F + "6" + F + "Alarming"},
      {"type 226", 226, 1, 0x11, "Unknown" + F + "--" + F + "Alarming"},
      {"unknown type", 99, 1, 0, "Unknown" + F + "--" + F},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebPointConfig& p = Point(100, c.type);
    p.coilOutput = c.coil;
    p.decimals = c.decimals;
    for (int i = 0; i < 3; ++i) p.units[i] = c.units[i];
    p.rawMin = 0, p.rawMax = 100, p.engMin = 0, p.engMax = 100;
    EXPECT_EQ(PointFields(100, c.value, c.state), c.expected);
  }
}

TEST_F(WebPageDataTest, GroupStatusFollowsTheEnabledFlagOfItsGroup) {
  Point(10, 194);  // group 3's status point
  config.groups[2].enabled = 1;
  std::map<int, std::string> texts = {{1, "Idle"}, {2, "Alarming"}, {3, "Acked"}, {0, ""}, {4, ""}};
  for (auto& [value, text] : texts) EXPECT_EQ(PointFields(10, value, 0), "Group Status" + F + text + F + "-") << value;
  config.groups[2].enabled = 0;
  EXPECT_EQ(PointFields(10, 2, 0), "Group Status" + F + "disabled" + F + "-");
}

TEST_F(WebPageDataTest, EngineeringValues) {
  struct Case {
    int rawMin, rawMax;
    float engMin, engMax;
    int decimals, value;
    const char* text;
  } cases[] = {
      {0, 4095, 0.0f, 100.0f, 1, 2048, "50.0"}, {0, 1000, -50.0f, 50.0f, 2, 250, "-25.00"},
      {-100, 100, 0.0f, 10.0f, 3, 0, "5.000"},  {0, 10, 0.0f, 1.0f, 0, 7, "1"},
      {0, 100, 0.0f, 1.0f, 4, 50, "????"},     // decimals beyond 3
      {500, 500, 0.0f, 1.0f, 1, 500, "????"},  // equal raw ends: no scale
  };
  for (const auto& c : cases) {
    WebPointConfig p = {};
    p.rawMin = c.rawMin, p.rawMax = c.rawMax, p.engMin = c.engMin, p.engMax = c.engMax, p.decimals = c.decimals;
    std::string out;
    AddAlarmValue2String(out, p, c.value);
    EXPECT_EQ(out, c.text) << c.rawMin << ".." << c.rawMax << " " << c.value;
  }
}

TEST_F(WebPageDataTest, UnitsTexts) {
  struct Case {
    std::vector<int> units;
    const char* text;
  } cases[] = {
      {{0, 0, 0}, " "},       {{1, 11, 0}, " kkPa"}, {{5, 2, 1}, " kbbl/d"}, {{2, 4, 2}, " Mm3/h"},
      {{6, 3, 3}, " Mft3/m"}, {{3, 13, 4}, " mm/s"}, {{4, 10, 0}, " cin"},   {{7, 18, 0}, " GW"},
      {{8, 19, 5}, " %/"},    {{0, 20, 0}, " ppm"},  {{0, 21, 0}, " "},      {{0, 1, 0}, " A"},
      {{0, 5, 0}, " yds3"},   {{0, 6, 0}, " deg"},   {{0, 7, 0}, " ft"},     {{0, 9, 0}, " g"},
      {{0, 12, 0}, " l"},     {{0, 14, 0}, " lbs"},  {{0, 15, 0}, " PSI"},   {{0, 16, 0}, " RPM"},
  };
  for (const auto& c : cases) {
    std::string out;
    AddUnits2String(out, c.units.data());
    EXPECT_EQ(out, c.text) << c.units[0] << "," << c.units[1] << "," << c.units[2];
  }
}

// Hardware and firmware records of the slots: (type, major, minor, serial).
std::vector<uint8_t> Records(const std::map<int, std::vector<int>>& slots) {
  std::vector<uint8_t> unit(128, 0);
  for (auto& [slot, r] : slots) {
    uint8_t* p = unit.data() + 8 * slot;
    p[0] = uint8_t(r[0]), p[1] = uint8_t(r[1]), p[2] = uint8_t(r[2]);
    p[4] = uint8_t(r[3] >> 16), p[5] = uint8_t(r[3] >> 8), p[6] = uint8_t(r[3]);
  }
  return unit;
}

std::vector<uint8_t> Text128(const std::string& text) {
  std::vector<uint8_t> unit(128, 0);
  memcpy(unit.data(), text.data(), std::min<size_t>(text.size(), 128));
  return unit;
}

TEST_F(WebPageDataTest, SystemInfoListsTheSlotsThatHoldAModule) {
  answers[0x35] =
      Records({{0, {16, 1, 2, 1234567}}, {4, {129, 2, 0, 42}}, {5, {0, 0, 0, 0}}, {9, {77, 3, 14, 0xFFFFFF}}});
  answers[0x36] = Records({{0, {16, 4, 5, 0}}, {4, {129, 1, 7, 0}}, {9, {77, 0, 9, 0}}});
  answers[0x3A00] = Text128("Main OK");
  answers[0x3A09] = Text128(std::string(128, 'z'));  // no terminating zero
  std::string expected = "0" + F + "M1" + F + "1234567" + F + "1.02" + F + "4.05" + F + "Main OK" + R;
  expected += "4" + F + "P2" + F + "0000042" + F + "2.00" + F + "1.07" + F + "Not Available" + R;
  expected += "9" + F + "Unknown Type" + F + "16777215" + F + "3.14" + F + "0.09" + F + std::string(128, 'z');
  EXPECT_EQ(Text(Reply("#RSI0000")), expected);
  EXPECT_EQ(tunnelCalls,
            (std::vector<std::vector<int>>{{0x35, 0, 0}, {0x36, 0, 0}, {0x3A, 0, 0}, {0x3A, 4, 0}, {0x3A, 9, 0}}));
}

TEST_F(WebPageDataTest, SystemInfoIsAllZerosWhenTheRecordsCannotBeHad) {
  answers[0x35] = Records({{0, {16, 1, 2, 3}}});
  EXPECT_EQ(Reply("#RSI0000"), std::string(4096, '\0'));
  answers.erase(0x35);
  answers[0x36] = Records({{0, {16, 1, 2, 3}}});
  EXPECT_EQ(Reply("#RSI0000"), std::string(4096, '\0'));
}

TEST_F(WebPageDataTest, EventLogAsksForThePageAndMarksTheSystemPoint) {
  snprintf(config.points[2].name, sizeof config.points[2].name, "System alarm    ");
  std::vector<uint8_t> block(1024, 0xFF);
  const uint8_t record[] = {3, 0x24, 0x01, 0x02, 0x03, 0x04, 0x05, 0x05};
  memcpy(block.data() + 960, record, sizeof record);
  memcpy(block.data() + 968, "System alarm    ", 17);
  answers[0x47] = block;
  EXPECT_EQ(Text(Reply("#REL0007")), "2024.01.02  03:04:05    System alarm     Error at addr 1 3" + R);
  EXPECT_EQ(tunnelCalls.back(), (std::vector<int>{0x47, 0, 7}));
  answers.erase(0x47);
  EXPECT_EQ(Reply("#REL0000"), std::string(2048, '\0'));
}

TEST_F(WebPageDataTest, AcknowledgeGroupQueuesTheGroupStatusPointOnlyForGroupsOneToEight) {
  struct Case {
    const char* request;
    const char* text;
    int queued;  // the request word, 0 for none
  } cases[] = {
      {"#AAG0003", "OK", 3 * 256 + 10},
      {"#AAG0001", "OK", 3 * 256 + 8},
      {"#AAG0008", "OK", 3 * 256 + 15},
      {"#AAG0000", "", 0},
      {"#AAG0009", "", 0},
      {"#AAG0249", "", 0},
      {"#AAG-001", "", 0},
      {"#AAG    ", "", 0},
  };
  for (const auto& c : cases) {
    PlcClearRequestQ();
    std::string reply = Reply(c.request);
    EXPECT_EQ(reply.size(), 128u) << c.request;
    EXPECT_EQ(Text(reply), c.text) << c.request;
    EXPECT_EQ(PlcRemoveRequestFromQ(), c.queued) << c.request;
    EXPECT_EQ(PlcRemoveRequestFromQ(), 0) << c.request;
  }
}

}  // namespace
