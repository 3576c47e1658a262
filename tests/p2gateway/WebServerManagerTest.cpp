// The web server manager: the reconfiguration of the web server (its
// configuration script, the port line of its configuration file, its
// restart) and the module's RUN, which waits for it. Stub scripts stand in
// for the board's scripts; the managers are stepped as the main loop steps
// them.
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;
using mainmodule::ReadFileText;
using mainmodule::ReadLines;
using mainmodule::WriteFileText;

TEST(WebServerConfigFile, EveryLineWithTheServerPortIsReplaced) {
  const std::string longLine = std::string(300, 'x') + " server.port\n";
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"one port line", "a = 1\nserver.port = 80\nb = 2\n", "a = 1\nserver.port = 8081\nb = 2\n"},
      {"no port line", "a = 1\nb = 2\n", "a = 1\nb = 2\n"},
      {"no line end at the end", "a = 1\nserver.port=80", "a = 1\nserver.port = 8081\n"},
      {"no line end, no port", "a = 1\nb = 2", "a = 1\nb = 2"},
      {"every one, comments too", "server.port = 1\n#server.port = 2\n  server.port   =  3\n",
       "server.port = 8081\nserver.port = 8081\nserver.port = 8081\n"},
      {"a long line is one line", "a\n" + longLine + "b\n", "a\nserver.port = 8081\nb\n"},
      {"a long line without the port stays whole", "a\n" + std::string(600, 'y') + "\nb\n",
       "a\n" + std::string(600, 'y') + "\nb\n"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceServerPortLines(c.in, 8081), c.out) << c.what;
}

class WebServerManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    WebServerManagerInit();
    dir = gwtest::Root() + "/web-" + std::to_string(getpid());
    platform::MakeFolders(dir + "/bin", 0755);
    platform::MakeFolders(HostPath("/etc"), 0755);
    argsLog = dir + "/config.args";
    initLog = dir + "/init.args";
    gate = dir + "/gate";
    unlink(argsLog.c_str());
    unlink(initLog.c_str());
    unlink(gate.c_str());
    // Each argument on a line of its own, then a line "---"; with a gate,
    // the script waits (at most 30 s) for the gate file first.
    WriteScript("configLighttpd", "echo start >> '" + argsLog +
                                      "'\n"
                                      "i=0; while [ -n \"$WAIT\" ] && [ ! -e '" +
                                      gate +
                                      "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                                      argsLog +
                                      "'; done\n"
                                      "echo --- >> '" +
                                      argsLog + "'\n");
    WriteScript("lighttpdInit", "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + initLog + "'; done\n");
    snprintf(generalDbase.webUser, sizeof generalDbase.webUser, "admin");
    snprintf(generalDbase.webPassword, sizeof generalDbase.webPassword, "%s", kPassword);
    generalDbase.webPort = 8081;
  }
  void TearDown() override {
    WriteFileText(gate, "");
    EXPECT_TRUE(Step([] { return !websvrConfigThread.Running(); }, 30000)) << "the configuration worker ends";
  }
  void WriteScript(const std::string& helper, const std::string& body, bool gated = false) {
    std::string file = dir + "/bin/" + helper;
    WriteFileText(file, "#!/bin/sh\n" + std::string(gated ? "WAIT=1\n" : "") + body);
    chmod(file.c_str(), 0755);
    HostSetSetting("cmd." + helper, file);
  }
  void Gate() {  // the configuration script waits for the gate
    std::string file = dir + "/bin/configLighttpd";
    std::string body = ReadFileText(file);
    WriteFileText(file, "#!/bin/sh\nWAIT=1\n" + body.substr(body.find('\n') + 1));
  }
  static int Starts(const std::vector<std::string>& lines) {
    int n = 0;
    for (auto& l : lines) n += l == "start";
    return n;
  }

  // Main-loop passes (one 10 ms tick each when tick is set) until done().
  static bool Step(const std::function<bool()>& done, int timeoutMs, bool tick = false) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      if (tick) SystemTimerTick();
      WebServerManager();
      ModuleModeManager();
      if (done()) return true;
      usleep(200);
    }
    return false;
  }
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      SystemTimerTick();
      WebServerManager();
      ModuleModeManager();
    }
  }

  static constexpr const char* kPassword = "pa ss\"w'rd $HOME";
  std::string dir, argsLog, initLog, gate;
};

TEST_F(WebServerManagerTest, TheLoginGoesToTheScriptAsTwoArgumentsAndThePortIntoTheFile) {
  const std::string conf = HostPath(kLighttpdConfFile);
  WriteFileText(conf, "server.document-root = \"/www\"\nserver.port = 80\nserver.bind = \"0.0.0.0\"\n");
  chmod(conf.c_str(), 0640);
  testing::internal::CaptureStdout();
  UpdateWebserverConfig();
  EXPECT_FALSE(IsUpdateWebserverConfigDone());
  ASSERT_TRUE(Step([] { return IsUpdateWebserverConfigDone(); }, 20000));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ReadLines(argsLog), (std::vector<std::string>{"start", "admin", kPassword, "---"}));
  EXPECT_EQ(ReadFileText(conf), "server.document-root = \"/www\"\nserver.port = 8081\nserver.bind = \"0.0.0.0\"\n");
  struct stat st;
  ASSERT_EQ(stat(conf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file keeps its mode";
  ASSERT_TRUE(Step([this] { return !ReadLines(initLog).empty(); }, 10000));
  EXPECT_EQ(ReadLines(initLog), (std::vector<std::string>{"restart"}));
  EXPECT_EQ(websvrConfigThreadRetval.load(), 0);
  EXPECT_EQ(out.find("pa ss"), std::string::npos) << "the password is never printed";
  EXPECT_EQ(websvrMgrState, sWebsvrMgrWaitForRun);
}

TEST_F(WebServerManagerTest, WithoutTheConfigurationFileTheServerIsStillRestarted) {
  unlink(HostPath(kLighttpdConfFile).c_str());
  HostSetSetting("cmd.configLighttpd", dir + "/no-such-script");
  UpdateWebserverConfig();
  ASSERT_TRUE(Step([] { return IsUpdateWebserverConfigDone(); }, 20000));
  ASSERT_TRUE(Step([this] { return !ReadLines(initLog).empty(); }, 10000));
  EXPECT_EQ(websvrConfigThreadRetval.load(), -1) << "the script could not be run";
  std::string text;
  EXPECT_FALSE(platform::ReadWholeFile(HostPath(kLighttpdConfFile), text)) << "no file is made";
}

TEST_F(WebServerManagerTest, ASecondReconfigurationWaitsForTheOneThatRuns) {
  WriteFileText(HostPath(kLighttpdConfFile), "server.port = 80\n");
  Gate();
  UpdateWebserverConfig();
  ASSERT_TRUE(Step([this] { return Starts(ReadLines(argsLog)) == 1; }, 20000));
  // A new port while the first runs, and the first outlasts the manager's
  // 15 s: the manager stops waiting, but starts no second script meanwhile.
  generalDbase.webPort = 8082;
  UpdateWebserverConfig();
  Ticks(1600);
  EXPECT_EQ(Starts(ReadLines(argsLog)), 1);
  EXPECT_FALSE(IsUpdateWebserverConfigDone());
  EXPECT_EQ(websvrMgrState, sWebsvrMgrWaitForRun);
  WriteFileText(gate, "");
  // Then the second one applies the new port.
  ASSERT_TRUE(Step([] { return IsUpdateWebserverConfigDone(); }, 30000));
  std::vector<std::string> lines = ReadLines(argsLog);
  ASSERT_EQ(Starts(lines), 2);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"start", "admin", kPassword, "---", "start"}))
      << "the second began after the first ended";
  EXPECT_EQ(ReadFileText(HostPath(kLighttpdConfFile)), "server.port = 8082\n");
}

// The mode machine from PROGRAMMING, with a RUN command and a changed web
// configuration.
class RunWaitsForTheWebServer : public WebServerManagerTest {
 protected:
  void SetUp() override {
    WebServerManagerTest::SetUp();
    ModuleModeManagerInit();
    modeCommandRxed = kModeProgram;
    ASSERT_TRUE(Step([] { return modeManagerState == sModeMgrPROGRAMMING && mgrRestartMask.load() == 0; }, 5000));
    Gate();
    UpdateWebserverConfig();
    ASSERT_TRUE(Step([this] { return Starts(ReadLines(argsLog)) == 1; }, 20000));
    modeCommandRxed = kModeRun;
  }
};

TEST_F(RunWaitsForTheWebServer, RunCompletesOnlyAfterTheReconfiguration) {
  Ticks(900);  // 9 s of module time
  EXPECT_EQ(modeManagerState, sModeMgrRUN);
  EXPECT_EQ(moduleMode.load(), kModeProgram);
  WriteFileText(gate, "");
  ASSERT_TRUE(Step([] { return moduleMode.load() == kModeRun; }, 20000));
  EXPECT_TRUE(IsUpdateWebserverConfigDone());
  EXPECT_EQ(fatalError.load(), 0);
  // The back end starts in RUN.
  ASSERT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrLoop; }, 5000));
  moduleMode = kModeProgram;
  mgrRestartMask |= kRestartWebServer;
  EXPECT_TRUE(Step([] { return !websvrDataThread.Running(); }, 5000));
}

TEST_F(RunWaitsForTheWebServer, AReconfigurationThatOutlastsTenSecondsEndsTheProgram) {
  testing::internal::CaptureStdout();
  Ticks(1100);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(fatalError.load(), 4);
  EXPECT_NE(out.find("Module Mode:: TIMED OUT WAITING [4]"), std::string::npos);
  EXPECT_NE(out.find("ERROR 4 - GOTTA GO"), std::string::npos);
  EXPECT_EQ(out.find("Module Mode:: Database loaded"), std::string::npos);
}

}  // namespace
