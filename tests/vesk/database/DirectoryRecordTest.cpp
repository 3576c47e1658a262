#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "vesk/database/DirectoryDbaseObject.h"

namespace {

DirectoryDbaseObject FromRecordText(const std::string& text) {
  DirectoryDbaseObject d;
  std::memcpy(d.Record, text.data(), std::min<size_t>(text.size(), 256));
  d.Decode();
  return d;
}

DirectoryDbaseObject WithLines(const std::vector<std::string>& lines) {
  DirectoryDbaseObject d;
  for (size_t i = 0; i < lines.size(); ++i) d.Lines[i] = lines[i];
  return d;
}

struct DecodeCase {
  const char* name;
  std::string record;
  std::vector<std::string> lines;
};

TEST(DirectoryRecord, DecodeSplitsRecordIntoLines) {
  const DecodeCase cases[] = {
      {"text message joined with its wait", "G5551234\nW30\nX\n", {"G5551234\nW30\n", "X\n"}},
      {"wait alone stays a line", "W30\nG1\n", {"W30\n", "G1\n"}},
      {"no line feed gets one", "P123V", {"P123V\n"}},
      {"rest after last line feed dropped", "W1\nW2", {"W1\n"}},
      {"all zero gives a lone line feed", "", {"\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DirectoryDbaseObject d = FromRecordText(c.record);
    for (int i = 0; i <= DirectoryDbaseObject::MaxLines; ++i)
      EXPECT_EQ(d.Lines[i], i < int(c.lines.size()) ? c.lines[size_t(i)] : std::string()) << "line " << i;
  }
}

TEST(DirectoryRecord, FullRecordIsTakenWholeAndCutOnEncode) {
  DirectoryDbaseObject d;
  std::memset(d.Record, 'R', 256);
  d.Decode();
  EXPECT_EQ(d.Lines[0], std::string(256, 'R') + "\n");
  EXPECT_EQ(d.LineCount(), 1);
  // The appended line feed makes 257 bytes; encoding keeps the first 256.
  uint8_t changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.Record), 256), std::string(256, 'R'));
}

TEST(DirectoryRecord, JoinedLinesLongerThanRecordAreCutAtItsEnd) {
  DirectoryDbaseObject d;
  for (int i = 0; i < 50; ++i) d.Lines[i] = "P123456789012345V\n";
  uint8_t changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 1);
  // Fourteen whole lines of 18 bytes, then the first four bytes of the next.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.Record) + 252, 4), "P123");
}

TEST(DirectoryRecord, DropsTextBeyondFiftyLines) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "X\n";
  DirectoryDbaseObject d = FromRecordText(text);
  EXPECT_EQ(d.LineCount(), 50);
  EXPECT_EQ(d.Lines[49], "X\n");
  EXPECT_TRUE(d.Lines[50].empty());
}

TEST(DirectoryRecord, EncodeJoinsLinesAndSetsFlagOnlyOnChange) {
  DirectoryDbaseObject d = WithLines({"G5551234\nW30\n", "X\n"});
  uint8_t changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(d.Record)), "G5551234\nW30\nX\n");
  EXPECT_EQ(d.Record[15], 0);

  changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(changed, 0);

  for (auto& line : d.Lines) line.clear();
  d.Encode(&changed);
  EXPECT_EQ(changed, 1);
  for (uint8_t b : d.Record) ASSERT_EQ(b, 0);
}

TEST(DirectoryRecord, SetDefaultsEmptiesLinesWithoutMarkingChange) {
  DirectoryDbaseObject d = FromRecordText("W30\n");
  d.SetDefaults();
  for (uint8_t b : d.Record) ASSERT_EQ(b, 0);
  EXPECT_TRUE(d.Lines[0].empty());
}

TEST(DirectoryRecord, CountsOnlyLeadingLinesThatHoldACommand) {
  DirectoryDbaseObject d = WithLines({"W30\n", "X\n", "", "P1V\n"});
  EXPECT_EQ(d.LineCount(), 2);
  EXPECT_EQ(d.TotalLength(), 6);
  EXPECT_EQ(d.LineLength(3), 4);
  EXPECT_EQ(WithLines({"\n", "X\n"}).LineCount(), 0);
}

struct TextCase {
  std::string line;
  int index;
  std::string text;
};

TEST(DirectoryRecord, CommandTextOfEachCommand) {
  const TextCase cases[] = {
      {"G5551234\nW30\n", 0, " 1: Text message to 555-1234 then wait 30 seconds"},
      {"G5551234\nW1\n", 0, " 1: Text message to 555-1234 then wait 1 second"},
      {"G5551234\n", 0, " 1: Text message to 555-1234"},
      {"P5551234V\n", 0, " 1: Phone 555-1234"},
      {"P5551234V\x83\n", 0, " 1: Phone 5551234, speak alarms(x3)"},
      {"P5551234\n", 0, " 1: Phone 5551234"},
      {"W30\n", 8, " 9: Wait 30 seconds"},
      {"W30W15\n", 9, "10: Wait 45 seconds"},
      {"W1\n", 0, " 1: Wait 1 seconds"},
      {"X\n", 0, " 1: Auto acknowledge alarms"},
      {"Ya@b.example;c@d.example\n", 0, " 1: Send email to a@b.example;c@d.example"},
      {"RQ123NV\n", 0, " 1: Radio announcement, DTMF 123, alert tone, speak alarms"},
      {"RT1.5 2.3VW10\n", 1, " 2: Radio announcement, two-tone pagers at 1.5 2.3, speak alarms, wait 10 seconds"},
      {"RF3.12345SV\n", 0, " 1: Radio announcement, five-tone pager ID 3.12345, DTMF Signaling, speak alarms"},
      {"\n", 0, ""},
      {"Z\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DirectoryDbaseObject d;
    d.Lines[c.index] = c.line;
    EXPECT_EQ(d.CommandText(c.index), c.text);
  }
}

TEST(DirectoryRecord, CommandWordsOfEmailListSpacesSemicolons) {
  DirectoryDbaseObject d = WithLines({"Ya@b.example;c@d.example\n"});
  EXPECT_EQ(d.CommandWords(0), " 1: Send email to a@b.example; c@d.example");
}

TEST(DirectoryRecord, ParsingAnEmptyLineTurnsItIntoPhone) {
  DirectoryDbaseObject d;
  d.NumberText = "stale";
  d.ParseCommand(3);
  EXPECT_EQ(d.Lines[3], "P\n");
  EXPECT_EQ(d.CommandLetter, 0);
  EXPECT_TRUE(d.NumberText.empty());
  d.Lines[4].clear();
  EXPECT_EQ(d.CommandText(4), "");
}

struct ParseCase {
  std::string line;
  char letter;
  bool complex;
  int wait;
  std::string number;
};

TEST(DirectoryRecord, ParseCommandOfTelephoneTextAndWaitLines) {
  const ParseCase cases[] = {
      {"P123V\n", 'P', false, 0, "123"},
      {"P123\n", 'P', true, 0, "12"},  // the last two characters are never part of the number
      {"P123VM\n", 'P', true, 0, "123"},
      {"P\n", 'P', false, 0, ""},
      {"G5551234\n", 'G', false, 0, "5551234"},
      {"G5551234\nW30\n", 'G', true, 30, "5551234"},
      {"G555", 'G', true, 0, "55"},
      {"Ya@b.example\n", 'Y', false, 0, "a@b.example"},
      {"W30W15\n", 'W', false, 45, ""},
      {"X\n", 'X', false, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DirectoryDbaseObject d = WithLines({c.line});
    d.ParseCommand(0);
    EXPECT_EQ(d.WorkLine, c.line);
    EXPECT_EQ(d.CommandLetter, c.letter);
    EXPECT_EQ(d.IsComplex, c.complex);
    EXPECT_EQ(d.WaitSeconds, c.wait);
    EXPECT_EQ(d.NumberText, c.number);
  }
}

struct RadioCase {
  std::string line;
  char kind;
  std::string tone1, tone2;
  bool alert;
  int wait;
};

TEST(DirectoryRecord, ParseCommandOfRadioLines) {
  const RadioCase cases[] = {
      {"RT1.5 2.3VW10\n", 'T', "1.5", "2.3", false, 10},
      {"RT12 34NV\n", 'T', "12", "34", true, 0},
      {"RF3.12345V\n", 'F', "3", "12345", false, 0},
      {"RQ12*#NVW5W5\n", 'Q', "12*#", "", true, 10},
      {"RNVW20\n", 0, "", "", true, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    DirectoryDbaseObject d = WithLines({c.line});
    d.ParseCommand(0);
    EXPECT_EQ(d.CommandLetter, 'R');
    EXPECT_EQ(d.ToneKind, c.kind);
    EXPECT_EQ(d.ToneText1, c.tone1);
    EXPECT_EQ(d.ToneText2, c.tone2);
    EXPECT_EQ(d.HasAlertTone, c.alert);
    EXPECT_EQ(d.WaitSeconds, c.wait);
    EXPECT_TRUE(d.NumberText.empty());
  }
}

TEST(DirectoryRecord, RadioComplexity) {
  const std::pair<std::string, bool> cases[] = {
      {"RTNVW\n", true},  {"RQNV\n", false},  {"RNVW\n", false},    {"RVW\n", false},
      {"RVX\n", true},    {"RN\n", true},     {"RT1.5 2.3V\n", false}, {"RQFV\n", true},
      {"PV\n", false},    {"RV\x83\n", false}, {"RVW\nRX", false},
  };
  for (const auto& [line, complex] : cases) EXPECT_EQ(DirectoryDbaseObject::RadioLineIsComplex(line), complex) << line;
}

TEST(DirectoryRecord, ReportingCommandIsLookedForInCountedLinesOnly) {
  EXPECT_FALSE(WithLines({"W30\n", "X\n"}).HasReportingCommand());
  EXPECT_TRUE(WithLines({"W30\n", "P123V\n"}).HasReportingCommand());
  EXPECT_TRUE(WithLines({"Ya@b\n"}).HasReportingCommand());
  EXPECT_FALSE(WithLines({"X\n", "", "P123V\n"}).HasReportingCommand());
}

TEST(DirectoryRecord, SummaryListsLinesUpToTheFirstEmptyOne) {
  DirectoryDbaseObject d = WithLines({"W30\n", "\n", "X\n", "", "P1V\n"});
  platform::Strings list;
  d.Summary(list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], "\t 1: Wait 30 seconds");
  EXPECT_EQ(list[1], "\t");
  EXPECT_EQ(list[2], "\t 3: Auto acknowledge alarms");
}

TEST(DirectoryRecord, CopyFromTakesRecordAndLines) {
  DirectoryDbaseObject a = FromRecordText("W30\nX\n");
  DirectoryDbaseObject b;
  b.CopyFrom(a);
  EXPECT_EQ(std::memcmp(a.Record, b.Record, 256), 0);
  EXPECT_EQ(b.Lines[1], "X\n");
}

TEST(DirectoryRecord, RoomRuleCountsTheShownLinesAgainst254Characters) {
  struct Case {
    const char* name;
    int total;    // characters the counted lines hold
    int added, removed;
    bool room;
  } cases[] = {
      {"a new line up to exactly 254", 250, 4, 0, true},
      {"a new line beyond 254", 250, 5, 0, false},
      {"an edit that grows to 254", 250, 9, 5, true},
      {"an edit that grows to 255", 250, 10, 5, false},
      {"an empty directory takes a 254-character line", 0, 254, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DirectoryDbaseObject d;
    if (c.total) d.Lines[0] = std::string(size_t(c.total - 1), '1') + "\n";
    ASSERT_EQ(d.TotalLength(), c.total);
    EXPECT_EQ(d.HasRoomFor(c.added, c.removed), c.room);
  }
  // Lines behind an empty line are not counted.
  DirectoryDbaseObject hidden = WithLines({"X\n", "\n", std::string(200, 'W') + "\n"});
  EXPECT_TRUE(hidden.HasRoomFor(252));
}

TEST(DirectoryRecord, InsertReplaceAndDeleteMoveTheLines) {
  DirectoryDbaseObject d = WithLines({"W1\n", "W2\n", "W3\n"});
  ASSERT_TRUE(d.InsertLine(1, "X\n"));
  EXPECT_EQ(d.Lines[0], "W1\n");
  EXPECT_EQ(d.Lines[1], "X\n");
  EXPECT_EQ(d.Lines[2], "W2\n");
  EXPECT_EQ(d.Lines[3], "W3\n");
  EXPECT_EQ(d.LineCount(), 4);
  ASSERT_TRUE(d.ReplaceLine(4, "W5\n"));  // the place after the last line appends
  EXPECT_EQ(d.LineCount(), 5);
  ASSERT_TRUE(d.DeleteLine(0));
  EXPECT_EQ(d.Lines[0], "X\n");
  EXPECT_EQ(d.Lines[3], "W5\n");
  EXPECT_EQ(d.Lines[4], "");
  EXPECT_EQ(d.LineCount(), 4);
  uint8_t changed = 0;
  d.Encode(&changed);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.Record)), "X\nW2\nW3\nW5\n");

  // The fiftieth line leaves on an insert; a delete empties it; the 51st
  // place stays empty either way.
  DirectoryDbaseObject full;
  for (int i = 0; i < 50; ++i) full.Lines[i] = "W" + std::to_string(i) + "\n";
  EXPECT_TRUE(full.IsFull());
  ASSERT_TRUE(full.InsertLine(0, "X\n"));
  EXPECT_EQ(full.Lines[49], "W48\n");
  EXPECT_EQ(full.Lines[50], "");
  ASSERT_TRUE(full.DeleteLine(49));
  EXPECT_EQ(full.Lines[49], "");
  EXPECT_FALSE(full.IsFull());

  // Places outside the 50 lines change nothing.
  DirectoryDbaseObject same = WithLines({"W1\n"});
  EXPECT_FALSE(same.InsertLine(50, "X\n"));
  EXPECT_FALSE(same.ReplaceLine(-1, "X\n"));
  EXPECT_FALSE(same.DeleteLine(50));
  EXPECT_EQ(same.Lines[0], "W1\n");
  EXPECT_EQ(same.Lines[50], "");
}

}  // namespace
