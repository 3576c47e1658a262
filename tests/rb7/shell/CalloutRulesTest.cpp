// The Callout view's rules without widgets: group tabs and masks, shift
// tabs, the line operations and their memory limits, and the quick editor's
// keystroke rules.
#include "rb7/shell/CalloutRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalloutFixture.h"

namespace rb7 {
namespace {

using namespace callout;

class CalloutRules : public rb7test::CalloutTest {
 protected:
  static void EnableGroups(const std::string& flags) {  // "110000": groups 1 and 2
    for (int g = 0; g < 6; ++g) Group(g)->Enabled = flags[size_t(g)] == '1';
  }
};

TEST_F(CalloutRules, GroupTabsAndTheGroupsInUseMask) {
  struct Case {
    std::string enabled;
    int tabs, mask;
  };
  for (const Case& c : {Case{"100000", 1, 0x01}, Case{"110000", 2, 0x03}, Case{"101000", 3, 0x05},
                        Case{"100100", 4, 0x09}, Case{"100011", 1, 0x31}, Case{"000000", 1, 0x01},
                        Case{"111111", 4, 0x3F}}) {
    SCOPED_TRACE(c.enabled);
    EnableGroups(c.enabled);
    EXPECT_EQ(GroupTabCount(), c.tabs);
    EXPECT_EQ(GroupsInUseMask(), c.mask);
  }
}

TEST_F(CalloutRules, TheMaskBytesAreRewrittenOnlyWhenTheyDiffer) {
  EnableGroups("110000");
  for (int& m : General()->GroupMask) m = 3;
  General()->Encode(&host.Changed);
  host.Changed = 0;
  StoreGroupsInUseMask(&host.Changed);
  EXPECT_EQ(host.Changed, 0);
  Group(2)->Enabled = 1;
  StoreGroupsInUseMask(&host.Changed);
  EXPECT_EQ(host.Changed, 1);
  for (int b = 89; b <= 92; ++b) EXPECT_EQ(General()->Record[b], 0x07) << b;
}

TEST_F(CalloutRules, OutputsLoseTheGroupsThatAreSwitchedOff) {
  EnableGroups("101000");
  Point(12)->HighRawLimit = 0x07;  // groups 1-3
  Point(13)->HighRawLimit = 0x05;
  DropDisabledOutputGroups(&host.Changed);
  EXPECT_EQ(Point(12)->HighRawLimit, 0x05);
  EXPECT_EQ(Point(13)->HighRawLimit, 0x05);
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(Point(12)->Record[54] * 256 + Point(12)->Record[55], 0x05);  // encoded, big-endian
}

TEST_F(CalloutRules, InputsOfGroupsNoLongerInUseFallBackToGroupOne) {
  Point(0)->Group = 3;
  Point(11)->Group = 1;
  Point(12)->Group = 3;  // outputs are not moved
  MoveInputsIntoGroupsInUse(2, &host.Changed);
  EXPECT_EQ(Point(0)->Group, 0);
  EXPECT_EQ(Point(11)->Group, 1);
  EXPECT_EQ(Point(12)->Group, 3);
  EXPECT_EQ(Point(0)->Record[24], 0);
}

TEST_F(CalloutRules, TheAdvancedLongTimer) {
  struct Case {
    int shortTimer, saved, expected;
  };
  for (const Case& c : {Case{15, 0, 25}, Case{5, 0, 10}, Case{20, 20, 30}, Case{20, 7, 7}}) {
    int saved = c.saved;
    EXPECT_EQ(AdvancedLongTimer(c.shortTimer, saved), c.expected);
    EXPECT_EQ(saved, c.expected);
  }
}

TEST_F(CalloutRules, ShiftTabsAndTheDefineShiftsIndexFollowOneRule) {
  struct Case {
    int count;
    int days[4];
    int tabs;
  };
  for (const Case& c : {Case{1, {1, 1, 1, 1}, 1}, Case{3, {0, 0, 0, 0}, 3}, Case{0, {0, 0, 0, 0}, 1},
                        Case{0, {1, 0, 0, 0}, 1}, Case{0, {0, 96, 0, 0}, 2}, Case{0, {1, 0, 4, 0}, 3},
                        Case{0, {0, 0, 0, 8}, 4}}) {
    GeneralDbaseObject& g = *General();
    g.ShiftCount = c.count;
    for (int s = 0; s < 4; ++s) g.ShiftDays[s] = c.days[s];
    EXPECT_EQ(ShiftTabCount(g), c.tabs) << c.count << " " << c.days[0] << c.days[1] << c.days[2] << c.days[3];
  }
}

TEST_F(CalloutRules, PastingKeepsTheDirectoryWithinItsRecord) {
  DirectoryDbaseObject& d = *Directory(1);
  // 228 characters in 12 lines of 19.
  const std::string line = "P" + std::string(16, '5') + "V\n";
  for (int i = 0; i < 12; ++i) d.Lines[i] = line;
  ASSERT_EQ(d.TotalLength(), 228);
  EXPECT_FALSE(PasteLine(d, 0, "X\n"));  // 230: refused
  EXPECT_EQ(d.LineCount(), 12);
  EXPECT_TRUE(PasteLine(d, 0, "\n"));   // 229
  EXPECT_EQ(d.Lines[0], "\n");
  // Twenty short lines: nothing more goes in, so the last is never dropped.
  rb7test::CalloutTest::SetLines(d, {});
  for (int i = 0; i < 20; ++i) d.Lines[i] = "W" + std::to_string(i) + "\n";
  EXPECT_TRUE(DirectoryFull(d));
  EXPECT_FALSE(PasteLine(d, 3, "X\n"));
  EXPECT_EQ(d.Lines[19], "W19\n");
  // A line pasted beyond the end goes right after the last line.
  rb7test::CalloutTest::SetLines(d, {"RNV\n"});
  EXPECT_TRUE(PasteLine(d, 7, "X\n"));
  EXPECT_EQ(d.Lines[1], "X\n");
  EXPECT_EQ(d.LineCount(), 2);
}

TEST_F(CalloutRules, MovingLinesNeverPutsAnAutoAcknowledgeAnywhereButLast) {
  DirectoryDbaseObject& d = *Directory(0);
  SetLines(d, {"RNV\n", "P5V\n", "X\n"});
  EXPECT_FALSE(MoveLineDown(d, 1));  // below is the automatic acknowledge
  EXPECT_FALSE(MoveLineUp(d, 2));    // it never moves up
  EXPECT_FALSE(MoveLineUp(d, 0));
  EXPECT_TRUE(MoveLineUp(d, 1));
  EXPECT_EQ(d.Lines[0], "P5V\n");
  EXPECT_TRUE(MoveLineDown(d, 0));
  EXPECT_EQ(d.Lines[0], "RNV\n");
  EXPECT_FALSE(MoveLineDown(d, 2));  // the last line
}

TEST_F(CalloutRules, DeletingLines) {
  DirectoryDbaseObject& d = *Directory(0);
  SetLines(d, {"A\n", "B\n", "C\n"});
  DeleteLine(d, 0);
  EXPECT_EQ(d.Lines[0], "B\n");
  EXPECT_EQ(d.Lines[1], "C\n");
  EXPECT_EQ(d.LineCount(), 2);
  DeleteLine(d, 5);  // beyond the end: the last line goes
  EXPECT_EQ(d.LineCount(), 1);
  DeleteLine(d, 0);
  EXPECT_EQ(d.LineCount(), 0);
  DeleteLine(d, 0);  // an empty directory stays empty
  EXPECT_EQ(d.LineCount(), 0);
}

TEST_F(CalloutRules, TheMemoryLimitsOfTheLineDialogAndTheQuickEditor) {
  DirectoryDbaseObject& d = *Directory(0);
  SetLines(d, {"P" + std::string(200, '5') + "V\n", "P55V\n"});  // 203 + 5
  EXPECT_TRUE(ReplacementFits(d, 1, "P" + std::string(23, '5') + "V\n"));   // 229
  EXPECT_FALSE(ReplacementFits(d, 1, "P" + std::string(24, '5') + "V\n"));  // 230
  // Quick edits: growing is taken while the gauge stays below red.
  EXPECT_TRUE(QuickEditFits(d, 1, "P" + std::string(27, '5') + "V\n"));   // 233
  EXPECT_FALSE(QuickEditFits(d, 1, "P" + std::string(28, '5') + "V\n"));  // 234
  // A pasted text far longer than the room is refused whole.
  EXPECT_FALSE(QuickEditFits(d, 1, "P" + std::string(300, '5') + "V\n"));
  // Shrinking is always taken.
  EXPECT_TRUE(QuickEditFits(d, 0, "P5V\n"));
}

TEST_F(CalloutRules, TrailingNewLinesAreRemoved) {
  DirectoryDbaseObject& d = *Directory(0);
  for (const auto& [last, removed] : std::vector<std::pair<std::string, bool>>{
           {"P\n", true}, {"G\n", true}, {"G\nW30\n", true}, {"P5V\n", false}, {"X\n", false}}) {
    SetLines(d, {"RNV\n", last});
    RemoveTrailingPlaceholder(d);
    EXPECT_EQ(d.LineCount(), removed ? 1 : 2) << last;
  }
}

TEST_F(CalloutRules, GridTextsCarryTheFaultOfTheLine) {
  DirectoryDbaseObject& d = *Directory(0);
  SetLines(d, {"P\n", "P5551234V\n"});
  EXPECT_EQ(GridText(d, 0), " 1:  Phone  (* requires a phone number)");
  EXPECT_EQ(GridText(d, 1).find(" (* "), std::string::npos);
}

TEST_F(CalloutRules, NumberAndWaitKeystrokes) {
  struct Case {
    std::string text;
    bool email;
    NumberInput expected;
  };
  for (const Case& c : {Case{"555", false, NumberInput::Store}, Case{"", false, NumberInput::Store},
                        Case{"55a", false, NumberInput::Refuse}, Case{"5*5", false, NumberInput::Refuse},
                        Case{"911", false, NumberInput::Refuse911}, Case{"911", true, NumberInput::Refuse911},
                        Case{"ann@b.c", true, NumberInput::Store}})
    EXPECT_EQ(CheckNumberInput(c.text, c.email), c.expected) << c.text;
  EXPECT_EQ(WaitInput(""), 0);
  EXPECT_EQ(WaitInput("450"), 450);
  EXPECT_EQ(WaitInput("007"), 7);
  EXPECT_EQ(WaitInput("4500"), std::nullopt);
  EXPECT_EQ(WaitInput("4a"), std::nullopt);
  EXPECT_EQ(WaitInput("-5"), std::nullopt);
}

TEST_F(CalloutRules, PagingKeystrokes) {
  struct Case {
    char signalling;
    bool editB;
    std::string text, before;
    int caret;
    bool refused;
    std::string value;  // "-": nothing stored
    std::string shown;  // the overtyped text ("" none)
  };
  const std::vector<Case> cases = {
      {'T', false, "1200", "120", 4, false, "1200.0", ""},
      {'T', false, "4000.5", "4000.", 6, true, "-", ""},
      {'T', true, "2400", "240", 4, false, "2400.0", ""},
      {'Q', false, "12AB*", "12AB", 5, false, "12AB*", ""},
      {'Q', false, "12E", "12", 3, true, "-", ""},
      {'Q', false, "", "1", 0, false, "-", ""},   // emptied: the stored id stays
      {'F', false, "", "1", 0, false, "", ""},    // emptied: the group goes
      {'F', false, "X", "", 1, true, "-", ""},
      {'F', true, "123", "12", 3, false, "00123", ""},
      {'F', true, "12a", "12", 3, true, "-", ""},
      {'F', true, "900123", "00123", 1, false, "90123", "90123"},  // typed at the start: overtypes
      {'F', true, "001239", "00123", 6, false, "01239", ""},      // reads as 1239
      {'F', true, "123459", "12345", 6, true, "-", ""},           // beyond the id: refused
      {'F', true, "", "00123", 0, false, "-", ""},
      {'Q', true, "12", "1", 2, false, "-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.signalling) + (c.editB ? " B " : " A ") + c.text);
    const PagingInput in = c.editB ? PagingBInput(c.signalling, c.text, c.before, c.caret)
                                   : PagingAInput(c.signalling, c.text);
    EXPECT_EQ(in.refused, c.refused);
    EXPECT_EQ(in.value.value_or("-"), c.value);
    EXPECT_EQ(in.shown.value_or(""), c.shown);
  }
  EXPECT_EQ(FirstDifference("12AB", "12EAB"), 2);
  EXPECT_EQ(FirstDifference("12", "12E"), 2);
}

}  // namespace
}  // namespace rb7
