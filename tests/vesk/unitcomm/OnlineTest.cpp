#include <cstring>

#include "tests/vesk/unitcomm/TransferFixture.h"
#include "vesk/unitcomm/engine/EventLog.h"
#include "vesk/unitcomm/Timeform.h"

using unitproto::UnitCommand;
using Fault = bench::SimulatedVeskUnit::Fault;
using FaultKind = bench::SimulatedVeskUnit::FaultKind;

namespace {

uint8_t Bcd(int n) { return uint8_t((n / 10) * 16 + n % 10); }

class OnlineTest : public TransferTest {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    StartUnitOnPty();
    platform::LocalTime today;
    today.year = 2024;
    today.month = 3;
    today.day = 5;
    today.hour = 9;
    clock_.SetLocalTime(today);
  }
  static platform::TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    return platform::EncodeDate(y, m, d) + platform::EncodeTime(h, n, s, 0);
  }
};

// ---------------------------------------------------------------------------
// Clock

TEST_F(OnlineTest, SendingTheClockPutsItsTextIntoSetClock) {
  TSystemTimeForm form(nullptr);
  form.SetBoth(At(2024, 3, 5, 7, 8, 9));
  // The reply is held while the dialog is looked at (the whole exchange may
  // otherwise end within the first tick).
  unit_->InjectFault({FaultKind::LateReply, int(UnitCommand::SetClock), 1});
  form.WriteBtnClick();
  EXPECT_EQ(engine_->OnlineArmed, 1);
  ASSERT_TRUE(TickUntil([&] { return unit_->HasHeldReply(); }));
  EXPECT_FALSE(form.ReadBtn->Enabled() || form.WriteBtn->Enabled() || form.ClockBtn->Enabled() ||
               form.ExitBtn->Enabled());
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  auto frames = FramesOf(UnitCommand::SetClock);
  ASSERT_EQ(frames.size(), 1u);
  const std::string text = "2024/03/05  07:08:09 Tuesday";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(frames[0].data() + 5), text.size()), text);
  EXPECT_EQ(frames[0][5 + text.size()], 0);
  EXPECT_EQ(unit_->ClockText(), text);
  EXPECT_EQ(engine_->pgmstatus.Caption, "Clock updated.");
  EXPECT_TRUE(Logged("Updating the clock."));
  EXPECT_TRUE(form.ReadBtn->Enabled() && form.ExitBtn->Enabled());
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(OnlineTest, TheClockTextDoesNotChangeTheProgramsFormats) {
  platform::ScopedFormatSettings keep;
  // After the upgrade failure report the log carries the weekday.
  platform::SetLongTimeFormat("hh:nn:ss dddd");
  platform::SetShortDateFormat("d/m/yy");
  TSystemTimeForm form(nullptr);
  form.SetBoth(At(2030, 11, 2, 23, 0, 1));
  engine_->StartOperation(opWriteClock);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(unit_->ClockText(), "2030/11/02  23:00:01 Saturday");
  EXPECT_EQ(platform::LongTimeFormat(), "hh:nn:ss dddd");
  EXPECT_EQ(platform::ShortDateFormat(), "d/m/yy");
  EXPECT_EQ(platform::DateSeparator(), '/');
  bool found = false;
  for (int i = 0; i < log_.Count(); ++i) found |= log_.Line(i) == "09:00:00 Tuesday  Updating the clock.";
  EXPECT_TRUE(found) << log_.Line(0);
}

TEST_F(OnlineTest, RetrievingTheClockFillsBothPickers) {
  TSystemTimeForm form(nullptr);
  unit_->SetClockText("2031/12/24  18:30:05 Wednesday");
  form.ReadBtnClick();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(form.SysDate->DateTime(), At(2031, 12, 24, 18, 30, 5));
  EXPECT_EQ(form.SysTime->DateTime(), At(2031, 12, 24, 18, 30, 5));
  EXPECT_EQ(engine_->ClockText, "2031/12/24  18:30:05 Wednesday");
  EXPECT_TRUE(prompts_.Messages().empty());
  EXPECT_TRUE(Logged("Retrieving clock."));
}

TEST_F(OnlineTest, AReceivedClockTextThatIsNotATime) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"20X4/03/05  07:08:09 Tuesday", "Received year is invalid"},
      {"2024/0a/05  07:08:09 Tuesday", "Received month is invalid"},
      {"2024/03", "Received date is invalid"},
      {"2024/03/05  07:0x:09 Tuesday", "Received minute is invalid"},
      {"2024/03/05  07:08:", "Received second is invalid"},
      {"2024/02/30  07:08:09 Friday", "2024/02/30  07:08:09 Friday  Received time is invalid yyyy/mm/dd "},
      {"2024/03/05  25:08:09 Tuesday", "2024/03/05  25:08:09 Tuesday  Received time is invalid yyyy/mm/dd "},
      // Outside the pickers' range: refused here, not by the picker.
      {"1999/12/31  07:08:09 Friday", "1999/12/31  07:08:09 Friday  Received time is invalid yyyy/mm/dd "},
  };
  TSystemTimeForm form(nullptr);
  for (const auto& c : cases) {
    prompts_.Clear();
    form.SetBoth(At(2024, 1, 1, 1, 1, 1));
    unit_->SetClockText(c.text);
    engine_->StartOperation(opReadClock);
    ASSERT_TRUE(RunToEnd());
    auto msgs = prompts_.Messages();
    ASSERT_EQ(msgs.size(), 1u) << c.text;
    EXPECT_EQ(msgs[0].text, c.message);
    EXPECT_EQ(msgs[0].caption, "Retrieve Time");
    EXPECT_EQ(form.SysDate->DateTime(), At(2024, 1, 1, 1, 1, 1)) << "the pickers keep their values";
    EXPECT_EQ(platform::ShortDateFormat(), "m/d/yyyy");
  }
}

TEST_F(OnlineTest, AClockTextFillingItsFieldIsBounded) {
  TSystemTimeForm form(nullptr);
  unit_->SetClockText("2031/12/24  18:30:05 " + std::string(200, 'W'));
  engine_->StartOperation(opReadClock);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(engine_->ClockText.size(), 128u);
  EXPECT_EQ(form.SysDate->DateTime(), At(2031, 12, 24, 18, 30, 5));
}

// ---------------------------------------------------------------------------
// Erase

TEST_F(OnlineTest, EraseOverAComPortWithNoReply) {
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  engine_->StartOperation(opEraseEventLog);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 91 && unit_->FrameCount() == size_t(i + 1) && SerialPort->Sending == 0; }));
    clock_.Advance(3001);
  }
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(unit_->WaitForFrames(4));
  EXPECT_EQ(unit_->Commands(), std::vector<uint8_t>(4, uint8_t(UnitCommand::EraseEventLog)));
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Check the connections to the unit.");
}

TEST_F(OnlineTest, EraseAcceptedOverTcpClosesTheConnection) {
  MainForm->SerialPortNumber = kPortChoiceInternet;
  engine_->ClientSocket1.Port = unit_->StartTcp();
  unit_->SetEventLogBlocks({std::vector<uint8_t>(1024, 1)});
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  ASSERT_TRUE(Run(opEraseEventLog));
  EXPECT_EQ(engine_->pgmstatus.Caption, "Erase Event Logs.");
  EXPECT_TRUE(unit_->EventLogBlocks().empty());
  auto erase = FramesOf(UnitCommand::EraseEventLog);
  ASSERT_EQ(erase.size(), 1u);
  EXPECT_EQ(erase[0][2], 0xFF);
  EXPECT_EQ(erase[0][3], 0xFF);
  EXPECT_EQ(erase[0].size(), 1031u);
  EXPECT_FALSE(engine_->ClientSocket1.Active());
}

// ---------------------------------------------------------------------------
// Event-log read

class EventLogReadTest : public OnlineTest {
 protected:
  // A record of a day (code 5 "Change to ON"), its text naming it.
  static EventLogRecord Event(int y, int m, int d, const std::string& name) {
    EventLogRecord r{};
    r.Code = 5;
    r.Year = Bcd(y - 2000);
    r.Month = Bcd(m);
    r.Day = Bcd(d);
    r.Hour = 0x10;
    std::memcpy(r.Text, name.data(), std::min(name.size(), sizeof r.Text));
    return r;
  }
  static EventLogRecord Empty() {
    EventLogRecord r;
    std::memset(&r, 0xFF, sizeof r);
    return r;
  }
  // Blocks of records; records beyond a list are empty.
  static std::vector<std::vector<uint8_t>> Blocks(const std::vector<std::vector<EventLogRecord>>& blocks) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& records : blocks) {
      std::vector<uint8_t> block(1024, 0xFF);
      for (size_t i = 0; i < records.size() && i < 16; ++i) std::memcpy(&block[i * 64], &records[i], 64);
      out.push_back(block);
    }
    return out;
  }
  // The user opens the form, which starts the read with the box's range
  // (at first "Recent Events"), and presses Stop while block 0 is asked
  // for: the read ends with the block in hand, and the machine waits.
  void FirstPass() {
    Open();
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 72; }));
    EXPECT_EQ(engine_->StartBtn.Caption, "Stop");
    engine_->StartBtnClick();
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 74; }));
  }
  void Open() {
    engine_->SetEventLogLayout();
    engine_->StartOperation(opReadEventLog);
  }
  void ReadRange(int item) {
    engine_->EventSelectBox.ItemIndex = item;
    unit_->ClearFrames();
    engine_->StartBtnClick();
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 74; }));
  }
  std::vector<int> RequestedBlocks() const {
    std::vector<int> out;
    for (const auto& f : FramesOf(UnitCommand::ReadEventLogBlock)) out.push_back(f[2] * 256 + f[3]);
    return out;
  }
  std::vector<std::string> Shown() const { return engine_->EventLogMemo.Lines.ToVector(); }
  static std::string Named(int y, int m, int d, const std::string& name) {
    std::string line;
    return DecodeEventLogRecord(line, nullptr, Event(y, m, d, name));
  }
  void CloseForm() {
    engine_->CloseBtnClick();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(engine_->SerialPortOpen, 0);
  }
};

TEST_F(EventLogReadTest, ReadAllEventsStopsAtTheEmptyRecordsOfTheLastBlock) {
  std::vector<std::vector<EventLogRecord>> log(3);
  for (int i = 0; i < 40; ++i) log[size_t(i / 16)].push_back(Event(2024, 3, 1, "event " + std::to_string(i)));
  unit_->SetEventLogBlocks(Blocks(log));
  FirstPass();
  EXPECT_EQ(RequestedBlocks(), std::vector<int>{0});
  EXPECT_EQ(Shown().size(), 16u);
  EXPECT_EQ(engine_->StartBtn.Caption, "Start");
  EXPECT_TRUE(engine_->SaveBtn.Enabled && engine_->CloseBtn.Enabled && engine_->EventSelectBox.Enabled);
  EXPECT_TRUE(Logged("Data transfer stopped."));

  ReadRange(4);
  EXPECT_EQ(RequestedBlocks(), (std::vector<int>{0, 1, 2}));
  auto lines = Shown();
  ASSERT_EQ(lines.size(), 40u);
  // Each block from its last record back to its first.
  EXPECT_EQ(lines[0], Named(2024, 3, 1, "event 15"));
  EXPECT_EQ(lines[15], Named(2024, 3, 1, "event 0"));
  EXPECT_EQ(lines[16], Named(2024, 3, 1, "event 31"));
  EXPECT_EQ(lines[39], Named(2024, 3, 1, "event 32"));
  CloseForm();
}

TEST_F(EventLogReadTest, AnEmptyRecordInBlockZeroIsSkippedWithoutStopping) {
  std::vector<std::vector<EventLogRecord>> log(2);
  for (int i = 0; i < 16; ++i) log[0].push_back(i == 7 ? Empty() : Event(2024, 3, 1, "a" + std::to_string(i)));
  log[1].push_back(Event(2024, 3, 1, "b0"));
  unit_->SetEventLogBlocks(Blocks(log));
  FirstPass();
  ReadRange(4);
  EXPECT_EQ(RequestedBlocks(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Shown().size(), 16u);
  CloseForm();
}

TEST_F(EventLogReadTest, RangesStopAtTheFirstOlderRecord) {
  struct Case {
    int item;
    platform::LocalTime today;
    std::vector<std::array<int, 3>> dates;  // newest first, as the unit keeps them
    size_t shown;
  } cases[] = {
      // "Read 1 Day": the older record is not shown; the rest of the block
      // in hand still is.
      {1, {2024, 3, 5}, {{2024, 3, 5}, {2024, 3, 5}, {2024, 3, 4}, {2024, 3, 5}}, 3},
      // "Read 1 Week": eight calendar days, today included.
      {2, {2024, 3, 5}, {{2024, 3, 1}, {2024, 2, 27}, {2024, 2, 26}}, 2},
      // "Read 1 Month": the same day one month back; in January, December.
      {3, {2024, 1, 15}, {{2024, 1, 2}, {2023, 12, 15}, {2023, 12, 14}}, 2},
      // On the 31st after a 30-day month, the last day of that month.
      {3, {2023, 5, 31}, {{2023, 5, 1}, {2023, 4, 30}, {2023, 4, 29}}, 2},
      // 29-31 March: the end of February.
      {3, {2023, 3, 30}, {{2023, 3, 1}, {2023, 2, 28}, {2023, 2, 27}}, 2},
      {3, {2024, 3, 31}, {{2024, 3, 1}, {2024, 2, 29}, {2024, 2, 28}}, 2},
  };
  for (const auto& c : cases) {
    clock_.SetLocalTime(c.today);
    std::vector<EventLogRecord> records;
    for (const auto& d : c.dates) records.push_back(Event(d[0], d[1], d[2], "x"));
    // Records are taken from the block's last one: store them reversed.
    std::reverse(records.begin(), records.end());
    unit_->SetEventLogBlocks(Blocks({records, {Event(2024, 3, 5, "beyond")}}));
    FirstPass();
    ReadRange(c.item);
    EXPECT_EQ(Shown().size(), c.shown) << c.today.year << "-" << c.today.month << "-" << c.today.day;
    EXPECT_EQ(RequestedBlocks(), std::vector<int>{0}) << "the read ends with the block in hand";
    CloseForm();
  }
}

TEST_F(EventLogReadTest, ARecordThatIsNotADateEndsTheRead) {
  for (int bad : {0x13, 0x00, 0x1A}) {  // month 13, month 0, not BCD
    EventLogRecord r = Event(2024, 3, 1, "bad");
    r.Month = uint8_t(bad);
    unit_->SetEventLogBlocks(Blocks({{r, Event(2024, 3, 1, "newer")}, {Event(2024, 3, 1, "b")}}));
    FirstPass();
    ReadRange(4);
    EXPECT_EQ(Shown(), std::vector<std::string>{Named(2024, 3, 1, "newer")}) << bad;
    EXPECT_EQ(RequestedBlocks(), std::vector<int>{0});
    CloseForm();
  }
  // 31 April passes the range tests but is no calendar date.
  unit_->SetEventLogBlocks(Blocks({{Event(2024, 4, 31, "bad")}, {Event(2024, 3, 1, "b")}}));
  FirstPass();
  ReadRange(4);
  EXPECT_TRUE(Shown().empty());
  CloseForm();
}

// The read that opening the form starts and the one Start starts are the
// same read: the recent view goes on past block 0 and is rebuilt every
// second until the user stops it.
TEST_F(EventLogReadTest, RecentEventsViewIsRebuiltEverySecondUntilStopped) {
  struct Case {
    const char* name;
    bool byStart;  // Start pressed after a stopped read, or the form just opened
  } cases[] = {{"opening the form", false}, {"pressing Start", true}};
  std::vector<std::vector<EventLogRecord>> log(2);
  for (int i = 0; i < 32; ++i) log[size_t(i / 16)].push_back(Event(2024, 3, 1, "r" + std::to_string(i)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit_->SetEventLogBlocks(Blocks(log));
    unit_->ClearFrames();
    if (c.byStart) {
      FirstPass();
      engine_->EventSelectBox.ItemIndex = 0;
      unit_->ClearFrames();
      engine_->StartBtnClick();
    } else {
      Open();
    }
    ASSERT_TRUE(TickUntil([&] { return RequestedBlocks().size() == 2 && engine_->State == 73; }));
    ASSERT_TRUE(TickUntil([&] { return Shown().size() == 32; }));
    EXPECT_EQ(Shown()[0], Named(2024, 3, 1, "r15"));
    EXPECT_EQ(Shown()[31], Named(2024, 3, 1, "r16"));
    EXPECT_EQ(engine_->StartBtn.Caption, "Stop");
    EXPECT_FALSE(engine_->SaveBtn.Enabled || engine_->CloseBtn.Enabled || engine_->EventSelectBox.Enabled);
    // A second later blocks 0 and 1 are read again.
    for (int i = 0; i < 20; ++i) engine_->TimeSliceTimerTimer();
    EXPECT_EQ(RequestedBlocks().size(), 2u);
    clock_.Advance(1001);
    ASSERT_TRUE(TickUntil([&] { return RequestedBlocks().size() == 4 && engine_->State == 73; }));
    EXPECT_EQ(RequestedBlocks(), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(Shown().size(), 32u);
    engine_->StartBtnClick();  // Stop
    clock_.Advance(1001);
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 74; }));
    EXPECT_EQ(engine_->StartBtn.Caption, "Start");
    EXPECT_TRUE(Logged("Data transfer stopped."));
    CloseForm();
  }
}

TEST_F(EventLogReadTest, RecentEventsWithAPartlyFilledSecondBlockStopsAfterItsRebuild) {
  std::vector<std::vector<EventLogRecord>> log(2);
  for (int i = 0; i < 16; ++i) log[0].push_back(Event(2024, 3, 1, "a" + std::to_string(i)));
  // Block 1: records 0-3 filled; read from record 15, the empty ones come first.
  for (int i = 0; i < 4; ++i) log[1].push_back(Event(2024, 3, 1, "b" + std::to_string(i)));
  unit_->SetEventLogBlocks(Blocks(log));
  FirstPass();
  ReadRange(0);
  EXPECT_EQ(RequestedBlocks(), (std::vector<int>{0, 1}));
  // Block 1's lines came after its first empty record: not in the rebuilt view.
  EXPECT_EQ(Shown().size(), 16u);
  CloseForm();
}

TEST_F(EventLogReadTest, UnansweredBlockRequestsEndInACommunicationsFailure) {
  unit_->InjectFault({FaultKind::NoReply, -1, 100});
  // The read the form starts asks for block 0 again after each missed reply;
  // the fourth request is not waited for.
  Open();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(TickUntil([&] { return engine_->State == 72 && unit_->FrameCount() == size_t(i + 1) && SerialPort->Sending == 0; }));
    clock_.Advance(3001);
  }
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Logged("Communications failure."));
  EXPECT_TRUE(Logged("Requesting event log. (4)"));
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

}  // namespace
