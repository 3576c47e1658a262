#include "common/serial/SerialEvent.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

std::atomic<uint8_t> UsbOpenFailed{0};

namespace {

// Line-event bits of LineEventMask.
constexpr uint32_t kEventRing = 0x100;
constexpr uint32_t kEventCarrier = 0x20;
// While a modem-line wait is outstanding the worker samples the lines this
// often (the tty driver has no poll() event for line changes).
constexpr int kLineSampleMs = 10;

bool BaudConstant(int baud, speed_t& out) {
  struct Pair { int baud; speed_t code; };
  static const Pair pairs[] = {
      {300, B300}, {600, B600}, {1200, B1200}, {2400, B2400}, {4800, B4800},
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600},
      {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const auto& p : pairs)
    if (p.baud == baud) { out = p.code; return true; }
  return false;
}

}  // namespace

Tserial_event::Tserial_event() {
  eventFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

Tserial_event::~Tserial_event() {
  if (worker_.joinable()) {
    Signal(ReqClose);
    std::unique_lock<std::mutex> lock(doneMutex_);
    bool done = doneCv_.wait_for(lock, std::chrono::milliseconds(2000), [this] { return workerDone_; });
    lock.unlock();
    // A worker held up in its handler beyond the wait is left behind.
    if (done) worker_.join();
    else worker_.detach();
  }
  if (eventFd_ >= 0) ::close(eventFd_);
  if (portFd_ >= 0) ::close(portFd_);
  IsOpen = 0;
}

void Tserial_event::Signal(uint32_t request) {
  requests_.fetch_or(request, std::memory_order_release);
  if (eventFd_ >= 0) {
    uint64_t one = 1;
    ssize_t r = ::write(eventFd_, &one, sizeof one);
    (void)r;
  }
}

bool Tserial_event::HasWorker() const { return worker_.joinable(); }

void Tserial_event::JoinFinishedWorker() {
  if (!worker_.joinable()) return;
  std::lock_guard<std::mutex> lock(doneMutex_);
  if (workerDone_) worker_.join();
}

void Tserial_event::StopWorker(bool wait) {
  if (!worker_.joinable()) return;
  Signal(ReqClose);
  if (!wait || std::this_thread::get_id() == workerId_) return;
  std::unique_lock<std::mutex> lock(doneMutex_);
  bool done = doneCv_.wait_for(lock, std::chrono::milliseconds(2000), [this] { return workerDone_; });
  lock.unlock();
  if (done) worker_.join();
}

int Tserial_event::Open(const char* deviceName, int baudRate, int parity, int dataBits, bool lineEvents) {
  IsOpen = 0;
  // A worker still running from an earlier open is ended first: its port
  // handle is about to be replaced.
  JoinFinishedWorker();
  if (worker_.joinable()) StopWorker(true);
  if (worker_.joinable()) return OpenDeviceFailed;  // the old worker does not end
  if (portFd_ >= 0) {
    ::close(portFd_);
    portFd_ = -1;
  }
  int result = OpenOk;
  if (!deviceName) {
    result = OpenNoName;
  } else {
    std::memset(PortName, 0, sizeof PortName);
    std::memcpy(PortName, deviceName, strnlen(deviceName, sizeof PortName));
    devicePath_ = deviceName;
    BaudRate = baudRate;
    Parity = parity;
    ModemLineEvents = lineEvents ? 1 : 0;
    linesReadable_ = false;

    int fd = ::open(deviceName, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (fd >= 0) ::close(fd);
      result = OpenDeviceFailed;
    } else {
      portFd_ = fd;
      if (lineEvents) {
        // Devices without modem lines (pseudo-terminals) report no line
        // events; that is not a failure.
        int lines = 0;
        linesReadable_ = ioctl(fd, TIOCMGET, &lines) == 0;
      }
      termios tio{};
      speed_t speed{};
      if (tcgetattr(fd, &tio) != 0 || !BaudConstant(baudRate, speed)) {
        result = OpenSettingsFailed;
      } else {
        cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
        tio.c_cflag |= CREAD | CLOCAL | HUPCL;
        switch (dataBits) {
          case 5: tio.c_cflag |= CS5; break;
          case 6: tio.c_cflag |= CS6; break;
          case 7: tio.c_cflag |= CS7; break;
          default: tio.c_cflag |= CS8; break;
        }
        tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | PARMRK | IGNPAR);
        if (parity == 1) tio.c_cflag |= PARENB | PARODD;
        if (parity == 2) tio.c_cflag |= PARENB;
        if (parity == 1 || parity == 2) tio.c_iflag |= INPCK;
        // A read returns what has arrived; the worker waits in poll().
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0 || tcsetattr(fd, TCSANOW, &tio) != 0)
          result = OpenSettingsFailed;
        // DTR and RTS on; devices without modem lines refuse this quietly.
        int bits = TIOCM_DTR | TIOCM_RTS;
        (void)ioctl(fd, TIOCMBIS, &bits);
      }
    }
  }
  if (eventFd_ < 0) result = OpenEventsMissing;
  if (result != OpenOk) {
    if (portFd_ >= 0) {
      ::close(portFd_);
      portFd_ = -1;
    }
    return result;
  }
  // Requests left over from an earlier session (a Send or Close while no
  // worker ran) must not act on the new port.
  requests_.store(0, std::memory_order_release);
  uint64_t drain;
  while (::read(eventFd_, &drain, sizeof drain) > 0) {
  }
  {
    std::lock_guard<std::mutex> lock(doneMutex_);
    workerDone_ = false;
  }
  worker_ = std::thread([this] { EventLoop(); });
  workerId_ = worker_.get_id();
  IsOpen = 1;
  return OpenOk;
}

void Tserial_event::Close() {
  Connected.store(0, std::memory_order_release);
  IsOpen = 0;
  if (UsbFailed()) return;
  StopWorker(true);
}

void Tserial_event::Send(const uint8_t* bytes, int length) {
  if (!bytes || length <= 0 || length > kMaxSendLength) return;
  uint8_t expected = 0;
  if (!Sending.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return;
  std::memcpy(TxBuffer, bytes, size_t(length));
  TxLength = length;
  Signal(ReqWrite);
}

void Tserial_event::RxDone() { Signal(ReqRead); }

void Tserial_event::Raise(int code) {
  SerialHandler h = Handler.load(std::memory_order_acquire);
  if (h) h(this, code);
}

void Tserial_event::ModemStatusChanged(uint32_t mask) {
  if (UsbFailed()) return;
  int lines = 0;
  if (ioctl(portFd_, TIOCMGET, &lines) != 0) return;
  if ((mask & kEventRing) && (lines & TIOCM_RNG)) Raise(SerialRing);
  if (mask & kEventCarrier) Raise((lines & TIOCM_CAR) ? SerialCarrierOn : SerialCarrierOff);
}

void Tserial_event::FinishWrite(int txDone) {
  // Bounded by real time: the line may be stalled.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
  while (txDone < TxLength) {
    pollfd out{portFd_, POLLOUT, 0};
    int r = ::poll(&out, 1, 50);
    if (r < 0 && errno != EINTR) break;
    if (r > 0) {
      if (out.revents & (POLLERR | POLLNVAL | POLLHUP)) break;
      ssize_t n = ::write(portFd_, TxBuffer + txDone, size_t(TxLength - txDone));
      if (n > 0) txDone += int(n);
      else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    }
    if (std::chrono::steady_clock::now() > deadline) break;
  }
  Sending.store(0, std::memory_order_release);
}

void Tserial_event::EventLoop() {
  Connected.store(1, std::memory_order_release);
  Sending.store(0, std::memory_order_release);
  ReadPending = 0;
  LineEventPending = 0;
  auto finish = [this] {
    std::lock_guard<std::mutex> lock(doneMutex_);
    workerDone_ = true;
    doneCv_.notify_all();
  };
  if (UsbFailed()) {
    // The bridge does not respond: the worker ends at once without a code,
    // and leaves neither the port open nor the port marked connected.
    if (portFd_ >= 0) ::close(portFd_);
    portFd_ = -1;
    Connected.store(0, std::memory_order_release);
    finish();
    return;
  }
  Raise(SerialOpened);
  Signal(ReqRead);
  if (ModemLineEvents) Signal(ReqLine);

  bool writing = false;
  int txDone = 0;
  for (;;) {
    pollfd fds[2];
    fds[0] = {eventFd_, POLLIN, 0};
    short want = 0;
    if (ReadPending) want |= POLLIN;
    if (writing) want |= POLLOUT;
    fds[1] = {portFd_, want, 0};
    int timeout = LineEventPending ? kLineSampleMs : -1;
    int r = ::poll(fds, 2, timeout);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) {
      uint64_t count;
      ssize_t n = ::read(eventFd_, &count, sizeof count);
      (void)n;
    }
    uint32_t req = requests_.exchange(0, std::memory_order_acq_rel);
    if (req & ReqClose) {
      // A frame handed to Send before the close still goes out (bounded), so
      // closing right after a send never drops the frame.
      if (req & ReqWrite) {
        writing = true;
        txDone = 0;
      }
      if (writing) FinishWrite(txDone);
      break;
    }
    if ((req & ReqRead) && !ReadPending) ReadPending = 1;
    if (req & ReqWrite) {
      writing = true;
      txDone = 0;
    }
    if ((req & ReqLine) && !LineEventPending && ModemLineEvents && linesReadable_) {
      if (ioctl(portFd_, TIOCMGET, &lastLines_) == 0) LineEventPending = 1;
      else linesReadable_ = false;
    }
    short ev = fds[1].revents;
    if (ev & (POLLERR | POLLNVAL)) break;
    if ((ev & POLLIN) && ReadPending) {
      ssize_t n = ::read(portFd_, RxBuffer, size_t(RxSize));
      if (n > 0) {
        RxCount = int32_t(n);
        ReadPending = 0;
        Raise(SerialDataArrived);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      } else if (n == 0 && (ev & POLLHUP)) {
        break;
      }
    } else if (ev & POLLHUP) {
      break;  // the other end of the line is gone
    }
    if ((ev & POLLOUT) && writing) {
      ssize_t n = ::write(portFd_, TxBuffer + txDone, size_t(TxLength - txDone));
      if (n > 0) {
        txDone += int(n);
        if (txDone >= TxLength) {
          writing = false;
          Sending.store(0, std::memory_order_release);
          Raise(SerialDataSent);
        }
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
    if (LineEventPending && !UsbFailed()) {
      int lines = 0;
      if (ioctl(portFd_, TIOCMGET, &lines) != 0) {
        LineEventPending = 0;
        linesReadable_ = false;
      } else {
        uint32_t mask = 0;
        if ((lines & TIOCM_RNG) && !(lastLines_ & TIOCM_RNG)) mask |= kEventRing;
        if ((lines ^ lastLines_) & TIOCM_CAR) mask |= kEventCarrier;
        lastLines_ = lines;
        if (mask) {
          LineEventMask = mask;
          LineEventPending = 0;
          ModemStatusChanged(mask);
          Signal(ReqLine);
        }
      }
    }
  }
  Connected.store(0, std::memory_order_release);
  if (portFd_ >= 0) ::close(portFd_);
  portFd_ = -1;
  Raise(SerialClosed);
  finish();
}
