#include "rb7/database/GeneralDbaseObject.h"

#include <cstring>

#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/RecordFields.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

// Text fields of the record: offset and width.
struct TextField {
  std::string GeneralDbaseObject::*field;
  size_t offset;
  size_t width;
};

const TextField kTextFields[] = {
    {&GeneralDbaseObject::SiteName, 0, 16},          {&GeneralDbaseObject::ShiftChangeCode, 16, 7},
    {&GeneralDbaseObject::AccessCode, 24, 7},        {&GeneralDbaseObject::Reserved32, 32, 7},
    {&GeneralDbaseObject::Reserved40, 40, 8},        {&GeneralDbaseObject::Reserved65, 65, 12},
    {&GeneralDbaseObject::ApnServer, 128, 120},      {&GeneralDbaseObject::MailUser, 256, 120},
    {&GeneralDbaseObject::MailPassword, 384, 120},   {&GeneralDbaseObject::MailServer, 512, 120},
    {&GeneralDbaseObject::NotifyTextDest, 640, 32},  {&GeneralDbaseObject::Reserved672, 672, 32},
    {&GeneralDbaseObject::Reserved704, 704, 32},     {&GeneralDbaseObject::Reserved736, 736, 32},
    {&GeneralDbaseObject::SenderAddress, 768, 120},  {&GeneralDbaseObject::Reserved896, 896, 32},
    {&GeneralDbaseObject::StatusPhoneDest, 928, 32}, {&GeneralDbaseObject::StatusTextDest, 960, 32},
};

// One-byte fields of the record.
struct ByteField {
  int GeneralDbaseObject::*field;
  size_t offset;
};

const ByteField kByteFields[] = {
    {&GeneralDbaseObject::PhoneLevel, 48},       {&GeneralDbaseObject::CallProgress, 49},
    {&GeneralDbaseObject::Options, 50},          {&GeneralDbaseObject::TempAckMinutes, 52},
    {&GeneralDbaseObject::Reserved77, 77},       {&GeneralDbaseObject::ShiftCount, 78},
    {&GeneralDbaseObject::NewAlarmsOnly, 79},    {&GeneralDbaseObject::CosInput, 82},
    {&GeneralDbaseObject::Reserved83, 83},       {&GeneralDbaseObject::RxDtmfLevel, 84},
    {&GeneralDbaseObject::TxToneLevel, 85},      {&GeneralDbaseObject::TxDtmfLevel, 86},
    {&GeneralDbaseObject::TxVoiceLevel, 87},     {&GeneralDbaseObject::RelayVoices, 88},
    {&GeneralDbaseObject::AckInput, 93},         {&GeneralDbaseObject::ShiftInput, 94},
    {&GeneralDbaseObject::StatusRepeat, 95},     {&GeneralDbaseObject::StatusDays, 96},
    {&GeneralDbaseObject::StatusHour, 97},       {&GeneralDbaseObject::StatusMinute, 98},
    {&GeneralDbaseObject::Reserved99, 99},       {&GeneralDbaseObject::EmailUsed, 100},
    {&GeneralDbaseObject::NotifyConditions, 101}, {&GeneralDbaseObject::ActivityDays, 102},
    {&GeneralDbaseObject::ActivityHour, 103},    {&GeneralDbaseObject::ActivityMinute, 104},
    {&GeneralDbaseObject::TextLevel, 107},       {&GeneralDbaseObject::CarrierPreset, 108},
};

}  // namespace

GeneralDbaseObject::GeneralDbaseObject() { std::memset(Record, 0, sizeof Record); }

void GeneralDbaseObject::Encode(uint8_t* changed) {
  uint8_t built[kRecordSize] = {};
  for (const TextField& t : kTextFields) rec::PutText(built, t.offset, t.width, this->*t.field);
  for (const ByteField& b : kByteFields) built[b.offset] = uint8_t(this->*b.field);
  for (int s = 0; s < 4; ++s) {
    built[53 + 3 * s] = uint8_t(ShiftDays[s]);
    built[54 + 3 * s] = uint8_t(ShiftHour[s]);
    built[55 + 3 * s] = uint8_t(ShiftMinute[s]);
    built[89 + s] = uint8_t(GroupMask[s]);
  }
  rec::PutU16(built, 80, PttWarmup);
  rec::PutU16(built, 105, SmtpPort);
  built[109] = uint8_t(CarrierCode);
  if (rec::Replace(Record, built, kRecordSize)) NoteRecordChanged(changed);
}

void GeneralDbaseObject::Decode(const std::string& repairFile) {
  // The three 7-character codes end at their gap bytes.
  Record[23] = 0;
  Record[31] = 0;
  Record[39] = 0;
  for (const TextField& t : kTextFields) this->*t.field = rec::GetText(Record, t.offset, t.width);
  for (const ByteField& b : kByteFields) this->*b.field = Record[b.offset];
  for (int s = 0; s < 4; ++s) {
    ShiftDays[s] = Record[53 + 3 * s];
    ShiftHour[s] = Record[54 + 3 * s];
    ShiftMinute[s] = Record[55 + 3 * s];
    GroupMask[s] = Record[89 + s];
  }
  PttWarmup = rec::GetU16(Record, 80);
  SmtpPort = rec::GetU16(Record, 105);
  CarrierCode = char(Record[109]);

  RepairUnsaved = false;
  if (CarrierCode != 0) return;
  // A record written before the carrier code existed: find the preset by its
  // access point name and store preset and code.
  CarrierPreset = 0;
  for (int i = 0; i < int(CarrierApns.size()); ++i) {
    if (ApnServer == CarrierApns[size_t(i)]) {
      CarrierPreset = i;
      break;
    }
  }
  CarrierCode = MainForm().WirelessCarrierCode(CarrierPreset);
  Record[108] = uint8_t(CarrierPreset);
  Record[109] = uint8_t(CarrierCode);
  if (!repairFile.empty()) RepairUnsaved = !WriteDatabaseFile(repairFile);
}

void GeneralDbaseObject::SetDefaults() {
  SiteName = "Some Location";
  ShiftChangeCode = "374";
  AccessCode.clear();
  Reserved32.clear();
  Reserved40.clear();
  PhoneLevel = 0;
  CallProgress = 1;
  Options = 0;
  TempAckMinutes = 60;
  for (int s = 0; s < 4; ++s) {
    ShiftDays[s] = 0;
    ShiftHour[s] = 0;
    ShiftMinute[s] = 0;
    GroupMask[s] = 1;
  }
  Reserved65 = "PG1";
  Reserved77 = 0;
  ShiftCount = 1;
  NewAlarmsOnly = 1;
  PttWarmup = 10;
  CosInput = 0;
  Reserved83 = 0;
  RxDtmfLevel = 0;
  TxToneLevel = 0;
  TxDtmfLevel = 0;
  TxVoiceLevel = 0;
  RelayVoices = 1;
  AckInput = 0;
  ShiftInput = 0;
  StatusRepeat = 0;
  StatusDays = 0;
  StatusHour = 8;
  StatusMinute = 0;
  Reserved99 = 0;
  EmailUsed = 1;
  NotifyConditions = 0;
  ActivityDays = 0;
  ActivityHour = 6;
  ActivityMinute = 0;
  SmtpPort = 25;
  TextLevel = 0;
  CarrierPreset = 0;
  CarrierCode = '2';
  ApnServer = kDefaultApnServer;
  MailUser.clear();
  MailPassword.clear();
  MailServer = kDefaultMailServer;
  NotifyTextDest.clear();
  Reserved672.clear();
  Reserved704.clear();
  Reserved736.clear();
  SenderAddress = DefaultSenderAddress(SiteName);
  Reserved896.clear();
  StatusPhoneDest.clear();
  StatusTextDest.clear();
  uint8_t local = 0;
  Encode(&local);
  MainForm().FileNamed = 0;
}

}  // namespace rb7
