// The e-mail port in the test process, stepped by the test: a module at
// address 3 in RUN with both networks up, a stub mail sender that keeps the
// job files it is given, and the main module's frames handed over as the
// backplane does.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/p2gateway/MailTestSupport.h"
#include "tests/p2gateway/TestEnvironment.h"

class EmailPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    myHwAddress = uint8_t(address_);
    static int n = 0;
    folder_ = gwtest::Root() + "/mail" + std::to_string(++n);
    mkdir(folder_.c_str(), 0755);
    mkdir((gwtest::Root() + "/media").c_str(), 0755);
    mkdir((gwtest::Root() + "/media/ram").c_str(), 0755);
    NetworksUp();
    UseSender("exit 0");
    Configure("mail.example.com", 2525);
    expandDbase[address_].majorMask = kModuleErrorWebNetwork | kModuleErrorEmailUndeliverable | kModuleErrorPlcNetwork;
    PortManagerInit();
    SetModuleMode(kModeRun);
    Tick100(1);  // the first carrier check
    ASSERT_TRUE(StepUntil([] { return portMgrState == sPortIdle; }));
    reported_.clear();
    Record();
  }
  void TearDown() override { gwtest::ResetModule(); }

  // Both interfaces present and running.
  static void NetworksUp() {
    for (const char* s : {"net.fake=1", "net.eth0.mac=00:1a:2b:3c:4d:5e", "net.eth0.running=1",
                          "net.eth1.mac=00:1a:2b:3c:4d:5f", "net.eth1.running=1"}) {
      std::string kv = s;
      HostSetSetting(kv.substr(0, kv.find('=')), kv.substr(kv.find('=') + 1));
    }
  }
  void UseSender(const std::string& body) { HostSetSetting("cmd.bmail", mailtest::WriteStubSender(folder_, body)); }
  static void Configure(const char* server, int port) {
    snprintf(generalDbase.emailServer, sizeof generalDbase.emailServer, "%s", server);
    snprintf(generalDbase.emailSender, sizeof generalDbase.emailSender, "site@example.com");
    snprintf(generalDbase.emailUser, sizeof generalDbase.emailUser, "me");
    snprintf(generalDbase.emailPassword, sizeof generalDbase.emailPassword, "czNjcmV0");
    generalDbase.emailPort = port;
  }

  void Record() {
    if (reported_.empty() || reported_.back() != port0State) reported_.push_back(port0State);
  }
  // One pass of the managers under test.
  virtual void Step() {
    PortManager();
    Record();
  }
  void Tick100(int n) {
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 10; ++k) SystemTimerTick();
      Step();
    }
  }
  // Steps without time passing (the sender runs in real time meanwhile).
  bool StepUntil(const std::function<bool()>& cond, int boundMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      Step();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }

  // A frame from the main module, handled as the backplane hands it over.
  static int Arrive(uint8_t command, uint8_t arg1, uint8_t arg2, const std::string& data = "", uint8_t units = 0,
                    bool terminate = true) {
    memset(backplaneRx, 0, sizeof backplaneRx);
    memset(backplaneTx, 0, sizeof backplaneTx);
    std::vector<uint8_t> bytes(128 * size_t(units), 0);
    std::copy_n(data.begin(), std::min(data.size(), bytes.size() - (terminate && units ? 1 : 0)), bytes.begin());
    unitproto::BuildFrame(backplaneRx, myHwAddress.load(), command, arg1, arg2, units, units ? bytes.data() : nullptr);
    return PortManagerCommandHandler(command);
  }
  static int Part(int arg1, const std::string& text) {
    return Arrive(UnitCommand::WriteCalloutText, uint8_t(arg1), 0, text, arg1 == 255 ? 0 : text.size() + 1 > 128 ? 8 : 1);
  }
  // Hands a part over and steps until the port has taken it (reported 11)
  // and is in conversation again (9).
  bool SendPart(int arg1, const std::string& text) {
    size_t mark = reported_.size();
    if (Part(arg1, text) != kReplied) return false;
    return StepUntil([&] {
      auto eleven = std::find(reported_.begin() + long(mark), reported_.end(), 11);
      return eleven != reported_.end() && reported_.back() == 9;
    });
  }
  // Hands the parts over as the main module does, each once the port has
  // taken the last one.
  bool Callout(const std::string& recipients, const std::string& subject, const std::vector<std::string>& lines) {
    if (!SendPart(0, "Y" + recipients) || !SendPart(1, subject)) return false;
    for (size_t i = 0; i < lines.size(); ++i)
      if (!SendPart(int(2 + i), lines[i])) return false;
    return Part(255, "") == kReplied;
  }
  bool BackToIdle() { return StepUntil([] { return portMgrState == sPortIdle; }); }
  static std::string ModuleErrors() {
    memset(backplaneRx, 0, sizeof backplaneRx);
    unitproto::BuildFrame(backplaneRx, myHwAddress.load(), UnitCommand::ReadModuleErrors, 0, 0, 0, nullptr);
    SerialCommandHandler(UnitCommand::ReadModuleErrors);
    return std::string(reinterpret_cast<const char*>(backplaneTx + 5), strnlen(reinterpret_cast<const char*>(backplaneTx + 5), 128));
  }
  static bool JobFileExists() {
    struct stat st;
    return stat(HostPath(kMailJobFile).c_str(), &st) == 0;
  }

  int address_ = 3;  // the module's backplane address
  std::string folder_;
  std::vector<int> reported_;
};

