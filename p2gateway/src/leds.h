// The module's 24 two-element LEDs: two images (one per flash phase), set by
// index and code, flashed every 250 ms and kept in step with the main module.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int kLedCount = 24;
constexpr int kLedImageBytes = 6;

extern int ledSettings[kLedCount];
extern uint8_t ledPrimaryImage[kLedImageBytes];
extern uint8_t ledSecondaryImage[kLedImageBytes];
extern std::atomic<bool> ledFlashOn;
extern std::atomic<int> ledFlashTimer;
extern std::atomic<bool> ledChanged;
extern std::atomic<bool> ledSyncRxd;

void LEDManagerInitialize();
void LEDControl(int index, int code);
void LEDManager();
int LEDCommandHandler(int command);

// A request LED of the protocol managers: a code shown at once, or once a
// delay of 10 ms ticks has counted down; a later call replaces a pending
// code. The manager that owns it calls Tick on each tick of its timer.
class DelayedLed {
 public:
  void Set(int led, int code, int delayTicks);
  void Tick();
  bool Pending() const { return delay_ > 0; }
  int index = 0;  // the LED last set

 private:
  int code_ = 0, delay_ = 0;
};
