// The callout command line as rows: reading, writing, the row edits of the
// editor's buttons and the checks of OK, without a window.
#include "vesk/editors/DirectoryLineRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace directoryline;

struct R {
  char letter;
  std::string value;
  int tag;
};

Rows Make(const std::vector<R>& rows) {
  Rows out{};
  for (size_t i = 0; i < rows.size(); ++i) out[i] = Row{rows[i].letter, rows[i].value, rows[i].tag};
  return out;
}

// "P:5551234:1 V::0" style text of the rows in use, for readable failures.
std::string Describe(const Rows& rows) {
  std::string s;
  for (const Row& r : rows) {
    if (r.Empty() && r.Value.empty()) continue;
    if (!s.empty()) s += ' ';
    s += (r.Letter ? std::string(1, r.Letter) : std::string("-")) + ":" + r.Value + ":" + std::to_string(r.Tag);
  }
  return s;
}

TEST(DirectoryLineRules, ReadingALineIntoRows) {
  struct Case {
    const char* name;
    std::string line;
    std::string rows;  // Describe() of the rows
  } cases[] = {
      {"empty line", "", ""},
      {"a lone line feed", "\n", ""},
      {"plain phone call", "P5551234V\n", "P:5551234:1 V::0"},
      {"pause and custom voice byte", "P555!1234V\xB3\n", "P:555!1234:1 V::179"},
      {"text message and its wait are two record lines", "G0911\nW20\n", "G:0911:1 W:20:1"},
      {"e-mail list, one address per row", "Yab@x.com;cd@y.org;ef@z.net\n", "Y:ab@x.com:1 Y:cd@y.org:1 Y:ef@z.net:1"},
      {"radio page with DTMF, alert, voice, wait", "RQ12*#NVW30\n", "R::0 Q:12*#:1 N::0 V::0 W:30:1"},
      {"two-tone frequencies", "RT800.0/1500.2V\n", "R::0 T:800.0/1500.2:1 V::0"},
      {"five-tone code", "RF1.23456V\n", "R::0 F:1.23456:1 V::0"},
      {"answer from a database line", "PM123V\n", "P::1 M:123:0 V::0"},
      {"a top-bit byte not after V starts a row", "P1\x85V\n", "P:1:1 \x85::0 V::0"},
      {"only twelve commands are read", "PVNNNNNNNNNNW5\n",
       "P::1 V::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0"},
      {"the twelfth command keeps its value", "PVNNNNNNNNNW5\n",
       "P::1 V::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 N::0 W:5:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ParseLine(c.line)), c.rows);
  }
  // Further addresses are not read beyond the twelfth row either.
  std::string many = "Y";
  for (int i = 0; i < 14; ++i) many += (i ? ";" : "") + std::string("a") + std::to_string(i) + "@b.c";
  const Rows rows = ParseLine(many + "\n");
  EXPECT_EQ(rows[11].Value, "a11@b.c");
}

TEST(DirectoryLineRules, WrittenLinesReadBackAsTheSameRows) {
  const std::string lines[] = {
      "P5551234V\n",      "P555!1234V\xB3\n", "G0911\nW20\n",  "Yab@x.com;cd@y.org\n", "RQ12*#NVW30\n",
      "RT800.0/1500.2V\n", "RF.12345NV\n",    "W30W15\n",      "X\n",                  "RSV\n",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_EQ(BuildLine(ParseLine(line)), line);
  }
}

TEST(DirectoryLineRules, WritingRows) {
  struct Case {
    const char* name;
    std::vector<R> rows;
    std::string line;
  } cases[] = {
      {"standard voice writes no byte", {{'P', "5551234", 1}, {'V', "(repeat alarms for 1 minute)", 0x33}},
       "P5551234V\n"},
      {"custom voice writes its byte", {{'P', "5551234", 1}, {'V', "", 0xB3}}, "P5551234V\xB3\n"},
      {"a text message and a later wait", {{'G', "5551234", 1}, {'W', "20", 1}}, "G5551234\nW20\n"},
      {"a wait after other commands is not split", {{'P', "1", 1}, {'V', "", 0}, {'W', "5", 1}}, "P1VW5\n"},
      {"e-mail rows with a gap", {{'Y', "a@b.c", 1}, {0, "", 0}, {'Y', "d@e.f", 1}}, "Ya@b.c;d@e.f\n"},
      {"letters without a value drop the cell text", {{'R', "x", 0}, {'N', "y", 0}, {'V', "z", 0}}, "RNV\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BuildLine(Make(c.rows)), c.line);
  }
}

TEST(DirectoryLineRules, FunctionButtonsStartALine) {
  struct Case {
    char letter;
    std::string rows;
  } cases[] = {
      {'P', "P:phone number:1 V::0"},
      {'G', "G:reciptient's number:1 W:20:1"},
      {'W', "W:time(seconds):1"},
      {'Y', "Y:name@example.com:1"},
      {'R', "R::0"},
      {'X', "X::0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    // A first command read from a database that no button offers.
    Rows rows = ParseLine("M1VW30\n");
    EXPECT_TRUE(SetFunction(rows, c.letter));
    EXPECT_EQ(Describe(rows), c.rows);
  }
  // The command that row 0 already holds changes nothing.
  Rows rows = ParseLine("P5551234VN\n");
  EXPECT_FALSE(SetFunction(rows, 'P'));
  EXPECT_EQ(Describe(rows), "P:5551234:1 V::0 N::0");
}

TEST(DirectoryLineRules, ActivityGoesAfterTheLastCommandAtOrAboveTheCurrentRow) {
  struct Case {
    const char* name;
    std::string line;
    int currentRow;
    char letter;
    int row;
    std::string rows;
  } cases[] = {
      {"after the selected command", "RNV\n", 1, 'Q', 2, "R::0 N::0 Q:dtmf_digits:1 V::0"},
      {"after row 0", "RNV\n", 0, 'T', 1, "R::0 T:freq1/freq2:1 N::0 V::0"},
      {"an empty row below the list goes up to the end", "RNV\n", 7, 'F', 3, "R::0 N::0 V::0 F:cap_code:1"},
      {"the first empty row itself", "RNV\n", 3, 'W', 3, "R::0 N::0 V::0 W:time(seconds):1"},
      {"voice, alert and signal have no placeholder", "P1V\n", 1, 'S', 2, "P:1:1 V::0 S::0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows = ParseLine(c.line);
    EXPECT_EQ(AddActivity(rows, c.currentRow, c.letter), std::optional<int>(c.row));
    EXPECT_EQ(Describe(rows), c.rows);
  }
  Rows full = ParseLine("PVNNNNNNNNNN\n");
  const Rows before = full;
  EXPECT_EQ(AddActivity(full, 5, 'N'), std::nullopt);
  EXPECT_EQ(Describe(full), Describe(before));
}

TEST(DirectoryLineRules, DeleteRemovesARowOrTheWholeLine) {
  Rows rows = ParseLine("RQ12NVW30\n");
  DeleteRow(rows, 2);
  EXPECT_EQ(Describe(rows), "R::0 Q:12:1 V::0 W:30:1");
  DeleteRow(rows, 3);
  EXPECT_EQ(Describe(rows), "R::0 Q:12:1 V::0");
  DeleteRow(rows, 0);
  EXPECT_EQ(Describe(rows), "");
}

TEST(DirectoryLineRules, EmailListFollowsTheValueCells) {
  Rows rows = Make({{'Y', "a@b.c", 1}});
  FollowEmailList(rows, 1);
  EXPECT_EQ(Describe(rows), "Y:a@b.c:1 Y::1");
  FollowEmailList(rows, 2);  // row 1 holds no address yet
  EXPECT_EQ(Describe(rows), "Y:a@b.c:1 Y::1");
  rows[1].Value = "  d@e.f ";
  FollowEmailList(rows, 2);
  EXPECT_EQ(Describe(rows), "Y:a@b.c:1 Y:d@e.f:1 Y::1");
  // Other lines are left alone.
  Rows dial = Make({{'P', "1", 1}});
  FollowEmailList(dial, 1);
  EXPECT_EQ(Describe(dial), "P:1:1");
}

TEST(DirectoryLineRules, RowsThatCanBeSelected) {
  const Rows rows = ParseLine("P1V\n");
  EXPECT_TRUE(RowSelectable(rows, 0));
  EXPECT_TRUE(RowSelectable(rows, 1));
  EXPECT_TRUE(RowSelectable(rows, 2));  // the row after the last command
  EXPECT_FALSE(RowSelectable(rows, 3));
  EXPECT_TRUE(RowSelectable(Rows{}, 0));
  EXPECT_FALSE(RowSelectable(Rows{}, 1));
}

using platform::MsgIcon;

struct ValueCase {
  const char* name;
  std::vector<R> rows;
  // Refusal: its row, kind, caption and text; none: the line written.
  bool refused;
  int row;
  Failure::Kind kind;
  const char* caption;
  std::string text;
  MsgIcon icon = MsgIcon::Error;
};

TEST(DirectoryLineRules, ValueChecks) {
  const char* E = "Directory Edit";
  const char* T = "Error";
  const auto M = Failure::Message;
  const std::string toneA = "2 Tone - Invalid tone A. Use the format 123.4 or 1234.5 for the frequency.";
  const ValueCase cases[] = {
      // Telephone numbers.
      {"phone placeholder", {{'P', "phone number", 1}, {'V', "", 0}}, true, 0, M, E,
       "Phone numbers can only contain 0 to 9, *, #, or !"},
      {"empty phone number", {{'P', "  ", 1}, {'V', "", 0}}, true, 0, M, E, "Phone number must be specified"},
      {"single pause", {{'P', "!", 1}, {'V', "", 0}}, true, 0, M, E, "Phone number cannot be a single '!' delay"},
      {"911 by phone", {{'P', " 911 ", 1}, {'V', "", 0}}, true, 0, M, E,
       "911 is not a valid callout number.\nPlease enter a different phone number.", MsgIcon::Warning},
      {"0911 by phone", {{'P', "0911", 1}, {'V', "", 0}}, false, 0, M, "", "P0911V\n"},
      {"pauses, star and hash", {{'P', " 555!12*#", 1}, {'V', "", 0}}, false, 0, M, "", "P555!12*#V\n"},
      // Text messages: digits only, kept as typed.
      {"empty text number", {{'G', "", 1}}, true, 0, M, E, "Text Message destination number must be specified"},
      {"911 by text", {{'G', "911", 1}}, true, 0, M, E,
       "911 is not a valid callout number.\nPlease enter a different phone number.", MsgIcon::Warning},
      {"0911 by text stays as typed", {{'G', "0911", 1}, {'W', "20", 1}}, false, 0, M, "", "G0911\nW20\n"},
      {"a signed text number", {{'G', "+15551234", 1}}, true, 0, M, E,
       "Text Message number must be numeric - usually 10 digits"},
      {"a hexadecimal text number", {{'G', "$FF", 1}}, true, 0, M, E,
       "Text Message number must be numeric - usually 10 digits"},
      {"a negative text number", {{'G', "-5", 1}}, true, 0, M, E,
       "Text Message number must be numeric - usually 10 digits"},
      // Waits: digits only, written in decimal.
      {"empty wait", {{'W', "", 1}}, true, 0, M, E, "Wait time must be specified"},
      {"wait placeholder", {{'W', "time(seconds)", 1}}, true, 0, Failure::DigitsCheck, "", "time(seconds)"},
      {"wait above 9999", {{'W', "10000", 1}}, true, 0, Failure::DigitsCheck, "", "10000"},
      {"hexadecimal wait", {{'W', "$14", 1}}, true, 0, Failure::DigitsCheck, "", "$14"},
      {"signed wait", {{'G', "5551234", 1}, {'W', "+20", 1}}, true, 1, Failure::DigitsCheck, "", "+20"},
      {"leading zeros of a wait go", {{'W', "0030", 1}}, false, 0, M, "", "W30\n"},
      // DTMF.
      {"empty DTMF", {{'R', "", 0}, {'Q', "", 1}, {'V', "", 0}}, true, 1, M, E, "DTMF string cannot be empty"},
      {"letter E in DTMF", {{'R', "", 0}, {'Q', "12E", 1}, {'V', "", 0}}, true, 1, Failure::DtmfCheck, "", "12E"},
      // Two-tone pagers.
      {"empty tones", {{'R', "", 0}, {'T', "", 1}}, true, 1, M, E, "2-Tone frequencies must be specified"},
      {"tones rewritten with one decimal", {{'R', "", 0}, {'T', "800/1500.24", 1}, {'V', "", 0}}, false, 0, M, "",
       "RT800.0/1500.2V\n"},
      {"missing slash", {{'R', "", 0}, {'T', "800-1500", 1}}, true, 1, M, T,
       "2 Tone - Invalid format. The / character must be used between the two frequencies."},
      {"tone A too short", {{'R', "", 0}, {'T', "80/1500", 1}}, true, 1, M, T, toneA},
      {"tone A not a number", {{'R', "", 0}, {'T', "abc/1500", 1}}, true, 1, M, T, toneA},
      {"tone B not a number", {{'R', "", 0}, {'T', "800/x", 1}}, true, 1, M, T,
       "2 Tone - Invalid tone B. Use the format 123.4 or 1234.5 for the frequency."},
      {"tone A out of range", {{'R', "", 0}, {'T', "2500.1/800", 1}}, true, 1, M, T,
       "2 Tone - Invalid tone A. Allowed range is between 100.0 and 2500.0 Hz."},
      {"tone B out of range", {{'R', "", 0}, {'T', "800/99.9", 1}}, true, 1, M, T,
       "2 Tone - Invalid tone B. Allowed range is between 100.0 and 2500.0 Hz."},
      {"range bounds included", {{'R', "", 0}, {'T', "100/2500", 1}, {'V', "", 0}}, false, 0, M, "",
       "RT100.0/2500.0V\n"},
      // Five-tone pagers.
      {"empty cap code", {{'R', "", 0}, {'F', "", 1}}, true, 1, M, E, "Cap Code must be specified"},
      {"code without preamble", {{'R', "", 0}, {'F', ".12345", 1}, {'V', "", 0}}, false, 0, M, "", "RF.12345V\n"},
      {"code with preamble", {{'R', "", 0}, {'F', "9.00001", 1}, {'V', "", 0}}, false, 0, M, "", "RF9.00001V\n"},
      {"four digits after the point", {{'R', "", 0}, {'F', "1.2345", 1}}, true, 1, M, E,
       "Valid format is 1.23456(preamble) or .12345(no preamble)"},
      {"above 10", {{'R', "", 0}, {'F', "12.34567", 1}}, true, 1, M, E,
       "Valid format is 1.23456(preamble) or .12345(no preamble)"},
      {"not a number", {{'R', "", 0}, {'F', "cap_code", 1}}, true, 1, M, E,
       "'cap_code' is not a valid floating point value"},
      // E-mail.
      {"no first address", {{'Y', " ", 1}}, true, 0, M, E, "An email address must be specified"},
      {"two @", {{'Y', "a@b.c@d.e", 1}}, true, 0, M, E,
       "A valid email address contains only one '@' character.\nUse a new line in the Value column for additional "
       "addresses."},
      {"blank inside", {{'Y', "a b@c.d", 1}}, true, 0, M, E, "An email address cannot contain blank spaces"},
      {"control character inside", {{'Y', "a@b.c\nP911", 1}}, true, 0, M, E,
       "An email address cannot contain blank spaces"},
      {"no dot after @", {{'Y', "a.b@c", 1}}, true, 0, M, E,
       "An email address must have the form username@domainname: both the '@' and the '.' characters are required"},
      {"empty middle address dropped", {{'Y', "a@b.c", 1}, {'Y', " ", 1}, {'Y', "d@e.f", 1}}, false, 0, M, "",
       "Ya@b.c;d@e.f\n"},
      {"two empty addresses dropped together",
       {{'Y', "a@b.c", 1}, {'Y', "", 1}, {'Y', "", 1}, {'Y', "d@e.f", 1}}, false, 0, M, "", "Ya@b.c;d@e.f\n"},
      {"a refusal after a rewritten row", {{'R', "", 0}, {'T', "800/1500", 1}, {'Q', "X", 1}}, true, 2,
       Failure::DtmfCheck, "", "X"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rows rows = Make(c.rows);
    const std::optional<Failure> f = CheckValues(rows);
    ASSERT_EQ(f.has_value(), c.refused);
    if (!c.refused) {
      EXPECT_FALSE(CheckOrder(rows).has_value());
      EXPECT_EQ(BuildLine(rows), c.text);
      continue;
    }
    EXPECT_EQ(f->row, c.row);
    EXPECT_EQ(f->kind, c.kind);
    EXPECT_EQ(f->focus, Failure::ValueCell);
    EXPECT_EQ(f->text, c.text);
    if (c.kind == Failure::Message) {
      EXPECT_EQ(f->caption, c.caption);
      EXPECT_EQ(f->icon, c.icon);
      EXPECT_EQ(f->buttons, unsigned(platform::mbOK));
    }
    if (c.kind == Failure::DigitsCheck) {
      EXPECT_EQ(f->min, 1);
      EXPECT_EQ(f->max, 9999);
    }
  }
  // Values before the refused row keep their rewritten form.
  Rows rows = Make({{'R', "", 0}, {'T', " 800/1500", 1}, {'Q', "X", 1}});
  CheckValues(rows);
  EXPECT_EQ(rows[1].Value, "800.0/1500.0");
}

TEST(DirectoryLineRules, OrderChecks) {
  const auto Sel = Failure::SelectOnly;
  struct Case {
    const char* name;
    std::string line;
    bool refused;
    int row;
    Failure::Focus focus;
    std::string text;
  } cases[] = {
      {"text message and one wait", "G5551234\nW20\n", false, 0, Sel, ""},
      {"text message alone", "G5551234\n", false, 0, Sel, ""},
      {"text message and voice", "G5551234V\n", true, 1, Sel,
       "A Text Message command can only be followed by a single Wait command"},
      {"text message and two waits", "G5551234\nW20W5\n", true, 1, Sel,
       "A Text Message command can only be followed by a single Wait command"},
      {"dial alone", "P5551234\n", true, 1, Sel, "A DIAL command must be followed by other commands"},
      {"dial then tones", "P5551234VT800.0/900.0\n", true, 1, Failure::CommandCell,
       "A DIAL command cannot be followed by a tone paging command"},
      {"dial then five-tone", "P5551234F.12345\n", true, 0, Failure::CommandCell,
       "A DIAL command cannot be followed by a tone paging command"},
      {"answer after voice", "P5551234NVM\n", true, 2, Failure::CommandCell,
       "An ANSWER command cannot follow a VOICE command"},
      {"answer before voice", "P5551234MV\n", false, 0, Sel, ""},
      {"radio alone", "R\n", true, 1, Sel, "A RADIO command must be followed by other commands"},
      {"radio with answer", "RVM\n", true, 1, Sel, "An ANSWER command requires a DIAL connection"},
      {"radio page", "RQ12NV\n", false, 0, Sel, ""},
      {"waits", "W30W15\n", false, 0, Sel, ""},
      {"wait then voice", "W30W15V\n", true, 2, Sel, "A WAIT command can only be followed by other WAIT commands"},
      {"auto ack alone", "X\n", false, 0, Sel, ""},
      {"auto ack and more", "XW5\n", true, 1, Sel, "An AUTO ACK command cannot be followed by any other command"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Failure> f = CheckOrder(ParseLine(c.line));
    ASSERT_EQ(f.has_value(), c.refused);
    if (!f) continue;
    EXPECT_EQ(f->row, c.row);
    EXPECT_EQ(f->focus, c.focus);
    EXPECT_EQ(f->caption, "Directory Edit");
    EXPECT_EQ(f->icon, MsgIcon::Error);
    EXPECT_EQ(f->text, c.text);
  }
}

TEST(DirectoryLineRules, EmailLinesHoldOnlyAddressesOf120CharactersInAll) {
  Rows rows = Make({{'Y', "a@b.c", 1}, {'V', "", 0}});
  std::optional<Failure> f = CheckOrder(rows);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->text, "An email command cannot be followed by any other command");

  // 120 characters without the separators pass, 121 do not.
  const std::string sixty = std::string(54, 'a') + "@b.com";
  ASSERT_EQ(sixty.size(), 60u);
  rows = Make({{'Y', sixty, 1}, {'Y', sixty, 1}});
  EXPECT_FALSE(CheckOrder(rows));
  rows[1].Value += "x";
  f = CheckOrder(rows);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->text, "Too many characters in Email addresses (maximum is 120 combined)");
}

TEST(DirectoryLineRules, VoiceNotes) {
  EXPECT_EQ(DialVoiceNote(0), "(repeat alarms for 1 minute)");
  EXPECT_EQ(DialVoiceNote(0x33), "(repeat alarms for 1 minute)");
  EXPECT_EQ(DialVoiceNote(0x81), "(speak alarms once)");
  EXPECT_EQ(DialVoiceNote(0xB3), "(speak alarms 3 times)");
}

}  // namespace
