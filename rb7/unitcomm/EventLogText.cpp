#include "rb7/unitcomm/EventLogText.h"

#include "platform/core/Codec.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using platform::TDateTime;

TDateTime EventLogDateLimit = 0;

TDateTime EventLogLimitFor(int timeFrame, TDateTime today) {
  switch (timeFrame) {
    case 0: return today;
    case 1: return today - 6;
    case 2: {
      int y = 0, m = 0, d = 0;
      platform::DecodeDate(today, y, m, d);
      return platform::EncodeDate(y, m, 1);
    }
    default: return 0;
  }
}

EventDate EventRecordDate(const EventLogRecord& r) {
  EventDate out;
  out.year = 2000 + platform::BcdToInt(r.Year);
  out.month = platform::BcdToInt(r.Month);
  out.day = platform::BcdToInt(r.Day);
  out.valid = out.year <= 2099 && out.month >= 1 && out.month <= 12 && out.day >= 1 && out.day <= 31 &&
              platform::TryEncodeDate(out.year, out.month, out.day, out.date);
  return out;
}

std::string EventPhoneText(const std::string& t) {
  if (t.size() == 10) return t.substr(0, 3) + "-" + t.substr(3, 3) + "-" + t.substr(6, 4);
  if (t.size() == 11) return t.substr(0, 1) + "-" + t.substr(1, 3) + "-" + t.substr(4, 3) + "-" + t.substr(7, 4);
  return t;
}

namespace {

// Codes 144 and 145: the shift number, or the first three characters of the
// text when the number is above 9.
std::string ShiftText(const std::string& text, uint8_t p) { return p <= 9 ? std::to_string(p) : text.substr(0, 3); }

// Codes 1-10: what follows the point's name.
const char* PointEventText(uint8_t code) {
  switch (code) {
    case 1: return " high alarm";
    case 2: return " low alarm";
    case 3: return " alarm";
    case 4: return " normal";
    case 5: return " change to ON";
    case 6: return " change to OFF";
    case 7: return " acknowledged";
    case 8: return " value = 0";
    case 9: return " armed";
    case 10: return " disarmed";
    default: return nullptr;
  }
}

// The events that need neither the record's text nor its parameter.
const char* FixedEventText(uint8_t code) {
  switch (code) {
    case 130: return "Change to RUN mode";
    case 131: return "Change to AUTONOMOUS mode";
    case 132: return "Clock changed";
    case 133: return "Answer incoming call";
    case 134: return "Terminate call";
    case 135: return "Telephone callout error";
    case 136: return "Telephone callout retry";
    case 137: return "Telephone callout failure";
    case 138: return "Change to PC PROGRAM mode";
    case 139: return "Change to LOCAL PROGRAM mode";
    case 140: return "Change to REMOTE PROGRAM mode";
    case 141:
    case 187: return "Waiting for call to be answered";
    case 143: return "Log file overflow";
    case 177: return "Radio transmission";
    case 181: return "  Speak alarm messages";
    case 182: return "  Send alert tone";
    case 184: return "  Send alarm DTMF tx codes";
    case 224: return "Radio failure";
    case 225: return "Email failure";
    case 226: return "Text message failure";
    case 227: return "Start status report";
    case 228: return "Start notification report";
    case 229: return "Start activity summary report";
    default: return nullptr;
  }
}

// The event's own text, after the time.
std::string EventText(const EventLogRecord& r) {
  // Bounded by the record's text field: a text that fills it has no end mark.
  const std::string t = EventLogText(r);
  const uint8_t p = r.Parameter;
  if (const char* point = PointEventText(r.Code)) return "  " + t + point;
  if (const char* fixed = FixedEventText(r.Code)) return fixed;
  switch (r.Code) {
    case 128: return t + " ** PROGRAM RESTART **\n";
    case 144: return "Using shift " + ShiftText(t, p);
    case 145: return "Change to shift " + ShiftText(t, p);
    case 146: return "MAJOR ERROR on module " + std::to_string(p);
    case 147: return "MINOR ERROR on module " + std::to_string(p);
    case 148: return "MAJOR error CLEARED on module " + std::to_string(p);
    case 149: return "MINOR error CLEARED on module " + std::to_string(p);
    case 161: return t + " acknowledged";
    case 162: return t + " timed acknowledge";
    case 163: return t + " auto acknowledged";
    case 176: return "Dial " + EventPhoneText(t);
    case 178: return "Send Email to " + t;
    case 179: return "Send text message to " + EventPhoneText(t);
    case 180: return "Wait " + (p != 0 ? std::to_string(p) : t) + " seconds";
    case 183: return "  Send DTMF string " + t;
    case 185: return "  Send two-tone paging " + t;
    case 186: return "  Send five-tone paging " + t;
    case 188: return "Received text message from " + EventPhoneText(t);
    case 189: return "  Text message = \"" + t + "\"";
    case 190: return "  Receive code: " + t;
    case 191: return "  Diags: " + t;
    case 192: return "Answer incoming call from " + EventPhoneText(t);
    default: return "Unknown event: " + std::to_string(r.Code);
  }
}

}  // namespace

std::string DecodeEventLogRecord(const EventLogRecord* record, TPgmForm& form) {
  const EventLogRecord& r = *record;
  const EventDate d = EventRecordDate(r);
  std::string line;
  if (d.year != form.LastLogYear || d.month != form.LastLogMonth || d.day != form.LastLogDay) {
    if (form.LastLogYear != 0 && form.LastLogMonth != 0 && form.LastLogDay != 0) line = "\n\n";
    // A date that is not one (only the block's own checks keep such records
    // away) has no weekday; a month outside 1-12 no name.
    const int weekday = d.valid ? platform::DayOfWeek(d.date) : 0;
    const int month = d.month >= 1 && d.month <= 12 ? d.month : 0;
    form.LogDateHeader = std::string(platform::LongDayNames[weekday]) + (weekday ? ", " : "") +
                         platform::ShortMonthNames[month] + (month ? " " : "") + std::to_string(d.day) + ", " +
                         std::to_string(d.year);
    line += form.LogDateHeader + "\n";
    form.LastLogYear = d.year;
    form.LastLogMonth = d.month;
    form.LastLogDay = d.day;
  }
  // Code 0 is not shown; its date counts as seen.
  if (r.Code == 0) return std::string();
  line += "  " + EventLogBcd(r.Hour) + ":" + EventLogBcd(r.Minute) + ":" + EventLogBcd(r.Second) + "  ";
  return line + EventText(r);
}

}  // namespace rb7
