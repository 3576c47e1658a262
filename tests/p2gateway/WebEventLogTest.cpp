// The event-log lines of the web pages: the text of each event code, the
// timestamp, telephone numbers, and the walk over a block's records.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "p2gateway/src/WebEventLog.h"

namespace {

using weblog::DecodeEventLogRecord;
using weblog::FormatPhoneNumber;

const std::string kSystemPoint = "System alarm    ";

EventLogRecord Record(uint8_t code, uint8_t p = 0, const std::string& text = "") {
  EventLogRecord r{};
  r.Code = code;
  r.Year = 0x16;
  r.Month = 0x05;
  r.Day = 0x04;
  r.Hour = 0x12;
  r.Minute = 0x34;
  r.Second = 0x56;
  r.Parameter = p;
  memcpy(r.Text, text.data(), std::min(text.size(), sizeof r.Text));
  return r;
}

std::string Line(const EventLogRecord& r) {
  std::string out;
  DecodeEventLogRecord(r, kSystemPoint, out);
  return out;
}

constexpr const char* kStamp = "2016.05.04  12:34:56  ";

TEST(WebEventLogLine, EveryKindOfEventText) {
  struct Case {
    uint8_t code, p;
    std::string text;
    std::string expected;  // after the timestamp, before the line end
  } cases[] = {
      {1, 0, "Tank level", "  Tank level High Alarm"},
      {2, 0, "Tank level", "  Tank level Low Alarm"},
      {4, 0, "Pump", "  Pump Normal"},
      {10, 0, "Door", "  Door Disarmed"},
      // Code 3: the error addresses only for the system alarm point.
      {3, 0x05, kSystemPoint, "  " + kSystemPoint + " Error at addr 1 3"},
      {3, 0x80, kSystemPoint, "  " + kSystemPoint + " Error at addr > 8"},
      {3, 0x81, kSystemPoint, "  " + kSystemPoint + " Error at addr 1 and higher"},
      {3, 0x00, kSystemPoint, "  " + kSystemPoint + " Alarm"},
      {3, 0x05, "Boiler", "  Boiler Alarm"},
      {128, 0, "V2.05", "V2.05 ** PROGRAM RESTART **\n"},
      {130, 0, "", "Change to RUN mode"},
      {143, 0, "", "Log file overflow"},
      // Shift numbers are the parameter, whatever its size.
      {144, 12, "abcdef", "Using shift 12"},
      {145, 2, "", "Change to shift 2"},
      {146, 7, "", "MODULE MAJOR alarm on module 7"},
      {149, 3, "", "MODULE MINOR alarm CLEARED on module 3"},
      {161, 0, "Tank", "Tank Acknowledged"},
      {163, 0, "Tank", "Tank Auto acknowledged"},
      {176, 1, "15551234567", "Dial (backup port) 1-555-123-4567"},
      {176, 0, "5551234567", "Dial 555-123-4567"},
      {177, 1, "", "Radio transmission (backup port) "},
      {177, 0, "", "Radio transmission"},
      {178, 1, "a@b.c", "Send email (backup port) to a@b.c"},
      {178, 0, "a@b.c", "Send email a@b.c"},
      {179, 0, "5551234", "Send text message to 555-1234"},
      {180, 30, "", "  Wait 30 seconds"},
      {183, 0, "123#", "  Send DTMF string 123#"},
      {185, 0, "A1", "  Send Two Tone paging A1"},
      {188, 0, "5551234567", "Receive text message from 555-123-4567"},
      {189, 0, "hello", "  Text message = hello"},
      {190, 0, "42", "  Receive code: 42"},
      {191, 0, "7", "  Send Single Tone paging 7"},
      {229, 0, "", "Start activity summary report"},
      {255, 0, "", "Empty event: 0xFF"},
      {129, 0, "", "Unknown event: 129"},
      {0, 0, "", "Unknown event: 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.code));
    EXPECT_EQ(Line(Record(c.code, c.p, c.text)), kStamp + c.expected + '\x1e');
  }
}

TEST(WebEventLogLine, TimestampPrintsEachNibbleAsADecimalNumber) {
  EventLogRecord r = Record(130);
  r.Year = 0x09;
  r.Month = 0x12;
  r.Day = 0x31;
  r.Hour = 0x23;
  r.Minute = 0x59;
  r.Second = 0x07;
  EXPECT_EQ(Line(r), std::string("2009.12.31  23:59:07  Change to RUN mode\x1e"));
  r.Day = 0x3C;  // a nibble above 9
  EXPECT_EQ(Line(r).substr(0, 11), "2009.12.312");
}

TEST(WebEventLogLine, ATextThatFillsItsFieldEndsThere) {
  EventLogRecord r = Record(189);
  memset(r.Text, 'x', sizeof r.Text);  // no terminating zero
  EXPECT_EQ(Line(r), kStamp + std::string("  Text message = ") + std::string(56, 'x') + '\x1e');
}

TEST(WebEventLogPhone, DashesWhereAtLeastTwoCharactersFollow) {
  struct Case {
    const char* number;
    const char* formatted;
  } cases[] = {
      {"", ""},
      {"5", "5"},
      {"55", "55"},
      {"555", "555"},
      {"5551", "5551"},  // only one character after position 3
      {"55512", "555-12"},
      {"5551234", "555-1234"},
      {"5551234567", "555-123-4567"},
      {"555123456789", "555-123-4567-89"},
      {"1", "1"},
      {"15", "15"},
      {"155", "1-55"},
      {"15551234567", "1-555-123-4567"},
      {"155512345678", "1-555-123-45678"},  // not after 11: one character follows
      {"1555123456789", "1-555-123-4567-89"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatPhoneNumber(c.number), c.formatted) << c.number;
}

// A block of 16 records: record i is a text message "r<i>" unless it is
// listed empty.
EventLogBlock Block(const std::vector<int>& empty) {
  EventLogBlock b;
  for (int i = 0; i < 16; ++i) b.Records[i] = Record(189, 0, "r" + std::to_string(i));
  for (int i : empty) memset(&b.Records[i], 0xFF, sizeof b.Records[i]);
  return b;
}

// The record numbers that became lines, in order.
std::vector<int> Walk(int page, const EventLogBlock& block) {
  std::string text = weblog::GetEventLog(page, kSystemPoint, [&](int asked, EventLogBlock& out) {
    EXPECT_EQ(asked, page);
    out = block;
    return true;
  });
  const std::string head = kStamp + std::string("  Text message = r");
  std::vector<int> records;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\x1e', at);
    EXPECT_EQ(text.compare(at, head.size(), head), 0) << text.substr(at);
    if (end == std::string::npos || text.compare(at, head.size(), head) != 0) break;
    records.push_back(std::stoi(text.substr(at + head.size(), end - at - head.size())));
    at = end + 1;
  }
  return records;
}

TEST(WebEventLogWalk, PageZeroSkipsEmptyRecordsOtherPagesStopAtTheFirst) {
  EXPECT_EQ(Walk(0, Block({3, 9, 12})), (std::vector<int>{15, 14, 13, 11, 10, 8, 7, 6, 5, 4, 2, 1, 0}));
  EXPECT_EQ(Walk(1, Block({10})), (std::vector<int>{15, 14, 13, 12, 11}));
  EXPECT_EQ(Walk(2, Block({15})), (std::vector<int>{}));
  EXPECT_EQ(Walk(1, Block({})).size(), 16u);
}

TEST(WebEventLogWalk, ABlockThatCannotBeHadGivesNoLines) {
  testing::internal::CaptureStdout();
  std::string text = weblog::GetEventLog(0, kSystemPoint, [](int, EventLogBlock&) { return false; });
  EXPECT_EQ(text, "");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("backplane error"), std::string::npos);
}

}  // namespace
