// The alarm group page: what showing a group fills in, the timer and code
// checks, the temporary-acknowledge code that follows the acknowledge code,
// the shift lists and the directory page they switch.
#include <array>

#include "ShellFixture.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegroup.h"

namespace {

using vcl::testing::Click;
using vcl::testing::Retype;
using vcl::testing::Type;

class GroupPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // Shows group g (0-7) as its group button does.
  TFrameGroup& ShowGroup(int g) {
    form->MenuGroupClick(form->MenuGroup[g]);
    form->Changed = 0;
    prompts.Clear();
    return *form->FrameGroup;
  }
  static void Store(GroupDbaseObject& group) {
    uint8_t local = 0;
    group.Encode(&local);
  }
  static void Store(GeneralDbaseObject& general) {
    uint8_t local = 0;
    general.Encode(&local);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompts.Messages()) out.push_back(m.text);
    return out;
  }
};

TEST_F(GroupPageTest, ShowingAGroupFillsThePageAndStoresNothing) {
  GroupDbaseObject& g = table::Group(2);
  g.Name = "Pumps";
  g.Enabled = 1;
  g.AutoAck = 0;
  g.AckRequest = 1;
  g.ShortTimer = 5;
  g.ShortCycles = 0;
  g.LongTimer = 30;
  g.AckCode = "123";
  g.TempAckCode = "777";
  g.InterrogateCode = "456";
  Store(g);
  TFrameGroup& page = ShowGroup(2);
  EXPECT_TRUE(form->FrameGroup->Visible());
  EXPECT_EQ(page.GroupIndex, 2);
  EXPECT_TRUE(page.Loaded);
  EXPECT_EQ(page.GroupPanel->Caption(), "Group Properties:  Group 3");
  EXPECT_EQ(page.GroupNameEdit->Text(), "Pumps");
  EXPECT_TRUE(page.GroupEnableCheckBox->Checked());
  EXPECT_FALSE(page.GroupAutoAckCheckBox->Checked());
  EXPECT_TRUE(page.GroupAckReqCheckBox->Checked());
  EXPECT_EQ(page.GroupShortTimerEdit->Text(), "5");
  EXPECT_EQ(page.GroupShortCyclesEdit->Text(), "0");
  EXPECT_EQ(page.GroupLongTimerEdit->Text(), "30");
  EXPECT_EQ(page.GroupAckCodeEdit->Text(), "123");
  EXPECT_EQ(page.GroupTempAckCodeEdit->Text(), "777");
  EXPECT_EQ(page.GroupInterCodeEdit->Text(), "456");
  EXPECT_TRUE(page.GroupTempAckCodeEdit->ReadOnly());
  // Going from group to group stores nothing.
  form->MenuGroupClick(form->MenuGroup[0]);
  form->MenuGroupClick(form->MenuGroup[2]);
  EXPECT_EQ(form->Changed, 0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(GroupPageTest, NameAndSwitchesAreStoredAsTheUserChangesThem) {
  TFrameGroup& page = ShowGroup(1);
  Retype(page.GroupNameEdit, "Night crew");
  EXPECT_EQ(table::Group(1).Name, "Night crew");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table::Group(1).Record), 10), "Night crew");
  EXPECT_EQ(form->Changed, 1);
  const bool enabled = page.GroupEnableCheckBox->Checked();
  Click(page.GroupEnableCheckBox);
  EXPECT_EQ(table::Group(1).Enabled, enabled ? 0 : 1);
  EXPECT_EQ(table::Group(1).Record[32], enabled ? 0 : 1);
  Click(page.GroupAutoAckCheckBox);
  EXPECT_EQ(table::Group(1).Record[40], page.GroupAutoAckCheckBox->Checked() ? 1 : 0);
  Click(page.GroupAckReqCheckBox);
  EXPECT_EQ(table::Group(1).Record[41], page.GroupAckReqCheckBox->Checked() ? 1 : 0);
}

TEST_F(GroupPageTest, TimerEditsKeepOnlyValidNumbers) {
  struct Case {
    const char* name;
    vcl::TEdit* TFrameGroup::*edit;
    int GroupDbaseObject::*field;
    int recordByte;
    std::string typed;
    std::vector<std::string> messages;
    std::string shown;
    int stored;
  } cases[] = {
      {"256 in the short timer", &TFrameGroup::GroupShortTimerEdit, &GroupDbaseObject::ShortTimer, 34, "256",
       {"Value cannot be greater than 255"}, "25", 25},
      {"0 short cycles", &TFrameGroup::GroupShortCyclesEdit, &GroupDbaseObject::ShortCycles, 33, "0", {}, "0", 0},
      {"10 short cycles", &TFrameGroup::GroupShortCyclesEdit, &GroupDbaseObject::ShortCycles, 33, "10",
       {"Value cannot be greater than 9"}, "1", 1},
      {"a letter in the long timer", &TFrameGroup::GroupLongTimerEdit, &GroupDbaseObject::LongTimer, 35, "4x",
       {"'4x' is not a valid integer"}, "4", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFrameGroup& page = ShowGroup(0);
    Retype(page.*c.edit, c.typed);
    EXPECT_EQ(Texts(), c.messages);
    EXPECT_EQ((page.*c.edit)->Text(), c.shown);
    EXPECT_EQ(table::Group(0).*c.field, c.stored);
    // Leaving the edit stores the valid number shown.
    vcl::testing::FocusControl(page.GroupNameEdit);
    EXPECT_TRUE(page.GroupNameEdit->Focused());
    EXPECT_EQ(table::Group(0).*c.field, c.stored);
    EXPECT_EQ(table::Group(0).Record[c.recordByte], c.stored);
  }
}

TEST_F(GroupPageTest, AnEmptyTimerCannotBeLeft) {
  TFrameGroup& page = ShowGroup(0);
  const int before = table::Group(0).LongTimer;
  Retype(page.GroupLongTimerEdit, "0");
  EXPECT_EQ(Texts(), std::vector<std::string>{"Value cannot be less than 1"});
  EXPECT_EQ(page.GroupLongTimerEdit->Text(), "");
  prompts.Clear();
  vcl::testing::FocusControl(page.GroupNameEdit);
  EXPECT_EQ(Texts(), std::vector<std::string>{"'' is not a valid integer"});
  EXPECT_TRUE(page.GroupLongTimerEdit->Focused());
  EXPECT_EQ(table::Group(0).LongTimer, before);
}

TEST_F(GroupPageTest, TheTemporaryAcknowledgeCodeFollowsTheAcknowledgeCodeWhileInStep) {
  struct Case {
    const char* name;
    std::string tempAck;
    bool inStep;
  } cases[] = {{"in step", "123#", true}, {"a code of its own", "999", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupDbaseObject& g = table::Group(4);
    g.AckCode = "123";
    g.TempAckCode = c.tempAck;
    g.InterrogateCode = "555";
    Store(g);
    TFrameGroup& page = ShowGroup(4);
    EXPECT_EQ(page.TempAckInStep, c.inStep);
    EXPECT_EQ(page.GroupTempAckCodeEdit->Font().Color(), c.inStep ? vcl::clBtnShadow : vcl::clWindowText);
    vcl::testing::FocusControl(page.GroupAckCodeEdit);
    vcl::testing::PressKey(Qt::Key_End);
    vcl::testing::TypeText("4");
    EXPECT_EQ(g.AckCode, "1234");
    EXPECT_EQ(g.TempAckCode, c.inStep ? "1234#" : c.tempAck);
    vcl::testing::TypeText("5");
    EXPECT_EQ(g.AckCode, "12345");
    EXPECT_EQ(g.TempAckCode, c.inStep ? "12345#" : c.tempAck);
    EXPECT_EQ(page.GroupTempAckCodeEdit->Text(), g.TempAckCode);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 56)), g.TempAckCode);
    EXPECT_EQ(form->Changed, 1);
    vcl::testing::FocusControl(page.GroupNameEdit);
  }
  // A seven-character code: its temporary code is stored cut to seven.
  table::Group(4).TempAckCode = table::Group(4).AckCode + "#";
  Store(table::Group(4));
  TFrameGroup& page = ShowGroup(4);
  ASSERT_TRUE(page.TempAckInStep);
  Retype(page.GroupAckCodeEdit, "1234567");
  EXPECT_EQ(table::Group(4).TempAckCode, "1234567#");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table::Group(4).Record + 56), 7), "1234567");
  EXPECT_EQ(table::Group(4).Record[63], 0);
}

TEST_F(GroupPageTest, ANonDtmfCharacterIsRefusedAndThePreviousCodeComesBack) {
  struct Case {
    const char* name;
    vcl::TEdit* TFrameGroup::*edit;
    std::string GroupDbaseObject::*field;
  } cases[] = {{"acknowledge", &TFrameGroup::GroupAckCodeEdit, &GroupDbaseObject::AckCode},
               {"interrogate", &TFrameGroup::GroupInterCodeEdit, &GroupDbaseObject::InterrogateCode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GroupDbaseObject& g = table::Group(0);
    g.AckCode = "123";
    g.InterrogateCode = "456";
    Store(g);
    TFrameGroup& page = ShowGroup(0);
    const std::string before = g.*c.field;
    Type(page.*c.edit, "e");  // the edit is upper case
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].caption, "DTMF Edit");
    EXPECT_EQ(m[0].text, "'E' is not a valid DTMF character");
    EXPECT_EQ((page.*c.edit)->Text(), before);
    EXPECT_EQ(g.*c.field, before);
    EXPECT_TRUE((page.*c.edit)->Focused());
    EXPECT_EQ((page.*c.edit)->SelStart(), int(before.size()));
    EXPECT_EQ(form->Changed, 0);
  }
}

TEST_F(GroupPageTest, EqualAcknowledgeAndInterrogateCodesAreStoredWithANote) {
  GroupDbaseObject& g = table::Group(0);
  g.AckCode = "12";
  g.InterrogateCode = "123";
  Store(g);
  TFrameGroup& page = ShowGroup(0);
  vcl::testing::FocusControl(page.GroupAckCodeEdit);
  vcl::testing::PressKey(Qt::Key_End);
  vcl::testing::TypeText("3");
  EXPECT_EQ(g.AckCode, "123");
  const auto m = prompts.Messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].caption, "DTMF Code Edit");
  EXPECT_EQ(m[0].text, "Acknowledge and Interrogate codes are the same");
  EXPECT_EQ(m[0].icon, platform::MsgIcon::Information);
  EXPECT_TRUE(page.GroupAckCodeEdit->Focused());
}

TEST_F(GroupPageTest, TheTemporaryAcknowledgeCodeIsShownOnlyWhileTemporaryAcknowledgeIsOn) {
  for (int minutes : {0, 30, 60}) {
    SCOPED_TRACE(minutes);
    table::General().TempAckMinutes = minutes;
    Store(table::General());
    TFrameGroup& page = ShowGroup(0);
    EXPECT_EQ(page.GroupTempAckCodeEdit->Visible(), minutes != 0);
    EXPECT_EQ(page.TempAckEditorLabel->Visible(), minutes != 0);
  }
}

TEST_F(GroupPageTest, ShiftListsFollowTheShiftChangeMode) {
  struct Case {
    const char* name;
    int mode;
    std::array<int, 4> days;
    std::string shown;  // '1' for each visible shift list
  } cases[] = {
      {"three shifts by hand", 3, {0, 0, 0, 0}, "11100000"},
      {"one shift by hand", 1, {0x7F, 0, 0, 0}, "10000000"},
      {"eight shifts by hand", 8, {0, 0, 0, 0}, "11111111"},
      {"automatic, two shifts with days", 0, {0x1F, 0x60, 0, 0}, "11000000"},
      {"automatic, shifts 1 and 4 with days", 0, {1, 0, 0, 2}, "10010000"},
      {"three shifts per group", 11, {0, 0, 0, 0}, "11100000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralDbaseObject& general = table::General();
    general.ShiftChangeMode = c.mode;
    for (int s = 0; s < 4; ++s) general.ShiftDays[s] = c.days[size_t(s)];
    Store(general);
    TFrameGroup& page = ShowGroup(0);
    std::string shown;
    for (int k = 0; k < 8; ++k) {
      shown += page.DirSelShift[k]->Visible() ? '1' : '0';
      EXPECT_EQ(page.DirSelLabel[k]->Visible(), page.DirSelShift[k]->Visible());
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(GroupPageTest, ShiftListsSwitchTheDirectoryPage) {
  GroupDbaseObject& g = table::Group(1);
  for (int k = 0; k < 8; ++k) g.ShiftDirectory[k] = k + 3;
  Store(g);
  table::General().ShiftChangeMode = 8;
  Store(table::General());
  TFrameGroup& page = ShowGroup(1);
  TFrameDirectory& directory = *form->FrameDirectory;
  // Showing the group shows shift 1's directory.
  EXPECT_EQ(directory.SelectedDirectory, 3);
  EXPECT_EQ(page.DirSelShift[1]->Text(), "Dir 5");
  // Entering shift 2's list shows its directory without storing anything.
  vcl::testing::FocusControl(page.DirSelShift[1]);
  EXPECT_EQ(directory.SelectedDirectory, 4);
  EXPECT_EQ(directory.SelectedDirComboBox->Text(), "Dir 5");
  EXPECT_EQ(form->Changed, 0);
  // Choosing a directory stores it and shows it.
  vcl::testing::Choose(page.DirSelShift[5], "Dir 32");
  EXPECT_EQ(g.ShiftDirectory[5], 31);
  EXPECT_EQ(g.Record[48 + 5], 31);
  EXPECT_EQ(directory.SelectedDirectory, 31);
  EXPECT_EQ(form->Changed, 1);
}

}  // namespace
