#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "vesk/database/GeneralDbaseObject.h"

namespace {

using namespace std::string_literals;

std::string Bytes(const GeneralDbaseObject& g, int offset, int length) {
  return std::string(reinterpret_cast<const char*>(g.Record) + offset, size_t(length));
}

GeneralDbaseObject Defaults() {
  GeneralDbaseObject g;
  g.SetDefaults();
  return g;
}

struct FieldCase {
  const char* field;
  std::function<void(GeneralDbaseObject&)> set;
  int offset;
  std::string bytes;
  std::function<bool(const GeneralDbaseObject&)> decoded;
};

TEST(GeneralRecord, FieldsEncodeToTheirBytesAndDecodeBack) {
  const FieldCase cases[] = {
      {"site name of sixteen", [](auto& g) { g.SiteName = "Lift Station 12A"; }, 0, "Lift Station 12A\x33",
       [](auto& g) { return g.SiteName == "Lift Station 12A"; }},
      {"access code of seven", [](auto& g) { g.AccessCode = "1234567"; }, 24, std::string("1234567\0", 8),
       [](auto& g) { return g.AccessCode == "1234567"; }},
      {"text at 40 kept", [](auto& g) { g.ReservedText40 = "ABCDEFGH"; }, 40, "ABCDEFGH\x00"s,
       [](auto& g) { return g.ReservedText40 == "ABCDEFGH"; }},
      {"security and rings", [](auto& g) { g.SecurityLevel = 3; g.RingCount = 5; }, 48, "\x03\x05",
       [](auto& g) { return g.SecurityLevel == 3 && g.RingCount == 5; }},
      {"telephone ports", [](auto& g) { g.PhonePortPrimary = 3; g.PhonePortSecondary = 9; }, 50, "\x93",
       [](auto& g) { return g.PhonePortPrimary == 3 && g.PhonePortSecondary == 9; }},
      {"radio ports", [](auto& g) { g.RadioPortPrimary = 15; g.RadioPortSecondary = 1; }, 51, "\x1F",
       [](auto& g) { return g.RadioPortPrimary == 15 && g.RadioPortSecondary == 1; }},
      {"shift 4", [](auto& g) { g.ShiftDays[3] = 0x1F; g.ShiftHour[3] = 0x07; g.ShiftMinute[3] = 0x30; }, 62, "\x1F\x07\x30",
       [](auto& g) { return g.ShiftDays[3] == 0x1F && g.ShiftHour[3] == 7 && g.ShiftMinute[3] == 0x30; }},
      {"RS-485 line settings", [](auto& g) { g.Rs485Baud = 8; g.Rs485Parity = 2; g.Rs485Checksum = 1; }, 71, "\x68",
       [](auto& g) { return g.Rs485Baud == 8 && g.Rs485Parity == 2 && g.Rs485Checksum == 1; }},
      {"RS-232 line settings", [](auto& g) { g.Rs232Baud = 7; g.Rs232Parity = 1; }, 65, "\x17",
       [](auto& g) { return g.Rs232Baud == 7 && g.Rs232Parity == 1 && g.Rs232Checksum == 0; }},
      {"RS-232 poll values", [](auto& g) { g.Rs232Retries = 4; g.Rs232PollInterval = 0x0102; g.Rs232PollTimeout = 0x0304; }, 66,
       "\x04\x01\x02\x03\x04", [](auto& g) { return g.Rs232PollInterval == 0x0102 && g.Rs232PollTimeout == 0x0304; }},
      {"RS-485 poll time-out", [](auto& g) { g.Rs485PollTimeout = 1000; }, 75, "\x03\xE8",
       [](auto& g) { return g.Rs485PollTimeout == 1000; }},
      {"byte 77 kept", [](auto& g) { g.Reserved77 = 0x42; }, 77, "\x42", [](auto& g) { return g.Reserved77 == 0x42; }},
      {"module list", [](auto& g) { g.ModuleList[15] = 129; }, 95, "\x81", [](auto& g) { return g.ModuleList[15] == 129; }},
      {"relay settings", [](auto& g) { g.Relay2Settings[1] = 9; }, 96, "\x00\x01\x03\x09"s,
       [](auto& g) { return g.Relay2Settings[1] == 9; }},
      {"e-mail ports and protocols", [](auto& g) { g.EmailPortSecondary = 2; g.Rs232Protocol = 14; g.Rs485Protocol = 8; }, 100,
       "\x20\x00\x0E\x08"s, [](auto& g) { return g.EmailPortSecondary == 2 && g.Rs232Protocol == 14; }},
      {"carrier preset and code", [](auto& g) { g.CarrierPreset = 5; g.CarrierCode = "4"; }, 1230, "\x05" "4",
       [](auto& g) { return g.CarrierPreset == 5 && g.CarrierCode == "4"; }},
      {"ports", [](auto& g) { g.SmtpPort = 587; g.ModbusTcpPort = 5020; g.WebPort = 8080; }, 1232,
       std::string("\x02\x4B\x13\x9C\x1F\x90\0\0", 8), [](auto& g) { return g.ModbusTcpPort == 5020 && g.WebPort == 8080; }},
      {"dial prefix", [](auto& g) { g.DialPrefix = "9,,,"; }, 1244, std::string("9,,\0", 4),
       [](auto& g) { return g.DialPrefix == "9,,"; }},
      {"PLC network", [](auto& g) { g.PlcIp[0] = 10; g.PlcMask[3] = 128; g.PlcGateway[2] = 7; }, 1248,
       "\x0A\xA8\x00\x32\xFF\xFF\xFF\x80\xC0\xA8\x07\x01"s,
       [](auto& g) { return g.PlcIp[0] == 10 && g.PlcMask[3] == 128 && g.PlcGateway[2] == 7; }},
      {"TCP master timing", [](auto& g) { g.TcpPollInterval = 300; g.TcpPollTimeout = 500; }, 1260, "\x01\x2C\x01\xF4",
       [](auto& g) { return g.TcpPollInterval == 300 && g.TcpPollTimeout == 500; }},
      {"e-mail server address", [](auto& g) { g.EmailServerIp[0] = 1; g.EmailServerIp[3] = 4; }, 1276,
       std::string("\x01\0\0\x04", 4), [](auto& g) { return g.EmailServerIp[3] == 4; }},
      {"autonomous code and value", [](auto& g) { g.AutoAckCode = "99"; g.Reserved1288 = 0x1234; }, 1280,
       std::string("99\0\0\0\0\0\0\x12\x34", 10), [](auto& g) { return g.AutoAckCode == "99" && g.Reserved1288 == 0x1234; }},
      {"flags 1290-1296", [](auto& g) { g.P2NetworkFlag1 = 1; g.Autonomous = 1; g.CellSmtpPort = 465; g.TextMessageFlags = 3; },
       1290, "\x01\x00\x01\x01\xD1\x01\x03"s, [](auto& g) { return g.CellSmtpPort == 465 && g.TextMessageFlags == 3; }},
      {"reports", [](auto& g) { g.StatusInterval = 0x12; g.StatusDays = 0x7F; g.StatusHour = 0x23; g.StatusMinute = 0x59;
                                g.NotifyEvents = 7; g.ActivityDays = 0x60; g.ActivityHour = 0x18; g.ActivityMinute = 0x45; },
       1297, "\x12\x7F\x23\x59\x07\x60\x18\x45",
       [](auto& g) { return g.StatusMinute == 0x59 && g.ActivityDays == 0x60 && g.ActivityMinute == 0x45; }},
      {"P2 identities", [](auto& g) { g.TcpMasterAvailable = 0; g.CipAssembly = 102; g.TcpSlaveUnitId = 9; g.Reserved1309 = 5;
                                      g.Rs232UnitId = 3; g.Rs485UnitId = 4; },
       1305, "\x00\x01\x66\x09\x05\x03\x04"s, [](auto& g) { return g.CipAssembly == 102 && g.Rs485UnitId == 4; }},
      {"status phone line", [](auto& g) { g.StatusPhoneLine = "P5551234V\n"; }, 1312, std::string("P5551234V\n\0", 11),
       [](auto& g) { return g.StatusPhoneLine == "P5551234V\n"; }},
      {"activity e-mail line", [](auto& g) { g.ActivityEmailLine = "Ya@b.example\n"; }, 1664, "Ya@b.example\n",
       [](auto& g) { return g.ActivityEmailLine == "Ya@b.example\n"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    GeneralDbaseObject g = Defaults();
    c.set(g);
    uint8_t changed = 0;
    g.Encode(&changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Bytes(g, c.offset, int(c.bytes.size())), c.bytes);
    GeneralDbaseObject back;
    std::memcpy(back.Record, g.Record, sizeof g.Record);
    back.Decode();
    EXPECT_TRUE(c.decoded(back));
    changed = 0;
    back.Encode(&changed);
    EXPECT_EQ(changed, 0);
  }
}

TEST(GeneralRecord, EveryTextStaysWithinItsRoom) {
  struct Case { const char* field; std::string GeneralDbaseObject::*member; int offset, room, next; };  // next: the field after the room
  const Case cases[] = {
      {"e-mail server", &GeneralDbaseObject::EmailServer, 880, 64, 944},
      {"sender address", &GeneralDbaseObject::SenderAddress, 1008, 64, 1072},
      {"e-mail user", &GeneralDbaseObject::EmailUser, 1072, 64, 1136},
      {"e-mail password", &GeneralDbaseObject::EmailPassword, 1136, 94, 1230},
      {"web user", &GeneralDbaseObject::WebUser, 944, 32, 976},
      {"APN", &GeneralDbaseObject::CellApn, 624, 120, 752},
      {"sender name", &GeneralDbaseObject::SenderName, 752, 120, 880},
      {"alarm text line", &GeneralDbaseObject::AlarmTextLine, 1368, 40, 1408},
      {"site name", &GeneralDbaseObject::SiteName, 0, 16, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    GeneralDbaseObject g = Defaults();
    const std::string after = Bytes(g, c.room == 120 ? c.offset + 120 : c.next, 8);
    g.*c.member = std::string(300, 'x');
    uint8_t changed = 0;
    g.Encode(&changed);
    EXPECT_EQ(Bytes(g, c.offset, c.room), std::string(size_t(c.room), 'x'));
    EXPECT_EQ(Bytes(g, c.room == 120 ? c.offset + 120 : c.next, 8), after);
    // Decoding reads no further than the room either.
    GeneralDbaseObject back;
    std::memcpy(back.Record, g.Record, sizeof g.Record);
    std::memset(back.Record + c.offset + c.room, 'y', 8);
    back.Decode();
    EXPECT_EQ(back.*c.member, std::string(size_t(c.room), 'x'));
  }
}

TEST(GeneralRecord, DefaultsGiveTheFactoryBytes) {
  GeneralDbaseObject g = Defaults();
  struct Case { int offset; std::string bytes; };
  const Case cases[] = {
      {0, std::string("Default Database", 16)},
      {16, std::string("374\0", 4)},
      {48, std::string("\x00\x02\x00\x00\x3C", 5)},
      {65, std::string("\x04\x02\x00\x0A\x00\xFA\x04\x02\x00\x0A\x00\xFA\x00\x01\x01", 15)},
      {80, std::string("\x10", 1) + std::string(15, '\0') + std::string("\x00\x01\x03\x01\x00\x00\xFF\xFF", 8)},
      {240, std::string("user1\0", 6)},
      {368, std::string("kelv4\0", 6)},
      {880, std::string(8, '\0')},
      {1230, std::string("\x00" "2\x00\x19\x01\xF6\x00\x50\x00\x00\xC0\xA8\x00\x01", 14)},
      {1248, std::string("\xC0\xA8\x00\x32\xFF\xFF\xFF\x00\xC0\xA8\x00\x01\x00\x64\x00\xFA", 16)},
      {1264, std::string("\xC0\xA8\x00\x32\xFF\xFF\xFF\x00\xC0\xA8\x00\x01\x00\x00\x00\x00", 16)},
      {1280, std::string("582\0\0\0\0\0\x00\x64\x00\x00\x00\x00\x19\x01\x00", 17)},
      {1297, std::string("\x00\x00\x00\x00\x00\x00\x06\x00\x01\x01\x6E\x01\x00\x01\x01", 15)},
      {1312, std::string("\n\0", 2)},
      {1328, std::string("\n\0", 2)},
      {1664, std::string("\n\0", 2)},
  };
  for (const auto& c : cases) EXPECT_EQ(Bytes(g, c.offset, int(c.bytes.size())), c.bytes) << "offset " << c.offset;
  const std::string domain = std::string("@") + DefaultSenderDomain;
  EXPECT_EQ(g.SenderAddress, "Default_Database" + domain);
  EXPECT_EQ(g.SenderName, "Default_Database" + domain);
  EXPECT_EQ(Bytes(g, 1008, int(g.SenderAddress.size()) + 1), g.SenderAddress + '\0');
  EXPECT_FALSE(g.CellApn.empty());
  EXPECT_FALSE(g.CellSmtpServer.empty());
  EXPECT_FALSE(g.ApnServer.empty());
}

TEST(GeneralRecord, DefaultCredentialsComeFromTheSettings) {
  const GeneralDefaultsSettings saved = GeneralDefaults;
  GeneralDefaults.CellularUser = "site-user";
  GeneralDefaults.CellularPassword = "s3cret";
  GeneralDefaults.ShiftChangeCode = "9876";
  GeneralDefaults.AutonomousAckCode = "1212";
  GeneralDbaseObject g = Defaults();
  GeneralDefaults = saved;
  EXPECT_EQ(Bytes(g, 240, 10), std::string("site-user\0", 10));
  EXPECT_EQ(Bytes(g, 368, 7), std::string("s3cret\0", 7));
  EXPECT_EQ(Bytes(g, 16, 5), std::string("9876\0", 5));
  EXPECT_EQ(Bytes(g, 1280, 5), std::string("1212\0", 5));
  EXPECT_EQ(GeneralDbaseObject().CellUser, "");
  EXPECT_EQ(GeneralDefaults.CellularPassword, "kelv4");
}

TEST(GeneralRecord, EmailAndB1NetworkDefaults) {
  GeneralDbaseObject g = Defaults();
  g.SiteName = "Well 4";
  g.EmailServer = "mail.example";
  g.EmailUser = "u";
  g.EmailPassword = "p";
  g.EmailServerIp[0] = 10;
  g.SmtpPort = 465;
  const std::string recordBefore = Bytes(g, 0, 1792);
  g.SetEmailDefaults();
  EXPECT_EQ(g.SenderAddress, std::string("Well_4@") + DefaultSenderDomain);
  EXPECT_EQ(g.EmailServer + g.EmailUser + g.EmailPassword, "");
  EXPECT_EQ(g.EmailServerIp[0], 0);
  EXPECT_EQ(g.SmtpPort, 25);
  EXPECT_EQ(Bytes(g, 0, 1792), recordBefore);  // not encoded

  g.SetB1NetworkDefaults();
  EXPECT_EQ(Bytes(g, 1264, 12), "\xC0\xA8\x00\x04\xFF\xFF\xFF\x00\xC0\xA8\x00\x01"s);
  EXPECT_EQ(g.Record[1295], 0);
  EXPECT_EQ(Bytes(g, 0, 6), "Well 4");
}

TEST(GeneralRecord, DefaultSenderAddressReplacesWhatAnAddressCannotHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Pump;Station 3 ", "Pump_Station_3"},
      {"a,b:c<d>e[f\\g]h|i\"j`k@l", "a_b_c_d_e_f_g_h_i_j_k_l"},
      {"x~y\x7Fz\xE9!}", "x_y_z_!}"},
      {"", ""},
  };
  for (const auto& [site, local] : cases)
    EXPECT_EQ(DefaultSenderAddress(site), local + "@" + DefaultSenderDomain) << site;
}

TEST(GeneralRecord, UnchangedMembersLeaveTheFlag) {
  GeneralDbaseObject g = Defaults();
  g.Decode();
  uint8_t changed = 0;
  g.Encode(&changed);
  EXPECT_EQ(changed, 0);
}

}  // namespace
