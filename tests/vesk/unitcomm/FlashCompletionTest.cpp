// The upgrade machine after the flash-write reply, against the simulated
// unit's boot code: the error condition and what its bits lead to, the
// boot-code stage, the check of the version the module reports after its
// restart, and the failure report (its page and its error log) of an
// upgrade that ends at a limit.
#include <algorithm>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "tests/vesk/unitcomm/FlashFixture.h"

namespace {

using bench::SimulatedVeskUnit;
using unitproto::UnitCommand;
using namespace FlashState;

using ErrorReply = SimulatedVeskUnit::ErrorReply;

class FlashCompletionTest : public UnitFlashTest {
 protected:
  void SetUp() override {
    UnitFlashTest::SetUp();
    // The files below are version 2.20: the module reports it once restarted.
    unit_->SetVersionAfterRestart(2, 20);
  }
  // Sends and ticks until the upgrade has ended: back to rest, or stopped.
  void Upgrade(int maxTicks = 20000) {
    Send();
    ASSERT_TRUE(TickUntil([&] { return !flash_->Running || flash_->State == Resting; }, maxTicks))
        << "state " << flash_->State;
  }
  // The events from the first flash-write command on.
  std::vector<int> EventsFromWrite() const {
    std::vector<int> all = Events();
    auto first = std::find(all.begin(), all.end(), int(evWriteCommandSent));
    return std::vector<int>(first, all.end());
  }
  // The commands the unit received, with Arg1 and Arg2, from the first
  // flash-write command on.
  std::vector<std::vector<int>> FramesFromWrite() const {
    std::vector<std::vector<int>> out;
    bool seen = false;
    for (const auto& f : unit_->Frames()) {
      seen |= f.bytes[1] == 0xA4;
      if (seen) out.push_back({f.bytes[1], f.bytes[2], f.bytes[3]});
    }
    return out;
  }
  // The diagnosis part of the last report's page (below the history).
  std::vector<std::string> Diagnosis() const {
    const auto& page = flash_->reports.back().page;
    return std::vector<std::string>(page.begin() + std::min<size_t>(page.size(), 2 + flash_->HistoryCount), page.end());
  }
  static bool StartsWith(const std::vector<std::string>& lines, const std::vector<std::string>& prefix) {
    return lines.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), lines.begin());
  }
  std::string ClosingLine() const {
    return "The results shown on this page have been saved in the file " + flash_->reports.back().logFile;
  }
};

const std::string kNotSuccessful = "The upgrade was not successsful.";
const std::string kCommsFailure = "\tA communications failure has occurred at this step.";

// ---- the error condition after a bad write reply ----

TEST_F(FlashCompletionTest, ScriptedFaultsAfterTheWriteLeadToTheirEventsEndAndDiagnosis) {
  struct InjectedFault {
    SimulatedVeskUnit::FaultKind kind;
    UnitCommand command;
    int count;
  };
  struct Script {
    int write;
    std::vector<ErrorReply> replies;
  };
  struct Case {
    const char* name;
    int address;
    std::vector<InjectedFault> faults;
    int lateMs;  // the first write's reply is this late
    std::vector<Script> errors;
    std::vector<int> events;
    uint32_t end;
    std::vector<std::string> diagnosis;  // the first lines below the history
  };
  using F = SimulatedVeskUnit::FaultKind;
  const UnitCommand kWrite = UnitCommand::StartFlashWrite, kErrors = UnitCommand::ReadErrorCondition;
  const std::vector<Case> cases = {
      {"a late reply with a bad CRC and no errors: taken as written", 1, {{F::BadCrc, kWrite, 1}}, 2000, {},
       {1, 5, 50, 61}, Resting, {}},
      {"an early reply with a bad CRC: written again", 1, {{F::BadCrc, kWrite, 1}}, 0, {}, {1, 3, 50, 62, 1, 11},
       Resting, {}},
      {"a refused write: written again", 1, {{F::RefuseWrite, kWrite, 1}}, 0, {}, {1, 10, 50, 66, 1, 11}, Resting, {}},
      {"an unanswered write: written again", 1, {{F::NoReply, kWrite, 1}}, 0, {}, {1, 6, 50, 65, 1, 11}, Resting, {}},
      {"two bad write replies", 1, {{F::BadCrc, kWrite, 2}}, 0, {}, {1, 3, 50, 62, 1, 2}, FailureReport,
       {"", kNotSuccessful, kCommsFailure,
        "\tToo many CRC errors in the response messages after the write flash command.", "", "Recommendation:"}},
      {"two unanswered writes", 1, {{F::NoReply, kWrite, 2}}, 0, {}, {1, 6, 50, 65, 1, 7}, FailureReport,
       {"", kNotSuccessful, kCommsFailure,
        "\tToo many failures where there was no response message after the write flash command.", "",
        "Recommendation:"}},
      {"a block not written, twice", 1, {{F::RefuseWrite, kWrite, 2}}, 0, {{1, {{0x04, 7}}}, {2, {{0x04, 9}}}},
       {1, 10, 50, 51, 1, 10, 50, 52}, FailureReport,
       {"", kNotSuccessful,
        "\tToo many failures indicating that one of the flash memory blocks did not program properly.",
        "\tThe failures occured at block 7 and block 9."}},
      {"a checksum failure: the whole transfer again", 1, {{F::RefuseWrite, kWrite, 1}}, 0, {{1, {{0x48}}}},
       {1, 10, 50, 55, 22, 27, 12, 14, 13, 15, 1, 11}, Resting, {}},
      {"a checksum failure after a refusal: the write again", 1, {{F::RefuseWrite, kWrite, 1}}, 0, {{1, {{0x08}}}},
       {1, 10, 50, 55, 66, 1, 11}, Resting, {}},
      {"two checksum failures", 1, {{F::RefuseWrite, kWrite, 2}}, 0, {{1, {{0x48}}}, {2, {{0x48}}}},
       {1, 10, 50, 55, 22, 27, 12, 14, 13, 15, 1, 10, 50, 56}, FailureReport,
       {"", kNotSuccessful, "\tA communication failure or hardware failure has occurred.",
        "\tToo many checksum failures on transferred data."}},
      // A finding that ends the upgrade is final: no later test of the same
      // error condition sends the write again or restarts the transfer.
      {"a second checksum failure after a second refusal ends the upgrade", 1, {{F::RefuseWrite, kWrite, 2}}, 0,
       {{1, {{0x08}}}, {2, {{0x08}}}}, {1, 10, 50, 55, 66, 1, 10, 50, 56}, FailureReport, {}},
      {"a block not written twice ends the upgrade beside a checksum failure", 1, {{F::RefuseWrite, kWrite, 2}}, 0,
       {{1, {{0x0C, 7}}}, {2, {{0x0C, 9}}}}, {1, 10, 50, 51, 55, 22, 27, 12, 14, 13, 15, 1, 10, 50, 52}, FailureReport,
       {}},
      {"checksum and bit 0 after a bad reply: the write again, not the transfer", 1, {{F::BadCrc, kWrite, 1}}, 0,
       {{1, {{0x09}}}}, {1, 3, 50, 55, 62, 1, 11}, Resting, {}},
      {"three losses of synchronisation: no diagnosis of their own", 1, {{F::RefuseWrite, kWrite, 1}}, 0,
       {{1, {{0x20}}}}, {1, 10, 50, 29, 50, 29, 50, 30}, FailureReport, {"", "@closing"}},
      {"two error replies with a bad CRC", 1, {{F::BadCrc, kWrite, 1}, {F::BadCrc, kErrors, 2}}, 0, {},
       {1, 3, 50, 59, 50, 60}, FailureReport,
       {"", kNotSuccessful, "\tA communication failure has occurred.",
        "\tToo many CRC errors in the response messages after the request errors command.",
        "\tAnd there were also CRC errors in the response messages after the write flash command.",
        "\tThe status of the upgrade is unkown because the error request does not return any information."}},
      {"two replies that are not error replies", 1, {{F::RefuseWrite, kWrite, 1}, {F::WrongReplyCode, kErrors, 2}},
       0, {}, {1, 10, 50, 57, 50, 58}, FailureReport,
       {"", kNotSuccessful,
        "\tToo many failures where there was an invalid response message after the request errors command."}},
      {"three unanswered error requests", 1, {{F::NoReply, kWrite, 1}, {F::NoReply, kErrors, 3}}, 0, {},
       {1, 6, 50, 53, 50, 53, 50, 54}, FailureReport,
       {"", kNotSuccessful, kCommsFailure, "",
        "\tToo many failures where there was no response message after the request errors command.",
        "\tAnd there were failures where there was no response message after the write flash command.",
        "\tThe status of the upgrade is unkown because the error request does not return any information."}},
      {"error bits that tell nothing count as unanswered requests", 1, {{F::RefuseWrite, kWrite, 1}}, 0,
       {{1, {{0x40}}}}, {1, 10, 50, 53, 50, 53, 50, 54}, FailureReport,
       {"", kNotSuccessful, kCommsFailure, "",
        "\tToo many failures where there was no response message after the request errors command.",
        "\tThe status of the upgrade is unkown because the error request does not return any information."}},
      {"a main module reporting its block count: taken as written, then its boot code", 0,
       {{F::BadCrc, kWrite, 1}}, 2000, {}, {1, 5, 50, 67, 61, 31, 32, 35, 38}, Resting, {}},
      {"a main module reporting another block count: written again", 0, {{F::BadCrc, kWrite, 1}}, 2000,
       {{1, {{0x00, 3}}}}, {1, 5, 50, 68, 1, 11, 31, 32, 35, 38}, Resting, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    // A main-module file of 4 blocks and its NEWCOLDGO block (one boot
    // block); an A1 file of 2 blocks and its NEWCOLDGO block.
    ReadyToSend(c.address, ModuleUpgradeFile(Module(c.address == 0 ? "M7340M1" : "M7340A1", c.address == 0 ? 4 : 2)));
    for (const InjectedFault& f : c.faults) Inject(f.kind, f.command, f.count);
    for (const Script& s : c.errors) unit_->ScriptErrorReplies(s.write, s.replies);
    Send();
    ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitFlashWrite; }));
    clock_.Advance(c.lateMs);
    ASSERT_TRUE(TickUntil([&] { return !flash_->Running || flash_->State == Resting; }));
    EXPECT_EQ(EventsFromWrite(), c.events);
    EXPECT_EQ(flash_->State, c.end);
    if (c.end == Resting) {
      EXPECT_EQ(flash_->UpgradeResult, 2);
      EXPECT_EQ(flash_->Upgrading, 0);
      EXPECT_TRUE(flash_->reports.empty());
      EXPECT_EQ(flash_->pgmstatus.Caption.Get(), "Upgrade was successful");
      continue;
    }
    ExpectTerminated();
    if (flash_->reports.empty()) continue;
    std::vector<std::string> expected = c.diagnosis;
    for (std::string& line : expected)
      if (line == "@closing") line = ClosingLine();
    const std::vector<std::string> diagnosis = Diagnosis();
    EXPECT_TRUE(StartsWith(diagnosis, expected)) << ::testing::PrintToString(diagnosis);
    // Every diagnosis line is in the error log, the closing line last.
    EXPECT_EQ(flash_->reports.back().log, diagnosis);
    EXPECT_EQ(diagnosis.back(), ClosingLine());
  }
}

TEST_F(FlashCompletionTest, TheChecksumRestartSendsTheBlocksAgainFromTheHeaderBlock) {
  const std::vector<uint8_t> file = ModuleUpgradeFile(Module("M7340M1", 6, 2));
  ReadyToSend(0, file);
  Inject(FaultKind::RefuseWrite, UnitCommand::StartFlashWrite);
  unit_->ScriptErrorReplies(1, {{0x48}});
  Upgrade();
  ASSERT_EQ(flash_->State, Resting);
  // Header block 2: blocks 2 .. 5 each time, the CRC counted afresh.
  const std::vector<uint8_t> arg2 = Arg2Of(0xC5);
  ASSERT_GE(arg2.size(), 8u);
  EXPECT_EQ(std::vector<uint8_t>(arg2.begin(), arg2.begin() + 8), (std::vector<uint8_t>{2, 3, 4, 5, 2, 3, 4, 5}));
  // The second write carries the checksum of the blocks sent again.
  EXPECT_EQ(unit_->FlashWriteRequests(), 2);
  EXPECT_EQ(flash_->UpgradeResult, 2);
  EXPECT_EQ(flash_->ChecksumFailures, 1);
  EXPECT_EQ(flash_->ProgramModeRequests, 1);  // counted afresh after the restart
}

// ---- the boot code ----

TEST_F(FlashCompletionTest, AMainModulesBootCodeIsSentFromItsNewColdGoBlockAndTheNewVersionChecked) {
  // Three leading blocks: the copy holds them again behind NEWCOLDGO.
  ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 8, 3)));
  ASSERT_EQ(flash_->ColdGoBlock, 8);
  ASSERT_EQ(flash_->BootBlockCount, 4);
  std::vector<std::string> progress;
  Send();
  ASSERT_TRUE(TickUntil([&] {
    if (flash_->State == AwaitBootBlock && (progress.empty() || progress.back() != flash_->pgmstatus.Caption.Get()))
      progress.push_back(flash_->pgmstatus.Caption);
    return flash_->State == Resting;
  }));
  const auto frames = FramesFromWrite();
  std::vector<std::vector<int>> commands;
  for (const auto& f : frames) commands.push_back(f[0] == 0xA4 ? std::vector<int>{0xA4} : f);
  EXPECT_EQ(commands, (std::vector<std::vector<int>>{{0xA4},
                                                     {0xA3, 9, 0},
                                                     {0xC5, 0, 0},
                                                     {0xC5, 0, 1},
                                                     {0xC5, 0, 2},
                                                     {0xC5, 0, 3},
                                                     {0xA1, 0, 0},  // the main module's boot code command
                                                     {0xA1, 2, 0},
                                                     {0xA1, 2, 1},
                                                     {0x36, 0, 0}}));
  // The boot blocks are NEWCOLDGO and the copies of the leading blocks.
  const auto blocks = unit_->FirmwareBlocks();
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], std::vector<uint8_t>(flash_->FileCopy().Block(8), flash_->FileCopy().Block(8) + 1024));
  EXPECT_EQ(std::memcmp(blocks[0].data(), "NEWCOLDGO", 9), 0);
  EXPECT_EQ(blocks[3], std::vector<uint8_t>(flash_->FileCopy().Block(2), flash_->FileCopy().Block(2) + 1024));
  EXPECT_EQ(EventsFromWrite(), (std::vector<int>{1, 11, 31, 32, 35, 38, 36, 39}));
  EXPECT_EQ(flash_->FirstBootBlocksSent, 1);
  EXPECT_EQ(flash_->MiddleBootBlocksSent, 2);
  EXPECT_EQ(flash_->LastBootBlocksSent, 1);
  EXPECT_EQ(progress.front(), "Sending boot packet number 1 of 4.");
  EXPECT_EQ(progress.back(), "Sending boot packet number 4 of 4.");
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Upgrade process completed.");
  EXPECT_EQ(flash_->UpgradeResult, 2);
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 0);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
  EXPECT_EQ(flash_->selected_module.Items[3], "Firmware Ver: 02.20");
  // Five seconds later the main module's configuration is read again.
  unit_->ClearFrames();
  int ticks = 0;
  ASSERT_TRUE(TickUntil([&] { return ++ticks && unit_->FrameCount() > 0; }, 700));
  EXPECT_EQ(Commands()[0], 0x35);
  EXPECT_GE(ticks, 499);
  EXPECT_LE(ticks, 502);
}

TEST_F(FlashCompletionTest, WhatFollowsAnAcceptedWriteDependsOnTheFile) {
  struct Case {
    const char* name;
    int address;
    ModuleFileSpec file;
    std::vector<std::vector<int>> after;  // the frames after the write command
  } cases[] = {
      {"main module, old boot format", 0, [] { auto s = ModuleSpec("M7340M1", 4); s.major = 3; s.minor = 5; return s; }(),
       {{0xA1, 0, 0}, {0xA1, 2, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}},
      {"main module below 2.00", 0, [] { auto s = ModuleSpec("M7340M1", 4); s.major = 1; s.minor = 30; return s; }(),
       {{0xA1, 2, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}},
      {"expander", 1, ModuleSpec("M7340A1", 3), {{0xA1, 7, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}},
      {"expander below 2.00", 1, [] { auto s = ModuleSpec("M7340A1", 3); s.major = 1; s.minor = 50; return s; }(),
       {{0xA1, 2, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    unit_->SetVersionAfterRestart(uint8_t(c.file.major), uint8_t(c.file.minor));
    ReadyToSend(c.address, ModuleUpgradeFile(c.file));
    Upgrade();
    EXPECT_EQ(flash_->State, Resting);
    EXPECT_EQ(flash_->UpgradeResult, 2);
    auto frames = FramesFromWrite();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(std::vector<std::vector<int>>(frames.begin() + 1, frames.end()), c.after);
  }
  // A P2 archive goes straight to PROGRAM mode.
  SetUpFresh();
  unit_->SetVersionAfterRestart(2, 10);
  ReadyToSend(2, P2Archive(3 * 1024, "M7340P2 2 10 3 1"), "p2.upg");
  prompts_.Clear();
  Upgrade();
  EXPECT_EQ(flash_->UpgradeResult, 2);
  const auto frames = FramesFromWrite();
  EXPECT_EQ(std::vector<std::vector<int>>(frames.begin() + 1, frames.end()),
            (std::vector<std::vector<int>>{{0xA1, 2, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}));
}

TEST_F(FlashCompletionTest, AnExpanderThatDoesNotAcknowledgeItsBootCodeCommandIsInitialised) {
  ReadyToSend(1, ModuleUpgradeFile(Module("M7340A1", 3)));
  // The boot-code command and the first two PROGRAM requests go unanswered.
  Inject(FaultKind::NoReply, UnitCommand::SetMode, 1);
  Send();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitBootCodeCommand; }));
  int ticks = 0;
  while (flash_->State == AwaitBootCodeCommand && ticks < 100) {
    Tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(flash_->State, InitialiseExpander);
  Inject(FaultKind::NoReply, UnitCommand::SetMode, 2, 1);  // the initialise command is answered
  ASSERT_TRUE(TickUntil([&] { return flash_->State == Resting; }));
  const auto frames = FramesFromWrite();
  EXPECT_EQ(std::vector<std::vector<int>>(frames.begin() + 1, frames.end()),
            (std::vector<std::vector<int>>{
                {0xA1, 7, 0}, {0xA1, 8, 0}, {0xA1, 2, 0}, {0xA1, 2, 0}, {0xA1, 2, 0}, {0xA1, 2, 1}, {0x36, 0, 0}}));
  EXPECT_EQ(flash_->UpgradeResult, 2);
}

TEST_F(FlashCompletionTest, BootTransferFailuresEndInTheReport) {
  struct Case {
    const char* name;
    SimulatedVeskUnit::FaultKind kind;
    UnitCommand command;
    int count, after;  // after: the operating-code frames of the same command
    // After the write; a failed boot block copies the newest middle block
    // sent into the list (here an operating-code block, event 28).
    std::vector<int> events;
    std::string finding;  // the line after the verdict
  };
  using F = SimulatedVeskUnit::FaultKind;
  const std::vector<Case> cases = {
      {"boot program mode unanswered", F::NoReply, UnitCommand::PrepareTransfer, 3, 1,
       {31, 44, 31, 44, 31, 45},
       "\tThe upgrade is partially completed - there is no response to the command to enter the boot code upgrade."},
      {"boot program mode with bad CRCs", F::BadCrc, UnitCommand::PrepareTransfer, 3, 1,
       {31, 33, 31, 33, 31, 34},
       "\tThe upgrade is partially completed - the response to the command to enter the boot code upgrade"},
      {"boot blocks with bad CRCs", F::BadCrc, UnitCommand::WriteFirmwareBlock, 2, 4,
       {31, 32, 35, 28, 42, 35, 28, 43},
       "\tThe upgrade is partially completed - the response to one of the boot code block transfers has checksum "
       "errors."},
      {"boot blocks acknowledged wrongly", F::WrongBlock, UnitCommand::WriteFirmwareBlock, 3, 4,
       {31, 32, 35, 28, 40, 31, 32, 35, 28, 40, 31, 32, 35, 28, 41},
       "\tThe upgrade is partially completed - the response to one of the boot code block transfers is invalid."},
      {"boot blocks unanswered", F::NoReply, UnitCommand::WriteFirmwareBlock, 3, 4, {31, 32, 35, 46, 35, 46, 35, 47},
       "\tThe upgrade is partially completed - there is no response to one of the boot code block transfers."},
      {"boot blocks answered with something else", F::WrongReplyCode, UnitCommand::WriteFirmwareBlock, 3, 4,
       {31, 32, 35, 46, 35, 46, 35, 47},
       "\tThe upgrade is partially completed - there is no response to one of the boot code block transfers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUpFresh();
    // Four operating-code blocks and one boot block.
    ReadyToSend(0, ModuleUpgradeFile(Module("M7340M1", 4)));
    Inject(c.kind, c.command, c.count, c.after);
    Upgrade();
    std::vector<int> events = EventsFromWrite();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(std::vector<int>(events.begin() + 2, events.end()), c.events);
    ExpectTerminated();
    if (flash_->reports.empty()) continue;
    const auto diagnosis = Diagnosis();
    EXPECT_TRUE(StartsWith(diagnosis, {"", kNotSuccessful, c.finding})) << ::testing::PrintToString(diagnosis);
    EXPECT_TRUE(Has(diagnosis, "\tThe unit will not function properly unless the boot code is upgraded as well."));
    EXPECT_TRUE(Has(diagnosis, "\tRepeat the upgrade."));
    EXPECT_EQ(flash_->reports.back().log, diagnosis);
  }
}

// ---- the check of the new version ----

TEST_F(FlashCompletionTest, ARestartingP2ModuleIsWaitedForShowingTheRoundsFromTheSixth) {
  unit_->SetVersionAfterRestart(2, 10, 8);
  ReadyToSend(2, P2Archive(2 * 1024, "M7340P2 2 10 3 1"), "p2.upg");
  std::vector<std::string> waits;
  Send();
  ASSERT_TRUE(TickUntil([&] {
    const std::string text = flash_->pgmactivity.Caption;
    if (text.rfind("Waiting for update", 0) == 0 && (waits.empty() || waits.back() != text)) waits.push_back(text);
    return !flash_->Running || flash_->State == Resting;
  }));
  EXPECT_EQ(flash_->UpgradeResult, 2);
  // Eight rounds report 0.0 (0 to 7), the ninth the new version.
  EXPECT_EQ(waits, (std::vector<std::string>{
                       "Waiting for update to complete",
                       "Waiting for update to complete [6], this may take a few minutes to complete.",
                       "Waiting for update to complete [7], this may take a few minutes to complete."}));
  EXPECT_EQ(flash_->StepCount, 8);
}

TEST_F(FlashCompletionTest, AP2ModuleThatStaysAtZeroIsGivenUpAfterSixtyFiveRounds) {
  unit_->SetVersionAfterRestart(2, 10, 1000);
  ReadyToSend(2, P2Archive(2 * 1024, "M7340P2 2 10 3 1"), "p2.upg");
  Upgrade(200000);
  EXPECT_EQ(flash_->State, Resting);
  EXPECT_EQ(flash_->Running, 0);
  EXPECT_EQ(flash_->StepCount, 65);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"The upgrade was not successful."}));
  size_t reads = 0;
  for (uint8_t c : Commands()) reads += c == 0x36;
  EXPECT_EQ(reads, 66u);
}

TEST_F(FlashCompletionTest, AModuleStillReportingItsOldVersionHasNotBeenUpgraded) {
  unit_->SetVersionAfterRestart(1, 10);  // the A1's version before
  ReadyToSend(1, ModuleUpgradeFile(Module("M7340A1", 3)));
  Upgrade();
  EXPECT_EQ(flash_->State, Resting);
  EXPECT_EQ(flash_->Running, 0);
  ASSERT_EQ(prompts_.MessageCount(), 1u);
  EXPECT_EQ(prompts_.Messages()[0].text, "The upgrade was not successful.");
  EXPECT_EQ(prompts_.Messages()[0].caption, "Error");
  EXPECT_EQ(flash_->pgmactivity.Caption.Get(), "Timeout waiting for upgrade to complete.");
  EXPECT_EQ(flash_->pgmstatus.Caption.Get(), "Upgrade was not successful");
  EXPECT_EQ(flash_->UpgradeResult, 1);
  EXPECT_EQ(flash_->Upgrading, 0);
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 0);
  EXPECT_TRUE(flash_->OpenFirmware.Enabled);
  EXPECT_TRUE(flash_->WriteFirmware.Enabled);
  EXPECT_TRUE(flash_->reports.empty());
  // The loaded file can be sent again.
  prompts_.Clear();
  unit_->SetVersionAfterRestart(2, 20);
  Upgrade();
  EXPECT_EQ(flash_->UpgradeResult, 2);
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(FlashCompletionTest, AUnitThatStopsAnsweringTheVersionCheckIsLost) {
  ReadyToSend(1, ModuleUpgradeFile(Module("M7340A1", 3)));
  Send();
  ASSERT_TRUE(TickUntil([&] { return flash_->State == RequestNewFirmware; }));
  Inject(FaultKind::NoReply, UnitCommand::ReadFirmwareConfig, 10);
  ASSERT_TRUE(TickUntil([&] { return flash_->State == AwaitNewFirmware; }));
  int ticks = 0;
  ASSERT_TRUE(TickUntil([&] { return ++ticks && flash_->State == Halted; }, 400));
  EXPECT_GE(ticks, 200);
  EXPECT_LE(ticks, 206);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Cannot complete task.\n"}));
  EXPECT_EQ(MainForm->FirmwareUpgradeRunning, 0);
}

}  // namespace
