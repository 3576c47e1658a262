// The web side of the real program against the simulated main module: the
// web server reconfigured with a new port before RUN completes, Debian's
// lighttpd serving from the configuration the module wrote, and the pages'
// socket answered with what the main module sends through the web tunnel.
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/mainmodule/MainModule.h"
#include "tests/bench/mainmodule/SystemAnswers.h"
#include "tests/bench/mainmodule/VeskDatabase.h"
#include "tests/bench/plc/ModbusPeers.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;
using mainmodule::GatewayBench;
using mainmodule::ReadFileText;
using mainmodule::ReadLines;
using mainmodule::WriteFileText;
constexpr uint8_t kAddr = 3;
constexpr size_t npos = std::string::npos;
const std::string F(1, 31), R(1, 30);
const char* const kPassword = "two words\"and'quotes";

std::string Text(const std::string& reply) { return reply.substr(0, reply.find('\0')); }

// A script for a helper: records its arguments, one a line, in log; with a
// gate, waits (at most 30 s) for the gate file before it records them.
void WriteRecorder(GatewayBench& bench, const std::string& helper, const std::string& log,
                   const std::string& gate = "") {
  std::string file = bench.dir.File(helper + ".sh");
  std::string wait = gate.empty() ? ""
                                  : "echo waiting >> '" + log + "'\ni=0; while [ ! -e '" + gate +
                                        "' ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n";
  WriteFileText(file, "#!/bin/sh\n" + wait + "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n");
  chmod(file.c_str(), 0755);
  bench.settings["cmd." + helper] = file;
}

using gwtest::WaitUntil;

// The pages' side of the back end's socket.
class PageClient {
 public:
  explicit PageClient(const std::string& path) {
    sockaddr_un sa = {};
    sa.sun_family = AF_UNIX;
    snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
    WaitUntil(
        [&] {
          fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
          if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) return true;
          close(fd_);
          fd_ = -1;
          return false;
        },
        10000);
  }
  ~PageClient() {
    if (fd_ >= 0) close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // Sends a request and reads its reply of n bytes; what came within timeoutMs.
  std::string Ask(const std::string& request, size_t n, int timeoutMs = 15000) {
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) return "";
    std::string got;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < n) {
      long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
      pollfd p = {fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, int(left)) != 1) break;
      char buf[4096];
      ssize_t k = recv(fd_, buf, std::min(sizeof buf, n - got.size()), 0);
      if (k <= 0) break;
      got.append(buf, size_t(k));
    }
    return got;
  }

 private:
  int fd_ = -1;
};

// Programs the module with a web login and port and a few groups.
mainmodule::VeskDatabase WebDatabase(int port) {
  mainmodule::VeskDatabase db;
  db.SetWebLogin("admin", kPassword, port);
  db.SetSite("Pump House");
  db.SetGroup(0, "Wells", true);
  mainmodule::PointSpec system;
  system.name = "System alarm";
  system.type = 192;
  db.SetPoint(2, system);
  return db;
}

TEST(WebGateway, ANewWebPortIsAppliedBeforeRunCompletes) {
  GatewayBench bench;
  const std::string args = bench.dir.File("config.args"), restarts = bench.dir.File("init.args");
  const std::string gate = bench.dir.File("gate");
  WriteRecorder(bench, "configLighttpd", args, gate);
  WriteRecorder(bench, "lighttpdInit", restarts);
  bench.PutRootFile("/etc/lighttpd.conf", "server.document-root = \"/www\"\nserver.port = 80\n");
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  ASSERT_TRUE(mm.Program(kAddr, WebDatabase(8123).Blocks()));
  ASSERT_TRUE(WaitUntil([&] { return ReadLines(args) == std::vector<std::string>{"waiting"}; }, 10000));
  EXPECT_EQ(bench.process.Output().find("Module Mode:: Database loaded"), npos) << "RUN waits for the web server";
  EXPECT_EQ(mm.ReadMode(kAddr), 1) << "RUN is read back while the managers restart";
  WriteFileText(gate, "");
  ASSERT_NE(bench.process.WaitFor("Module Mode:: Database loaded", 10000), npos) << bench.process.Output();
  EXPECT_EQ(ReadLines(args), (std::vector<std::string>{"waiting", "admin", kPassword}));
  EXPECT_EQ(ReadFileText(bench.Root("/etc/lighttpd.conf")), "server.document-root = \"/www\"\nserver.port = 8123\n");
  EXPECT_TRUE(WaitUntil([&] { return ReadLines(restarts) == std::vector<std::string>{"restart"}; }, 10000));
  EXPECT_EQ(bench.process.Output().find(kPassword), npos) << "the password is never printed";
  EXPECT_EQ(mm.BadReplies(), 0);
  EXPECT_TRUE(bench.process.Running());
}

// The lighttpd program: on the path, or where Debian puts it; empty when
// it is not installed.
std::string LighttpdProgram() {
  std::string dirs = getenv("PATH") ? getenv("PATH") : "";
  dirs += ":/usr/sbin:/sbin";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == npos) end = dirs.size();
    std::string candidate = dirs.substr(at, end - at) + "/lighttpd";
    if (end > at && access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return "";
}

// lighttpd started from a configuration file, as a child that ends with the
// test.
class Lighttpd {
 public:
  bool Start(const std::string& program, const std::string& conf) {
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execl(program.c_str(), "lighttpd", "-D", "-f", conf.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid_ > 0;
  }
  ~Lighttpd() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

std::string HttpGet(int port, const std::string& target) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, "127.0.0.1", &sa.sin_addr);
  std::string response;
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    ssize_t n;
    pollfd p = {fd, POLLIN, 0};
    while (poll(&p, 1, 5000) == 1 && (n = recv(fd, buf, sizeof buf, 0)) > 0) response.append(buf, size_t(n));
  }
  close(fd);
  return response;
}

TEST(WebGateway, LighttpdServesOnThePortTheModuleConfigured) {
  const std::string program = LighttpdProgram();
  if (program.empty()) GTEST_SKIP() << "lighttpd is not installed";
  GatewayBench bench;
  const std::string restarts = bench.dir.File("init.args");
  WriteRecorder(bench, "lighttpdInit", restarts);
  const std::string www = bench.dir.File("www");
  mkdir(www.c_str(), 0755);
  WriteFileText(www + "/index.html", "<p>P2 module pages</p>\n");
  bench.PutRootFile("/etc/lighttpd.conf", "server.document-root = \"" + www + "\"\n" +
                                              "server.port = 80\n"
                                              "server.bind = \"127.0.0.1\"\n"
                                              "server.errorlog = \"" +
                                              bench.dir.File("lighttpd.log") +
                                              "\"\n"
                                              "index-file.names = ( \"index.html\" )\n"
                                              "mimetype.assign = ( \".html\" => \"text/html\" )\n");
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  const int port = plcbench::FreeLoopbackPort();
  ASSERT_TRUE(bench.master->Program(kAddr, WebDatabase(port).Blocks()));
  ASSERT_NE(bench.process.WaitFor("Module Mode:: Database loaded", 15000), npos) << bench.process.Output();
  ASSERT_TRUE(WaitUntil([&] { return ReadLines(restarts) == std::vector<std::string>{"restart"}; }, 10000));
  // The restart the module asked for: the server from the file it wrote.
  Lighttpd server;
  ASSERT_TRUE(server.Start(program, bench.Root("/etc/lighttpd.conf")));
  std::string response;
  ASSERT_TRUE(WaitUntil(
      [&] {
        response = HttpGet(port, "/");
        return !response.empty();
      },
      10000))
      << ReadFileText(bench.dir.File("lighttpd.log"));
  EXPECT_EQ(response.find("HTTP/1.0 200 OK"), 0u) << response;
  EXPECT_NE(response.find("<p>P2 module pages</p>"), npos) << response;
}

TEST(WebGateway, PagesGetTheMainModulesDataInTimeLateAndNever) {
  // Module time at twice the speed: the 5 s tunnel wait takes 2.5 s.
  GatewayBench bench(std::map<std::string, std::string>{{"time_scale", "2"}});
  ASSERT_TRUE(bench.Start(P2GATEWAY_BIN)) << bench.process.Output();
  auto& mm = *bench.master;
  mainmodule::SystemData system;
  system.slots[0] = {16, 1, 2, 1234567, 4, 5, "Main module OK"};
  system.slots[3] = {129, 2, 0, 77, 1, 10, "PLC/WWW Network:\n   MAC = 00:11:22:33:44:55"};
  std::vector<uint8_t> page0(1024, 0xFF), page1(1024, 0xFF);
  auto put = [](std::vector<uint8_t>& page, int at, const std::vector<uint8_t>& record) {
    std::copy(record.begin(), record.end(), page.begin() + 64 * at);
  };
  put(page0, 15, mainmodule::EventRecord(1, "240102030405", 0, "Tank level"));
  put(page0, 14, mainmodule::EventRecord(3, "240102030406", 0x80, "System alarm    "));
  put(page0, 10, mainmodule::EventRecord(176, "240102030407", 1, "15551234567"));
  put(page1, 15, mainmodule::EventRecord(130, "231231235959", 0, ""));
  system.eventPages[0] = page0;
  system.eventPages[1] = page1;
  mm.ServeTunnel(mainmodule::kWebTunnel, mainmodule::SystemDataAnswer(system));
  ASSERT_TRUE(mm.Program(kAddr, WebDatabase(8080).Blocks()));
  ASSERT_NE(bench.process.WaitFor("Module Mode:: Database loaded", 15000), npos) << bench.process.Output();
  mm.StartPolling(kAddr, 20);

  PageClient page(bench.Root("/var/volatile/wsIpcDataSocket"));
  ASSERT_TRUE(page.ok());
  EXPECT_EQ(Text(page.Ask("#RGN0000", 256)), "Pump House" + F + "Wells" + std::string(7, '\x1f'));
  EXPECT_EQ(Text(page.Ask("#RSI0000", 4096)), "0" + F + "M1" + F + "1234567" + F + "1.02" + F + "4.05" + F +
                                                  "Main module OK" + R + "3" + F + "P2" + F + "0000077" + F + "2.00" +
                                                  F + "1.10" + F + "PLC/WWW Network:\n   MAC = 00:11:22:33:44:55");
  EXPECT_EQ(Text(page.Ask("#REL0000", 2048)), "2024.01.02  03:04:05    Tank level High Alarm" + R +
                                                  "2024.01.02  03:04:06    System alarm     Error at addr > 8" + R +
                                                  "2024.01.02  03:04:07  Dial (backup port) 1-555-123-4567" + R);

  // Never answered: the page gets zeros once the wait is over.
  mm.QueueTunnelTiming(mainmodule::kWebTunnel, {mainmodule::TunnelTiming::Never});
  EXPECT_EQ(page.Ask("#RSI0000", 4096), std::string(4096, '\0'));
  // Answered after the wait: zeros too, and the late answer is not taken
  // for the next request.
  size_t answered = mm.TunnelAnswersSent(mainmodule::kWebTunnel);
  mm.QueueTunnelTiming(mainmodule::kWebTunnel, {mainmodule::TunnelTiming::Late, 4000});
  EXPECT_EQ(page.Ask("#REL0000", 2048), std::string(2048, '\0'));
  EXPECT_EQ(Text(page.Ask("#REL0001", 2048)), "2023.12.31  23:59:59  Change to RUN mode" + R);
  EXPECT_TRUE(mm.WaitForTunnelAnswers(mainmodule::kWebTunnel, answered + 2, 10000)) << "the late answer went";
  EXPECT_EQ(Text(page.Ask("#REL0001", 2048)), "2023.12.31  23:59:59  Change to RUN mode" + R);
  EXPECT_NE(bench.process.Output().find("*** NO EVENTLOG RESPONSE"), npos);

  // Acknowledging a group: a request for its status point for the main module.
  EXPECT_EQ(Text(page.Ask("#AAG0002", 128)), "OK");
  mm.StopPolling();
  auto request = mm.Request(kAddr, 0x20, 0, 0);
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ((request->arg1 << 8) | request->arg2, 3 * 256 + 9);
  EXPECT_EQ(mm.BadReplies(), 0);
}

}  // namespace
