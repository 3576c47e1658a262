// The rows of a callout command line: reading, the button edits, the OK
// checks and the written form.
#include "rb7/shell/DirectoryLineRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Prompt.h"

namespace rb7::lines {
namespace {

std::string Letters(const Rows& rows) {
  std::string s;
  for (const Row& r : rows) s += r.Empty() ? '.' : r.Letter;
  return s;
}

constexpr uint8_t kPhone[10] = {'P', 'V'};
constexpr uint8_t kRadio[10] = {'R', 'N', 'V'};

TEST(DirectoryLineRows, ReadingAndRebuildingKeepsEveryByte) {
  struct Case {
    std::string line, wait, letters;
    std::vector<std::string> values;
  };
  const std::vector<Case> cases = {
      {std::string("P123V\x93W10\n"), "0", "PVW.........", {"123", "", "10"}},
      {"RQ12ANV\nW30\n", "30", "RQNV........", {"", "12A", "", ""}},
      {"RT697.0/1209.0NV\n", "0", "RTNV........", {"", "697.0/1209.0"}},
      {"RF1.23456V\n", "0", "RFV.........", {"", "1.23456"}},
      {"G5551234\nW30\n", "30", "G...........", {"5551234"}},
      // A pause in a second number: read as part of the value, not as a row.
      {"I555!123MVJ777\n", "0", "IMVJ........", {"555!123", "", "", "777"}},
      {"W20W30\n", "0", "WW..........", {"20", "30"}},
      {"X\n", "0", "X...........", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Rows rows = ReadLine(c.line);
    EXPECT_EQ(Letters(rows), c.letters);
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(rows[i].Value, c.values[i]) << i;
    EXPECT_EQ(BuildLine(rows, c.wait), c.line);
  }
  // An address list: each ";" starts a further e-mail row.
  const Rows list = ReadLine("Ya@b.c;d@e.f\n");
  EXPECT_EQ(Letters(list), "YY..........");
  EXPECT_EQ(list[1].Value, "d@e.f");
  EXPECT_EQ(list[1].Tag, 1);
  // The options byte of a custom announcement stays with its VOICE row.
  EXPECT_EQ(ReadLine(std::string("P1V\x93W5\n"))[1].Tag, 0x93);
  EXPECT_EQ(ReadLine("P1VW5\n")[1].Tag, 0);
}

TEST(DirectoryLineRows, ALineOfMoreThanTwelveCommandsKeepsTheFirstTwelve) {
  const Rows rows = ReadLine("R" + std::string(14, 'N') + "\n");
  EXPECT_EQ(Letters(rows), "RNNNNNNNNNNN");
}

TEST(DirectoryLineRows, FunctionButtonsOnAFreshLineFollowTheRememberedLists) {
  Rows rows = FreshRows(kPhone);
  EXPECT_EQ(Letters(rows), "PV..........");
  EXPECT_EQ(rows[0].Value, "phone number");
  SetFunction(rows, 'R', true, kPhone, kRadio);
  EXPECT_EQ(Letters(rows), "RNV.........");
  EXPECT_EQ(rows[0].Value, "");
  SetFunction(rows, 'G', true, kPhone, kRadio);
  EXPECT_EQ(Letters(rows), "G...........");
  EXPECT_EQ(rows[0].Value, "reciptient's number");
  // Pressing the current function again keeps a typed value.
  rows[0].Value = "5551234";
  SetFunction(rows, 'G', true, kPhone, kRadio);
  EXPECT_EQ(rows[0].Value, "5551234");
  // Not fresh: the activities stay.
  Rows old = ReadLine("P\n");
  old[1] = NewRow('V', "");
  SetFunction(old, 'R', false, kPhone, kRadio);
  EXPECT_EQ(Letters(old), "RV..........");
}

TEST(DirectoryLineRows, ActivitiesGoAfterTheSelectedCommandAndNeverPastTheTwelfthRow) {
  Rows rows = ReadLine("PVW5\n");
  EXPECT_EQ(InsertActivity(rows, 0, 'N'), 1);
  EXPECT_EQ(Letters(rows), "PNVW........");
  EXPECT_EQ(InsertActivity(rows, 4, 'Q'), 4);  // the empty row after the last command
  EXPECT_EQ(rows[4].Value, "dtmfDigits");
  Rows full = ReadLine("R" + std::string(11, 'N') + "\n");
  EXPECT_EQ(InsertActivity(full, 11, 'V'), std::nullopt);
  EXPECT_EQ(Letters(full), "RNNNNNNNNNNN");
  DeleteRow(rows, 1);
  EXPECT_EQ(Letters(rows), "PVWQ........");
  DeleteRow(rows, 0);
  EXPECT_EQ(Letters(rows), "............");
}

TEST(DirectoryLineRows, OnlyRowsNextToACommandCanBeSelected) {
  const Rows rows = ReadLine("PV\n");
  EXPECT_TRUE(RowSelectable(rows, 0));
  EXPECT_TRUE(RowSelectable(rows, 2));
  EXPECT_FALSE(RowSelectable(rows, 3));
  EXPECT_TRUE(RowSelectable(Rows{}, 0));
}

TEST(DirectoryLineRows, TheEmailListGrowsOnlyBehindAnAddress) {
  Rows rows = ReadLine("Ya@b.c\n");
  rows[0].Value = " a@b.c ";
  FollowEmailList(rows, 1);
  EXPECT_EQ(rows[0].Value, "a@b.c");
  EXPECT_EQ(rows[1].Letter, 'Y');
  FollowEmailList(rows, 2);  // row 1 has no address yet
  EXPECT_EQ(rows[2].Letter, 0);
}

struct CheckCase {
  std::string line;
  std::string message;  // empty: accepted
  int row = 0;
  std::string value;    // row's value after the check (when given)
};

TEST(DirectoryLineRows, RowChecks) {
  const std::vector<CheckCase> cases = {
      {"P911V\n", "911 is not a valid callout number.\nPlease enter a different phone number."},
      {"P5551234V\n", ""},
      {"P!V\n", "Phone number cannot be a single '!' delay"},
      {"P5I\n", "Phone number must be specified", 1},
      {"P5I!V\n", "Phone number cannot be a single '!' delay", 1},
      {"P5VI911\n", "911 is not a valid callout number.\nPlease enter a different phone number.", 2},
      {"G\n", "Text Message destination number must be specified"},
      {"G12a\n", "Paging number must be numeric - usually 10 digits"},
      {"G-5\n", "Paging number must be numeric - usually 10 digits"},
      {"G911\n", "911 is not a valid callout number.\nPlease enter a different phone number."},
      {"RQ\n", "DTMF string cannot be empty", 1},
      {"RT697/1209V\n", "", 1, "697.0/1209.0"},
      {"RT69/1209V\n", "2 Tone - Invalid tone A. Use the format 123.4 or 1234.5 for the frequency.", 1},
      {"RT6971209V\n", "2 Tone - Invalid format. The / character must be used between the two frequencies.", 1},
      {"RT697/99V\n", "2 Tone - Invalid tone B. Allowed range is between 100.0 and 2500.0 Hz.", 1},
      {"RT2600/1209V\n", "2 Tone - Invalid tone A. Allowed range is between 100.0 and 2500.0 Hz.", 1},
      {"RF1.23456V\n", "", 1, "1.23456"},
      {"RF.12345V\n", "", 1, ".12345"},
      {"RF1.2345V\n", "Valid format is 1.23456(preamble) or .12345(no preamble)", 1},
      {"RF12.34567V\n", "Valid format is 1.23456(preamble) or .12345(no preamble)", 1},
      {"RF\n", "Cap Code must be specified", 1},
      {"W999\n", "", 0, "999"},
      {"W\n", "Wait time must be specified"},
      {"Ya@b.c\n", ""},
      {"Ya@b@c.d\n", "An Email address can contain only one '@' character"},
      {"Ya b@c.d\n", "An Email address cannot contain blank spaces"},
      {"Yab.c\n",
       "An Email address must have the form username@domainname: both the '@' and the '.' characters are required"},
      {"Y\n", "An Email address must be specified"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.line);
    Rows rows = ReadLine(c.line);
    const auto failure = CheckRows(rows);
    EXPECT_EQ(failure ? failure->text : "", c.message);
    if (failure) {
      EXPECT_EQ(failure->row, c.row);
    }
    if (!c.value.empty()) {
      EXPECT_EQ(rows[size_t(c.row)].Value, c.value);
    }
  }
  // The DIAL button's placeholder is no number.
  Rows fresh = FreshRows(kPhone);
  const auto failure = CheckRows(fresh);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->text, "Phone numbers can only contain 0 to 9, *, #, or !");
  EXPECT_FALSE(failure->focusValue);
}

TEST(DirectoryLineRows, WaitLimitsDependOnThePlace) {
  struct Case {
    std::string line;
    bool ok;
    int maximum;
  };
  for (const Case& c : {Case{"W999\n", true, 0}, Case{"W1000\n", false, 999}, Case{"P5VW255\n", true, 0},
                        Case{"P5VW999\n", false, 255}, Case{"W0\n", false, 999}}) {
    SCOPED_TRACE(c.line);
    Rows rows = ReadLine(c.line);
    const auto failure = CheckRows(rows);
    EXPECT_EQ(!failure, c.ok);
    if (failure) {
      EXPECT_EQ(failure->kind, Failure::IntegerCheck);
      EXPECT_EQ(failure->maximum, c.maximum);
    }
  }
  Rows padded = ReadLine("W007\n");
  EXPECT_FALSE(CheckRows(padded));
  EXPECT_EQ(BuildLine(padded, "0"), "W7\n");
}

TEST(DirectoryLineRows, DtmfDigitsAreUpperCasedAndChecked) {
  Rows rows = ReadLine("RQV\n");
  rows[1].Value = " 12ab ";
  EXPECT_FALSE(CheckRows(rows));
  EXPECT_EQ(rows[1].Value, "12AB");
  rows[1].Value = "12E";
  const auto failure = CheckRows(rows);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind, Failure::DtmfCheck);
  EXPECT_EQ(failure->text, "12E");
}

TEST(DirectoryLineRows, LineShapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"P5V\n", ""},
      {"P5\n", "A DIAL command must be followed by other commands"},
      {"P5VT697/1209\n", "A DIAL command cannot be followed by a tone paging command"},
      {"P5VM\n", "An ANSWER command cannot follow a VOICE command"},
      {"P5MV\n", ""},
      {"R\n", "A RADIO command must be followed by other commands"},
      {"RNVM\n", "An ANSWER command requires a DIAL connection"},
      {"W5W6\n", ""},
      {"W5V\n", "A WAIT command can only be followed by other WAIT commands"},
      {"Ya@b.c;d@e.f\n", "An Email command cannot be followed by any other command"},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    const auto failure = CheckShape(ReadLine(line));
    EXPECT_EQ(failure ? failure->text : "", message);
  }
  EXPECT_EQ(CheckShape(ReadLine("W5W6V\n"))->row, 2);
  // An automatic acknowledge reads everything up to the line feed as its
  // own; a row behind it comes from the activity buttons.
  Rows ack = ReadLine("X\n");
  ack[1] = NewRow('V', "");
  EXPECT_EQ(CheckShape(ack)->text, "An AUTO ACK command cannot be followed by any other command");
}

TEST(DirectoryLineRows, TheWaitAfterTheTransmissionIsASecondPart) {
  const Rows rows = ReadLine("G5551234\n");
  EXPECT_EQ(BuildLine(rows, "30"), "G5551234\nW30\n");
  EXPECT_EQ(BuildLine(rows, "0"), "G5551234\n");
  EXPECT_EQ(BuildLine(rows, "x"), "G5551234\n");
}

TEST(DirectoryLineRows, RememberedListsTakeRowsZeroToNine) {
  uint8_t list[10] = {};
  StoreDefaults(ReadLine(std::string("P1V\x93W5\n")), list);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(list), 3), "PVW");
  EXPECT_EQ(list[3], 0);
}

}  // namespace
}  // namespace rb7::lines
