// The PLC address rules without the dialog: the DF1 address check with its
// messages, the reading of addresses, the file type rule and the address
// texts the editor shows.
#include "vesk/editors/Plcaddressrules.h"

#include <gtest/gtest.h>

#include "platform/core/Prompt.h"

namespace {

constexpr int Plc5 = 14, Slc = 15, Bit = 0, Analog = 1, BitArray = 2;
const std::string Plc5Note = "note: PLC 5 addressing uses octal notation for I and O files.\n";
const std::string ISyntax =
    "Invalid syntax for 'I' file.  Required format is 'I:e/b' where:\n"
    "'e' is the element number and 'b' is the bit number.\n";
const std::string OSyntax =
    "Invalid syntax for 'O' file.  Required format is 'O:e/b' where:\n"
    "'e' is the element number and 'b' is the bit number.\n";
const std::string BSyntax =
    "Invalid syntax for 'B' file.  Required format is 'Bf:e/b' where:\n"
    "'f' is the file number, 'e' is the element number, and 'b' is the bit number.\n";
const std::string NSyntax =
    "Invalid syntax for 'N' file.  Required format is 'Nf:e' or 'Nf:e/b' where:\n"
    "'f' is the file number, 'e' is the element number, and 'b' is the bit number.\n";
const std::string Empty = "Invalid file address.  Enter an address beginning with 'I', 'O', 'B', or 'N'.\n";
const std::string OtherType = "Invalid file type.  Allowed file types are 'I', 'O', 'B', and 'N'.\n";

TEST(Df1AddressCheck, FirstBrokenRuleIsReported) {
  struct Case {
    const char* text;
    int protocol, kind;
    std::string message;  // empty: valid
  } cases[] = {
      {"B3:0/0", Slc, Bit, ""},
      {"B 3 : 4 / 5", Slc, Bit, ""},  // blanks between the parts
      {"I:17/0", Plc5, Bit, ""},
      {"I:18/0", Plc5, Bit, "Invalid number for file type I.\n  Octal address expected"},
      {"O:7/19", Plc5, Bit, "Invalid number for file type O.\n  Octal address expected"},
      {"I:18/0", Slc, Bit, ""},       // decimal on an SLC 500
      {"I:17/17", Plc5, Bit, ""},     // bit 15 in octal
      {"I:17/17", Slc, Bit, "Invalid bit value.  Range is 0 to 15."},
      {"I:1", Slc, Bit, ISyntax},
      {"O1:2/3", Slc, Bit, OSyntax},
      {"I:1/2", Slc, Analog, ""},     // the check itself takes any kind
      {"I:1", Plc5, Bit, ISyntax + Plc5Note},
      {"B2:0/0", Slc, Bit, "Invalid file number.  Use 3 to 999."},
      {"B1000:0/0", Slc, Bit, "Invalid file number.  Use 3 to 999."},
      {"B3:1000/0", Slc, Bit, "Invalid element value.  Range is 0 to 999."},
      {"B3:0/16", Slc, Bit, "Invalid bit value.  Range is 0 to 15."},
      {"B3:0/16", Slc, BitArray, ""},  // the bit is checked for bit blocks only
      {"B3:0", Slc, Bit, BSyntax},
      {"B3:0", Plc5, Bit, BSyntax + Plc5Note},
      {"N7:0/3", Slc, Bit, ""},
      {"N10:5", Slc, Analog, ""},
      {"N10:5/2", Slc, Analog, NSyntax},
      {"N10:5", Slc, Bit, NSyntax},
      {"N10:5/", Slc, BitArray, NSyntax},
      {"N10", Slc, Analog, NSyntax},
      {"N10;5", Slc, Analog, NSyntax},
      {"", Slc, Bit, Empty},
      {"", Plc5, Bit, Empty + Plc5Note},
      {"X3:0/0", Slc, Bit, OtherType},
      {"X3:0/0", Plc5, Bit, OtherType + Plc5Note},
      // Numbers are decimal digits: a hexadecimal or signed number, or
      // anything after the bit, is no address.
      {"B3:0x10/0", Slc, Bit, BSyntax},
      {"B3:0/0x10", Slc, Bit, BSyntax},
      {"B3:-1/0", Slc, Bit, BSyntax},
      {"I:1/2 3", Slc, Bit, ISyntax},
      {"N10:5x", Slc, Analog, NSyntax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " protocol " + std::to_string(c.protocol) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(Df1AddressError(c.text, c.protocol, c.kind), c.message);
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(CheckDf1Address(c.text, c.protocol, c.kind, true), c.message.empty());
    const auto shown = prompts.Messages();
    ASSERT_EQ(shown.size(), c.message.empty() ? 0u : 1u);
    if (!shown.empty()) {
      EXPECT_EQ(shown[0].caption, "Start Address Edit");
      EXPECT_EQ(shown[0].text, c.message);
      EXPECT_EQ(shown[0].icon, platform::MsgIcon::Error);
      EXPECT_EQ(shown[0].buttons, unsigned(platform::mbOK));
    }
    prompts.Clear();
    EXPECT_EQ(CheckDf1Address(c.text, c.protocol, c.kind, false), c.message.empty());
    EXPECT_EQ(prompts.MessageCount(), 0u);
  }
}

// What is checked is what is stored: the numbers an address reads as.
TEST(Df1AddressCheck, ReadsTheNumbersThatWereChecked) {
  struct Case {
    const char* text;
    bool plc5;
    char letter;
    int file, element, bit;
  } cases[] = {
      {"I:17/0", true, 'I', 0, 15, 0},
      {"I:17/17", true, 'I', 0, 15, 15},
      {"O:010/7", true, 'O', 0, 8, 7},
      {"I:010/7", false, 'I', 0, 10, 7},  // a leading zero is not octal on an SLC 500
      {"B3:010/07", true, 'B', 3, 10, 7},  // nor in B files of a PLC-5
      {"N7:12/3", false, 'N', 7, 12, 3},
      {"N10:5", false, 'N', 10, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Df1Address a = ReadDf1Address(c.text, c.plc5);
    EXPECT_EQ(a.Letter, c.letter);
    EXPECT_EQ(a.File, c.file);
    EXPECT_EQ(a.Element, c.element);
    EXPECT_EQ(a.Bit, c.bit);
  }
}

TEST(Df1AddressCheck, FileLetterMustFitTheKind) {
  struct Case {
    char letter;
    int kind;
    std::string message;
  } cases[] = {
      {'N', Bit,
       "Invalid file type 'N'.  Bit alarms are allowed in 'I', 'O', or 'B' files only.\n"
       "For 'N' files, use a Bit Array block type."},
      {'B', Bit, ""},
      {'I', Bit, ""},
      {'O', Bit, ""},
      {'N', Analog, ""},
      {'B', Analog, "Invalid file type 'B'.  Analog alarms are allowed in 'N' files only."},
      {'I', Analog, "Invalid file type 'I'.  Analog alarms are allowed in 'N' files only."},
      {'N', BitArray, ""},
      {'O', BitArray, "Invalid file type 'O'.  Bit Arrays are allowed in 'N' files only."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(Df1FileTypeError(c.letter, c.kind), c.message);
  }
}

// The text shown for a block is an address that checks and reads back as
// the block's numbers.
TEST(PlcAddressTexts, Df1TextsReadBackAsTheBlock) {
  struct Case {
    int protocol, registerType, file, element, bit, kind;
    const char* text;
  } cases[] = {
      {Plc5, 'I', 1, 15, 0, Bit, "I:17/0"},
      {Plc5, 'O', 0, 8, 15, Bit, "O:10/17"},
      {Slc, 'I', 1, 15, 0, Bit, "I:15/0"},
      {Slc | 0x40, 'B', 3, 0, 4, Bit, "B3:0/4"},
      {Plc5, 'N', 7, 12, 3, Bit, "N7:12/3"},
      {Slc, 'N', 10, 5, 0, Analog, "N10:5"},
      {Slc, 'N', 10, 5, 0, BitArray, "N10:5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = Df1AddressText(c.protocol, c.registerType, c.file, c.element, c.bit, c.kind);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(Df1AddressError(text, c.protocol, c.kind), "");
    const Df1Address a = ReadDf1Address(text, BaseProtocol(c.protocol) == Plc5);
    EXPECT_EQ(a.Letter, char(c.registerType));
    EXPECT_EQ(a.Element, c.element);
    EXPECT_EQ(a.Bit, c.bit);
    if (c.registerType == 'B' || c.registerType == 'N') {
      EXPECT_EQ(a.File, c.file);
    }
  }
  EXPECT_EQ(Df1AddressText(Slc, 4, 10, 0, 0, Analog), "");
  EXPECT_EQ(Df1AddressText(Slc, 255, 10, 0, 0, Analog), "");
}

TEST(PlcAddressTexts, ModbusRegistersInFiveDigits) {
  EXPECT_EQ(ModbusAddressText(4, 0), "40001");
  EXPECT_EQ(ModbusAddressText(0, 9), "00010");
  EXPECT_EQ(ModbusAddressText(1, 0), "10001");
  EXPECT_EQ(ModbusAddressText(3, 9998), "39999");
  EXPECT_EQ(ModbusAddressText(2, 0), "");
  EXPECT_EQ(ModbusAddressText(255, 0), "");
  EXPECT_EQ(ModbusAddressText('N', 0), "");
}

TEST(PlcAddressTexts, ProtocolsWithoutTheRs485Bit) {
  EXPECT_EQ(BaseProtocol(0x48), 8);
  EXPECT_EQ(BaseProtocol(0x4F), 15);
  EXPECT_EQ(BaseProtocol(0x40), 0);
  EXPECT_EQ(BaseProtocol(255), 255);
  EXPECT_EQ(BaseProtocol(134), 134);
  EXPECT_FALSE(IsMasterForTypeList(0x40));
  EXPECT_FALSE(IsMasterForTypeList(129));
  EXPECT_FALSE(IsMasterForTypeList(134));
  EXPECT_TRUE(IsMasterForTypeList(0x48));
  EXPECT_TRUE(IsMasterForTypeList(137));
}

}  // namespace
