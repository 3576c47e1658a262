#include "p2gateway/src/host/Board.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/serial.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/host/ProcessExit.h"

namespace {
constexpr tcflag_t kNineBitMode = 0x200000;  // the board driver's 9-bit flag
constexpr int kLedWriteTries = 5;
std::atomic<void (*)(const uint8_t*, size_t)> ledRecorder{nullptr};

const int kBaudRates[] = {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
const speed_t kBaudSpeeds[] = {B300, B1200, B2400, B4800, B9600, B19200, B38400, B57600, B115200};
static_assert(sizeof kBaudSpeeds / sizeof kBaudSpeeds[0] == sizeof kBaudRates / sizeof kBaudRates[0]);
const char kParities[] = {'N', 'O', 'E'};

// One 4 KiB page of the board's memory map through "/dev/mem". Any failure
// prints where and why, after prefix, and ends the process with status 1:
// the program cannot work without its GPIO lines.
class MemoryPage {
 public:
  MemoryPage(int fd, off_t physical, const char* prefix) : prefix_(prefix) {
    page_ = sysconf(_SC_PAGESIZE);
    base_ = physical & ~off_t(page_ - 1);
    map_ = mmap(nullptr, size_t(page_), PROT_READ | PROT_WRITE, MAP_SHARED, fd, base_);
    if (map_ == MAP_FAILED) Fail(prefix_, __LINE__);
  }
  ~MemoryPage() {
    if (munmap(map_, size_t(page_)) == -1) Fail(prefix_, __LINE__);
  }
  MemoryPage(const MemoryPage&) = delete;
  MemoryPage& operator=(const MemoryPage&) = delete;
  volatile uint32_t& Register(off_t physical) {
    return *reinterpret_cast<volatile uint32_t*>(static_cast<char*>(map_) + (physical - base_));
  }
  [[noreturn]] static void Fail(const char* prefix, int line) {
    fprintf(stderr, "%sError at line %d, file %s (%d) [%s]\n", prefix, line, __FILE__, errno, strerror(errno));
    HostExit(1);
  }
  static int OpenMemory(const char* prefix) {
    int fd = open("/dev/mem", O_RDWR | O_SYNC | O_CLOEXEC);
    if (fd < 0) Fail(prefix, __LINE__);
    return fd;
  }

 private:
  const char* prefix_;
  long page_;
  off_t base_;
  void* map_;
};

// 48 LED driver channel levels of 7 bits, each 32, most significant bit first.
const uint8_t led_level[42] = {
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20,
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20,
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20};
const uint8_t kAllOff[6] = {};

class RealBoard : public BoardDevices {
 public:
  int ReadAddressSwitch() override {
    const off_t kPortA = 0xFFFFF400, kPinLevel = 0xFFFFF43C;
    const char* prefix = "*** ";
    int fd = MemoryPage::OpenMemory(prefix);
    fflush(stdout);
    uint32_t value;
    {
      MemoryPage portA(fd, kPortA, prefix);
      portA.Register(kPortA) = 0x78000;  // hands pins 15-18 to the GPIO controller
      MemoryPage levels(fd, kPinLevel, prefix);
      value = levels.Register(kPinLevel);
    }
    close(fd);
    // A pin that reads low gives a 1 in the address.
    return int(((value >> 15) & 0xF) ^ 0xF);
  }

  void RaiseThreadPriority() override {
    int prio = sched_get_priority_max(SCHED_FIFO);
    printf("Trying to set thread realtime prio = %d\n", prio);
    struct sched_param param = {};
    param.sched_priority = prio;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) != 0) {
      printf("Unsuccessful in setting thread realtime prio\n");
      return;
    }
    int policy = 0;
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) {
      printf("Couldn't retrieve real-time scheduling paramers\n");
      return;
    }
    printf(policy == SCHED_FIFO ? "SCHED_FIFO OK\n" : "Scheduling is NOT SCHED_FIFO!\n");
    printf("Thread priority is %d\n", param.sched_priority);
  }

  void OpenLeds() override {
    const off_t kPortC = 0xFFFFF800;
    const char* prefix = "";
    CloseLedDevice();
    int fdMem = MemoryPage::OpenMemory(prefix);
    printf("/dev/mem opened (LEDManagerInitialize).\n");
    {
      MemoryPage portC(fdMem, kPortC, prefix);
      portC.Register(0xFFFFF800) = 0x30;  // pins 4 and 5 to the GPIO controller
      portC.Register(0xFFFFF810) = 0x30;  // as outputs
      portC.Register(0xFFFFF830) = 0x10;  // both high
      portC.Register(0xFFFFF830) = 0x20;
      ledFd_ = open("/dev/spidev0.0", O_RDWR | O_CLOEXEC);
      if (ledFd_ < 0) {
        printf("/dev/spidev0.0 device not found\n");
        HostExit(1);
      }
      WriteLedDevice(led_level, sizeof led_level, true);
      portC.Register(0xFFFFF834) = 0x10;  // pin 4 low
      WriteLeds(kAllOff, sizeof kAllOff);
      portC.Register(0xFFFFF834) = 0x20;  // pin 5 low
    }
    close(fdMem);
    WriteLeds(kAllOff, sizeof kAllOff);
  }

 protected:
  bool ConfigureBackplaneDriver(int fd, unsigned& controlFlags) override {
    controlFlags |= kNineBitMode;
    struct serial_struct ss;
    if (ioctl(fd, TIOCGSERIAL, &ss) == 0) {
      ss.flags |= ASYNC_LOW_LATENCY;
      ioctl(fd, TIOCSSERIAL, &ss);
    }
    return true;
  }
};

class HostBoard : public BoardDevices {
 public:
  int ReadAddressSwitch() override {
    return hostOptions.address >= 0 ? hostOptions.address : HostSettingInt("address", 0) & 0xF;
  }

  void RaiseThreadPriority() override {}  // a host program never asks for real-time scheduling

  void OpenLeds() override {
    CloseLedDevice();
    if (!hostOptions.leds.empty()) {
      ledFd_ = open(hostOptions.leds.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (ledFd_ < 0) {
        printf("%s LED file not opened\n", hostOptions.leds.c_str());
        HostExit(1);
      }
    }
    WriteLeds(kAllOff, sizeof kAllOff);
    WriteLeds(kAllOff, sizeof kAllOff);
  }

 protected:
  bool ConfigureBackplaneDriver(int, unsigned&) override { return true; }
};
}  // namespace

int BoardDevices::OpenBackplane(const std::string& device) {
  const char* dev = device.c_str();
  int fd = open(dev, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    printf("Error unable to open port: %s\n\n", dev);
    return -1;
  }
  struct termios tio;
  if (tcgetattr(fd, &tio) == -1) {
    perror(dev);
    close(fd);
    return -1;
  }
  cfsetispeed(&tio, B460800);
  cfsetospeed(&tio, B460800);
  unsigned control = unsigned(tio.c_cflag | CREAD);
  ConfigureBackplaneDriver(fd, control);
  tio.c_cflag = tcflag_t(control);
  tio.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  tio.c_iflag |= IGNBRK | IGNPAR;
  tio.c_iflag &= ~tcflag_t(BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  tio.c_oflag &= ~tcflag_t(OPOST);
  if (tcsetattr(fd, TCSANOW, &tio) == -1) {
    perror(dev);
    close(fd);
    return -1;
  }
  return fd;
}

void BoardDevices::CloseLedDevice() {
  if (ledFd_ >= 0) close(ledFd_);
  ledFd_ = -1;
  ledFailing_ = false;
}

void BoardDevices::WriteLeds(const uint8_t* bytes, size_t n) {
  if (ledFd_ >= 0) WriteLedDevice(bytes, n, false);
  if (auto recorder = ledRecorder.load()) recorder(bytes, n);
}

void BoardDevices::WriteLedDevice(const uint8_t* bytes, size_t n, bool whole) {
  size_t done = 0;
  int err = 0;
  for (int tries = 0; tries < kLedWriteTries && done < n; ++tries) {
    if (whole) done = 0;
    ssize_t w = write(ledFd_, bytes + done, n - done);
    if (w > 0) done += size_t(w);
    else err = w < 0 ? errno : 0;
  }
  if (done == n) {
    if (ledFailing_) printf("LED driver written again\n");
    ledFailing_ = false;
  } else if (!ledFailing_) {
    ledFailing_ = true;
    printf("LED driver write failed after %d tries (%zu of %zu bytes): %s\n", kLedWriteTries, done, n,
           err ? strerror(err) : "nothing written");
  }
}

std::string BoardDevices::FieldPortDevice(int port) const {
  const std::string& path = port == 0 ? hostOptions.field1 : hostOptions.field2;
  if (!path.empty()) return path;
  return port == 0 ? "/dev/ttyS2" : "/dev/ttyS4";
}

BoardDevices& Board() {
  static RealBoard board;
  static HostBoard host;
  if (HostMode()) return host;
  return board;
}

int FieldPortBaudRate(int baudIndex) {
  return baudIndex >= 0 && baudIndex < int(sizeof kBaudRates / sizeof kBaudRates[0]) ? kBaudRates[baudIndex] : 0;
}

int FieldPortSpeed(int baudIndex) {
  return FieldPortBaudRate(baudIndex) != 0 ? int(kBaudSpeeds[baudIndex]) : 0;
}

char FieldPortParity(int parityIndex) {
  return parityIndex >= 0 && parityIndex < int(sizeof kParities) ? kParities[parityIndex] : 0;
}

void BoardSetLedRecorder(void (*recorder)(const uint8_t*, size_t)) { ledRecorder = recorder; }
