#include <cstring>

#include "tests/vesk/unitcomm/TransferFixture.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

class SendTest : public TransferTest {
 protected:
  // A voice message file: its header and the blocks, block i filled with i + 1.
  std::string VoiceFile(int blocks, int extraBytes = 0, const char* header = "M7340MSG10") {
    std::vector<uint8_t> bytes(16, 0);
    std::memcpy(bytes.data(), header, std::strlen(header));
    for (int b = 0; b < blocks; ++b) bytes.insert(bytes.end(), 1024, uint8_t(b + 1));
    bytes.insert(bytes.end(), size_t(extraBytes), 0x55);
    return WriteFile("voice.msg", bytes);
  }
  // Sends a ready voice file and answers the database question, if any.
  void StartVoiceSend(const std::string& path) {
    prompts_.QueueFile(path);
    engine_->StartOperation(opSendVoice);
  }
};

TEST_F(SendTest, DatabaseWriteOverAComPortLeavesTheUnitWithTheImage) {
  StartUnitOnPty();
  unit_->SetImage(std::vector<uint8_t>(43 * 1024, 0xA5));
  table::General().SiteName = "North pump station";
  table::General().Encode(&MainForm->Changed);
  ASSERT_TRUE(Run(opSendDatabase));

  std::vector<uint8_t> expected(DatabaseImage, DatabaseImage + DatabaseImageSize);
  EXPECT_EQ(unit_->Image(), expected);
  auto blocks = FramesOf(UnitCommand::WriteDatabaseBlock);
  ASSERT_EQ(blocks.size(), 43u);
  for (int b = 0; b < 43; ++b) EXPECT_EQ(blocks[size_t(b)][3], b);
  EXPECT_EQ(unit_->Commands().front(), uint8_t(UnitCommand::SetMode));
  EXPECT_EQ(unit_->Commands().back(), uint8_t(UnitCommand::SetMode));
  EXPECT_EQ(unit_->LastPreparedKind(), 5);
  EXPECT_EQ(unit_->Mode(), 1);
  for (const char* line : {"Opening comm port 3", "Change mode to PROGRAM", "Program mode initiated.",
                           "Requesting hardware versions.", "Received hardware configuration",
                           "Requesting firmware versions.", "Preparing the unit to receive a new database.",
                           "File transfer started.", "Sending block #1 of 43", "Sending block #43 of 43",
                           "Data transfer complete.", "Change mode to RUN", "Mode Changed."})
    EXPECT_TRUE(Logged(line)) << line;
  EXPECT_EQ(engine_->XferProgressBar.Position, 43);
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(HardwareInfo[0]->ModuleType, 0);
  EXPECT_EQ(FirmwareInfo[0]->Bytes[0], 0);
  EXPECT_EQ(engine_->ModalResult(), platform::mrOk);
}

TEST_F(SendTest, DatabaseErrorsAreShownAndAskedAbout) {
  StartUnitOnPty();
  platform::Strings errors;
  ASSERT_TRUE(CheckDatabaseErrors(errors)) << "the default database has no callout directory";

  prompts_.QueueAnswer(platform::mrNo);
  ASSERT_TRUE(Run(opSendDatabase));
  ASSERT_EQ(summary_.reports.size(), 1u);
  const auto& report = summary_.reports[0];
  EXPECT_EQ(report.front(), "Vantrel VESK Alarm Reporting Unit");
  EXPECT_NE(std::find(report.begin(), report.end(), "DATBASE ERRORS AND WARNINGS"), report.end());
  EXPECT_EQ(std::find(report.begin(), report.end(), "CONFIGURED HARDWARE MODULES"), report.end());
  auto msgs = prompts_.Messages();
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].caption, "File Send");
  EXPECT_EQ(msgs[0].text, "Errors found.  Continue programming?");
  EXPECT_EQ(msgs[0].buttons, unsigned(platform::mbYesNo));
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_FALSE(SerialPort->HasWorker());

  prompts_.QueueAnswer(platform::mrYes);
  ASSERT_TRUE(Run(opSendDatabase));
  EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 43u);
}

TEST_F(SendTest, UnansweredProgramRequestOnAComPort) {
  StartUnitOnPty();
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  engine_->StartOperation(opSendDatabase);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 11; }));
  for (int send = 1; send <= 3; ++send) {
    ASSERT_TRUE(WaitForSent(size_t(send)));
    clock_.Advance(12000);
    engine_->TimeSliceTimerTimer();
    EXPECT_EQ(CountLogged("Change mode to PROGRAM"), 2 * send - 1) << "awaited 4 x 3000 ms";
    clock_.Advance(1);
    engine_->TimeSliceTimerTimer();  // late: the request goes out again at once
    EXPECT_EQ(CountLogged("Change mode to PROGRAM"), 2 * send + 1);
  }
  // The fourth is not waited for.
  EXPECT_TRUE(Logged("Communications failure."));
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(unit_->WaitForFrames(4));
  EXPECT_EQ(unit_->Commands(), std::vector<uint8_t>(4, uint8_t(UnitCommand::SetMode)));
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Check the connections to the unit.");
  // A late PROGRAM reply logs the activity text again, no retry text.
  EXPECT_EQ(CountLogged("Change mode to PROGRAM"), 4 + 3);
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(SendTest, UnansweredProgramRequestOverAnOpenSocket) {
  MainForm->SerialPortNumber = kPortChoiceInternet;
  int port = unit_->StartTcp();
  ASSERT_NE(port, 0);
  engine_->ClientSocket1.Port = port;
  engine_->OpenInternetConnection();
  ASSERT_TRUE(engine_->ClientSocket1.Active());
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  engine_->StartOperation(opSendDatabase);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 11; }));
  EXPECT_EQ(engine_->ReplyTimeout, 1000);
  for (int send = 1; send <= 7; ++send) {
    ASSERT_TRUE(unit_->WaitForFrames(size_t(send)));
    clock_.Advance(4000);
    engine_->TimeSliceTimerTimer();
    ASSERT_EQ(CountLogged("Change mode to PROGRAM"), 2 * send - 1) << "awaited 4 x 1000 ms";
    clock_.Advance(1);
    engine_->TimeSliceTimerTimer();  // late: sent again at once
  }
  // The eighth is not waited for.
  EXPECT_TRUE(Logged("Communications failure."));
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(unit_->WaitForFrames(8));
  EXPECT_EQ(unit_->FrameCount(), 8u);
  EXPECT_TRUE(Logged("Communications failure."));
  // The machine closes the connection it found open too.
  EXPECT_FALSE(engine_->ClientSocket1.Active());
}

TEST_F(SendTest, VoiceFileIsSentAsBlocksEndingWith0xFFFF) {
  StartUnitOnPty();
  std::string path = VoiceFile(5);
  // The reply to block 1 is held while its wait is looked at.
  Fault held{FaultKind::LateReply, int(UnitCommand::WriteVoiceBlock), 1};
  held.after = 1;
  unit_->InjectFault(held);
  StartVoiceSend(path);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 24 && engine_->BlockIndex == 1 && unit_->HasHeldReply(); }));
  EXPECT_EQ(engine_->ReplyTimeout, 10000);  // the reply to block 1 waits 10 s
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());

  auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].defaultExt, "msg");
  EXPECT_EQ(dialogs[0].filter, "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*");
  auto blocks = FramesOf(UnitCommand::WriteVoiceBlock);
  ASSERT_EQ(blocks.size(), 5u);
  const int numbers[] = {0, 1, 2, 3, 0xFFFF};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(blocks[size_t(i)][2] * 256 + blocks[size_t(i)][3], numbers[i]);
    EXPECT_EQ(blocks[size_t(i)][5], i + 1) << "block " << i << " carries its file data";
  }
  EXPECT_TRUE(unit_->VoiceLastBlockReceived());
  EXPECT_EQ(unit_->LastPreparedKind(), 7);
  EXPECT_EQ(MainForm->VoicesFile, path);
  EXPECT_EQ(MainForm->VoicesPath, dir_.string());
  EXPECT_EQ(engine_->SendFile, nullptr);
}

TEST_F(SendTest, VoiceOrVocabularyFilesThatAreNotValidAreRefused) {
  StartUnitOnPty();
  struct Case {
    int op;
    int blocks, extra;
    const char* header;
    const char* message;
  } cases[] = {
      {opSendVoice, 5, 1, "M7340MSG10", " Voice message file is not valid "},
      {opSendVoice, 0, 0, "M7340MSG10", " Voice message file is not valid "},  // no block at all
      {opSendVoice, 0, -4, "M7340MSG10", " Voice message file is not valid "},  // shorter than its header
      {opSendVoice, 2, 0, "M7340MSG11", " Voice message file is not valid "},
      {opSendVocabulary, 3, 5, "", " Vocabulary file is not valid "},
      {opSendVocabulary, 0, 0, "", " Vocabulary file is not valid "},
  };
  for (const auto& c : cases) {
    prompts_.Clear();
    std::vector<uint8_t> bytes(size_t(16 + std::min(0, c.extra)), 0);
    std::memcpy(bytes.data(), c.header, std::min(bytes.size(), std::strlen(c.header)));
    for (int b = 0; b < c.blocks; ++b) bytes.insert(bytes.end(), 1024, 1);
    if (c.extra > 0) bytes.insert(bytes.end(), size_t(c.extra), 1);
    if (c.op == opSendVocabulary) {
      prompts_.QueueAnswer(platform::mrYes);
      prompts_.QueueAnswer(platform::mrYes);
    }
    prompts_.QueueFile(WriteFile("file.bin", bytes));
    ASSERT_TRUE(Run(c.op));
    auto texts = MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), c.message) << c.blocks << " blocks, " << c.extra;
    EXPECT_EQ(prompts_.Messages().back().caption, "File Send");
    EXPECT_EQ(prompts_.Messages().back().icon, platform::MsgIcon::Error);
  }
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_FALSE(SerialPort->HasWorker());
  EXPECT_EQ(engine_->SendFile, nullptr);

  prompts_.Clear();
  prompts_.QueueFile((dir_ / "missing.msg").string());
  ASSERT_TRUE(Run(opSendVoice));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{" Cannot open voice message file "});
}

TEST_F(SendTest, VocabularyIsSentAsItsBlocks) {
  StartUnitOnPty();
  std::vector<uint8_t> bytes(16, 0xEE);
  for (int b = 0; b < 3; ++b) bytes.insert(bytes.end(), 1024, uint8_t(0x10 + b));
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueFile(WriteFile("vocab.bin", bytes));
  ASSERT_TRUE(Run(opSendVocabulary));
  auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].fileName, "vocab40.bin");
  EXPECT_EQ(dialogs[0].filter, "Vocabulary files (*.bin)|*.bin");
  auto stored = unit_->VocabularyBlocks();
  ASSERT_EQ(stored.size(), 3u);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(stored[size_t(b)], std::vector<uint8_t>(1024, uint8_t(0x10 + b)));
  EXPECT_EQ(unit_->LastPreparedKind(), 8);
  EXPECT_EQ(MainForm->VocabPath, dir_.string());
}

TEST_F(SendTest, MainModuleVersionWindow) {
  StartUnitOnPty();
  struct Case {
    int major, minor;
    bool asks;
    const char* text;
  } cases[] = {
      {1, 1, true, "Incompatible M1 module.  Updates are available for the hardware."},
      {1, 2, false, ""},
      {2, 99, false, ""},
      {3, 0, true, "Incompatible M1 module.  Updates are available for this application"},
  };
  for (const auto& c : cases) {
    prompts_.Clear();
    unit_->ClearFrames();
    unit_->SetMainFirmware(uint8_t(c.major), uint8_t(c.minor));
    prompts_.QueueAnswer(platform::mrYes);     // the database errors
    prompts_.QueueAnswer(platform::mrCancel);  // the version, when asked
    ASSERT_TRUE(Run(opSendDatabase));
    auto msgs = prompts_.Messages();
    ASSERT_EQ(msgs.size(), c.asks ? 2u : 1u) << c.major << "." << c.minor;
    if (c.asks) {
      EXPECT_EQ(msgs[1].caption, "Update Required");
      EXPECT_EQ(msgs[1].text, std::string(c.text) +
                                  "\nPress CANCEL to stop or \nPress OK (not recommended) to ignore this warning "
                                  "and proceed.");
      EXPECT_EQ(msgs[1].buttons, unsigned(platform::mbOKCancel));
      // Cancel: nothing prepared or sent, and the unit is back in RUN mode.
      EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
      EXPECT_EQ(unit_->Commands().back(), uint8_t(UnitCommand::SetMode));
      EXPECT_EQ(unit_->Mode(), 1);
      EXPECT_TRUE(Logged(c.text));
    } else {
      EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 43u);
    }
  }
}

TEST_F(SendTest, LatePrepareReplyAsksAboutTheVersionAgain) {
  StartUnitOnPty();
  unit_->SetMainFirmware(1, 1);
  // The first request is not answered; the answer to the second is held
  // until the texts of the late reply have been looked at (it would
  // otherwise be taken within the same tick).
  unit_->InjectFault({FaultKind::NoReply, int(UnitCommand::PrepareTransfer), 1});
  unit_->InjectFault({FaultKind::LateReply, int(UnitCommand::PrepareTransfer), 1});
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrOk);
  prompts_.QueueAnswer(platform::mrOk);
  engine_->StartOperation(opSendDatabase);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 21; }));
  // The request has left before its deadline passes.
  ASSERT_TRUE(WaitForSent(4));
  clock_.Advance(3001);
  // The late reply: the retry text, then the version question again before
  // the request goes out again.
  engine_->TimeSliceTimerTimer();
  EXPECT_EQ(engine_->pgmstatus.Caption, "Target failed to respond: retry attempt #1");
  EXPECT_EQ(CountLogged("Incompatible M1 module.  Updates are available for the hardware."), 2);
  ASSERT_TRUE(unit_->WaitForHeld());
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  int asked = 0;
  for (const auto& m : prompts_.Messages()) asked += m.caption == "Update Required";
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(FramesOf(UnitCommand::PrepareTransfer).size(), 2u);
  EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 43u);
}

TEST_F(SendTest, CloseDuringTheBlocksAbortsAndStillSwitchesToRun) {
  StartUnitOnPty();
  engine_->StartOperation(opSendDatabase);
  // Close is pressed while the fifth block's acknowledge is on its way: that
  // block is finished, and the sixth is not sent.
  Fault held{FaultKind::LateReply, int(UnitCommand::WriteDatabaseBlock), 1};
  held.after = 4;
  unit_->InjectFault(held);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  engine_->CloseBtnClick();
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_FALSE(Logged("Data transfer complete."));
  EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 5u);
  EXPECT_EQ(unit_->Commands().back(), uint8_t(UnitCommand::SetMode));
  EXPECT_EQ(FramesOf(UnitCommand::SetMode).back()[2], 1);
  EXPECT_EQ(unit_->Mode(), 1);
}

TEST_F(SendTest, RepliesThatDoNotSatisfyTheMachine) {
  StartUnitOnPty();
  // PROGRAM refused (Arg1 0): "Target is not ready." and sent again.
  unit_->InjectFault({FaultKind::RefuseWrite, int(UnitCommand::SetMode), 1});
  // A bad block acknowledge: the block is sent again with the retry text.
  unit_->InjectFault({FaultKind::BadCrc, int(UnitCommand::WriteDatabaseBlock), 1});
  ASSERT_TRUE(Run(opSendDatabase));
  EXPECT_TRUE(Logged("Target is not ready."));
  EXPECT_EQ(CountLogged("Target failed to respond: retry attempt #1"), 1);
  auto modes = FramesOf(UnitCommand::SetMode);
  ASSERT_EQ(modes.size(), 3u);  // PROGRAM twice, then RUN
  EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 44u);
  EXPECT_TRUE(Logged("Data transfer complete."));
}

TEST_F(SendTest, SlotZeroWithoutAMainModule) {
  StartUnitOnPty();
  unit_->SetModule(0, 48, 1, 0, 1, 1, 5);
  ASSERT_TRUE(Run(opSendDatabase));
  auto msgs = prompts_.Messages();
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back().caption, "Read Device Type");
  EXPECT_EQ(msgs.back().text, "Invalid device found.\nExpected Vantrel Vesk, model M7356.");
  EXPECT_TRUE(Logged("Received invalid hardware configuration: 0x30"));
  EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

}  // namespace
