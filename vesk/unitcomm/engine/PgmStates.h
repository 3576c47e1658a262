// The states of the engine's machines, named, with the numbers the machines'
// descriptions give them. State 0 disarms a machine, 100 (Closing) closes the
// connection, 101 (Closed) ends the run and 110 (Failed) reports the
// communications failure in every machine that has them; a state that sends
// a frame is followed by the state that waits for its reply, and stepping
// back one state sends the frame again.
#pragma once
#include <cstdint>

// The states every machine numbers alike.
namespace CommonState {
constexpr uint32_t Idle = 0;
constexpr uint32_t Closing = 100;             // the connection closed
constexpr uint32_t Closed = 101;
constexpr uint32_t Failed = 110;              // "Communications failure."
}  // namespace CommonState

// The road the send and receive machines share: the connection, the
// hardware and firmware records of the slots, the main module's version and
// PrepareTransfer.
namespace TransferState {
using namespace CommonState;
constexpr uint32_t Opening = 2;               // the connection opened
constexpr uint32_t AwaitOpen = 3;
constexpr uint32_t RequestHardware = 12;
constexpr uint32_t AwaitHardware = 13;
constexpr uint32_t RequestFirmware = 14;
constexpr uint32_t AwaitFirmware = 15;
constexpr uint32_t ConfigurationRead = 16;
constexpr uint32_t PrepareUnit = 20;
constexpr uint32_t AwaitPrepare = 21;
}  // namespace TransferState

// The send machine (database, voice messages, vocabulary).
namespace SendState {
using namespace TransferState;
constexpr uint32_t Checks = 1;                // error check, file choice
constexpr uint32_t RequestProgramMode = 10;
constexpr uint32_t AwaitProgramMode = 11;
constexpr uint32_t FetchBlock = 22;
constexpr uint32_t SendBlock = 23;
constexpr uint32_t AwaitBlock = 24;
constexpr uint32_t RequestRunMode = 50;
constexpr uint32_t AwaitRunMode = 51;
constexpr uint32_t CloseComPort = 52;
}  // namespace SendState

// The receive machine (database, voice messages, diagnostics, flash status).
namespace ReceiveState {
using namespace TransferState;
constexpr uint32_t CreateFile = 1;
constexpr uint32_t Connected = 10;
constexpr uint32_t RequestBlock = 22;
constexpr uint32_t AwaitBlock = 23;
constexpr uint32_t Finish = 30;               // save or check what arrived
constexpr uint32_t Ending = 50;               // load the database, delete the file
}  // namespace ReceiveState

// The monitor and system-information machine.
namespace MonitorState {
using namespace CommonState;
constexpr uint32_t Opening = 1;
constexpr uint32_t AwaitOpen = 2;
constexpr uint32_t RequestHardware = 30;
constexpr uint32_t AwaitHardware = 31;
constexpr uint32_t RequestFirmware = 32;
constexpr uint32_t AwaitFirmware = 33;
constexpr uint32_t CompareModules = 34;
constexpr uint32_t StatusLoop = 35;
constexpr uint32_t AwaitStatus = 36;
constexpr uint32_t ErrorLoop = 37;
constexpr uint32_t AwaitErrors = 38;
constexpr uint32_t StartBlock = 50;           // monitor grid, point definitions
constexpr uint32_t AwaitDefinitions = 51;
constexpr uint32_t Poll = 70;
constexpr uint32_t AwaitValues = 71;
constexpr uint32_t DrawRows = 72;
constexpr uint32_t StartPause = 80;
constexpr uint32_t Pause = 81;
}  // namespace MonitorState

// The online-command machine.
namespace OnlineState {
using namespace CommonState;
constexpr uint32_t Opening = 1;
constexpr uint32_t AwaitOpen = 2;
constexpr uint32_t WriteClock = 10;
constexpr uint32_t AwaitClockWritten = 11;
constexpr uint32_t ReadClock = 20;
constexpr uint32_t AwaitClock = 21;
// 30-69: the cellular states of the wireless dialog.
constexpr uint32_t FirstCellularState = 30;
constexpr uint32_t CellularStatus = 30;       // the hardware records first
constexpr uint32_t AwaitCellularHardware = 31;
constexpr uint32_t NextCellularStatus = 35;   // the next cellular module's slot
constexpr uint32_t NoCellularModule = 36;
constexpr uint32_t RequestModuleStatus = 40;  // W1, W3, W4: the status text
constexpr uint32_t AwaitModuleStatus = 41;
constexpr uint32_t RequestMinMdnStatus = 50;  // W2: the status text with MIN and MDN
constexpr uint32_t AwaitMinMdnStatus = 51;
constexpr uint32_t WriteMinMdn = 60;
constexpr uint32_t AwaitMinMdnWritten = 61;
constexpr uint32_t RequestWriteProgress = 62; // the module's port state
constexpr uint32_t AwaitWriteProgress = 63;
constexpr uint32_t ProgressReplied = 64;
constexpr uint32_t ShowWriteProgress = 65;
constexpr uint32_t WriteProgressPause = 66;
constexpr uint32_t LastCellularState = 69;
constexpr uint32_t StartEventLog = 70;
constexpr uint32_t RequestEventBlock = 71;
constexpr uint32_t AwaitEventBlock = 72;
constexpr uint32_t EventLogPause = 73;
constexpr uint32_t EventLogStopped = 74;
constexpr uint32_t EraseEventLog = 90;
constexpr uint32_t AwaitErase = 91;
}  // namespace OnlineState

// The modem dial machine.
namespace DialState {
constexpr uint32_t Idle = 0;
constexpr uint32_t OpenPort = 1;
constexpr uint32_t AwaitPort = 2;
constexpr uint32_t SendInit = 3;
constexpr uint32_t AwaitInitSent = 4;
constexpr uint32_t AwaitOk = 5;
constexpr uint32_t Dial = 6;
constexpr uint32_t AwaitDialSent = 7;
constexpr uint32_t AwaitConnect = 8;
constexpr uint32_t PortClosed = 80;
constexpr uint32_t Failed = 100;              // dialling failed
}  // namespace DialState
