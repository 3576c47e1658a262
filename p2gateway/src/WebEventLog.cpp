#include "p2gateway/src/WebEventLog.h"

#include <cstdio>

namespace weblog {
namespace {

// Stop walking the records once the text has reached this length.
constexpr size_t kWalkLimit = 3975;

// Code 3: the error addresses of the system alarm point, else " Alarm".
std::string AlarmText(const std::string& text, const std::string& errorPointName, uint8_t p) {
  if (text != errorPointName || p == 0) return " Alarm";
  std::string out = " Error at addr";
  if (p == 0x80) return out + " > 8";
  static const char* const kBits[8] = {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " and higher"};
  for (int bit = 0; bit < 8; ++bit)
    if (p & (1 << bit)) out += kBits[bit];
  return out;
}

// The event text after the timestamp.
std::string EventText(const EventLogRecord& r, const std::string& errorPointName) {
  if (r.Code == EventLogBlock::kEmptyCode) return "Empty event: 0xFF";
  if (const char* fixed = EventLogFixedText(r.Code)) return fixed;
  const std::string t = EventLogText(r);
  if (const char* pointText = EventLogPointText(r.Code)) return "  " + t + pointText;
  const uint8_t p = r.Parameter;
  const bool backup = p != 0;
  const std::string number = std::to_string(p);
  switch (r.Code) {
    case 3: return "  " + t + AlarmText(t, errorPointName, p);
    case 128: return t + " ** PROGRAM RESTART **\n";
    case 144: return "Using shift " + number;
    case 145: return "Change to shift " + number;
    case 146: return "MODULE MAJOR alarm on module " + number;
    case 147: return "MODULE MINOR alarm on module " + number;
    case 148: return "MODULE MAJOR alarm CLEARED on module " + number;
    case 149: return "MODULE MINOR alarm CLEARED on module " + number;
    case 161: return t + " Acknowledged";
    case 162: return t + " Timed acknowledge";
    case 163: return t + " Auto acknowledged";
    case 176: return std::string("Dial ") + (backup ? "(backup port) " : "") + FormatPhoneNumber(t);
    case 177: return std::string("Radio transmission") + (backup ? " (backup port) " : "");
    case 178: return std::string("Send email ") + (backup ? "(backup port) to " : "") + t;
    case 179: return std::string("Send text message to ") + (backup ? "(backup port) " : "") + FormatPhoneNumber(t);
    case 180: return "  Wait " + number + " seconds";
    case 183: return "  Send DTMF string " + t;
    case 185: return "  Send Two Tone paging " + t;
    case 186: return "  Send Five Tone paging " + t;
    case 188: return "Receive text message from " + FormatPhoneNumber(t);
    case 189: return "  Text message = " + t;
    case 190: return "  Receive code: " + t;
    case 191: return "  Send Single Tone paging " + t;
    default: return "Unknown event: " + std::to_string(r.Code);
  }
}

}  // namespace

std::string FormatPhoneNumber(const std::string& number) {
  static const size_t kWithOne[] = {1, 4, 7, 11};
  static const size_t kWithout[] = {3, 6, 10};
  const size_t n = number.size();
  const bool one = n > 0 && number[0] == '1';
  const size_t* positions = one ? kWithOne : kWithout;
  const size_t count = one ? 4 : 3;
  std::string out;
  for (size_t i = 1; i <= n; ++i) {
    out += number[i - 1];
    for (size_t k = 0; k < count; ++k)
      if (positions[k] == i && i + 1 < n) out += '-';
  }
  return out;
}

void DecodeEventLogRecord(const EventLogRecord& r, const std::string& errorPointName, std::string& out) {
  out += EventLogStamp(r);
  out += EventText(r, errorPointName);
  out += kLineEnd;
}

std::string GetEventLog(int page, const std::string& errorPointName, const EventLogFetch& fetch) {
  EventLogBlock block;
  if (!fetch(page, block)) {
    printf("backplane error\n");
    return "";
  }
  std::string out;
  for (int i = EventLogBlock::kRecords - 1; i >= 0; --i) {
    if (out.size() >= kWalkLimit) break;
    const EventLogRecord& r = block.Records[i];
    if (r.Code == EventLogBlock::kEmptyCode) {
      if (page == 0) continue;
      break;
    }
    DecodeEventLogRecord(r, errorPointName, out);
  }
  return out;
}

}  // namespace weblog
