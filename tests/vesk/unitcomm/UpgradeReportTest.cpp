// The upgrade failure report without its window: the history table, the
// diagnosis chosen by the last reply event with the lines the counters add
// or leave out, the error log file (its lines, its line ends, which of the
// ten files is written) and the long time format it leaves behind.
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/core/Formatting.h"
#include "tests/vesk/unitcomm/FlashFixture.h"

namespace {

namespace fs = std::filesystem;

class UpgradeReportTest : public FlashTest {
 protected:
  // A history of these events, one every 100 ms from tick 5000.
  void Events(const std::vector<uint16_t>& events) {
    history_.ClearHistory();
    for (size_t i = 0; i < events.size(); ++i) {
      history_.History[i].Event = events[i];
      history_.History[i].TickCount = uint32_t(5000 + 100 * i);
    }
    history_.HistoryCount = uint8_t(events.size());
  }
  std::string LogFolder() const { return Folder() + "logs/"; }
  // Builds the report; its page below the history, without spacers.
  std::vector<std::string> Diagnosis(RecordingReport& report) {
    report.BuildPage();
    const auto texts = report.Texts();
    return std::vector<std::string>(texts.begin() + 2 + history_.HistoryCount, texts.end());
  }
  std::vector<std::string> Diagnosis(int fileType = 80) {
    RecordingReport report(history_, fileType, LogFolder());
    return Diagnosis(report);
  }
  static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // The lines appear in this order (others may lie between them).
  static bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    auto at = lines.begin();
    for (const std::string& w : wanted) {
      at = std::find(at, lines.end(), w);
      if (at == lines.end()) return false;
      ++at;
    }
    return true;
  }
  UpgradeHistory history_;
};

const std::string kContact = SupportContact;
const std::string kCommsFailure = "\tA communications failure has occurred at this step.";

// ---- the history table ----

TEST_F(UpgradeReportTest, HistoryRowsShowTimesDirectionsAndActions) {
  struct Row {
    uint16_t event;
    uint8_t count, block;
    uint32_t tick;
    const char* text;
    bool reply;
  } rows[] = {
      {22, 0, 0, 1000, "000.000\t       \tCommand:\tEnter program mode", false},
      {27, 0, 0, 1850, "000.850\t00.850\tResponse:\tProgram mode command accepted", true},
      {28, 0, 0, 1900, "000.900\t       \tCommand:\tSend data packet 1", false},
      {18, 2, 3, 13345, "012.345\t11.445\tResponse:\tCRC error in returned message - second occurance", true},
      {16, 1, 3, 13400, "012.400\t00.055\tResponse:\tTimeout - no response - first occurance", true},
      {17, 3, 3, 13500, "012.500\t00.100\tResponse:\tTimeout - no response - third occurance", true},
      {19, 4, 3, 13600, "012.600\t00.100\tResponse:\tCRC error in returned message", true},
      {12, 2, 0, 13700, "012.700\t       \tCommand:\tSend first data packet", false},
      {37, 0, 4, 13800, "012.800\t       \tCommand:\tSend boot data packet 5", false},
      {50, 0, 0, 13900, "012.900\t       \tCommand:\tRequest errors", false},
      {51, 1, 0, 14000, "013.000\t00.100\tResponse:\tBlock write fallure - first occurance", true},
      {11, 0, 0, 14100, "013.100\t00.100\tResponse:\t???", true},
      {99, 0, 0, 14200, "013.200\t00.100\tResponse:\t???", true},
      {1, 0, 0, 1235500, "1234.500\t       \tCommand:\tStart flash process", false},
      {68, 0, 0, 1236000, "1235.000\t00.500\tResponse:\tNo errors reported but not enough blocks written", true},
  };
  history_.ClearHistory();
  for (const Row& r : rows) {
    UpgradeHistoryEntry& e = history_.History[history_.HistoryCount++];
    e.Event = r.event;
    e.Count = r.count;
    e.Block = r.block;
    e.TickCount = r.tick;
  }
  RecordingReport report(history_, 80, LogFolder());
  report.BuildPage();
  ASSERT_GE(report.lines.size(), 2 + std::size(rows));
  EXPECT_EQ(report.lines[0].text, "Time (seconds)\tDirection\tAction\t");
  EXPECT_TRUE(report.lines[0].bold);
  EXPECT_EQ(report.lines[1].text, "Start\tInterval\tDirection\tAction\t");
  EXPECT_FALSE(report.lines[1].bold);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const RecordingReport::Line& line = report.lines[2 + i];
    EXPECT_EQ(line.text, rows[i].text);
    EXPECT_EQ(line.colour, rows[i].reply ? RecordingReport::kReplyColour : RecordingReport::kTextColour) << line.text;
    EXPECT_FALSE(line.bold) << line.text;
    EXPECT_EQ(line.tabs, (std::vector<int>{5, 12, 20, 50})) << line.text;
  }
  // None of the rows is in the log file.
  for (const std::string& l : LogFileLines(report.LogFileName())) EXPECT_EQ(l.find("Command:"), std::string::npos) << l;
}

TEST_F(UpgradeReportTest, TimesAreUnsignedDifferencesOfTheTickCount) {
  Events({22, 27});
  history_.History[0].TickCount = 0xFFFFFF00u;
  history_.History[1].TickCount = 0x100u;
  RecordingReport report(history_, 80, LogFolder());
  report.BuildPage();
  EXPECT_EQ(report.lines[3].text, "000.512\t00.512\tResponse:\tProgram mode command accepted");
}

// ---- the diagnosis ----

TEST_F(UpgradeReportTest, TheWrongBlockDiagnosisInTheLogFile) {
  Events({22, 27, 12, 14, 28, 20, 28, 20, 28, 21});
  history_.RestartBlock = 12;
  history_.AbortBlock = 12;
  RecordingReport report(history_, 80, LogFolder());
  report.BuildPage();
  std::string log;
  ASSERT_TRUE(platform::ReadWholeFile(report.LogFileName(), log));
  const std::string expected =
      "\r\nThe upgrade was not successsful.\r\n"
      "\tA communications failure has occurred at this step.\r\n"
      "\tToo many errors indicating the wrong block was sent during the transfer data block command.\r\n"
      "\tThe upgrade process was terminated before all of the data was sent.\r\n"
      "\tThe failures occured at block 12 both times.\r\n"
      "\r\nRecommendation:\r\n"
      "Follow these steps:\r\n\r\n"
      "\t1.\tRemove power from the Vesk.\r\n"
      "\t2.\tShut this program down and then restart it.\r\n"
      "\t3.\tSelect 'Upgrade Module Firmware' from the File menu again.\r\n"
      "\t4.\tConfirm that the serial port is correct.\r\n"
      "\t\t\tIf it connected using a USB port and the selection does not show (USB)\r\n"
      "\t\t\tunplug the USB cable for 5 seconds then plug it back in.\r\n"
      "\t5.\tIn the upgrade utility press the 'Connect' button.\r\n"
      "\t6.\tApply power to the Vesk and proceed.\r\n"
      "\tIf this failure happens again contact " +
      kContact + "\r\n" + "\r\nThe results shown on this page have been saved in the file " + report.LogFileName() +
      "\r\n";
  EXPECT_EQ(log, expected);
  EXPECT_EQ(report.LogFileName(), LogFolder() + "errorlog0.log");
  EXPECT_FALSE(report.LogOpen());  // closed when the diagnosis is done
  // On the page: the verdict red and bold, the steps with their tab stops,
  // a 1-point spacer after each detail.
  const auto& lines = report.lines;
  auto at = [&](const std::string& text) {
    return std::find_if(lines.begin(), lines.end(), [&](const RecordingReport::Line& l) { return l.text == text; });
  };
  auto verdict = at("The upgrade was not successsful.");
  ASSERT_NE(verdict, lines.end());
  EXPECT_EQ(verdict->colour, RecordingReport::kHeadingColour);
  EXPECT_TRUE(verdict->bold);
  EXPECT_EQ((verdict - 1)->text, "");  // the line feed before it
  EXPECT_EQ((verdict + 1)->size, 1);   // the spacer
  EXPECT_EQ((verdict + 2)->colour, RecordingReport::kTextColour);
  EXPECT_EQ((verdict + 2)->tabs, (std::vector<int>{3, 5, 30, 50}));
  auto recommendation = at("Recommendation:");
  ASSERT_NE(recommendation, lines.end());
  EXPECT_TRUE(recommendation->bold);
  auto step = at("\t1.\tRemove power from the Vesk.");
  ASSERT_NE(step, lines.end());
  EXPECT_FALSE(step->bold);
  EXPECT_EQ(step->tabs, (std::vector<int>{3, 5, 8, 50}));
}

TEST_F(UpgradeReportTest, TheLastReplyEventChoosesTheDiagnosisAndTheCountersItsLines) {
  struct Case {
    const char* name;
    std::vector<uint16_t> events;
    std::function<void(UpgradeHistory&)> counters;
    int fileType;
    std::vector<std::string> lines;   // in this order
    std::vector<std::string> absent;  // not there
  };
  auto none = [](UpgradeHistory&) {};
  const std::string andCrc = "\tAnd there were CRC errors in the response messages after the request errors command.";
  const std::string andTimeouts =
      "\tAnd there were also failures where there was no response message after the request errors command.";
  const std::string andWriteTimeouts =
      "\tAnd there were failures where there was no response message after the write flash command.";
  const std::string andWriteCrc =
      "\tAnd there were also CRC errors in the response messages after the write flash command.";
  const std::string unknown =
      "\tThe status of the upgrade is unkown because the error request does not return any information.";
  const std::string bootLine = "\tThe unit will not function properly unless the boot code is upgraded as well.";
  const std::string blocksCorrect = "\tAlso, the number of reported flash blocks is correct.";
  const std::string continueGroup = "\n\tDepending on where the failure occurred the Vesk may not function at this point.";
  const std::string checkVersion = "\tIf the Vesk responds check the firmware version to see if it has been upgraded.";
  const std::string again = "\tIf this failure happens again contact " + kContact;
  const std::vector<Case> cases = {
      {"2 alone", {1, 3, 50, 62, 1, 2}, none, 80,
       {"The upgrade was not successsful.", "\tToo many CRC errors in the response messages after the write flash command.",
        "Recommendation:", "", "\tDepending on where the failure occurred the Vesk may not function at this point.",
        "\tIf this is the case contact " + kContact, "\tOtherwise try to continue with the upgrade.", again},
       {andCrc}},
      {"2 with bad error replies", {1, 3, 50, 59, 50, 2}, [](UpgradeHistory& h) { h.ErrorReplyCrcErrors = 1; }, 80,
       {"\tToo many CRC errors in the response messages after the write flash command.", andCrc, "Recommendation:"}, {}},
      {"7 alone", {1, 6, 50, 65, 1, 7}, none, 80,
       {"\tToo many failures where there was no response message after the write flash command."}, {andTimeouts}},
      {"7 with unanswered error requests", {1, 6, 50, 53, 7}, [](UpgradeHistory& h) { h.ErrorRequestTimeouts = 1; },
       80, {"\tToo many failures where there was no response message after the write flash command.", andTimeouts}, {}},
      {"17", {22, 27, 12, 16, 16, 17}, none, 80,
       {"\tToo many failures where there was no response message after the transfer data block command.",
        "\tThe upgrade process was terminated before all of the data was sent.", "Recommendation:", again},
       {continueGroup}},
      {"19", {22, 27, 12, 18, 18, 19}, none, 80,
       {"\tToo many CRC errors in the response messages after the transfer data block command."}, {}},
      {"21 at two blocks", {20, 21}, [](UpgradeHistory& h) { h.RestartBlock = 12, h.AbortBlock = 13; }, 80,
       {"\tThe failures occured at block 12 and block 13."}, {}},
      {"24", {22, 23, 22, 23, 22, 24}, none, 80,
       {"\tToo many failures where there was no response message after the enter program mode command.",
        "\tThe upgrade process was terminated before any data was sent."},
       {}},
      {"34", {31, 33, 31, 33, 31, 34}, none, 16,
       {"\tThe upgrade is partially completed - the response to the command to enter the boot code upgrade",
        "\thas checksum errors.", bootLine, "\tThe upgrade process must be repeated to allow the boot section to be done",
        "Recommendation:",
        "\tIf the Vesk responds the firmware version will indicate the new version even though the upgrade is not "
        "complete.",
        "\tRepeat the upgrade.", again},
       {kCommsFailure}},
      {"41", {40, 41}, none, 16,
       {"\tThe upgrade is partially completed - the response to one of the boot code block transfers is invalid.",
        bootLine},
       {}},
      {"43", {42, 43}, none, 16,
       {"\tThe upgrade is partially completed - the response to one of the boot code block transfers has checksum "
        "errors."},
       {}},
      {"45", {44, 44, 45}, none, 16,
       {"\tThe upgrade is partially completed - there is no response to the command to enter the boot code upgrade."},
       {}},
      {"47", {46, 46, 47}, none, 16,
       {"\tThe upgrade is partially completed - there is no response to one of the boot code block transfers."}, {}},
      {"52 at one block", {51, 52}, [](UpgradeHistory& h) { h.LastFailedWriteBlock = 7, h.FinalFailedWriteBlock = 7; },
       80,
       {"\tToo many failures indicating that one of the flash memory blocks did not program properly.",
        "\tThe failures occured at block 7 both times.", "Recommendation:", "",
        "\tDepending on where the failure occurred the Vesk may not function at this point."},
       {kCommsFailure}},
      {"52 at two blocks", {51, 52}, [](UpgradeHistory& h) { h.LastFailedWriteBlock = 7, h.FinalFailedWriteBlock = 9; },
       80, {"\tThe failures occured at block 7 and block 9."}, {}},
      {"54 alone", {53, 53, 54}, none, 80,
       {kCommsFailure, "", "\tToo many failures where there was no response message after the request errors command.",
        unknown, "\tIt is possible that the upgrade completed before the communications failure.", "Recommendation:",
        checkVersion, "\tIf the new firmware version is shown the upgrade was a success - exit the utility.",
        "\tIf the new firmware version is not shown proceed with the upgrade.",
        "\tIf the Vesk does not respond contact " + kContact},
       {andWriteTimeouts}},
      {"54 after write time-outs", {6, 53, 54}, [](UpgradeHistory& h) { h.WriteTimeouts = 1; }, 80,
       {"\tToo many failures where there was no response message after the request errors command.", andWriteTimeouts,
        unknown},
       {}},
      {"56", {55, 56}, none, 80,
       {"\tA communication failure or hardware failure has occurred.", "\tToo many checksum failures on transferred data.",
        "Recommendation:", again},
       {}},
      {"58", {57, 58}, none, 80,
       {"\tToo many failures where there was an invalid response message after the request errors command.", unknown,
        checkVersion},
       {}},
      {"60 alone", {59, 60}, none, 80,
       {"\tA communication failure has occurred.",
        "\tToo many CRC errors in the response messages after the request errors command.", unknown},
       {andWriteCrc}},
      {"60 after bad write replies", {3, 59, 60}, [](UpgradeHistory& h) { h.WriteCrcErrors = 1; }, 80,
       {"\tToo many CRC errors in the response messages after the request errors command.", andWriteCrc, unknown}, {}},
      {"61, no result, a main-module file", {5, 61}, none, 16,
       {"Possible problem detected during the upgrade process.",
        "\tThe response to the write flash command had a CRC error but the time taken ",
        "\tto respond was long enough that the upgrade may have occurred.", blocksCorrect,
        "\tNo other errors were reported so the upgrade process was allowed to continue.",
        "\tCommunications were lost before the upgrade status could be confirmed.", "Recommendation:",
        "\tIf the Vesk responds it may show the new firmware version even though the boot code",
        "\thas not been upgraded.", "\tProceed with the upgrade.", "\tIf the Vesk does not respond contact " + kContact},
       {}},
      {"61, failed, another file", {5, 61}, [](UpgradeHistory& h) { h.UpgradeResult = 1; }, 80,
       {"\tNo other errors were reported so the upgrade process was allowed to continue.", "\tThe upgrade has failed.",
        "Recommendation:", "\t5.\ttIf the Vesk does not respond contact " + kContact},
       {blocksCorrect}},
      {"61, succeeded", {5, 61}, [](UpgradeHistory& h) { h.UpgradeResult = 2; }, 80,
       {"\tNo other errors were reported so the upgrade process was allowed to continue.", "\tThe upgrade was successful."},
       {"Recommendation:"}},
      {"11, no errors", {1, 11}, none, 80, {"\tThe upgrade was successful."},
       {"Recommendation:", "\tThe upgrade was successful but some errors occurred:"}},
      {"11 with errors", {1, 11},
       [](UpgradeHistory& h) { h.WriteCrcErrors = 1, h.UnknownErrorReplies = 2, h.BlockTimeouts = 1, h.ProgramModeCrcErrors = 1; },
       80,
       {"\tThe upgrade was successful but some errors occurred:",
        "\t\tA message CRC error in the response to a write flash command.",
        "\t\tAn invalid response to a request errors command.", "\t\tNo response to a transfer block command.",
        "\t\tA message CRC error in the response to an enter program mode command."},
       {"\tThe upgrade was successful.", "\t\tNo response to a write flash command.", "Recommendation:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    history_ = UpgradeHistory();
    Events(c.events);
    c.counters(history_);
    RecordingReport report(history_, c.fileType, LogFolder());
    const std::vector<std::string> diagnosis = Diagnosis(report);
    EXPECT_TRUE(InOrder(diagnosis, c.lines)) << ::testing::PrintToString(diagnosis);
    for (const std::string& line : c.absent) EXPECT_FALSE(Contains(diagnosis, line)) << line;
    // The page's lines are the log file's, the closing line last.
    EXPECT_EQ(LogFileLines(report.LogFileName()), diagnosis);
    ASSERT_FALSE(diagnosis.empty());
    EXPECT_EQ(diagnosis.back(), "The results shown on this page have been saved in the file " + report.LogFileName());
  }
}

TEST_F(UpgradeReportTest, EventsWithoutADiagnosisWriteOnlyTheClosingLine) {
  for (const std::vector<uint16_t>& events : std::vector<std::vector<uint16_t>>{{1, 10, 50, 10, 48}, {22, 27, 12, 14}}) {
    Events(events);
    RecordingReport report(history_, 80, LogFolder());
    const std::vector<std::string> diagnosis = Diagnosis(report);
    EXPECT_EQ(diagnosis, (std::vector<std::string>{"", "The results shown on this page have been saved in the file " +
                                                           report.LogFileName()}));
  }
}

TEST_F(UpgradeReportTest, AHistoryWithoutRepliesLeavesAnEmptyLogFile) {
  for (const std::vector<uint16_t>& events : std::vector<std::vector<uint16_t>>{{}, {22, 12, 28, 1, 50, 29, 30}}) {
    Events(events);
    RecordingReport report(history_, 80, LogFolder());
    report.BuildPage();
    // The two heading lines and the history only.
    EXPECT_EQ(report.Texts().size(), 2 + events.size());
    EXPECT_FALSE(report.LogOpen());
    std::string log = "x";
    ASSERT_TRUE(platform::ReadWholeFile(report.LogFileName(), log));
    EXPECT_EQ(log, "");
  }
}

TEST_F(UpgradeReportTest, WithoutAWritableLogFolderThePageLosesOnlyItsClosingLine) {
  Events({22, 23, 22, 23, 22, 24});
  const std::vector<std::string> written = Diagnosis();
  // A folder below a plain file cannot be made.
  WriteFile("plain", {1});
  RecordingReport report(history_, 80, Folder() + "plain/logs/");
  const std::vector<std::string> page = Diagnosis(report);
  EXPECT_EQ(page, std::vector<std::string>(written.begin(), written.end() - 2));
  EXPECT_FALSE(fs::exists(report.LogFileName()));
  EXPECT_TRUE(prompts_.Messages().empty());
}

// ---- which log file ----

TEST_F(UpgradeReportTest, TheLogFileIsTheFirstMissingOrTheOldestOfTen) {
  using namespace std::chrono_literals;
  const fs::file_time_type base = fs::file_time_type::clock::now() - 1h;
  struct Case {
    const char* name;
    // Modification time of each file present, from base (-1: missing).
    std::vector<std::chrono::microseconds> times;
    int chosen;
  };
  auto seconds = [](std::initializer_list<int> s) {
    std::vector<std::chrono::microseconds> out;
    for (int v : s) out.push_back(v < 0 ? std::chrono::microseconds(-1) : std::chrono::microseconds(v * 1000000LL));
    return out;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"0 to 3", seconds({0, 1, 2, 3}), 4},
      {"a gap", seconds({0, 1, -1, 3}), 2},
      {"ten written in turn", seconds({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 0},
      {"0 written again", seconds({10, 1, 2, 3, 4, 5, 6, 7, 8, 9}), 1},
      {"0 to 2 written after 3 to 9", seconds({17, 18, 19, 10, 11, 12, 13, 14, 15, 16}), 3},
      {"9 the oldest", seconds({1, 2, 3, 4, 5, 6, 7, 8, 9, 0}), 9},
      {"all at one time", seconds({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 9},
      {"closer than a millisecond", {0us, 100us, 200us, 300us, 400us, 500us, 600us, 700us, 800us, 900us}, 9},
      {"a millisecond apart", {0us, 1000us, 2000us, 3000us, 4000us, 5000us, 6000us, 7000us, 8000us, 9000us}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder() + "choice" + std::to_string(&c - cases.data()) + "/";
    ASSERT_TRUE(platform::MakeFolders(folder));
    for (size_t n = 0; n < c.times.size(); ++n) {
      if (c.times[n].count() < 0) continue;
      const std::string name = folder + "errorlog" + std::to_string(n) + ".log";
      ASSERT_TRUE(platform::WriteFileAtomically(name, std::string("old")));
      fs::last_write_time(name, base + c.times[n]);
    }
    EXPECT_EQ(UpgradeFailureReport::ChooseLogFile(folder), folder + "errorlog" + std::to_string(c.chosen) + ".log");
  }
}

TEST_F(UpgradeReportTest, ReportsWrittenInTurnReuseTheOldestFile) {
  Events({22, 23, 22, 23, 22, 24});
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) {
    RecordingReport report(history_, 80, LogFolder());
    report.BuildPage();
    names.push_back(fs::path(report.LogFileName()).filename().string());
    // Each file a second older than the next.
    fs::last_write_time(report.LogFileName(), fs::file_time_type::clock::now() - std::chrono::hours(1) +
                                                  std::chrono::seconds(i));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"errorlog0.log", "errorlog1.log", "errorlog2.log", "errorlog3.log",
                                             "errorlog4.log", "errorlog5.log", "errorlog6.log", "errorlog7.log",
                                             "errorlog8.log", "errorlog9.log", "errorlog0.log", "errorlog1.log"}));
  // The file chosen again holds only the last report.
  const auto lines = LogFileLines(LogFolder() + "errorlog1.log");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "The upgrade was not successsful."), 1);
}

// ---- the long time format ----

TEST_F(UpgradeReportTest, AfterAReportTheActivityLogCarriesTheWeekday) {
  clock_.SetLocalTime({2026, 1, 1, 9, 5, 4, 0, 5});  // a Thursday
  engine_->AddLogLine("before");
  { RecordingReport report(history_, 80, LogFolder()); }
  engine_->AddLogLine("after");
  EXPECT_EQ(platform::LongTimeFormat(), "hh:nn:ss dddd");
  ASSERT_EQ(log_.lines.Count(), 2);
  EXPECT_EQ(log_.lines[0], "09:05:04  before");
  EXPECT_EQ(log_.lines[1], "09:05:04 Thursday  after");
}

}  // namespace
