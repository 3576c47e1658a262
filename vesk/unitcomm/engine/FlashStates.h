// The states of the firmware dialog's upgrade machine, named, with the
// numbers of the machine's description. Connect starts it at 0, Send at 20,
// Start System at 300, the factory panel's Send to Target at 58; 18 is the
// resting state between upgrades.
#pragma once
#include <cstdint>

namespace FlashState {
// Connecting to the unit's boot code and reading its configuration.
constexpr uint32_t OpenPort = 0;
constexpr uint32_t RequestProgramMode = 1;
constexpr uint32_t AwaitProgramMode = 2;
constexpr uint32_t RequestModuleStatus = 3;   // a running system answers it
constexpr uint32_t AwaitModuleStatus = 4;
constexpr uint32_t RequestRunMode = 5;
constexpr uint32_t AwaitRunMode = 6;
constexpr uint32_t RequestHardware = 12;
constexpr uint32_t AwaitHardware = 13;
constexpr uint32_t RequestFirmware = 14;
constexpr uint32_t AwaitFirmware = 15;
constexpr uint32_t RequestErrorBits = 16;
constexpr uint32_t AwaitErrorBits = 17;
constexpr uint32_t Resting = 18;
// The operating-code transfer.
constexpr uint32_t TakeFile = 20;
constexpr uint32_t CheckHardware = 21;
constexpr uint32_t PrepareTransfer = 22;
constexpr uint32_t AwaitPrepare = 23;
constexpr uint32_t ReadBlock = 24;
constexpr uint32_t SendBlock = 25;
constexpr uint32_t AwaitBlock = 26;
constexpr uint32_t StartFlashWrite = 27;
constexpr uint32_t AwaitFlashWrite = 28;
// After the flash-write reply: the diagnosis of a bad reply and the boot
// code of an accepted write.
constexpr uint32_t RequestWriteErrors = 29;
constexpr uint32_t AwaitWriteErrors = 30;
constexpr uint32_t BootCode = 31;
constexpr uint32_t BootCodeCommand = 32;      // the module upgrades its boot code
constexpr uint32_t AwaitBootCodeCommand = 33;
constexpr uint32_t InitialiseExpander = 34;
constexpr uint32_t AwaitInitialise = 35;
constexpr uint32_t RestartProgramMode = 36;   // PROGRAM mode after the boot code
constexpr uint32_t AwaitRestart = 37;
constexpr uint32_t BootCodeDone = 38;
constexpr uint32_t BootPrepareTransfer = 320; // a main module's boot-code transfer
constexpr uint32_t AwaitBootPrepare = 321;
constexpr uint32_t ReadBootBlock = 322;
constexpr uint32_t SendBootBlock = 323;
constexpr uint32_t AwaitBootBlock = 324;
// Checking the firmware version the module reports after its restart.
constexpr uint32_t VerifyProgramMode = 380;
constexpr uint32_t AwaitVerifyProgramMode = 381;
constexpr uint32_t RequestNewFirmware = 382;
constexpr uint32_t AwaitNewFirmware = 383;
// The factory panel's write to the module.
constexpr uint32_t FactoryWrite = 58;
constexpr uint32_t FactoryWait = 59;          // repeats its request as state 2 does
constexpr uint32_t FactoryWriteSerial = 60;
constexpr uint32_t FactoryAwaitSerial = 61;
constexpr uint32_t FactoryReadBack = 62;
constexpr uint32_t FactoryAwaitReadBack = 63;
constexpr uint32_t FactoryCompare = 64;
constexpr uint32_t FactoryErrorBits = 65;
constexpr uint32_t FactoryAwaitErrorBits = 66;
// End states.
constexpr uint32_t UnitLost = 100;            // "Cannot complete task."
constexpr uint32_t Halted = 101;
constexpr uint32_t Refused = 200;             // the upgrade refused before the transfer
constexpr uint32_t FailureReport = 400;       // a limit was reached
// Start System.
constexpr uint32_t StartSystem = 300;
constexpr uint32_t SendStart = 301;
constexpr uint32_t AwaitStart = 302;
constexpr uint32_t CloseWindow = 303;
}  // namespace FlashState
