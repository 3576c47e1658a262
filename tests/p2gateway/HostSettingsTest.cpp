// The settings file: key=value lines, and a line the program cannot read
// stops it with the file, the line's number and the line.
#include <gtest/gtest.h>

#include <string>

#include "p2gateway/src/host/HostSettings.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

class HostSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { gwtest::ResetModule(); }
  mainmodule::TempDir dir;
};

TEST_F(HostSettingsTest, ReadsKeyValueLinesAndSkipsCommentsAndBlankLines) {
  std::string file = dir.File("good.conf");
  mainmodule::WriteFileText(file,
                            "# helpers\n\n  cmd.ifup = /bin/true  \ntime_scale=300\r\ncmd.date=/x/date=stub\n"
                            "   # indented comment\nnet.eth1.ip=\n");
  std::string error;
  ASSERT_TRUE(HostLoadSettings(file, &error)) << error;
  EXPECT_EQ(HostSetting("cmd.ifup", ""), "/bin/true");
  EXPECT_EQ(HostSettingDouble("time_scale", 1), 300);
  EXPECT_EQ(HostSetting("cmd.date", ""), "/x/date=stub") << "only the first = separates";
  EXPECT_EQ(HostSetting("net.eth1.ip", "none"), "") << "an empty value is a value";
}

TEST_F(HostSettingsTest, ALineThatIsNotASettingRefusesTheWholeFile) {
  struct Case {
    const char* what;
    const char* line;
  } cases[] = {
      {"no =", "cmd.ifup /bin/true"},
      {"no name", "=/bin/true"},
      {"a blank in the name", "cmd if up=/bin/true"},
      {"time scale that is no number", "time_scale=fast"},
      {"address that is no whole number", "address=3.5"},
      {"DF1 daemon port that is no whole number", "df1d.port=10505/tcp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostClearSettings();
    std::string file = dir.File("bad.conf");
    mainmodule::WriteFileText(file, std::string("cmd.date=/bin/true\n# comment\n\n") + c.line + "\ncmd.ifdown=/x\n");
    std::string error;
    EXPECT_FALSE(HostLoadSettings(file, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_NE(error.find("line 4"), std::string::npos) << error;
    EXPECT_NE(error.find(c.line), std::string::npos) << error;
    EXPECT_EQ(HostSetting("cmd.date", "unset"), "unset") << "nothing is taken from the file";
  }
}

TEST_F(HostSettingsTest, AFileThatCannotBeReadIsRefused) {
  std::string error;
  EXPECT_FALSE(HostLoadSettings(dir.File("missing.conf"), &error));
  EXPECT_NE(error.find(dir.File("missing.conf")), std::string::npos) << error;
}

TEST_F(HostSettingsTest, TheProgramStopsWithANonZeroStatusOnABadLine) {
  std::string file = dir.File("settings.conf");
  mainmodule::WriteFileText(file, "cmd.ifup=/bin/true\ntime_scale 300\n");
  mainmodule::GatewayProcess program;
  ASSERT_TRUE(program.Start(P2GATEWAY_BIN, {"--root", dir.path(), "--address", "3", "--backplane",
                                            dir.File("no-port"), "--settings", file}));
  int status = program.WaitExit(10000);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1) << "it ended";
  std::string out = program.Output();
  EXPECT_NE(out.find(file + " line 2"), std::string::npos) << out;
  EXPECT_NE(out.find("time_scale 300"), std::string::npos) << out;
  EXPECT_EQ(out.find("********** Main INIT"), std::string::npos) << "nothing was started";
}

}  // namespace
