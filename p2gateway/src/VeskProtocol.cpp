#include "p2gateway/src/VeskProtocol.h"

#include <cctype>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/ClockSetter.h"

std::atomic<int> systemStatusFlags[16];
std::atomic<int> systemErrorFlags[8];
std::atomic<int> major_error_flags{0};
std::atomic<int> minor_error_flags{0};
char emailUndeliverableErrorMessage[101];

namespace {
bool Digits(const char* s, int n) {
  for (int i = 0; i < n; ++i)
    if (!isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

int Number(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}
}  // namespace

// The main module's clock text: "yyyy/mm/dd hh:nn:ss " and the weekday.
// Returns false for a text that is short or not of that form.
bool ParseClockText(const uint8_t* data, size_t size, struct tm* out) {
  size_t len = strnlen(reinterpret_cast<const char*>(data), size);
  if (len < 20) return false;
  const char* t = reinterpret_cast<const char*>(data);
  if (!Digits(t, 4) || t[4] != '/' || !Digits(t + 5, 2) || t[7] != '/' || !Digits(t + 8, 2) || t[10] != ' ' ||
      !Digits(t + 11, 2) || t[13] != ':' || !Digits(t + 14, 2) || t[16] != ':' || !Digits(t + 17, 2) ||
      t[19] != ' ')
    return false;
  struct tm tm = {};
  tm.tm_year = Number(t, 4) - 1900;
  tm.tm_mon = Number(t + 5, 2) - 1;
  tm.tm_mday = Number(t + 8, 2);
  tm.tm_hour = Number(t + 11, 2);
  tm.tm_min = Number(t + 14, 2);
  tm.tm_sec = Number(t + 17, 2);
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int year = tm.tm_year + 1900;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (tm.tm_mday > kDays[tm.tm_mon] || (tm.tm_mon == 1 && tm.tm_mday == 29 && !leap)) return false;
  *out = tm;
  return true;
}

void SerialResetStatus() {
  for (auto& f : systemStatusFlags) f = 0;
  for (auto& f : systemErrorFlags) f = 0;
  major_error_flags = 0;
  minor_error_flags = 0;
  emailUndeliverableErrorMessage[0] = 0;
}

namespace {
// One network's part of the module status text.
void AppendNetwork(std::string& text, const char* name, const char* heading, const char* macError,
                   const char* ipError) {
  char mac[64], ip[32];
  text += heading;
  if (GetMacAddress(name, mac, sizeof mac) <= 0) {
    text += macError;
    return;
  }
  ConvertToUpperCase(mac);
  text += mac;
  text += "   IP = ";
  if (GetIpAddress(name, ip, sizeof ip) <= 0) text += ipError;
  else text += ip;
}

int ReadModuleStatus() {
  std::string text;
  if (generalDbase.oneNetwork) {
    AppendNetwork(text, plcNetwork, "PLC/WWW Network:\n   MAC = ", "PLC/WWW Network MAC Addr Err\r",
                  "PLC/WWW Network IP Addr Err\r");
  } else {
    AppendNetwork(text, plcNetwork, "PLC Network:\n   MAC = ", "PLC Network MAC Addr Err\r",
                  "PLC Network IP Addr Err\r");
    AppendNetwork(text, wwwNetwork, "\nWWW Network:\n   MAC = ", "WWW Network MAC Addr Err",
                  "WWW Network IP Addr Err\r");
  }
  uint8_t* d = backplaneTx + fbData;
  memset(d, 0, 128);
  memcpy(d, text.data(), std::min<size_t>(text.size(), 127));
  return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadModuleStatus), 0, 0, 1);
}

int ReadModuleErrors() {
  int codes = major_error_flags.load() | minor_error_flags.load();
  std::string text;
  if (codes & kModuleErrorWebNetwork) text += "Email/Web Network failure\n";
  if (codes & kModuleErrorEmailUndeliverable) {
    text += "Email Undeliverable\n";
    text.append(emailUndeliverableErrorMessage,
                strnlen(emailUndeliverableErrorMessage, sizeof emailUndeliverableErrorMessage - 1));
  }
  if (codes & kModuleErrorPlcNetwork) text += "PLC Network failure\n";
  uint8_t* d = backplaneTx + fbData;
  memset(d, 0, 128);
  memcpy(d, text.data(), std::min<size_t>(text.size(), 127));
  return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadModuleErrors), 0, 0, 1);
}
}  // namespace

void SerialProcessMajorMinor(int codes, bool set) {
  const ExpandDbaseEntry& own = expandDbase[myHwAddress.load() & 0xF];
  if (set) {
    if (codes & own.majorMask) {
      systemErrorFlags[kErrorMajorModule] = 1;
      major_error_flags |= codes;
    }
    if (codes & own.minorMask) {
      systemErrorFlags[kErrorMinorModule] = 1;
      minor_error_flags |= codes;
    }
    return;
  }
  if ((major_error_flags &= ~codes) == 0) systemErrorFlags[kErrorMajorModule] = 0;
  if ((minor_error_flags &= ~codes) == 0) systemErrorFlags[kErrorMinorModule] = 0;
}

int FillResponse(uint8_t* reply, int command, int arg1, int arg2, int dataUnits) {
  reply[fbAddress] = 0;
  reply[fbCommand] = uint8_t(command);
  reply[fbArg1] = uint8_t(arg1);
  reply[fbArg2] = uint8_t(arg2);
  reply[fbDataUnits] = uint8_t(dataUnits);
  return kReplied;
}

int SerialSendResponse(int command, int arg1, int arg2, int dataUnits) {
  return FillResponse(backplaneTx, command, arg1, arg2, dataUnits);
}

int SystemErrorConditonPacked() {
  int byte = 0;
  for (int i = 0; i < 8; ++i)
    if (systemErrorFlags[i].load()) byte |= 1 << i;
  return byte;
}

int SystemStatusFlagsPacked() {
  systemStatusFlags[kStatusErrorCondition] = SystemErrorConditonPacked() != 0;
  int word = 0;
  for (int i = 0; i < 16; ++i)
    if (systemStatusFlags[i].load()) word |= 1 << i;
  return word;
}

void ConvertToUpperCase(char* text) {
  for (; *text; ++text) *text = char(toupper(static_cast<unsigned char>(*text)));
}

int SerialCommandHandler(int command) {
  uint8_t address = backplaneRx[fbAddress];
  if (address == kBroadcastAddress) {
    if (command != UnitCommand::SetClock) return kNotMine;
    struct tm tm;
    if (ParseClockText(backplaneRx + fbData, 128 * size_t(backplaneRx[fbDataUnits]), &tm)) SetSystemClock(tm);
    return kTakenNoReply;
  }
  if (address != myHwAddress.load()) return kNotMine;
  switch (command) {
    case UnitCommand::ReadStatus: {
      int word = SystemStatusFlagsPacked();
      autonomousModeTimer = 300;
      return SerialSendResponse(0x81, word >> 8, word & 0xFF, 0);
    }
    case UnitCommand::ReadErrorCondition:
      return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadErrorCondition), SystemErrorConditonPacked(), 0, 0);
    case UnitCommand::ReadModuleStatus:
      return ReadModuleStatus();
    case UnitCommand::ReadModuleErrors:
      return ReadModuleErrors();
    default:
      return kNotMine;
  }
}
