// The files the gateway reads at start-up and whenever it reloads its
// configuration: the two identity copies, the version file, the settings
// file and the configuration block files, written with the input's bytes
// and read by the program's own readers.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GatewaySupport.h"

namespace {

constexpr int kBlocks = 34;  // 32 alarm blocks, the module block, the directory block

void Identity(fuzz::Input& in) {
  for (const char* file : {"/home/Vesk/serialfile1.dat", "/home/Vesk/serialfile2.dat"}) {
    const std::string path = gateway_fuzz::Root(file);
    std::filesystem::remove(path);
    const uint8_t kind = in.Byte();
    if (kind & 1) fuzz::WriteFile(path, in.Bytes(kind >> 1));  // else the copy is missing
  }
  ReadSerialNumberFile();
  // The copies are repaired: reading them again gives the same identity.
  const auto first = moduleHwFwInfo;
  ReadSerialNumberFile();
  if (std::memcmp(&first, &moduleHwFwInfo, sizeof first) != 0) std::abort();
}

void Version(fuzz::Input& in) {
  fuzz::WriteFile(gateway_fuzz::Root("/home/Vesk/currentVersion.txt"), in.Rest());
  ReadVersionFile();
}

void Settings(fuzz::Input& in) {
  const std::string path = fuzz::TempFolder() + "/settings";
  fuzz::WriteFile(path, in.Rest());
  HostLoadSettings(path);
  HostSettingInt("modbus_tcp_port", 502);
  HostSettingDouble("time_scale", 1.0);
  HostSetting("eth0", "eth0");
  SystemTimerIntervalNs();
  HostClearSettings();
}

std::string BlockFile(int block) {
  const int number = block < 32 ? block : block == 32 ? 0x20 : 0x21;
  char name[64];
  std::snprintf(name, sizeof name, "/home/Vesk/DbaseFiles/p2dbase%02X._dat", number);
  return gateway_fuzz::Root(name);
}

void Blocks(fuzz::Input& in) {
  // Every block as an empty database has it, then the input's: blocks of
  // any length (a short file is refused) at the places the input picks.
  static const std::vector<uint8_t> empty(1024, 0);
  for (int b = 0; b < kBlocks; ++b) fuzz::WriteFile(BlockFile(b), empty);
  while (!in.Empty()) {
    const int block = in.Byte() % kBlocks;
    const size_t length = in.Word() % 1100;
    fuzz::WriteFile(BlockFile(block), in.Bytes(length));
  }
  LoadDatabase();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  gateway_fuzz::ResetModule();
  gateway_fuzz::ClearRoot();
  std::error_code ec;
  std::filesystem::create_directories(gateway_fuzz::Root("/home/Vesk/DbaseFiles"), ec);
  std::memset(&moduleHwFwInfo, 0, sizeof moduleHwFwInfo);
  switch (in.Byte() % 4) {
    case 0: Identity(in); break;
    case 1: Version(in); break;
    case 2: Settings(in); break;
    default: Blocks(in); break;
  }
  return 0;
}
