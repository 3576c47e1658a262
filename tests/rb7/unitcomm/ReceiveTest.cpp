// The receive machine against the simulated unit: the database (loaded only
// when all of it came), the voice messages (saved with the table first) and
// the flash counts, with the temporary file gone after every end.
#include <cstring>
#include <filesystem>

#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;

class ReceiveTest : public Rb7EngineTest {
 protected:
  void SetUp() override {
    Rb7EngineTest::SetUp();
    // The editor's own database, saved under the user's name.
    rb7::General()->SiteName = "Ours";
    rb7::EncodeDatabase();
    userFile_ = (dir_ / "ours.dat").string();
    ASSERT_TRUE(rb7::WriteDatabaseFile(userFile_));
    ASSERT_TRUE(platform::ReadWholeFile(userFile_, userBytes_));
    host_.DatabaseFile = userFile_;
    host_.FileNamed = 1;
    host_.Changed = 0;
    ours_ = CurrentImage();
  }
  // The image of a database named site, as the unit would hold it.
  std::vector<uint8_t> UnitImage(const std::string& site) {
    const std::string saved = rb7::General()->SiteName;
    const uint8_t changed = host_.Changed;
    rb7::General()->SiteName = site;
    rb7::EncodeDatabase();
    std::vector<uint8_t> image = CurrentImage();
    rb7::General()->SiteName = saved;
    rb7::EncodeDatabase();
    host_.Changed = changed;
    return image;
  }
  // The editor's database, name, caption and changed flag as they were.
  void ExpectOursKept() {
    EXPECT_EQ(CurrentImage(), ours_);
    EXPECT_EQ(rb7::General()->SiteName, "Ours");
    EXPECT_EQ(host_.DatabaseFile, userFile_);
    EXPECT_EQ(host_.Changed, 0);
    EXPECT_TRUE(main_.Captions.empty());
    EXPECT_EQ(main_.SensorChecks, 0);
  }
  void ExpectUserFileUntouched() {
    std::vector<uint8_t> now;
    ASSERT_TRUE(platform::ReadWholeFile(userFile_, now));
    EXPECT_EQ(now, userBytes_);
  }
  // Files the receive left behind (the user's own file aside).
  std::vector<std::string> TemporaryFilesLeft() const {
    std::vector<std::string> out;
    for (const std::string& name : FilesLeft())
      if (name != "ours.dat" && name.find(".msg") == std::string::npos) out.push_back(name);
    return out;
  }

  std::string userFile_;
  std::vector<uint8_t> userBytes_;
  std::vector<uint8_t> ours_;
};

TEST_F(ReceiveTest, TheUnitsDatabaseIsLoadedByteForByteAsAnUnnamedChangedDatabase) {
  StartUnit();
  const std::vector<uint8_t> theirs = UnitImage("Theirs");
  unit_->SetImage(theirs);
  unit_->SetFlashCounts(0x0102, 7);
  ASSERT_TRUE(Run(rb7::opReceiveDatabase));

  // The unit never marks the end of its database: blocks 0 to 8 are asked
  // for and the ninth ends the read.
  const auto requests = FramesOf(UnitCommand::ReadDatabaseBlock);
  ASSERT_EQ(requests.size(), 9u);
  for (int b = 0; b < 9; ++b) EXPECT_EQ(requests[size_t(b)][2] * 256 + requests[size_t(b)][3], b);
  EXPECT_EQ(CurrentImage(), theirs);
  EXPECT_EQ(rb7::General()->SiteName, "Theirs");
  EXPECT_EQ(host_.Changed, 1);
  EXPECT_EQ(host_.DatabaseFile, "");
  EXPECT_EQ(main_.Captions, std::vector<std::string>{"   Vantrel Rb7 Database Editor -  *"});
  EXPECT_EQ(main_.SensorChecks, 1);
  EXPECT_EQ(main_.View.CountBad.Caption.Get(), "258");
  EXPECT_EQ(main_.View.CountGarbage.Caption.Get(), "7");
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{4});
  const std::vector<std::string> expected = {
      "Opening port COM3",
      "Change module to PROGRAM mode.",
      "Program mode initiated.",
      "Requesting hardware configuration",
      "Received hardware configuration",
      "Requesting firmware configuration",
      "Instructing the unit to transmit the database.",
      "File transfer started.",
      "Received packet #0",
      "Received packet #1",
      "Received packet #2",
      "Received packet #3",
      "Received packet #4",
      "Received packet #5",
      "Received packet #6",
      "Received packet #7",
      "Received packet #8",
      "Data transfer complete.",
      "Change mode to RUN",
      "Mode Changed.",
      "Closing comm port",
  };
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_FALSE(main_.View.WriteProgress.Visible.Get());
  EXPECT_TRUE(TemporaryFilesLeft().empty()) << "the temporary file is deleted";
  ExpectUserFileUntouched();
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(ReceiveTest, AnEndMarkBeforeTheNinthBlockKeepsTheEditorsDatabase) {
  StartUnit();
  unit_->SetImage(UnitImage("Theirs"));
  for (int blocks : {0, 5, 8}) {
    SCOPED_TRACE(blocks);
    unit_->ClearFrames();
    main_.View.Log.lines.Clear();
    unit_->SetDatabaseBlocksToSend(blocks);
    ASSERT_TRUE(Run(rb7::opReceiveDatabase));
    EXPECT_EQ(FramesOf(UnitCommand::ReadDatabaseBlock).size(), size_t(blocks + 1));
    ExpectOursKept();
    EXPECT_TRUE(Logged("Communications failure."));
    EXPECT_FALSE(Logged("Data transfer complete."));
    EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
    EXPECT_EQ(main_.View.CommLabel.FontColor.Get(), rb7::kClRed);
    EXPECT_EQ(unit_->Mode(), 1) << "the unit is put back into RUN mode";
    EXPECT_TRUE(prompts_.Messages().empty()) << "no box of the loader";
    EXPECT_TRUE(TemporaryFilesLeft().empty());
  }
  ExpectUserFileUntouched();
}

TEST_F(ReceiveTest, DecodingTheReceivedDatabaseNeverWritesTheUsersFile) {
  StartUnit();
  // A general record without its carrier code: decoding repairs it and
  // writes the repaired database back to the file it was read from.
  std::vector<uint8_t> theirs = UnitImage("Theirs");
  theirs[size_t(rb7::kImageGeneralOffset) + 109] = 0;
  unit_->SetImage(theirs);
  ASSERT_TRUE(Run(rb7::opReceiveDatabase));
  EXPECT_EQ(rb7::General()->SiteName, "Theirs");
  EXPECT_NE(rb7::General()->CarrierCode, 0);
  EXPECT_EQ(host_.Changed, 1);
  ExpectUserFileUntouched();
  EXPECT_TRUE(TemporaryFilesLeft().empty());
}

TEST_F(ReceiveTest, AUnitThatStopsAnsweringLeavesTheDatabaseAndNoFileBehind) {
  StartUnit();
  unit_->SetImage(UnitImage("Theirs"));
  Fault silent{FaultKind::NoReply, UnitCommand::ReadDatabaseBlock, 100};
  silent.after = 3;
  unit_->InjectFault(silent);
  engine_->StartOperation(rb7::opReceiveDatabase);
  ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadDatabaseBlock).size() == 4; }));
  ASSERT_TRUE(AdvanceToEnd(1001));
  // The fourth request and the RUN request are not waited for.
  ASSERT_TRUE(unit_->WaitForFrames(size_t(4 + 7 + 1)));
  const auto requests = FramesOf(UnitCommand::ReadDatabaseBlock);
  ASSERT_EQ(requests.size(), 7u) << "block 3 asked for four times";
  for (size_t i = 3; i < 7; ++i) EXPECT_EQ(requests[i][3], 3);
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #3"));
  EXPECT_EQ(Log().back(), "Closing comm port");
  EXPECT_TRUE(Logged("Communications failure."));
  ExpectOursKept();
  EXPECT_TRUE(TemporaryFilesLeft().empty());
}

TEST_F(ReceiveTest, ABlockWithABadCrcIsAskedForAgainAtOnce) {
  StartUnit();
  const std::vector<uint8_t> theirs = UnitImage("Theirs");
  unit_->SetImage(theirs);
  Fault bad{FaultKind::BadCrc, UnitCommand::ReadDatabaseBlock, 1};
  bad.after = 4;
  unit_->InjectFault(bad);
  ASSERT_TRUE(Run(rb7::opReceiveDatabase));
  const auto requests = FramesOf(UnitCommand::ReadDatabaseBlock);
  ASSERT_EQ(requests.size(), 10u);
  EXPECT_EQ(requests[4][3], 4);
  EXPECT_EQ(requests[5][3], 4);
  EXPECT_EQ(CurrentImage(), theirs);
}

TEST_F(ReceiveTest, VoiceMessagesAreSavedWithTheLastBlockReceivedFirst) {
  StartUnit();
  // The unit keeps the table in front and sends it last.
  const std::vector<uint8_t> table(1024, 0x7A), first(1024, 0x11), second(1024, 0x22);
  unit_->SetVoiceBlocks({table, first, second});
  const std::string chosen = (dir_ / "back.msg").string();
  prompts_.QueueFile(chosen);
  main_.VoicesPath = "/voices";
  ASSERT_TRUE(Run(rb7::opReceiveVoices));

  const auto requests = FramesOf(UnitCommand::ReadVoiceBlock);
  ASSERT_EQ(requests.size(), 4u) << "three blocks and the end mark";
  std::vector<uint8_t> saved;
  ASSERT_TRUE(platform::ReadWholeFile(chosen, saved));
  std::vector<uint8_t> expected(16, 0);
  std::memcpy(expected.data(), "M7352MSG10", 10);
  for (const auto* block : {&table, &first, &second}) expected.insert(expected.end(), block->begin(), block->end());
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(unit_->PreparedKinds(), std::vector<int>{6});
  EXPECT_EQ(main_.VoicesFile, chosen);
  EXPECT_EQ(main_.VoicesPath, dir_.string());
  const auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Save Voice File");
  EXPECT_EQ(dialogs[0].filter, "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*");
  EXPECT_EQ(dialogs[0].initialDir, "/voices");
  EXPECT_TRUE(dialogs[0].overwritePrompt);
  EXPECT_TRUE(Logged("Instructing the unit to transmit voice messages."));
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_TRUE(TemporaryFilesLeft().empty());
  ExpectOursKept();
}

TEST_F(ReceiveTest, AVoiceFileWrittenAndReadBackIsTheSameFile) {
  StartUnit();
  std::vector<uint8_t> file(16, 0);
  std::memcpy(file.data(), "M7352MSG10", 10);
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < 1024; ++i) file.push_back(uint8_t(b * 50 + i % 97));
  const std::string sent = WriteFile("sent.msg", file);
  prompts_.QueueFile(sent);
  ASSERT_TRUE(Run(rb7::opSendVoices));
  const std::string back = (dir_ / "back.msg").string();
  prompts_.QueueFile(back);
  ASSERT_TRUE(Run(rb7::opReceiveVoices));
  std::vector<uint8_t> read;
  ASSERT_TRUE(platform::ReadWholeFile(back, read));
  EXPECT_EQ(read, file);
}

TEST_F(ReceiveTest, ACancelledSaveStillEndsWellAndSavesNothing) {
  StartUnit();
  unit_->SetVoiceBlocks({std::vector<uint8_t>(1024, 1), std::vector<uint8_t>(1024, 2)});
  prompts_.QueueFile(std::nullopt);
  ASSERT_TRUE(Run(rb7::opReceiveVoices));
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_TRUE(Logged("Mode Changed."));
  EXPECT_EQ(main_.VoicesFile, "");
  EXPECT_TRUE(TemporaryFilesLeft().empty());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");

  // A unit without voice messages sends the end mark first: there is no
  // file to save.
  prompts_.Clear();
  unit_->SetVoiceBlocks({});
  ASSERT_TRUE(Run(rb7::opReceiveVoices));
  EXPECT_TRUE(prompts_.FileDialogs().empty());
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Receive");
  EXPECT_TRUE(TemporaryFilesLeft().empty());
}

TEST_F(ReceiveTest, TheFlashStatusShowsTheTwoCountsAndTransfersNothing) {
  StartUnit();
  unit_->SetFlashCounts(31, 0x1234);
  main_.View.CountBad.Caption = "7777";
  main_.View.CountGarbage.Caption = "8888";
  ASSERT_TRUE(Run(rb7::opReadFlashStatus));
  EXPECT_EQ(main_.View.CountBad.Caption.Get(), "31");
  EXPECT_EQ(main_.View.CountGarbage.Caption.Get(), "4660");
  EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
  EXPECT_TRUE(FramesOf(UnitCommand::ReadDatabaseBlock).empty());
  EXPECT_TRUE(Logged("Mode Changed."));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_TRUE(TemporaryFilesLeft().empty());
  ExpectOursKept();
}

TEST_F(ReceiveTest, FirmwareOfAnIncompatibleVersionEndsTheReadWithoutATransfer) {
  StartUnit();
  unit_->SetImage(UnitImage("Theirs"));
  unit_->SetFirmwareVersion(100, 0);
  ASSERT_TRUE(Run(rb7::opReceiveDatabase));
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "Update Required");
  EXPECT_EQ(prompts_.Messages()[0].text, "Incompatible module.  Updates are available for this application");
  EXPECT_TRUE(Logged("Incompatible module.  Updates are available for this application"));
  EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
  EXPECT_TRUE(Logged("Mode Changed."));
  ExpectOursKept();
}

TEST_F(ReceiveTest, ALateFirmwareRecordIsAskedForAgainWithTheRetryLine) {
  StartUnit();
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadFirmwareConfig, 1});
  engine_->StartOperation(rb7::opReadFlashStatus);
  ASSERT_TRUE(TickUntil([&] { return FramesOf(UnitCommand::ReadFirmwareConfig).size() == 1; }));
  ASSERT_TRUE(AfterFrames(unit_->FrameCount(), 1001));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(FramesOf(UnitCommand::ReadFirmwareConfig).size(), 2u);
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_TRUE(Logged("Requesting firmware configuration (1)"));
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(ReceiveTest, ATemporaryFileThatCannotBeMadeEndsTheReadBeforeThePortOpens) {
  StartUnit();
  // A folder in which no file can be made, not even by the superuser.
  setenv("TMPDIR", "/proc/self", 1);
  struct Case {
    int operation;
    const char* message;
  };
  for (const Case& c : {Case{rb7::opReceiveDatabase, " Cannot open TEMPORARY.DAT file "},
                        Case{rb7::opReceiveVoices, " Cannot open VOICE.TMP file "},
                        Case{rb7::opReadFlashStatus, " Cannot open TEMPORARY.DAT file "}}) {
    prompts_.Clear();
    ASSERT_TRUE(Run(c.operation));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(MessageCaptions(), std::vector<std::string>{"File Receive"});
  }
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(unit_->FrameCount(), 0u);
  EXPECT_EQ(main_.View.EnableCalls, 3);
  ExpectOursKept();
}

}  // namespace
}  // namespace rb7test
