#include "tests/p2gateway/TestEnvironment.h"

#include <gtest/gtest.h>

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
}  // namespace gwtest
