#include "p2gateway/src/Serial.h"

#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/leds.h"

SerialCommandReceiver serialFptrCallbackQueue[kSerialHandlerSlots];
std::atomic<bool> serialThreadNeeded{false};
std::atomic<bool> serialThreadSuspended{false};
int rxtxLedTimer = 0;

namespace {
pthread_mutex_t serialThreadSuspendMutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t serialThreadResumeCond = PTHREAD_COND_INITIALIZER;
int serialTimerId = -1;

void SerialSuspend() {
  pthread_mutex_lock(&serialThreadSuspendMutex);
  serialThreadSuspended.store(true, std::memory_order_release);
  while (serialThreadSuspended.load(std::memory_order_acquire))
    pthread_cond_wait(&serialThreadResumeCond, &serialThreadSuspendMutex);
  pthread_mutex_unlock(&serialThreadSuspendMutex);
}
}  // namespace

void SerialActivateCommandReceiver(SerialCommandReceiver handler) {
  for (auto& slot : serialFptrCallbackQueue) {
    if (slot == handler) return;
    if (slot == nullptr) {
      slot = handler;
      return;
    }
  }
}

void SerialClearCommandReceivers() {
  for (auto& slot : serialFptrCallbackQueue) slot = nullptr;
}

void SerialResumeThread() {
  pthread_mutex_lock(&serialThreadSuspendMutex);
  serialThreadSuspended.store(false, std::memory_order_release);
  pthread_cond_signal(&serialThreadResumeCond);
  pthread_mutex_unlock(&serialThreadSuspendMutex);
}

void* SerialThread(void*) {
  if (!HostMode()) set_realtime_priority();
  while (serialThreadNeeded.load()) {
    SerialSuspend();
    if (serialThreadNeeded.load() && backplaneTxReady.exchange(false)) BackplaneWrite();
    if (codeUpdateReceived.load() == 1) serialThreadNeeded = false;
    else BackplaneRead();
  }
  AssertFatalError(1);
  return nullptr;
}

void SerialManagerInit() {
  printf("= = = SerialManagerInit.\n");
  serialTimerId = CreateSystemTimer(kTimer10Ms);
  SerialActivateCommandReceiver(SerialCommandHandler);
  memset(backplaneRx, 0, sizeof backplaneRx);
  memset(backplaneTx, 0, sizeof backplaneTx);
  backplaneTxReady = false;
  BackplaneOpen();
  serialThreadNeeded = true;
  serialThreadSuspended = true;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, SerialThread, nullptr) != 0) {
    perror("Backplane thread not created");
    serialThreadNeeded = false;
    return;
  }
  pthread_detach(thread);
  printf("# # # Backplane thread started\n");
  SerialResumeThread();
}

void FinalizeBackplaneTx() {
  backplaneTx[fbAddress] = 0;
  size_t n = unitproto::kHeaderLength + unitproto::kDataUnitSize * size_t(backplaneTx[fbDataUnits]);
  unitproto::AppendCrc(backplaneTx, n);
  backplaneTxReady.store(true, std::memory_order_release);
}

int SerialDispatchFrame() {
  int command = backplaneRx[fbCommand];
  for (auto handler : serialFptrCallbackQueue) {
    if (handler == nullptr) break;
    int r = handler(command);
    if (r == kReplied || r == kTakenNoReply) return r;
  }
  return kNotMine;
}

void SerialManager() {
  if (CheckSystemTimer(serialTimerId) && rxtxLedTimer > 0) {
    if (--rxtxLedTimer == 0) LEDControl(1, 0);
  }
  if (!serialThreadSuspended.load(std::memory_order_acquire)) return;
  int units = backplaneRx[fbDataUnits];
  if (units > kBackplaneMaxUnits) units = 0;  // the reader never hands such a frame on
  size_t n = 128 * size_t(units);
  if (unitproto::CheckFrameCrc(backplaneRx, n + 7)) {
    int r = SerialDispatchFrame();
    if (r == kReplied) {
      LEDControl(1, 0x22);
      FinalizeBackplaneTx();
    } else if (r == kTakenNoReply) {
      LEDControl(1, 0x22);
    }
    memset(backplaneRx, 0, n + 7);
  } else {
    LEDControl(1, 0x33);
    memset(backplaneRx, 0, 7);
  }
  rxtxLedTimer = 10;
  SerialResumeThread();
}
