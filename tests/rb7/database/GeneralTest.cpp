#include "rb7/database/GeneralDbaseObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "TestSupport.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Utilities.h"

using namespace rb7;

namespace {

enum class Kind { Text, Byte, U16 };

struct FieldCase {
  const char* name;
  size_t offset;
  Kind kind;
  size_t width;  // texts
  std::function<std::string&(GeneralDbaseObject&)> text;
  std::function<int&(GeneralDbaseObject&)> number;
  int value;
};

#define TEXT(f, off, w) {#f, off, Kind::Text, w, [](GeneralDbaseObject& g) -> std::string& { return g.f; }, nullptr, 0}
#define BYTE(f, off, v) {#f, off, Kind::Byte, 1, nullptr, [](GeneralDbaseObject& g) -> int& { return g.f; }, v}
#define U16(f, off, v) {#f, off, Kind::U16, 2, nullptr, [](GeneralDbaseObject& g) -> int& { return g.f; }, v}

const FieldCase kFields[] = {
    TEXT(SiteName, 0, 16),          TEXT(ShiftChangeCode, 16, 7),   TEXT(AccessCode, 24, 7),
    TEXT(Reserved32, 32, 7),        TEXT(Reserved40, 40, 8),        TEXT(Reserved65, 65, 12),
    TEXT(ApnServer, 128, 120),      TEXT(MailUser, 256, 120),       TEXT(MailPassword, 384, 120),
    TEXT(MailServer, 512, 120),     TEXT(NotifyTextDest, 640, 32),  TEXT(Reserved672, 672, 32),
    TEXT(Reserved704, 704, 32),     TEXT(Reserved736, 736, 32),     TEXT(SenderAddress, 768, 120),
    TEXT(Reserved896, 896, 32),     TEXT(StatusPhoneDest, 928, 32), TEXT(StatusTextDest, 960, 32),
    BYTE(PhoneLevel, 48, 2),        BYTE(CallProgress, 49, 1),      BYTE(Options, 50, 0x0F),
    BYTE(TempAckMinutes, 52, 240),  BYTE(ShiftDays[0], 53, 0x1F),   BYTE(ShiftHour[0], 54, 0x23),
    BYTE(ShiftMinute[0], 55, 0x45), BYTE(ShiftDays[1], 56, 0x60),   BYTE(ShiftHour[1], 57, 0x07),
    BYTE(ShiftMinute[1], 58, 0x15), BYTE(ShiftDays[2], 59, 0x01),   BYTE(ShiftHour[2], 60, 0x12),
    BYTE(ShiftMinute[2], 61, 0x30), BYTE(ShiftDays[3], 62, 0x7F),   BYTE(ShiftHour[3], 63, 0x18),
    BYTE(ShiftMinute[3], 64, 0x00), BYTE(Reserved77, 77, 0xEE),     BYTE(ShiftCount, 78, 4),
    BYTE(NewAlarmsOnly, 79, 0),     U16(PttWarmup, 80, 0x1234),     BYTE(CosInput, 82, 2),
    BYTE(Reserved83, 83, 0x83),     BYTE(RxDtmfLevel, 84, 12),      BYTE(TxToneLevel, 85, 13),
    BYTE(TxDtmfLevel, 86, 14),      BYTE(TxVoiceLevel, 87, 15),     BYTE(RelayVoices, 88, 0),
    BYTE(GroupMask[0], 89, 0x3F),   BYTE(GroupMask[1], 90, 0x05),   BYTE(GroupMask[2], 91, 0x07),
    BYTE(GroupMask[3], 92, 0x09),   BYTE(AckInput, 93, 10),         BYTE(ShiftInput, 94, 0x85),
    BYTE(StatusRepeat, 95, 0x12),   BYTE(StatusDays, 96, 0x15),     BYTE(StatusHour, 97, 0x08),
    BYTE(StatusMinute, 98, 0x30),   BYTE(Reserved99, 99, 0x99),     BYTE(EmailUsed, 100, 0),
    BYTE(NotifyConditions, 101, 5), BYTE(ActivityDays, 102, 0x40),  BYTE(ActivityHour, 103, 0x06),
    BYTE(ActivityMinute, 104, 0x45), U16(SmtpPort, 105, 587),       BYTE(TextLevel, 107, 1),
    BYTE(CarrierPreset, 108, 7),
};

std::string Fill(size_t width, char first) {
  std::string s;
  for (size_t i = 0; i < width; ++i) s += char(first + i % 26);
  return s;
}

TEST(Rb7General, ConstructedZeroFilled) {
  GeneralDbaseObject g;
  for (uint8_t b : g.Record) ASSERT_EQ(b, 0);
}

TEST(Rb7General, EveryFieldEncodesAtItsOffset) {
  for (const FieldCase& f : kFields) {
    GeneralDbaseObject g;
    uint8_t changed = 0;
    g.CarrierCode = '2';
    if (f.kind == Kind::Text) {
      // A full field, then more: only the width is written, nothing beyond.
      f.text(g) = Fill(f.width, 'a') + "XYZ";
      g.Encode(&changed);
      EXPECT_EQ(std::string(reinterpret_cast<char*>(g.Record + f.offset), f.width), Fill(f.width, 'a')) << f.name;
      if (f.offset + f.width < 1024) {
        EXPECT_EQ(g.Record[f.offset + f.width], 0) << f.name;
      }
    } else {
      f.number(g) = f.value;
      g.Encode(&changed);
      if (f.kind == Kind::Byte) {
        EXPECT_EQ(g.Record[f.offset], uint8_t(f.value)) << f.name;
      } else {
        EXPECT_EQ(g.Record[f.offset], uint8_t(f.value >> 8)) << f.name;
        EXPECT_EQ(g.Record[f.offset + 1], uint8_t(f.value)) << f.name;
      }
    }
    EXPECT_EQ(changed, 1) << f.name;
    // Nothing else was written: only the field and the carrier code.
    int others = 0;
    for (size_t i = 0; i < 1024; ++i)
      if ((i < f.offset || i >= f.offset + f.width) && i != 109 && g.Record[i] != 0) ++others;
    EXPECT_EQ(others, 0) << f.name;
  }
}

TEST(Rb7General, EveryFieldDecodesFromItsOffset) {
  for (const FieldCase& f : kFields) {
    GeneralDbaseObject g;
    g.Record[109] = '2';  // no carrier repair
    if (f.kind == Kind::Text) {
      // Filled completely and followed by other bytes (no gap byte needed).
      std::memset(g.Record + f.offset, 'q', f.width);
      if (f.offset + f.width < 1024) g.Record[f.offset + f.width] = 'Z';
      g.Decode();
      EXPECT_EQ(f.text(g), std::string(f.width, 'q')) << f.name;
    } else if (f.kind == Kind::Byte) {
      g.Record[f.offset] = uint8_t(f.value);
      g.Decode();
      EXPECT_EQ(f.number(g), f.value) << f.name;
    } else {
      g.Record[f.offset] = 0xFF;
      g.Record[f.offset + 1] = 0xFE;
      g.Decode();
      EXPECT_EQ(f.number(g), 0xFFFE) << f.name;  // unsigned
    }
  }
}

TEST(Rb7General, DecodeEndsTheCodesAtTheirGapBytes) {
  GeneralDbaseObject g;
  std::memcpy(g.Record, "Sixteen chars!!!374", 19);  // site name fills its field
  std::memset(g.Record + 24, '9', 16);                // access code runs through 31 and beyond
  g.Record[109] = '2';
  g.Decode();
  EXPECT_EQ(g.SiteName, "Sixteen chars!!!");
  EXPECT_EQ(g.ShiftChangeCode, "374");
  EXPECT_EQ(g.AccessCode, "9999999");
  EXPECT_EQ(g.Reserved32, "9999999");
  EXPECT_EQ(g.Record[31], 0);
  EXPECT_EQ(g.Record[39], 0);
  EXPECT_EQ(g.CarrierCode, '2');
}

TEST(Rb7General, ShiftInputKeepsInputAndMode) {
  GeneralDbaseObject g;
  g.Record[109] = '2';
  g.Record[94] = 0x85;
  g.Decode();
  EXPECT_EQ(g.ShiftInput & 0x7F, 5);
  EXPECT_TRUE(g.ShiftInput & 0x80);
}

TEST(Rb7General, EncodeTwiceChangesOnceAndDecodeNever) {
  rb7::ScopedRecordingHost host;
  GeneralDbaseObject g;
  g.SiteName = "Pump 3";
  g.CarrierCode = '2';
  uint8_t changed = 0;
  g.Encode(&changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(host.UpdateCaptionCalls, 1);
  changed = 0;
  g.Encode(&changed);
  g.Decode();
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(host.UpdateCaptionCalls, 1);
}

class Rb7GeneralDatabase : public rb7test::DatabaseTest {};

TEST_F(Rb7GeneralDatabase, DefaultsMatchTheFactoryRecord) {
  host.FileNamed = 1;
  GeneralDbaseObject& g = *General();
  g.SetDefaults();
  EXPECT_EQ(host.FileNamed, 0);
  EXPECT_EQ(host.Changed, 0);  // defaults never mark the configuration changed
  const uint8_t* r = g.Record;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r)), "Some Location");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 16)), "374");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r + 65)), "PG1");
  EXPECT_EQ(r[49], 1);
  EXPECT_EQ(r[52], 60);
  EXPECT_EQ(r[78], 1);
  EXPECT_EQ(r[79], 1);
  EXPECT_EQ(r[80] * 256 + r[81], 10);
  EXPECT_EQ(r[88], 1);
  for (int i = 89; i <= 92; ++i) EXPECT_EQ(r[i], 1);
  EXPECT_EQ(r[97], 8);
  EXPECT_EQ(r[100], 1);
  EXPECT_EQ(r[103], 6);
  EXPECT_EQ(r[105] * 256 + r[106], 25);
  EXPECT_EQ(r[109], '2');
  EXPECT_EQ(g.ApnServer, kDefaultApnServer);
  EXPECT_EQ(g.MailServer, kDefaultMailServer);
  EXPECT_EQ(g.SenderAddress, DefaultSenderAddress("Some Location"));
  EXPECT_EQ(g.SenderAddress, std::string("Some.Location@") + kMakerMailDomain);
  // Round trip: decoding the defaults gives the same fields back.
  GeneralDbaseObject copy;
  std::memcpy(copy.Record, r, 1024);
  copy.Decode();
  EXPECT_EQ(copy.SiteName, "Some Location");
  EXPECT_EQ(copy.SmtpPort, 25);
  EXPECT_EQ(copy.CarrierCode, '2');
}

// A general record written before the carrier code existed.
void MakeOldRecord(GeneralDbaseObject& g, const std::string& apn) {
  g.SetDefaults();
  std::memset(g.Record + 128, 0, 120);
  std::memcpy(g.Record + 128, apn.data(), apn.size());
  g.Record[108] = 0;
  g.Record[109] = 0;
}

TEST_F(Rb7GeneralDatabase, CarrierRepairWritesOnlyTheFileJustRead) {
  DefaultDatabase();
  const std::string userFile = folder.File("user.dat");
  ASSERT_TRUE(platform::WriteFileAtomically(userFile, std::string("user's own file")));
  host.DatabaseFile = userFile;
  host.FileNamed = 1;
  MakeOldRecord(*General(), CarrierApns[3]);

  const std::string source = folder.File("received.dat");
  DecodeDatabase(source);
  EXPECT_EQ(General()->CarrierPreset, 3);
  EXPECT_EQ(General()->CarrierCode, '2');
  EXPECT_EQ(General()->Record[108], 3);
  EXPECT_EQ(General()->Record[109], '2');
  EXPECT_EQ(host.CarrierCodeRequests, std::vector<int>{3});

  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(source, written));
  ASSERT_EQ(written.size(), size_t(kDatabaseFileSize));
  EXPECT_EQ(written.substr(0, 16), "M7352DAT11      ");
  EXPECT_EQ(uint8_t(written[16 + kImageGeneralOffset + 108]), 3);
  EXPECT_EQ(written[16 + kImageGeneralOffset + 109], '2');
  std::string user;
  ASSERT_TRUE(platform::ReadWholeFile(userFile, user));
  EXPECT_EQ(user, "user's own file");
}

TEST_F(Rb7GeneralDatabase, CarrierRepairWithoutMatchingPresetAndWithoutSourceFile) {
  DefaultDatabase();
  host.DatabaseFile = folder.File("user.dat");
  MakeOldRecord(*General(), "apn.unknown.example");
  DecodeDatabase();  // not read from a file: nothing is written
  EXPECT_EQ(General()->CarrierPreset, 0);
  EXPECT_EQ(General()->CarrierCode, '2');
  EXPECT_EQ(General()->Record[109], '2');
  EXPECT_FALSE(std::filesystem::exists(host.DatabaseFile));
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(Rb7GeneralDatabase, CarrierCodeOfEachPreset) {
  const char codes[8] = {'2', '0', '3', '2', '2', '4', '1', '2'};
  for (int preset = 0; preset < 8; ++preset) {
    MakeOldRecord(*General(), CarrierApns[size_t(preset)]);
    General()->Decode();
    EXPECT_EQ(General()->CarrierPreset, preset);
    EXPECT_EQ(General()->CarrierCode, codes[preset]) << preset;
  }
}

}  // namespace
