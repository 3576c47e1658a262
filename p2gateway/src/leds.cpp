#include "p2gateway/src/leds.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>

#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/Board.h"

int ledSettings[kLedCount];
uint8_t ledPrimaryImage[kLedImageBytes];
uint8_t ledSecondaryImage[kLedImageBytes];
std::atomic<bool> ledFlashOn{false};
std::atomic<int> ledFlashTimer{0};
std::atomic<bool> ledChanged{false};
std::atomic<bool> ledSyncRxd{false};

namespace {
pthread_mutex_t ledImageMutex = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
int ledTimerId = -1;

void ResetLeds() {
  pthread_mutex_lock(&ledImageMutex);
  memset(ledSettings, 0, sizeof ledSettings);
  memset(ledPrimaryImage, 0, sizeof ledPrimaryImage);
  memset(ledSecondaryImage, 0, sizeof ledSecondaryImage);
  pthread_mutex_unlock(&ledImageMutex);
  ledSyncRxd = false;
  ledFlashTimer = 0;
  ledFlashOn = false;
  ledChanged = false;
  ledTimerId = -1;
}
const ManagerStateReset reset(ResetLeds);

void SendImage(const uint8_t* image) {
  uint8_t out[kLedImageBytes];
  for (int i = 0; i < kLedImageBytes; ++i) out[i] = image[kLedImageBytes - 1 - i];
  Board().WriteLeds(out, sizeof out);
}
}  // namespace

void LEDManagerInitialize() {
  printf("= = = LEDManagerInitialize.\n");
  ResetLeds();
  ledTimerId = CreateSystemTimer(kTimer10Ms);
  SerialActivateCommandReceiver(LEDCommandHandler);
  Board().OpenLeds();
}

void LEDControl(int index, int code) {
  if (index < 0 || index >= kLedCount) return;
  bool changed = false;
  pthread_mutex_lock(&ledImageMutex);
  if (ledSettings[index] != code) {
    changed = true;
    ledSettings[index] = code;
    int byte = index / 4, shift = 2 * (index % 4);
    ledPrimaryImage[byte] = uint8_t((ledPrimaryImage[byte] & ~(3 << shift)) | ((code & 3) << shift));
    ledSecondaryImage[byte] = uint8_t((ledSecondaryImage[byte] & ~(3 << shift)) | (((code >> 4) & 3) << shift));
    ledChanged = true;
  }
  pthread_mutex_unlock(&ledImageMutex);
  if (changed) MainLoopWake();  // the image goes out in the next pass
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

void DelayedLed::Set(int led, int code, int delayTicks) {
  index = led;
  code_ = code;
  delay_ = delayTicks;
  if (delayTicks == 0) LEDControl(led, code);
}

void DelayedLed::Tick() {
  if (delay_ > 0 && --delay_ == 0) LEDControl(index, code_);
}
