#include "common/unitframe/EventLogRecord.h"

std::string EventLogBcd(uint8_t b) { return std::to_string(b >> 4) + std::to_string(b & 0x0F); }

std::string EventLogStamp(const EventLogRecord& r) {
  return "20" + EventLogBcd(r.Year) + "." + EventLogBcd(r.Month) + "." + EventLogBcd(r.Day) + "  " +
         EventLogBcd(r.Hour) + ":" + EventLogBcd(r.Minute) + ":" + EventLogBcd(r.Second) + "  ";
}

const char* EventLogFixedText(uint8_t code) {
  switch (code) {
    case 130: return "Change to RUN mode";
    case 131: return "Change to AUTONOMOUS mode";
    case 132: return "Clock changed";
    case 133: return "Answer incoming call";
    case 134: return "Terminated call";
    case 135: return "Telephone callout error";
    case 136: return "Telephone callout retry";
    case 137: return "Telephone callout failure";
    case 138: return "Change to PC PROGRAM mode";
    case 139: return "Change to LOCAL PROGRAM mode";
    case 140: return "Change to REMOTE PROGRAM mode";
    case 141: return "Modem enabled";
    case 142: return "Telephone answer error";
    case 143: return "Log file overflow";
    case 181: return "  Speak alarm messages";
    case 182: return "  Send alert tone";
    case 184: return "  Send alarm DTMF tx codes";
    case 187: return "  Waiting for call to be answered";
    case 224: return "Radio callout failure";
    case 225: return "Email callout failure";
    case 226: return "Text Message callout failure";
    case 227: return "Start status report";
    case 228: return "Start notification report";
    case 229: return "Start activity summary report";
    default: return nullptr;
  }
}

const char* EventLogPointText(uint8_t code) {
  switch (code) {
    case 1: return " High Alarm";
    case 2: return " Low Alarm";
    case 4: return " Normal";
    case 5: return " Change to ON";
    case 6: return " Change to OFF";
    case 7: return " Acknowledged";
    case 8: return " value = 0";
    case 9: return " Armed";
    case 10: return " Disarmed";
    default: return nullptr;
  }
}
