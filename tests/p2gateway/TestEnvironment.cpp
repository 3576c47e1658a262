#include "tests/p2gateway/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/ModuleReset.h"

namespace gwtest {
namespace {
mainmodule::TempDir* rootDir = nullptr;

class HostModeEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    rootDir = new mainmodule::TempDir();
    hostOptions.hostMode = true;
    hostOptions.root = rootDir->path();
    hostOptions.address = 3;
    hostOptions.backplane = rootDir->path() + "/no-backplane";
  }
  void TearDown() override {
    delete rootDir;
    rootDir = nullptr;
  }
};
const auto* env = ::testing::AddGlobalTestEnvironment(new HostModeEnvironment);
}  // namespace

const std::string& Root() { return rootDir->path(); }

void ResetModule() { ResetModuleState(); }

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}
}  // namespace gwtest
