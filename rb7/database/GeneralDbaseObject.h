// The unit-wide settings: a 1024-byte record and its decoded fields.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Strings.h"

namespace rb7 {

// Bits of GeneralDbaseObject::Options.
inline constexpr int kIndicatorsOff = 1;    // indicators and speaker off
inline constexpr int kLowPowerMode = 2;     // inputs tested once per second
inline constexpr int kNoRadio = 4;          // no radio connected
inline constexpr int kDtmfWithCosOnly = 8;  // DTMF digits from the radio only while COS is active

class GeneralDbaseObject {
 public:
  static constexpr int kRecordSize = 1024;

  uint8_t Record[kRecordSize];

  std::string SiteName;         // 0-15
  std::string ShiftChangeCode;  // 16-22
  std::string AccessCode;       // 24-30
  std::string Reserved32;       // 32-38, kept unchanged
  std::string Reserved40;       // 40-47, kept unchanged
  int PhoneLevel = 0;           // 48, 0-based
  int CallProgress = 0;         // 49
  int Options = 0;              // 50: 1 indicators off, 2 inputs once per second, 4 no radio, 8 DTMF with COS only
  int TempAckMinutes = 0;       // 52
  int ShiftDays[4] = {};        // 53, 56, 59, 62 (shifts 1-4)
  int ShiftHour[4] = {};        // 54, 57, 60, 63 (BCD)
  int ShiftMinute[4] = {};      // 55, 58, 61, 64 (BCD)
  std::string Reserved65;       // 65-76, kept unchanged
  int Reserved77 = 0;
  int ShiftCount = 0;           // 78
  int NewAlarmsOnly = 0;        // 79
  int PttWarmup = 0;            // 80-81, 10 ms units
  int CosInput = 0;             // 82
  int Reserved83 = 0;
  int RxDtmfLevel = 0;          // 84
  int TxToneLevel = 0;          // 85
  int TxDtmfLevel = 0;          // 86
  int TxVoiceLevel = 0;         // 87
  int RelayVoices = 0;          // 88
  int GroupMask[4] = {};        // 89-92
  int AckInput = 0;             // 93
  int ShiftInput = 0;           // 94: bits 0-6 input, bit 7 toggle
  int StatusRepeat = 0;         // 95 (BCD hours)
  int StatusDays = 0;           // 96
  int StatusHour = 0;           // 97 (BCD)
  int StatusMinute = 0;         // 98 (BCD)
  int Reserved99 = 0;
  int EmailUsed = 0;            // 100
  int NotifyConditions = 0;     // 101
  int ActivityDays = 0;         // 102
  int ActivityHour = 0;         // 103 (BCD)
  int ActivityMinute = 0;       // 104 (BCD)
  int SmtpPort = 0;             // 105-106
  int TextLevel = 0;            // 107, 0-based
  int CarrierPreset = 0;        // 108
  char CarrierCode = 0;         // 109
  std::string ApnServer;        // 128-247
  std::string MailUser;         // 256-375
  std::string MailPassword;     // 384-503, Base64
  std::string MailServer;       // 512-631
  std::string NotifyTextDest;   // 640-671
  std::string Reserved672;      // 672-703
  std::string Reserved704;      // 704-735
  std::string Reserved736;      // 736-767
  std::string SenderAddress;    // 768-887
  std::string Reserved896;      // 896-927
  std::string StatusPhoneDest;  // 928-959
  std::string StatusTextDest;   // 960-991

  // Set by Decode when the repaired record could not be written back.
  bool RepairUnsaved = false;

  GeneralDbaseObject();

  void Encode(uint8_t* changed);
  // Fills the fields. A record without carrier code (older files) gets its
  // preset and code repaired in place; when repairFile is given (the database
  // file this record was just read from) the repaired database is written
  // back to that file.
  void Decode(const std::string& repairFile = std::string());
  void SetDefaults();

  // The body of the summary's general settings section. Empties a report
  // e-mail list's first line that is not an e-mail command (decoded only).
  void Summary(platform::Strings& lines);
};

// Factory values of the fields that name outside services.
inline constexpr const char* kDefaultApnServer = "internet";
inline constexpr const char* kDefaultMailServer = "mail.example.net";

}  // namespace rb7
