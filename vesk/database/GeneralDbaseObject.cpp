#include "vesk/database/GeneralDbaseObject.h"

#include <cstring>
#include <exception>

#include "platform/core/Formatting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/RecordBytes.h"
#include "vesk/database/TextTables.h"

GeneralDefaultsSettings GeneralDefaults;
std::string DatabaseFileBeingDecoded;

namespace {

using G = GeneralDbaseObject;

struct TextField { std::string G::*member; int offset; int room; };
struct ByteField { int G::*member; int offset; };
struct NibbleField { int G::*low; int G::*high; int offset; };
struct LineField { int G::*baud; int G::*parity; int G::*checksum; int offset; };
struct AddressField { int (G::*member)[4]; int offset; };

// Every text is held within its room: the six cellular texts at 112-879 to
// 120 characters, all others to their width in the record.
const TextField kTexts[] = {
    {&G::SiteName, 0, 16},          {&G::ShiftChangeCode, 16, 7},   {&G::AccessCode, 24, 7},
    {&G::PrimaryModemCode, 32, 7},  {&G::ReservedText40, 40, 8},    {&G::BackupModemCode, 104, 7},
    {&G::ApnServer, 112, 120},      {&G::CellUser, 240, 120},       {&G::CellPassword, 368, 120},
    {&G::CellSmtpServer, 496, 120}, {&G::CellApn, 624, 120},        {&G::SenderName, 752, 120},
    {&G::EmailServer, 880, 64},     {&G::WebUser, 944, 32},         {&G::WebPassword, 976, 32},
    {&G::SenderAddress, 1008, 64},  {&G::EmailUser, 1072, 64},      {&G::EmailPassword, 1136, 94},
    {&G::CarrierCode, 1231, 1},     {&G::DialPrefix, 1244, 3},      {&G::AutoAckCode, 1280, 7},
    {&G::StatusPhoneLine, 1312, 16}, {&G::StatusTextLine, 1328, 40}, {&G::AlarmTextLine, 1368, 40},
    {&G::StatusEmailLine, 1408, 128}, {&G::AlarmEmailLine, 1536, 128}, {&G::ActivityEmailLine, 1664, 128},
};

const ByteField kBytes[] = {
    {&G::SecurityLevel, 48},    {&G::RingCount, 49},          {&G::TempAckMinutes, 52},
    {&G::Rs232Retries, 66},     {&G::Rs485Retries, 72},       {&G::Reserved77, 77},
    {&G::ShiftChangeMode, 78},  {&G::AlarmAnnounce, 79},      {&G::RelayVoices, 101},
    {&G::Rs232Protocol, 102},   {&G::Rs485Protocol, 103},     {&G::CarrierPreset, 1230},
    {&G::P2NetworkFlag1, 1290}, {&G::P2NetworkFlag2, 1291},   {&G::Autonomous, 1292},
    {&G::EthernetFlag, 1295},   {&G::TextMessageFlags, 1296}, {&G::StatusInterval, 1297},
    {&G::StatusDays, 1298},     {&G::StatusHour, 1299},       {&G::StatusMinute, 1300},
    {&G::NotifyEvents, 1301},   {&G::ActivityDays, 1302},     {&G::ActivityHour, 1303},
    {&G::ActivityMinute, 1304}, {&G::TcpMasterAvailable, 1305}, {&G::TcpSlaveAvailable, 1306},
    {&G::CipAssembly, 1307},    {&G::TcpSlaveUnitId, 1308},   {&G::Reserved1309, 1309},
    {&G::Rs232UnitId, 1310},    {&G::Rs485UnitId, 1311},
};

const ByteField kWords[] = {
    {&G::Rs232PollInterval, 67}, {&G::Rs232PollTimeout, 69}, {&G::Rs485PollInterval, 73},
    {&G::Rs485PollTimeout, 75},  {&G::SmtpPort, 1232},       {&G::ModbusTcpPort, 1234},
    {&G::WebPort, 1236},         {&G::TcpPollInterval, 1260}, {&G::TcpPollTimeout, 1262},
    {&G::Reserved1288, 1288},    {&G::CellSmtpPort, 1293},
};

const NibbleField kNibbles[] = {
    {&G::PhonePortPrimary, &G::PhonePortSecondary, 50},
    {&G::RadioPortPrimary, &G::RadioPortSecondary, 51},
    {&G::EmailPortPrimary, &G::EmailPortSecondary, 100},
};

const LineField kLines[] = {
    {&G::Rs232Baud, &G::Rs232Parity, &G::Rs232Checksum, 65},
    {&G::Rs485Baud, &G::Rs485Parity, &G::Rs485Checksum, 71},
};

const AddressField kAddresses[] = {
    {&G::Dns, 1240},   {&G::PlcIp, 1248},   {&G::PlcMask, 1252},   {&G::PlcGateway, 1256},
    {&G::WebIp, 1264}, {&G::WebMask, 1268}, {&G::WebGateway, 1272}, {&G::EmailServerIp, 1276},
};

void SetAddress(int (&address)[4], int a, int b, int c, int d) {
  address[0] = a;
  address[1] = b;
  address[2] = c;
  address[3] = d;
}

GeneralDbaseObject* DatabaseGeneral() { return static_cast<GeneralDbaseObject*>(ObjectTable[32]); }

}  // namespace

GeneralDbaseObject::GeneralDbaseObject() { std::memset(Record, 0, sizeof Record); }

void GeneralDbaseObject::Encode(uint8_t* changed) {
  uint8_t r[RecordSize] = {};
  for (const auto& f : kTexts) RecordBytes::WriteText(r + f.offset, this->*f.member, size_t(f.room));
  for (const auto& f : kBytes) r[f.offset] = uint8_t(this->*f.member);
  for (const auto& f : kWords) RecordBytes::PutU16(r + f.offset, this->*f.member);
  for (const auto& f : kNibbles) r[f.offset] = uint8_t(((this->*f.high) << 4) | ((this->*f.low) & 0x0F));
  for (const auto& f : kLines)
    r[f.offset] = uint8_t(((this->*f.baud) & 0x0F) | (((this->*f.parity) & 3) << 4) | (((this->*f.checksum) & 1) << 6));
  for (const auto& f : kAddresses)
    for (int i = 0; i < 4; ++i) r[f.offset + i] = uint8_t((this->*f.member)[i]);
  for (int s = 0; s < 4; ++s) {
    r[53 + 3 * s] = uint8_t(ShiftDays[s]);
    r[54 + 3 * s] = uint8_t(ShiftHour[s]);
    r[55 + 3 * s] = uint8_t(ShiftMinute[s]);
  }
  for (int i = 0; i < 16; ++i) r[80 + i] = uint8_t(ModuleList[i]);
  for (int i = 0; i < 2; ++i) {
    r[96 + i] = uint8_t(Relay1Settings[i]);
    r[98 + i] = uint8_t(Relay2Settings[i]);
  }
  RecordBytes::StoreIfChanged(Record, r, RecordSize, changed);
}

void GeneralDbaseObject::Decode() {
  const uint8_t* r = Record;
  for (const auto& f : kTexts) this->*f.member = RecordBytes::ReadText(r + f.offset, size_t(f.room));
  for (const auto& f : kBytes) this->*f.member = r[f.offset];
  for (const auto& f : kWords) this->*f.member = RecordBytes::GetU16(r + f.offset);
  for (const auto& f : kNibbles) {
    this->*f.low = r[f.offset] & 0x0F;
    this->*f.high = r[f.offset] >> 4;
  }
  for (const auto& f : kLines) {
    this->*f.baud = r[f.offset] & 0x0F;
    this->*f.parity = (r[f.offset] >> 4) & 3;
    this->*f.checksum = (r[f.offset] >> 6) & 1;
  }
  for (const auto& f : kAddresses)
    for (int i = 0; i < 4; ++i) (this->*f.member)[i] = r[f.offset + i];
  for (int s = 0; s < 4; ++s) {
    ShiftDays[s] = r[53 + 3 * s];
    ShiftHour[s] = r[54 + 3 * s];
    ShiftMinute[s] = r[55 + 3 * s];
  }
  for (int i = 0; i < 16; ++i) ModuleList[i] = r[80 + i];
  for (int i = 0; i < 2; ++i) {
    Relay1Settings[i] = r[96 + i];
    Relay2Settings[i] = r[98 + i];
  }

  // A carrier preset beyond the table is found again from the stored APN.
  if (CarrierPreset > 7) {
    CarrierPreset = 0;
    for (int i = 0; i < 8; ++i) {
      if (CellApn == CarrierApns[i]) {
        CarrierPreset = i;
        break;
      }
    }
    CarrierCode = EditorState::WirelessCarrierCode(CarrierPreset);
    uint8_t local = 0;
    Encode(&local);
    // Only the file the user opened is saved again; a database decoded from
    // any other file (one received from the unit, say) is left to its caller.
    const std::string& file = MainForm->DatabaseFile;
    if (!file.empty() && file == DatabaseFileBeingDecoded) {
      try {
        WriteDatabaseFile(file);
      } catch (const std::exception&) {
        // The folder of a file just read exists; should the save still fail,
        // the repaired database stays in memory.
      }
    }
  }
}

void GeneralDbaseObject::SetDefaults() {
  SiteName = "Default Database";
  ShiftChangeCode = GeneralDefaults.ShiftChangeCode;
  AccessCode.clear();
  PrimaryModemCode.clear();
  ReservedText40.clear();
  SecurityLevel = 0;
  RingCount = 2;
  DialPrefix.clear();
  PhonePortPrimary = PhonePortSecondary = 0;
  RadioPortPrimary = RadioPortSecondary = 0;
  EmailPortPrimary = EmailPortSecondary = 0;
  TempAckMinutes = 60;
  for (int s = 0; s < 4; ++s) ShiftDays[s] = ShiftHour[s] = ShiftMinute[s] = 0;
  Rs232Baud = Rs485Baud = 4;
  Rs232Parity = Rs485Parity = 0;
  Rs232Checksum = Rs485Checksum = 0;
  Rs232Retries = Rs485Retries = 2;
  Rs232PollInterval = Rs485PollInterval = 10;
  Rs232PollTimeout = Rs485PollTimeout = 250;
  Rs232Protocol = Rs485Protocol = 255;
  Reserved77 = 0;
  AlarmAnnounce = 1;
  ShiftChangeMode = 1;
  ModuleList[0] = 16;
  for (int i = 1; i < 16; ++i) ModuleList[i] = 0;
  Relay1Settings[0] = 0;
  Relay1Settings[1] = 1;
  Relay2Settings[0] = 3;
  Relay2Settings[1] = 1;
  RelayVoices = 0;
  BackupModemCode.clear();
  // Host names of the cellular account are placeholders for the user to fill.
  CellSmtpServer = "smtp.carrier.example";
  CellApn = "apn.carrier.example";
  ApnServer = "proxy.carrier.example";
  CellUser = GeneralDefaults.CellularUser;
  CellPassword = GeneralDefaults.CellularPassword;
  Reserved1288 = 100;
  CellSmtpPort = 25;
  SenderName = DefaultSenderAddress(SiteName);
  CarrierPreset = 0;
  CarrierCode = "2";
  SetEmailDefaults();
  WebUser.clear();
  WebPassword.clear();
  ModbusTcpPort = 502;
  WebPort = 80;
  SetAddress(Dns, 192, 168, 0, 1);
  SetAddress(PlcIp, 192, 168, 0, 50);
  SetAddress(PlcMask, 255, 255, 255, 0);
  SetAddress(PlcGateway, 192, 168, 0, 1);
  TcpPollInterval = 100;
  TcpPollTimeout = 250;
  SetAddress(WebIp, 192, 168, 0, 50);
  SetAddress(WebMask, 255, 255, 255, 0);
  SetAddress(WebGateway, 192, 168, 0, 1);
  AutoAckCode = GeneralDefaults.AutonomousAckCode;
  P2NetworkFlag1 = P2NetworkFlag2 = Autonomous = 0;
  TextMessageFlags = 0;
  EthernetFlag = 1;
  TcpMasterAvailable = TcpSlaveAvailable = 1;
  CipAssembly = 110;
  Reserved1309 = 0;
  TcpSlaveUnitId = 1;
  Rs232UnitId = Rs485UnitId = 1;
  StatusInterval = StatusDays = StatusHour = StatusMinute = 0;
  NotifyEvents = ActivityDays = 0;
  ActivityHour = 6;
  ActivityMinute = 0;
  StatusPhoneLine = StatusTextLine = AlarmTextLine = "\n";
  StatusEmailLine = AlarmEmailLine = ActivityEmailLine = "\n";
  uint8_t local = 0;
  Encode(&local);
}

void GeneralDbaseObject::SetEmailDefaults() {
  SenderAddress = DefaultSenderAddress(SiteName);
  EmailServer.clear();
  EmailUser.clear();
  EmailPassword.clear();
  SetAddress(EmailServerIp, 0, 0, 0, 0);
  SmtpPort = 25;
}

void GeneralDbaseObject::SetB1NetworkDefaults() {
  SetAddress(WebIp, 192, 168, 0, 4);
  SetAddress(WebMask, 255, 255, 255, 0);
  SetAddress(WebGateway, 192, 168, 0, 1);
  EthernetFlag = 0;
  uint8_t local = 0;
  Encode(&local);
}

std::string DefaultSenderAddress(const std::string& siteName) {
  std::string name = platform::Trim(siteName);
  static const std::string kRefused = " ,:;<>[\\]|\"`@";
  for (char& c : name) {
    const uint8_t u = uint8_t(c);
    if (u < '!' || u > '}' || kRefused.find(c) != std::string::npos) c = '_';
  }
  return name + "@" + DefaultSenderDomain;
}

std::string DefaultSenderAddress() {
  GeneralDbaseObject* general = DatabaseGeneral();
  return DefaultSenderAddress(general ? general->SiteName : std::string());
}

bool SenderIsDefault() {
  GeneralDbaseObject* general = DatabaseGeneral();
  return general && general->SenderAddress == DefaultSenderAddress(general->SiteName);
}
