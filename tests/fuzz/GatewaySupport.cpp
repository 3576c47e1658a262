#include "tests/fuzz/GatewaySupport.h"

#include <cstdio>
#include <filesystem>

#include "p2gateway/src/host/HostSettings.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/p2gateway/ModuleReset.h"

namespace gateway_fuzz {

void ResetModule() { gwtest::ResetModuleState(); }

std::string Root(const std::string& boardPath) { return HostPath(boardPath); }

void ClearRoot() {
  std::error_code ec;
  for (const char* folder : {"/home", "/etc"}) std::filesystem::remove_all(Root(folder), ec);
}

}  // namespace gateway_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hostOptions.hostMode = true;
  hostOptions.root = fuzz::TempFolder() + "/root";
  hostOptions.address = 3;
  hostOptions.backplane = hostOptions.root + "/no-backplane";
  hostOptions.leds = hostOptions.root + "/leds";
  std::error_code ec;
  std::filesystem::create_directories(hostOptions.root, ec);
  if (!std::freopen("/dev/null", "w", stdout)) std::perror("/dev/null");
  return 0;
}
