#include "p2gateway/src/leds.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/host/ProcessExit.h"

int ledSettings[kLedCount];
uint8_t ledPrimaryImage[kLedImageBytes];
uint8_t ledSecondaryImage[kLedImageBytes];
std::atomic<bool> ledFlashOn{false};
std::atomic<int> ledFlashTimer{0};
std::atomic<bool> ledChanged{false};
std::atomic<bool> ledSyncRxd{false};

namespace {
pthread_mutex_t ledImageMutex = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
int fdSpi = -1;
int ledTimerId = -1;
std::atomic<void (*)(const uint8_t*, size_t)> ledRecorder{nullptr};

// 48 driver channel levels of 7 bits, each 32, most significant bit first.
const uint8_t led_level[42] = {
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20,
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20,
    0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81, 0x02, 0x04, 0x08, 0x10, 0x20};

void FailAt(int line) {
  fprintf(stderr, "Error at line %d, file %s (%d) [%s]\n", line, __FILE__, errno, strerror(errno));
  HostExit(1);
}

void WriteAll(const uint8_t* bytes, size_t n) {
  if (fdSpi < 0) return;
  size_t done = 0;
  int idle = 0;
  while (done < n && idle < 3) {
    ssize_t w = write(fdSpi, bytes + done, n - done);
    if (w > 0) done += size_t(w);
    else if (!(w < 0 && errno == EINTR)) ++idle;
  }
}

void SendImage(const uint8_t* image) {
  uint8_t out[kLedImageBytes];
  for (int i = 0; i < kLedImageBytes; ++i) out[i] = image[kLedImageBytes - 1 - i];
  WriteAll(out, sizeof out);
  if (auto rec = ledRecorder.load()) rec(out, sizeof out);
}

void OpenBoardLeds() {
  const off_t kPortC = 0xFFFFF800;
  const long page = sysconf(_SC_PAGESIZE);
  int fdMem = open("/dev/mem", O_RDWR | O_SYNC);
  if (fdMem < 0) FailAt(__LINE__);
  printf("/dev/mem opened (LEDManagerInitialize).\n");
  void* map = mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_SHARED, fdMem, kPortC & ~(page - 1));
  if (map == MAP_FAILED) FailAt(__LINE__);
  auto reg = [&](off_t addr) {
    return reinterpret_cast<volatile uint32_t*>(static_cast<char*>(map) + (addr & (page - 1)));
  };
  *reg(0xFFFFF800) = 0x30;  // pins 4 and 5 to the GPIO controller
  *reg(0xFFFFF810) = 0x30;  // as outputs
  *reg(0xFFFFF830) = 0x10;  // both high
  *reg(0xFFFFF830) = 0x20;
  fdSpi = open("/dev/spidev0.0", O_RDWR);
  if (fdSpi < 0) {
    printf("/dev/spidev0.0 device not found\n");
    HostExit(1);
  }
  const uint8_t off[kLedImageBytes] = {};
  for (;;) {
    if (write(fdSpi, led_level, sizeof led_level) == ssize_t(sizeof led_level)) break;
  }
  *reg(0xFFFFF834) = 0x10;
  WriteAll(off, sizeof off);
  *reg(0xFFFFF834) = 0x20;
  if (munmap(map, size_t(page)) == -1) FailAt(__LINE__);
  close(fdMem);
  WriteAll(off, sizeof off);
}
}  // namespace

void LedSetRecorder(void (*recorder)(const uint8_t*, size_t)) { ledRecorder = recorder; }

void LEDManagerInitialize() {
  printf("= = = LEDManagerInitialize.\n");
  pthread_mutex_lock(&ledImageMutex);
  memset(ledSettings, 0, sizeof ledSettings);
  memset(ledPrimaryImage, 0, sizeof ledPrimaryImage);
  memset(ledSecondaryImage, 0, sizeof ledSecondaryImage);
  pthread_mutex_unlock(&ledImageMutex);
  ledSyncRxd = false;
  ledFlashTimer = 0;
  ledFlashOn = false;
  ledChanged = false;
  ledTimerId = CreateSystemTimer(kTimer10Ms);
  SerialActivateCommandReceiver(LEDCommandHandler);
  if (fdSpi >= 0) {
    close(fdSpi);
    fdSpi = -1;
  }
  if (!HostMode()) {
    OpenBoardLeds();
    return;
  }
  if (!hostOptions.leds.empty()) {
    fdSpi = open(hostOptions.leds.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fdSpi < 0) {
      printf("%s LED file not opened\n", hostOptions.leds.c_str());
      HostExit(1);
    }
  }
  const uint8_t off[kLedImageBytes] = {};
  SendImage(off);
  SendImage(off);
}

void LEDControl(int index, int code) {
  if (index < 0 || index >= kLedCount) return;
  pthread_mutex_lock(&ledImageMutex);
  if (ledSettings[index] != code) {
    ledSettings[index] = code;
    int byte = index / 4, shift = 2 * (index % 4);
    ledPrimaryImage[byte] = uint8_t((ledPrimaryImage[byte] & ~(3 << shift)) | ((code & 3) << shift));
    ledSecondaryImage[byte] = uint8_t((ledSecondaryImage[byte] & ~(3 << shift)) | (((code >> 4) & 3) << shift));
    ledChanged = true;
  }
  pthread_mutex_unlock(&ledImageMutex);
}

void LEDManager() {
  if (ledSyncRxd.exchange(false)) {
    ledChanged = true;
  } else if (CheckSystemTimer(ledTimerId)) {
    if (ledFlashTimer.fetch_add(1) + 1 > 24) {
      ledFlashTimer = 0;
      ledFlashOn = !ledFlashOn.load();
      ledChanged = true;
    }
  }
  if (ledChanged.exchange(false)) {
    uint8_t image[kLedImageBytes];
    pthread_mutex_lock(&ledImageMutex);
    memcpy(image, ledFlashOn ? ledSecondaryImage : ledPrimaryImage, sizeof image);
    pthread_mutex_unlock(&ledImageMutex);
    SendImage(image);
  }
}

int LEDCommandHandler(int command) {
  if (command != UnitCommand::SyncLedFlash) return kNotMine;
  int arg1 = backplaneRx[fbArg1];
  if (arg1 & 0x80) {
    ledFlashOn = (arg1 & 0x40) != 0;
    ledFlashTimer = backplaneRx[fbArg2];
    ledSyncRxd = true;
  }
  return kTakenNoReply;
}
