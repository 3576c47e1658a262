#include "common/usb/DriverFiles.h"

#include <cstdio>

namespace {

constexpr const char* kPortsClass = "4D36E978-E325-11CE-BFC1-08002BE10318";
constexpr const char* kModemClass = "36FC9E60-c465-11cf-8056-444553540000";

bool Has(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

int VersionValue(const std::string& text) {
  int value = 0, weight = 1000;
  for (unsigned char ch : text) {
    if (ch == '.') continue;
    value += (int(ch) - '0') * weight;
    weight /= 10;
  }
  return value;
}

}  // namespace

std::string DriverVersionOf(const std::string& text) {
  static const std::string marker = "DriverVer=";
  const size_t at = text.find(marker);
  if (at == std::string::npos) return {};
  const size_t from = at + 1;
  const size_t comma = text.substr(from, 50).find(',');
  if (comma == std::string::npos) return {};
  std::string version;
  for (size_t i = from + comma + 1; i < text.size() && version.size() < 29; ++i) {
    const char ch = text[i];
    if (ch == '\n' || ch == '\r') break;
    if (ch != ' ') version += ch;
  }
  return version;
}

int CompareDriverVersions(const std::string& candidate, const std::string& installed) {
  if (candidate.empty()) return 0;
  if (installed.empty()) return 1;
  const int c = VersionValue(candidate), i = VersionValue(installed);
  return c < i ? 0 : c > i ? 1 : 2;
}

void AddInstalledDriverFindings(const std::string& text, const std::vector<uint16_t>& keys,
                                std::vector<DriverFileEntry>& table) {
  const bool slabvcp = Has(text, "SLABVCP.INF") && Has(text, kPortsClass);
  const bool mcci = Has(text, "MCCI") && (Has(text, kModemClass) || Has(text, kPortsClass));
  for (uint16_t key : keys) {
    if (table.size() >= kDriverFileTableSize) return;
    char id[32];
    std::snprintf(id, sizeof id, "USB\\VID_10C4&PID_%04X", unsigned(key));
    if (Has(text, id)) {
      if (slabvcp) table.push_back({key, DriverKind::Old});
      else if (mcci) table.push_back({key, DriverKind::Other});
    } else if (Has(text, "USB\\VID_10C4&PID_EA60")) {
      if (slabvcp) table.push_back({key, DriverKind::Signed});
      else if (mcci) table.push_back({key, DriverKind::Other});
    }
  }
}
