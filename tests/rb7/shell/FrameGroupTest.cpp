// The Callout view as a user drives it: group tabs and settings, the
// directory grid and its line operations, the quick editor and the
// directory line dialog.
#include "rb7/shell/Framegroup.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <string>

#include "CalloutFixture.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/Directoryline.h"
#include "rb7/shell/Frameshifts.h"

namespace rb7 {
namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;
using vcl::testing::Type;

class FrameGroupTest : public rb7test::CalloutTest {
 protected:
  void SetUp() override {
    CalloutTest::SetUp();
    LineClipboard.clear();
    DirectoryClipboard().CopyFrom(DirectoryDbaseObject());
    form = std::make_unique<vcl::TForm>(nullptr, "CalloutForm");
    auto* layout = new QVBoxLayout(form.get());
    view = new TFrameGroup(form.get(), &calloutHost);
    layout->addWidget(view);
    form->resize(900, 700);
    vcl::testing::ShowForm(*form);
  }
  void TearDown() override {
    form.reset();
    CalloutTest::TearDown();
  }
  // What the main window does when the Callout page opens.
  void Open() {
    view->ShowGroups();
    if (view->ShiftTabBox->TabIndex() == General()->ShiftCount) view->ShiftTabBox->SetTabIndex(0);
    view->ShowDirectory();
  }
  std::vector<std::string> Tabs(vcl::TTabControl* tabs) const {
    std::vector<std::string> out;
    for (int i = 0; i < tabs->Tabs().Count(); ++i) out.push_back(tabs->Tabs()[i]);
    return out;
  }
  void ChooseGroupTab(int i) { view->GroupTabControl->Bar()->setCurrentIndex(i); }
  void ChooseShiftTab(int i) { view->ShiftTabBox->Bar()->setCurrentIndex(i); }
  void ClickRow(int r) {
    view->DirGrid->SetRow(r);
    view->DirGridClick(view->DirGrid);
  }
  DirectoryDbaseObject& Dir(int d = 0) { return *Directory(d); }

  StandaloneCalloutHost calloutHost;
  std::unique_ptr<vcl::TForm> form;
  TFrameGroup* view = nullptr;
  vcl::testing::ModalResponder modal;
};

// ---------------------------------------------------------------------------
// Groups

TEST_F(FrameGroupTest, OnlyGroupOneGivesTheMainDirectoryAndTheCreatePage) {
  Open();
  EXPECT_EQ(Tabs(view->GroupTabControl), (std::vector<std::string>{"Main Directory", "Create Groups"}));
  EXPECT_FALSE(view->GroupNameEdit->Visible());
  EXPECT_FALSE(view->GroupEnableCheckBox->Visible());
  EXPECT_TRUE(view->ControlCodesPanel->Visible());
  ChooseGroupTab(1);
  EXPECT_TRUE(view->AddGroupBtn->Visible());
  EXPECT_EQ(view->AddGroupBtn->Caption(), "Create Alarm Groups");
  EXPECT_TRUE(view->CreateGroupsText->Visible());
  EXPECT_FALSE(view->ControlCodesPanel->Visible());
  EXPECT_FALSE(view->ShiftTabBox->Visible());
  Click(view->AddGroupBtn);
  EXPECT_EQ(Group(1)->Enabled, 1);
  EXPECT_EQ(Tabs(view->GroupTabControl), (std::vector<std::string>{"Group 1", "Group 2", "Add a Group"}));
  EXPECT_EQ(view->GroupTabControl->TabIndex(), 1);
  EXPECT_EQ(view->CurrentGroup, 1);
  EXPECT_EQ(view->GroupNameEdit->Text(), "Group 2");
  EXPECT_TRUE(view->GroupEnableCheckBox->Checked());
  EXPECT_TRUE(view->ShiftTabBox->Visible());
  EXPECT_EQ(view->CurrentDirectory, 4);
}

TEST_F(FrameGroupTest, GroupsFiveAndSixNeverGetATab) {
  for (int g = 0; g < 6; ++g) Group(g)->Enabled = 1;
  Open();
  EXPECT_EQ(Tabs(view->GroupTabControl), (std::vector<std::string>{"Group 1", "Group 2", "Group 3", "Group 4"}));
  EXPECT_EQ(host.GroupsInUse, 6);
}

TEST_F(FrameGroupTest, ADisabledMiddleGroupKeepsItsTabWithoutShifts) {
  for (int g = 0; g < 4; ++g) Group(g)->Enabled = 1;
  Point(12)->HighRawLimit = 0x0F;
  Point(3)->Group = 3;
  Open();
  ChooseGroupTab(2);
  Click(view->GroupEnableCheckBox);  // group 3 off
  EXPECT_EQ(Group(2)->Enabled, 0);
  EXPECT_EQ(view->GroupTabControl->Tabs().Count(), 4);
  EXPECT_FALSE(view->ShiftTabBox->Visible());
  EXPECT_FALSE(view->DirPositionPanel->Visible());
  EXPECT_EQ(Point(12)->HighRawLimit, 0x0B);
  EXPECT_EQ(Point(3)->Group, 3);  // group 4 is still in use
  // Group 4 off too: inputs of group 4 fall back to group 1.
  ChooseGroupTab(3);
  Click(view->GroupEnableCheckBox);
  EXPECT_EQ(Point(3)->Group, 0);
  EXPECT_EQ(Point(3)->Record[24], 0);
  EXPECT_EQ(host.GroupsInUse, 2);
}

TEST_F(FrameGroupTest, OpeningRewritesADifferingMaskButNeverMovesInputs) {
  Group(1)->Enabled = 1;
  General()->Encode(&host.Changed);
  host.Changed = 0;
  Point(2)->Group = 4;  // a group not in use
  Open();
  for (int b = 89; b <= 92; ++b) EXPECT_EQ(General()->Record[b], 0x03) << b;
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(Point(2)->Group, 4);
  // A second opening changes nothing more.
  host.Changed = 0;
  Open();
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(FrameGroupTest, TimersInTheSimpleAndTheAdvancedLayout) {
  Open();
  EXPECT_EQ(view->AdvancedButton->Caption(), "Advanced >>");
  EXPECT_FALSE(view->GroupLongTimerEdit->Visible());
  Retype(view->GroupShortTimerEdit, "15");
  EXPECT_EQ(Group(0)->ShortTimer, 15);
  EXPECT_EQ(Group(0)->LongTimer, 15);
  EXPECT_EQ(Group(0)->Record[34], 15);
  Click(view->AdvancedButton);
  EXPECT_EQ(Group(0)->LongTimer, 25);
  EXPECT_EQ(view->AdvancedButton->Caption(), "<< Simple");
  EXPECT_TRUE(view->GroupLongTimerEdit->Visible());
  Click(view->AdvancedButton);
  EXPECT_EQ(Group(0)->LongTimer, 15);
  EXPECT_FALSE(view->GroupLongTimerEdit->Visible());
  // Cleared while typing: 2 is stored, the edit stays empty until left.
  Retype(view->GroupShortTimerEdit, "");
  vcl::testing::PressKey(Qt::Key_Delete);
  EXPECT_EQ(Group(0)->ShortTimer, 2);
  EXPECT_EQ(view->GroupShortTimerEdit->Text(), "");
  FocusControl(view->GroupAckCodeEdit);
  EXPECT_EQ(view->GroupShortTimerEdit->Text(), "2");
}

TEST_F(FrameGroupTest, ShortCyclesAboveNineAreRefused) {
  Group(0)->LongTimer = 10;
  Open();
  ASSERT_TRUE(view->GroupShortCyclesEdit->Visible());
  Retype(view->GroupShortCyclesEdit, "10");
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 9");
  EXPECT_EQ(Group(0)->ShortCycles, 1);  // the "1" typed first was taken
}

TEST_F(FrameGroupTest, CodesAreDtmfAndEqualCodesAreReported) {
  General()->TempAckMinutes = 120;
  Open();
  EXPECT_TRUE(view->GroupTempAckEdit->Visible());
  EXPECT_EQ(view->GroupTempAckEdit->Text(), "137#");
  EXPECT_EQ(view->GroupTempAckTime->Caption(), "(for 120 minutes)");
  Type(view->GroupAckCodeEdit, "E");
  EXPECT_EQ(LastMessage(), "'E' is not a valid DTMF character");
  EXPECT_EQ(view->GroupAckCodeEdit->Text(), "137");
  EXPECT_EQ(view->GroupAckCodeEdit->SelStart(), 3);
  Retype(view->GroupAckCodeEdit, "1234");
  EXPECT_EQ(Group(0)->AckCode, "1234");
  EXPECT_EQ(LastMessage(), "Acknowledge and Interrogate codes are the same");
  EXPECT_EQ(prompts.Messages().back().caption, "DTMF Code Edit");
  EXPECT_EQ(view->GroupTempAckEdit->Text(), "1234#");
  General()->TempAckMinutes = 0;
  Open();
  EXPECT_FALSE(view->GroupTempAckEdit->Visible());
  EXPECT_FALSE(view->GroupTempAckTime->Visible());
}

// ---------------------------------------------------------------------------
// Directory grid and lines

TEST_F(FrameGroupTest, AnEmptyDirectoryOffersANewTelephoneLine) {
  SetLines(Dir(0), {});
  Open();
  EXPECT_EQ(Dir(0).Lines[0], "P\n");
  EXPECT_EQ(view->DirGrid->Cells(0, 0), " 1:  Phone  (* requires a phone number)");
  EXPECT_TRUE(view->DirCommandBox->Enabled());
  EXPECT_EQ(view->DirCommandBox->ItemIndex(), 0);
  EXPECT_TRUE(view->DirDialPanel->Visible());
  EXPECT_EQ(view->DirDialEdit->Text(), "");
}

TEST_F(FrameGroupTest, TypingANumberChangesTheLinesOnlyUntilTheDatabaseIsEncoded) {
  SetLines(Dir(0), {"RNV\n"});
  Dir(0).Encode(&host.Changed);
  host.Changed = 0;
  Open();
  ClickRow(1);
  EXPECT_EQ(view->CurrentLine, 1);
  EXPECT_TRUE(view->DirCommandBox->Enabled());
  Type(view->DirDialEdit, "555");
  EXPECT_EQ(Dir(0).Lines[1], "P555V\n");
  Type(view->DirDialEdit, "a");
  EXPECT_EQ(Dir(0).Lines[1], "P555V\n");
  EXPECT_EQ(view->DirDialEdit->Text(), "555");
  EXPECT_EQ(host.Changed, 0);
  EncodeDatabase();
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(RecordText(Dir(0)), "RNV\nP555V\n");
}

TEST_F(FrameGroupTest, Refuses911AsATelephoneNumber) {
  SetLines(Dir(0), {"RNV\n"});
  Open();
  ClickRow(1);
  Type(view->DirDialEdit, "911");
  const auto m = prompts.Messages();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back().text, "911 is not a valid callout number.\nPlease enter a different phone number.");
  EXPECT_EQ(m.back().icon, platform::MsgIcon::Warning);
  EXPECT_EQ(view->DirDialEdit->Text(), "");
  EXPECT_EQ(Dir(0).Lines[1], "P\n");
}

TEST_F(FrameGroupTest, ANewLineLeftWithoutANumberGoesWhenAnotherRowIsClicked) {
  SetLines(Dir(0), {"RNV\n", "P5V\n"});
  Open();
  ClickRow(2);
  EXPECT_EQ(Dir(0).Lines[2], "P\n");
  ClickRow(0);
  EXPECT_EQ(Dir(0).LineCount(), 2);
  EXPECT_FALSE(view->DirCommandBox->Enabled());
}

TEST_F(FrameGroupTest, AWaitLineTakesThreeDigits) {
  SetLines(Dir(0), {"RNV\n"});
  Open();
  ClickRow(1);
  vcl::testing::Choose(view->DirCommandBox, "WAIT");
  EXPECT_EQ(Dir(0).Lines[1], "W0\n");
  EXPECT_TRUE(view->DirWaitPanel->Visible());
  EXPECT_EQ(view->DirWaitEdit->Text(), "");
  Type(view->DirWaitEdit, "450");
  EXPECT_EQ(Dir(0).Lines[1], "W450\n");
  Type(view->DirWaitEdit, "1");
  EXPECT_EQ(Dir(0).Lines[1], "W450\n");
  EXPECT_EQ(view->DirWaitEdit->Text(), "450");
}

TEST_F(FrameGroupTest, AnEmailLineTakesLetters) {
  SetLines(Dir(0), {"RNV\n"});
  Open();
  ClickRow(1);
  vcl::testing::Choose(view->DirCommandBox, "EMAIL");
  EXPECT_EQ(view->DirDialEditLabel->Caption(), "Recipient's address");
  Type(view->DirDialEdit, "ann@b.c");
  EXPECT_EQ(Dir(0).Lines[1], "Yann@b.c\n");
}

TEST_F(FrameGroupTest, PasteAndDeleteEncodeTheDirectoryWithinItsRoom) {
  SetLines(Dir(0), {"RNV\n", "P5V\n"});
  Open();
  ClickRow(1);
  Click(view->DirCopyLineBtn);
  EXPECT_EQ(LineClipboard, "P5V\n");
  ClickRow(1);  // the buttons follow at the next refresh
  EXPECT_TRUE(view->DirPasteLineBtn->Enabled());
  host.Changed = 0;
  Click(view->DirPasteLineBtn);
  EXPECT_EQ(Dir(0).LineCount(), 3);
  EXPECT_EQ(RecordText(Dir(0)), "RNV\nP5V\nP5V\n");
  EXPECT_EQ(host.Changed, 1);
  Click(view->DirDeleteLineBtn);
  EXPECT_EQ(RecordText(Dir(0)), "RNV\nP5V\n");
  // 228 characters: a line of two more is refused.
  const std::string line = "P" + std::string(16, '5') + "V\n";
  SetLines(Dir(0), {line, line, line, line, line, line, line, line, line, line, line, line});
  LineClipboard = "X\n";
  Open();
  Click(view->DirPasteLineBtn);
  EXPECT_EQ(LastMessage(), "There is not enough memory available in the directory for this new line");
  EXPECT_EQ(Dir(0).LineCount(), 12);
}

TEST_F(FrameGroupTest, TheNewLinePlaceholderNeverReachesTheRecord) {
  // The view offers a new line (P and a line feed, or a text-message line
  // the user has not given a number yet) after the last one; the stored
  // record, and so the saved file and the unit, never get it.
  struct Case {
    const char* what;
    std::initializer_list<std::string> lines;
    int row;              // the row clicked first
    bool deleteIt;        // then Delete
    const char* kind;     // or a kind chosen for the new row ("" none)
    const char* grid0;    // the first grid row afterwards
    const char* record;   // the record after the database is encoded
    bool changed;
  } cases[] = {
      {"the only line deleted", {"RNV\n"}, 0, true, "", " 1:  Phone  (* requires a phone number)", "", true},
      {"a new row selected", {"RNV\n", "P5V\n"}, 2, false, "", " 1:  Radio announcement", "RNV\nP5V\n", false},
      {"a new text line without number", {"RNV\n"}, 1, false, "TEXT MSG", " 1:  Radio announcement", "RNV\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetLines(Dir(0), c.lines);
    Dir(0).Encode(&host.Changed);
    host.Changed = 0;
    Open();
    ClickRow(c.row);
    if (c.deleteIt) Click(view->DirDeleteLineBtn);
    if (*c.kind) vcl::testing::Choose(view->DirCommandBox, c.kind);
    EXPECT_EQ(view->DirGrid->Cells(0, 0), c.grid0);
    EncodeDatabase();
    EXPECT_EQ(RecordText(Dir(0)), c.record);
    EXPECT_EQ(host.Changed, c.changed);
  }
}

TEST_F(FrameGroupTest, TwentyLinesDisablePaste) {
  SetLines(Dir(0), {});
  for (int i = 0; i < 20; ++i) Dir(0).Lines[i] = "W" + std::to_string(i + 1) + "\n";
  LineClipboard = "X\n";
  Open();
  EXPECT_FALSE(view->DirPasteLineBtn->Enabled());
  EXPECT_FALSE(view->PasteLine->Enabled());
  EXPECT_TRUE(view->DirCutLineBtn->Enabled());
}

TEST_F(FrameGroupTest, AnAutoAcknowledgeLineStaysLast) {
  SetLines(Dir(0), {"RNV\n", "P5V\n", "X\n"});
  Open();
  ClickRow(1);
  Click(view->DirDownBtn);
  EXPECT_EQ(Dir(0).Lines[2], "X\n");
  EXPECT_EQ(view->CurrentLine, 1);
  ClickRow(2);
  Click(view->DirUpBtn);
  EXPECT_EQ(Dir(0).Lines[2], "X\n");
  ClickRow(1);
  Click(view->DirUpBtn);
  EXPECT_EQ(Dir(0).Lines[0], "P5V\n");
  EXPECT_EQ(view->CurrentLine, 0);
}

TEST_F(FrameGroupTest, CopyDirectoryInShiftOnePasteInShiftTwo) {
  General()->ShiftCount = 2;
  SetLines(Dir(0), {"RNV\n", "P5V\n"});
  SetLines(Dir(1), {"X\n"});
  Open();
  EXPECT_EQ(Tabs(view->ShiftTabBox), (std::vector<std::string>{"Shift 1", "Shift 2", "Define Shifts"}));
  view->CopyDir->Click();
  ChooseShiftTab(1);
  EXPECT_EQ(view->CurrentDirectory, 1);
  EXPECT_TRUE(view->PasteDir->Enabled());
  host.Changed = 0;
  view->PasteDir->Click();
  EXPECT_EQ(Dir(1).Lines[0], "RNV\n");
  EXPECT_EQ(Dir(1).Lines[1], "P5V\n");
  EXPECT_EQ(RecordText(Dir(1)), "RNV\nP5V\n");
  EXPECT_EQ(host.Changed, 1);
}

TEST_F(FrameGroupTest, TheAdvancedEditorReplacesTheLineAndEncodes) {
  SetLines(Dir(0), {"RNV\n"});
  Open();
  modal.Queue([](vcl::TForm& f) {
    auto& d = static_cast<TDirectoryLine&>(f);
    EXPECT_EQ(d.LineText, "RNV\n");
    Click(d.CommandEdits[2]);
    Click(d.DtmfBtn);
    Retype(d.ValueEdits[3], "12");
    Click(d.OkBtn);
  });
  host.Changed = 0;
  Click(view->DirAdvancedEditBtn);
  EXPECT_EQ(Dir(0).Lines[0], "RNVQ12\n");
  EXPECT_EQ(RecordText(Dir(0)), "RNVQ12\n");
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(DirectoryLine, nullptr);
  // A line that does not fit is refused and the directory is unchanged.
  SetLines(Dir(0), {"P" + std::string(220, '5') + "V\n", "RNV\n"});
  Open();
  ClickRow(1);
  modal.Queue([](vcl::TForm& f) {
    auto& d = static_cast<TDirectoryLine&>(f);
    Click(d.CommandEdits[2]);
    Click(d.DtmfBtn);
    Retype(d.ValueEdits[3], "1234567");
    Click(d.OkBtn);
  });
  Click(view->DirAdvancedEditBtn);
  EXPECT_EQ(LastMessage(), "There is not enough memory available in the directory for this new line");
  EXPECT_EQ(Dir(0).Lines[1], "RNV\n");
}

TEST_F(FrameGroupTest, ATelephoneLineBuiltInTheDialogIsLeftToTheDialog) {
  SetLines(Dir(0), {"P555VW10\n"});
  Open();
  EXPECT_EQ(view->DirCommandBox->ItemIndex(), 0);
  EXPECT_FALSE(view->DirDialPanel->Visible());
  EncodeDatabase();
  EXPECT_EQ(Dir(0).Lines[0], "P555VW10\n");
}

// ---------------------------------------------------------------------------
// Radio paging

TEST_F(FrameGroupTest, TwoTonePagingShowsOneDecimalAndBeepsAboveTheRange) {
  SetLines(Dir(0), {"RT1200/2400V\n"});
  Open();
  EXPECT_TRUE(view->DirRadioPanel->Visible());
  EXPECT_EQ(view->DirPagingComboBox->ItemIndex(), 2);
  EXPECT_EQ(view->DirPagingEditA->Text(), "1200.0");
  EXPECT_EQ(view->DirPagingEditB->Text(), "2400.0");
  EXPECT_TRUE(view->DirPagingUnitsA->Visible());
  vcl::ScopedBeepCounter beeps;
  Retype(view->DirPagingEditA, "4500");
  EXPECT_GE(beeps.Count(), 1);
  EXPECT_EQ(view->DirPagingEditA->Text(), "450");
  // Only the tone typed is rewritten with its decimal.
  EXPECT_EQ(Dir(0).Lines[0], "RT450.0/2400V\n");
}

TEST_F(FrameGroupTest, FiveTonePagerIdsAreWrittenWithFiveDigits) {
  SetLines(Dir(0), {"RF1.00001V\n"});
  Open();
  EXPECT_EQ(view->DirPagingTextB->Caption(), "Pager ID");
  Retype(view->DirPagingEditB, "123");
  EXPECT_EQ(Dir(0).Lines[0], "RF1.00123V\n");
  FocusControl(view->DirRadioWaitEdit);
  EXPECT_EQ(view->DirPagingEditB->Text(), "00123");
  // A digit typed at the start of the full id replaces its first digit.
  FocusControl(view->DirPagingEditB);
  view->DirPagingEditB->SetSelStart(0);
  vcl::testing::TypeText("9");
  EXPECT_EQ(view->DirPagingEditB->Text(), "90123");
  EXPECT_EQ(Dir(0).Lines[0], "RF1.90123V\n");
}

TEST_F(FrameGroupTest, EmptyingTheDtmfPagerIdKeepsTheStoredId) {
  SetLines(Dir(0), {"RQ123V\n"});
  Open();
  Retype(view->DirPagingEditA, "");
  vcl::testing::PressKey(Qt::Key_Delete);
  EXPECT_EQ(Dir(0).Lines[0], "RQ123V\n");
  FocusControl(view->DirRadioWaitEdit);
  EXPECT_EQ(view->DirPagingEditA->Text(), "123");
}

// ---------------------------------------------------------------------------
// Shift tabs and the shifts frame

TEST_F(FrameGroupTest, OneManualShiftShowsNoneAndADisabledCode) {
  General()->ShiftCount = 1;
  Open();
  EXPECT_EQ(Tabs(view->ShiftTabBox), (std::vector<std::string>{"Directory", "Define Shifts"}));
  ChooseShiftTab(1);
  EXPECT_TRUE(view->FrameShiftsPanel->Visible());
  EXPECT_FALSE(view->DirGridPanel->Visible());
  TFrameShifts& s = *view->FrameShifts;
  EXPECT_TRUE(s.ManualShiftRadioBtn->Checked());
  EXPECT_EQ(s.ShiftCountBox->Text(), "None");
  EXPECT_FALSE(s.ShiftChangeCodeEdit->Enabled());
  EXPECT_FALSE(s.ShiftChangeInputBox->Visible());
  // Three shifts: the tabs follow, "Define Shifts" stays in front.
  vcl::testing::Choose(s.ShiftCountBox, "3");
  EXPECT_EQ(General()->ShiftCount, 3);
  EXPECT_EQ(General()->Record[78], 3);
  EXPECT_EQ(Tabs(view->ShiftTabBox),
            (std::vector<std::string>{"Shift 1", "Shift 2", "Shift 3", "Define Shifts"}));
  EXPECT_EQ(view->ShiftTabBox->TabIndex(), 3);
  EXPECT_TRUE(view->FrameShiftsPanel->Visible());
  EXPECT_TRUE(s.ShiftChangeCodeEdit->Enabled());
}

TEST_F(FrameGroupTest, ShiftsByTimeAreStoredAsDayMasksAndBcdTimes) {
  General()->ShiftCount = 1;
  for (int& d : General()->ShiftDays) d = 0;
  Open();
  ChooseShiftTab(1);
  TFrameShifts& s = *view->FrameShifts;
  Click(s.AutoShiftRadioBtn);
  EXPECT_EQ(General()->ShiftCount, 0);
  EXPECT_EQ(General()->ShiftDays[0], 1);  // Monday for shift 1
  EXPECT_TRUE(s.ShiftDay[0][0]->Checked());
  EXPECT_EQ(Tabs(view->ShiftTabBox), (std::vector<std::string>{"Directory", "Define Shifts"}));
  EXPECT_EQ(view->ShiftTabBox->TabIndex(), 1);  // the shifts frame stays in front
  EXPECT_TRUE(view->FrameShiftsPanel->Visible());
  vcl::testing::Choose(s.ShiftHr[1], "07");
  vcl::testing::Choose(s.ShiftMin[1], ": 30");
  Click(s.ShiftDay[1][5]);
  Click(s.ShiftDay[1][6]);
  EXPECT_EQ(General()->ShiftDays[1], 96);
  EXPECT_EQ(General()->ShiftHour[1], 0x07);
  EXPECT_EQ(General()->ShiftMinute[1], 0x30);
  EXPECT_EQ(General()->Record[56], 96);
  EXPECT_EQ(General()->Record[57], 0x07);
  EXPECT_EQ(General()->Record[58], 0x30);
  EXPECT_EQ(Tabs(view->ShiftTabBox), (std::vector<std::string>{"Shift 1", "Shift 2", "Define Shifts"}));
  EXPECT_EQ(view->ShiftTabBox->TabIndex(), 2);
  // Back to manual change: the days and times are greyed, not cleared.
  Click(s.ManualShiftRadioBtn);
  EXPECT_EQ(General()->ShiftCount, 1);
  EXPECT_EQ(General()->ShiftDays[1], 96);
  EXPECT_FALSE(s.ShiftDay[1][5]->Enabled());
  EXPECT_EQ(view->ShiftTabBox->TabIndex(), 1);
}

TEST_F(FrameGroupTest, TheShiftInputIsShownAsTheInputsViewSetIt) {
  struct Case {
    int input;
    std::string text;
  };
  for (const Case& c : {Case{131, "Uses a toggle switch to choose either Shift 1 or Shift 2"},
                        Case{3, "Uses a momentary pushbutton switch to advance to the next shift"}}) {
    General()->ShiftCount = 2;
    General()->ShiftInput = c.input;
    view->FrameShifts->ShowShifts();
    EXPECT_EQ(view->FrameShifts->ShiftChangeInputBox->Text(), "Input 3");
    EXPECT_EQ(view->FrameShifts->ShiftChangeInputText->Caption(), c.text);
    EXPECT_TRUE(view->FrameShifts->ShiftChangeInputText->Visible());
  }
}

TEST_F(FrameGroupTest, TheShiftChangeCodeIsDtmf) {
  General()->ShiftCount = 2;
  General()->ShiftChangeCode = "12";
  Open();
  ChooseShiftTab(2);
  TFrameShifts& s = *view->FrameShifts;
  Type(s.ShiftChangeCodeEdit, "3");
  EXPECT_EQ(General()->ShiftChangeCode, "123");
  Type(s.ShiftChangeCodeEdit, "E");
  EXPECT_EQ(LastMessage(), "'E' is not a valid DTMF character");
  EXPECT_EQ(s.ShiftChangeCodeEdit->Text(), "123");
  EXPECT_EQ(General()->ShiftChangeCode, "123");
}

}  // namespace
}  // namespace rb7
