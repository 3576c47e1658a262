#include "p2gateway/src/backplane.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/serial.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/host/ProcessExit.h"

uint8_t backplaneRx[kBackplaneBufferSize];
uint8_t backplaneTx[kBackplaneBufferSize];
std::atomic<bool> backplaneTxReady{false};
int backplaneFD = -1;
std::atomic<int> codeUpdateReceived{0};

namespace {
constexpr tcflag_t kNineBitMode = 0x200000;  // the board driver's 9-bit flag
BackplaneFrameReader reader;
uint8_t readBuffer[2 * kBackplaneBufferSize];
size_t readStart = 0, readEnd = 0;  // bytes of the last read not yet taken
uint8_t writeBuffer[2 * kBackplaneBufferSize];

void FailAt(int line) {
  fprintf(stderr, "*** Error at line %d, file %s (%d) [%s]\n", line, __FILE__, errno, strerror(errno));
  HostExit(1);
}

void SleepMs(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}
}  // namespace

void BackplaneFrameReader::Restart() {
  position = 0;
  expected = 7;
  state = kIdle;
}

void BackplaneFrameReader::Character(uint8_t data, bool address) {
  if (address) {
    // An address character always starts a frame; anything collected is dropped.
    frame[unitproto::fbAddress] = data;
    position = 1;
    expected = 7;
    state = kCollecting;
    return;
  }
  if (state != kCollecting) return;  // outside a frame
  frame[position++] = data;
  if (position == unitproto::kHeaderLength) {
    if (frame[unitproto::fbDataUnits] > kBackplaneMaxUnits) {
      position = 0;
      state = kIdle;
      return;
    }
    expected = unitproto::FrameLengthFor(frame[unitproto::fbDataUnits]);
  }
  if (position == expected) {
    memcpy(last, frame, size_t(expected));
    lastLength = expected;
    state = kComplete;
  }
}

size_t BackplaneFrameReader::Feed(const uint8_t* bytes, size_t n) {
  size_t i = 0;
  if (oddByte >= 0 && n > 0) {
    Character(uint8_t(oddByte), bytes[0] & 1);
    oddByte = -1;
    i = 1;
  }
  for (; i + 1 < n && !Complete(); i += 2) Character(bytes[i], bytes[i + 1] & 1);
  if (i < n && !Complete()) {
    oddByte = bytes[i];
    ++i;
  }
  return i;
}

size_t BackplaneEncodePairs(const uint8_t* frame, size_t length, uint8_t* out) {
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = frame[i];
    out[2 * i + 1] = i == 0 ? 1 : 0;
  }
  return 2 * length;
}

int BackplaneOpen() {
  const char* dev = hostOptions.backplane.c_str();
  backplaneFD = open(dev, O_RDWR | O_NOCTTY);
  if (backplaneFD < 0) {
    printf("Error unable to open port: %s\n\n", dev);
    return -1;
  }
  struct termios tio;
  if (tcgetattr(backplaneFD, &tio) == -1) {
    perror(dev);
    return -1;
  }
  cfsetispeed(&tio, B460800);
  cfsetospeed(&tio, B460800);
  tio.c_cflag |= CREAD;
  if (!HostMode()) tio.c_cflag |= kNineBitMode;
  tio.c_lflag &= ~tcflag_t(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  tio.c_iflag |= IGNBRK | IGNPAR;
  tio.c_iflag &= ~tcflag_t(BRKINT | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  tio.c_oflag &= ~tcflag_t(OPOST);
  if (!HostMode()) {
    struct serial_struct ss;
    if (ioctl(backplaneFD, TIOCGSERIAL, &ss) == 0) {
      ss.flags |= ASYNC_LOW_LATENCY;
      ioctl(backplaneFD, TIOCSSERIAL, &ss);
    }
  }
  if (tcsetattr(backplaneFD, TCSANOW, &tio) == -1) {
    perror(dev);
    return -1;
  }
  return 1;
}

int BackplaneRead() {
  reader.Restart();
  long backoffMs = 0;
  for (;;) {
    if (readStart < readEnd) {
      readStart += reader.Feed(readBuffer + readStart, readEnd - readStart);
      if (reader.Complete()) {
        memcpy(backplaneRx, reader.last, size_t(reader.lastLength));
        return 1;
      }
    }
    readStart = readEnd = 0;
    ssize_t n = read(backplaneFD, readBuffer, sizeof readBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The port is unusable (closed, hung up, never opened): wait and try
      // again rather than spin.
      if (backoffMs == 0) {
        fprintf(stderr, "Backplane port %s not readable (%s); retrying\n", hostOptions.backplane.c_str(),
                n == 0 ? "no data" : strerror(errno));
        backoffMs = 10;
      } else if (backoffMs < 1000) {
        backoffMs *= 2;
      }
      SleepMs(backoffMs);
      continue;
    }
    if (backoffMs) {
      fprintf(stderr, "Backplane port %s readable again\n", hostOptions.backplane.c_str());
      backoffMs = 0;
    }
    readEnd = size_t(n);
  }
}

int BackplaneWrite() {
  int units = backplaneTx[unitproto::fbDataUnits];
  if (units > kBackplaneMaxUnits) {
    fprintf(stderr, "Backplane reply with %d data units not sent\n", units);
    return -1;
  }
  size_t total = BackplaneEncodePairs(backplaneTx, size_t(unitproto::FrameLengthFor(uint8_t(units))), writeBuffer);
  usleep(200);
  size_t done = 0;
  while (done < total) {
    ssize_t n = write(backplaneFD, writeBuffer + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      perror(hostOptions.backplane.c_str());
      return -1;
    }
    done += size_t(n);
  }
  return 1;
}

void set_realtime_priority() {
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

int ValueOfDipswitch() {
  if (HostMode()) return hostOptions.address >= 0 ? hostOptions.address : HostSettingInt("address", 0) & 0xF;
  const off_t kPortA = 0xFFFFF400, kPinLevel = 0xFFFFF43C;
  const long page = sysconf(_SC_PAGESIZE);
  int fd = open("/dev/mem", O_RDWR | O_SYNC);
  if (fd < 0) FailAt(__LINE__);
  fflush(stdout);
  void* map = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, kPortA & ~(page - 1));
  if (map == MAP_FAILED) FailAt(__LINE__);
  // Hand pins 15-18 to the GPIO controller.
  *reinterpret_cast<volatile uint32_t*>(static_cast<char*>(map) + (kPortA & (page - 1))) = 0x78000;
  void* map2 = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_SHARED, fd, kPinLevel & ~(page - 1));
  if (map2 == MAP_FAILED) FailAt(__LINE__);
  uint32_t value = *reinterpret_cast<volatile uint32_t*>(static_cast<char*>(map2) + (kPinLevel & (page - 1)));
  if (munmap(map2, size_t(page)) == -1) FailAt(__LINE__);
  if (munmap(map, size_t(page)) == -1) FailAt(__LINE__);
  close(fd);
  // A pin that reads low gives a 1 in the address.
  return int(((value >> 15) & 0xF) ^ 0xF);
}
