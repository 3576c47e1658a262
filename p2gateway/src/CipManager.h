// The EtherNet/IP adapter application: the manager that starts and stops the
// adapter stack (platform/cip), the assembly layout built from the
// configuration, the stack's callbacks, the processing of received data
// into the point table, and the EtherNet/IP LED.
#pragma once
#include <atomic>
#include <cstdint>

#include "p2gateway/src/Worker.h"

enum CipManagerState {
  sCIP_RESET,
  sCIP_WaitForRun,
  sCIP_NotUsed,
  sCIP_WaitForRestart,
  sCIP_Startup,
  sCIP_Loop,
  sCIP_Terminate,
  sCIP_CleanupNetwork,
  sCIP_CleanupSessions,
  sCIP_Cleanup,  // never entered
  kCipManagerStates
};
extern const char* const cipManagerStateString[kCipManagerStates];
extern int cipManagerState;
extern int oldCipManagerState;

// Assembly buffers, read and written in place by the stack.
constexpr int kCipBlocks = 32;
extern uint8_t alarmDataNI[32];  // instance 101: the values of points 0-15
extern uint8_t configData[10];
extern uint8_t heartbeatData[2];
extern uint8_t explicitData[32];
// 2 bytes per block. Past the 64 bytes of the 32 blocks there is room for the
// run of a bit assembly mapped near block 31 (316 from block 31 reaches byte
// 126); those bytes belong to no block and are never read.
constexpr int kAlarmDataBBlockBytes = 64;
extern uint8_t alarmDataB[kAlarmDataBBlockBytes + 62];
// 32 bytes per block, with the same room for the runs of 215 and 216.
constexpr int kAlarmDataNBlockBytes = 1024;
extern uint8_t alarmDataN[kAlarmDataNBlockBytes + 448];
// 512 words shared by instances 401 and 402.
extern uint8_t alarmDataC[1024];

// Block of instance 301 + k (bit) and 201 + k (INT); 255 when none.
constexpr int kNoBlock = 255;
extern int assemblyMapB[20];
extern int assemblyMapN[20];
// New data has arrived for the block (EtherNet/IP thread only).
extern int almblockUpdated[32];

// The worker: its needed and running flags are cipThreadNeeded and
// cipThreadRunning.
extern Worker cipWorker;
extern std::atomic<int> cipNewLedState;  // 0xF000: no change pending
extern int cipLedTimer;                  // 10 ms ticks of LED 0x22 left
extern int cipLedTimerId;

void CipManagerInit();
void CipManager();
void* CipThread(void*);
void CipLedControl(int code);
int BuildAssyToBlockMap();
void GetBlocksAllocatedToThisAssembly(int instance, int* firstBlock, int* blockCount);
bool ValidInstanceNumber(int instance);
void ExtractCipDataB(int block);
void ExtractCipDataN(int block);
void ExtractCipDataC(int block);
void ExtractCipRequest(int instance);
void ClearCommWatchPoints(int block);
int ExtractBitFromByte(uint8_t byte, int n);
int ExtractBitFromWord(uint16_t word, int n);
