#include "vesk/unitcomm/engine/EventLog.h"

#include <cstring>

#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

// Code 3: the error addresses when the text names point 2 of the open
// database (the main module's error point), else " Alarm".
std::string ErrorAddressText(const std::string& text, uint8_t p) {
  const bool errorPoint = ObjectTable[ObjectIndex::FirstPoint + 2] && text == table::Point(2).Name;
  if (!errorPoint || p == 0) return " Alarm";
  std::string out = " Error at addr";
  if (p == 128) return out + " > 8";
  for (int bit = 0; bit < 7; ++bit)
    if (p & (1 << bit)) out += " " + std::to_string(bit + 1);
  if (p & 0x80) out += " and higher";
  return out;
}

// Codes 144 and 145: the shift number, or the first three characters of the
// text when the number is above 9.
std::string ShiftText(const std::string& text, uint8_t p) {
  return p <= 9 ? std::to_string(p) : text.substr(0, 3);
}

}  // namespace

std::string& DecodeEventLogRecord(std::string& result, PgmEngine*, const EventLogRecord& r) {
  if (r.Code == 255) {
    result = "Empty event: 0xFF)";
    return result;
  }
  const std::string t = EventLogText(r);
  const uint8_t p = r.Parameter;
  const bool backup = p != 0;
  result = EventLogStamp(r);
  if (const char* fixed = EventLogFixedText(r.Code)) {
    result += fixed;
  } else if (const char* pointText = EventLogPointText(r.Code)) {
    result += "  " + t + pointText;
  } else {
    switch (r.Code) {
      case 3: result += "  " + t + ErrorAddressText(t, p); break;
      case 128: result += t + " ** PROGRAM RESTART **\n"; break;
      case 144: result += "Using shift " + ShiftText(t, p); break;
      case 145: result += "Change to shift " + ShiftText(t, p); break;
      case 146: result += "MODULE MAJOR alarm on module " + std::to_string(p); break;
      case 147: result += "MODULE MINOR alarm on module " + std::to_string(p); break;
      case 148: result += "MODULE MAJOR alarm CLEARED on module " + std::to_string(p); break;
      case 149: result += "MODULE MINOR alarm CLEARED on module " + std::to_string(p); break;
      case 161: result += t + " Acknowledged"; break;
      case 162: result += t + " Timed acknowledge"; break;
      case 163: result += t + " Auto acknowledged"; break;
      case 176: result += std::string("Dial ") + (backup ? "(backup port) " : "") + FormatPhoneNumber(t); break;
      case 177: result += std::string("Radio transmission") + (backup ? " (backup port) " : ""); break;
      case 178: result += std::string("Send email ") + (backup ? "(backup port) to " : "") + t; break;
      case 179:
        result += std::string("Send text message to ") + (backup ? "(backup port) " : "") + FormatPhoneNumber(t);
        break;
      case 180: result += "  Wait " + std::to_string(p) + " seconds"; break;
      case 183: result += "  Send DTMF string " + t; break;
      case 185: result += "  Send Two Tone paging " + t; break;
      case 186: result += "  Send Five Tone paging " + t; break;
      case 188: result += "Receive text message from " + FormatPhoneNumber(t); break;
      case 189: result += "  Text message = " + t; break;
      case 190: result += "  Receive code: " + t; break;
      case 191: result += "  Diags: " + t; break;
      default: result += "Unknown event: " + std::to_string(r.Code); break;
    }
  }
  return result;
}
