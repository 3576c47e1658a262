// The one table of the unit protocol's command codes, used by both editors
// and the gateway: every request an editor sends a unit and every command
// the main module sends a module on the backplane, with what each editor
// request carries and how its reply is judged.
#pragma once
#include <cstddef>
#include <cstdint>

#include "common/unitframe/UnitFrame.h"

namespace unitproto {

// Command codes (byte fbCommand of a request). A plain enumeration with a
// byte underneath: a code is used where a byte is (UnitCommand::SetMode).
enum UnitCommand : uint8_t {
  ReadStatus = 0x01,             // backplane: the module's status word
  ReadErrorCondition = 0x13,
  ReadPlcRequest = 0x20,         // backplane: the next queued PLC request
  ReadMode = 0x21,               // backplane: the module's mode
  ReadPortState = 0x22,
  ReadBlockCrc = 0x24,           // backplane: CRC of a configuration block
  ReadRegisterBlock = 0x30,
  ReadClock = 0x34,
  ReadHardwareConfig = 0x35,
  ReadFirmwareConfig = 0x36,
  ReadModuleStatus = 0x3A,
  ReadModuleErrors = 0x3B,
  FetchTunnelFrame = 0x41,       // backplane: a waiting remote-PC or web frame
  ReadDatabaseBlock = 0x42,
  ReadVoiceBlock = 0x43,
  ReadVocabularyBlock = 0x44,
  ReadSpareBlock = 0x46,
  ReadEventLogBlock = 0x47,
  ReadDiagnosticsBlock = 0x48,
  ControlPoint = 0xA0,           // backplane: set an output point
  SetMode = 0xA1,
  SetPortState = 0xA2,           // backplane
  PrepareTransfer = 0xA3,
  StartFlashWrite = 0xA4,
  WriteCalloutText = 0xB1,       // backplane
  WriteMinMdn = 0xB3,
  SetClock = 0xB4,
  WriteHardwareConfig = 0xB5,
  AcknowledgePoints = 0xB7,      // backplane
  ReleasePoints = 0xB8,          // backplane
  WriteDatabaseBlock = 0xC2,
  WriteVoiceBlock = 0xC3,
  WriteVocabularyBlock = 0xC4,
  WriteFirmwareBlock = 0xC5,
  EraseEventLog = 0xC7,
  WriteUpgradeFileBlock = 0xC9,
  SyncLedFlash = 0xD0,           // backplane broadcast
};

constexpr uint8_t Code(UnitCommand c) { return uint8_t(c); }

// The reply code of a read request: the request code with 0x80 added
// (ReadHardwareConfig 0x35 is answered with 0xB5).
constexpr uint8_t ReplyCodeOf(UnitCommand request) { return uint8_t(request | kReadReplyFlag); }

// Modes of SetMode.
enum class UnitMode : uint8_t { Program = 2, Run = 1 };

// Kinds of PrepareTransfer, named from the unit's side.
enum class TransferKindCode : uint8_t {
  UnitSendsDatabase = 4, UnitReceivesDatabase = 5, UnitSendsVoice = 6,
  UnitReceivesVoice = 7, UnitReceivesVocabulary = 8, FirmwareFollows = 9,
  UnitSendsDiagnostics = 10,
};

// An editor request: what it carries and how its reply is judged.
struct UnitCommandInfo {
  uint8_t code;
  const char* name;
  int requestDataLength;  // data bytes the request carries (0, 128, 1024)
  int replyLength;        // whole reply frame in bytes (7, 135, 1031)
  // Reply codes that pass; acceptCount 0 means no reply ever passes.
  uint8_t acceptCodes[4];
  int acceptCount;
  bool needArg1NonZero;   // an Acknowledge with Arg1 = 0 is a refusal
  bool lastBlockMark;     // Arg1 = Arg2 = 0xFF marks the last block
};

// The entry of an editor request, or nullptr for a code the editors do not
// send (the backplane's own commands among them).
const UnitCommandInfo* FindUnitCommand(uint8_t code);
// All editor requests, in code order.
const UnitCommandInfo* UnitCommandTable(size_t* count);

// Data length of the reply to a request (0, 128 or 1024); -1 for a code that
// is not in the table.
int ReplyDataLength(uint8_t request);

enum ReplyVerdict : int { ReplyBad = 0, ReplyGood = 1, ReplyLastBlock = 2 };

// Judges a reply frame to a request by its CRC (over the reply data length
// that the request implies; the reply's own header is not trusted) and by the
// request's accept rule. frame must hold at least the reply length of the
// request. A code that is not in the table is judged bad.
int JudgeReply(uint8_t request, const uint8_t* frame);

// The letter of a module type code (its high nibble) as module names show
// it (16 'M', 32 'W', 48 'T', 64 'D', 80 'A', 128 'P', 144 'B'); 0 for a code
// without one.
char ModuleLetterOfType(int type);

}  // namespace unitproto
