// The PCCC client and the DF1 daemon together, against the simulated DF1
// PLC on a pseudo-terminal: the commands as the PLC receives them, what the
// client reads back, the PLC's status codes, a line that fails, and a
// daemon that ends or never answers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "platform/df1/Df1dConfig.h"
#include "platform/pccc/Pccc.h"
#include "tests/bench/mainmodule/GatewayHarness.h"
#include "tests/bench/plc/Df1Peers.h"
#include "tests/bench/plc/ModbusPeers.h"

namespace {

using plcbench::Df1Command;
using plcbench::Df1Plc;

constexpr int kStation = 4;

class PcccDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(link.ok());
    config.speed = B19200;
    config.crc = 1;
    config.port = plcbench::FreeLoopbackPort();
    config.enqRetries = 2;
    config.nakRetries = 2;
    config.duplicateDetect = 1;
    config.timeoutMs = 100;
    config.device = link.PathA();
  }
  void TearDown() override {
    if (client) pccc_free(client);
  }
  // The PLC, the daemon and a connected client.
  void StartAll(Df1Plc::Kind kind, bool plcCrc = true) {
    plc = std::make_unique<Df1Plc>(link.PathB(), kStation, kind, plcCrc);
    ASSERT_TRUE(plc->Start());
    daemon.WriteConfig(config);
    ASSERT_EQ(daemon.Start(), 0);
    ASSERT_TRUE(daemon.Alive());
    client = pccc_new(1, 2, 3);
    ASSERT_EQ(pccc_connect(client, "localhost", config.port, "test"), 0);
  }
  Df1Command Last() { return plc->Commands().back(); }

  mainmodule::TempDir dir;
  plcbench::PtyLink link;
  df1::DaemonConfig config;
  plcbench::Df1DaemonProcess daemon{DF1D_BIN, dir.File("df1")};
  std::unique_ptr<Df1Plc> plc;
  pccc_conn* client = nullptr;
};

TEST_F(PcccDaemonTest, Plc5WordRangeReadsAddressTheFileOfTheirType) {
  StartAll(Df1Plc::kPlc5);
  struct Case {
    int fileType, file, element, count, plcFile;
  } cases[] = {
      {PCCC_FILE_INTEGER, 7, 10, 4, 7},
      {PCCC_FILE_BIT, 3, 0, 2, 3},
      {PCCC_FILE_INPUT, 99, 2, 1, 1},  // inputs are file 1, outputs file 0, whatever the file given
      {PCCC_FILE_OUTPUT, 99, 5, 2, 0},
      {PCCC_FILE_INTEGER, 300, 400, 3, 300},  // numbers from 255 on take three bytes
  };
  for (const auto& c : cases) {
    for (int i = 0; i < c.count; ++i) plc->SetWord(c.plcFile, c.element + i, uint16_t(0x1234 + 0x101 * i + c.plcFile));
    uint16_t words[8] = {};
    ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, words, c.fileType, c.file, c.element, 0, c.count), 0)
        << "file type " << c.fileType;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(words[i], uint16_t(0x1234 + 0x101 * i + c.plcFile));
    Df1Command cmd = Last();
    EXPECT_EQ(cmd.dst, kStation);
    EXPECT_EQ(cmd.src, 1) << "the client's own station";
    EXPECT_EQ(cmd.cmd, 0x0F);
    EXPECT_EQ(cmd.fnc, 0x01);
    EXPECT_EQ(cmd.levels, 3) << "data table, file, element";
    EXPECT_EQ(cmd.file, c.plcFile);
    EXPECT_EQ(cmd.element, c.element);
    EXPECT_EQ(cmd.size, c.count);
  }
}

TEST_F(PcccDaemonTest, Plc5WritesAndReadModifyWrite) {
  StartAll(Df1Plc::kPlc5);
  plc->SetWord(7, 11, 0x00F0);
  const uint16_t words[3] = {7, 0x8000, 0xFFFF};
  ASSERT_EQ(pccc_cmd_WordRangeWrite(client, 0, kStation, words, PCCC_FILE_INTEGER, 7, 20, 0, 3), 0);
  EXPECT_EQ(Last().fnc, 0x00);
  EXPECT_EQ(Last().words, (std::vector<uint16_t>{7, 0x8000, 0xFFFF}));
  EXPECT_EQ(plc->Word(7, 21), 0x8000);

  pccc_plc5_address at;
  at.levels = 3;
  at.level[1] = 7;
  at.level[2] = 11;
  const uint16_t setAnd = 0xFFFF, setOr = 0x0008, clearAnd = 0xFFDF, clearOr = 0;
  ASSERT_EQ(pccc_cmd_ReadModifyWrite(client, 0, kStation, &at, &setAnd, &setOr, 1), 0);
  EXPECT_EQ(Last().fnc, 0x26);
  EXPECT_EQ(Last().andMask, 0xFFFF);
  EXPECT_EQ(Last().orMask, 0x0008);
  EXPECT_EQ(plc->Word(7, 11), 0x00F8);
  ASSERT_EQ(pccc_cmd_ReadModifyWrite(client, 0, kStation, &at, &clearAnd, &clearOr, 1), 0);
  EXPECT_EQ(plc->Word(7, 11), 0x00D8);
}

TEST_F(PcccDaemonTest, SlcTypedLogicalCommandsCarryTheFileTypeCode) {
  StartAll(Df1Plc::kSlc500);
  struct Case {
    int fileType, file, element, typeCode, plcFile;
  } cases[] = {
      {PCCC_FILE_INTEGER, 7, 10, 0x89, 7},
      {PCCC_FILE_BIT, 3, 1, 0x85, 3},
      {PCCC_FILE_OUTPUT, 5, 0, 0x8B, 0},
      {PCCC_FILE_INPUT, 5, 3, 0x8C, 1},
      {PCCC_FILE_INTEGER, 9, 300, 0x89, 9},
  };
  for (const auto& c : cases) {
    plc->SetWord(c.plcFile, c.element, 0xBEEF);
    plc->SetWord(c.plcFile, c.element + 1, uint16_t(c.typeCode));
    uint16_t words[2] = {};
    ASSERT_EQ(pccc_cmd_ProtectedTypedLogicalRead3AddressFields(client, 0, kStation, words, c.fileType, c.file,
                                                               c.element, 0, 2),
              0);
    EXPECT_EQ(words[0], 0xBEEF);
    EXPECT_EQ(words[1], c.typeCode);
    Df1Command cmd = Last();
    EXPECT_EQ(cmd.fnc, 0xA2);
    EXPECT_EQ(cmd.typeCode, c.typeCode);
    EXPECT_EQ(cmd.file, c.plcFile);
    EXPECT_EQ(cmd.element, c.element);
    EXPECT_EQ(cmd.subElement, 0);
    EXPECT_EQ(cmd.size, 2);
  }
  const uint16_t value = 0x0808;
  ASSERT_EQ(pccc_cmd_ProtectedTypedLogicalWrite3AddressFields(client, 0, kStation, &value, PCCC_FILE_INTEGER, 7, 11,
                                                               0, 1),
            0);
  EXPECT_EQ(Last().fnc, 0xAA);
  EXPECT_EQ(plc->Word(7, 11), 0x0808);
}

TEST_F(PcccDaemonTest, ThePlcsStatusAndTheLinesFailuresBecomeErrorCodes) {
  StartAll(Df1Plc::kSlc500);
  plc->SetWord(7, 0, 1);
  uint16_t w[2];
  auto read = [&] {
    return pccc_cmd_ProtectedTypedLogicalRead3AddressFields(client, 0, kStation, w, PCCC_FILE_INTEGER, 7, 0, 0, 1);
  };
  struct Case {
    const char* what;
    std::function<void()> arrange;
    int code;
  } cases[] = {
      {"illegal command", [&] { plc->SetStatus(0x10); }, 0x10},
      {"processor in program mode", [&] { plc->SetStatus(0x70); }, 0x70},
      {"extended status 0x11", [&] { plc->SetStatus(0xF0, 0x11); }, 0xE1},
      {"extended status 0x0A", [&] { plc->SetStatus(0xF0, 0x0A); }, 0xDA},
      {"a file the PLC does not have", [&] {}, 0xD6},
      {"a PLC that does not answer", [&] { plc->SetSilent(true); }, PCCC_ERR_NO_RESPONSE},
      {"a frame refused more often than the daemon sends it again", [&] { plc->RefuseFrames(3); }, PCCC_ERR_CHECKSUM},
      {"replies that keep failing their check", [&] { plc->SpoilReplies(10); }, PCCC_ERR_CHECKSUM},
  };
  for (const auto& c : cases) {
    c.arrange();
    int rc = c.code == 0xD6 ? pccc_cmd_ProtectedTypedLogicalRead3AddressFields(client, 0, kStation, w,
                                                                                PCCC_FILE_INTEGER, 8, 0, 0, 1)
                            : read();
    EXPECT_EQ(rc, c.code) << c.what;
    plc->SetStatus(0);
    plc->SetSilent(false);
    plc->RefuseFrames(0);
    plc->SpoilReplies(0);
    ASSERT_EQ(read(), 0) << "after " << c.what;
    EXPECT_EQ(w[0], 1);
  }
  char text[256];
  EXPECT_STREQ(pccc_errstr(client, 0x70, text, 255), "processor is in program mode (0x70)");
  EXPECT_STREQ(pccc_errstr(client, 0xD6, text, 255), "address does not point to something usable (0xD6)");
  EXPECT_STREQ(pccc_errstr(client, 0x9F, text, 6), "error");
}

TEST_F(PcccDaemonTest, FramesRefusedOrSpoiledWithinTheRetriesStillSucceed) {
  // Margins around the late reply that hold on a loaded machine: the daemon
  // gives up on the command 300 ms after its acknowledge; the late reply
  // comes at 750 ms, in the middle of the next command's three waits of
  // 300 ms for its acknowledge (the simulated PLC reads the next command
  // only after it has sent the late reply).
  config.timeoutMs = 300;
  StartAll(Df1Plc::kPlc5);
  plc->SetWord(7, 3, 42);
  uint16_t w = 0;
  plc->RefuseFrames(2);
  ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 3, 0, 1), 0);
  EXPECT_EQ(w, 42);
  EXPECT_EQ(plc->FramesReceived(), 3) << "sent again after each refusal";
  plc->SpoilReplies(2);
  w = 0;
  ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 3, 0, 1), 0);
  EXPECT_EQ(w, 42) << "a spoiled reply is refused and comes again";
  // A late reply is not taken for the next command's.
  plc->SetWord(7, 4, 43);
  plc->SetReplyDelayMs(750);
  EXPECT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 3, 0, 1), PCCC_ERR_NO_RESPONSE);
  plc->SetReplyDelayMs(0);
  ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 4, 0, 1), 0);
  EXPECT_EQ(w, 43);
}

TEST_F(PcccDaemonTest, TheBlockCheckOfTheLineIsTheConfiguredOne) {
  config.crc = 0;
  StartAll(Df1Plc::kPlc5, false);
  plc->SetWord(7, 0, 5);
  uint16_t w = 0;
  ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), 0);
  EXPECT_EQ(w, 5);
}

TEST_F(PcccDaemonTest, ALineWithTheOtherBlockCheckFails) {
  config.crc = 0;
  StartAll(Df1Plc::kPlc5, true);
  plc->SetWord(7, 0, 5);
  uint16_t w = 0;
  EXPECT_NE(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), 0);
  EXPECT_EQ(plc->CommandCount(), 0u) << "no frame passed the PLC's check";
}

TEST_F(PcccDaemonTest, ClientsOfOneDaemonEachGetTheirOwnReplies) {
  StartAll(Df1Plc::kPlc5);
  pccc_conn* other = pccc_new(2, 2, 3);
  ASSERT_EQ(pccc_connect(other, "127.0.0.1", config.port, "other"), 0);
  for (int e = 0; e < 20; ++e) plc->SetWord(7, e, uint16_t(100 + e));
  // Both start from the same transaction number.
  int failures = 0;
  std::thread t([&] {
    for (int i = 0; i < 20; ++i) {
      uint16_t w = 0;
      if (pccc_cmd_WordRangeRead(other, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 19 - i, 0, 1) != 0 || w != 119 - i)
        ++failures;
    }
  });
  for (int i = 0; i < 20; ++i) {
    uint16_t w = 0;
    ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, i, 0, 1), 0);
    EXPECT_EQ(w, 100 + i);
  }
  t.join();
  EXPECT_EQ(failures, 0);
  pccc_free(other);
}

TEST_F(PcccDaemonTest, AfterTheDaemonEndedCommandsFailWithTheConnectionsCode) {
  StartAll(Df1Plc::kPlc5);
  plc->SetWord(7, 0, 5);
  uint16_t w = 0;
  ASSERT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), 0);
  daemon.Signal(SIGTERM);
  ASSERT_TRUE(daemon.WaitGone(5000));
  EXPECT_EQ(mainmodule::ReadFileText(daemon.PidFile()), "") << "its pid file goes with it";
  EXPECT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), PCCC_ERR_DISCONNECTED);
  EXPECT_EQ(client->connected, 0) << "the handle shows no open connection";
  EXPECT_EQ(pccc_cmd_WordRangeRead(client, 0, kStation, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), PCCC_ERR_DISCONNECTED);
  EXPECT_EQ(pccc_connect(client, "localhost", config.port, "test"), PCCC_ERR_DISCONNECTED);
}

TEST_F(PcccDaemonTest, ADaemonThatCannotServeEndsItsStartWithStatusOne) {
  plcbench::Df1DaemonProcess daemon2(DF1D_BIN, dir.File("df1-second"));
  struct Case {
    const char* what;
    std::function<void(df1::DaemonConfig&)> change;
  } cases[] = {
      {"no such device", [](df1::DaemonConfig& c) { c.device = "/nonexistent/tty"; }},
      {"no line speed", [](df1::DaemonConfig& c) { c.speed = 9600; }},
      {"its port is taken", [&](df1::DaemonConfig& c) { c.port = config.port; }},
  };
  daemon.WriteConfig(config);
  ASSERT_EQ(daemon.Start(), 0);
  for (const auto& c : cases) {
    df1::DaemonConfig other = config;
    other.port = plcbench::FreeLoopbackPort();
    c.change(other);
    daemon2.WriteConfig(other);
    EXPECT_EQ(daemon2.Start(), 1) << c.what;
    EXPECT_EQ(daemon2.Pid(), 0) << c.what;
  }
  EXPECT_TRUE(daemon.Alive());
}

// A daemon that takes commands and never answers: each command fails after
// the client's time-out, and after three in a row the client drops the
// connection, so that the next command connects again.
TEST(PcccClient, CommandsTheDaemonLeavesUnansweredTimeOutAndDropTheConnection) {
  int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(listen(server, 2), 0);
  getsockname(server, reinterpret_cast<sockaddr*>(&sa), &len);
  pccc_conn* c = pccc_new(0, 1, 3);
  ASSERT_EQ(pccc_connect(c, "localhost", ntohs(sa.sin_port), "P2_DF1"), 0);
  int peer = accept(server, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  uint16_t w = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(c->connected, 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pccc_cmd_WordRangeRead(c, 0, 1, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), PCCC_ERR_NO_RESPONSE);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "bounded by the time-out";
  }
  EXPECT_EQ(c->connected, 0);
  EXPECT_EQ(pccc_cmd_WordRangeRead(c, 0, 1, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), PCCC_ERR_DISCONNECTED);
  // Arguments no command can carry are refused before anything is sent.
  EXPECT_EQ(pccc_cmd_WordRangeRead(c, 0, 1, &w, PCCC_FILE_INTEGER, 7, 0, 0, 0), PCCC_ERR_ARGUMENT);
  EXPECT_EQ(pccc_cmd_WordRangeRead(c, 0, 1, &w, 2, 7, 0, 0, 1), PCCC_ERR_ARGUMENT);
  EXPECT_EQ(pccc_cmd_WordRangeRead(c, 1, 1, &w, PCCC_FILE_INTEGER, 7, 0, 0, 1), PCCC_ERR_ARGUMENT);
  EXPECT_EQ(pccc_connect(c, "plc.example", 10505, "P2_DF1"), PCCC_ERR_ARGUMENT) << "no name service is asked";
  pccc_free(c);
  close(peer);
  close(server);
}

}  // namespace
