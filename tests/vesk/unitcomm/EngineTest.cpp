#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/vcl/testing/VclTesting.h"
#include "tests/vesk/unitcomm/EngineFixture.h"

namespace {

using platform::mrNo;
using platform::mrYes;

TEST_F(EngineTest, CodeAboveFifteenArmsNothingAndTheFirstTickClosesTheForm) {
  engine_->StartOperation(16);
  EXPECT_TRUE(engine_->TimeSliceTimer.Enabled());
  EXPECT_FALSE(engine_->SendArmed || engine_->ReceiveArmed || engine_->MonitorArmed || engine_->OnlineArmed);
  engine_->TimeSliceTimerTimer();
  EXPECT_FALSE(engine_->TimeSliceTimer.Enabled());
  EXPECT_EQ(engine_->ModalResult(), platform::mrOk);
  EXPECT_FALSE(engine_->isVisible());
}

TEST_F(EngineTest, ConfirmationsOfTheDestructiveOperations) {
  struct Case {
    int code;
    std::vector<int> answers;
    bool armed;
  } cases[] = {
      {0, {mrNo}, false}, {0, {mrYes, mrNo}, false}, {0, {mrYes, mrYes}, true},
      {13, {mrNo}, false}, {13, {mrYes, mrNo}, false}, {13, {mrYes, mrYes}, true},
  };
  for (const auto& c : cases) {
    prompts_.Clear();
    engine_->SendArmed = engine_->OnlineArmed = 0;
    for (int a : c.answers) prompts_.QueueAnswer(a);
    engine_->StartOperation(c.code);
    bool armed = c.code == 0 ? engine_->SendArmed : engine_->OnlineArmed;
    EXPECT_EQ(armed, c.armed) << c.code;
    EXPECT_TRUE(engine_->TimeSliceTimer.Enabled());
    auto shown = prompts_.Messages();
    ASSERT_EQ(shown.size(), c.answers.size());
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(shown[0].buttons, unsigned(platform::mbYesNo));
    const char* first = c.code == 0
                            ? "This will overwrite the canned phrases in the Vantrel VESK.\nDo you want to proceed?"
                            : "This will erase all logged event records in the Vantrel VESK.\nDo you want to proceed?";
    const char* second = c.code == 0 ? "This will take several minutes and should not be interrupted.\nARE YOU SURE?"
                                     : "The logged records will be PERMANENTLY erased.\nARE YOU SURE?";
    EXPECT_EQ(shown[0].text, first);
    if (shown.size() > 1) {
      EXPECT_EQ(shown[1].text, second);
    }
  }
  EXPECT_EQ(engine_->OnlineCommandCode, uint32_t(ocEraseEventLog));
}

TEST_F(EngineTest, OperationTableArmsTheMachines) {
  struct Case {
    int code;
    uint8_t TPgmForm::*armed;
    int kind;      // TransferKind, -1 not checked
    int online;    // OnlineCommandCode, -1 not checked
    const char* closeCaption;
  } cases[] = {
      {1, &TPgmForm::SendArmed, 1, -1, "Cancel"},     {2, &TPgmForm::SendArmed, 0, -1, "Cancel"},
      {3, &TPgmForm::ReceiveArmed, 1, -1, "Cancel"},  {4, &TPgmForm::ReceiveArmed, 0, -1, "Cancel"},
      {5, &TPgmForm::MonitorArmed, -1, 1, "Cancel"},  {6, &TPgmForm::MonitorArmed, -1, 0, nullptr},
      {7, &TPgmForm::OnlineArmed, -1, 3, nullptr},    {8, &TPgmForm::OnlineArmed, -1, 2, nullptr},
      {9, &TPgmForm::OnlineArmed, -1, 5, nullptr},    {10, &TPgmForm::OnlineArmed, -1, 4, nullptr},
      {11, &TPgmForm::OnlineArmed, -1, 6, nullptr},   {12, &TPgmForm::OnlineArmed, -1, 7, "Close"},
      {14, &TPgmForm::ReceiveArmed, 6, 9, "Cancel"},  {15, &TPgmForm::ReceiveArmed, 7, -1, nullptr},
  };
  CreateDatabase();
  DefaultDatabase();
  std::memset(DatabaseImage, 0xEE, DatabaseImageSize);
  for (const auto& c : cases) {
    engine_->MonitorArmed = 0;
    engine_->CloseBtn.Caption = "unchanged";
    engine_->State = 0;
    engine_->StartOperation(c.code);
    EXPECT_EQ((*engine_).*(c.armed), 1) << c.code;
    EXPECT_EQ(engine_->State, 1u) << c.code;
    if (c.kind >= 0) {
      EXPECT_EQ(engine_->TransferKind, c.kind) << c.code;
    }
    if (c.online >= 0) {
      EXPECT_EQ(engine_->OnlineCommandCode, uint32_t(c.online)) << c.code;
    }
    EXPECT_EQ(engine_->CloseBtn.Caption, c.closeCaption ? c.closeCaption : "unchanged") << c.code;
    EXPECT_FALSE(engine_->StartBtn.Visible);
  }
  // The database send rebuilt the image from the database objects.
  EXPECT_LT(std::count(DatabaseImage, DatabaseImage + DatabaseImageSize, 0xEE), DatabaseImageSize / 2);
  DestroyDatabase();
  EXPECT_EQ(main_.selectedBlock, 0);  // system information selects block 0
  EXPECT_EQ(engine_->StartBtn.Caption, "Start");
}

TEST_F(EngineTest, DispatchRunsTheFirstArmedMachineOnly) {
  std::vector<std::string> ran;
  engine_->RunSend = [&](int k) { ran.push_back("send" + std::to_string(k)); };
  engine_->RunReceive = [&](int k) { ran.push_back("receive" + std::to_string(k)); };
  engine_->RunMonitor = [&] { ran.push_back("monitor"); };
  engine_->RunOnlineCommand = [&] { ran.push_back("online"); };
  engine_->RunModemDial = [&] { ran.push_back("dial"); };
  engine_->MonitorArmed = 1;
  engine_->ModemDialArmed = 1;
  engine_->StartOperation(4);  // receive; leaves the monitor armed
  engine_->TimeSliceTimerTimer();
  engine_->ReceiveArmed = 0;
  engine_->TimeSliceTimerTimer();
  engine_->MonitorArmed = 0;
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(ran, (std::vector<std::string>{"receive0", "monitor", "dial"}));
}

TEST_F(EngineTest, ReentryGuardHoldsDuringAStepAndIsClearedWhenAStepThrows) {
  int steps = 0;
  engine_->RunOnlineCommand = [&] {
    ++steps;
    // A message box inside a step lets the timer fire again.
    engine_->TimeSliceTimerTimer();
    if (steps == 1) throw std::runtime_error("step failed");
  };
  engine_->OnlineArmed = 1;
  EXPECT_THROW(engine_->TimeSliceTimerTimer(), std::runtime_error);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(engine_->InTick, 0);
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(steps, 2);
}

TEST_F(EngineTest, LogKeepsTenThousandTimeStampedLines) {
  platform::LocalTime t;
  t.hour = 9;
  t.minute = 5;
  t.second = 7;
  clock_.SetLocalTime(t);
  for (int i = 1; i <= 10000; ++i) engine_->AddLogLine("line " + std::to_string(i));
  EXPECT_EQ(log_.Count(), 10000);
  EXPECT_EQ(log_.Line(0), "09:05:07  line 1");
  engine_->AddLogLine("line 10001");
  EXPECT_EQ(log_.Count(), 10000);
  EXPECT_EQ(log_.Line(0), "09:05:07  line 2");
  EXPECT_EQ(log_.Line(9999), "09:05:07  line 10001");
}

TEST_F(EngineTest, DeadlinesAreSixtyFourBitMilliseconds) {
  clock_.SetNowMs(int64_t(1) << 33);  // beyond what 32 bits hold
  engine_->Deadline = platform::TickMs() + 3000;
  EXPECT_FALSE(engine_->DeadlinePassed());
  clock_.Advance(3000);
  EXPECT_FALSE(engine_->DeadlinePassed());
  clock_.Advance(1);
  EXPECT_TRUE(engine_->DeadlinePassed());
}

TEST_F(EngineTest, ButtonsAndFormEvents) {
  engine_->CloseBtnClick();
  EXPECT_EQ(engine_->AbortRequest, 1);
  engine_->AbortRequest = 0;
  engine_->FormClose();
  EXPECT_EQ(engine_->AbortRequest, 1);
  EXPECT_EQ(engine_->StopRequest, 1);
  engine_->FormActivate();
  EXPECT_EQ(engine_->StartBtn.Caption, "Start");
  engine_->StartBtnClick();
  EXPECT_EQ(engine_->StopRequest, 0);
  EXPECT_EQ(engine_->StartBtn.Caption, "Stop");
  EXPECT_EQ(engine_->State, 70u);
  engine_->StartBtnClick();
  EXPECT_EQ(engine_->StopRequest, 1);
}

TEST_F(EngineTest, OpensCentredOnTheMainWindow) {
  vcl::TForm owner(nullptr, "MainForm");
  owner.setGeometry(100, 80, 840, 672);
  vcl::testing::ShowForm(owner);
  engine_ = std::make_unique<TPgmForm>(&owner);
  vcl::testing::ShowForm(*engine_);
  EXPECT_EQ(engine_->frameGeometry().center(), owner.frameGeometry().center());
  engine_.reset();
}

TEST_F(EngineTest, TheEventLogShowsInCourierNewWithoutWrapping) {
  vcl::TForm owner(nullptr, "Owner");
  auto form = std::make_unique<TPgmForm>(&owner);
  // A log saved as rich text names the font whether or not the form showed.
  EXPECT_EQ(form->EventLogEdit->Font().Name(), "Courier New");
  vcl::testing::ShowForm(*form);
  EXPECT_EQ(form->EventLogEdit->font().family(), "Courier New");
  EXPECT_EQ(form->EventLogEdit->document()->defaultFont().family(), "Courier New");
  EXPECT_EQ(form->EventLogEdit->lineWrapMode(), QTextEdit::NoWrap);
  // Shown again, it keeps the font.
  form->Hide();
  vcl::testing::ShowForm(*form);
  EXPECT_EQ(form->EventLogEdit->font().family(), "Courier New");
}

TEST_F(EngineTest, LayoutsShowAndHideTheEventLogControls) {
  engine_->EventLogMemo.Lines.Add("old");
  engine_->SetEventLogLayout();
  EXPECT_EQ(engine_->height(), 358);
  EXPECT_TRUE(engine_->SaveBtn.Visible && engine_->StartBtn.Visible && engine_->EventSelectBox.Visible &&
              engine_->EventLogMemo.Visible);
  EXPECT_EQ(engine_->EventLogMemo.Lines.Count(), 0);
  engine_->SetCompactLayout();
  EXPECT_EQ(engine_->height(), 116);
  EXPECT_FALSE(engine_->SaveBtn.Visible || engine_->StartBtn.Visible || engine_->EventSelectBox.Visible ||
               engine_->EventLogMemo.Visible);
}

TEST_F(EngineTest, SavingTheEventLog) {
  auto dir = std::filesystem::temp_directory_path() / ("pgm_save_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "events.txt").string();
  engine_->EventLogMemo.Lines.Add("event one");
  engine_->EventLogMemo.Lines.Add("event two");
  MainForm->EventLogPath = "/start/here";

  prompts_.QueueFile(path);
  engine_->SaveBtnClick();
  auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Save Event Log");
  EXPECT_EQ(dialogs[0].filter, "Text files (*.txt)|*.txt|all files (*.*)|*.*");
  EXPECT_EQ(dialogs[0].initialDir, "/start/here");
  EXPECT_EQ(MainForm->EventLogPath, dir.string());
  std::string text;
  ASSERT_TRUE(platform::ReadWholeFile(path, text));
  EXPECT_EQ(text, "event one\r\nevent two\r\n");
  EXPECT_FALSE(engine_->EventLogMemo.PlainText);

  // An existing file is overwritten only on OK.
  engine_->EventLogMemo.Lines.Add("event three");
  prompts_.QueueFile(path);
  prompts_.QueueAnswer(platform::mrCancel);
  engine_->SaveBtnClick();
  auto msgs = prompts_.Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].caption, "Save As...");
  EXPECT_EQ(msgs[0].text, path + " exists - overwrite?");
  ASSERT_TRUE(platform::ReadWholeFile(path, text));
  EXPECT_EQ(text, "event one\r\nevent two\r\n");
  std::filesystem::remove_all(dir);
}

TEST_F(EngineTest, ModuleGrid) {
  CreateDatabase();
  *HardwareInfo[0] = {16, 1, 5, 42, 0};
  FirmwareInfo[0]->Bytes[0] = 16;
  FirmwareInfo[0]->Bytes[1] = 2;
  FirmwareInfo[0]->Bytes[2] = 12;
  *HardwareInfo[3] = {48, 1, 10, 1234567, 0};
  FirmwareInfo[3]->Bytes[0] = 48;
  FirmwareInfo[3]->Bytes[1] = 1;
  FirmwareInfo[3]->Bytes[2] = 9;
  FirmwareInfo[3]->StatusText = "line one\nline two\nthree";
  FirmwareInfo[3]->ErrorText = "x\n";
  engine_->SetModuleGrid();
  engine_->FillModuleGrid();
  engine_->SetModuleRowHeights();
  const MemoryGrid& g = main_.grid;
  EXPECT_EQ(main_.resultsCaption, "Connected Modules");
  EXPECT_EQ(g.rowCount, 17);
  EXPECT_EQ(g.Cell(0, 0), " Addr");
  EXPECT_EQ(g.widths.at(5), 1000);
  EXPECT_EQ(engine_->StatusCol, 5);
  EXPECT_EQ(g.Cell(0, 1), " 0");
  EXPECT_EQ(g.Cell(1, 1), " M1");
  EXPECT_EQ(g.Cell(2, 1), " 0000042");
  EXPECT_EQ(g.Cell(3, 1), " 1.05");
  EXPECT_EQ(g.Cell(4, 1), " 2.12");
  EXPECT_EQ(g.Cell(3, 4), " 1.10");
  EXPECT_EQ(g.Cell(1, 4), " T1");
  // An empty slot: its address, " --" and single blanks.
  EXPECT_EQ(g.Cell(1, 2), " --");
  EXPECT_EQ(g.Cell(2, 2), " ");
  EXPECT_EQ(g.Cell(3, 2), " ");
  EXPECT_EQ(g.Cell(4, 2), " ");
  // Row heights: error text "x\n" counts 1, status text 3 lines.
  EXPECT_EQ(g.heights.at(4), 18 * 4);
  EXPECT_EQ(g.heights.at(1), 18);
  EXPECT_EQ(g.Cell(5, 4), "line one\nline two\nthree");

  engine_->SetMonitorGrid();
  EXPECT_EQ(main_.resultsCaption, "Monitored Data from VESK Modules");
  EXPECT_EQ(g.Cell(4, 0), " Status");
  EXPECT_EQ(engine_->StatusCol, 4);
  EXPECT_EQ(engine_->MonitorValueCol, 3);
  DestroyDatabase();
}

}  // namespace
