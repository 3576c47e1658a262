#include "rb7/database/Utilities.h"

#include <gtest/gtest.h>

#include "platform/core/Prompt.h"

using namespace rb7;

namespace {

struct NumberCase {
  const char* text;
  bool ok;
  const char* message;  // "" when valid
};

TEST(Rb7NumberChecks, IntegerEditReportsFirstFailingTest) {
  const NumberCase cases[] = {
      {"12x", false, "'12x' is not a valid integer"},
      {"", false, "'' is not a valid integer"},
      {"$10", false, "'$10' is not a valid integer"},
      {"99999999999", false, "'99999999999' is not a valid integer"},
      {"150", false, "Value cannot be greater than 99"},
      {"-1", false, "Value cannot be less than 0"},
      {"99", true, ""},
      {"0", true, ""},
      {"+7", true, ""},
  };
  for (const NumberCase& c : cases) {
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(CheckIntegerEdit(c.text, 0, 99, true), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(prompts.MessageCount(), 0u) << c.text;
      continue;
    }
    ASSERT_EQ(prompts.MessageCount(), 1u) << c.text;
    const platform::MessageRequest m = prompts.Messages()[0];
    EXPECT_EQ(m.caption, "Number Edit");
    EXPECT_EQ(m.text, c.message);
    EXPECT_EQ(m.icon, platform::MsgIcon::Error);
    EXPECT_EQ(m.buttons, unsigned(platform::mbOK));
    // Without the message the result is the same and nothing is shown.
    prompts.Clear();
    EXPECT_FALSE(CheckIntegerEdit(c.text, 0, 99, false));
    EXPECT_EQ(prompts.MessageCount(), 0u);
  }
}

TEST(Rb7NumberChecks, FloatEditWritesBoundsWithoutDecimals) {
  const NumberCase cases[] = {
      {"abc", false, "'abc' is not a valid number"},
      {"4.7", false, "Value cannot be greater than 5"},
      {"-0.5", false, "Value cannot be less than 0"},
      {"4.6", true, ""},
      {"0", true, ""},
      {" 2.5 ", true, ""},
  };
  for (const NumberCase& c : cases) {
    platform::ScopedScriptedPrompts prompts;
    EXPECT_EQ(CheckFloatEdit(c.text, 0.0, 4.6, true), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(prompts.MessageCount(), 0u);
    } else {
      ASSERT_EQ(prompts.MessageCount(), 1u) << c.text;
      EXPECT_EQ(prompts.Messages()[0].caption, "Number Edit");
      EXPECT_EQ(prompts.Messages()[0].text, c.message);
    }
  }
}

TEST(Rb7DtmfChecks, NamesTheFirstBadCharacter) {
  platform::ScopedScriptedPrompts prompts;
  EXPECT_TRUE(CheckDtmfText("0123456789*#ABCD", true));
  EXPECT_TRUE(CheckDtmfText("", true));
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_FALSE(CheckDtmfText("12aE", true));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "DTMF Edit");
  EXPECT_EQ(prompts.Messages()[0].text, "'a' is not a valid DTMF character");
  EXPECT_FALSE(CheckDtmfText("E", false));
  EXPECT_EQ(prompts.MessageCount(), 1u);
  EXPECT_FALSE(IsDtmfChar('E'));
  EXPECT_FALSE(IsDtmfChar('d'));
}

TEST(Rb7EmailChecks, AddressFaults) {
  const std::pair<const char*, const char*> cases[] = {
      {"  ops@plant.example \n", ""},
      {"ops.plant.example", "missing '@' character"},
      {"@plant.example", "missing username before '@'"},
      {"ops@", "missing domain name after '@'"},
      {"ops @plant.example", "more than one address on a line"},
  };
  for (const auto& [address, fault] : cases) EXPECT_EQ(CheckEmailAddress(address), fault) << address;
}

TEST(Rb7EmailChecks, ListsSplitAtSeparatorsAndReportTheFirstBadEntry) {
  platform::Strings list;
  SplitAddressList(list, "a@x.example; b@y.example,,c@z.example ");
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "a@x.example");
  EXPECT_EQ(list[2], "c@z.example");
  EXPECT_EQ(CheckEmailList(" ;, ,"), "");
  EXPECT_EQ(CheckEmailList(""), "");
  EXPECT_EQ(CheckEmailList("a@x.example;bad;@c"), "missing '@' character");
  // A report list is checked as its whole command line: "Y" joins the first
  // address and the line feed is trimmed away.
  EXPECT_EQ(CheckEmailList("Yops@plant.example\n"), "");
  EXPECT_EQ(CheckEmailList("Y\n"), "missing '@' character");
}

TEST(Rb7TextFunctions, ShiftDaysText) {
  const std::pair<int, const char*> cases[] = {
      {0x60, " on Saturday and Sunday"},
      {0x7F, " everyday"},
      {0x1F, " on weekdays"},
      {0xFF, " everyday"},
      {0x15, " on Monday, Wednesday and Friday"},
      {0x61, " on Monday, Saturday and Sunday"},
      {0x04, " on Wednesday"},
      {0x00, " on "},
      {0x9F, " on Monday, Tuesday, Wednesday, Thursday and Friday"},
  };
  for (const auto& [mask, text] : cases) EXPECT_EQ(ShiftDaysText(mask), text) << mask;
}

TEST(Rb7TextFunctions, FormatPhoneNumber) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"5551234", "555-1234"},
      {"15551234567", "1-555-123-4567"},
      {"5551234567", "555-123-4567"},
      {"15551234", "1-555-1234"},
      {"11234", "11234"},
      {"12345", "12345"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FormatPhoneNumber(in), out) << in;
}

TEST(Rb7TextFunctions, BcdAndTimes) {
  EXPECT_EQ(BcdTimeText(0x23, 0x59), "23:59");
  EXPECT_EQ(BcdTimeText(0x08, 0x30), "08:30");
  EXPECT_EQ(BcdToInt(0x59), 59);
  EXPECT_EQ(IntToBcd(47), 0x47);
  for (int n = 0; n < 100; ++n) EXPECT_EQ(BcdToInt(IntToBcd(n)), n);
}

TEST(Rb7TextFunctions, Base64) {
  EXPECT_EQ(EncodeBase64(""), "");
  EXPECT_EQ(EncodeBase64("a"), "YQ==");
  EXPECT_EQ(EncodeBase64("ab"), "YWI=");
  EXPECT_EQ(EncodeBase64("abc"), "YWJj");
  EXPECT_EQ(EncodeBase64("secret pass"), "c2VjcmV0IHBhc3M=");
  EXPECT_EQ(EncodeBase64(std::string("\xFF\xFE\x00", 3)), "//4A");
}

TEST(Rb7TextFunctions, UnitsPolarityAndSmallTexts) {
  EXPECT_EQ(UnitsLongText(5, 18, 2), "Kilo-Watts per Hour");
  EXPECT_EQ(UnitsLongText(0, 8, 3), "Gallons per Minute");
  EXPECT_EQ(UnitsLongText(8, 21, 5), "");
  EXPECT_EQ(UnitsLongText(1, 20, 4), "Thousand Parts per Million per Second");
  EXPECT_EQ(PolarityText(16, 2), "Polarity: normally closed");
  EXPECT_EQ(PolarityText(21, 2), "Polarity: resets on both edges");
  EXPECT_EQ(PolarityText(32, 0), "Polarity: resets on falling edge");
  EXPECT_EQ(PolarityText(176, 1), "Polarity: measures time while open circuit");
  EXPECT_EQ(PolarityText(64, 7), "Polarity: counts both edges");
  EXPECT_EQ(PolarityText(80, 0), "");
  EXPECT_EQ(ContactStateText(1), "OPEN or high");
  EXPECT_EQ(ContactStateText(0), "CLOSED to ground");
  EXPECT_EQ(LatchedText(3), ", latched operation");
  EXPECT_EQ(LatchedText(0), "");
  EXPECT_EQ(DigitsOnly("(555) 123-4567"), "5551234567");
  EXPECT_EQ(SpacesToDots("North Well 2"), "North.Well.2");
}

}  // namespace
