#include "common/serial/SerialEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the port reported, gathered on its worker thread.
struct Recorder {
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> codes;
  std::vector<uint8_t> bytes;
  std::vector<int> chunkSizes;
  bool holdReads = false;  // the handler waits in code 3 until released
  bool inHold = false;

  bool WaitFor(const std::function<bool()>& cond, std::chrono::milliseconds bound = 5000ms) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, bound, cond);
  }
  int Count(int code) {
    int n = 0;
    for (int c : codes) n += c == code;
    return n;
  }
};
Recorder* g_rec = nullptr;

void Handler(Tserial_event* port, int code) {
  std::unique_lock<std::mutex> lock(g_rec->m);
  g_rec->codes.push_back(code);
  if (code == Tserial_event::SerialDataArrived) {
    g_rec->bytes.insert(g_rec->bytes.end(), port->RxData(), port->RxData() + port->RxLength());
    g_rec->chunkSizes.push_back(port->RxLength());
    if (g_rec->holdReads) {
      g_rec->inHold = true;
      g_rec->cv.notify_all();
      g_rec->cv.wait_for(lock, 5000ms, [] { return !g_rec->holdReads; });
      g_rec->inHold = false;
    }
    port->RxDone();
  }
  g_rec->cv.notify_all();
}

// A pseudo-terminal pair: the port opens the slave by its path, the test
// plays the far end on the master.
struct Pty {
  int master = -1, slave = -1;
  std::string path;
  Pty() {
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) == 0) {
      path = name;
      termios t{};
      tcgetattr(slave, &t);
      cfmakeraw(&t);
      tcsetattr(slave, TCSANOW, &t);
    }
  }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  // Reads exactly n bytes from the master within a bound.
  std::vector<uint8_t> Read(size_t n, int boundMs = 5000) {
    std::vector<uint8_t> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (out.size() < n && std::chrono::steady_clock::now() < end) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        uint8_t buf[2048];
        ssize_t r = read(master, buf, std::min(sizeof buf, n - out.size()));
        if (r > 0) out.insert(out.end(), buf, buf + r);
      }
    }
    return out;
  }
  void Write(const std::vector<uint8_t>& b) { ASSERT_EQ(write(master, b.data(), b.size()), ssize_t(b.size())); }
};

class SerialEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rec = &rec;
    UsbOpenFailed = 0;
    ASSERT_FALSE(pty.path.empty());
    port.SetHandler(Handler);
  }
  void TearDown() override {
    {
      std::lock_guard<std::mutex> lock(rec.m);
      rec.holdReads = false;
      rec.cv.notify_all();
    }
    UsbOpenFailed = 0;
    port.Close();
  }
  void OpenPort(bool lineEvents = false) {
    ASSERT_EQ(port.Open(pty.path.c_str(), 57600, 0, 8, lineEvents), 0);
    ASSERT_TRUE(rec.WaitFor([&] { return rec.Count(0) == 1; }));
  }
  Recorder rec;
  Pty pty;
  Tserial_event port;
};

TEST_F(SerialEventTest, OpenRaisesCodeZeroAndMarksTheWorkerConnected) {
  OpenPort();
  EXPECT_EQ(port.IsOpen, 1);
  EXPECT_EQ(port.Connected, 1);
  EXPECT_TRUE(port.HasWorker());
  termios t{};
  tcgetattr(pty.slave, &t);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B57600));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
}

TEST_F(SerialEventTest, WholeFrameIsWrittenButOneByteMoreIsIgnored) {
  OpenPort();
  std::vector<uint8_t> tooLong(1032, 0x55), frame(1031);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 3);
  port.Send(tooLong.data(), int(tooLong.size()));
  EXPECT_EQ(port.Sending, 0);
  port.Send(frame.data(), int(frame.size()));
  EXPECT_EQ(pty.Read(1031), frame);
  EXPECT_TRUE(rec.WaitFor([&] { return rec.Count(2) == 1; }));
  EXPECT_EQ(port.Sending, 0);
  port.Send(nullptr, 5);
  port.Send(frame.data(), 0);
  EXPECT_EQ(port.Sending, 0);
}

TEST_F(SerialEventTest, SecondSendBeforeCodeTwoIsIgnored) {
  OpenPort();
  // Hold the worker inside its handler so that the first write cannot
  // complete before the second Send.
  {
    std::lock_guard<std::mutex> lock(rec.m);
    rec.holdReads = true;
  }
  pty.Write({0x01});
  ASSERT_TRUE(rec.WaitFor([&] { return rec.inHold; }));
  std::vector<uint8_t> a{0xA1, 0xA2, 0xA3}, b{0xB1, 0xB2};
  port.Send(a.data(), 3);
  port.Send(b.data(), 2);
  {
    std::lock_guard<std::mutex> lock(rec.m);
    rec.holdReads = false;
    rec.cv.notify_all();
  }
  EXPECT_TRUE(rec.WaitFor([&] { return rec.Count(2) == 1; }));
  EXPECT_EQ(pty.Read(3), a);
  // Nothing of the second frame follows: the next bytes are a fresh send.
  std::vector<uint8_t> c{0xC1};
  port.Send(c.data(), 1);
  EXPECT_EQ(pty.Read(1), c);
}

TEST_F(SerialEventTest, EachReceivedByteIsOneArrival) {
  OpenPort();
  pty.Write({'h', 'e', 'l', 'l', 'o'});
  ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes.size() == 5; }));
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_EQ(std::string(rec.bytes.begin(), rec.bytes.end()), "hello");
  EXPECT_EQ(rec.chunkSizes, std::vector<int>(5, 1));
}

TEST_F(SerialEventTest, MissingDeviceGivesEightAndNoThread) {
  EXPECT_EQ(port.Open("/nonexistent/ttyVESK", 57600, 0, 8, false), 8);
  EXPECT_FALSE(port.HasWorker());
  EXPECT_EQ(port.IsOpen, 0);
  EXPECT_EQ(port.Open(nullptr, 57600, 0, 8, false), 16);
  EXPECT_FALSE(port.HasWorker());
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_TRUE(rec.codes.empty());
}

TEST_F(SerialEventTest, UnsupportedRateIsASettingsFailure) {
  EXPECT_EQ(port.Open(pty.path.c_str(), 12345, 0, 8, false), 4);
  EXPECT_FALSE(port.HasWorker());
}

TEST_F(SerialEventTest, PortIsNotShared) {
  OpenPort();
  Tserial_event other;
  EXPECT_EQ(other.Open(pty.path.c_str(), 57600, 0, 8, false), 8);
}

TEST_F(SerialEventTest, CloseRaisesCodeOneAndClearsConnected) {
  OpenPort();
  port.Close();
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_EQ(rec.codes.back(), 1);
  EXPECT_EQ(port.Connected, 0);
  EXPECT_EQ(port.IsOpen, 0);
  EXPECT_FALSE(port.HasWorker());
}

// The engine closes the port right after the last send of a failing
// exchange: the frame handed over before the close still goes out whole.
TEST_F(SerialEventTest, FrameSentJustBeforeCloseIsWrittenWhole) {
  OpenPort();
  std::vector<uint8_t> frame(1031);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 5 + 1);
  for (int round = 0; round < 20; ++round) {
    port.Send(frame.data(), int(frame.size()));
    port.Close();
    EXPECT_EQ(pty.Read(1031), frame) << "round " << round;
    EXPECT_EQ(port.Sending, 0);
    ASSERT_EQ(port.Open(pty.path.c_str(), 57600, 0, 8, false), 0);
  }
}

TEST_F(SerialEventTest, LineDroppingEndsTheWorkerWithCodeOne) {
  OpenPort();
  close(pty.master);
  pty.master = -1;
  EXPECT_TRUE(rec.WaitFor([&] { return rec.Count(1) == 1; }));
  EXPECT_TRUE(rec.WaitFor([&] { return port.Connected == 0; }));
  // The port can be opened again on a new line and works.
  Pty next;
  ASSERT_EQ(port.Open(next.path.c_str(), 9600, 0, 8, false), 0);
  EXPECT_TRUE(rec.WaitFor([&] { return rec.Count(0) == 2; }));
  std::vector<uint8_t> x{0x42};
  port.Send(x.data(), 1);
  EXPECT_EQ(next.Read(1), x);
  port.Close();
}

TEST_F(SerialEventTest, WithoutModemLinesNoRingOrCarrierCodes) {
  OpenPort(/*lineEvents=*/true);
  pty.Write({0x11, 0x22});
  ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes.size() == 2; }));
  port.Close();
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_EQ(rec.codes, (std::vector<int>{0, 3, 3, 1}));
}

TEST_F(SerialEventTest, SendWhileClosedDoesNotReachTheNextSession) {
  std::vector<uint8_t> stale{0xEE, 0xEE};
  port.Send(stale.data(), 2);
  port.Close();
  OpenPort();
  std::vector<uint8_t> fresh{0x01};
  port.Send(fresh.data(), 1);
  EXPECT_EQ(pty.Read(1), fresh);
  // The stale close request did not end the new worker either.
  EXPECT_EQ(port.Connected, 1);
}

TEST_F(SerialEventTest, UsbNotRespondingWorkerEndsAtOnceAndLeavesNothingOpen) {
  UsbOpenFailed = 1;
  ASSERT_EQ(port.Open(pty.path.c_str(), 57600, 0, 8, false), 0);
  EXPECT_TRUE(rec.WaitFor([&] { return port.Connected == 0; }));
  // The port handle was closed: another open of the device succeeds.
  bool reopened = false;
  auto end = std::chrono::steady_clock::now() + 5s;
  while (!reopened && std::chrono::steady_clock::now() < end) {
    int fd = open(pty.path.c_str(), O_RDWR | O_NOCTTY);
    if (fd >= 0) {
      reopened = flock(fd, LOCK_EX | LOCK_NB) == 0;
      close(fd);
    }
    if (!reopened) std::this_thread::yield();
  }
  EXPECT_TRUE(reopened);
  port.Close();  // returns at once
  EXPECT_EQ(port.IsOpen, 0);
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_TRUE(rec.codes.empty());
}

TEST_F(SerialEventTest, DestructorEndsAnOpenPort) {
  auto* other = new Tserial_event;
  Pty line;
  other->SetHandler(Handler);
  ASSERT_EQ(other->Open(line.path.c_str(), 57600, 0, 8, false), 0);
  ASSERT_TRUE(rec.WaitFor([&] { return rec.Count(0) == 1; }));
  auto done = std::async(std::launch::async, [other] { delete other; });
  ASSERT_EQ(done.wait_for(2s), std::future_status::ready);
  std::lock_guard<std::mutex> lock(rec.m);
  EXPECT_EQ(rec.codes.back(), 1);
}

}  // namespace
