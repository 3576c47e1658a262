// The states of the engine's machines, named, with the numbers the machines'
// descriptions give them. State 0 disarms a machine, 100 (Closing) closes the
// connection and 110 (Failed) reports the communications failure in every
// machine that has them; a state that sends a frame is followed by the state that
// waits for its reply, and stepping back one state sends the frame again.
#pragma once
#include <cstdint>

// The send machine (database, voice messages, vocabulary).
namespace SendState {
enum : uint32_t {
  Idle = 0,
  Checks = 1,                // error check, file choice
  Opening = 2,               // the connection opened
  AwaitOpen = 3,
  RequestProgramMode = 10,
  AwaitProgramMode = 11,
  RequestHardware = 12,
  AwaitHardware = 13,
  RequestFirmware = 14,
  AwaitFirmware = 15,
  ConfigurationRead = 16,
  PrepareUnit = 20,          // main module version, PrepareTransfer
  AwaitPrepare = 21,
  FetchBlock = 22,
  SendBlock = 23,
  AwaitBlock = 24,
  RequestRunMode = 50,
  AwaitRunMode = 51,
  CloseComPort = 52,
  Closing = 100,             // the connection closed
  Closed = 101,
  Failed = 110,              // "Communications failure."
};
}  // namespace SendState

// The receive machine (database, voice messages, diagnostics, flash status).
namespace ReceiveState {
enum : uint32_t {
  Idle = 0,
  CreateFile = 1,
  Opening = 2,               // the connection opened
  AwaitOpen = 3,
  Connected = 10,
  RequestHardware = 12,
  AwaitHardware = 13,
  RequestFirmware = 14,
  AwaitFirmware = 15,
  ConfigurationRead = 16,
  PrepareUnit = 20,
  AwaitPrepare = 21,
  RequestBlock = 22,
  AwaitBlock = 23,
  Finish = 30,               // save or check what arrived
  Ending = 50,               // load the database, delete the file
  Closing = 100,             // the connection closed
  Closed = 101,
  Failed = 110,              // "Communications failure."
};
}  // namespace ReceiveState

// The monitor and system-information machine.
namespace MonitorState {
enum : uint32_t {
  Idle = 0,
  Opening = 1,
  AwaitOpen = 2,
  RequestHardware = 30,
  AwaitHardware = 31,
  RequestFirmware = 32,
  AwaitFirmware = 33,
  CompareModules = 34,
  StatusLoop = 35,
  AwaitStatus = 36,
  ErrorLoop = 37,
  AwaitErrors = 38,
  StartBlock = 50,           // monitor grid, point definitions
  AwaitDefinitions = 51,
  Poll = 70,
  AwaitValues = 71,
  DrawRows = 72,
  StartPause = 80,
  Pause = 81,
  Closing = 100,             // the connection closed
  Closed = 101,
  Failed = 110,              // "Communications failure."
};
}  // namespace MonitorState

// The online-command machine.
namespace OnlineState {
enum : uint32_t {
  Idle = 0,
  Opening = 1,
  AwaitOpen = 2,
  WriteClock = 10,
  AwaitClockWritten = 11,
  ReadClock = 20,
  AwaitClock = 21,
  FirstCellularState = 30,   // 30-69: the cellular states of the wireless dialog
  CellularStatus = 30,
  NextCellularStatus = 35,
  WriteMinMdn = 60,
  LastCellularState = 69,
  StartEventLog = 70,
  RequestEventBlock = 71,
  AwaitEventBlock = 72,
  EventLogPause = 73,
  EventLogStopped = 74,
  EraseEventLog = 90,
  AwaitErase = 91,
  Closing = 100,             // the connection closed
  Closed = 101,
  Failed = 110,              // "Communications failure."
};
}  // namespace OnlineState

// The modem dial machine.
namespace DialState {
enum : uint32_t {
  Idle = 0,
  OpenPort = 1,
  AwaitPort = 2,
  SendInit = 3,
  AwaitInitSent = 4,
  AwaitOk = 5,
  Dial = 6,
  AwaitDialSent = 7,
  AwaitConnect = 8,
  PortClosed = 80,
  Failed = 100,
};
}  // namespace DialState
