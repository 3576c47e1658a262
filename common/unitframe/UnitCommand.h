// The command codes of the unit protocol with what each request carries and
// how its reply is judged. Both editors and the gateway build on this table.
#pragma once
#include <cstddef>
#include <cstdint>

namespace unitproto {

enum class UnitCommand : uint8_t {
  ReadErrorCondition = 0x13,
  ReadPortState = 0x22,
  ReadRegisterBlock = 0x30,
  ReadClock = 0x34,
  ReadHardwareConfig = 0x35,
  ReadFirmwareConfig = 0x36,
  ReadModuleStatus = 0x3A,
  ReadModuleErrors = 0x3B,
  ReadDatabaseBlock = 0x42,
  ReadVoiceBlock = 0x43,
  ReadVocabularyBlock = 0x44,
  ReadSpareBlock = 0x46,
  ReadEventLogBlock = 0x47,
  ReadDiagnosticsBlock = 0x48,
  SetMode = 0xA1,
  PrepareTransfer = 0xA3,
  StartFlashWrite = 0xA4,
  WriteMinMdn = 0xB3,
  SetClock = 0xB4,
  WriteHardwareConfig = 0xB5,
  WriteDatabaseBlock = 0xC2,
  WriteVoiceBlock = 0xC3,
  WriteVocabularyBlock = 0xC4,
  WriteFirmwareBlock = 0xC5,
  EraseEventLog = 0xC7,
  WriteUpgradeFileBlock = 0xC9,
};

constexpr uint8_t Code(UnitCommand c) { return uint8_t(c); }

// Reply codes that are not a request code plus 0x80.
enum class ReplyCode : uint8_t { Acknowledge = 0x00, BlockAccepted = 0x45 };

// Modes of SetMode.
enum class UnitMode : uint8_t { Program = 2, Run = 1 };

// Kinds of PrepareTransfer, named from the unit's side.
enum class TransferKindCode : uint8_t {
  UnitSendsDatabase = 4, UnitReceivesDatabase = 5, UnitSendsVoice = 6,
  UnitReceivesVoice = 7, UnitReceivesVocabulary = 8, FirmwareFollows = 9,
  UnitSendsDiagnostics = 10,
};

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

// The table entry of a code, or nullptr when the code is not a command.
const UnitCommandInfo* FindUnitCommand(uint8_t code);
// All entries, in code order.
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

}  // namespace unitproto
