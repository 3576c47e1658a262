// The event log as the module's web pages show it: one line of text per
// record of the main module's event log. The texts are the module's own
// (the editors word some events differently).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "common/unitframe/EventLogRecord.h"

namespace weblog {

// Character that ends every line.
constexpr char kLineEnd = 30;

// Appends the line of one record: the timestamp ("20yy.mm.dd  hh:nn:ss  "),
// the event text, and kLineEnd. errorPointName is the name of point 2 (the
// main module's system alarm point), which code 3 reports with its error
// addresses.
void DecodeEventLogRecord(const EventLogRecord& record, const std::string& errorPointName, std::string& out);

// A telephone number with dashes: after characters 1, 4, 7 and 11 when it
// begins with "1", else after 3, 6 and 10; a dash only where at least two
// characters follow.
std::string FormatPhoneNumber(const std::string& number);

// Asks the main module for one event-log block (ReadEventLogBlock with Arg2
// the page); true with the block's 1024 bytes.
using EventLogFetch = std::function<bool(int page, EventLogBlock& block)>;

// The lines of one page of the event log, from the last record of the block
// back to the first: page 0 skips empty records, any other page stops at the
// first. Empty (with "backplane error" printed) when the block cannot be had.
std::string GetEventLog(int page, const std::string& errorPointName, const EventLogFetch& fetch);

}  // namespace weblog
