// The shifts page: automatic and manual shift changes, the shift count and
// its scope, the shift times, the shift change code and the rule that an
// automatic setup needs at least one shift day.
#include <array>

#include "ShellFixture.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Frameshifts.h"

namespace {

using vcl::testing::Click;

class ShiftsPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // Stores the shift settings and shows the page as its button does.
  TFrameShifts& Show(int mode, std::array<int, 4> days = {0, 0, 0, 0}) {
    GeneralDbaseObject& g = table::General();
    g.ShiftChangeMode = mode;
    for (int s = 0; s < 4; ++s) g.ShiftDays[s] = days[size_t(s)];
    uint8_t local = 0;
    g.Encode(&local);
    form->MenuShiftsClick(form->MenuShifts);
    form->Changed = 0;
    return *form->FrameShifts;
  }
  static int StoredMode() { return table::General().Record[78]; }
};

TEST_F(ShiftsPageTest, ShowingTheSettingsPicksTheModeAndStoresNothing) {
  struct Case {
    const char* name;
    int mode;
    bool manual;
    std::string count;  // the count list's text
    bool separate;
  } cases[] = {
      {"automatic", 0, false, "", false},
      {"one common shift", 1, true, "1", false},
      {"eight common shifts", 8, true, "8", false},
      {"three shifts per group", 11, true, "3", true},
      {"eight shifts per group", 16, true, "8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFrameShifts& page = Show(c.mode, {c.manual ? 0 : 1, 0, 0, 0});
    EXPECT_TRUE(form->FrameShifts->Visible());
    EXPECT_EQ(page.ManualShiftRadioBtn->Checked(), c.manual);
    EXPECT_EQ(page.AutoShiftRadioBtn->Checked(), !c.manual);
    EXPECT_EQ(page.ShiftCountBox->Text(), c.count);
    EXPECT_EQ(page.ShiftCountBox->Enabled(), c.manual);
    EXPECT_EQ(page.ShiftChangeCodeEdit->Enabled(), c.manual);
    EXPECT_EQ(page.ShiftDay[0][0]->Enabled(), !c.manual);
    EXPECT_EQ(page.ShiftHr[3]->Enabled(), !c.manual);
    EXPECT_EQ(page.SeperateShiftRadioBtn->Checked(), c.separate);
    EXPECT_EQ(page.CommonShiftRadioBtn->Checked(), c.manual && !c.separate);
    EXPECT_FALSE(page.ShiftScopeBox->Visible());
    // Showing again (every page button does) changes nothing either.
    form->MenuGeneralClick(form->MenuGeneral);
    form->MenuShiftsClick(form->MenuShifts);
    EXPECT_EQ(StoredMode(), c.mode);
    EXPECT_EQ(form->Changed, 0);
  }
}

TEST_F(ShiftsPageTest, ChoosingAutomaticShiftsDefinesMondaysWhenNoShiftHasDays) {
  TFrameShifts& page = Show(4);
  table::General().ShiftHour[0] = 0x07;
  table::General().ShiftMinute[0] = 0x30;
  Click(page.AutoShiftRadioBtn);
  EXPECT_EQ(table::General().ShiftChangeMode, 0);
  EXPECT_EQ(StoredMode(), 0);
  EXPECT_EQ(table::General().ShiftDays[0], 1);
  EXPECT_EQ(table::General().Record[53], 1);
  EXPECT_EQ(table::General().Record[54], 0x07);  // at its stored time
  EXPECT_EQ(table::General().Record[55], 0x30);
  EXPECT_TRUE(page.ShiftDay[0][0]->Checked());
  EXPECT_FALSE(page.ShiftDay[0][1]->Checked());
  EXPECT_EQ(page.ShiftCountBox->ItemIndex(), -1);
  EXPECT_FALSE(page.ShiftCountBox->Enabled());
  EXPECT_TRUE(page.ShiftDay[2][6]->Enabled());
  EXPECT_EQ(form->Changed, 1);

  // Back to manual: one shift, since automatic mode stored 0.
  Click(page.ManualShiftRadioBtn);
  EXPECT_EQ(StoredMode(), 1);
  EXPECT_EQ(page.ShiftCountBox->Text(), "1");
  EXPECT_TRUE(page.CommonShiftRadioBtn->Checked());
  EXPECT_FALSE(page.ShiftDay[0][0]->Enabled());
  // The days stay as they were.
  EXPECT_EQ(table::General().ShiftDays[0], 1);
}

TEST_F(ShiftsPageTest, AutomaticShiftsKeepTheirDays) {
  TFrameShifts& page = Show(2, {0, 0x41, 0, 0});
  Click(page.AutoShiftRadioBtn);
  EXPECT_EQ(table::General().ShiftDays[0], 0);
  EXPECT_EQ(table::General().ShiftDays[1], 0x41);
  EXPECT_TRUE(page.ShiftDay[1][0]->Checked());
  EXPECT_TRUE(page.ShiftDay[1][6]->Checked());
}

TEST_F(ShiftsPageTest, DayBoxesBuildTheirShiftsDayMask) {
  TFrameShifts& page = Show(0, {1, 0, 0, 0});
  Click(page.ShiftDay[2][2]);  // shift 3, Wednesday
  Click(page.ShiftDay[2][6]);  // shift 3, Sunday
  EXPECT_EQ(table::General().ShiftDays[2], 0x44);
  EXPECT_EQ(table::General().Record[53 + 6], 0x44);
  Click(page.ShiftDay[2][2]);
  EXPECT_EQ(table::General().ShiftDays[2], 0x40);
  EXPECT_EQ(table::General().ShiftDays[0], 1);
  EXPECT_EQ(form->Changed, 1);
}

TEST_F(ShiftsPageTest, LeavingTheAutomaticPanelWithoutAnyDayGoesBackToOneManualShift) {
  TFrameShifts& page = Show(0, {1, 0, 0, 0});
  Click(page.ShiftDay[0][0]);  // the last day
  EXPECT_EQ(table::General().ShiftDays[0], 0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  vcl::testing::FocusControl(form->FrameDirectory->dir_list_box);
  const auto m = prompts.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "Shift Configure");
  EXPECT_EQ(m[0].text, "No shift times have been defined");
  EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
  EXPECT_TRUE(page.ManualShiftRadioBtn->Checked());
  EXPECT_TRUE(page.CommonShiftRadioBtn->Checked());
  EXPECT_EQ(StoredMode(), 1);
  EXPECT_EQ(page.ShiftCountBox->Text(), "1");
  EXPECT_TRUE(form->ShiftsBtn->Down());
  // The count list took the focus back from the directory list.
  EXPECT_TRUE(page.ShiftCountBox->Focused());
  EXPECT_FALSE(page.ShiftDay[0][0]->Enabled());

  // With a day left, leaving the panel is fine.
  prompts.Clear();
  TFrameShifts& again = Show(0, {0, 0, 0, 0x10});
  Click(again.ShiftDay[0][3]);
  vcl::testing::FocusControl(form->FrameDirectory->dir_list_box);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(StoredMode(), 0);
  EXPECT_TRUE(form->FrameDirectory->dir_list_box->Focused());
}

TEST_F(ShiftsPageTest, TheCountKeepsTheHiddenScope) {
  struct Case {
    int mode;
    int chosen;  // item index chosen
    int stored;
  } cases[] = {{11, 4, 13}, {3, 4, 5}, {1, 7, 8}, {16, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TFrameShifts& page = Show(c.mode);
    vcl::testing::Choose(page.ShiftCountBox, c.chosen);
    EXPECT_EQ(table::General().ShiftChangeMode, c.stored);
    EXPECT_EQ(StoredMode(), c.stored);
    EXPECT_EQ(form->Changed, 1);
  }
}

TEST_F(ShiftsPageTest, TypedTextCannotChooseACountTheListDoesNotHold) {
  TFrameShifts& page = Show(3);
  vcl::testing::FocusControl(page.ShiftCountBox);
  vcl::testing::TypeText("9");
  EXPECT_EQ(StoredMode(), 3);
  EXPECT_EQ(page.ShiftCountBox->Text(), "3");
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(ShiftsPageTest, ShiftTimesAreStoredInBcd) {
  TFrameShifts& page = Show(0, {1, 0, 0, 0});
  GeneralDbaseObject& g = table::General();
  g.ShiftMinute[1] = 0x45;
  g.ShiftHour[1] = 0x23;
  uint8_t local = 0;
  g.Encode(&local);
  form->MenuShiftsClick(form->MenuShifts);
  EXPECT_EQ(page.ShiftMin[1]->Text(), ": 45");
  EXPECT_EQ(page.ShiftHr[1]->Text(), "23");
  vcl::testing::Choose(page.ShiftMin[1], ": 15");
  EXPECT_EQ(g.ShiftMinute[1], 0x15);
  EXPECT_EQ(g.Record[55 + 3], 0x15);
  vcl::testing::Choose(page.ShiftHr[1], "19");
  EXPECT_EQ(g.ShiftHour[1], 0x19);
  EXPECT_EQ(g.Record[54 + 3], 0x19);
}

TEST_F(ShiftsPageTest, TheShiftChangeCodeTakesDtmfCharactersOnly) {
  TFrameShifts& page = Show(1);
  ASSERT_EQ(page.ShiftChangeCodeEdit->Text(), "374");
  vcl::testing::FocusControl(page.ShiftChangeCodeEdit);
  vcl::testing::PressKey(Qt::Key_End);
  vcl::testing::TypeText("#");
  EXPECT_EQ(table::General().ShiftChangeCode, "374#");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table::General().Record + 16)), "374#");
  vcl::testing::TypeText("x");  // upper case: "X"
  const auto m = prompts.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "DTMF Edit");
  EXPECT_EQ(m[0].text, "'X' is not a valid DTMF character");
  EXPECT_EQ(page.ShiftChangeCodeEdit->Text(), "374#");
  EXPECT_EQ(page.ShiftChangeCodeEdit->SelStart(), 4);
  EXPECT_EQ(table::General().ShiftChangeCode, "374#");
}

}  // namespace
