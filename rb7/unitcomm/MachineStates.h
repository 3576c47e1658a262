// The states of the Rb7 engine's send and receive machines, named, with the
// numbers the machines are known by. Both open the port in 2 and 3, put the
// unit into PROGRAM mode in 10 and 11, read its records from 12, announce
// the transfer in 20 and 21, move the blocks from 22, end well from 50 and
// after a failure from 100 (where the time-out rule sends every machine);
// 0 is the finishing step. A state that sends a frame is followed by the
// state that waits for its reply, so stepping back one sends it again.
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

}  // namespace rb7
