#include "rb7/database/DirectoryDbaseObject.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"

using namespace rb7;

namespace {

void SetRecord(DirectoryDbaseObject& d, const std::string& text) {
  std::memset(d.Record, 0, sizeof d.Record);
  std::memcpy(d.Record, text.data(), std::min(text.size(), sizeof d.Record));
}

std::string RecordText(const DirectoryDbaseObject& d) {
  return std::string(reinterpret_cast<const char*>(d.Record), strnlen(reinterpret_cast<const char*>(d.Record), 256));
}

TEST(Rb7Directory, ConstructedZeroFilled) {
  DirectoryDbaseObject d;
  for (uint8_t b : d.Record) ASSERT_EQ(b, 0);
  EXPECT_EQ(d.LineCount(), 0);
}

TEST(Rb7Directory, DecodeSplitsLinesAndKeepsWaitsWithRadioAndTextLines) {
  struct Case {
    std::string record;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"P5551234V\nW10\n", {"P5551234V\n", "W10\n"}},
      {"G5551234\nW10\n", {"G5551234\nW10\n"}},
      {"RNV\nW5\nX\n", {"RNV\nW5\n", "X\n"}},
      {"Yops@plant.example\nW5\n", {"Yops@plant.example\n", "W5\n"}},
      {"X", {"X\n"}},
      {"P1V\nP2V", {"P1V\n"}},  // a text after the last line feed is not taken
      {"", {}},  // an empty directory stays empty
  };
  for (const Case& c : cases) {
    DirectoryDbaseObject d;
    SetRecord(d, c.record);
    d.Decode();
    ASSERT_EQ(d.LineCount(), int(c.lines.size())) << c.record;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(d.Lines[i], c.lines[i]) << c.record;
  }
}

TEST(Rb7Directory, DecodeTakesAtMostTwentyLinesAndAFullRecord) {
  DirectoryDbaseObject d;
  std::string text;
  for (int i = 0; i < 25; ++i) text += "W1\n";
  SetRecord(d, text);
  d.Decode();
  EXPECT_EQ(d.LineCount(), 20);
  // 256 bytes without a zero: read up to the record's end, never beyond.
  std::string full(255, 'P');
  full += '\n';
  SetRecord(d, full);
  d.Decode();
  EXPECT_EQ(d.LineCount(), 1);
  EXPECT_EQ(d.Lines[0].size(), 256u);
}

TEST(Rb7Directory, EncodeSetsChangedOnlyWhenBytesChange) {
  rb7::ScopedRecordingHost host;
  DirectoryDbaseObject d;
  d.Lines[0] = "P5551234V\n";
  d.Lines[1] = "W10\n";
  uint8_t changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(RecordText(d), "P5551234V\nW10\n");
  EXPECT_EQ(host.UpdateCaptionCalls, 1);
  changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(host.UpdateCaptionCalls, 1);
}

TEST(Rb7Directory, EncodeNeverWritesPastTheRecord) {
  DirectoryDbaseObject d;
  for (int i = 0; i < 20; ++i) d.Lines[i] = "P" + std::string(20, '5') + "V\n";  // 460 bytes in all
  uint8_t changed = 0;
  d.Encode(&changed);
  // Only whole lines that fit are stored, and a closing zero stays.
  EXPECT_EQ(RecordText(d).size(), 11u * 23u);
  for (int i = 11 * 23; i < 256; ++i) ASSERT_EQ(d.Record[i], 0);
  d.Decode();
  EXPECT_EQ(d.LineCount(), 11);
  // One line longer than the record stores nothing rather than a part.
  DirectoryDbaseObject big;
  big.Lines[0] = std::string(300, 'W') + "\n";
  big.Encode(&changed);
  EXPECT_EQ(big.Record[0], 0);
}

struct ParseCase {
  std::string line;
  char command;
  int irregular;
  int wait;
  int alert;
  char signalling;
  std::string pagingA, pagingB, destination;
};

TEST(Rb7Directory, ParseCommandTable) {
  const ParseCase cases[] = {
      {"P5551234V\n", 'P', 0, 0, 0, 0, "", "", "5551234"},
      {"P5551234\n", 'P', 1, 0, 0, 0, "", "", "555123"},
      {"P555V1\n", 'P', 1, 0, 0, 0, "", "", "555"},
      {"PV\n", 'P', 0, 0, 0, 0, "", "", ""},
      {"G5551234\n", 'G', 0, 0, 0, 0, "", "", "5551234"},
      {"G5551234\nW10\n", 'G', 1, 10, 0, 0, "", "", "5551234"},
      {"G5551234", 'G', 1, 0, 0, 0, "", "", "555123"},
      {"Yops@plant.example\n", 'Y', 0, 0, 0, 0, "", "", "ops@plant.example"},
      {"RNV\n", 'R', 0, 0, 1, 0, "", "", ""},
      {"RNV\nW5\n", 'R', 0, 5, 1, 0, "", "", ""},
      {"RT12.5/15NV\n", 'R', 0, 0, 1, 'T', "12.5", "15", ""},
      {"RF1.12345V\nW20\n", 'R', 0, 20, 0, 'F', "1", "12345", ""},
      {"RF12345V\n", 'R', 0, 0, 0, 'F', "", "12345", ""},
      {"RQ12*#NV\n", 'R', 0, 0, 1, 'Q', "12*#", "", ""},
      {"RMNV\n", 'R', 1, 0, 1, 0, "", "", ""},
      {"RN\n", 'R', 1, 0, 1, 0, "", "", ""},
      {"W10W5\n", 'W', 0, 15, 0, 0, "", "", ""},
      // A long run of digits (a damaged record) wraps at 32 bits instead of
      // overflowing.
      {"W99999999999\n", 'W', 0, 1215752191, 0, 0, "", "", ""},
      {"X\n", 'X', 0, 0, 0, 0, "", "", ""},
      {"Z123\n", 'P', 0, 0, 0, 0, "", "", ""},
  };
  for (const ParseCase& c : cases) {
    DirectoryDbaseObject d;
    d.Lines[0] = c.line;
    d.ParseCommand(0);
    EXPECT_EQ(d.Command, c.command) << c.line;
    EXPECT_EQ(d.Irregular, c.irregular) << c.line;
    EXPECT_EQ(d.WaitSeconds, c.wait) << c.line;
    EXPECT_EQ(d.Alert, c.alert) << c.line;
    EXPECT_EQ(d.Signalling, c.signalling) << c.line;
    EXPECT_EQ(d.PagingA, c.pagingA) << c.line;
    EXPECT_EQ(d.PagingB, c.pagingB) << c.line;
    EXPECT_EQ(d.Destination, c.destination) << c.line;
    EXPECT_EQ(d.WorkLine, c.line);
    EXPECT_EQ(d.Lines[0], c.line);  // parsing leaves the line alone
  }
}

TEST(Rb7Directory, ParsingAnEmptyLineMakesAPhoneCommandWithoutNumber) {
  DirectoryDbaseObject d;
  d.ParseCommand(3);
  EXPECT_EQ(d.Lines[3], "P\n");
  EXPECT_EQ(d.Command, 'P');
  EXPECT_EQ(d.WorkLine, "");
  EXPECT_EQ(d.Destination, "");
  EXPECT_EQ(d.CheckCommand(3), "requires a phone number");
}

TEST(Rb7Directory, BuildCommandFromTheWorkArea) {
  struct Case {
    std::string line;   // parsed first
    std::string built;  // then built back
  };
  const Case cases[] = {
      {"P5551234V\n", "P5551234V\n"},
      {"PV\n", "P\n"},
      {"G5551234\nW10\n", "G5551234\nW10\n"},
      {"RT12.5/15NV\n", "RT12.5/15NV\n"},
      {"RT4500/15NV\n", "RT0/0NV\n"},
      {"RF1.12345V\nW20\n", "RF1.12345V\nW20\n"},
      {"RF1.1234V\n", "RFV\n"},
      {"RQ12*#NV\n", "RQ12*#NV\n"},
      {"RNV\nW5\n", "RNV\nW5\n"},
      {"W0\n", "W0\n"},
      {"X\n", "X\n"},
      {"Yops@plant.example\n", "Yops@plant.example\n"},
  };
  for (const Case& c : cases) {
    DirectoryDbaseObject d;
    d.Lines[0] = c.line;
    d.ParseCommand(0);
    d.BuildCommand();
    EXPECT_EQ(d.WorkLine, c.built) << c.line;
  }
  DirectoryDbaseObject d;
  d.Command = 'Q';
  d.BuildCommand();
  EXPECT_EQ(d.WorkLine, "");
}

TEST(Rb7Directory, IrregularRadioLines) {
  const std::pair<const char*, bool> cases[] = {
      {"RNV\n", false},        {"RV\n", false},          {"RQ1NV\n", false}, {"RT10/20V\n", false},
      {"RNV\nW5\n", false},    {"P5V\n", false},         {"", false},        {"RN\n", true},
      {"RNNV\n", true},        {"RNVM\n", true},         {"RQTNV\n", true},  {"RV\x85\n", true},
  };
  for (const auto& [line, irregular] : cases)
    EXPECT_EQ(DirectoryDbaseObject::IsIrregularRadioLine(line), irregular) << line;
}

TEST(Rb7Directory, CheckCommandTexts) {
  struct Case {
    std::vector<std::string> lines;
    int n;
    const char* fault;
  };
  const Case cases[] = {
      {{"Y\n"}, 0, "requires a recipient address"},
      {{"Yops x@plant.example\n"}, 0, "address cannot contain blank spaces"},
      {{"Yops.plant.example\n"}, 0, "address must contain an '@' symbol"},
      {{"Ya@b@c\n"}, 0, "address can contain only one '@' symbol"},
      {{"Yops@plant.example\n"}, 0, ""},
      {{"G\n"}, 0, "requires a phone number"},
      {{"P5V\n", "P6V\n", "X\n", "P7V\n"}, 2, " must be the last command in the directory"},
      {{"P5V\n", "P6V\n", "X\n"}, 2, ""},
      {{"RNV\n"}, 0, ""},
  };
  for (const Case& c : cases) {
    DirectoryDbaseObject d;
    for (size_t i = 0; i < c.lines.size(); ++i) d.Lines[i] = c.lines[i];
    d.ParseCommand(c.n);
    EXPECT_EQ(d.CheckCommand(c.n), c.fault) << c.lines[size_t(c.n)];
  }
  // An "X" on the twentieth line always passes.
  DirectoryDbaseObject d;
  for (int i = 0; i < 20; ++i) d.Lines[i] = "X\n";
  d.ParseCommand(19);
  EXPECT_EQ(d.CheckCommand(19), "");
  d.ParseCommand(18);
  EXPECT_EQ(d.CheckCommand(18), " must be the last command in the directory");
}

TEST(Rb7Directory, CheckCallouts) {
  struct Case {
    std::vector<std::string> lines;
    const char* fault;
  };
  const Case cases[] = {
      {{}, "is empty."},
      {{"PV\n"}, "contains no callout commands."},
      {{"Y\n"}, "contains no callout commands."},
      {{"RNV\n"}, ""},
      {{"P5551234V\n", "X\n"}, ""},
      {{"P5551234V\n", "G\n", "X\n"}, "requires a phone number"},
      // A last line without number is the Callout view's offered new line:
      // the record does not hold it.
      {{"P5551234V\n", "G\n"}, ""},
      {{"P\n"}, "is empty."},
      // The first faulty line is the one reported.
      {{"Y\n", "P5V\n", "G\n"}, "requires a recipient address"},
  };
  for (const Case& c : cases) {
    DirectoryDbaseObject d;
    for (size_t i = 0; i < c.lines.size(); ++i) d.Lines[i] = c.lines[i];
    EXPECT_EQ(d.CheckCallouts(), c.fault);
  }
}

TEST(Rb7Directory, CommandTextAndWords) {
  struct Case {
    std::string line;
    int n;
    const char* text;
  };
  const Case cases[] = {
      {"P5551234V\n", 0, " 1:  Phone 555-1234"},
      {"P15551234567V\n", 8, " 9:  Phone 1-555-123-4567"},
      {"P5551234\n", 9, "10:  Phone 5551234"},
      {"G5551234\nW1\n", 1, " 2:  Text message to 555-1234 then wait 1 second"},
      {"G5551234\nW30\n", 1, " 2:  Text message to 555-1234 then wait 30 seconds"},
      {"RNV\nW5\n", 1, " 2:  Radio announcement then wait 5 seconds"},
      {"RQ12NV\n", 0, " 1:  Radio announcement with DTMF digits 12"},
      {"RT12.5/15NV\n", 0, " 1:  Radio announcement to Two-Tone pagers at 12.5/15 Hz"},
      {"RF1.12345V\nW2\n", 0, " 1:  Radio announcement to Five-Tone pager ID 1.12345 then wait 2 seconds"},
      {"RMNV\nW5\n", 1, " 2:  Radio announcement, Wait for answer, Alert signal, Speak voices, Wait 5 seconds"},
      {"RNV\x83\n", 0, " 1:  Radio announcement, Alert signal, Speak voices (x3)"},
      {"W15\n", 10, "11:  Wait 15 seconds"},
      {"X\n", 0, " 1:  Auto acknowledge alarms"},
      {"Yops@plant.example\n", 0, " 1:  Send Email to ops@plant.example"},
  };
  for (const Case& c : cases) {
    DirectoryDbaseObject d;
    d.Lines[c.n] = c.line;
    EXPECT_EQ(d.CommandText(c.n), c.text) << c.line;
  }
  DirectoryDbaseObject d;
  d.Lines[1] = "RNV\nW5\n";
  EXPECT_EQ(d.CommandWords(1), " 2:  Radio announcement, Alert signal, Speak voices, Wait 5 seconds");
  d.Lines[0] = "W5\n";
  EXPECT_EQ(d.CommandWords(0), " 1:  Wait 5 seconds");
  d.Lines[2] = "Yops@plant.example\nW5\n";
  EXPECT_EQ(d.CommandWords(2), " 3:  Send Email to ops@plant.example");
}

TEST(Rb7Directory, SummaryListsLinesUpToTheFirstEmptyOne) {
  DirectoryDbaseObject d;
  for (int i = 0; i < 20; ++i) d.Lines[i] = "W1\n";
  platform::Strings lines;
  d.Summary(lines, 0);
  ASSERT_EQ(lines.Count(), 20);
  EXPECT_EQ(lines[0], "\t 1:  Wait 1 seconds");
  EXPECT_EQ(lines[19], "\t20:  Wait 1 seconds");
  d.Lines[2].clear();
  lines.Clear();
  d.Summary(lines, 0);
  EXPECT_EQ(lines.Count(), 2);
}

TEST(Rb7Directory, DefaultsAndCopy) {
  DirectoryDbaseObject d;
  d.Lines[5] = "P1V\n";
  d.SetDefaults();
  EXPECT_EQ(d.LineCount(), 1);
  EXPECT_EQ(RecordText(d), "RNV\n");
  d.Lines[1] = "W5\n";
  EXPECT_EQ(d.TotalLength(), 7);
  EXPECT_EQ(d.LineLength(1), 3);
  DirectoryDbaseObject copy;
  copy.CopyFrom(d);
  EXPECT_EQ(copy.Lines[1], "W5\n");
  EXPECT_EQ(std::memcmp(copy.Record, d.Record, 256), 0);
}

}  // namespace
