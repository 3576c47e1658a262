#include "rb7/unitcomm/CellStatus.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Text.h"

namespace rb7 {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int LedPatternIndex(uint8_t bits) {
  auto set = [bits](int bit) { return (bits >> bit & 1) != 0; };
  if (set(7)) return 1;              // "Hardware Failure"
  if (set(6)) return 2;              // "Invalid SIM"
  if (set(2)) return set(4) ? 3 : 4; // "Not Regsitered", "No Signal"
  if (set(5)) return 5;              // "Invalid MIN, Not Registered"
  if (set(4)) return set(3) ? 7 : 6; // "Invalid MIN, Roaming", "Invalid MIN, Registered"
  switch (bits & 0x03) {
    case 0: return set(3) ? 8 : 9;   // "Roaming", "Operation Good"
    case 1: return 10;               // "Starting a Call"
    case 2: return 11;               // "Ringing"
    default: return 12;              // "Call in Progress"
  }
}

bool IsTenDigits(const std::string& text) { return text.size() == 10 && std::all_of(text.begin(), text.end(), IsDigit); }

std::string CellNumberAfter(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  if (at == std::string::npos) return std::string();
  const std::string number = platform::TrimLeft(status.substr(at + std::strlen(key), 16)).substr(0, 10);
  const bool zero = std::all_of(number.begin(), number.end(), [](char c) { return c == '0'; });
  return IsTenDigits(number) && !zero ? number : std::string();
}

int CellRssiOf(const std::string& status) {
  const size_t at = status.find("RSSI:");
  if (at == std::string::npos) return 0;
  const size_t colon = at + 4;
  auto digit = [&](size_t i) { return i < status.size() && IsDigit(status[i]) ? status[i] - '0' : -1; };
  const int c1 = digit(colon + 2), c2 = digit(colon + 3);
  if (c1 >= 0 && c2 >= 0) return c1 * 10 + c2;
  return c1 >= 0 ? c1 : 0;
}

int RssiImageIndex(int rssi) { return std::clamp(rssi, 1, kRssiTopLevelImage); }

bool MinNotProgrammed(const std::string& min) { return min.find("5555555") == 3; }

}  // namespace rb7
