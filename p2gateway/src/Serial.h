// The main loop's side of the backplane: the backplane thread and its
// hand-shake, the handler queue, and the step that dispatches each frame.
#pragma once
#include <atomic>

#include "p2gateway/src/Worker.h"

typedef int (*SerialCommandReceiver)(int command);
constexpr int kSerialHandlerSlots = 16;
extern SerialCommandReceiver serialFptrCallbackQueue[kSerialHandlerSlots];

// The backplane thread; its needed and suspended flags by their own names.
extern Worker serialThread;
extern std::atomic<bool>& serialThreadNeeded;
extern std::atomic<bool>& serialThreadSuspended;
extern int rxtxLedTimer;

void SerialManagerInit();
void SerialManager();
void SerialActivateCommandReceiver(SerialCommandReceiver handler);
void FinalizeBackplaneTx();
void SerialResumeThread();
void* SerialThread(void*);

// Offers the frame in backplaneRx to the handlers in slot order; returns the
// result of the handler that took it, or 0.
int SerialDispatchFrame();
// Empties the handler queue (tests).
void SerialClearCommandReceivers();
