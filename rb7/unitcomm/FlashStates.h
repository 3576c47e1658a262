// The states of the Rb7 firmware dialog's machine, named, with the numbers
// the machine is known by. Connect starts it at 0 (the wizard through 201,
// which initialises the unit first), Send at 20, the factory write at 56,
// the unit reset at 195. A state that waits for a reply directly follows
// the state that sent the frame, so stepping back one sends it again.
#pragma once
#include <cstdint>

namespace rb7::FlashState {
// Connecting and reading the unit's records.
constexpr uint32_t Connect = 0;
constexpr uint32_t RequestProgramMode = 10;
constexpr uint32_t AwaitProgramMode = 11;    // first contact: never fails
constexpr uint32_t RequestHardware = 12;
constexpr uint32_t AwaitHardware = 13;
constexpr uint32_t RequestFirmware = 14;
constexpr uint32_t AwaitFirmware = 15;
constexpr uint32_t UnitRead = 16;
// The transfer.
constexpr uint32_t TakeFile = 20;
constexpr uint32_t CheckModuleType = 21;
constexpr uint32_t PrepareTransfer = 22;
constexpr uint32_t AwaitPrepare = 23;
constexpr uint32_t ReadBlock = 24;
constexpr uint32_t SendBlock = 25;
constexpr uint32_t AwaitBlock = 26;
constexpr uint32_t StartFlashWrite = 27;
constexpr uint32_t AwaitFlashWrite = 28;
constexpr uint32_t RequestErrorCondition = 29;
constexpr uint32_t AwaitErrorCondition = 30;
// The unit's return after the flash write, the version check and the restart.
constexpr uint32_t PollRestart = 31;
constexpr uint32_t AwaitRestart = 32;        // first contact: never fails
constexpr uint32_t RequestNewVersion = 33;
constexpr uint32_t AwaitNewVersion = 34;
constexpr uint32_t RequestRestart = 35;
constexpr uint32_t AwaitRestartAck = 36;
// The factory write of serial number and hardware version.
constexpr uint32_t WriteHardware = 56;
constexpr uint32_t AwaitWriteHardware = 57;
constexpr uint32_t ReadBackHardware = 58;
constexpr uint32_t AwaitReadBack = 59;
constexpr uint32_t CompareReadBack = 60;
// End states.
constexpr uint32_t CannotComplete = 100;     // "Cannot complete task."
constexpr uint32_t Halted = 101;
constexpr uint32_t ResetUnit = 195;          // SetMode 0 twice, then reconnect
constexpr uint32_t ResetAgain = 196;
constexpr uint32_t Terminated = 200;
constexpr uint32_t Initialise = 201;         // SetMode 8 twice, then connect
constexpr uint32_t SendInitialise = 202;
constexpr uint32_t InitialiseAgain = 203;
constexpr uint32_t InitialisePause = 204;
}  // namespace rb7::FlashState
