// The general settings of the whole system: site, codes, callout ports,
// shifts, P2 serial and network settings, e-mail and cellular accounts, web
// login and report destinations, stored in a 1792-byte record.
#pragma once
#include <cstdint>
#include <string>

// Factory values of the general record's sign-in texts and codes. They are
// editor settings (section "Defaults" of the settings file, keys as below);
// the shell fills this from the settings file, and until then (or when a key
// is missing) the values here are used.
struct GeneralDefaultsSettings {
  static constexpr const char* Section = "Defaults";
  static constexpr const char* CellularUserKey = "CellularUser";
  static constexpr const char* CellularPasswordKey = "CellularPassword";
  static constexpr const char* ShiftChangeCodeKey = "ShiftChangeCode";
  static constexpr const char* AutonomousAckCodeKey = "AutonomousAckCode";

  std::string CellularUser = "user1";
  std::string CellularPassword = "kelv4";
  std::string ShiftChangeCode = "374";
  std::string AutonomousAckCode = "582";
};
extern GeneralDefaultsSettings GeneralDefaults;

// The file whose records are being decoded, set by the database reader for
// the time of its decode; empty when the records were not read from a file.
// The carrier-preset repair re-saves the database only when this names the
// open database file.
extern std::string DatabaseFileBeingDecoded;

class GeneralDbaseObject {
 public:
  static constexpr int RecordSize = 1792;

  uint8_t Record[RecordSize];

  std::string SiteName;          // 0, 16
  std::string ShiftChangeCode;   // 16, 7
  std::string AccessCode;        // 24, 7
  std::string PrimaryModemCode;  // 32, 7
  std::string ReservedText40;    // 40, 8: kept as read
  int SecurityLevel = 0;         // 48: level minus 1
  int RingCount = 0;             // 49
  int PhonePortPrimary = 0, PhonePortSecondary = 0;  // 50
  int RadioPortPrimary = 0, RadioPortSecondary = 0;  // 51
  int TempAckMinutes = 0;        // 52
  // 53-64: shifts 1-4, day mask and BCD start hour and minute, as stored.
  int ShiftDays[4] = {}, ShiftHour[4] = {}, ShiftMinute[4] = {};
  // 65-70 and 71-76: the P2 RS-232 and RS-485 ports.
  int Rs232Baud = 0, Rs232Parity = 0, Rs232Checksum = 0, Rs232Retries = 0;
  int Rs232PollInterval = 0, Rs232PollTimeout = 0;
  int Rs485Baud = 0, Rs485Parity = 0, Rs485Checksum = 0, Rs485Retries = 0;
  int Rs485PollInterval = 0, Rs485PollTimeout = 0;
  int Reserved77 = 0;            // 77: kept as read
  int ShiftChangeMode = 0;       // 78
  int AlarmAnnounce = 0;         // 79
  int ModuleList[16] = {};       // 80
  int Relay1Settings[2] = {};    // 96
  int Relay2Settings[2] = {};    // 98
  int EmailPortPrimary = 0, EmailPortSecondary = 0;  // 100
  int RelayVoices = 0;           // 101
  int Rs232Protocol = 0;         // 102
  int Rs485Protocol = 0;         // 103
  std::string BackupModemCode;   // 104, 7
  std::string ApnServer;         // 112
  std::string CellUser;          // 240
  std::string CellPassword;      // 368
  std::string CellSmtpServer;    // 496
  std::string CellApn;           // 624
  std::string SenderName;        // 752
  std::string EmailServer;       // 880, 64
  std::string WebUser;           // 944, 32
  std::string WebPassword;       // 976, 32
  std::string SenderAddress;     // 1008, 64
  std::string EmailUser;         // 1072, 64
  std::string EmailPassword;     // 1136, 94
  int CarrierPreset = 0;         // 1230
  std::string CarrierCode;       // 1231: one character
  int SmtpPort = 0;              // 1232
  int ModbusTcpPort = 0;         // 1234
  int WebPort = 0;               // 1236
  int Dns[4] = {};               // 1240
  std::string DialPrefix;        // 1244, 3
  int PlcIp[4] = {}, PlcMask[4] = {}, PlcGateway[4] = {};  // 1248, 1252, 1256
  int TcpPollInterval = 0;       // 1260
  int TcpPollTimeout = 0;        // 1262
  int WebIp[4] = {}, WebMask[4] = {}, WebGateway[4] = {};  // 1264, 1268, 1272
  int EmailServerIp[4] = {};     // 1276
  std::string AutoAckCode;       // 1280, 7
  int Reserved1288 = 0;          // 1288: kept as read
  int P2NetworkFlag1 = 0;        // 1290
  int P2NetworkFlag2 = 0;        // 1291
  int Autonomous = 0;            // 1292
  int CellSmtpPort = 0;          // 1293
  int EthernetFlag = 0;          // 1295: copy of the P1/P2 module's byte 14
  int TextMessageFlags = 0;      // 1296
  int StatusInterval = 0;        // 1297, BCD
  int StatusDays = 0;            // 1298
  int StatusHour = 0, StatusMinute = 0;      // 1299, BCD
  int NotifyEvents = 0;          // 1301
  int ActivityDays = 0;          // 1302
  int ActivityHour = 0, ActivityMinute = 0;  // 1303, BCD
  int TcpMasterAvailable = 0;    // 1305
  int TcpSlaveAvailable = 0;     // 1306
  int CipAssembly = 0;           // 1307
  int TcpSlaveUnitId = 0;        // 1308
  int Reserved1309 = 0;          // 1309: kept as read
  int Rs232UnitId = 0;           // 1310
  int Rs485UnitId = 0;           // 1311
  std::string StatusPhoneLine;     // 1312, 16
  std::string StatusTextLine;      // 1328, 40
  std::string AlarmTextLine;       // 1368, 40
  std::string StatusEmailLine;     // 1408, 128
  std::string AlarmEmailLine;      // 1536, 128
  std::string ActivityEmailLine;   // 1664, 128

  GeneralDbaseObject();

  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults();
  void SetEmailDefaults();
  void SetB1NetworkDefaults();
};

// The mail domain of the default sender address.
inline constexpr const char* DefaultSenderDomain = "alarms.tolvane.example";

// The default sender address made from a site name: trimmed, the characters
// a mail address cannot hold replaced by '_', then "@" and the mail domain.
std::string DefaultSenderAddress(const std::string& siteName);
// The same for the site name of the database's general settings.
std::string DefaultSenderAddress();
// True when the database's sender address still holds the default.
bool SenderIsDefault();
