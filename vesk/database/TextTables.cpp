#include "vesk/database/TextTables.h"

// The APNs and SMTP hosts of the outside services are placeholders in the
// reserved ".example" domain; the user types the real ones into the cellular
// and e-mail settings.
const std::string CarrierNames[CarrierCount] = {
    "Other",          "AT&T Wireless",  "Bell Mobility",    "Rogers Wireless",
    "SaskTel Mobility", "Telus Mobility", "Verizon Wireless", "T Mobile",
};
const std::string CarrierApns[CarrierCount] = {
    "",
    "apn.att-wireless.example",
    "apn.bell-mobility.example",
    "apn.rogers-wireless.example",
    "apn.sasktel-mobility.example",
    "apn.telus-mobility.example",
    "apn.verizon-wireless.example",
    "apn.t-mobile.example",
};
const std::string CarrierSmtpServers[CarrierCount] = {
    "",
    "smtp.att-wireless.example",
    "smtp.bell-mobility.example",
    "smtp.rogers-wireless.example",
    "smtp.sasktel-mobility.example",
    "smtp.telus-mobility.example",
    "smtp.verizon-wireless.example",
    "",
};
const std::string CarrierSmtpPorts[CarrierCount] = {"25", "25", "25", "25", "587", "25", "465", ""};

const std::string SmtpPresetNames[SmtpPresetCount] = {
    "custom settings", "IP Address", "AT&T",    "Comcast", "Gmail",      "webmail.example",
    "office.example",  "Hotmail or mail.example", "Verizon", "Yahoo", "Yahoo Plus",
};
const std::string SmtpPresetServers[SmtpPresetCount] = {
    "",
    "",
    "smtp.att.example",
    "smtp.comcast.example",
    "smtp.gmail.example",
    "smtp.webmail.example",
    "smtp.office.example",
    "smtp.mail.example",
    "smtp.verizon.example",
    "smtp.yahoo.example",
    "plus.smtp.yahoo.example",
};
const std::string SmtpPresetPorts[SmtpPresetCount] = {"25",  "25",  "465", "587", "465", "465",
                                                      "587", "587", "465", "465", "465"};

namespace {

std::string DataLabel(int word) { return "data [" + std::to_string(word) + "]"; }

// The 21 status words shared by assemblies 101 and 110.
std::vector<CipWordRow> StatusWords() {
  std::vector<CipWordRow> rows = {
      {"data [0]", "Input Supply", "0 to 4095 (0.0 to 30.0V)"},
      {"data [1]", "Power Failure", "0 (idle), 1 (alarm)"},
      {"data [2]", "System Alarm", "0 (idle)"},
      {"  data [2] . 0", "  Vocabulary", "  0x01 (memory fail)"},
      {"  data [2] . 1", "  Database", "  0x02 (memory fail)"},
      {"  data [2] . 2", "  User voice", "  0x04 (memory fail)"},
      {"  data [2] . 3", "  Clock", "  0x08 (memory fail)"},
      {"  data [2] . 4", "  Expander", "  0x10 (memory fail)"},
      {"data [3]", "Module Major", "0 (idle), 1 (alarm)"},
      {"data [4]", "Module Minor", "0 (idle), 1 (alarm)"},
      {"data [5]", "Auto Relay 1", "0 (off), 1 (on)"},
      {"data [6]", "Auto Relay 2", "0 (off), 1 (on)"},
      {"data [7]", "Active Shift", "1 to 8"},
  };
  for (int g = 1; g <= 8; ++g)
    rows.push_back({DataLabel(7 + g), "Group " + std::to_string(g) + " Status",
                    "0 (disabled), 1 (idle), 2 (alarming), 3 (acked)"});
  return rows;
}

void AddReserved(std::vector<CipWordRow>& rows, int first, int last) {
  for (int w = first; w <= last; ++w) rows.push_back({DataLabel(w), "reserved", "not defined"});
}

std::vector<CipWordRow> Words110() {
  std::vector<CipWordRow> rows = StatusWords();
  rows.push_back({"data [16]", "Clock Seconds", "value increments each second"});
  AddReserved(rows, 17, 31);
  return rows;
}

std::vector<CipWordRow> Words102() {
  std::vector<CipWordRow> rows;
  AddReserved(rows, 0, 9);
  return rows;
}

std::vector<CipWordRow> CommandWords() {
  std::vector<CipWordRow> rows;
  AddReserved(rows, 0, 6);
  rows.push_back({"data [7]", "Active Shift", "0 (no change), 1 to 8"});
  for (int g = 1; g <= 8; ++g)
    rows.push_back({DataLabel(7 + g), "Group " + std::to_string(g) + " Acknowledge", "0 (no change), 3 (acknowledge)"});
  return rows;
}

}  // namespace

const std::vector<CipWordRow> CipWordTable[4] = {StatusWords(), Words110(), Words102(), CommandWords()};

const std::string UnitMultiplierWords[UnitMultiplierWordCount] = {" ", " thousand ", " million ", " m",
                                                                  " c", " k",        " M",        " G"};
const std::string UnitWords[UnitWordCount] = {"",   "A",   "barrels", "ft3", "m3", "yd3", "deg",
                                              "ft", "gal", "g",       "in",  "kPa", "l",  "m",
                                              "lb", "psi", "rpm",     "V",   "W",  "%",   "ppm"};
const std::string UnitRateWords[UnitRateWordCount] = {"", "/day", "/hr", "/min", "/sec"};
