// Module state shared by the managers.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// moduleMode values.
constexpr int kModeReset = 0;
constexpr int kModeRun = 1;
constexpr int kModeProgram = 2;
constexpr int kModeAuto = 4;
constexpr int kModeExit = 255;

// Bits of mgrRestartMask, one per manager that restarts with a new configuration.
constexpr int kRestartRtuMaster = 0x01;
constexpr int kRestartRtuSlave = 0x02;
constexpr int kRestartTcpMaster = 0x04;
constexpr int kRestartTcpSlave = 0x08;
constexpr int kRestartDf1Master = 0x10;
constexpr int kRestartCip = 0x20;
constexpr int kRestartWebServer = 0x40;
constexpr int kRestartRemotePc = 0x80;
constexpr int kRestartEmailPort = 0x100;
constexpr int kRestartAll = 0x1FF;

extern std::atomic<int> moduleMode;
extern std::atomic<int> fatalError;
extern std::atomic<int> mgrRestartMask;
// The restart bits of the managers this program has; a manager's initialiser
// adds its bit, and entering PROGRAM sets only these in mgrRestartMask.
extern std::atomic<int> mgrRestartBitsPresent;
extern std::atomic<int> restartRequired;
extern std::atomic<uint8_t> myHwAddress;

// The board's interface names: 0 the PLC network's ("eth0"), 1 the second
// interface ("eth1"); the settings "net.eth0" and "net.eth1" rename them.
const char* BoardInterfaceName(int n);
// Network interface names in use (PLC network, web network).
extern char plcNetwork[16];
extern char wwwNetwork[16];

// At start-up, before anything writes it: removes the temporary files that a
// crash or a power cut left beside one of the module's own files (a board
// path), and prints each one removed. On the board they would fill the flash
// over many power cuts.
void RemoveStaleTemporaryFiles(const std::string& boardPath);
