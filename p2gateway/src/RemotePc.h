// The remote-PC tunnel: the VESK editor's TCP connection to the module. A
// thread accepts one client at a time and assembles its frames; the manager
// hands each request to the main module (status bit 3) and sends the main
// module's answer back; the backplane handler at the module's remote-PC
// address gives the main module the request and takes its answer. Works
// only while the module is in RUN.
#pragma once
#include <atomic>
#include <cstdint>

#include "p2gateway/src/Worker.h"

enum RemotePcState {
  sREMOTEPC_RESET,
  sREMOTEPC_WaitForRun,
  sREMOTEPC_NotUsed,
  sREMOTEPC_Startup,
  sREMOTEPC_Loop,
  sREMOTEPC_RxedCmd,
  sREMOTEPC_Terminate,
  kRemotePcStateCount
};
extern const char* const remotePcStateString[kRemotePcStateCount];

constexpr int kPcBufferSize = 1031;
// The remote-PC address on the backplane: this base OR the module's address.
constexpr uint8_t kRemotePcAddressBase = 0xE0;

// The request handed to the main module; the main module's answer.
extern uint8_t pcRxBuffer[kPcBufferSize];
extern uint8_t pcTxBuffer[kPcBufferSize];
// Bytes of the frame being assembled by the thread.
extern std::atomic<int> bufIndex;
extern std::atomic<int> pcRxBufferFull;
extern std::atomic<int> pcTxBufferFull;
extern std::atomic<int> remotePcListenSd;
extern std::atomic<int> remotePcAcceptSd;
extern std::atomic<int> remotePcSendSd;
extern std::atomic<int> remotePcSocketFailed;
extern std::atomic<int> remotePcSocketTimer;
extern int remotePcCommandTimer;
extern int remotePcState;

// The tunnel thread; its needed and running flags by their own names.
extern Worker remotePcThread;
extern std::atomic<bool>& remotePcThreadNeeded;
extern std::atomic<bool>& remotePcCommThreadRunning;

// The TCP port of the tunnel (setting "remotepc.port", 60000).
int RemotePcPort();
void RemotePcManagerInit();
void RemotePcManager();
void* RemotePcThread(void*);
int RemotePcCommandHandler(int command);
void FlushPcRxBuf();
// Closes the listening socket for good (the interfaces are being restarted).
void ResetRemotePcListeningSocket();
