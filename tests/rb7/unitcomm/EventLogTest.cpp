// The event log: the text of every kind of record, the date headers, the
// time frames, and the read and erase against the simulated unit.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/Formatting.h"
#include "rb7/unitcomm/EventLogText.h"
#include "tests/rb7/unitcomm/EngineFixture.h"

namespace rb7test {
namespace {

using unitproto::UnitCommand;

uint8_t Bcd(int n) { return uint8_t((n / 10) << 4 | (n % 10)); }

struct Rec {
  uint8_t code;
  int year = 2024, month = 8, day = 27, hour = 14, minute = 5, second = 9;
  uint8_t parameter = 0;
  std::string text;
};

EventLogRecord MakeRecord(const Rec& r) {
  EventLogRecord out;
  std::memset(&out, 0, sizeof out);
  out.Code = r.code;
  out.Year = Bcd(r.year - 2000);
  out.Month = Bcd(r.month);
  out.Day = Bcd(r.day);
  out.Hour = Bcd(r.hour);
  out.Minute = Bcd(r.minute);
  out.Second = Bcd(r.second);
  out.Parameter = r.parameter;
  std::memcpy(out.Text, r.text.data(), std::min(r.text.size(), sizeof out.Text));
  return out;
}

// A block of the unit's log: the records at data bytes 0, 64, ..., the rest
// empty.
std::vector<uint8_t> Block(const std::vector<Rec>& records) {
  std::vector<uint8_t> out(1024, 0xFF);
  for (size_t i = 0; i < records.size(); ++i) {
    const EventLogRecord r = MakeRecord(records[i]);
    std::memcpy(out.data() + 64 * i, &r, sizeof r);
  }
  return out;
}

class EventLogTest : public Rb7EngineTest {
 protected:
  void SetUp() override {
    Rb7EngineTest::SetUp();
    // Today is Tuesday, 27 August 2024.
    clock_.SetLocalTime({2024, 8, 27, 15, 0, 0, 0, 3});
  }
  std::string Decode(const Rec& r) {
    const EventLogRecord record = MakeRecord(r);
    return rb7::DecodeEventLogRecord(&record, *engine_);
  }
  // The text of one record as the first one decoded, its header and time
  // dropped.
  std::string EventOf(const Rec& r) {
    engine_->LastLogYear = engine_->LastLogMonth = engine_->LastLogDay = 0;
    const std::string line = Decode(r);
    const std::string lead = "Tuesday, Aug 27, 2024\n  14:05:09  ";
    if (line.compare(0, lead.size(), lead) != 0) return "<" + line + ">";
    return line.substr(lead.size());
  }
  // Reads the log as the Program view does: memo cleared, last date reset.
  bool ReadLog(int timeFrame) {
    main_.View.EventLogMemo.Clear();
    engine_->LastLogYear = engine_->LastLogMonth = engine_->LastLogDay = 0;
    main_.View.EventSelectBox.ItemIndex = timeFrame;
    return Run(rb7::opReadEventLog);
  }
  std::vector<std::string> Memo() const {
    std::vector<std::string> out;
    for (int i = 0; i < main_.View.EventLogMemo.Count(); ++i) out.push_back(main_.View.EventLogMemo[i]);
    return out;
  }
  // The block numbers of the ReadEventLogBlock requests, in order.
  std::vector<int> BlocksAsked() const {
    std::vector<int> out;
    for (const auto& f : FramesOf(UnitCommand::ReadEventLogBlock)) out.push_back(f[2] << 8 | f[3]);
    return out;
  }
};

TEST_F(EventLogTest, EveryCodeHasItsText) {
  struct Case {
    Rec record;
    const char* text;
  };
  const std::string full(56, 'N');  // a text that fills its field has no end mark
  const Case cases[] = {
      {{.code = 1, .text = "Boiler"}, "  Boiler high alarm"},
      {{.code = 2, .text = "Boiler"}, "  Boiler low alarm"},
      {{.code = 3, .text = "Door"}, "  Door alarm"},
      {{.code = 4, .text = "Door"}, "  Door normal"},
      {{.code = 5, .text = "Pump"}, "  Pump change to ON"},
      {{.code = 6, .text = "Pump"}, "  Pump change to OFF"},
      {{.code = 7, .text = "Door"}, "  Door acknowledged"},
      {{.code = 8, .text = "Flow"}, "  Flow value = 0"},
      {{.code = 9, .text = "Zone"}, "  Zone armed"},
      {{.code = 10, .text = "Zone"}, "  Zone disarmed"},
      {{.code = 128, .text = "V1.20"}, "V1.20 ** PROGRAM RESTART **\n"},
      {{130}, "Change to RUN mode"},
      {{131}, "Change to AUTONOMOUS mode"},
      {{132}, "Clock changed"},
      {{133}, "Answer incoming call"},
      {{134}, "Terminate call"},
      {{135}, "Telephone callout error"},
      {{136}, "Telephone callout retry"},
      {{137}, "Telephone callout failure"},
      {{138}, "Change to PC PROGRAM mode"},
      {{139}, "Change to LOCAL PROGRAM mode"},
      {{140}, "Change to REMOTE PROGRAM mode"},
      {{141}, "Waiting for call to be answered"},
      {{187}, "Waiting for call to be answered"},
      {{142}, "Unknown event: 142"},
      {{143}, "Log file overflow"},
      {{.code = 144, .parameter = 3}, "Using shift 3"},
      {{.code = 144, .parameter = 12, .text = "Day shift"}, "Using shift Day"},
      {{.code = 145, .parameter = 9, .text = "Night"}, "Change to shift 9"},
      {{.code = 145, .parameter = 10, .text = "Ni"}, "Change to shift Ni"},
      {{.code = 146, .parameter = 4}, "MAJOR ERROR on module 4"},
      {{.code = 147, .parameter = 255}, "MINOR ERROR on module 255"},
      {{.code = 148, .parameter = 0}, "MAJOR error CLEARED on module 0"},
      {{.code = 149, .parameter = 7}, "MINOR error CLEARED on module 7"},
      {{.code = 161, .text = "Boiler"}, "Boiler acknowledged"},
      {{.code = 162, .text = "Boiler"}, "Boiler timed acknowledge"},
      {{.code = 163, .text = "Boiler"}, "Boiler auto acknowledged"},
      {{.code = 176, .text = "16045550123"}, "Dial 1-604-555-0123"},
      {{.code = 176, .text = "6045550123"}, "Dial 604-555-0123"},
      {{.code = 176, .text = "5550123"}, "Dial 5550123"},
      {{177}, "Radio transmission"},
      {{.code = 178, .text = "ops@example.com"}, "Send Email to ops@example.com"},
      {{.code = 179, .text = "6045550123"}, "Send text message to 604-555-0123"},
      {{.code = 180, .parameter = 0, .text = "15"}, "Wait 15 seconds"},
      {{.code = 180, .parameter = 30, .text = "15"}, "Wait 30 seconds"},
      {{181}, "  Speak alarm messages"},
      {{182}, "  Send alert tone"},
      {{.code = 183, .text = "*12#"}, "  Send DTMF string *12#"},
      {{184}, "  Send alarm DTMF tx codes"},
      {{.code = 185, .text = "A7"}, "  Send two-tone paging A7"},
      {{.code = 186, .text = "12345"}, "  Send five-tone paging 12345"},
      {{.code = 188, .text = "16045550123"}, "Received text message from 1-604-555-0123"},
      {{.code = 189, .text = "ACK 3"}, "  Text message = \"ACK 3\""},
      {{.code = 190, .text = "1234"}, "  Receive code: 1234"},
      {{.code = 191, .text = "sig 12"}, "  Diags: sig 12"},
      {{.code = 192, .text = "6045550123"}, "Answer incoming call from 604-555-0123"},
      {{224}, "Radio failure"},
      {{225}, "Email failure"},
      {{226}, "Text message failure"},
      {{227}, "Start status report"},
      {{228}, "Start notification report"},
      {{229}, "Start activity summary report"},
      {{255 - 1}, "Unknown event: 254"},
      {{.code = 178, .text = full}, ""},  // filled in below
  };
  for (const Case& c : cases) {
    const std::string expected = c.record.text == full ? "Send Email to " + full : c.text;
    EXPECT_EQ(EventOf(c.record), expected) << int(c.record.code);
  }
}

TEST_F(EventLogTest, DateHeadersComeWithEachNewDateAndTimesAreWrittenNibbleByNibble) {
  EXPECT_EQ(Decode({.code = 1, .text = "Boiler"}), "Tuesday, Aug 27, 2024\n  14:05:09    Boiler high alarm");
  EXPECT_EQ(engine_->LogDateHeader, "Tuesday, Aug 27, 2024");
  // The same date: no header.
  EXPECT_EQ(Decode({.code = 130, .hour = 9, .minute = 0, .second = 0}), "  09:00:00  Change to RUN mode");
  // A code 0 record gives no line, but its date counts as seen.
  EXPECT_EQ(Decode({.code = 0, .day = 26}), "");
  EXPECT_EQ(Decode({.code = 132, .day = 26, .hour = 23, .minute = 59, .second = 59}), "  23:59:59  Clock changed");
  EXPECT_EQ(Decode({.code = 133, .year = 2025, .month = 1, .day = 1, .hour = 0, .minute = 0, .second = 1}),
            "\n\nWednesday, Jan 1, 2025\n  00:00:01  Answer incoming call");
  EXPECT_EQ(engine_->LastLogYear, 2025);
  EXPECT_EQ(engine_->LastLogMonth, 1);
  EXPECT_EQ(engine_->LastLogDay, 1);

  // A time byte that is not BCD is written nibble by nibble.
  EventLogRecord odd = MakeRecord({130});
  odd.Hour = 0x1A;
  EXPECT_EQ(rb7::DecodeEventLogRecord(&odd, *engine_), "\n\nTuesday, Aug 27, 2024\n  110:05:09  Change to RUN mode");
}

TEST_F(EventLogTest, TimeFramesLimitTheDates) {
  using platform::EncodeDate;
  const platform::TDateTime today = EncodeDate(2024, 8, 27);
  EXPECT_EQ(rb7::EventLogLimitFor(0, today), today);
  EXPECT_EQ(rb7::EventLogLimitFor(1, today), EncodeDate(2024, 8, 21));
  EXPECT_EQ(rb7::EventLogLimitFor(2, today), EncodeDate(2024, 8, 1));
  EXPECT_EQ(rb7::EventLogLimitFor(3, today), 0);
  EXPECT_EQ(rb7::EventLogLimitFor(9, today), 0);
}

TEST_F(EventLogTest, RecordDatesOutsideTheCalendarAreInvalid) {
  struct Case {
    int year, month, day;
    bool valid;
  };
  const Case cases[] = {{2024, 2, 29, true}, {2023, 2, 29, false}, {2024, 2, 30, false}, {2024, 13, 1, false},
                        {2024, 0, 1, false},  {2024, 1, 0, false},  {2024, 4, 31, false}, {2099, 12, 31, true}};
  for (const Case& c : cases)
    EXPECT_EQ(rb7::EventRecordDate(MakeRecord({1, c.year, c.month, c.day})).valid, c.valid)
        << c.year << "-" << c.month << "-" << c.day;
  EventLogRecord beyond = MakeRecord({1});
  beyond.Year = 0xA0;  // 2100
  EXPECT_FALSE(rb7::EventRecordDate(beyond).valid);
}

TEST_F(EventLogTest, AFullLogIsReadBlockByBlockUntilAnEmptyRecordInALaterBlock) {
  StartUnit();
  std::vector<Rec> first, second, third;
  for (int i = 0; i < 16; ++i) first.push_back({.code = 130, .day = 27, .hour = 10, .minute = i});
  for (int i = 0; i < 16; ++i) second.push_back({.code = 132, .day = 26, .hour = 9, .minute = i});
  third = {{.code = 134, .day = 25, .hour = 8}};  // the rest of the block is empty
  unit_->SetEventLog({Block(first), Block(second), Block(third)});
  ASSERT_TRUE(ReadLog(3));

  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0, 1, 2}));
  const std::vector<std::string> memo = Memo();
  ASSERT_EQ(memo.size(), 33u);
  // The records of a block are taken from the last to the first.
  EXPECT_EQ(memo[0], "Tuesday, Aug 27, 2024\n  10:15:09  Change to RUN mode");
  EXPECT_EQ(memo[15], "  10:00:09  Change to RUN mode");
  EXPECT_EQ(memo[16], "\n\nMonday, Aug 26, 2024\n  09:15:09  Clock changed");
  EXPECT_EQ(memo[32], "\n\nSunday, Aug 25, 2024\n  08:05:09  Terminate call");
  EXPECT_EQ(CountLogged("Received log data"), 3);
  // The event log leaves the unit's mode alone.
  EXPECT_TRUE(FramesOf(UnitCommand::SetMode).empty());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
  EXPECT_EQ(engine_->OnlineArmed, 0);
}

TEST_F(EventLogTest, EmptyRecordsOfTheFirstBlockAreSkipped) {
  StartUnit();
  // The newest block has room left; the next block is empty altogether.
  unit_->SetEventLog({Block({{.code = 130, .hour = 11}, {.code = 132, .hour = 12}})});
  ASSERT_TRUE(ReadLog(3));
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0, 1}));
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Tuesday, Aug 27, 2024\n  12:05:09  Clock changed",
                                              "  11:05:09  Change to RUN mode"}));
}

TEST_F(EventLogTest, ARecordBeforeTheTimeFrameStopsTheReadAfterItsBlock) {
  StartUnit();
  // Examined from the last: today, yesterday (the stop), then today again.
  const std::vector<Rec> block = {{.code = 133, .hour = 8}, {.code = 130, .day = 26}, {.code = 132, .hour = 13}};
  std::vector<Rec> older;
  for (int i = 0; i < 16; ++i) older.push_back({.code = 134, .day = 27, .hour = 1});
  unit_->SetEventLog({Block(block), Block(older)});
  ASSERT_TRUE(ReadLog(0));
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0}));
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Tuesday, Aug 27, 2024\n  13:05:09  Clock changed",
                                              "  08:05:09  Answer incoming call"}));
  EXPECT_EQ(rb7::EventLogDateLimit, platform::EncodeDate(2024, 8, 27));

  // Within 7 days the same records all show and the read goes on.
  ASSERT_TRUE(ReadLog(1));
  EXPECT_EQ(Memo().size(), 3u + 16u);
}

TEST_F(EventLogTest, ARecordWithAnImpossibleDateIsNotShownAndEndsTheRead) {
  StartUnit();
  unit_->SetEventLog({Block({{.code = 130, .month = 2, .day = 30}, {132}}), Block({{134}})});
  ASSERT_TRUE(ReadLog(-1));  // taken as today's events
  EXPECT_EQ(main_.View.EventSelectBox.ItemIndex.Get(), 0);
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0}));
  EXPECT_EQ(Memo(), (std::vector<std::string>{"Tuesday, Aug 27, 2024\n  14:05:09  Clock changed"}));
}

TEST_F(EventLogTest, ARefusedBlockIsAskedAgainWithTheSameNumber) {
  StartUnit();
  std::vector<Rec> full;
  for (int i = 0; i < 16; ++i) full.push_back({.code = 130, .minute = i});
  unit_->SetEventLog({Block(full), Block({{132}})});
  unit_->InjectFault({FaultKind::WrongReplyCode, UnitCommand::ReadEventLogBlock, 1, -1, 3, 1});
  ASSERT_TRUE(ReadLog(3));
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0, 1, 1}));
  EXPECT_TRUE(Logged("Target failed to respond: retry attempt #1"));
  EXPECT_TRUE(Logged("Requesting event log. (1)"));
  EXPECT_EQ(Memo().size(), 17u);
}

TEST_F(EventLogTest, AUnitThatStopsAnsweringEndsTheReadKeepingTheLinesAdded) {
  StartUnit();
  std::vector<Rec> full;
  for (int i = 0; i < 16; ++i) full.push_back({.code = 130, .minute = i});
  unit_->SetEventLog({Block(full), Block(full)});
  unit_->InjectFault({FaultKind::NoReply, UnitCommand::ReadEventLogBlock, 100, -1, 3, 1});
  engine_->StartOperation(rb7::opReadEventLog);
  for (size_t n = 2; n <= 5; ++n) ASSERT_TRUE(AfterFrames(n, 1001));
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0, 1, 1, 1, 1}));
  EXPECT_TRUE(Logged("Data transfer aborted."));
  EXPECT_EQ(Memo().size(), 16u);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

TEST_F(EventLogTest, TheReadEndsBeforeTheBlockNumberWouldWrap) {
  StartUnit();
  std::vector<Rec> full;
  for (int i = 0; i < 16; ++i) full.push_back({.code = 130, .minute = i});
  // A unit that answers every block with a full block of today's records.
  unit_->SetEventLogBeyond(Block(full));
  // Once block 0 is asked for, the read goes on as if it had reached the
  // end of the 16-bit block numbers.
  unit_->InjectFault({FaultKind::LateReply, UnitCommand::ReadEventLogBlock, 1});
  engine_->StartOperation(rb7::opReadEventLog);
  ASSERT_TRUE(TickUntil([&] { return unit_->FrameCount() >= 1; }));
  engine_->PageIndex = 0xFFFE;
  unit_->ReleaseHeld();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(BlocksAsked(), (std::vector<int>{0, 0xFFFF}));
  EXPECT_EQ(Memo().size(), 32u);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(EventLogTest, EraseSendsTheEraseMarkAndClearsTheText) {
  StartUnit();
  unit_->SetEventLog({Block({{130}})});
  main_.View.EventLogMemo.Add("old line");
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  ASSERT_TRUE(Run(rb7::opEraseEventLog));
  const auto erases = FramesOf(UnitCommand::EraseEventLog);
  ASSERT_EQ(erases.size(), 1u);
  EXPECT_EQ(erases[0][2], 0xFF);
  EXPECT_EQ(erases[0][3], 0xFF);
  // Its data is zeros, not what an earlier frame left behind.
  ASSERT_GE(erases[0].size(), 5u + 1024u);
  EXPECT_TRUE(std::all_of(erases[0].begin() + 5, erases[0].begin() + 5 + 1024, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(unit_->EventLogBlocks(), 0u);
  EXPECT_TRUE(Logged("Erase Event Logs."));
  EXPECT_EQ(main_.View.EventLogMemo.Count(), 0);
  EXPECT_TRUE(FramesOf(UnitCommand::SetMode).empty());
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "connected");
}

TEST_F(EventLogTest, ARefusedEraseIsSentAgainAndFourRefusalsFailKeepingTheText) {
  StartUnit();
  main_.View.EventLogMemo.Add("old line");
  unit_->InjectFault({FaultKind::RefuseWrite, UnitCommand::EraseEventLog, 100});
  prompts_.QueueAnswer(platform::mrYes);
  prompts_.QueueAnswer(platform::mrYes);
  engine_->StartOperation(rb7::opEraseEventLog);
  ASSERT_TRUE(AdvanceToEnd(1001));
  EXPECT_EQ(FramesOf(UnitCommand::EraseEventLog).size(), 4u);
  EXPECT_EQ(main_.View.EventLogMemo.Count(), 1);
  EXPECT_EQ(main_.View.CommLabel.Caption.Get(), "FAILED");
  EXPECT_EQ(engine_->SerialPortOpen, 0);
}

}  // namespace
}  // namespace rb7test
