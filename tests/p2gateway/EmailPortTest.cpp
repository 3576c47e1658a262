// The e-mail port in the test process: the port states the main module
// reads, the callout text parts, the mail job file (kept by a stub sender),
// the sender's exit codes, the SMTP port probe and the carrier watch.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/EmailPortFixture.h"

namespace {

using mailtest::Lines;

TEST_F(EmailPortTest, AnEmailIsReportedPartByPartWrittenToTheJobFileAndSent) {
  ASSERT_TRUE(Callout("a@example.com;b@example.com", "Pump failure", {"line one", "line two"}));
  ASSERT_TRUE(StepUntil([] { return port0State == 1; }));
  EXPECT_EQ(reported_, (std::vector<int>{1, 6, 7, 9, 11, 9, 11, 9, 11, 9, 11, 9, 11, 9, 11, 2, 3, 0, 1}));
  ASSERT_EQ(mailtest::StubRuns(folder_), 1);
  EXPECT_EQ(mailtest::StubJob(folder_, 1),
            "ServerName:mail.example.com\nServerPort:2525\nAttachment:\nXU:me\nXP:czNjcmV0\n"
            "From:site@example.com\nTo:a@example.com;b@example.com\nSubject:Pump failure\n"
            "Message:\nline one\nline two\n");
  EXPECT_EQ(mailtest::StubFile(folder_, "mode", 1), "600\n");
  // Told where the job is (below the root); nothing else on the default ports.
  EXPECT_EQ(mailtest::StubFile(folder_, "args", 1), "--job " + HostPath(kMailJobFile) + "\n");
  EXPECT_FALSE(JobFileExists()) << "the job file is removed once the sender has ended";
  EXPECT_EQ(ModuleErrors(), "");
  EXPECT_EQ(emailServerPortNum.load(), 2525);
  // The main module reads the state; the reminder bit goes with the read.
  systemStatusFlags[kStatusPortStateChanged] = 1;
  ASSERT_EQ(Arrive(UnitCommand::ReadPortState, 0x42, 0), kReplied);
  EXPECT_EQ(backplaneTx[1], 0xA2);
  EXPECT_EQ(backplaneTx[2], 0x42);
  EXPECT_EQ(backplaneTx[3], 1);
  EXPECT_EQ(systemStatusFlags[kStatusPortStateChanged].load(), 0);
}

TEST_F(EmailPortTest, LinesOfTheJobFileCarryNoControlCharacters) {
  // A line feed in a one-line field would start a line of the sender's own.
  snprintf(generalDbase.emailServer, sizeof generalDbase.emailServer, "mail.example.com\nXP:other");
  snprintf(generalDbase.emailSender, sizeof generalDbase.emailSender, "site@example.com\r");
  ASSERT_TRUE(Callout("a@example.com\n", "Pump\nfailure\x01", {"first", "second\tcolumn"}));
  ASSERT_TRUE(StepUntil([] { return port0State == 1; }));
  ASSERT_EQ(mailtest::StubRuns(folder_), 1);
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 1)),
            (std::vector<std::string>{"ServerName:mail.example.comXP:other", "ServerPort:2525", "Attachment:", "XU:me",
                                      "XP:czNjcmV0", "From:site@example.com", "To:a@example.com",
                                      "Subject:Pumpfailure", "Message:", "first", "second\tcolumn"}));
}

TEST_F(EmailPortTest, PartsAreBoundedByTheirDataAndTheirField) {
  struct Case {
    const char* name;
    int arg1;
    uint8_t units;
    size_t length;  // characters sent, no terminating zero when they fill the data
    const char* field;
    size_t stored;
  } cases[] = {
      {"a subject filling its data unit", 1, 1, 128, "subject", 127},
      {"recipients longer than their field", 0, 8, 1000, "recipients", 255},
      {"a message part of eight units", 2, 8, 1024, "message", 1024},
      {"a first line that fills its data unit", 2, 1, 128, "message", 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitEmailBuffers();
    std::string text = (c.arg1 == 0 ? "Y" : "") + std::string(c.length, 'x');
    ASSERT_EQ(Arrive(UnitCommand::WriteCalloutText, uint8_t(c.arg1), 0, text, c.units, false), kReplied);
    EXPECT_EQ(backplaneTx[1], 0);
    EXPECT_EQ(backplaneTx[2], 1);
    const char* field = std::string(c.field) == "subject"      ? mailMessage.subject
                        : std::string(c.field) == "recipients" ? mailMessage.recipients
                                                               : mailMessage.message;
    EXPECT_EQ(strlen(field), c.stored);
  }
  // A first part without the "Y" of an e-mail line stores nothing.
  InitEmailBuffers();
  newEmailMsg = false;
  ASSERT_EQ(Part(0, "Pa@example.com"), kReplied);
  EXPECT_FALSE(newEmailMsg);
  EXPECT_STREQ(mailMessage.recipients, "");
}

TEST_F(EmailPortTest, LinesAfterTheMessageReachesItsLimitAreDroppedAndTheEmailStillGoes) {
  std::vector<std::string> lines(200);
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = std::string(126, char('a' + i % 26)) + char('0' + i % 10);
  ASSERT_TRUE(Callout("a@example.com", "Long", lines));
  ASSERT_TRUE(StepUntil([&] { return mailtest::StubRuns(folder_) == 1 && port0State == 1; }));
  auto job = Lines(mailtest::StubJob(folder_, 1));
  auto message = std::vector<std::string>(job.begin() + 9, job.end());
  // The first line and then parts while the message holds at most 18943
  // characters: 127 + 148 * 128 = 19071.
  ASSERT_EQ(message.size(), 149u);
  EXPECT_EQ(message.front(), lines[0]);
  EXPECT_EQ(message.back(), lines[148]);
}

TEST_F(EmailPortTest, APauseOfMoreThanTenSecondsAbandonsTheEmail) {
  ASSERT_TRUE(SendPart(0, "Ya@example.com"));
  Tick100(99);
  EXPECT_EQ(portMgrState, sPortConversation);
  Tick100(2);
  ASSERT_TRUE(StepUntil([] { return port0State == 1; }));
  EXPECT_EQ(std::vector<int>(reported_.end() - 4, reported_.end()), (std::vector<int>{2, 3, 0, 1}));
  // The subject that comes late is stored, but nothing is sent.
  ASSERT_EQ(Part(1, "Late subject"), kReplied);
  Tick100(5);
  EXPECT_STREQ(mailMessage.subject, "Late subject");
  EXPECT_EQ(port0State, 1);
  EXPECT_EQ(mailtest::StubRuns(folder_), 0);
}

TEST_F(EmailPortTest, ReleasingThePortDuringTheConversationSendsNothing) {
  ASSERT_TRUE(SendPart(0, "Ya@example.com"));
  ASSERT_EQ(Arrive(UnitCommand::SetPortState, 0, 2), kReplied);
  EXPECT_EQ(backplaneTx[1], 0);
  EXPECT_EQ(backplaneTx[2], 1);
  ASSERT_TRUE(StepUntil([] { return port0State == 1; }));
  EXPECT_EQ(std::vector<int>(reported_.end() - 3, reported_.end()), (std::vector<int>{3, 0, 1}));
  Tick100(5);
  EXPECT_EQ(mailtest::StubRuns(folder_), 0);
}

struct SenderCase {
  const char* name;
  std::string body;        // of the stub sender; empty: no sender program at all
  const char* text;        // the cause after "Email Undeliverable\n"
  bool raised;             // module error 0x02
  bool fatal;              // the program ends with error 2
  int ticksToEnd = 0;      // 100 ms ticks before the sender counts as ended
};

TEST_F(EmailPortTest, TheSendersEndDecidesWhatTheMainModuleIsTold) {
  const SenderCase cases[] = {
      {"account failure", "exit 237", "   - Server Account Failure (-19)", true, false},
      {"connection failure", "exit 248", "   - Server Connection Failure (-8)", true, false},
      {"server time-out", "exit 247", "   - Server Timeout (-9)", true, false},
      {"message not accepted", "exit 254", "   - Message Not Accepted (-2)", true, false},
      {"a code outside the table", "exit 5", "", false, false},
      {"the sender's own software fault", "exit 200", "   - Software Fault (-56)", true, true},
      {"ended by a signal", "kill -9 $$", "   - Software Fault (-55)", true, true},
      {"no sender program", "", "   - Software Fault (-56)", true, true},
      // Still running after 60 s: stopped, reaped, and taken as a server
      // that cannot be reached; the program goes on.
      {"a sender that hangs", "echo $$ > '@/pid'; exec sleep 300", "   - Server Connection Failure (-54)", true,
       false, 601},
  };
  for (const SenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    SerialProcessMajorMinor(kModuleErrorEmailUndeliverable, false);
    fatalError = 0;
    std::string body = c.body;
    if (size_t at = body.find('@'); at != std::string::npos) body.replace(at, 1, folder_);
    if (c.body.empty()) HostSetSetting("cmd.bmail", folder_ + "/no-such-sender");
    else UseSender(body);
    ASSERT_TRUE(BackToIdle());
    reported_.clear();
    ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
    if (c.ticksToEnd) {
      ASSERT_TRUE(StepUntil([] { return portMgrState == sPortWaitForChildExit; }));
      ASSERT_TRUE(StepUntil([&] { return mainmodule::ReadFileText(folder_ + "/pid").size() > 1; }));
      Tick100(c.ticksToEnd);
    }
    ASSERT_TRUE(StepUntil([] { return portMgrState == sPortError; }));
    EXPECT_EQ(port0State, 12);
    EXPECT_STREQ(emailUndeliverableErrorMessage, c.text);
    EXPECT_EQ(ModuleErrors(), c.raised ? std::string("Email Undeliverable\n") + c.text : "");
    EXPECT_EQ(fatalError.load(), c.fatal ? 2 : 0);
    EXPECT_FALSE(JobFileExists());
    if (c.ticksToEnd) {
      pid_t pid = atoi(mainmodule::ReadFileText(folder_ + "/pid").c_str());
      ASSERT_GT(pid, 0);
      EXPECT_EQ(kill(pid, 0), -1) << "the sender was stopped and reaped";
      EXPECT_EQ(errno, ESRCH);
      unlink((folder_ + "/pid").c_str());
    }
    // Five minutes in state 12, then the port is released and ready again.
    Tick100(2999);
    EXPECT_EQ(port0State, 12);
    Tick100(1);
    ASSERT_TRUE(StepUntil([] { return port0State == 1; }));
    EXPECT_EQ(std::vector<int>(reported_.end() - 5, reported_.end()), (std::vector<int>{12, 2, 3, 0, 1}));
  }
}

TEST_F(EmailPortTest, ASuccessfulEmailClearsTheUndeliverableError) {
  UseSender("exit 237");
  ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortError; }));
  ASSERT_NE(ModuleErrors(), "");
  Tick100(3000);
  ASSERT_TRUE(BackToIdle());
  UseSender("exit 0");
  ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
  ASSERT_TRUE(StepUntil([] { return port0State == 1 && portMgrState == sPortIdle; }));
  EXPECT_EQ(ModuleErrors(), "");
  EXPECT_STREQ(emailUndeliverableErrorMessage, "");
}

TEST_F(EmailPortTest, WithoutAConfiguredPortTheProbeFindsOneAndKeepsIt) {
  mailtest::SilentListener smtps;
  HostSetSetting("mail.port.submission", std::to_string(mainmodule::FreeLoopbackPort()));
  HostSetSetting("mail.port.smtps", std::to_string(smtps.Port()));
  HostSetSetting("mail.port.smtp", std::to_string(mainmodule::FreeLoopbackPort()));
  Configure("127.0.0.1", 0);
  ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
  ASSERT_TRUE(StepUntil([&] { return mailtest::StubRuns(folder_) == 1 && port0State == 1; }));
  auto job = Lines(mailtest::StubJob(folder_, 1));
  EXPECT_EQ(job.at(1), "ServerPort:" + std::to_string(smtps.Port()));
  // The sender learns which port speaks TLS from its first byte.
  EXPECT_NE(mailtest::StubFile(folder_, "args", 1).find("--tls-port " + std::to_string(smtps.Port())),
            std::string::npos);
  EXPECT_EQ(smtps.Accepted(), 1);
  // The next e-mail uses the port found, without probing again.
  ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
  ASSERT_TRUE(StepUntil([&] { return mailtest::StubRuns(folder_) == 2 && port0State == 1; }));
  EXPECT_EQ(Lines(mailtest::StubJob(folder_, 2)).at(1), "ServerPort:" + std::to_string(smtps.Port()));
  EXPECT_EQ(smtps.Accepted(), 1);
}

TEST_F(EmailPortTest, NoPortAnsweringIsAServerConnectionFailure) {
  for (const char* key : {"mail.port.submission", "mail.port.smtps", "mail.port.smtp"})
    HostSetSetting(key, std::to_string(mainmodule::FreeLoopbackPort()));
  Configure("127.0.0.1", 0);
  ASSERT_TRUE(Callout("a@example.com", "S", {"M"}));
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortError; }));
  EXPECT_STREQ(emailUndeliverableErrorMessage, "   - Server Connection Failure (-57)");
  EXPECT_EQ(fatalError.load(), 0);
  EXPECT_EQ(mailtest::StubRuns(folder_), 0);
}

TEST_F(EmailPortTest, TheCarrierWatchRaisesAndClearsTheNetworkErrors) {
  struct Case {
    const char* name;
    bool oneNetwork;
    const char* eth0;  // "1" running, "0" down, "" unknown interface
    const char* eth1;
    int errors;        // module error codes in force after the check
    bool webUp;
  } cases[] = {
      {"both up", false, "1", "1", 0, true},
      {"web interface down", false, "1", "0", kModuleErrorWebNetwork, false},
      {"PLC interface down", false, "0", "1", kModuleErrorPlcNetwork, true},
      {"one network, eth0 down", true, "0", "1", kModuleErrorPlcNetwork | kModuleErrorWebNetwork, false},
      {"one network, eth0 unknown", true, "", "1", kModuleErrorPlcNetwork | kModuleErrorWebNetwork, false},
      {"one network, back up", true, "1", "0", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    generalDbase.oneNetwork = c.oneNetwork;
    snprintf(wwwNetwork, sizeof wwwNetwork, "%s", c.oneNetwork ? "eth0" : "eth1");
    HostSetSetting("net.eth0.running", c.eth0);
    HostSetSetting("net.eth0.mac", *c.eth0 ? "00:1a:2b:3c:4d:5e" : "");
    HostSetSetting("net.eth1.running", c.eth1);
    Tick100(101);  // one check every 101 expiries
    EXPECT_EQ(major_error_flags.load(), c.errors);
    EXPECT_EQ(wwwNetworkUp, c.webUp);
  }
}

TEST_F(EmailPortTest, AnIdlePortWaitsForItsNetworkInStateTwelve) {
  HostSetSetting("net.eth1.running", "0");
  Tick100(101);
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortErrorEthDown; }));
  EXPECT_EQ(port0State, 12);
  // Recipients that come meanwhile are not acted on.
  ASSERT_EQ(Part(0, "Ya@example.com"), kReplied);
  Tick100(5);
  EXPECT_EQ(port0State, 12);
  HostSetSetting("net.eth1.running", "1");
  Tick100(101);
  ASSERT_TRUE(StepUntil([] { return port0State == 6 || portMgrState == sPortIdle; }));
  EXPECT_EQ(std::vector<int>(reported_.end() - 4, reported_.end()), (std::vector<int>{2, 3, 0, 1}));
}

TEST_F(EmailPortTest, APortThatRunsBeforeTheFirstCarrierExpiryChecksItsNetworkBeforeItIsReady) {
  gwtest::ResetModule();
  NetworksUp();
  PortManagerInit();
  SetModuleMode(kModeRun);
  reported_.clear();
  // No timer has expired yet: the port still knows whether its network is up.
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortIdle; }));
  ASSERT_EQ(Part(0, "Ya@example.com"), kReplied);
  ASSERT_TRUE(StepUntil([] { return port0State == 9; }));
  EXPECT_EQ(reported_, (std::vector<int>{0, 1, 6, 7, 9}));
}

TEST_F(EmailPortTest, ReachingRunChecksTheNetworksOfTheConfigurationInForce) {
  // Two networks, eth1 down: the watch raises the web network error.
  HostSetSetting("net.eth1.running", "0");
  Tick100(101);
  ASSERT_EQ(major_error_flags.load(), kModuleErrorWebNetwork);
  // A new configuration puts the web interface on eth0, which is up.
  SetModuleMode(kModeProgram);
  mgrRestartMask = kRestartEmailPort;
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPort_WaitForRun; }));
  generalDbase.oneNetwork = true;
  snprintf(wwwNetwork, sizeof wwwNetwork, "eth0");
  SetModuleMode(kModeRun);
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortIdle; }));
  EXPECT_EQ(major_error_flags.load(), 0);
  EXPECT_TRUE(wwwNetworkUp);
  EXPECT_EQ(port0State, 1);
}

TEST_F(EmailPortTest, TheReminderAsksForAReadEveryFiftyOneExpiries) {
  int sets = 0;
  for (int i = 0; i < 51 * 3; ++i) {
    systemStatusFlags[kStatusPortStateChanged] = 0;
    Tick100(1);
    sets += systemStatusFlags[kStatusPortStateChanged].load() != 0;
  }
  EXPECT_EQ(sets, 3);
}

TEST_F(EmailPortTest, ProgramModeReturnsAnIdlePortToItsResetState) {
  SetModuleMode(kModeProgram);
  mgrRestartMask = kRestartEmailPort;
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPort_WaitForRun; }));
  EXPECT_EQ(mgrRestartMask.load() & kRestartEmailPort, 0);
  Tick100(3);
  EXPECT_EQ(portMgrState, sPort_WaitForRun);
  SetModuleMode(kModeRun);
  ASSERT_TRUE(StepUntil([] { return portMgrState == sPortIdle; }));
  EXPECT_EQ(port0State, 1);
}

TEST(OpenConnection, ConnectsOrSaysWhyNotWithinItsTime) {
  mailtest::SilentListener open;
  mailtest::SilentListener full(true);
  int fd = OpenConnection("127.0.0.1", open.Port(), 2);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "handed back blocking";
  close(fd);
  EXPECT_EQ(OpenConnection("127.0.0.1", mainmodule::FreeLoopbackPort(), 2), -1);
  EXPECT_EQ(OpenConnection("not a host name", 25, 2), -1);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(OpenConnection("127.0.0.1", full.Port(), 1), -2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
