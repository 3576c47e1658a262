// The module's side of the backplane protocol: command codes, the reply
// header, the status word, the error byte and the module's own commands.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "common/unitframe/UnitCommand.h"

// The command codes are the system's one table (common/unitframe).
using unitproto::UnitCommand;
using unitproto::ReplyCodeOf;
// Byte positions in a frame.
using unitproto::fbAddress;
using unitproto::fbArg1;
using unitproto::fbArg2;
using unitproto::fbCommand;
using unitproto::fbData;
using unitproto::fbDataUnits;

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
