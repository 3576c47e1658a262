// The unit's event log as it travels: 64-byte records, 16 to a 1024-byte
// block (the data of a ReadEventLogBlock reply). The editors and the gateway
// each turn a record into their own line of text.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

// One record. Date and time are BCD; Text is NUL-terminated within its 56
// bytes (a text that fills them has no terminator).
struct EventLogRecord {
  static constexpr int kSize = 64;
  static constexpr int kTextSize = 56;
  uint8_t Code;  // 0xFF: an empty record
  uint8_t Year;  // years after 2000
  uint8_t Month, Day, Hour, Minute, Second;
  uint8_t Parameter;  // shift, module address, error address bits, backup-port flag, seconds
  char Text[kTextSize];
};
static_assert(sizeof(EventLogRecord) == EventLogRecord::kSize, "the record is 64 bytes");

// A ReadEventLogBlock reply's data: 16 records, read from the last back to
// the first.
struct EventLogBlock {
  static constexpr int kRecords = 16;
  static constexpr uint8_t kEmptyCode = 0xFF;
  EventLogRecord Records[kRecords];
};
static_assert(sizeof(EventLogBlock) == 1024, "the block is 1024 bytes");

// The record's text, up to its terminator or the end of its field.
inline std::string EventLogText(const EventLogRecord& record) {
  return std::string(record.Text, strnlen(record.Text, EventLogRecord::kTextSize));
}

// What the editors' and the module's lines say alike.
// A BCD byte nibble by nibble, each nibble as a decimal number ("09"; a
// nibble above 9 gives two digits: 0x1A reads "110").
std::string EventLogBcd(uint8_t b);
// The date and time a line starts with: "20yy.mm.dd  hh:nn:ss  ", each BCD
// byte nibble by nibble, each nibble as a decimal number (a nibble above 9
// gives two digits).
std::string EventLogStamp(const EventLogRecord& record);
// The text of an event that needs neither the record's text nor its
// parameter; nullptr for any other code.
const char* EventLogFixedText(uint8_t code);
// Codes 1-10 (except 3): what follows the point's name ("High Alarm" ...);
// nullptr for any other code.
const char* EventLogPointText(uint8_t code);
