#include "rb7/database/Host.h"

#include <atomic>

#include "rb7/database/Database.h"

namespace rb7 {
namespace {

// The host used while none is installed: keeps the members, shows nothing.
class SilentHost : public Host {
 public:
  void UpdateCaption() override { NameDatabaseAfterSite(*this); }
  void LoadEmailAccount() override {}
  char WirelessCarrierCode(int preset) override { return StandardCarrierCode(preset); }
};

SilentHost g_silent;
std::atomic<Host*> g_host{&g_silent};

}  // namespace

Host& MainForm() { return *g_host.load(std::memory_order_acquire); }

void SetHost(Host* host) { g_host.store(host ? host : &g_silent, std::memory_order_release); }

std::string CaptionText(const Host& host) {
  return "   Vantrel Rb7 Database Editor - " + host.DatabaseFile + (host.Changed ? " *" : "");
}

std::string SiteDatabaseFileName(const std::string& databasePath, const std::string& siteName) {
  std::string name = siteName;
  for (char& c : name) {
    const uint8_t u = uint8_t(c);
    if (u < 0x20 || u == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      c = '_';
  }
  for (char& c : name) {
    if (c != '.') break;
    c = '_';
  }
  std::string folder = databasePath;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name + ".dat";
}

void NameDatabaseAfterSite(Host& host) {
  if (host.FileNamed) return;
  if (const GeneralDbaseObject* general = General())
    host.DatabaseFile = SiteDatabaseFileName(host.DatabasePath, general->SiteName);
}

char StandardCarrierCode(int preset) {
  switch (preset) {
    case 1: return '0';
    case 2: return '3';
    case 5: return '4';
    case 6: return '1';
    default: return '2';
  }
}

void RecordingHost::UpdateCaption() {
  ++UpdateCaptionCalls;
  NameDatabaseAfterSite(*this);
  Captions.push_back(CaptionText(*this));
}

}  // namespace rb7
