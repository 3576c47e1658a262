#include "vesk/database/Utilities.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Codec.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/ExpandDbaseObject.h"

namespace {

void ShowEditError(const char* caption, const std::string& text) {
  platform::MessageBox(caption, text, platform::MsgIcon::Error, platform::mbOK);
}

// Checks a value against its range in the order the edit checks use.
template <typename T>
bool CheckRange(T v, T min, T max, const std::string& maxText, const std::string& minText, bool show) {
  if (v > max) {
    if (show) ShowEditError("Number Edit", "Value cannot be greater than " + maxText);
    return false;
  }
  if (v < min) {
    if (show) ShowEditError("Number Edit", "Value cannot be less than " + minText);
    return false;
  }
  return true;
}

std::string ZeroFilled(const std::string& digits, size_t width) {
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

std::string ZeroFilled(uint64_t value, size_t width) { return ZeroFilled(std::to_string(value), width); }

}  // namespace

bool CheckIntegerEdit(const std::string& text, int min, int max, bool show) {
  int v;
  if (!platform::TryStrToInt(text, v)) {
    if (show) ShowEditError("Number Edit", "'" + text + "' is not a valid integer");
    return false;
  }
  return CheckRange(v, min, max, std::to_string(max), std::to_string(min), show);
}

bool CheckDigitsEdit(const std::string& text, int min, int max, bool show) {
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    if (show) ShowEditError("Number Edit", "'" + text + "' is not a valid integer");
    return false;
  }
  return CheckIntegerEdit(text, min, max, show);
}

bool CheckFloatEdit(const std::string& text, double min, double max, bool show) {
  double v;
  if (!platform::TryStrToFloat(text, v)) {
    if (show) ShowEditError("Number Edit", "'" + text + "' is not a valid number");
    return false;
  }
  using platform::FloatFormat;
  return CheckRange(v, min, max, platform::FloatToStrF(max, FloatFormat::Fixed, 5, 0),
                    platform::FloatToStrF(min, FloatFormat::Fixed, 5, 0), show);
}

bool IsDtmfChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'D') || c == '*' || c == '#'; }

bool CheckDtmfText(const std::string& text, bool show) {
  for (char c : text) {
    if (!IsDtmfChar(c)) {
      if (show) ShowEditError("DTMF Edit", "'" + std::string(1, c) + "' is not a valid DTMF character");
      return false;
    }
  }
  return true;
}

bool ParseIpAddress(const std::string& text, int& a, int& b, int& c, int& d) {
  std::string rest = platform::Trim(text);
  int parts[4];
  for (int k = 0; k < 4; ++k) {
    std::string part;
    if (k < 3) {
      const size_t dot = rest.find('.');
      // A missing '.' gives an empty part and leaves the rest as it is.
      part = dot == std::string::npos ? std::string() : platform::Trim(rest.substr(0, dot));
      if (dot != std::string::npos) rest = platform::Trim(rest.substr(dot + 1));
    } else {
      part = rest;
    }
    parts[k] = platform::StrToIntDef(part, 999);
    if (parts[k] < 0 || parts[k] > 255) return false;
  }
  a = parts[0];
  b = parts[1];
  c = parts[2];
  d = parts[3];
  return true;
}

bool IsValidIpAddress(const std::string& text) {
  std::string rest = text;
  for (int k = 0; k < 4; ++k) {
    std::string part;
    if (k < 3) {
      const size_t dot = rest.find('.');
      part = dot == std::string::npos ? std::string() : rest.substr(0, dot);
      if (dot != std::string::npos) rest = rest.substr(dot + 1);
    } else {
      part = rest;
    }
    // Blanks, a signed decimal integer, and no second one after blanks.
    size_t i = 0;
    auto skipBlanks = [&] {
      while (i < part.size() && std::isspace(uint8_t(part[i]))) ++i;
    };
    auto readInteger = [&](long long& value) {
      size_t j = i;
      bool negative = false;
      if (j < part.size() && (part[j] == '+' || part[j] == '-')) negative = part[j++] == '-';
      if (j >= part.size() || !std::isdigit(uint8_t(part[j]))) return false;
      long long v = 0;
      while (j < part.size() && std::isdigit(uint8_t(part[j]))) {
        if (v < 100000) v = v * 10 + (part[j] - '0');
        ++j;
      }
      value = negative ? -v : v;
      i = j;
      return true;
    };
    skipBlanks();
    long long value;
    if (!readInteger(value) || value > 255) return false;
    skipBlanks();
    long long second;
    if (readInteger(second)) return false;
  }
  return true;
}

std::string FormatIpAddress(int a, int b, int c, int d) {
  std::string s;
  for (int v : {a, b, c, d}) s += ZeroFilled(std::to_string(v), 3);
  return s;
}

int BcdToInt(uint8_t b) { return platform::BcdToInt(b); }

int IntToBcd(int n) { return platform::IntToBcd(n); }

std::string BcdTimeText(int hour, int minute) {
  auto nibbles = [](int v) { return std::to_string((v >> 4) & 0x0F) + std::to_string(v & 0x0F); };
  return nibbles(hour) + ":" + nibbles(minute);
}

std::string ShiftDaysText(int mask) {
  if (mask == 127) return " everyday";
  if (mask == 31) return " on weekdays";
  static const char* const kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  int n = 0;
  for (int d = 0; d < 7; ++d)
    if (mask & (1 << d)) ++n;
  std::string s = " on ";
  for (int d = 0; d < 7; ++d) {
    if (!(mask & (1 << d))) continue;
    s += kDays[d];
    if (d <= 4) {
      if (n > 2) s += ", ";
      else if (n == 2) s += " and ";
      --n;
    } else if (d == 5 && n > 1) {
      s += " and ";
    }
  }
  return s;
}

std::string FormatPhoneNumber(const std::string& digits) {
  const int length = int(digits.size());
  if (length <= 2) return digits;
  static const int kWithOne[] = {1, 4, 7, 11};
  static const int kWithout[] = {3, 6, 10};
  const bool one = digits[0] == '1';
  const int* positions = one ? kWithOne : kWithout;
  const int count = one ? 4 : 3;
  std::string s;
  int next = 0;
  for (int i = 1; i <= length; ++i) {
    s += digits[size_t(i - 1)];
    if (next < count && positions[next] == i) {
      if (i < length - 2) s += '-';
      ++next;
    }
  }
  return s;
}

std::string PointLabel(int i) { return std::to_string(i / 16) + "-" + std::to_string(i % 16 + 1); }

std::string RemoveSpaces(const std::string& text) {
  std::string s;
  for (char c : platform::Trim(text))
    if (c != ' ') s += c;
  return s;
}

std::string OctalText(int value, int digits) {
  if (digits > 2) return std::to_string(value / 64) + std::to_string((value % 64) / 8) + std::to_string(value % 8);
  return std::to_string(value / 8) + std::to_string(value % 8);
}

std::string StatusBitsText(uint8_t b) {
  if (b == 0) return " - -";
  std::string s;
  for (int k = 0; k < 8; ++k)
    if (b & (1 << k)) s += std::to_string(k + 1) + ", ";
  s.resize(s.size() - 2);
  return s;
}

std::string ShiftStatusText(int value) {
  return std::to_string((value >> 12) & 15) + ", " + std::to_string((value >> 8) & 15) + ", " +
         std::to_string((value >> 4) & 15);
}

std::string ContactStateText(int polarity, int inputKind) {
  switch (inputKind & 3) {
    case 0: return polarity == 0 ? "GND" : "OPEN";
    case 1: return polarity == 0 ? "+V" : "OPEN";
    case 2: return polarity == 0 ? "+V" : "GND";
    default: return " ";
  }
}

std::string LatchedText(int latching) { return latching != 0 ? ", latching operation" : ", momentary operation"; }

std::string AlarmTypeName(int code) {
  switch (code) {
    case 16: return "Digital Input";
    case 17: return "Remote DI";
    case 18: return "Remote Site";
    case 32: return "Watchdog Input";
    case 48: return "Interval Input";
    case 64: return "Totalizer Input";
    case 80: return "Voltage Input";
    case 81: return "Current Loop Input";
    case 82: return "Remote AI";
    case 83: return "Remote Power";
    case 96: return "RF Input";
    case 97: return "Remote RSSI";
    case 112: return "Open Collector Output";
    case 113: return "Remote DO";
    case 128: return "Relay Output";
    case 129: return "Automatic Relay";
    case 144: return "PLC Bit Register";
    case 160: return "PLC Integer Register";
    case 176: return "Accumulator Input";
    case 192: return "Status Input";
    case 193: return "Shift Status";
    case 194: return "Group Status";
    case 208: return "PLC Totalizer Input";
    case 224: return "PLC Bit Communications Input";
    case 225: return "PLC Integer Communications Input";
    case 226: return "Remote Comm";
    case 255: return "not available";
    default: return "";
  }
}

std::string ModuleTypeCode(int code) {
  switch (code) {
    case 0: return "--";
    case 16: return "M1";
    case 32: return "W1";
    case 33: return "W2";
    case 34: return "W3";
    case 35: return "W4";
    case 36: return "W5";
    case 37: return "W6";
    case 38: return "W7";
    case 39: return "W8";
    case 40: return "W9";
    case 48: return "T1";
    case 64: return "D1";
    case 80: return "A1";
    case 128: return "P1";
    case 129: return "P2";
    case 255: return "??";
    default: return "";
  }
}

namespace {

const char* ModbusReason(int code) {
  switch (code) {
    case 1: return "illegal function)";
    case 2: return "illegal data address)";
    case 3: return "illegal data value)";
    case 4: return "failure in associated device)";
    case 5: return "acknowledge long command)";
    case 6: return "busy, message rejected)";
    case 7: return "NAK response)";
    case 8: return "memory parity error)";
    case 253: return "not enough characters)";
    case 254: return "crc error)";
    case 255: return "no response)";
    default: return ")";
  }
}

const char* Df1Reason(int code) {
  if (code >= 0xD0) {
    // EXT STS codes and the communication failures.
    static const char* const kExtended[] = {
        ")",  // 0xD0
        "a field has an illegal value)",
        "not enough address levels specified)",
        "too many address levels specified)",
        "symbol not found)",
        "symbol is of improper format)",
        "address doesn't point to something)",
        "wrong file size)",
        "cannot complete request, situation has changed)",
        "data or file is too large)",
        "transaction size plus word address is too large)",
        "access is denied, improper privilege)",
        "condition cannot be generated - resource unavailable)",
        "conditon already exists - resource already available)",
        "command cannot be executed)",
        "hystogram overflow)",
        "no access)",  // 0xE0
        "illegal data type)",
        "invalid parameter or invalid data)",
        "address reference exists to deleted area)",
        "command execution failure for unknown reason)",
        "data conversion error)",
        "scanner not able to communicate with 1771 adapter)",
        "adapter cannot communicate with module)",
        "1771 module response was not valid)",
        "duplicate lable)",
        "file is open; another note owns it)",
        "another node is the program owner)",  // 0xEB
    };
    if (code <= 0xEB) return kExtended[code - 0xD0];
    if (code == 0xFD) return "not enough characters)";
    if (code == 0xFE) return "CRC error)";
    if (code == 0xFF) return "no response)";
    return ")";
  }
  if ((code & 0x0F) == 0) {
    // Remote STS codes.
    switch (code) {
      case 0x10: return "illegal command or format)";
      case 0x20: return "host has a problem and will not communicate)";
      case 0x30: return "remote node host is missing, disconnected, or shut down)";
      case 0x40: return "host could not complete function due to hardware fault)";
      case 0x50: return "addressing problem or memory protected)";
      case 0x60: return "function disallowed due to selected command protection)";
      case 0x70: return "remote processor is in program mode)";
      case 0x80: return "compatibility mode file missing)";
      case 0x90: return "remote node cannot buffer command)";
      case 0xB0: return "remote node problem due to download)";
      case 0xC0: return "cannot execute command due to active IPBs)";
      default: return ")";
    }
  }
  // Local STS codes, by the low nibble alone.
  switch (code & 0x0F) {
    case 2: return "cannot guarantee delivery, vesk layer)";
    case 3: return "duplicate token holder detected)";
    case 4: return "local port is disconnected)";
    case 5: return "timed out)";
    case 6: return "duplicate node detected)";
    case 7: return "station is off-line)";
    case 8: return "hardware fault)";
    default: return ")";
  }
}

}  // namespace

std::string PlcErrorText(int code, int protocolFlags) {
  code &= 0xFF;
  const char* reason = (protocolFlags & 4) ? Df1Reason(code) : ModbusReason(code);
  return " (error 0x" + platform::IntToHex(code, 2) + ": " + reason;
}

std::string DeviceIdText(int kind, const uint8_t (&b)[8]) {
  if (kind == 54 || kind == 44) {
    uint64_t v = 0;
    for (uint8_t x : b) v = (v << 8) | x;
    return ZeroFilled(v, 15);
  }
  const uint64_t serial = (uint64_t(b[5]) << 16) | (uint64_t(b[6]) << 8) | b[7];
  return ZeroFilled(b[4], 3) + " " + ZeroFilled(serial, 8);
}

std::string BlockDeviceIdText(int kind, const AlmBlockDbaseObject& block) {
  uint8_t id[8];
  for (int i = 0; i < 8; ++i) id[i] = block.Record[i];
  return DeviceIdText(kind, id);
}

std::string BtAddrDeviceIdText(int kind, const int (&idBytes)[8]) {
  uint8_t id[8];
  for (int i = 0; i < 8; ++i) id[i] = uint8_t(idBytes[i]);
  return DeviceIdText(kind, id);
}

std::string EncodeBase64(const std::string& text) { return platform::EncodeBase64(text); }

int FindModuleSlot(int moduleType) {
  for (int slot = 1; slot < 16; ++slot) {
    const auto* module = static_cast<const ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule + slot]);
    if (module && module->Record[0] == moduleType) return slot;
  }
  return 0;
}

const BtAddrModel BtAddrModels[BtAddrModelCount] = {
    {"unused", 255, false},   {"DI-6600", 60, false},  {"BT-6601", 61, false},  {"BT-6601EB", 63, false},
    {"BT-6621", 62, false},   {"RUV-5200", 52, false}, {"GPS-5400", 54, true},  {"GPS-5600A", 56, false},
    {"DI-4200", 42, false},   {"IP-4400", 44, true},   {"IP-4600A", 46, false},
};

int BtAddrModelItem(int code) {
  for (int i = 0; i < BtAddrModelCount; ++i)
    if (BtAddrModels[i].Code == code) return i;
  return 0;
}

bool BtAddrModelTakesImei(int code) { return code == 54 || code == 44; }
