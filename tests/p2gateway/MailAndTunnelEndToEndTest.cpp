// The real program against the simulated main module: callout e-mails and
// the autonomous failure e-mail delivered by the real mail sender to the npm
// SMTP server, and the remote-PC tunnel served by the main module with the
// simulated unit's answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <map>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "tests/p2gateway/MailTestSupport.h"
#include "tests/p2gateway/TunnelClient.h"

namespace {

using mainmodule::GatewayBench;
using mainmodule::VeskDatabase;
using Settings = std::map<std::string, std::string>;
using Bytes = std::vector<uint8_t>;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;

// Both interfaces up; the web interface (eth1, or eth0 with one network) on
// loopback.
Settings Networks() {
  return {{"net.fake", "1"},          {"net.eth0.mac", "00:1a:2b:3c:4d:5e"}, {"net.eth0.ip", "127.0.0.1"},
          {"net.eth0.running", "1"},  {"net.eth1.mac", "00:1a:2b:3c:4d:5f"}, {"net.eth1.ip", "127.0.0.1"},
          {"net.eth1.running", "1"}};
}

// A configuration with the module's e-mail account and its errors selected
// as major errors.
VeskDatabase MailConfiguration(const std::string& server, int port) {
  VeskDatabase db;
  db.SetModule(0, 16);
  db.SetModule(kAddr, 129, 0x07, 0);
  db.SetEmail(server, "north.plant@example.com", "", "", port);
  db.SetSite("North plant");
  return db;
}

std::map<int, mainmodule::Block> Blocks(const VeskDatabase& db) {
  return {{0x20, db.ExpanderBlock()}, {0x30, db.DirBlock()}};
}

class MailEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mailtest::SmtpSink::Available()) GTEST_SKIP() << "node or the smtp-server packages are missing";
  }
  // Starts the program with the real sender and brings it to RUN with db.
  bool Run(GatewayBench& bench, const VeskDatabase& db) {
    bench.settings["cmd.bmail"] = mailtest::SenderProgram();
    bench.MakeRootFolder("/media/ram");
    if (!bench.Start(P2GATEWAY_BIN)) return false;
    auto& mm = *bench.master;
    if (!mm.Program(kAddr, Blocks(db))) return false;
    mm.StartPolling(kAddr, 50);
    return bench.process.WaitFor("Module Mode:: Database loaded", 10000) != npos;
  }
};

TEST_F(MailEndToEnd, TheMainModulesCalloutReachesTheMailServer) {
  mailtest::SmtpSink sink;
  ASSERT_TRUE(sink.Start());
  GatewayBench bench(Networks());
  ASSERT_TRUE(Run(bench, MailConfiguration("127.0.0.1", sink.Port()))) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SendEmailCallout(kAddr, "ops@example.com;night@example.com", "Pump 3", {"High level", "97 %"}))
      << bench.process.Output();
  auto mail = sink.WaitForMail(1);
  ASSERT_TRUE(mail) << bench.process.Output();
  EXPECT_EQ(mail->envelopeFrom, "north.plant@example.com");
  EXPECT_EQ(mail->envelopeTo, (std::vector<std::string>{"ops@example.com", "night@example.com"}));
  EXPECT_EQ(mail->subject, "Pump 3");
  EXPECT_EQ(mail->lines, (std::vector<std::string>{"High level", "97 %"}));
  // The port is released and ready for the next callout.
  ASSERT_TRUE(mm.WaitForPortState(kAddr, {1}, 20000));
  auto seen = mm.PortStatesSeen();
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.back(), 1);
  auto errors = mm.Request(kAddr, 0x3B, 0, 0);
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->Text(), "");
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST_F(MailEndToEnd, AServerThatCannotBeReachedIsReportedAndTheProgramGoesOn) {
  // Every SMTP port of the probe hangs; the port gives up after its 20 s of
  // module time.
  mailtest::SilentListener hanging(true);
  Settings settings = Networks();
  settings["time_scale"] = "20";
  for (const char* key : {"mail.port.submission", "mail.port.smtps", "mail.port.smtp"})
    settings[key] = std::to_string(hanging.Port());
  GatewayBench bench(settings);
  ASSERT_TRUE(Run(bench, MailConfiguration("127.0.0.1", 0))) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SendEmailCallout(kAddr, "ops@example.com", "Pump 3", {"High level"}));
  ASSERT_TRUE(mm.WaitForPortState(kAddr, {12}, 20000)) << bench.process.Output();
  auto errors = mm.Request(kAddr, 0x3B, 0, 0);
  ASSERT_TRUE(errors);
  EXPECT_EQ(errors->Text(), "Email Undeliverable\n   - Server Connection Failure (-52)");
  EXPECT_EQ(mm.ReadErrorCondition(kAddr), 0x80);
  EXPECT_EQ(bench.process.Output().find("GOTTA GO"), npos);
  EXPECT_TRUE(bench.process.Running());
  EXPECT_EQ(mm.ReadMode(kAddr), 1);
}

TEST_F(MailEndToEnd, AModuleInAutoSendsItsFailureEmail) {
  mailtest::SmtpSink sink;
  ASSERT_TRUE(sink.Start());
  // The carrier watch first looks 100 ms after the main loop starts; an AUTO
  // that comes sooner finds no network yet and looks again 10 s later.
  Settings settings = Networks();
  settings["time_scale"] = "10";
  GatewayBench bench(settings);
  VeskDatabase db = MailConfiguration("127.0.0.1", sink.Port());
  db.SetDirectory("PV123\nYops@example.com\nYnight@example.com\n");
  db.SetDirByte(668, 1);  // autonomous operation enabled
  ASSERT_TRUE(Run(bench, db)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.SetMode(kAddr, 4));
  ASSERT_NE(bench.process.WaitFor("*   ModuleMode set to AUTO", 5000), npos);
  auto mail = sink.WaitForMail(1);
  ASSERT_TRUE(mail) << bench.process.Output();
  EXPECT_EQ(mail->envelopeTo, (std::vector<std::string>{"ops@example.com", "night@example.com"}));
  EXPECT_EQ(mail->subject, "North plant");
  EXPECT_EQ(mail->lines, (std::vector<std::string>{"M7340 Vesk System Failure"}));
}

// ---------------------------------------------------------------------------

class TunnelEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    port_ = mainmodule::FreeLoopbackPort();
    Settings settings = Networks();
    settings["remotepc.port"] = std::to_string(port_);
    bench_ = std::make_unique<GatewayBench>(settings);
    ASSERT_TRUE(bench_->Start(P2GATEWAY_BIN)) << bench_->process.Output();
    auto& mm = *bench_->master;
    mm.ServeTunnel(mainmodule::kRemotePcTunnel, [this](const Bytes& request) { return unit_.Answer(request); });
    ASSERT_TRUE(mm.Program(kAddr, {}));
    ASSERT_NE(bench_->process.WaitFor("RemotePcManager state = { sREMOTEPC_Loop }", 10000), npos)
        << bench_->process.Output();
    mm.StartPolling(kAddr, 20);
    client_ = tunneltest::ConnectLoopback(port_);
    ASSERT_GE(client_, 0);
  }
  void TearDown() override {
    if (client_ >= 0) close(client_);
  }

  void Send(const Bytes& frame) { ASSERT_EQ(send(client_, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size())); }

  int port_ = 0;
  int client_ = -1;
  bench::SimulatedVeskUnit unit_;
  std::unique_ptr<GatewayBench> bench_;
};

TEST_F(TunnelEndToEnd, TheMainModuleAnswersTheEditorThroughTheTunnel) {
  auto& mm = *bench_->master;
  Bytes request = tunneltest::RequestFrame(0x35);  // the unit's hardware records
  Send(request);
  auto answer = tunneltest::ReadUnitFrame(client_);
  ASSERT_TRUE(answer) << bench_->process.Output();
  ASSERT_EQ(mm.TunnelRequests(mainmodule::kRemotePcTunnel).size(), 1u);
  EXPECT_EQ(mm.TunnelRequests(mainmodule::kRemotePcTunnel)[0], request);
  // The main module's answer as it sent it: the remote-PC address in the
  // address byte, a CRC over that.
  Bytes expected = unit_.Answer(request);
  ASSERT_EQ(answer->size(), expected.size());
  EXPECT_EQ((*answer)[0], 0xE3);
  EXPECT_TRUE(unitproto::CheckFrameCrc(answer->data(), answer->size()));
  EXPECT_EQ(Bytes(answer->begin() + 1, answer->end() - 2), Bytes(expected.begin() + 1, expected.end() - 2));
  EXPECT_EQ(mm.BadReplies(), 0);
}

TEST_F(TunnelEndToEnd, ALateOrMissingAnswerLeavesTheNextRequestItsOwn) {
  auto& mm = *bench_->master;
  const mainmodule::TunnelTiming timings[] = {{mainmodule::TunnelTiming::Late, 800},
                                              {mainmodule::TunnelTiming::Never, 0}};
  size_t fetched = 0, sent = 0;
  for (const auto& timing : timings) {
    SCOPED_TRACE(timing.kind == mainmodule::TunnelTiming::Late ? "late" : "never");
    mm.QueueTunnelTiming(mainmodule::kRemotePcTunnel, timing);
    Send(tunneltest::RequestFrame(0x35));
    ASSERT_TRUE(mm.WaitForTunnelRequests(mainmodule::kRemotePcTunnel, ++fetched, 5000));
    if (timing.kind == mainmodule::TunnelTiming::Late) {
      ASSERT_TRUE(mm.WaitForTunnelAnswers(mainmodule::kRemotePcTunnel, ++sent, 5000));
    }
    // The editor asks again (here for something else); the first frame it
    // gets is the answer to this request.
    Send(tunneltest::RequestFrame(0x36));
    auto answer = tunneltest::ReadUnitFrame(client_);
    ASSERT_TRUE(answer) << bench_->process.Output();
    EXPECT_EQ((*answer)[1], 0xB6);
    fetched = mm.TunnelRequests(mainmodule::kRemotePcTunnel).size();
    sent = mm.TunnelAnswersSent(mainmodule::kRemotePcTunnel);
  }
}

}  // namespace
