// The mail sender program against a real SMTP server on loopback (the npm
// smtp-server): what arrives, and the exit code of each way it can fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Codec.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/MailTestSupport.h"

namespace {

using mailtest::SmtpSink;

struct Job {
  std::string server = "127.0.0.1";
  int port = 0;
  std::string attachment;
  std::string user, password;  // the password as typed; the job holds its Base64
  std::string from = "north.plant@example.com";
  std::string to = "ops@example.com";
  std::string subject = "North plant";
  std::string message = "M7340 Vesk System Failure";
  bool passwordAsIs = false;  // write password into the job unchanged
};

std::string JobText(const Job& j) {
  std::string xp = j.passwordAsIs ? j.password : j.user.empty() ? "" : platform::EncodeBase64(j.password);
  return "ServerName:" + j.server + "\nServerPort:" + std::to_string(j.port) + "\nAttachment:" + j.attachment +
         "\nXU:" + j.user + "\nXP:" + xp + "\nFrom:" + j.from + "\nTo:" + j.to + "\nSubject:" + j.subject +
         "\nMessage:\n" + j.message + "\n";
}

class MailSenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SmtpSink::Available()) GTEST_SKIP() << "node or the smtp-server packages are missing";
  }
  // Runs the sender on the job; its exit code as the module reads it.
  int Send(const std::string& jobText, std::vector<std::string> options = {}) {
    std::string file = dir_.File("mailfile.txt");
    mainmodule::WriteFileText(file, jobText);
    std::vector<std::string> args = {"--job", file, "--connect-timeout", "5", "--response-timeout", "5"};
    args.insert(args.end(), options.begin(), options.end());
    sender_.Start(mailtest::SenderProgram(), args);
    int status = sender_.WaitExit(60000);
    output_ = sender_.Output();
    return status < 0 ? 1000 : int(int8_t(uint8_t(status)));
  }
  std::vector<std::string> Trusting() { return {"--cafile", mailtest::TestCertificate()}; }

  mainmodule::TempDir dir_;
  mainmodule::GatewayProcess sender_;
  std::string output_;
};

TEST_F(MailSenderTest, DeliversTheJobToEveryRecipientWithItsLines) {
  SmtpSink sink;
  ASSERT_TRUE(sink.Start());
  Job job;
  job.port = sink.Port();
  job.to = "ops@example.com; night.shift@example.com";
  // A line that begins with a dot, one longer than a mail line may be, an
  // "=" and a Windows-1252 character.
  std::string longLine(120, 'x');
  job.message = "M7340 Vesk System Failure\n.hidden dot\n" + longLine + "\nlevel = 5\ncaf\xE9";
  job.subject = "Site\xE9 north";
  ASSERT_EQ(Send(JobText(job)), 0) << output_;
  auto mail = sink.WaitForMail(1);
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->envelopeFrom, "north.plant@example.com");
  EXPECT_EQ(mail->envelopeTo, (std::vector<std::string>{"ops@example.com", "night.shift@example.com"}));
  EXPECT_EQ(mail->from, "north.plant@example.com");
  EXPECT_EQ(mail->to, "ops@example.com, night.shift@example.com");
  EXPECT_EQ(mail->subject, "Site\xC3\xA9 north");
  EXPECT_EQ(mail->lines, (std::vector<std::string>{"M7340 Vesk System Failure", ".hidden dot", longLine, "level = 5",
                                                    "caf\xC3\xA9"}));
  EXPECT_FALSE(mail->secure);
  EXPECT_EQ(mail->user, "-");
}

TEST_F(MailSenderTest, LogsInOverStartTlsWithTheServersCertificateVerified) {
  SmtpSink sink;
  ASSERT_TRUE(sink.Start({"--starttls", "--auth", "plant:s3cret pass"}));
  Job job;
  job.port = sink.Port();
  job.user = "plant";
  job.password = "s3cret pass";
  ASSERT_EQ(Send(JobText(job), Trusting()), 0) << output_;
  auto mail = sink.WaitForMail(1);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->secure);
  EXPECT_EQ(mail->user, "plant");
  EXPECT_EQ(output_.find("s3cret"), std::string::npos) << "the password is never printed";
  EXPECT_EQ(output_.find(platform::EncodeBase64("s3cret pass")), std::string::npos);
}

TEST_F(MailSenderTest, SpeaksTlsFromTheFirstByteOnTheTlsPort) {
  SmtpSink sink;
  ASSERT_TRUE(sink.Start({"--secure"}));
  Job job;
  job.port = sink.Port();
  std::vector<std::string> options = Trusting();
  options.insert(options.end(), {"--tls-port", std::to_string(sink.Port())});
  ASSERT_EQ(Send(JobText(job), options), 0) << output_;
  auto mail = sink.WaitForMail(1);
  ASSERT_TRUE(mail);
  EXPECT_TRUE(mail->secure);
}

struct Failure {
  const char* name;
  std::vector<std::string> sinkOptions;  // empty name list: no sink at all
  bool sink;
  void (*change)(Job&);
  std::vector<std::string> senderOptions;
  bool trust;
  int code;
};

TEST_F(MailSenderTest, EachFailureEndsWithItsCode) {
  const Failure cases[] = {
      {"certificate not trusted", {"--starttls"}, true, nullptr, {}, false, -18},
      {"STARTTLS required but not offered", {}, true, nullptr, {"--starttls-port", "@"}, true, -18},
      {"a login over a connection without TLS", {"--auth", "plant:pw"}, true,
       [](Job& j) { j.user = "plant", j.password = "pw"; }, {}, true, -18},
      {"wrong password", {"--starttls", "--auth", "plant:pw"}, true,
       [](Job& j) { j.user = "plant", j.password = "other"; }, {}, true, -19},
      {"a login wanted but none configured", {"--starttls", "--auth", "plant:pw"}, true, nullptr, {}, true, -19},
      {"a password that is not Base64", {"--starttls", "--auth", "plant:pw"}, true,
       [](Job& j) { j.user = "plant", j.password = "pw!", j.passwordAsIs = true; }, {}, true, -19},
      {"sender refused", {"--reject-from", "north.plant@example.com"}, true, nullptr, {}, false, -21},
      {"recipient refused", {"--reject-rcpt", "ops@example.com"}, true, nullptr, {}, false, -23},
      {"message refused after its end", {"--reject-data"}, true, nullptr, {}, false, -27},
      {"nobody listening", {}, false, nullptr, {}, false, -10},
      {"a recipient that is no address", {}, true, [](Job& j) { j.to = "ops@example.com;not an address"; }, {}, false,
       -4},
      {"a sender that is no address", {}, true, [](Job& j) { j.from = "<x@y>"; }, {}, false, -4},
      {"an attachment", {}, true, [](Job& j) { j.attachment = "/etc/passwd"; }, {}, false, -6},
      {"a server name that is no host name", {}, true, [](Job& j) { j.server = "host/path?x"; }, {}, false, -3},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    SmtpSink sink;
    Job job;
    if (c.sink) {
      ASSERT_TRUE(sink.Start(c.sinkOptions));
      job.port = sink.Port();
    } else {
      job.port = mainmodule::FreeLoopbackPort();
    }
    if (c.change) c.change(job);
    std::vector<std::string> options = c.trust ? Trusting() : std::vector<std::string>{};
    for (std::string o : c.senderOptions) options.push_back(o == "@" ? std::to_string(job.port) : o);
    EXPECT_EQ(Send(JobText(job), options), c.code) << output_;
    if (c.sink) {
      EXPECT_EQ(sink.MailCount(), 0);
    }
  }
}

TEST_F(MailSenderTest, AServerThatNeverGreetsIsATimeout) {
  mailtest::SilentListener silent;
  Job job;
  job.port = silent.Port();
  EXPECT_EQ(Send(JobText(job), {"--response-timeout", "1"}), -11) << output_;
}

TEST_F(MailSenderTest, AJobFileThatIsMissingOrIncompleteIsRefused) {
  const struct {
    const char* name;
    std::string text;
    int code;
  } cases[] = {
      {"no job file", "", -2},
      {"a line missing", "ServerName:127.0.0.1\nServerPort:25\nXU:\nXP:\nFrom:a@b\nTo:c@d\nSubject:s\nMessage:\nm\n", -3},
      {"a port that is no number", JobText(Job{.port = 0}).replace(JobText(Job{.port = 0}).find("Port:0"), 6, "Port:x"),
       -3},
      {"no server", JobText(Job{.server = " ", .port = 25}), -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text.empty()) {
      std::vector<std::string> args = {"--job", dir_.File("none.txt")};
      sender_.Start(mailtest::SenderProgram(), args);
      EXPECT_EQ(int(int8_t(uint8_t(sender_.WaitExit(30000)))), c.code);
      continue;
    }
    EXPECT_EQ(Send(c.text), c.code) << output_;
  }
}

}  // namespace
