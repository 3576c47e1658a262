// Helper programs: run as argument vectors, their exit status passed back,
// and a helper that outlives its limit stopped and reaped.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

class CommandRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetModule();
    HostSetSetting("cmd.sh", "/bin/sh");
    HostSetSetting("cmd.sleep", "/bin/sleep");
  }
  mainmodule::TempDir dir;
};

TEST_F(CommandRunnerTest, ExitStatusOfTheHelper) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"kill -TERM $$", -1},  // ended by a signal
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunHelper("sh", {"-c", c.script}), c.status) << c.script;
    EXPECT_EQ(RunHelperBounded("sh", {"-c", c.script}, 10000), c.status) << c.script;
  }
}

TEST_F(CommandRunnerTest, AHelperTheSettingsDoNotNameIsNotRunInHostMode) {
  EXPECT_EQ(RunHelper("ifconfig", {}), -1);
  EXPECT_EQ(StartHelper("ifconfig", {}), -1);
}

TEST_F(CommandRunnerTest, TheModulesOwnProgramsAreAtTheirBoardPlacesBelowTheRoot) {
  // No setting names them: the board path, taken below the root.
  struct Case {
    const char* helper;
    const char* boardPath;
  } cases[] = {{"bmail", "/home/Vesk/Email/bmail.exe"}, {"df1d", "/home/Vesk/Df1/df1d"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helper);
    std::string program = gwtest::Root() + c.boardPath;
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    std::string log = dir.File(std::string(c.helper) + ".log");
    mainmodule::WriteStub(program, log, 5);
    EXPECT_EQ(RunHelper(c.helper, {"--job", "x"}), 5);
    EXPECT_EQ(mainmodule::ReadFileText(log), "--job x\n");
    unlink(program.c_str());
    int error = 0;
    EXPECT_EQ(StartHelper(c.helper, {}, &error), -1);
    EXPECT_EQ(error, ENOENT);
  }
}

TEST_F(CommandRunnerTest, AnArgumentWithBlanksAndQuotesStaysOneArgument) {
  const std::string out = dir.File("arg");
  const std::string value = "pass word'\"; rm -rf x";
  ASSERT_EQ(RunHelper("sh", {"-c", "printf '%s|%s' \"$#\" \"$1\" > \"$2\"", "sh", value, out}), 0);
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "2|" + value);
}

TEST_F(CommandRunnerTest, AStartedHelperIsReapedWithoutWaiting) {
  pid_t pid = StartHelper("sh", {"-c", "exit 7"});
  ASSERT_GT(pid, 0);
  int status = -2;
  ASSERT_TRUE(WaitHelper(pid, 10000, &status));
  EXPECT_EQ(status, 7);
}

TEST_F(CommandRunnerTest, AHelperPastItsLimitIsStoppedAndReaped) {
  pid_t pid = StartHelper("sleep", {"30"});
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(ReapHelper(pid));
  EXPECT_FALSE(WaitHelper(pid, 50));
  StopHelper(pid);
  errno = 0;
  EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "the child is reaped";
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(RunHelperBounded("sleep", {"30"}, 50), -1);
}

}  // namespace
