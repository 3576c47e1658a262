#include <cstring>

#include "platform/core/SafeFile.h"
#include "tests/vesk/unitcomm/TransferFixture.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/TableAccess.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

class ReceiveTest : public TransferTest {
 protected:
  // The unit's image: the editor's default database with a site name of its
  // own, so that a load is visible.
  std::vector<uint8_t> UnitImage(const std::string& site) {
    std::string saved = table::General().SiteName;
    table::General().SiteName = site;
    uint8_t changed = 0;
    table::General().Encode(&changed);
    BuildDatabaseImage();
    std::vector<uint8_t> image(DatabaseImage, DatabaseImage + DatabaseImageSize);
    table::General().SiteName = saved;
    table::General().Encode(&changed);
    BuildDatabaseImage();
    return image;
  }
  std::vector<uint8_t> Blocks(int n, int seed) {
    std::vector<uint8_t> out;
    for (int b = 0; b < n; ++b) out.insert(out.end(), 1024, uint8_t(seed + b));
    return out;
  }
  static std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& bytes) {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at < bytes.size(); at += 1024)
      out.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + 1024));
    return out;
  }
};

TEST_F(ReceiveTest, DatabaseReadIsLoadedAsAnUnnamedChangedDatabase) {
  StartUnitOnPty();
  MainForm->DatabaseFile = "/home/user/site.dat";
  std::vector<uint8_t> image = UnitImage("Lift station 4");
  unit_->SetImage(image);
  unit_->SetCounters(0x0102, 7);
  ASSERT_TRUE(Run(opReceiveDatabase));

  auto requests = FramesOf(UnitCommand::ReadDatabaseBlock);
  ASSERT_EQ(requests.size(), 43u);
  for (int b = 0; b < 43; ++b) EXPECT_EQ(requests[size_t(b)][2] * 256 + requests[size_t(b)][3], b);
  EXPECT_EQ(unit_->LastPreparedKind(), 4);
  EXPECT_EQ(table::General().SiteName, "Lift station 4");
  BuildDatabaseImage();
  EXPECT_EQ(std::vector<uint8_t>(DatabaseImage, DatabaseImage + DatabaseImageSize), image);
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_EQ(MainForm->DatabaseFile, "");
  EXPECT_EQ(window_.caption, "Vantrel VESK Database Editor - ");
  EXPECT_EQ(window_.countBad, "258");
  EXPECT_EQ(window_.countGarbage, "7");
  EXPECT_EQ(window_.shownPoints, (std::vector<std::pair<int, int>>{{0, 511}}));
  EXPECT_EQ(window_.moduleButtonsRefreshed, 1);
  EXPECT_TRUE(Logged("Instructing the unit to transmit the database."));
  EXPECT_TRUE(Logged("Received packet #42"));
  EXPECT_TRUE(Logged("Data transfer complete."));
  EXPECT_EQ(HardwareInfo[0]->ModuleType, 0);
  EXPECT_EQ(FirmwareInfo[0]->Bytes[0], 0);
  EXPECT_TRUE(FilesLeft().empty()) << "the temporary file is deleted";
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(ReceiveTest, AnEarlyLastBlockLeavesTheEditorsDatabase) {
  StartUnitOnPty();
  MainForm->DatabaseFile = "/home/user/site.dat";
  table::General().SiteName = "Ours";
  table::General().Encode(&MainForm->Changed);
  MainForm->Changed = 0;
  unit_->SetImage(UnitImage("Theirs"));
  unit_->SetDatabaseBlocksToSend(20);
  ASSERT_TRUE(Run(opReceiveDatabase));
  EXPECT_EQ(FramesOf(UnitCommand::ReadDatabaseBlock).size(), 21u);
  EXPECT_EQ(table::General().SiteName, "Ours");
  EXPECT_EQ(MainForm->Changed, 0);
  EXPECT_EQ(MainForm->DatabaseFile, "/home/user/site.dat");
  EXPECT_FALSE(Logged("Data transfer complete."));
  EXPECT_TRUE(Logged("Data transfer failed."));
  auto msgs = prompts_.Messages();
  ASSERT_EQ(msgs.size(), 1u) << "no \"File Read\" box of the loader";
  EXPECT_EQ(msgs[0].caption, "File Receive");
  EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(ReceiveTest, AbortAndVersionCancelLoadNothing) {
  StartUnitOnPty();
  table::General().SiteName = "Ours";
  table::General().Encode(&MainForm->Changed);
  unit_->SetImage(UnitImage("Theirs"));

  // Close is pressed while the third block is on its way.
  Fault held{FaultKind::LateReply, int(UnitCommand::ReadDatabaseBlock), 1};
  held.after = 2;
  unit_->InjectFault(held);
  engine_->StartOperation(opReceiveDatabase);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  engine_->CloseBtnClick();
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_EQ(table::General().SiteName, "Ours");

  unit_->ClearFrames();
  unit_->SetMainFirmware(3, 0);
  prompts_.QueueAnswer(platform::mrCancel);
  ASSERT_TRUE(Run(opReceiveDatabase));
  EXPECT_EQ(prompts_.Messages().back().text,
            "Incompatible M1 module.  Updates are available for this application.\nPress CANCEL to stop or \nPress "
            "OK (not recommended) to ignore this warning and proceed.");
  EXPECT_TRUE(FramesOf(UnitCommand::PrepareTransfer).empty());
  EXPECT_EQ(table::General().SiteName, "Ours");
  EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(ReceiveTest, VoiceMessagesAreSavedWithTheirTableFirst) {
  StartUnitOnPty();
  auto received = Blocks(5, 0x20);
  unit_->SetVoiceBlocks(Split(received));
  std::string target = (dir_ / "saved.msg").string();
  prompts_.QueueFile(target);
  ASSERT_TRUE(Run(opReceiveVoice));
  EXPECT_EQ(FramesOf(UnitCommand::ReadVoiceBlock).size(), 6u);  // five blocks and the mark
  EXPECT_EQ(unit_->LastPreparedKind(), 6);
  auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "Save Voice File");
  EXPECT_EQ(dialogs[0].defaultExt, "msg");

  std::vector<uint8_t> file;
  ASSERT_TRUE(platform::ReadWholeFile(target, file));
  ASSERT_EQ(file.size(), 16u + 5 * 1024);
  std::vector<uint8_t> header(16, 0);
  std::memcpy(header.data(), "M7340MSG10", 10);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16), header);
  // The last two blocks received (the table) first, then the others.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 16 + 2048),
            std::vector<uint8_t>(received.end() - 2048, received.end()));
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16 + 2048, file.end()),
            std::vector<uint8_t>(received.begin(), received.end() - 2048));
  EXPECT_EQ(MainForm->VoicesFile, target);
  EXPECT_EQ(MainForm->VoicesPath, dir_.string());
  EXPECT_EQ(FilesLeft(), std::vector<std::string>{"saved.msg"});
}

TEST_F(ReceiveTest, AVoiceReceiveOfFewerThanTwoBlocksIsRefused) {
  StartUnitOnPty();
  unit_->SetVoiceBlocks(Split(Blocks(1, 1)));
  ASSERT_TRUE(Run(opReceiveVoice));
  EXPECT_TRUE(prompts_.FileDialogs().empty());
  ASSERT_EQ(prompts_.Messages().size(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].caption, "File Receive");
  EXPECT_FALSE(Logged("Data transfer complete."));
  EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(ReceiveTest, DiagnosticsAreAlwaysSixtyFourBlocks) {
  StartUnitOnPty();
  unit_->SetDiagnosticsBlocks(Split(Blocks(64, 0)));
  std::string target = (dir_ / "diag.bin").string();
  prompts_.QueueFile(target);
  ASSERT_TRUE(Run(opReadDiagnostics));
  EXPECT_EQ(FramesOf(UnitCommand::ReadDiagnosticsBlock).size(), 64u);
  EXPECT_EQ(unit_->LastPreparedKind(), 10);
  EXPECT_EQ(prompts_.FileDialogs().at(0).title, "Save Diagnostic File");
  std::vector<uint8_t> file;
  ASSERT_TRUE(platform::ReadWholeFile(target, file));
  EXPECT_EQ(file, Blocks(64, 0));
}

TEST_F(ReceiveTest, FlashStatusReadsOnlyTheConfiguration) {
  StartUnitOnPty();
  unit_->SetCounters(2468, 65533);
  ASSERT_TRUE(Run(opReadFlashStatus));
  EXPECT_EQ(unit_->Commands(),
            (std::vector<uint8_t>{uint8_t(UnitCommand::ReadHardwareConfig), uint8_t(UnitCommand::ReadFirmwareConfig)}));
  EXPECT_EQ(window_.countBad, "2468");
  EXPECT_EQ(window_.countGarbage, "65533");
  EXPECT_EQ(window_.resultsCaption, "Connected Modules");
  EXPECT_TRUE(FilesLeft().empty());
}

TEST_F(ReceiveTest, TemporaryFilesAreUniqueInTheTemporaryFolder) {
  StartUnitOnPty();
  // A file where an older editor put its fixed name is neither used nor removed.
  std::string fixed = WriteFile("temporary.dat", {1, 2, 3});
  unit_->InjectFault({FaultKind::NoReply, int(UnitCommand::ReadFirmwareConfig), 100});
  engine_->StartOperation(opReceiveDatabase);
  ASSERT_TRUE(TickUntil([&] { return engine_->State == 15; }));
  std::string temp = engine_->TempFileName;
  EXPECT_EQ(std::filesystem::path(temp).parent_path(), dir_);
  EXPECT_NE(temp, fixed);
  EXPECT_TRUE(std::filesystem::exists(temp));
  EXPECT_EQ(std::filesystem::status(temp).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::none);
  for (int i = 0; i < 4; ++i) {
    clock_.Advance(3001);
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 15 || !engine_->ReceiveArmed; }));
  }
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_FALSE(std::filesystem::exists(temp));
  EXPECT_EQ(FilesLeft(), std::vector<std::string>{"temporary.dat"});
}

TEST_F(ReceiveTest, OverTcpTheConnectionIsClosedAtTheEnd) {
  MainForm->SerialPortNumber = kPortChoiceInternet;
  engine_->ClientSocket1.Port = unit_->StartTcp();
  unit_->SetImage(UnitImage("Over the network"));
  ASSERT_TRUE(Run(opReceiveDatabase));
  EXPECT_TRUE(Logged("Opening socket"));
  EXPECT_EQ(table::General().SiteName, "Over the network");
  EXPECT_FALSE(engine_->ClientSocket1.Active());
  EXPECT_EQ(engine_->ClientThread, nullptr);
}

TEST_F(ReceiveTest, WriteThenReadGivesTheSameImage) {
  StartUnitOnPty();
  table::General().SiteName = "Round trip";
  table::General().Encode(&MainForm->Changed);
  table::Point(17).Name = "Wet well high   ";
  table::Point(17).Encode(&MainForm->Changed);
  ASSERT_TRUE(Run(opSendDatabase));
  BuildDatabaseImage();
  std::vector<uint8_t> sent(DatabaseImage, DatabaseImage + DatabaseImageSize);
  ASSERT_EQ(unit_->Image(), sent);

  DefaultDatabase();
  DecodeDatabase();
  ASSERT_TRUE(Run(opReceiveDatabase));
  BuildDatabaseImage();
  EXPECT_EQ(std::vector<uint8_t>(DatabaseImage, DatabaseImage + DatabaseImageSize), sent);
  EXPECT_EQ(table::Point(17).Name, "Wet well high   ");
}

}  // namespace
