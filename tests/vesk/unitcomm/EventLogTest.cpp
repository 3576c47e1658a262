#include <gtest/gtest.h>

#include <cstring>

#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/TableAccess.h"
#include "vesk/unitcomm/engine/EventLog.h"

namespace {

EventLogRecord Record(uint8_t code, uint8_t p = 0, const std::string& text = "") {
  EventLogRecord r{};
  r.Code = code;
  r.Year = 0x09;
  r.Month = 0x12;
  r.Day = 0x31;
  r.Hour = 0x23;
  r.Minute = 0x59;
  r.Second = 0x07;
  r.Parameter = p;
  std::memcpy(r.Text, text.data(), std::min(text.size(), sizeof r.Text));
  return r;
}

std::string Line(const EventLogRecord& r) {
  std::string out;
  return DecodeEventLogRecord(out, nullptr, r);
}

constexpr const char* kStamp = "2009.12.31  23:59:07  ";

TEST(EventLogRecordTest, DateTimeAndEventTexts) {
  struct Case {
    uint8_t code, p;
    const char* text;
    const char* expected;  // after the date and time
  } cases[] = {
      {1, 0, "Tank level", "  Tank level High Alarm"},
      {10, 0, "Door", "  Door Disarmed"},
      {128, 0, "V2.05", "V2.05 ** PROGRAM RESTART **\n"},
      {132, 0, "", "Clock changed"},
      {144, 3, "ABCDEF", "Using shift 3"},
      {144, 12, "ABCDEF", "Using shift ABC"},
      {145, 9, "", "Change to shift 9"},
      {146, 4, "", "MODULE MAJOR alarm on module 4"},
      {149, 15, "", "MODULE MINOR alarm CLEARED on module 15"},
      {163, 0, "Pump", "Pump Auto acknowledged"},
      {176, 1, "5551234567", "Dial (backup port) 555-123-4567"},
      {176, 0, "5551234567", "Dial 555-123-4567"},
      {177, 1, "", "Radio transmission (backup port) "},
      {178, 1, "ops@example.com", "Send email (backup port) to ops@example.com"},
      {179, 0, "5551234567", "Send text message to 555-123-4567"},
      {180, 30, "", "  Wait 30 seconds"},
      {186, 0, "12345", "  Send Five Tone paging 12345"},
      {189, 0, "hello", "  Text message = hello"},
      {229, 0, "", "Start activity summary report"},
      {200, 0, "", "Unknown event: 200"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(Record(c.code, c.p, c.text)), std::string(kStamp) + c.expected) << int(c.code);
}

TEST(EventLogRecordTest, AnEmptyRecordHasNoDateOrTime) {
  EventLogRecord r;
  std::memset(&r, 0xFF, sizeof r);
  EXPECT_EQ(Line(r), "Empty event: 0xFF)");
}

TEST(EventLogRecordTest, BcdNibblesAboveNineAreWrittenAsNumbers) {
  EventLogRecord r = Record(130);
  r.Year = 0x1A;
  EXPECT_EQ(Line(r).substr(0, 6), "20110.");
}

TEST(EventLogRecordTest, ATextThatFillsItsFieldEndsThere) {
  EventLogBlock block{};
  block.Records[0] = Record(161, 0, std::string(56, 'x'));
  block.Records[1] = Record('Y', 0, "next record");
  // The next record's bytes are not read as text.
  EXPECT_EQ(Line(block.Records[0]), std::string(kStamp) + std::string(56, 'x') + " Acknowledged");
}

TEST(EventLogRecordTest, ErrorAddressesOfTheMainModulesErrorPoint) {
  CreateDatabase();
  table::Point(2).Name = "Module error    ";
  struct Case {
    const char* text;
    uint8_t p;
    const char* expected;
  } cases[] = {
      {"Module error    ", 0x05, "  Module error     Error at addr 1 3"},
      {"Module error    ", 0x80, "  Module error     Error at addr > 8"},
      {"Module error    ", 0x81, "  Module error     Error at addr 1 and higher"},
      {"Module error    ", 0x00, "  Module error     Alarm"},
      {"Another point", 0x05, "  Another point Alarm"},
  };
  for (const auto& c : cases) EXPECT_EQ(Line(Record(3, c.p, c.text)), std::string(kStamp) + c.expected) << c.text;
  DestroyDatabase();
}

}  // namespace
