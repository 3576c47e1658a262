#include "p2gateway/src/WebPageData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebEventLog.h"
#include "p2gateway/src/io.h"

using namespace vesk_dbase;

namespace {

constexpr int kActiveShiftPoint = 7;
constexpr int kFirstGroupStatusPoint = 8;
constexpr int kSlots = 16;
constexpr int kRecordSize = 8;  // hardware and firmware records

struct ReplyKind {
  const char* code;
  size_t length;
};
constexpr ReplyKind kGroupNames{"#RGN", 256}, kActiveShift{"#RAS", 256}, kAlarmBlock{"#RAB", 2048},
    kSystemInfo{"#RSI", 4096}, kEventLog{"#REL", 2048}, kAckGroup{"#AAG", 128};

void CopyName(char* out, size_t size, const char* in) { snprintf(out, size, "%.*s", int(size - 1), in); }

// The decimal number at the start of the request's argument characters
// (after blanks, with a sign), 0 when there is none.
int Argument(const uint8_t* request) {
  char text[5] = {};
  memcpy(text, request + 4, 4);
  return int(strtol(text, nullptr, 10));
}

const char* TypeText(const WebPointConfig& p) {
  switch (p.type) {
    case 16: return "Digital Input";
    case 32: return "Watchdog";
    case 48: return "Interval";
    case 64: return "Totalizer";
    case 80: return "Voltage Input";
    case 81: return "Current Loop";
    case 96: return "RF_Input";
    case 112: return "Output";
    case 128: return "Relay";
    case 129: return "Auto Relay";
    case 144: return p.coilOutput ? "PLC Coil Output" : "PLC Bit Register";
    case 160: return "PLC Register";
    case 176: return "Accumulator";
    case 192: return "Internal Status";
    case 193: return "Shift Status";
    case 194: return "Group Status";
    case 208: return "PLC Totalizer";
    case 224:
    case 225: return "PLC Comm Watch";
    case 255: return "Not Available";
    default: return "Unknown";
  }
}

bool IsAnalog(int type) { return (type >= 80 && type <= 83) || type == 96 || type == 97 || type == 160; }

const char* OnOff(int value) { return value != 0 ? "ON" : "OFF"; }

void ValueText(std::string& out, const WebPageConfig& config, int point, int value, uint32_t state) {
  const WebPointConfig& p = config.points[point];
  switch (p.type) {
    case 16:
    case 17:
    case 18:
    case 32:
    case 193:
    case 224:
    case 225: AddInt2String(out, value); return;
    case 144:
      if (p.coilOutput) out += OnOff(value);
      else AddInt2String(out, value);
      return;
    case 64:
    case 208:
      ScaleValue2String(out, value, p.decimals);
      out += ' ';
      AddUnits2String(out, p.units);
      return;
    case 48:
    case 176: {
      // By the time unit: seconds, minutes, tenths of hours, hours.
      static const char* const kUnit[] = {nullptr, " sec", " min", " hr\t", " hr\t"};
      if (p.decimals < 1 || p.decimals > 4) return;
      if (p.decimals == 3) ScaleValue2String(out, value, 1);
      else AddInt2String(out, value);
      out += kUnit[p.decimals];
      return;
    }
    case 112:
    case 113:
    case 128:
    case 129: out += OnOff(value); return;
    case 194: {
      const int group = point - kFirstGroupStatusPoint;
      if (group < 0 || group >= dir::Groups || config.groups[group].enabled != 1) {
        out += "disabled";
      } else if (value >= 1 && value <= 3) {
        static const char* const kGroupStates[] = {"Idle", "Alarming", "Acked"};
        out += kGroupStates[value - 1];
      }
      return;
    }
    case 255: return;
    default:
      if (!IsAnalog(p.type)) {
        out += "--";
      } else if (state == kStateNoData) {
        out += "unknown";
      } else {
        AddAlarmValue2String(out, p, value);
        AddUnits2String(out, p.units);
      }
      return;
  }
}

void StateText(std::string& out, const WebPointConfig& p, uint32_t s) {
  switch (p.type) {
    case 144:
      if (p.coilOutput) {
        out += '-';
        return;
      }
      [[fallthrough]];
    case 16:
    case 17:
    case 18:
    case 32:
    case 192:
    case 224:
    case 225:
    case 226:
      switch (s) {
        case 0: out += "Idle"; break;
        case 16:
        case 17:
        case 80:
        case 81: out += "Alarming"; break;
        case 48:
        case 49:
        case 112:
        case 113: out += "Acked"; break;
        case 128: out += "Invalid"; break;
        default: break;
      }
      return;
    case 48:
    case 64:
    case 112:
    case 113:
    case 128:
    case 129:
    case 176:
    case 193:
    case 194:
    case 208: out += '-'; return;
    default:
      if (!IsAnalog(p.type)) return;
      switch (s) {
        case 0: out += "Idle"; break;
        case 16:
        case 80: out += "Alarming Lo"; break;
        case 17:
        case 81: out += "Alarming Hi"; break;
        case 48:
        case 112: out += "Acked Lo"; break;
        case 49:
        case 113: out += "Acked Hi"; break;
        case 128: out += "Invalid"; break;
        default: break;
      }
      return;
  }
}

const char* ModuleTypeText(uint8_t type) {
  switch (type) {
    case 16: return "M1";
    case 32: return "W1";
    case 33: return "W2";
    case 34: return "W3";
    case 48: return "T1";
    case 64: return "D1";
    case 80: return "A1";
    case 96: return "OC";
    case 112: return "R1";
    case 128: return "P1";
    case 129: return "P2";
    case 144: return "B1";
    default: return "Unknown Type";
  }
}

void AppendVersion(std::string& out, const uint8_t* record) {
  char text[16];
  snprintf(text, sizeof text, "%d.%02d", record[1], record[2]);
  out += text;
}

std::string Padded(std::string text, size_t length) {
  text.resize(length, '\0');
  return text;
}

}  // namespace

void TakeWebPageConfig(WebPageConfig* out) {
  memset(out, 0, sizeof *out);
  CopyName(out->siteName, sizeof out->siteName, generalDbase.siteName);
  for (int g = 0; g < dir::Groups; ++g) {
    CopyName(out->groups[g].name, sizeof out->groups[g].name, groupDbase[g].name);
    out->groups[g].enabled = groupDbase[g].enabled;
  }
  out->shift = generalDbase.shift;
  for (int i = 0; i < kPoints; ++i) {
    const AlarmDbaseEntry& e = alarmDbase[i];
    WebPointConfig& p = out->points[i];
    CopyName(p.name, sizeof p.name, e.name);
    p.group = e.group;
    p.enabled = e.enabled;
    p.coilOutput = e.coilOutput;
    p.rawMin = e.rawMin;
    p.rawMax = e.rawMax;
    p.engMin = float(e.engMin);
    p.engMax = float(e.engMax);
    p.units[0] = e.byte44;
    p.units[1] = e.byte45;
    p.units[2] = e.byte46;
    p.type = e.type;
    p.decimals = e.decimals;
  }
}

void AddInt2String(std::string& out, int value) { out += std::to_string(value); }

void ScaleValue2String(std::string& out, int value, int decimals) {
  if (decimals < 1 || decimals > 4) {
    AddInt2String(out, value);
    return;
  }
  int scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // The sign goes before the whole number, not before each part.
  long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
  char text[32];
  snprintf(text, sizeof text, "%s%lld.%0*lld", value < 0 ? "-" : "", magnitude / scale, decimals, magnitude % scale);
  out += text;
}

void AddUnits2String(std::string& out, const int units[3]) {
  out += ' ';
  switch (units[0]) {
    case 1:
    case 5: out += 'k'; break;
    case 2:
    case 6: out += 'M'; break;
    case 3: out += 'm'; break;
    case 4: out += 'c'; break;
    case 7: out += 'G'; break;
    default: break;
  }
  static const char* const kUnits[] = {"",    "A", "bbl", "ft3", "m3",  "yds3", "deg", "ft", "gal", "g",  "in",
                                       "kPa", "l", "m",   "lbs", "PSI", "RPM",  "V",   "W",  "%",   "ppm"};
  if (units[1] > 0 && units[1] < int(sizeof kUnits / sizeof kUnits[0])) out += kUnits[units[1]];
  if (units[2] != 0) {
    out += '/';
    static const char* const kPer[] = {"", "d", "h", "m", "s"};
    if (units[2] > 0 && units[2] <= 4) out += kPer[units[2]];
  }
}

void AddAlarmValue2String(std::string& out, const WebPointConfig& p, int value) {
  static const char* const kFormats[] = {"%.0f", "%.1f", "%.2f", "%.3f"};
  // Equal raw ends give no scale: the value cannot be shown.
  if (p.decimals < 0 || p.decimals > 3 || p.rawMax == p.rawMin) {
    out += "????";
    return;
  }
  float e = float(value - p.rawMin) * (p.engMax - p.engMin) / float(p.rawMax - p.rawMin) + p.engMin;
  char text[64];
  snprintf(text, sizeof text, kFormats[p.decimals], double(e));
  out += text;
}

std::string GetGroupNames(const WebPageConfig& config) {
  std::string out = config.siteName;
  for (int g = 0; g < dir::Groups; ++g) {
    out += kWebFieldEnd;
    out += config.groups[g].name;
  }
  return out;
}

std::string GetActiveShift(const WebPageConfig& config) {
  int value;
  {
    AlarmDataLock lock;
    value = alarmData[kActiveShiftPoint].value;
  }
  std::string out = config.shift == 1 && value <= 8 ? "0" : "1";
  out += kWebFieldEnd;
  if (value > 9) {
    out += std::to_string((value >> 12) & 15) + ", " + std::to_string((value >> 8) & 15) + ", " +
           std::to_string((value >> 4) & 15);
  } else if (config.shift > 1) {
    AddInt2String(out, value & 15);
  }
  return out;
}

std::string GetAlarmBlock(const WebPageConfig& config, int block) {
  std::string out;
  if (block < 0 || block >= kAlarmBlocks) return out;
  for (int i = 0; i < kPointsPerBlock; ++i) {
    const int point = block * kPointsPerBlock + i;
    const WebPointConfig& p = config.points[point];
    if (p.enabled == 0) continue;
    int value;
    uint32_t state;
    {
      // Value and state of one moment.
      AlarmDataLock lock;
      value = alarmData[point].value;
      state = alarmData[point].state;
    }
    out += std::to_string(block) + "-" + std::to_string(i + 1) + kWebFieldEnd;
    out += p.type == 255 ? std::string(" ") : std::string(p.name);
    out += kWebFieldEnd;
    out += std::to_string(p.group + 1) + kWebFieldEnd;
    out += TypeText(p);
    out += kWebFieldEnd;
    ValueText(out, config, point, value, state);
    out += kWebFieldEnd;
    StateText(out, p, state);
    out += kWebRecordEnd;
  }
  return out;
}

std::string GetSystemInfo(const WebTunnel& tunnel) {
  uint8_t hardware[unitproto::kMaxDataLength], firmware[unitproto::kMaxDataLength];
  if (!tunnel(UnitCommand::ReadHardwareConfig, 0, 0, hardware) ||
      !tunnel(UnitCommand::ReadFirmwareConfig, 0, 0, firmware))
    return "";
  std::string out;
  for (int slot = 0; slot < kSlots; ++slot) {
    const uint8_t* hw = hardware + kRecordSize * slot;
    const uint8_t* fw = firmware + kRecordSize * slot;
    if (fw[0] == 0) continue;
    char serial[16];
    snprintf(serial, sizeof serial, "%07d", (hw[4] << 16) | (hw[5] << 8) | hw[6]);
    out += std::to_string(slot) + kWebFieldEnd + ModuleTypeText(fw[0]) + kWebFieldEnd + serial + kWebFieldEnd;
    AppendVersion(out, hw);
    out += kWebFieldEnd;
    AppendVersion(out, fw);
    out += kWebFieldEnd;
    uint8_t status[unitproto::kMaxDataLength];
    if (tunnel(UnitCommand::ReadModuleStatus, uint8_t(slot), 0, status))
      out.append(reinterpret_cast<const char*>(status),
                 strnlen(reinterpret_cast<const char*>(status), unitproto::kDataUnitSize));
    else out += "Not Available";
    out += kWebRecordEnd;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string AcknowledgeGroup(int group) {
  if (group < 1 || group > dir::Groups) return "";
  PlcAddRequest2Q(group + kFirstGroupStatusPoint - 1, 3);
  return "OK";
}

std::string BuildWebReply(const uint8_t* request, const WebPageConfig& config, const WebTunnel& tunnel) {
  auto is = [request](const ReplyKind& kind) { return memcmp(request, kind.code, 4) == 0; };
  if (is(kGroupNames)) return Padded(GetGroupNames(config), kGroupNames.length);
  if (is(kActiveShift)) return Padded(GetActiveShift(config), kActiveShift.length);
  if (is(kAlarmBlock)) return Padded(GetAlarmBlock(config, Argument(request)), kAlarmBlock.length);
  if (is(kSystemInfo)) return Padded(GetSystemInfo(tunnel), kSystemInfo.length);
  if (is(kEventLog)) {
    auto fetch = [&tunnel](int page, EventLogBlock& block) {
      return tunnel(UnitCommand::ReadEventLogBlock, 0, uint8_t(page), reinterpret_cast<uint8_t*>(&block));
    };
    return Padded(weblog::GetEventLog(Argument(request), config.points[2].name, fetch), kEventLog.length);
  }
  if (is(kAckGroup)) return Padded(AcknowledgeGroup(Argument(request)), kAckGroup.length);
  return "";
}
