// The shared input checks (with their message boxes) and conversions.
#include "vesk/database/Utilities.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/core/Prompt.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/TextTables.h"

namespace {

struct EditCase {
  const char* text;
  bool ok;
  const char* message;  // nullptr: no box
};

// Runs a "Number Edit" check over the cases: the result, the box shown with
// show, and the same result without a box when show is off.
template <size_t N>
void ExpectNumberEditChecks(const EditCase (&cases)[N], bool (*check)(const std::string&, bool)) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(check(c.text, true), c.ok);
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(m[0].caption, "Number Edit");
      EXPECT_EQ(m[0].text, c.message);
      EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
      EXPECT_EQ(m[0].buttons, unsigned(platform::mbOK));
    }
    prompts.Clear();
    EXPECT_EQ(check(c.text, false), c.ok);
    EXPECT_EQ(prompts.MessageCount(), 0u);
  }
}

TEST(CheckIntegerEdit, RangeOneToTen) {
  const EditCase cases[] = {
      {"5", true, nullptr},
      {"1", true, nullptr},
      {"10", true, nullptr},
      {" 7", true, nullptr},  // the integer reader skips leading blanks
      {"$A", true, nullptr},  // and reads hexadecimal
      {"0", false, "Value cannot be less than 1"},
      {"-3", false, "Value cannot be less than 1"},
      {"11", false, "Value cannot be greater than 10"},
      {"", false, "'' is not a valid integer"},
      {"abc", false, "'abc' is not a valid integer"},
      {"7 ", false, "'7 ' is not a valid integer"},
      {"2.5", false, "'2.5' is not a valid integer"},
      {"99999999999", false, "'99999999999' is not a valid integer"},
  };
  ExpectNumberEditChecks(cases, [](const std::string& text, bool show) { return CheckIntegerEdit(text, 1, 10, show); });
}

TEST(CheckDecimalEdit, MessagesOfRefusedTexts) {
  const EditCase cases[] = {
      {"20", true, nullptr},
      {"0020", true, nullptr},
      {"9999", true, nullptr},
      {"+5", false, "'+5' is not a valid integer"},
      {"-5", false, "'-5' is not a valid integer"},
      {"$A", false, "'$A' is not a valid integer"},
      {"0x10", false, "'0x10' is not a valid integer"},
      {" 7", false, "' 7' is not a valid integer"},
      {"", false, "'' is not a valid integer"},
      {"0", false, "Value cannot be less than 1"},
      {"10000", false, "Value cannot be greater than 9999"},
      {"99999999999", false, "'99999999999' is not a valid integer"},
  };
  ExpectNumberEditChecks(cases,
                         [](const std::string& text, bool show) { return CheckDecimalEdit(text, 1, 9999, show); });
}

TEST(CheckIntegerEdit, NegativeBounds) {
  platform::ScopedScriptedPrompts prompts;
  EXPECT_FALSE(CheckIntegerEdit("-40", -32, 32767, true));
  EXPECT_EQ(prompts.Messages().at(0).text, "Value cannot be less than -32");
}

// PLC addresses: decimal digits only, so a text cannot check as one number
// and be stored as another.
TEST(CheckDecimalEdit, DecimalDigitsOnly) {
  struct Case {
    const char* text;
    bool ok;
    int value;            // what TryDecimalToInt reads when ok
    const char* message;  // nullptr: no box
  } cases[] = {
      {"40001", true, 40001, nullptr},
      {"00123", true, 123, nullptr},  // leading zeros are decimal, not octal
      {"010", true, 10, nullptr},
      {"0x10", false, 0, "'0x10' is not a valid integer"},
      {"$10", false, 0, "'$10' is not a valid integer"},
      {"+5", false, 0, "'+5' is not a valid integer"},
      {" 5", false, 0, "' 5' is not a valid integer"},
      {"", false, 0, "'' is not a valid integer"},
      {"99999999999", false, 0, "'99999999999' is not a valid integer"},
      {"0", false, 0, "Value cannot be less than 1"},
      {"50000", false, 50000, "Value cannot be greater than 49999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(CheckDecimalEdit(c.text, 1, 49999, true), c.ok);
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(m[0].caption, "Number Edit");
      EXPECT_EQ(m[0].text, c.message);
    }
    int v = -1;
    const bool read = TryDecimalToInt(c.text, v);
    EXPECT_EQ(read, c.ok || (c.message && std::string(c.message).rfind("Value", 0) == 0));
    if (read) {
      EXPECT_EQ(v, c.value);
    }
  }
}

struct FloatEditCase {
  const char* text;
  double min, max;
  bool ok;
  const char* message;
};

TEST(CheckFloatEdit, BoundsPrintedWithoutDecimals) {
  const FloatEditCase cases[] = {
      {"12.25", 0, 12.25, true, nullptr},
      {" 1e1 ", 0, 12.25, true, nullptr},
      {"13", 0, 12.25, false, "Value cannot be greater than 12"},
      {"-1", 0.5, 100, false, "Value cannot be less than 1"},  // 0.5 rounds to 1
      {"-200", -99.4, 100, false, "Value cannot be less than -99"},
      {"1000000", 0, 99999, false, "Value cannot be greater than 99999"},
      {"1,5", 0, 10, false, "'1,5' is not a valid number"},
      {"", 0, 10, false, "'' is not a valid number"},
      {"x", 0, 10, false, "'x' is not a valid number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(CheckFloatEdit(c.text, c.min, c.max, true), c.ok);
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), c.message ? 1u : 0u);
    if (c.message) {
      EXPECT_EQ(m[0].caption, "Number Edit");
      EXPECT_EQ(m[0].text, c.message);
    }
    prompts.Clear();
    EXPECT_EQ(CheckFloatEdit(c.text, c.min, c.max, false), c.ok);
    EXPECT_EQ(prompts.MessageCount(), 0u);
  }
}

TEST(Dtmf, Characters) {
  const std::string good = "0123456789ABCD*#";
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(IsDtmfChar(char(c)), good.find(char(c)) != std::string::npos && c != 0) << c;
}

TEST(Dtmf, TextStopsAtTheFirstBadCharacter) {
  platform::ScopedScriptedPrompts prompts;
  EXPECT_TRUE(CheckDtmfText("", true));
  EXPECT_TRUE(CheckDtmfText("12*#AD", true));
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_FALSE(CheckDtmfText("12a b", true));
  const auto m = prompts.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "DTMF Edit");
  EXPECT_EQ(m[0].text, "'a' is not a valid DTMF character");
  prompts.Clear();
  EXPECT_FALSE(CheckDtmfText("E", false));
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

struct IpCase {
  const char* text;
  bool ok;
  int a, b, c, d;
};

TEST(ParseIpAddress, Parts) {
  const IpCase cases[] = {
      {"192.168.1.20", true, 192, 168, 1, 20},
      {" 10 . 0 . 0 . 1 ", true, 10, 0, 0, 1},
      {"255.255.255.255", true, 255, 255, 255, 255},
      {"000.000.000.000", true, 0, 0, 0, 0},
      {"192.168.1", false},   // the empty third part counts as 999
      {"256.0.0.1", false},
      {"1.2.3.256", false},
      {"1.2.3.4.5", false},   // the fourth part "4.5" is no integer
      {"a.b.c.d", false},
      {"", false},
      {"-1.0.0.1", false},    // negative parts are refused too
      {"1.2.3.-4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int a = -7, b = -7, cc = -7, d = -7;
    EXPECT_EQ(ParseIpAddress(c.text, a, b, cc, d), c.ok);
    if (c.ok) {
      EXPECT_EQ(a, c.a);
      EXPECT_EQ(b, c.b);
      EXPECT_EQ(cc, c.c);
      EXPECT_EQ(d, c.d);
    } else {
      EXPECT_EQ(a, -7);
      EXPECT_EQ(d, -7);
    }
  }
}

TEST(IsValidIpAddress, Parts) {
  const std::pair<const char*, bool> cases[] = {
      {"1.2.3.4", true},       {"1.2.3.4.5", true},  {"1.2.3.4x", true},   {" 1. 2.3.4", true},
      {"255.255.255.255", true}, {"1.2.3", false},   {"1.2 3.3.4", false}, {"256.1.1.1", false},
      {"1.2.3.", false},       {"", false},          {"a.1.1.1", false},   {"1.2.3.4 5", false},
  };
  for (const auto& [text, ok] : cases) EXPECT_EQ(IsValidIpAddress(text), ok) << text;
}

TEST(Conversions, IpAndBcd) {
  EXPECT_EQ(FormatIpAddress(10, 21, 2, 3), "010021002003");
  EXPECT_EQ(FormatIpAddress(192, 168, 1, 20), "192168001020");
  EXPECT_EQ(FormatIpAddress(1000, 0, 0, 0), "1000000000000");
  EXPECT_EQ(BcdToInt(0x45), 45);
  EXPECT_EQ(BcdToInt(0x1A), 20);  // a nibble above 9 is taken as it is
  EXPECT_EQ(IntToBcd(45), 0x45);
  EXPECT_EQ(IntToBcd(9), 0x09);
  EXPECT_EQ(BcdTimeText(0x07, 0x30), "07:30");
  EXPECT_EQ(BcdTimeText(0x23, 0x59), "23:59");
  EXPECT_EQ(BcdTimeText(0x1A, 0x05), "110:05");
}

TEST(ShiftDaysText, Masks) {
  const std::pair<int, const char*> cases[] = {
      {0x7F, " everyday"},
      {0x1F, " on weekdays"},
      {0x15, " on Monday, Wednesday and Friday"},
      {0x13, " on Monday, Tuesday and Friday"},
      {0x60, " on Saturday and Sunday"},
      {0x61, " on Monday, Saturday and Sunday"},
      {0x41, " on Monday and Sunday"},
      {0x21, " on Monday and Saturday"},
      {0x01, " on Monday"},
      {0x40, " on Sunday"},
      {0x3F, " on Monday, Tuesday, Wednesday, Thursday, Friday and Saturday"},
      {0x00, " on "},
  };
  for (const auto& [mask, text] : cases) EXPECT_EQ(ShiftDaysText(mask), text) << mask;
}

TEST(FormatPhoneNumber, Dashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"12", "12"},
      {"123", "123"},
      {"1234", "1-234"},
      {"18005551212", "1-800-555-1212"},
      {"8005551212", "800-555-1212"},
      {"5551212", "555-1212"},
      {"55512", "55512"},
      {"555123", "555-123"},
      {"181234567890123", "1-812-345-6789-0123"},
      {"44123456789012", "441-234-5678-9012"},
  };
  for (const auto& [digits, text] : cases) EXPECT_EQ(FormatPhoneNumber(digits), text) << digits;
}

TEST(Conversions, Labels) {
  EXPECT_EQ(PointLabel(0), "0-1");
  EXPECT_EQ(PointLabel(17), "1-2");
  EXPECT_EQ(PointLabel(511), "31-16");
  EXPECT_EQ(RemoveSpaces("  12 34  5 "), "12345");
  EXPECT_EQ(OctalText(83, 3), "123");
  EXPECT_EQ(OctalText(15, 2), "17");
  EXPECT_EQ(StatusBitsText(0x85), "1, 3, 8");
  EXPECT_EQ(StatusBitsText(0x01), "1");
  EXPECT_EQ(StatusBitsText(0), " - -");
  EXPECT_EQ(ShiftStatusText(0x1230), "1, 2, 3");
  EXPECT_EQ(ShiftStatusText(0xFFFF), "15, 15, 15");
  EXPECT_EQ(LatchedText(1), ", latching operation");
  EXPECT_EQ(LatchedText(0), ", momentary operation");
}

TEST(Conversions, ContactState) {
  const char* const expected[4][2] = {{"GND", "OPEN"}, {"+V", "OPEN"}, {"+V", "GND"}, {" ", " "}};
  for (int kind = 0; kind < 8; ++kind)
    for (int polarity = 0; polarity < 2; ++polarity)
      EXPECT_EQ(ContactStateText(polarity * 3, kind), expected[kind & 3][polarity]) << kind << polarity;
}

TEST(Conversions, TypeNames) {
  EXPECT_EQ(AlarmTypeName(80), "Voltage Input");
  EXPECT_EQ(AlarmTypeName(225), "PLC Integer Communications Input");
  EXPECT_EQ(AlarmTypeName(255), "not available");
  EXPECT_EQ(AlarmTypeName(1), "");
  EXPECT_EQ(ModuleTypeCode(0), "--");
  EXPECT_EQ(ModuleTypeCode(129), "P2");
  EXPECT_EQ(ModuleTypeCode(40), "W9");
  EXPECT_EQ(ModuleTypeCode(255), "??");
  EXPECT_EQ(ModuleTypeCode(144), "");  // the B1 module has no short name here
}

struct PlcErrorCase {
  int code, flags;
  const char* text;
};

TEST(PlcErrorText, ModbusAndDf1) {
  const PlcErrorCase cases[] = {
      {0x01, 0, " (error 0x01: illegal function)"},
      {0x09, 0, " (error 0x09: )"},
      {0x12, 0, " (error 0x12: )"},
      {0xFE, 0, " (error 0xFE: crc error)"},
      {0xFD, 0, " (error 0xFD: not enough characters)"},
      {0x12, 4, " (error 0x12: cannot guarantee delivery, vesk layer)"},
      {0x75, 4, " (error 0x75: timed out)"},  // local nibble whatever the high one holds
      {0x01, 4, " (error 0x01: )"},
      {0x30, 4, " (error 0x30: remote node host is missing, disconnected, or shut down)"},
      {0xA0, 4, " (error 0xA0: )"},
      {0x00, 4, " (error 0x00: )"},
      {0xD0, 4, " (error 0xD0: )"},
      {0xD1, 4, " (error 0xD1: a field has an illegal value)"},
      {0xDF, 4, " (error 0xDF: hystogram overflow)"},
      {0xE0, 4, " (error 0xE0: no access)"},
      {0xEB, 4, " (error 0xEB: another node is the program owner)"},
      {0xEC, 4, " (error 0xEC: )"},
      {0xF5, 4, " (error 0xF5: )"},
      {0xFE, 4, " (error 0xFE: CRC error)"},
      {0xFF, 0x44, " (error 0xFF: no response)"},
      {0x12, 0x40, " (error 0x12: )"},  // only bit 2 selects DF1
  };
  for (const auto& c : cases) EXPECT_EQ(PlcErrorText(c.code, c.flags), c.text) << c.code << " " << c.flags;
}

TEST(DeviceIdText, EsnAndImei) {
  // ESN kinds: manufacturer code and a 24-bit serial.
  const uint8_t esn[8] = {0, 0, 0, 0, 12, 0x05, 0x46, 0x4E};  // 345678
  EXPECT_EQ(DeviceIdText(60, esn), "012 00345678");
  const uint8_t big[8] = {0, 0, 0, 0, 255, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DeviceIdText(62, big), "255 16777215");
  // IMEI kinds ('6' and ','): the 64-bit number in 15 digits.
  const uint64_t imei = 123456789012345ULL;
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(imei >> (56 - 8 * i));
  EXPECT_EQ(DeviceIdText(54, bytes), "123456789012345");
  EXPECT_EQ(DeviceIdText(44, bytes), "123456789012345");
  const uint8_t small[8] = {0, 0, 0, 0, 0, 0, 0, 42};
  EXPECT_EQ(DeviceIdText(54, small), "000000000000042");
  const uint8_t all[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(DeviceIdText(44, all), "18446744073709551615");  // longer numbers are not cut

  const int dialog[8] = {0, 0, 0, 0, 123, 0x12, 0xD6, 0x87};  // 1234567
  EXPECT_EQ(BtAddrDeviceIdText(60, dialog), "123 01234567");
  AlmBlockDbaseObject block;
  for (int i = 0; i < 8; ++i) block.Record[i] = bytes[i];
  EXPECT_EQ(BlockDeviceIdText(54, block), "123456789012345");
  EXPECT_EQ(BlockDeviceIdText(3, block), "134 00909177");  // the same bytes read as an ESN
}

TEST(BtAddrModels, Table) {
  EXPECT_STREQ(BtAddrModels[0].Text, "unused");
  EXPECT_EQ(BtAddrModels[0].Code, 255);
  EXPECT_EQ(BtAddrModelItem(54), 6);
  EXPECT_EQ(BtAddrModelItem(46), 10);
  EXPECT_EQ(BtAddrModelItem(255), 0);
  EXPECT_EQ(BtAddrModelItem(99), 0);
  for (const auto& m : BtAddrModels) EXPECT_EQ(m.Imei, BtAddrModelTakesImei(m.Code)) << m.Text;
  EXPECT_TRUE(BtAddrModelTakesImei(44));
  EXPECT_FALSE(BtAddrModelTakesImei(60));
}

TEST(EncodeBase64, Rfc4648) {
  EXPECT_EQ(EncodeBase64("abc"), "YWJj");
  EXPECT_EQ(EncodeBase64("ab"), "YWI=");
  EXPECT_EQ(EncodeBase64("a"), "YQ==");
  EXPECT_EQ(EncodeBase64(""), "");
  EXPECT_EQ(EncodeBase64("\xFF\xFE\x00"), "//4=");
}

TEST(FindModuleSlot, SkipsTheMainModule) {
  CreateDatabase();
  auto module = [](int s) { return static_cast<ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule + s]); };
  module(0)->Record[0] = 16;
  EXPECT_EQ(FindModuleSlot(16), 0);
  module(9)->Record[0] = 129;
  module(3)->Record[0] = 129;
  EXPECT_EQ(FindModuleSlot(129), 3);
  module(15)->Record[0] = 64;
  EXPECT_EQ(FindModuleSlot(64), 15);
  EXPECT_EQ(FindModuleSlot(80), 0);
  DestroyDatabase();
}

TEST(WirelessCarrierCode, Presets) {
  const char* const codes[8] = {"2", "0", "3", "2", "2", "4", "1", "2"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(EditorState::WirelessCarrierCode(i), codes[i]) << i;
  EXPECT_EQ(EditorState::WirelessCarrierCode(-1), "2");
}

TEST(TextTables, Lookups) {
  EXPECT_EQ(UnitMultiplierWords[2] + UnitWords[17] + UnitRateWords[3], " million V/min");
  EXPECT_EQ(UnitMultiplierWords[0], " ");
  EXPECT_EQ(UnitWords[20], "ppm");
  EXPECT_EQ(UnitRateWords[4], "/sec");
  EXPECT_EQ(CarrierNames[7], "T Mobile");
  EXPECT_TRUE(CarrierSmtpServers[7].empty());
  EXPECT_TRUE(CarrierSmtpPorts[7].empty());
  EXPECT_FALSE(CarrierApns[7].empty());
  EXPECT_EQ(CarrierSmtpPorts[4], "587");
  EXPECT_EQ(CarrierSmtpPorts[6], "465");
  EXPECT_TRUE(CarrierApns[0].empty());
  for (int i = 1; i < 7; ++i) {
    EXPECT_FALSE(CarrierApns[i].empty()) << i;
    EXPECT_FALSE(CarrierSmtpServers[i].empty()) << i;
  }
  EXPECT_EQ(SmtpPresetCount, 11);
  EXPECT_TRUE(SmtpPresetServers[0].empty());
  EXPECT_TRUE(SmtpPresetServers[1].empty());
  for (int i = 2; i < SmtpPresetCount; ++i) EXPECT_FALSE(SmtpPresetServers[i].empty()) << i;
  EXPECT_EQ(SmtpPresetNames[1], "IP Address");
  EXPECT_EQ(SmtpPresetNames[7].substr(0, 11), "Hotmail or ");
}

TEST(TextTables, CipWords) {
  const auto& w101 = CipWordTable[CipWords101];
  const auto& w110 = CipWordTable[CipWords110];
  const auto& w102 = CipWordTable[CipWords102];
  const auto& command = CipWordTable[CipWordsCommand];
  ASSERT_EQ(w101.size(), 21u);
  ASSERT_EQ(w110.size(), 37u);
  ASSERT_EQ(w102.size(), 10u);
  ASSERT_EQ(command.size(), 16u);
  EXPECT_EQ(w101[3].Label, "  data [2] . 0");
  EXPECT_EQ(w101[3].Name, "  Vocabulary");
  EXPECT_EQ(w101[7].Range, "  0x10 (memory fail)");
  EXPECT_EQ(w101[13].Label, "data [8]");
  EXPECT_EQ(w101[20].Name, "Group 8 Status");
  for (size_t i = 0; i < w101.size(); ++i) EXPECT_EQ(w110[i].Label, w101[i].Label);
  EXPECT_EQ(w110[21].Name, "Clock Seconds");
  EXPECT_EQ(w110[36].Label, "data [31]");
  EXPECT_EQ(w110[36].Range, "not defined");
  EXPECT_EQ(w102[9].Label, "data [9]");
  EXPECT_EQ(command[7].Range, "0 (no change), 1 to 8");
  EXPECT_EQ(command[15].Name, "Group 8 Acknowledge");
  EXPECT_EQ(command[15].Range, "0 (no change), 3 (acknowledge)");
}

}  // namespace
