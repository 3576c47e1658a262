// The states of the Rb7 engine's machines, named, with the numbers the
// machines are known by. The send and receive machines open the port in 2
// and 3, put the unit into PROGRAM mode in 10 and 11, read its records from
// 12, announce the transfer in 20 and 21, move the blocks from 22, end well
// from 50 and after a failure from 100 (where the time-out rule sends every
// machine); 0 is the finishing step. The monitor, online-command and device
// status machines open the port in 1 and 2 and close it from 100. A state
// that sends a frame is followed by the state that waits for its reply, so
// stepping back one sends it again.
#pragma once
#include <cstdint>

namespace rb7 {

// The finishing step and the entry of the failure end, alike in every machine.
inline constexpr uint32_t kFinish = 0;
inline constexpr uint32_t kFailureEnd = 100;

enum SendState : uint32_t {
  ssFinish = kFinish,
  ssPrepare = 1,          // error check, file choice
  ssOpenPort = 2,
  ssAwaitPort = 3,
  ssRequestProgram = 10,
  ssAwaitProgram = 11,
  ssRequestHardware = 12,
  ssAwaitHardware = 13,
  ssEmailCheck = 14,
  ssRequestFirmware = 15,
  ssAwaitFirmware = 16,
  ssRecordsRead = 17,
  ssPrepareUnit = 20,
  ssAwaitPrepare = 21,
  ssFillBlock = 22,
  ssSendBlock = 23,
  ssAwaitBlock = 24,
  ssRequestRun = 50,
  ssAwaitRun = 51,
  ssClosePort = 52,
  ssFailRun = kFailureEnd,  // the unit asked back into RUN mode
  ssAwaitFailRun = 101,
  ssFailClose = 102,        // "Communications failure." and the port closed
};

enum ReceiveState : uint32_t {
  rsFinish = kFinish,
  rsCreateFile = 1,
  rsOpenPort = 2,
  rsAwaitPort = 3,
  rsRequestProgram = 10,
  rsAwaitProgram = 11,
  rsRequestHardware = 12,
  rsAwaitHardware = 13,
  rsRequestFirmware = 14,
  rsAwaitFirmware = 15,
  rsRecordsRead = 16,     // the flash status ends here
  rsPrepareUnit = 20,     // the firmware version checked first
  rsAwaitPrepare = 21,
  rsRequestBlock = 22,
  rsAwaitBlock = 23,
  rsStoreReceived = 30,   // the database loaded or the voice file saved
  rsRequestRun = 50,
  rsAwaitRun = 51,
  rsClosePort = 52,       // and the temporary file deleted
  rsFailRun = kFailureEnd,
  rsAwaitFailRun = 101,
  rsFailClose = 102,
  rsFailDelete = 103,     // the temporary file deleted
};

// The unit information and register monitor.
enum MonitorState : uint32_t {
  msFinish = kFinish,
  msOpenPort = 1,
  msAwaitPort = 2,
  msIdentify = 30,
  msRequestHardware = 31,
  msAwaitHardware = 32,
  msRequestFirmware = 33,
  msAwaitFirmware = 34,
  msShowDevice = 35,
  msRequestPoints = 50,   // the unit's point records (database block 6)
  msAwaitPoints = 51,
  msRequestRegisters = 70,
  msAwaitRegisters = 71,
  msShowRegisters = 72,
  msPause = 80,           // 500 ms after each answer
  msAwaitPause = 81,
  msClosePort = kFailureEnd,
  msEnd = 101,
};

// The clock, cellular and event-log operations.
enum OnlineState : uint32_t {
  osFinish = kFinish,
  osOpenPort = 1,
  osAwaitPort = 2,
  // write the clock
  osRequestProgram = 10,
  osAwaitProgram = 11,
  osSendClock = 12,
  osAwaitClock = 13,
  // read the clock
  osReadClock = 20,
  osAwaitReadClock = 21,
  // the cellular status
  osRequestStatus = 30,
  osAwaitStatus = 31,
  osRequestHardware = 32,
  osAwaitHardware = 33,
  osShowCellPanels = 34,
  // the numbers read back after a MIN and MDN write
  osReadBackProgram = 50,
  osAwaitReadBackProgram = 51,
  osReadBack = 52,
  osAwaitReadBack = 53,
  // write the MIN and MDN, then follow the module's progress
  osMinProgram = 60,
  osAwaitMinProgram = 61,
  osWriteMin = 62,
  osAwaitWriteMin = 63,
  osRequestProgress = 64,
  osAwaitProgress = 65,
  osProgressAnswered = 66,
  osShowProgress = 67,
  osProgressPause = 68,   // 300 ms between progress requests
  // the event log
  osStartEventLog = 80,
  osRequestLogBlock = 81,
  osAwaitLogBlock = 82,
  osNextLogBlock = 83,
  osEraseLog = 90,
  osAwaitErase = 91,
  // RUN mode 3000 ms after the last exchange of a clock or cellular operation
  osRunModeDelay = 97,
  osRequestRun = 98,
  osAwaitRun = 99,
  osClosePort = kFailureEnd,
  osEnd = 101,
};

// The device status poll.
enum DeviceStatusState : uint32_t {
  dsDone = kFinish,
  dsOpenPort = 1,
  dsAwaitPort = 2,
  dsRequestStatus = 30,
  dsAwaitStatus = 31,
  dsRequestHardware = 32,
  dsAwaitHardware = 33,
  dsRequestFirmware = 34,
  dsAwaitFirmware = 35,
  dsShowDevice = 36,
  dsClosePort = kFailureEnd,  // and disarmed
};

}  // namespace rb7
