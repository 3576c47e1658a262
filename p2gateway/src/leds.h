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

// Where the images go: on the board the LED driver chain, in host mode the
// file given by --leds (each image appended as sent), and in tests also an
// in-memory recorder called with every image as sent (byte 5 first).
void LedSetRecorder(void (*recorder)(const uint8_t* bytes, size_t n));
