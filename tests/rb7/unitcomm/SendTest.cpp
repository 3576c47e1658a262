// The send machine against the simulated unit: the database image, voice
// message files and the vocabulary, the checks before and during a send, and
// the ends it takes.
#include <cstring>
#include <filesystem>
#include <optional>

#include "common/unitframe/UnitFrame.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Utilities.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;

class SendTest : public Rb7EngineTest {
 protected:
  // A voice message file of n blocks after its header; block b is filled
  // with the byte seed + b.
  std::string VoiceFile(const std::string& name, int blocks, int seed = 1) {
    std::vector<uint8_t> bytes(16, 0);
    std::memcpy(bytes.data(), "M7352MSG10", 10);
    for (int b = 0; b < blocks; ++b) bytes.insert(bytes.end(), 1024, uint8_t(seed + b));
    return WriteFile(name, bytes);
  }
  static uint16_t BlockNumber(const std::vector<uint8_t>& frame) {
    return uint16_t(frame[unitproto::fbArg1] << 8 | frame[unitproto::fbArg2]);
  }
};

TEST_F(SendTest, DatabaseGoesToTheUnitByteForByteWithEveryStepLogged) {
  StartUnit();
  rb7::General()->SiteName = "North Lift";
  rb7::EncodeDatabase();
  const std::vector<uint8_t> image = CurrentImage();
  ASSERT_TRUE(Run(rb7::opSendDatabase));

  EXPECT_EQ(unit_->Image(), image);
  auto blocks = FramesOf(UnitCommand::WriteDatabaseBlock);
  ASSERT_EQ(blocks.size(), 9u);
  for (int b = 0; b < 9; ++b) {
    EXPECT_EQ(BlockNumber(blocks[size_t(b)]), b);
    EXPECT_EQ(blocks[size_t(b)].size(), 1031u);
  }
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{5});
  EXPECT_EQ(unit_->Mode(), 1);
  const std::vector<std::string> expected = {
      "Opening port COM3",
      "Change mode to PROGRAM",
      "Program mode initiated.",
      "Requesting hardware configuration",
      "Received hardware configuration",
      "Requesting firmware configuration",
      "Preparing the unit to receive a new database.",
      "File transfer started.",
      "Sending block #1 of 9",
      "Sending block #2 of 9",
      "Sending block #3 of 9",
      "Sending block #4 of 9",
      "Sending block #5 of 9",
      "Sending block #6 of 9",
      "Sending block #7 of 9",
      "Sending block #8 of 9",
      "Sending block #9 of 9",
      "Data transfer complete.",
      "Change mode to RUN",
      "Mode Changed.",
      "Closing comm port",
  };
  EXPECT_EQ(Log(), expected);
  rb7::RecordingProgramView& view = main_.View;
  EXPECT_EQ(view.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(view.CommLabel.FontColor.Get(), rb7::kClWindowText);
  EXPECT_FALSE(view.CommLabel.Bold.Get());
  EXPECT_EQ(view.Events.front(), "Disable");
  EXPECT_EQ(view.EnableCalls, 1);
  EXPECT_EQ(view.XferProgressBar.Left.Get(), 36);
  EXPECT_EQ(view.XferProgressBar.MaxValue.Get(), 9);
  EXPECT_EQ(view.XferProgressBar.Progress.Get(), 9);
  EXPECT_FALSE(view.XferProgressBar.Visible.Get());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(rb7::HardwareInfo->TypeCode, 0) << "the finishing step forgets the unit's type";
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(SendTest, ErrorsAreShownBeforeADatabaseSendAndNoStopsItBeforeThePortOpens) {
  StartUnit();
  for (int p = 0; p < 12; ++p) rb7::Point(p)->Enabled = 0;
  prompts_.QueueAnswer(platform::mrNo);
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  ASSERT_EQ(summary_.Reports.size(), 1u);
  bool listed = false;
  for (const rb7::ReportLine& line : summary_.Reports[0]) listed |= line.Text == "ERROR: There are no alarms enabled.";
  EXPECT_TRUE(listed);
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Send");
  EXPECT_EQ(prompts_.Messages()[0].text, "Errors found.  Continue programming?");
  EXPECT_TRUE(Log().empty()) << "the port is never opened";
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_EQ(main_.View.EnableCalls, 1);

  prompts_.QueueAnswer(platform::mrYes);
  const std::vector<uint8_t> image = CurrentImage();
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  EXPECT_EQ(unit_->Image(), image);
}

TEST_F(SendTest, AVoiceFileOfOneBlockGoesOutMarkedLastAndMayTakeTenSeconds) {
  StartUnit();
  const std::string file = VoiceFile("site.msg", 1, 0x30);
  main_.VoiceFile = file;
  prompts_.QueueFile(file);
  unit_->InjectFault({FaultKind::LateReply, UnitCommand::WriteVoiceBlock, 1});
  engine_->StartOperation(rb7::opSendVoices);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  ASSERT_TRUE(AfterFrames(unit_->FrameCount(), 9999));
  TickFor(30);
  EXPECT_EQ(FramesOf(UnitCommand::WriteVoiceBlock).size(), 1u) << "not late before 10000 ms";
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());

  const auto blocks = FramesOf(UnitCommand::WriteVoiceBlock);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(BlockNumber(blocks[0]), 0xFFFE);
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{7});
  ASSERT_EQ(unit_->VoiceBlocks().size(), 1u);
  EXPECT_EQ(unit_->VoiceBlocks()[0], std::vector<uint8_t>(1024, 0x30));
  EXPECT_TRUE(Logged("Preparing the unit to receive new voice messages."));
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_EQ(main_.VoicesFile, file);
  EXPECT_EQ(main_.VoicesPath, dir_.string());
  const auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].fileName, file) << "the database's voice file is offered";
  EXPECT_EQ(dialogs[0].initialDir, dir_.string());
  EXPECT_EQ(dialogs[0].defaultExt, "msg");
  EXPECT_EQ(main_.View.XferProgressBar.Left.Get(), 236);
}

TEST_F(SendTest, OnlyTheFirstOfSeveralVoiceBlocksIsWaitedForTenSeconds) {
  StartUnit();
  prompts_.QueueFile(VoiceFile("three.msg", 3, 0x41));
  Fault late{FaultKind::LateReply, UnitCommand::WriteVoiceBlock, 1};
  late.after = 1;  // block 1
  unit_->InjectFault(late);
  engine_->StartOperation(rb7::opSendVoices);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  ASSERT_TRUE(AfterFrames(unit_->FrameCount(), 1001));
  ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::WriteVoiceBlock).size() >= 3; }))
      << "block 1 is sent again after a second";
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #1"));
  unit_->ClearFaults();
  ASSERT_TRUE(RunToEnd());

  std::vector<uint16_t> numbers;
  for (const auto& f : FramesOf(UnitCommand::WriteVoiceBlock)) numbers.push_back(BlockNumber(f));
  EXPECT_EQ(numbers, (std::vector<uint16_t>{0, 1, 1, 0xFFFF}));
  const auto kept = unit_->VoiceBlocks();
  ASSERT_EQ(kept.size(), 3u);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(kept[size_t(b)], std::vector<uint8_t>(1024, uint8_t(0x41 + b)));
  EXPECT_EQ(CountLogged("Sending block #2 of 3"), 2);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(SendTest, VoiceFilesThatCannotBeSentAreRefusedBeforeThePortOpens) {
  std::vector<uint8_t> good(16, 0);
  std::memcpy(good.data(), "M7352MSG10", 10);
  good.insert(good.end(), 1024, 7);
  std::vector<uint8_t> oneMore = good;
  oneMore.push_back(0);
  std::vector<uint8_t> otherTag = good;
  otherTag[9] = '1';
  std::vector<uint8_t> longerTag = good;
  longerTag[10] = 'X';
  const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 16);
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;  // nothing: the dialog is cancelled
    bool exists;
    const char* message;
  };
  const Case cases[] = {
      {"a byte too many", oneMore, true, " Voice message file is not valid "},
      {"another tag", otherTag, true, " Voice message file is not valid "},
      {"a tag that goes on", longerTag, true, " Voice message file is not valid "},
      {"the header only", headerOnly, true, " Voice message file is not valid "},
      {"a file that is gone", good, false, " Cannot open voice message file "},
      {"no file chosen", std::nullopt, true, " No message file found. Please create one using the Voice Editor. "},
  };
  StartUnit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    main_.View.Log.lines.Clear();
    if (c.bytes) {
      const std::string path = WriteFile("try.msg", *c.bytes);
      if (!c.exists) std::filesystem::remove(path);
      prompts_.QueueFile(path);
    } else {
      prompts_.QueueFile(std::nullopt);
    }
    ASSERT_TRUE(Run(rb7::opSendVoices));
    ASSERT_EQ(prompts_.MessageCount(), 1u);
    EXPECT_EQ(prompts_.Messages()[0].caption, "File Send");
    EXPECT_EQ(prompts_.Messages()[0].text, c.message);
    EXPECT_EQ(prompts_.Messages()[0].icon, platform::MsgIcon::Error);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(engine_->SourceFile, nullptr);
  }
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_EQ(main_.VoicesFile, "");
}

TEST_F(SendTest, TheVocabularyIsSentAfterTwoConfirmationsWithoutItsHeader) {
  StartUnit();
  std::vector<uint8_t> bytes(16, 'H');
  for (int b = 0; b < 3; ++b) bytes.insert(bytes.end(), 1024, uint8_t(0x61 + b));
  const std::string file = WriteFile("vocab52.bin", bytes);
  main_.VocabPath = "/somewhere";
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueFile(file);
  Fault late{FaultKind::LateReply, UnitCommand::WriteVocabularyBlock, 1};
  late.after = 1;  // block 1 may take ten seconds
  unit_->InjectFault(late);
  engine_->StartOperation(rb7::opSendVocabulary);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  ASSERT_TRUE(AfterFrames(unit_->FrameCount(), 9999));
  TickFor(30);
  EXPECT_EQ(FramesOf(UnitCommand::WriteVocabularyBlock).size(), 2u);
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());

  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"This will overwrite the canned phrases in the Vantrel Rb7.\nDo you want to proceed?",
                                      "This will take several minutes and should not be interrupted.\nARE YOU SURE?"}));
  const auto kept = unit_->VocabularyBlocks();
  ASSERT_EQ(kept.size(), 3u);
  for (int b = 0; b < 3; ++b) EXPECT_EQ(kept[size_t(b)], std::vector<uint8_t>(1024, uint8_t(0x61 + b)));
  std::vector<uint16_t> numbers;
  for (const auto& f : FramesOf(UnitCommand::WriteVocabularyBlock)) numbers.push_back(BlockNumber(f));
  EXPECT_EQ(numbers, (std::vector<uint16_t>{0, 1, 2}));
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{8});
  EXPECT_TRUE(Logged("Preparing the unit to receive a new vocabulary."));
  EXPECT_EQ(main_.VocabPath, dir_.string());
  const auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].fileName, "vocab52.bin");
  EXPECT_EQ(dialogs[0].initialDir, "/somewhere");
  EXPECT_EQ(main_.View.XferProgressBar.Left.Get(), 436);

  // A file of broken blocks is refused; a cancelled choice says nothing.
  prompts_.Clear();
  bytes.push_back(0);
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueFile(WriteFile("broken.bin", bytes));
  ASSERT_TRUE(Run(rb7::opSendVocabulary));
  EXPECT_EQ(MessageTexts().back(), " Vocabulary file is not valid ");
  prompts_.Clear();
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueFile(std::nullopt);
  ASSERT_TRUE(Run(rb7::opSendVocabulary));
  EXPECT_EQ(prompts_.MessageCount(), 2u) << "only the two confirmations";
}

TEST_F(SendTest, EmailCommandsTheUnitCannotSendOrFromTheDefaultSenderAreAskedAbout) {
  struct Case {
    const char* what;
    bool emailLine;
    uint8_t hardwareMajor;
    bool defaultSender;
    int answer;
    const char* caption;  // the question asked, if any
    bool sent;
  };
  const Case cases[] = {
      {"old hardware, go on", true, 1, false, platform::mrYes, "Unsupported Command", true},
      {"old hardware, stop", true, 4, false, platform::mrNo, "Unsupported Command", false},
      {"default sender, stop", true, 2, true, platform::mrNo, "Default Settings", false},
      {"default sender, go on", true, 3, true, platform::mrYes, "Default Settings", true},
      {"own sender", true, 3, false, platform::mrNo, nullptr, true},
      {"no e-mail command", false, 1, true, platform::mrNo, nullptr, true},
  };
  StartUnit();
  const std::string file = VoiceFile("site.msg", 1);
  rb7::GeneralDbaseObject& general = *rb7::General();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts_.Clear();
    unit_->ClearFrames();
    main_.View.Log.lines.Clear();
    rb7::Directory(5)->Lines[0] = c.emailLine ? "Yops@example.com\n" : "";
    general.SenderAddress = c.defaultSender ? rb7::DefaultSenderAddress(general.SiteName) : "rb7@example.com";
    unit_->SetHardware(32, c.hardwareMajor, 1, 77);
    prompts_.QueueFile(file);
    prompts_.QueueAnswer(c.answer);
    ASSERT_TRUE(Run(rb7::opSendVoices));
    if (c.caption) {
      ASSERT_EQ(prompts_.MessageCount(), 1u);
      EXPECT_EQ(prompts_.Messages()[0].caption, c.caption);
    } else {
      EXPECT_EQ(prompts_.MessageCount(), 0u);
    }
    EXPECT_EQ(FramesOf(UnitCommand::WriteVoiceBlock).size(), c.sent ? 1u : 0u);
    EXPECT_EQ(FramesOf(UnitCommand::ReadFirmwareConfig).size(), c.sent ? 1u : 0u);
    EXPECT_EQ(main_.View.CommLabel.Caption.Get(), c.sent ? "connected" : "FAILED");
  }
  prompts_.Clear();
  rb7::Directory(5)->Lines[0] = "Yops@example.com\n";
  unit_->SetHardware(32, 1, 1, 77);
  prompts_.QueueFile(file);
  prompts_.QueueAnswer(platform::mrNo);
  ASSERT_TRUE(Run(rb7::opSendVoices));
  EXPECT_EQ(prompts_.Messages()[0].text,
            "This database contains Email commands that are not supported by this module.\nThe unsupported commands "
            "will be ignored.  Continue programming?");
  EXPECT_TRUE(Logged("Communications failure.  Check the connections to the unit."));
}

TEST_F(SendTest, AUnitOfAnotherTypeEndsTheSendAsAFailure) {
  StartUnit();
  unit_->SetHardware(33, 2, 5, 1);
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "Read Device Type");
  EXPECT_EQ(prompts_.Messages()[0].text, "Invalid device found.\nExpecting a Vantrel Rb7, model M7352.");
  EXPECT_TRUE(Logged("Received invalid hardware configuration"));
  EXPECT_TRUE(FramesOf(UnitCommand::ReadFirmwareConfig).empty());
  EXPECT_TRUE(FramesOf(UnitCommand::WriteDatabaseBlock).empty());
  EXPECT_EQ(FramesOf(UnitCommand::SetMode).back()[2], 1) << "the unit is put back into RUN mode";
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

TEST_F(SendTest, AUnitThatIsNotReadyIsAskedFourTimesAtMost) {
  StartUnit();
  unit_->InjectFault({FaultKind::RefuseWrite, UnitCommand::SetMode, 4});
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  ASSERT_TRUE(unit_->WaitForFrames(5)) << "the RUN request is not waited for";
  // The fourth send is not waited for: its refusal is seen only when it
  // comes before the next tick.
  EXPECT_GE(CountLogged("Target is not ready."), 3);
  EXPECT_LE(CountLogged("Target is not ready."), 4);
  const auto modes = FramesOf(UnitCommand::SetMode);
  ASSERT_EQ(modes.size(), 5u);
  EXPECT_EQ(modes[3][2], 2);
  EXPECT_EQ(modes[4][2], 1);
  EXPECT_TRUE(FramesOf(UnitCommand::ReadHardwareConfig).empty());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

TEST_F(SendTest, UnansweredRecordRequestsAreRepeatedWithTheirAttemptThenTheSendIsAborted) {
  StartUnit();
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadHardwareConfig, 4});
  engine_->StartOperation(rb7::opSendDatabase);
  for (size_t sent = 1; sent <= 4; ++sent) {
    ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadHardwareConfig).size() == sent; }));
    ASSERT_TRUE(AfterFrames(unit_->FrameCount(), 1001));
  }
  ASSERT_TRUE(RunToEnd());
  for (const char* line : {"Requesting hardware configuration", "Requesting hardware configuration (1)",
                           "Requesting hardware configuration (2)", "Requesting hardware configuration (3)",
                           "Data transfer aborted.", "Change module to RUN mode."})
    EXPECT_EQ(CountLogged(line), 1) << line;
  EXPECT_FALSE(Logged("Target failed to respond: retry attempt #1")) << "a late record is asked for again silently";
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

TEST_F(SendTest, RefusedBlocksAreSentAgainUntilTheSendFails) {
  StartUnit();
  unit_->InjectFault({FaultKind::RefuseWrite, UnitCommand::WriteDatabaseBlock, 4});
  ASSERT_TRUE(Run(rb7::opSendDatabase));
  ASSERT_TRUE(unit_->WaitForFrames(9)) << "the fourth block and the RUN request are not waited for";
  const auto blocks = FramesOf(UnitCommand::WriteDatabaseBlock);
  ASSERT_EQ(blocks.size(), 4u);
  for (const auto& b : blocks) EXPECT_EQ(BlockNumber(b), 0);
  EXPECT_EQ(CountLogged("Sending block #1 of 9"), 4);
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #3"));
  EXPECT_FALSE(Logged("Data transfer complete."));
  EXPECT_TRUE(Logged("Communications failure.  Check the connections to the unit."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
}

TEST_F(SendTest, AnAbortInTheBlockLoopEndsInRunModeWithoutCompleting) {
  StartUnit();
  Fault held{FaultKind::LateReply, UnitCommand::WriteDatabaseBlock, 1};
  held.after = 2;
  unit_->InjectFault(held);
  engine_->StartOperation(rb7::opSendDatabase);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  engine_->CancelButtonClick();
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(FramesOf(UnitCommand::WriteDatabaseBlock).size(), 3u);
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_FALSE(Logged("Data transfer complete."));
  EXPECT_TRUE(Logged("Change mode to RUN"));
  EXPECT_TRUE(Logged("Mode Changed."));
  EXPECT_EQ(unit_->Mode(), 1);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

}  // namespace
}  // namespace rb7test
