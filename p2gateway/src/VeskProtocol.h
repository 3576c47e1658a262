// The module's side of the backplane protocol: command codes, the reply
// header, the status word, the error byte and the module's own commands.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace UnitCommand {
constexpr uint8_t Acknowledge = 0x00;
constexpr uint8_t ReadStatus = 0x01;
constexpr uint8_t ReadErrorCondition = 0x13;
constexpr uint8_t ReadPlcRequest = 0x20;
constexpr uint8_t ReadMode = 0x21;
constexpr uint8_t ReadPortState = 0x22;
constexpr uint8_t ReadBlockCrc = 0x24;
constexpr uint8_t ReadRegisterBlock = 0x30;
constexpr uint8_t ReadHardwareConfig = 0x35;
constexpr uint8_t ReadFirmwareConfig = 0x36;
constexpr uint8_t ReadModuleStatus = 0x3A;
constexpr uint8_t ReadModuleErrors = 0x3B;
constexpr uint8_t FetchTunnelFrame = 0x41;
constexpr uint8_t ControlPoint = 0xA0;
constexpr uint8_t SetMode = 0xA1;
constexpr uint8_t SetPortState = 0xA2;
constexpr uint8_t WriteCalloutText = 0xB1;
constexpr uint8_t SetClock = 0xB4;
constexpr uint8_t WriteHardwareConfig = 0xB5;
constexpr uint8_t AcknowledgePoints = 0xB7;
constexpr uint8_t ReleasePoints = 0xB8;
constexpr uint8_t WriteDatabaseBlock = 0xC2;
constexpr uint8_t WriteUpgradeFileBlock = 0xC9;
constexpr uint8_t SyncLedFlash = 0xD0;
}  // namespace UnitCommand

constexpr uint8_t kBroadcastAddress = 255;

// Handler results.
constexpr int kNotMine = 0;
constexpr int kReplied = 1;
constexpr int kTakenNoReply = 2;

// Sources of the status word, indexed by bit number.
constexpr int kStatusNewRegisterValues = 0;
constexpr int kStatusPortStateChanged = 1;
constexpr int kStatusRemotePcRequest = 3;
constexpr int kStatusErrorCondition = 6;
constexpr int kStatusPlcRequestQueued = 9;
constexpr int kStatusWebRequest = 11;
constexpr int kStatusModuleInReset = 15;
extern std::atomic<int> systemStatusFlags[16];

// Sources of the error byte, indexed by bit number.
constexpr int kErrorDatabaseNotLoaded = 0;
constexpr int kErrorMinorModule = 6;
constexpr int kErrorMajorModule = 7;
extern std::atomic<int> systemErrorFlags[8];

// Module error codes.
constexpr int kModuleErrorWebNetwork = 0x01;
constexpr int kModuleErrorEmailUndeliverable = 0x02;
constexpr int kModuleErrorPlcNetwork = 0x04;
extern std::atomic<int> major_error_flags;
extern std::atomic<int> minor_error_flags;
extern char emailUndeliverableErrorMessage[101];

// Fills the reply header in backplaneTx (address 0); returns 1.
int SerialSendResponse(int command, int arg1, int arg2, int dataUnits);
// The same for a reply buffer of the caller's (a frame handed to a handler
// directly, not from the backplane).
int FillResponse(uint8_t* reply, int command, int arg1, int arg2, int dataUnits);
int SystemStatusFlagsPacked();
int SystemErrorConditonPacked();
void SerialProcessMajorMinor(int codes, bool set);
int SerialCommandHandler(int command);
void ConvertToUpperCase(char* text);
// Reads the date and time of the SetClock text (local time); false when the
// text is shorter than 20 characters or not "yyyy/mm/dd hh:nn:ss ".
bool ParseClockText(const uint8_t* data, size_t size, struct tm* out);
// Clears the status, error and module error sources (start-up; tests).
void SerialResetStatus();
