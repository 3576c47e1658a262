// The autonomous failure e-mail in the test process, with the real e-mail
// port behind it and a stub mail sender keeping the job files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "p2gateway/src/Autonomous.h"
#include "tests/p2gateway/EmailPortFixture.h"

namespace {

using mailtest::Lines;

class AutonomousTest : public EmailPortTest {
 protected:
  void SetUp() override {
    EmailPortTest::SetUp();
    if (HasFatalFailure()) return;
    AutonomousManagerInit();
    SetDirectory("PV123\nYops@example.com\nYnight.Yard@example.com\n");
    generalDbase.autonomousEmail = 1;
    snprintf(generalDbase.siteName, sizeof generalDbase.siteName, "North plant");
    SetModuleMode(kModeAuto);
  }
  void Step() override {
    PortManager();
    AutonomousManager();
    Record();
  }
  static void SetDirectory(const std::string& lines) {
    memset(dirDbase, 0, sizeof dirDbase);
    memcpy(dirDbase, lines.data(), std::min(lines.size(), sizeof dirDbase - 1));
  }
  void Seconds(int n) { Tick100(10 * n); }
  // Steps, without time passing, until the stub sender has run n times and
  // the port is ready again.
  bool EmailsSent(int n) {
    return StepUntil([&] { return mailtest::StubRuns(folder_) == n && portMgrState == sPortIdle; });
  }
};

TEST_F(AutonomousTest, AutoModeSendsTheFailureEmailAtOnceAndEveryHalfHour) {
  // The parts are handed to the e-mail port directly; a frame of the
  // backplane waiting in its receive buffer is left as it is.
  memset(backplaneRx, 0x5A, 64);
  ASSERT_TRUE(EmailsSent(1));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(backplaneRx[i], 0x5A) << i;
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 1)),
            (std::vector<std::string>{"ServerName:mail.example.com", "ServerPort:2525", "Attachment:", "XU:me",
                                      "XP:czNjcmV0", "From:site@example.com",
                                      "To:ops@example.com;night.Yard@example.com", "Subject:North plant", "Message:",
                                      "M7340 Vesk System Failure", ""}));
  Seconds(1799);
  EXPECT_EQ(mailtest::StubRuns(folder_), 1);
  Seconds(2);
  ASSERT_TRUE(EmailsSent(2));
  EXPECT_EQ(mailtest::StubJob(folder_, 2), mailtest::StubJob(folder_, 1));
}

TEST_F(AutonomousTest, ARecipientListLongerThanOneDataUnitGoesWhole) {
  std::string first = std::string(100, 'a') + "@example.com", second = std::string(100, 'b') + "@example.com";
  SetDirectory("Y" + first + "\nY" + second + "\n");
  ASSERT_TRUE(EmailsSent(1));
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 1)).at(6), "To:" + first + ";" + second);
}

TEST_F(AutonomousTest, ABusyPortIsWaitedFor) {
  // The main module's callout is in conversation when AUTO comes.
  SetModuleMode(kModeRun);
  ASSERT_TRUE(SendPart(0, "Yother@example.com"));
  SetModuleMode(kModeAuto);
  ASSERT_TRUE(StepUntil([] { return autonomousManagerState == sAutonomousMgrSendEmail; }));
  Tick100(50);
  EXPECT_EQ(constructMailState, 0) << "waits for the idle port";
  EXPECT_EQ(mailtest::StubRuns(folder_), 0);
  // The callout is abandoned after its 10 s; the failure e-mail follows.
  Tick100(60);
  ASSERT_TRUE(EmailsSent(1));
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 1)).at(6), "To:ops@example.com;night.Yard@example.com");
}

TEST_F(AutonomousTest, PollingAgainStopsTheEmails) {
  ASSERT_TRUE(EmailsSent(1));
  SetModuleMode(kModeRun);
  Seconds(1801);
  EXPECT_EQ(mailtest::StubRuns(folder_), 1);
  EXPECT_EQ(autonomousManagerState, sAutonomousMgrIdle);
}

TEST_F(AutonomousTest, AModuleAtAnotherAddressAddressesItsPartsToItself) {
  address_ = 5;
  SetUp();
  ASSERT_EQ(myHwAddress.load(), 5);
  ASSERT_TRUE(EmailsSent(1));
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 1)).at(7), "Subject:North plant");
}

TEST_F(AutonomousTest, WithoutRecipientsOrPermissionItLooksAgainEveryHalfHour) {
  const struct {
    const char* name;
    const char* directory;
    int enabled;
  } cases[] = {
      {"no e-mail line", "PV123\nW30\n", 1},
      {"autonomous operation off", "Yops@example.com\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetDirectory(c.directory);
    generalDbase.autonomousEmail = c.enabled;
    SetModuleMode(kModeRun);
    Seconds(1);
    ASSERT_EQ(autonomousManagerState, sAutonomousMgrIdle);
    SetModuleMode(kModeAuto);
    Seconds(1);
    EXPECT_EQ(autonomousManagerState, sAutonomousMgrWait1);
    Seconds(1797);
    EXPECT_EQ(autonomousManagerState, sAutonomousMgrWait1);
    Seconds(3);
    EXPECT_EQ(autonomousManagerState, sAutonomousMgrWait1) << "looked again and waits anew";
    EXPECT_GT(autonomousStateTimer, 1790);
    EXPECT_EQ(mailtest::StubRuns(folder_), 0);
  }
}

TEST_F(AutonomousTest, WithoutTheWebNetworkItSaysSoEveryTenSeconds) {
  SetModuleMode(kModeRun);
  HostSetSetting("net.eth1.running", "0");
  Tick100(101);  // the next carrier check
  ASSERT_FALSE(wwwNetworkUp);
  testing::internal::CaptureStdout();
  SetModuleMode(kModeAuto);
  Seconds(25);
  std::string out = testing::internal::GetCapturedStdout();
  int said = 0;
  for (size_t at = out.find("Autonomous Mode but no ethernet connection\n"); at != std::string::npos;
       at = out.find("Autonomous Mode but no ethernet connection\n", at + 1))
    ++said;
  EXPECT_EQ(said, 3);
  EXPECT_EQ(mailtest::StubRuns(folder_), 0);
}

TEST(AutonomousRecipients, EmailLinesOfTheDirectoryAreJoinedBySemicolons) {
  const struct {
    const char* name;
    std::string directory;
    bool found;
    std::string recipients;
  } cases[] = {
      {"a phone line and two e-mail lines", "PV123\nYa@x.com\nYb@y.com\n", true, "a@x.com;b@y.com"},
      {"an upper-case Y inside an address", "Yops.Yard@x.com\nPYV\n", true, "ops.Yard@x.com"},
      {"a last line without its line feed", "PV1\nYa@x.com", true, "a@x.com"},
      {"no e-mail line", "PV1Y2\nW30\n", false, ""},
      {"an empty directory", "", false, ""},
      {"a record filling its 256 bytes", "Y" + std::string(255, 'a'), true, std::string(254, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    memset(dirDbase, 0, sizeof dirDbase);
    memcpy(dirDbase, c.directory.data(), c.directory.size());
    char buffer[kRecipientBufferSize];
    memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(isRecipients(buffer), c.found);
    EXPECT_EQ(std::string(buffer), c.recipients);
  }
}

}  // namespace
