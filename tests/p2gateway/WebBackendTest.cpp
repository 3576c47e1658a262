// The web back end on its Unix socket, with page clients connecting as the
// module's web pages do, and the main module's side of the web tunnel played
// here on the backplane handlers. The manager is stepped as the main loop
// steps it, with the timer ticks given by the test.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/p2gateway/PointTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint8_t kWebAddress = 0xD3;  // the web tunnel of the module at address 3
const std::string F(1, 31), R(1, 30);

std::string Text(const std::string& reply) { return reply.substr(0, reply.find('\0')); }

class WebBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gwtest::ResetPointTable();
    WebServerManagerInit();
    snprintf(generalDbase.siteName, sizeof generalDbase.siteName, "Site");
    for (int g = 0; g < 8; ++g) snprintf(groupDbase[g].name, sizeof groupDbase[g].name, "G%d", g + 1);
    path = HostPath(kWebSocketPath);
  }
  void TearDown() override {
    for (int fd : clients) close(fd);
    moduleMode = kModeProgram;
    mgrRestartMask |= kRestartWebServer;
    EXPECT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrWaitForRun && !websvrDataThread.Running(); }, 10000))
        << "the back end stops";
  }

  // Main-loop passes until done() or timeoutMs; ticks the timer when asked.
  bool Step(const std::function<bool()>& done, int timeoutMs, bool tick = false) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
      if (tick)
        for (int i = 0; i < 10; ++i) SystemTimerTick();
      WebServerManager();
      if (done()) return true;
      usleep(200);
    }
    return false;
  }

  void StartBackend() {
    moduleMode = kModeRun;
    ASSERT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrLoop; }, 5000));
  }

  // A page's connection; -1 when the back end does not listen within 5 s.
  int Connect(bool nonBlocking = false) {
    sockaddr_un sa = {};
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0), 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0 || (nonBlocking && errno == EINPROGRESS)) {
        clients.push_back(fd);
        return fd;
      }
      close(fd);
      usleep(1000);
    }
    return -1;
  }
  static void Send(int fd, const std::string& bytes) {
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
  }
  // Reads n bytes, stepping the manager meanwhile (and serving the tunnel
  // through serve, when given); what arrived within timeoutMs.
  std::string Read(int fd, size_t n, int timeoutMs = 5000, const std::function<void()>& serve = nullptr,
                   bool tick = false) {
    std::string got;
    Step(
        [&] {
          if (serve) serve();
          char buf[8192];
          pollfd p = {fd, POLLIN, 0};
          while (got.size() < n && poll(&p, 1, 0) == 1) {
            ssize_t k = recv(fd, buf, std::min(sizeof buf, n - got.size()), MSG_DONTWAIT);
            if (k <= 0) return true;
            got.append(buf, size_t(k));
          }
          return got.size() >= n;
        },
        timeoutMs, tick);
    return got;
  }
  // True once the back end has closed the connection.
  bool ClosedByBackend(int fd, int timeoutMs) {
    return Step(
        [fd] {
          char buf[4096];
          ssize_t n;
          while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
          }
          return n == 0;
        },
        timeoutMs);
  }
  static bool HasData(int fd) {
    pollfd p = {fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
  }

  std::string GroupNames() const {
    std::string s = "Site";
    for (int g = 1; g <= 8; ++g) s += F + "G" + std::to_string(g);
    return s;
  }

  std::string path;
  std::vector<int> clients;
};

TEST_F(WebBackendTest, RequestsWholeCutPipelinedAndOversized) {
  StartBackend();
  generalDbase.shift = 1;  // taken when the back end started: not seen
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#RGN0000");
  EXPECT_EQ(Text(Read(fd, 256)), GroupNames());

  // Two parts of 4 bytes: answered when the 8th byte arrives.
  Send(fd, "#RG");
  Send(fd, "N0000");
  EXPECT_EQ(Text(Read(fd, 256)), GroupNames());

  // Pipelined, and one and a half requests followed by the rest: each
  // answered in turn with its own length.
  gwtest::SetEntry(7, 0x1230, 0);
  Send(fd, "#RAS0000#AAG0003#RGN");
  std::string replies = Read(fd, 256 + 128);
  ASSERT_EQ(replies.size(), 384u);
  EXPECT_EQ(Text(replies.substr(0, 256)), "1" + F + "1, 2, 3");
  EXPECT_EQ(Text(replies.substr(256)), "OK");
  EXPECT_EQ(PlcRemoveRequestFromQ(), 3 * 256 + 10);
  Send(fd, "0000");
  EXPECT_EQ(Text(Read(fd, 256)), GroupNames());

  // A code the back end does not know gets nothing; the connection stays.
  Send(fd, "#XYZ0000#RAB0000");
  std::string block = Read(fd, 2048);
  EXPECT_EQ(block, std::string(2048, '\0')) << "the next bytes are the block's reply";

  // A flood of more than a receive buffer of requests, all answered.
  std::string flood;
  for (int i = 0; i < 300; ++i) flood += "#AAG0000";
  Send(fd, flood);
  EXPECT_EQ(Read(fd, 300 * 128, 10000), std::string(300 * 128, '\0'));
  Send(fd, "#RGN0000");
  EXPECT_EQ(Text(Read(fd, 256)), GroupNames());
}

TEST_F(WebBackendTest, ACutRequestDoesNotCarryOverToTheNextConnection) {
  StartBackend();
  int first = Connect();
  ASSERT_GE(first, 0);
  Send(first, "#RAS");
  close(first);
  clients.clear();
  int second = Connect();
  ASSERT_GE(second, 0);
  Send(second, "#RGN0000");
  EXPECT_EQ(Text(Read(second, 256)), GroupNames());
}

TEST_F(WebBackendTest, PagesAreServedOneConnectionAtATimeInTheirOrder) {
  StartBackend();
  int first = Connect();
  ASSERT_GE(first, 0);
  Send(first, "#RGN0000");
  ASSERT_EQ(Read(first, 256).size(), 256u);  // first is the connection being served
  int waiting = Connect();
  ASSERT_GE(waiting, 0);
  Send(waiting, "#RGN0000");
  Send(first, "#RAS0000");
  ASSERT_EQ(Read(first, 256).size(), 256u);
  EXPECT_FALSE(HasData(waiting)) << "the second page waits while the first is connected";
  close(first);
  clients.erase(clients.begin());
  EXPECT_EQ(Text(Read(waiting, 256)), GroupNames());
}

TEST_F(WebBackendTest, NinePagesQueueBehindTheOneServedAndAreAllAnswered) {
  StartBackend();
  int served = Connect();
  ASSERT_GE(served, 0);
  Send(served, "#RGN0000");
  ASSERT_EQ(Read(served, 256).size(), 256u);
  std::vector<int> pages;
  for (int i = 0; i < 9; ++i) {
    int fd = Connect(true);
    ASSERT_GE(fd, 0) << i;
    pages.push_back(fd);
  }
  for (int fd : pages) {
    pollfd p = {fd, POLLOUT, 0};
    ASSERT_TRUE(Step([&] { return poll(&p, 1, 0) == 1; }, 5000));
    Send(fd, "#RAS0000");
  }
  close(served);
  clients.erase(clients.begin());
  for (size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ(Read(pages[i], 256).size(), 256u) << "page " << i;
    shutdown(pages[i], SHUT_RDWR);
  }
}

TEST_F(WebBackendTest, APageThatSendsNothingIsClosedAfterFiveSeconds) {
  HostSetSetting("time_scale", "50");  // 5 module seconds are 100 ms
  StartBackend();
  int idle = Connect();
  ASSERT_GE(idle, 0);
  int next = Connect();
  ASSERT_GE(next, 0);
  Send(next, "#RGN0000");
  EXPECT_TRUE(ClosedByBackend(idle, 5000));
  EXPECT_EQ(Text(Read(next, 256)), GroupNames());
}

TEST_F(WebBackendTest, TheSocketHasItsModeWhateverTheUmask) {
  for (mode_t mask : {mode_t(0), mode_t(077)}) {
    mode_t old = umask(mask);
    StartBackend();
    umask(old);
    ASSERT_GE(Connect(), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0660u) << "umask " << mask;
    // Made again at the next start.
    moduleMode = kModeProgram;
    mgrRestartMask |= kRestartWebServer;
    ASSERT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrWaitForRun && !websvrDataThread.Running(); }, 5000));
  }
}

TEST_F(WebBackendTest, ASocketThatCannotBeMadeIsTriedAgainOnceASecond) {
  const std::string folder = HostPath("/var/volatile");
  platform::MakeFolders(HostPath("/var"), 0755);
  rmdir(folder.c_str());
  ASSERT_TRUE(mainmodule::WriteFileText(folder, "a file where the socket's folder belongs"));
  auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  // A tenth of a second of module time, with the passes of the main loop in it.
  auto tenth = [] {
    for (int i = 0; i < 10; ++i) SystemTimerTick();
    for (int i = 0; i < 50; ++i) {
      WebServerManager();
      usleep(100);
    }
  };
  testing::internal::CaptureStdout();
  moduleMode = kModeRun;
  // The back end starts and ends at once; many passes follow, without a tick.
  ASSERT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrLoop; }, 5000));
  ASSERT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrWaitForRun && !websvrDataThread.Running(); }, 5000));
  Step([] { return false; }, 100);
  for (int i = 0; i < 9; ++i) tenth();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "sWebsvrMgrCreateWebsvrDataThread"), 1) << "not on every pass";
  EXPECT_EQ(websvrMgrState, sWebsvrMgrWaitForRun);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 2; ++i) tenth();
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(count(out, "sWebsvrMgrCreateWebsvrDataThread"), 1) << "tried again after a second";
  unlink(folder.c_str());
  EXPECT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrLoop && websvrDataThread.Running(); }, 5000, true));
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#RGN0000");
  EXPECT_EQ(Text(Read(fd, 256)), GroupNames());
}

// The main module's side of the tunnel: answers each request it fetches.
class WebTunnelTest : public WebBackendTest {
 protected:
  // Fetches the waiting request when status bit 11 says there is one; the
  // fetched frame's command, Arg1 and Arg2, or an empty vector.
  std::vector<int> Fetch() {
    if (!systemStatusFlags[kStatusWebRequest].load()) return {};
    gwtest::Reply r = gwtest::Arrive(kWebAddress, 0x41, 0, 0);
    EXPECT_TRUE(r.sent);
    fetched.push_back({r.command, r.arg1, r.arg2});
    return fetched.back();
  }
  // Sends an answer; true when acknowledged.
  static bool Answer(uint8_t command, uint8_t arg1, uint8_t arg2, const std::vector<uint8_t>& data) {
    gwtest::Reply r = gwtest::Arrive(kWebAddress, command, arg1, arg2, data);
    return r.sent && r.command == 0 && r.arg1 == 1;
  }
  // Serves every request at once with answer(request) (no answer when empty).
  std::function<void()> Serving(const std::function<std::vector<uint8_t>(const std::vector<int>&)>& answer) {
    return [this, answer] {
      std::vector<int> request = Fetch();
      if (request.empty()) return;
      std::vector<uint8_t> data = answer(request);
      if (!data.empty()) {
        EXPECT_TRUE(Answer(uint8_t(request[0] | 0x80), 0, 0, data));
      }
    };
  }
  static std::vector<uint8_t> Unit(std::vector<std::pair<size_t, uint8_t>> bytes, size_t size = 128) {
    std::vector<uint8_t> d(size, 0);
    for (auto& [at, b] : bytes) d[at] = b;
    return d;
  }
  static std::vector<uint8_t> TextUnit(const std::string& s) {
    std::vector<uint8_t> d(128, 0);
    memcpy(d.data(), s.data(), s.size());
    return d;
  }
  // An event-log block whose last record is a text message "<text>".
  static std::vector<uint8_t> EventBlock(const std::string& text) {
    std::vector<uint8_t> d(1024, 0xFF);
    const uint8_t head[] = {189, 0x24, 0x01, 0x02, 0x03, 0x04, 0x05, 0};
    memcpy(d.data() + 960, head, sizeof head);
    memset(d.data() + 968, 0, 56);
    memcpy(d.data() + 968, text.data(), text.size());
    return d;
  }
  static std::string EventLine(const std::string& text) { return "2024.01.02  03:04:05    Text message = " + text + R; }

  std::vector<std::vector<int>> fetched;
};

TEST_F(WebTunnelTest, SystemInfoFromTheMainModulesAnswers) {
  StartBackend();
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#RSI0000");
  auto answer = [](const std::vector<int>& request) -> std::vector<uint8_t> {
    switch (request[0]) {
      case 0x35: return Unit({{0, 16}, {1, 1}, {2, 2}, {6, 7}, {8 * 2, 129}, {8 * 2 + 1, 3}});
      case 0x36: return Unit({{0, 16}, {1, 4}, {2, 5}, {8 * 2, 129}, {8 * 2 + 1, 1}, {8 * 2 + 2, 10}});
      case 0x3A: return TextUnit("slot " + std::to_string(request[1]) + " fine");
      default: return {};
    }
  };
  std::string reply = Read(fd, 4096, 10000, Serving(answer));
  EXPECT_EQ(Text(reply), "0" + F + "M1" + F + "0000007" + F + "1.02" + F + "4.05" + F + "slot 0 fine" + R + "2" + F +
                             "P2" + F + "0000000" + F + "3.00" + F + "1.10" + F + "slot 2 fine");
  EXPECT_EQ(fetched, (std::vector<std::vector<int>>{{0x35, 0, 0}, {0x36, 0, 0}, {0x3A, 0, 0}, {0x3A, 2, 0}}));
  EXPECT_EQ(systemStatusFlags[kStatusWebRequest].load(), 0);
}

TEST_F(WebTunnelTest, AnAnswerCountsOnlyForTheFetchedRequestWithItsReplyCode) {
  StartBackend();
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#REL0001");
  ASSERT_TRUE(Step([] { return systemStatusFlags[kStatusWebRequest].load() != 0; }, 5000));
  // Before the fetch, and with another reply code, or without its data:
  // acknowledged, not taken.
  EXPECT_TRUE(Answer(0xC7, 0, 1, EventBlock("early")));
  ASSERT_EQ(Fetch(), (std::vector<int>{0x47, 0, 1}));
  EXPECT_TRUE(Answer(0xB5, 0, 1, EventBlock("other code")));
  EXPECT_TRUE(Answer(0xC7, 0, 1, TextUnit("one unit")));
  EXPECT_TRUE(Answer(0xC7, 0, 1, EventBlock("page one")));
  EXPECT_TRUE(Answer(0xC7, 0, 1, EventBlock("twice")));
  EXPECT_EQ(Text(Read(fd, 2048)), EventLine("page one"));
}

TEST_F(WebTunnelTest, ALateAnswerIsNotTakenForTheNextRequest) {
  StartBackend();
  int fd = Connect();
  ASSERT_GE(fd, 0);
  testing::internal::CaptureStdout();
  Send(fd, "#REL0001");
  ASSERT_TRUE(Step([] { return systemStatusFlags[kStatusWebRequest].load() != 0; }, 5000));
  ASSERT_EQ(Fetch(), (std::vector<int>{0x47, 0, 1}));
  // No answer within 5 s: the page gets zeros.
  EXPECT_EQ(Read(fd, 2048, 20000, nullptr, true), std::string(2048, '\0'));
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*** NO EVENTLOG RESPONSE"), std::string::npos);
  EXPECT_NE(out.find("backplane error"), std::string::npos);

  Send(fd, "#REL0002");
  ASSERT_TRUE(Step([] { return systemStatusFlags[kStatusWebRequest].load() != 0; }, 5000));
  EXPECT_TRUE(Answer(0xC7, 0, 1, EventBlock("late page one")));
  ASSERT_EQ(Fetch(), (std::vector<int>{0x47, 0, 2}));
  EXPECT_TRUE(Answer(0xC7, 0, 2, EventBlock("page two")));
  EXPECT_EQ(Text(Read(fd, 2048)), EventLine("page two"));
}

TEST_F(WebTunnelTest, AnUnfetchedRequestLeavesItsBitUntilTheMainModuleFetchesIt) {
  StartBackend();
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#RSI0000");
  EXPECT_EQ(Read(fd, 4096, 20000, nullptr, true), std::string(4096, '\0'));
  EXPECT_EQ(systemStatusFlags[kStatusWebRequest].load(), 1);
  EXPECT_EQ(Fetch(), (std::vector<int>{0x35, 0, 0}));
  EXPECT_EQ(systemStatusFlags[kStatusWebRequest].load(), 0);
}

TEST_F(WebTunnelTest, AStopEndsTheWaitForAnAnswerAtOnce) {
  StartBackend();
  int fd = Connect();
  ASSERT_GE(fd, 0);
  Send(fd, "#RSI0000");
  ASSERT_TRUE(Step([] { return systemStatusFlags[kStatusWebRequest].load() != 0; }, 5000));
  // PROGRAM: the back end stops without the 5 s running out (no ticks).
  moduleMode = kModeProgram;
  mgrRestartMask |= kRestartWebServer;
  EXPECT_TRUE(Step([] { return websvrMgrState == sWebsvrMgrWaitForRun && !websvrDataThread.Running(); }, 3000));
  EXPECT_EQ(dataThreadTimer.load(), 50) << "no tick counted";
  EXPECT_TRUE(ClosedByBackend(fd, 3000));
}

TEST_F(WebTunnelTest, OtherAddressesAreNotTheWebTunnels) {
  WebServerManagerInit();
  for (uint8_t address : {uint8_t(3), uint8_t(0xD5), uint8_t(0xE3)}) {
    memset(backplaneRx, 0, sizeof backplaneRx);
    unitproto::BuildFrame(backplaneRx, address, 0x41, 0, 0, 0, nullptr);
    EXPECT_EQ(WebsvrCommandHandler(0x41), kNotMine) << int(address);
  }
}

}  // namespace
