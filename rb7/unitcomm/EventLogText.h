// The Rb7 unit's event log as the Program view shows it: one line of text
// per record, records of one date under one date header, limited to the
// time frame chosen in the view.
#pragma once
#include <string>

#include "common/unitframe/EventLogRecord.h"
#include "platform/core/Formatting.h"

namespace rb7 {

class TPgmForm;

// Records dated before it stop the read (0: no limit; 0 until the first
// read).
extern platform::TDateTime EventLogDateLimit;

// The limit of a time frame of the view's EventSelectBox: 0 today, 1 the
// six days before today too, 2 the current month, 3 (and any other) all.
platform::TDateTime EventLogLimitFor(int timeFrame, platform::TDateTime today);

// The record's date: 2000 + its BCD year, its BCD month and day, and
// whether they form a date of the years 2000-2099.
struct EventDate {
  int year = 0, month = 0, day = 0;
  bool valid = false;
  platform::TDateTime date = 0;
};
EventDate EventRecordDate(const EventLogRecord& record);

// A phone number of a record's text: ten characters grouped 3-3-4 and
// eleven 1-3-3-4 with dashes; any other text unchanged.
std::string EventPhoneText(const std::string& text);

// The line of one record, empty for a record that is not shown (code 0).
// A record of another date than the last one decoded begins with the new
// date header ("Tuesday, Aug 27, 2024" and a line break), after two line
// breaks unless it is the first; the form's LastLogYear, LastLogMonth,
// LastLogDay and LogDateHeader keep that date.
std::string DecodeEventLogRecord(const EventLogRecord* record, TPgmForm& form);

}  // namespace rb7
