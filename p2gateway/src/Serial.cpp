#include "p2gateway/src/Serial.h"

#include <cstdio>
#include <cstring>
#include <sys/prctl.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/leds.h"

SerialCommandReceiver serialFptrCallbackQueue[kSerialHandlerSlots];
Worker serialThread("Backplane");
std::atomic<bool>& serialThreadNeeded = serialThread.needed;
std::atomic<bool>& serialThreadSuspended = serialThread.suspended;
int rxtxLedTimer = 0;

namespace {
int serialTimerId = -1;

void ResetSerialManager() {
  SerialClearCommandReceivers();
  SerialResetStatus();
  if (!serialThread.Running()) serialThread.Reset();
  backplaneTxReady = false;
  codeUpdateReceived = 0;
  rxtxLedTimer = 0;
  serialTimerId = -1;
}
const ManagerStateReset reset(ResetSerialManager);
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

void SerialResumeThread() { serialThread.Resume(); }

void* SerialThread(void*) {
  set_realtime_priority();
  // The 200 us reply delay is slept as asked, not stretched by timer slack.
  prctl(PR_SET_TIMERSLACK, 1UL);
  while (serialThread.Needed()) {
    serialThread.Suspend();
    if (serialThread.Needed() && backplaneTxReady.exchange(false)) BackplaneWrite();
    if (codeUpdateReceived.load() == 1) serialThread.needed = false;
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
  if (!serialThread.Start(SerialThread, nullptr)) return;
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
  if (serialThread.Busy()) return;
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
  MainLoopWake();  // a handler may have left work for a manager
}
