// The firmware dialog's upgrade machine on the fake clock against the
// simulated unit on a pseudo-terminal: connecting to the boot code (or
// finding a running system), reading the configuration, and sending
// upgrade files block by block up to the flash-write reply.
#include <algorithm>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/vesk/unitcomm/FlashFixture.h"

namespace {

using bench::SimulatedVeskUnit;
using unitproto::UnitCommand;
using namespace FlashState;

constexpr uint8_t C(UnitCommand c) { return uint8_t(c); }

// Slot 0 (the unit's own): main module, hardware 1.03, firmware 2.05;
// slot 1 an A1, slot 2 a P2.
class FlashMachineTest : public UnitFlashTest {};

// ---- connecting ----

TEST_F(FlashMachineTest, TheBootCodeIsFoundAfterThreeUnansweredStatusRequests) {
  flash_->ConnectHWClick();
  EXPECT_FALSE(flash_->ConnectHW.Enabled);
  EXPECT_FALSE(flash_->comport.Enabled);
  // The tick at which each frame went out.
  std::vector<std::pair<int, uint8_t>> sends;
  for (int tick = 0; tick < 2000 && flash_->State != Resting; ++tick) {
    const uint32_t before = flash_->SentFrames;
    Tick();
    if (flash_->SentFrames != before) sends.emplace_back(tick, flash_->TxFrame[1]);
  }
  ASSERT_EQ(flash_->State, Resting);
  std::vector<uint8_t> codes;
  for (const auto& s : sends) codes.push_back(s.second);
  EXPECT_EQ(codes, (std::vector<uint8_t>{0xA1, 0x3A, 0x3A, 0x3A, 0x35, 0x36, 0x13}));
  const std::vector<uint8_t> program = unit_->Frames()[0].bytes;
  EXPECT_EQ(std::vector<uint8_t>(program.begin(), program.begin() + 5), (std::vector<uint8_t>{0, 0xA1, 2, 1, 0}));
  // Each status request waited its 20 ticks.
  EXPECT_GE(sends[2].first - sends[1].first, 20);
  EXPECT_GE(sends[3].first - sends[2].first, 20);
  EXPECT_GE(sends[4].first - sends[3].first, 20);
  EXPECT_EQ(flash_->ConnectHW.Caption.Get(), "Connected");
  EXPECT_EQ(flash_->InfoValid, 1);
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Firmware versions received.");
  EXPECT_TRUE(flash_->SerialNum.Enabled);
  EXPECT_TRUE(flash_->FirmwareGroup.Visible);
  EXPECT_TRUE(flash_->OpenFirmware.Enabled);
  EXPECT_EQ(flash_->modules_found.ItemIndex.Get(), 0);
  auto lines = flash_->modules_found.Items.ToVector();
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], " Addr: 00\t M7340M1\tMain");
  EXPECT_EQ(lines[1], " Addr: 01\t M7340A1\tAnalog in");
  EXPECT_EQ(lines[2], " Addr: 02\t M7340P2\tPLC");
  EXPECT_EQ(lines[3], " Addr: 03 Not Used");
  EXPECT_EQ(flash_->selected_module.Items.ToVector(),
            (std::vector<std::string>{"Type: M7340M1", "Serial No: 1234567", "Hardware Ver: 01.03", "Firmware Ver: 02.05"}));
  EXPECT_EQ(flash_->HardwareTable[1].Serial, 7654321u);
  EXPECT_EQ(flash_->FirmwareTable[2].Type, 129);
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(FlashMachineTest, ARunningSystemIsToldToBePoweredDown) {
  unit_->SetBootCodeMode(false);
  flash_->ConnectHWClick();
  ASSERT_TRUE(TickUntil([&] { return !flash_->Running; }, 2000));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0xA1, 0x3A, 0xA1}));
  EXPECT_EQ(unit_->Frames()[2].bytes[2], 1);  // RUN
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The Vesk system is running.  It must be powered down before "
                                                      "the Connnect button is pressed."}));
  EXPECT_EQ(prompts_.Messages()[0].caption, "Error");
  EXPECT_EQ(flash_->State, OpenPort);
  EXPECT_EQ(flash_->RunningWarned, 1);
  EXPECT_TRUE(flash_->ConnectHW.Enabled);
  EXPECT_TRUE(flash_->comport.Enabled);
  EXPECT_EQ(flash_->ConnectHW.Caption.Get(), "Connect");
  EXPECT_EQ(flash_->InfoValid, 0);
}

TEST_F(FlashMachineTest, ProgramModeIsAskedForUntilTheBootCodeAnswers) {
  Inject(SimulatedVeskUnit::FaultKind::NoReply, UnitCommand::SetMode, 3);
  flash_->ConnectHWClick();
  std::vector<std::string> signs;
  ASSERT_TRUE(TickUntil([&] {
    if (flash_->State == AwaitProgramMode && (signs.empty() || signs.back() != flash_->DetailText))
      signs.push_back(flash_->DetailText);
    return flash_->State == Resting;
  }));
  EXPECT_EQ(Arg2Of(0xA1).size(), 4u);
  // The second status line turns while the request repeats.
  EXPECT_EQ(signs, (std::vector<std::string>{"|", "/", "--", "\\"}));
}

TEST_F(FlashMachineTest, WhileTheMainModuleIsChosenItsConfigurationIsReadEveryTwoSeconds) {
  Connect();
  unit_->ClearFrames();
  int ticks = 0;
  ASSERT_TRUE(TickUntil([&] { return ++ticks && unit_->FrameCount() > 0; }, 400));
  EXPECT_GE(ticks, 199);
  EXPECT_LE(ticks, 202);
  EXPECT_EQ(Commands()[0], 0x35);
  ASSERT_TRUE(TickUntil([&] { return flash_->State == Resting; }));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x35, 0x36, 0x13}));
  // Another module chosen: the machine rests.
  ChooseModule(1);
  unit_->ClearFrames();
  for (int i = 0; i < 400; ++i) Tick();
  EXPECT_EQ(unit_->FrameCount(), 0u);
}

TEST_F(FlashMachineTest, AUnitThatStopsAnsweringIsLostFourTicksAfterTheTimeOut) {
  Connect();
  Inject(SimulatedVeskUnit::FaultKind::NoReply, UnitCommand::ReadHardwareConfig, 10);
  ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitHardware; }, 400));
  int ticks = 0;
  ASSERT_TRUE(TickUntil([&] { return ++ticks && flash_->State == Halted; }, 400));
  EXPECT_GE(ticks, 200);
  EXPECT_LE(ticks, 206);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Cannot complete task.\n"}));
  EXPECT_EQ(flash_->Running, 1);  // the machine rests in 101
}

// ---- the operating-code transfer ----

TEST_F(FlashMachineTest, AMainModuleFileIsSentFromItsHeaderBlockAndTheFlashWriteAccepted) {
  const std::vector<uint8_t> file = ModuleUpgradeFile(Module("M7340M1", 8, 3));
  ReadyToSend(0, file);
  ASSERT_EQ(flash_->BlockTotal, 5);  // 12 blocks in the copy: 3 + 5 + NEWCOLDGO + 3
  Send();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == BootCode; }));
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 1);
  EXPECT_EQ(unit_->LastPreparedKind(), 9);
  EXPECT_EQ(Arg2Of(0xC5), (std::vector<uint8_t>{3, 4, 5, 6, 7}));
  // The blocks are those of the file from its header on.
  const auto blocks = unit_->FirmwareBlocks();
  ASSERT_EQ(blocks.size(), 5u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(blocks[size_t(i)], std::vector<uint8_t>(file.begin() + (3 + i) * 1024, file.begin() + (4 + i) * 1024)) << i;
  // The unit found the CRC of those blocks in the write command.
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
  EXPECT_EQ(ReadFile(path_), file);
  EXPECT_EQ(Events(), (std::vector<int>{22, 27, 12, 14, 13, 15, 1, 11}));
  EXPECT_EQ(flash_->MiddleBlocksSent, 3);
  EXPECT_EQ(flash_->pgmstatus.Caption.Get(), "Write flash command accepted.");
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Upgrading the module in position 0.");
  EXPECT_EQ(flash_->WriteCommandsSent, 1);
}

TEST_F(FlashMachineTest, AnExpanderFileRepeatsItsLastBlockForTheBootBlocks) {
  // Three blocks and the NEWCOLDGO block added to the copy: four blocks in
  // the file, one boot block more in the transfer.
  const std::vector<uint8_t> file = ModuleUpgradeFile(Module("M7340A1", 3));
  ReadyToSend(1, file);
  std::vector<std::string> progress;
  Send();
  ASSERT_TRUE(TickUntil([&] {
    if (flash_->State == AwaitBlock && (progress.empty() || progress.back() != flash_->pgmstatus.Caption.Get()))
      progress.push_back(flash_->pgmstatus.Caption);
    return flash_->State == BootCode;
  }));
  EXPECT_EQ(Arg2Of(0xC5), (std::vector<uint8_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(unit_->Frames()[1].bytes[2], 1);  // the module's address in Arg1
  const auto blocks = unit_->FirmwareBlocks();
  ASSERT_EQ(blocks.size(), 5u);
  EXPECT_EQ(std::memcmp(blocks[3].data(), "NEWCOLDGO", 9), 0);
  EXPECT_EQ(blocks[4], blocks[3]);
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
  ASSERT_EQ(progress.size(), 5u);
  EXPECT_EQ(progress[4], "Sending packet number 5 of 5.");
}

TEST_F(FlashMachineTest, AP2ArchiveCarriesTheTransactionIds) {
  const std::vector<uint8_t> archive = P2Archive(300 * 1024);
  ReadyToSend(2, archive, "p2.upg");
  SendUntil(BootCode, 40000);
  const std::vector<uint8_t> ids = Arg2Of(0xC9);
  ASSERT_EQ(ids.size(), 300u);
  for (size_t i = 0; i < ids.size(); ++i)
    ASSERT_EQ(ids[i], mainmodule::MainModule::UpgradeTransactionId(i, 300)) << i;
  EXPECT_EQ(ids[255], 0x89);
  EXPECT_EQ(ids[256], 0x76);
  EXPECT_EQ(ids[298], 42);
  EXPECT_EQ(ids[299], 255);
  // The last block was acknowledged with Arg2 0 and the write carries no CRC.
  const auto frames = unit_->Frames();
  EXPECT_EQ(frames.back().bytes[1], 0xA4);
  EXPECT_EQ(frames.back().bytes[2], 255);
  EXPECT_EQ(frames.back().bytes[3], 255);
  EXPECT_EQ(unit_->FlashWritesAccepted(), 1);
  EXPECT_EQ(unit_->FirmwareBlocks().size(), 300u);
  EXPECT_EQ(unit_->FirmwareBlocks()[299], std::vector<uint8_t>(archive.end() - 1024, archive.end()));
}

TEST_F(FlashMachineTest, AOneBlockArchiveSendsIdZero) {
  ReadyToSend(2, P2Archive(1024 + 10), "one.upg");
  SendUntil(BootCode);
  EXPECT_EQ(Arg2Of(0xC9), (std::vector<uint8_t>{0}));
}

TEST_F(FlashMachineTest, TwoBadBlockCrcsAreSentAgainAndTheThirdEndsTheUpgrade) {
  ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 6)));
  // Block 0 answered twice with a bad CRC, then accepted; block 2 three times.
  Inject(SimulatedVeskUnit::FaultKind::BadCrc, UnitCommand::WriteFirmwareBlock, 2);
  Inject(SimulatedVeskUnit::FaultKind::BadCrc, UnitCommand::WriteFirmwareBlock, 3, 2);
  SendToTheEnd();
  ExpectTerminated();
  EXPECT_EQ(Arg2Of(0xC5), (std::vector<uint8_t>{0, 0, 0, 1, 2, 2, 2}));
  // Each failure copies the newest middle block into the list: an empty
  // entry while block 0 fails, block 2 itself later.
  EXPECT_EQ(EventCounts(), (std::vector<std::pair<int, int>>{{22, 0}, {27, 0}, {12, 0}, {0, 0}, {18, 1}, {12, 0},
                                                             {0, 0}, {18, 2}, {12, 0}, {14, 0}, {28, 0}, {18, 1},
                                                             {28, 0}, {18, 2}, {28, 0}, {19, 3}}));
  EXPECT_EQ(flash_->History[10].Block, 2);
  EXPECT_EQ(flash_->BlockCrcErrors, 3);
  EXPECT_EQ(unit_->FlashWriteRequests(), 0);
}

TEST_F(FlashMachineTest, AnotherBlockAcknowledgedThreeTimesEndsTheUpgrade) {
  ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 6)));
  Inject(SimulatedVeskUnit::FaultKind::WrongBlock, UnitCommand::WriteFirmwareBlock, 3, 1);
  const std::vector<std::string> texts = SendCollectingStatus();
  ExpectTerminated();
  EXPECT_EQ(Arg2Of(0xC5), (std::vector<uint8_t>{0, 1, 1, 1}));
  const std::vector<std::string> expected = {
      "Failure transferring packet 3 to the target module has happened once - starting the transfer again.",
      "Failure transferring packet 3 to the target module has happened twice - starting the transfer again.",
      "Failure transferring packet 3 to the target module has happened three times - process terminated."};
  for (const std::string& e : expected) { EXPECT_TRUE(Has(texts, e)) << e; }
  const auto events = Events();
  EXPECT_EQ(std::count(events.begin(), events.end(), int(evWrongBlock)), 2);
  EXPECT_EQ(events.back(), int(evWrongBlockEnds));
  EXPECT_EQ(flash_->RestartBlock, 1);
  EXPECT_EQ(flash_->AbortBlock, 1);
}

TEST_F(FlashMachineTest, ThreeBlockTimeOutsInARowEndTheUpgrade) {
  ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 6)));
  Inject(SimulatedVeskUnit::FaultKind::NoReply, UnitCommand::WriteFirmwareBlock, 3, 1);
  const std::vector<std::string> texts = SendCollectingStatus();
  ExpectTerminated();
  EXPECT_EQ(Arg2Of(0xC5), (std::vector<uint8_t>{0, 1, 1, 1}));
  for (const char* e : {"The response to the write data block command has timed out once - trying again",
                        "Sending packet number 2 of 6  Communication error - retry 1.",
                        "The response to the write data block command has timed out twice - trying again",
                        "The response to the write data block command has timed out three times - process terminated."})
    EXPECT_TRUE(Has(texts, e)) << e;
  EXPECT_EQ(flash_->BlockTimeouts, 3);
  EXPECT_EQ(Events().back(), int(evBlockTimedOutEnds));
}

TEST_F(FlashMachineTest, ThreeProgramModeTimeOutsEndTheUpgrade) {
  ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 4)));
  Inject(SimulatedVeskUnit::FaultKind::NoReply, UnitCommand::PrepareTransfer, 3);
  SendToTheEnd();
  ExpectTerminated();
  EXPECT_EQ(EventCounts(), (std::vector<std::pair<int, int>>{{22, 0}, {23, 1}, {22, 0}, {23, 2}, {22, 0}, {24, 3}}));
  EXPECT_EQ(flash_->ProgramModeRequests, 3);
  EXPECT_EQ(flash_->pgmstatus.Caption.Get(),
            "The response to the enter program mode command has timed out three times - process terminated.");
}

TEST_F(FlashMachineTest, BadFlashWriteRepliesLeadToTheErrorRequest) {
  // A 3-block A1 transfer: a reply within 3 x 10.24 ms counts as early.
  struct Case {
    const char* name;
    SimulatedVeskUnit::FaultKind fault;
    int lateMs;  // the clock moves on this far before the reply is looked at
    int event;
    const char* status;
  } cases[] = {
      {"refused", SimulatedVeskUnit::FaultKind::RefuseWrite, 0, evWriteRefused, "Error found - checking for reason. "},
      {"bad CRC, early", SimulatedVeskUnit::FaultKind::BadCrc, 0, evWriteBadCrcEarly,
       "A bad CRC in the response message to the write flash command has occurred once - checking for errors."},
      {"bad CRC, late", SimulatedVeskUnit::FaultKind::BadCrc, 2000, evWriteBadCrcLate,
       "A bad CRC in the response message to the write flash command has occurred once - checking for errors."},
      {"no reply", SimulatedVeskUnit::FaultKind::NoReply, 0, evWriteTimedOut,
       "The response to the flash write command has timed out once - requesting error status."},
  };
  Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChooseModule(1);
    Load(WriteFile("a1.upg", ModuleUpgradeFile(Module("M7340A1", 2))));  // 3 blocks in the copy
    ASSERT_EQ(flash_->BlockTotal, 3);
    unit_->ClearFaults();
    Inject(c.fault, UnitCommand::StartFlashWrite);
    Send();
    ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitFlashWrite; }));
    clock_.Advance(c.lateMs);
    int ticks = 0;
    ASSERT_TRUE(TickUntil([&] { return ++ticks && flash_->State == RequestWriteErrors; }, 1000));
    if (c.fault == SimulatedVeskUnit::FaultKind::NoReply) { EXPECT_GE(ticks, 3 * 10 + 200); }
    EXPECT_EQ(Events().back(), c.event);
    EXPECT_EQ(flash_->pgmstatus.Caption.Get(), c.status);
    if (c.event == evWriteBadCrcLate || c.event == evWriteBadCrcEarly) {
      EXPECT_EQ(flash_->History[flash_->HistoryCount - 1].Value, int32_t(flash_->WriteElapsed));
      EXPECT_EQ(flash_->WriteEarlyReplies, c.event == evWriteBadCrcEarly ? 1 : 0);
      EXPECT_EQ(flash_->WriteElapsed > 3 * 10.24, c.lateMs > 0);
    }
  }
}

TEST_F(FlashMachineTest, HardwareOutsideTheFilesRangeIsAskedAbout) {
  // The A1 at address 1 has hardware 2; files for 1 only and for 3 to 5.
  struct Case {
    uint8_t range;
    const char* which;
    int answer;
    uint32_t next;
  } cases[] = {
      {0x11, "older", platform::mrNo, Refused},
      {0x53, "newer", platform::mrNo, Refused},
      {0x11, "older", platform::mrYes, PrepareTransfer},
      {0x32, nullptr, 0, PrepareTransfer},
  };
  Connect();
  ChooseModule(1);
  for (const Case& c : cases) {
    ModuleFileSpec spec = Module("M7340A1", 3);
    spec.hardware = c.range;
    Load(WriteFile("a1.upg", ModuleUpgradeFile(spec)));
    prompts_.Clear();
    if (c.answer) prompts_.QueueAnswer(c.answer);
    Send();
    ASSERT_TRUE(TickUntil([&] { return flash_->State != TakeFile && flash_->State != CheckHardware; }, 10));
    EXPECT_EQ(flash_->State, c.next);
    if (c.which) {
      ASSERT_EQ(prompts_.MessageCount(), 1u);
      EXPECT_EQ(prompts_.Messages()[0].text, std::string("The upgrade file is not compatible with the hardware. \nThe "
                                                         "file is for ") + c.which + " hardware.\nProceed anyway?");
    } else {
      EXPECT_EQ(prompts_.MessageCount(), 0u);
    }
    if (c.next == Refused) {
      Tick();
      EXPECT_EQ(flash_->Upgrading, 0);
      EXPECT_TRUE(flash_->WriteFirmware.Enabled);
    }
    // Back to rest before the next case.
    flash_->State = Resting;
    flash_->Upgrading = 0;
    Tick();
  }
}

TEST_F(FlashMachineTest, AFileForAnotherModuleTypeIsRefusedAtSend) {
  Connect();
  ChooseModule(1);
  Load(WriteFile("a1.upg", ModuleUpgradeFile(Module("M7340A1", 3))));
  flash_->HardwareTable[1].Type = 34;  // the slot now holds a W3
  prompts_.Clear();
  Send();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == Refused; }, 10));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Cannot use a M7340A1 upgrade file with the selected M7340W3 module."}));
  EXPECT_EQ(flash_->Upgrading, 0);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
}

TEST_F(FlashMachineTest, SendWithoutALoadedFileReconnects) {
  Connect();
  prompts_.Clear();
  Send();
  Tick();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Unable to Open Source File"}));
  EXPECT_EQ(flash_->State, OpenPort);
  EXPECT_EQ(flash_->Running, 1);
  Tick();
  EXPECT_EQ(flash_->State, RequestProgramMode);
}

TEST_F(FlashMachineTest, StartSystemSendsTheStartCommandAndClosesTheDialog) {
  Connect();
  unit_->ClearFrames();
  flash_->RestartSystemClick();
  ASSERT_TRUE(TickUntil([&] { return flash_->closed > 0; }, 1000));
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0xA1}));
  EXPECT_EQ(unit_->Frames()[0].bytes[2], 0);
  EXPECT_EQ(unit_->Mode(), 0);
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "System Start in progress.");
  EXPECT_EQ(flash_->pgmstatus.Caption.Get(), "Closing this window.");
  EXPECT_EQ(flash_->Running, 0);
}

// ---- frames, replies and waiting without a unit ----

class FlashFrameTest : public FlashTest {
 protected:
  // Hands a reply over as the engine's receive handler does.
  void Reply(uint8_t command, uint8_t arg1, uint8_t arg2, int units = 0, const uint8_t* data = nullptr) {
    uint8_t frame[1031];
    const int n = unitproto::BuildFrame(frame, 0, command, arg1, arg2, uint8_t(units), data);
    engine_->HandOverReply(frame, n);
  }
};

TEST_F(FlashFrameTest, RepliesAreJudgedByTheCommandSent) {
  struct Case {
    uint8_t sent;
    uint8_t code, arg1, arg2;
    int units;
    int blockIndex, transactionId;
    int result;
  } cases[] = {
      {0x13, 0x93, 0x24, 0, 0, 0, 0, 0x24},
      {0x13, 0x93, 0x02, 0, 0, 0, 0, 2},  // error bits exactly 2 read as a bad CRC
      {0x13, 0x00, 0x01, 0, 0, 0, 0, 0x80},
      {0xA1, 0x00, 0x00, 0, 0, 0, 0, 1},  // Arg1 not looked at
      {0xA1, 0x93, 0x00, 0, 0, 0, 0, 0},
      {0xA3, 0x00, 0x00, 0, 0, 0, 0, 1},
      {0xA4, 0x00, 0x01, 0, 0, 0, 0, 1},
      {0xA4, 0x00, 0x00, 0, 0, 0, 0, 0},
      {0xA4, 0x93, 0x01, 0, 0, 0, 0, 0},
      {0xC5, 0x45, 0, 4, 0, 3, 0, 0x45},
      {0xC5, 0x45, 0, 0, 0, 255, 0, 0x45},  // block 256 answered 0
      {0xC5, 0x45, 0, 5, 0, 3, 0, 5},
      {0xC5, 0x00, 0, 4, 0, 3, 0, 0},
      {0xC9, 0x45, 0, 0, 0, 0, 255, 0x45},  // the last id's answer wraps to 0
      {0xC9, 0x45, 0, 0x77, 0, 0, 0x76, 0x45},
      {0xC9, 0x45, 0, 1, 0, 0, 255, 5},
      {0x3A, 0xBA, 0, 0, 1, 0, 0, 0xBA},
      {0x3A, 0xB5, 0, 0, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    flash_->BlockIndex = c.blockIndex;
    UpgradeTransactionId = uint8_t(c.transactionId);
    uint8_t data[128] = {};
    Reply(c.code, c.arg1, c.arg2, c.units, data);
    ASSERT_TRUE(ReplyReady.load());
    EXPECT_EQ(int(flash_->CheckReply(c.sent)), c.result)
        << std::hex << "sent " << int(c.sent) << " reply " << int(c.code) << " " << int(c.arg1) << " " << int(c.arg2);
    EXPECT_FALSE(ReplyReady.load());  // taken through the engine's hand-over
  }
}

TEST_F(FlashFrameTest, ABadCrcIsResultTwoAndTheConfigurationRepliesFillTheTables) {
  uint8_t frame[135];
  unitproto::BuildFrame(frame, 0, 0x00, 1, 0, 0, nullptr);
  std::swap(frame[5], frame[6]);  // low byte first
  engine_->HandOverReply(frame, 7);
  EXPECT_EQ(flash_->CheckReply(0xA1), 2);
  uint8_t records[128] = {};
  const uint8_t slot3[8] = {64, 2, 7, 0x00, 0x12, 0xD6, 0x87, 9};
  std::memcpy(records + 24, slot3, 8);
  Reply(0xB5, 0, 0, 1, records);
  EXPECT_EQ(flash_->CheckReply(0x35), 0xB5);
  EXPECT_EQ(flash_->HardwareTable[3].Type, 64);
  EXPECT_EQ(flash_->HardwareTable[3].Minor, 7);
  EXPECT_EQ(flash_->HardwareTable[3].Serial, 1234567u);
  EXPECT_EQ(flash_->HardwareTable[3].Spare, 9);
  Reply(0xB6, 0, 0, 1, records);
  EXPECT_EQ(flash_->CheckReply(0x36), 0xB6);
  EXPECT_EQ(flash_->FirmwareTable[3].Minor, 7);
  EXPECT_EQ(flash_->FirmwareTable[3].Further[4], 9);
  // A configuration reply's CRC covers its 128 data bytes.
  unitproto::BuildFrame(frame, 0, 0xB6, 0, 0, 1, records);
  frame[100] ^= 1;
  engine_->HandOverReply(frame, 135);
  EXPECT_EQ(flash_->CheckReply(0x36), 2);
}

TEST_F(FlashFrameTest, FramesCarryTheBlockAndTheirReplyLength) {
  for (int i = 0; i < 1024; ++i) flash_->BlockBuffer[i] = uint8_t(i * 3);
  flash_->SendFrame(0xC5, 1, 7);
  EXPECT_EQ(flash_->FrameLength, 1031);
  EXPECT_EQ(flash_->TxFrame[4], 8);
  EXPECT_EQ(flash_->TxFrame[5 + 1023], uint8_t(1023 * 3));
  EXPECT_TRUE(unitproto::CheckFrameCrc(flash_->TxFrame, 1031));
  EXPECT_EQ(engine_->ReplyLength.load(), 7);
  flash_->SendFrame(0x36, 0, 0);
  EXPECT_EQ(flash_->FrameLength, 7);
  EXPECT_EQ(engine_->ReplyLength.load(), 135);
  flash_->HardwareConfigData[0] = 0x10;
  flash_->SendFrame(0xB5, 0, 0);
  EXPECT_EQ(flash_->FrameLength, 135);
  EXPECT_EQ(flash_->TxFrame[5], 0x10);
  EXPECT_EQ(engine_->ReplyLength.load(), 7);
}

TEST_F(FlashFrameTest, TheRunningCrcIsTheCrcOfTheBlocksSent) {
  std::vector<uint8_t> all;
  flash_->RunningCrc = unitproto::kCrcStart;
  for (int b = 0; b < 3; ++b) {
    for (int i = 0; i < 1024; ++i) flash_->BlockBuffer[i] = uint8_t(b * 101 + i);
    all.insert(all.end(), flash_->BlockBuffer, flash_->BlockBuffer + 1024);
    flash_->AddBlockToChecksum();
    EXPECT_EQ(flash_->RunningCrc, unitproto::GetBufferCrc(all.data(), all.size())) << b;
  }
}

TEST_F(FlashFrameTest, StateChangesGoToTheEnginesStateLog) {
  std::vector<std::string> lines;
  PgmEngine::SetStateLog([&](const std::string& line) { lines.push_back(line); });
  flash_->WriteFirmwareClick();
  PgmEngine::SetStateLog(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"firmware: 0 -> 20"}));
}

TEST_F(FlashFrameTest, ADelayOfFourTicksHoldsTheStateForThree) {
  flash_->Ticks = 4;
  EXPECT_TRUE(flash_->DelayPending());
  EXPECT_TRUE(flash_->DelayPending());
  EXPECT_TRUE(flash_->DelayPending());
  EXPECT_FALSE(flash_->DelayPending());
  EXPECT_FALSE(flash_->DelayPending());
}

TEST_F(FlashFrameTest, EachWaitingStateHasItsTimeOutRule) {
  struct Case {
    uint32_t state;
    uint8_t UpgradeHistory::*counter;
    int before;  // the counter before this time-out
    uint32_t next;
    int event;  // 0: none
    const char* text;
  } cases[] = {
      {AwaitPrepare, &UpgradeHistory::ProgramModeTimeouts, 0, PrepareTransfer, 23,
       "The response to the enter program mode command has timed out once - trying again"},
      {AwaitPrepare, &UpgradeHistory::ProgramModeTimeouts, 2, FailureReport, 24,
       "The response to the enter program mode command has timed out three times - process terminated."},
      {AwaitBlock, &UpgradeHistory::BlockTimeouts, 1, SendBlock, 16,
       "The response to the write data block command has timed out twice - trying again"},
      {AwaitFlashWrite, &UpgradeHistory::WriteTimeouts, 0, RequestWriteErrors, 6,
       "The response to the flash write command has timed out once - requesting error status."},
      {AwaitFlashWrite, &UpgradeHistory::WriteTimeouts, 1, FailureReport, 7,
       "The response to the flash write command has timed out twice - process terminated."},
      {AwaitWriteErrors, &UpgradeHistory::ErrorRequestTimeouts, 2, FailureReport, 54,
       "The response to the request error command has timed out three times - process terminated."},
      {AwaitBootPrepare, &UpgradeHistory::BootProgramModeTimeouts, 0, BootPrepareTransfer, 44,
       "The response to the enter boot program mode command has timed out once - trying again"},
      {AwaitBootBlock, &UpgradeHistory::BootBlockTimeouts, 2, FailureReport, 47,
       "The response to the write data block command has timed out three times - process terminated."},
      {AwaitRestart, nullptr, 0, RestartProgramMode, 0, nullptr},
  };
  for (const Case& c : cases) {
    flash_->ResetForUpgrade();
    flash_->State = c.state;
    if (c.counter) (*flash_).*c.counter = uint8_t(c.before);
    flash_->Ticks = 1;
    flash_->RetryCount = 0;
    flash_->OpenAllowed = flash_->SendAllowed = 1;
    flash_->pgmstatus.Caption = "";
    EXPECT_FALSE(flash_->WaitReply());
    EXPECT_EQ(flash_->State, c.next) << "from " << c.state;
    EXPECT_EQ(flash_->RetryCount, 1);
    if (c.counter) { EXPECT_EQ((*flash_).*c.counter, c.before + 1) << "from " << c.state; }
    if (c.event) {
      ASSERT_GE(flash_->HistoryCount, 1) << "from " << c.state;
      EXPECT_EQ(flash_->History[flash_->HistoryCount - 1].Event, c.event) << "from " << c.state;
      EXPECT_EQ(flash_->History[flash_->HistoryCount - 1].Count, c.before + 1) << "from " << c.state;
    }
    if (c.text) { EXPECT_EQ(flash_->pgmstatus.Caption.Get(), c.text) << "from " << c.state; }
    if (c.next == FailureReport) { EXPECT_TRUE(flash_->WriteFirmware.Enabled) << "from " << c.state; }
  }
  // A state without a rule of its own: four ticks to state 100, a reply
  // arriving in between still taken.
  flash_->State = AwaitHardware;
  flash_->Ticks = 0;
  flash_->RetryCount = 0;
  for (int i = 0; i < 3; ++i) { EXPECT_FALSE(flash_->WaitReply()); }
  EXPECT_EQ(flash_->State, AwaitHardware);
  Reply(0x00, 1, 0);
  EXPECT_TRUE(flash_->WaitReply());
  // Not what this state waits for (a 7-byte reply read as a configuration
  // reply fails its CRC), so the count goes on.
  EXPECT_EQ(flash_->CheckReply(0x35), 2);
  EXPECT_FALSE(flash_->WaitReply());
  EXPECT_EQ(flash_->State, UnitLost);
}

}  // namespace
