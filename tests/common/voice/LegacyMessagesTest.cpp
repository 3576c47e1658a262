#include <gtest/gtest.h>

#include "common/voice/LegacyMessages.h"
#include "common/voice/MuLaw.h"
#include "common/voice/Phrase.h"
#include "tests/common/voice/VoiceTestFiles.h"

namespace {

using namespace voice;

using voicetest::ZtqData;
using voicetest::ZtqEnd;
using voicetest::ZtwFile;

TEST(LegacyMessages, ZtqMessagesAreNumberedByTheirEndRecords) {
  std::vector<uint8_t> file;
  ZtqEnd(file);
  ZtqEnd(file);
  ZtqEnd(file);
  ZtqData(file, 2, 0x12);
  ZtqEnd(file);
  ZtqData(file, 1, 0x34);  // not ended by the file: taken as it stands
  file.insert(file.end(), 100, 0x77);  // a part record is ignored
  bool overflow = true;
  const std::vector<LegacyMessage> messages = ReadZtqMessages(file, overflow);
  EXPECT_FALSE(overflow);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].number, 3);  // alarm 4
  EXPECT_EQ(messages[0].adpcm, std::vector<uint8_t>(508, 0x12));
  EXPECT_EQ(messages[1].number, 4);
  EXPECT_EQ(messages[1].adpcm.size(), 254u);
  EXPECT_EQ(DefaultFileName(KindOfMessage(LegacyKind::Ztq, messages[0].number)), "Alarm_4");
  EXPECT_FALSE(HasThreeFFs(file));
}

TEST(LegacyMessages, ZtqMessageLongerThanTheBufferEndsTheReading) {
  std::vector<uint8_t> file;
  ZtqData(file, 3, 0x11);
  ZtqEnd(file);
  ZtqData(file, int(kMaxZtqRecords) + 1, 0x22);
  ZtqEnd(file);
  ZtqData(file, 1, 0x33);
  bool overflow = false;
  const std::vector<LegacyMessage> messages = ReadZtqMessages(file, overflow);
  EXPECT_TRUE(overflow);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 0);
  // The largest message is still taken.
  file.clear();
  ZtqData(file, int(kMaxZtqRecords), 0x22);
  EXPECT_EQ(ReadZtqMessages(file, overflow).size(), 1u);
  EXPECT_FALSE(overflow);
}

TEST(LegacyMessages, ZtwMessageSoundEndsAtItsFirstPairOfFFs) {
  std::vector<uint8_t> sound(5000);
  for (size_t i = 0; i < sound.size(); ++i) sound[i] = uint8_t(i % 200);
  std::vector<uint8_t> file = ZtwFile({{0, sound}, {240, {0x01, 0xFF, 0x02}}, {248, {}}});
  bool overflow = true;
  std::vector<LegacyMessage> messages = ReadZtwMessages(file, overflow);
  EXPECT_FALSE(overflow);
  // Message 248 has blocks but no sound: no phrase for it.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].number, 0);
  EXPECT_EQ(messages[0].adpcm, sound);
  EXPECT_EQ(messages[1].number, 240);
  EXPECT_EQ(messages[1].adpcm, (std::vector<uint8_t>{0x01, 0xFF, 0x02}));  // a lone 0xFF is sound

  // Without an end mark all but the last byte of the blocks are sound; the
  // blocks the file does not hold are not read.
  std::vector<uint8_t> open(4096, 0);
  open[0] = 0;
  open[1] = 3;  // three blocks, but the file holds one and a half
  open.insert(open.end(), 6144, 0x21);
  messages = ReadZtwMessages(open, overflow);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].adpcm.size(), 6143u);
  // Counts that point past the end of the file give nothing.
  std::vector<uint8_t> counts(100, 0);
  counts[1] = 9;
  EXPECT_TRUE(ReadZtwMessages(counts, overflow).empty());
}

TEST(LegacyMessages, ZtwMessageLongerThanTheBufferEndsTheReading) {
  std::vector<uint8_t> big(kMaxLegacyMessageBytes + 1, 0x12);
  const std::vector<uint8_t> file = ZtwFile({{3, {0x40, 0x41}}, {7, big}, {9, {0x50}}});
  bool overflow = false;
  const std::vector<LegacyMessage> messages = ReadZtwMessages(file, overflow);
  EXPECT_TRUE(overflow);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 3);
}

TEST(LegacyMessages, CentringAndLevel) {
  std::vector<int32_t> s{2100, 2200, 2300, 2400};
  RemoveDcOffset(s, s.size());  // mean 2250: + trunc(-203) = -203
  EXPECT_EQ(s, (std::vector<int32_t>{1897, 1997, 2097, 2197}));

  // At 50 % a positive peak lands at 2048 + 1023, a negative one of the same
  // size at 2048 - 1024.
  std::vector<int32_t> up{2048, 2048 + 600, 2048 - 300};
  AdjustLevel(up, up.size(), 50);
  EXPECT_EQ(up[1], 2048 + 1023);
  std::vector<int32_t> down{2048, 2048 - 600, 2048 + 300};
  AdjustLevel(down, down.size(), 50);
  EXPECT_EQ(down[1], 2048 - 1024);
  // At 100 % the peak reaches full scale (within the last step of the
  // single-precision factor).
  std::vector<int32_t> full{2048 + 10, 2048 - 5};
  AdjustLevel(full, full.size(), 100);
  EXPECT_GE(full[0], 4094);
  EXPECT_LE(full[0], 4095);
  std::vector<int32_t> silent{2048, 2048};
  AdjustLevel(silent, 2, 100);
  EXPECT_EQ(silent, (std::vector<int32_t>{2048, 2048}));
  // Only the first n samples count and change.
  std::vector<int32_t> part{2048 + 100, 2048 + 1000};
  AdjustLevel(part, 1, 100);
  EXPECT_GE(part[0], 4094);
  EXPECT_EQ(part[1], 2048 + 1000);
}

TEST(LegacyMessages, ZtqSoundIsResampledByFiveQuarters) {
  // 100 records: 25400 bytes, 50800 samples, 4 x 50800 - 6 interpolated,
  // every 3.2th taken: 63499, all but the last encoded.
  std::vector<int32_t> r(50800);
  for (size_t i = 0; i < r.size(); ++i) r[i] = int32_t(1000 + (i * 13) % 2000);
  EXPECT_EQ(ResampleZtq(r).size(), 63499u);
  const std::vector<uint8_t> bytes = FinishZtqPhrase(r, -1);
  ASSERT_EQ(bytes.size(), 63499u);
  EXPECT_EQ(bytes.back(), 0xFF);
  EXPECT_EQ(BuildPhrase("Alarm 1", 0, bytes).size(), 512u * (1 + 125));

  // Doubling twice puts the means of neighbours between the samples.
  // 100 200 300 -> 100 150 200 250 -> 100 125 150 175 200 225 (4n - 6),
  // of which positions 0 and 3.2 are taken.
  const std::vector<int32_t> q = ResampleZtq({100, 200, 300});
  EXPECT_EQ(q, (std::vector<int32_t>{100, 175}));
  EXPECT_TRUE(ResampleZtq({7}).empty());
}

TEST(LegacyMessages, ZtwPhraseIsCentredLevelledAndEncoded) {
  std::vector<int32_t> s{2048 + 100, 2048 - 100, 2048 + 100, 2048 - 100};
  // The mean 2048 moves every sample by trunc(2047 - 2048) = -1; the
  // levelling then takes the peak of -101 to full scale: 99 becomes 2006.
  std::vector<uint8_t> bytes = FinishZtwPhrase(s, 100);
  ASSERT_EQ(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], EncodeMuLaw12(2048 + 2006));
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(FinishZtwPhrase(s, -1)[0], EncodeMuLaw12(2047 + 100));
}

TEST(LegacyMessages, MessageNumbersNameAlarmsTheSiteAndGroups) {
  const struct {
    LegacyKind kind;
    int number;
    const char* file;
    const char* embedded;
  } cases[] = {
      {LegacyKind::Ztq, 0, "Alarm_1", "Alarm 1"},     {LegacyKind::Ztq, 109, "Alarm_110", "Alarm 110"},
      {LegacyKind::Ztq, 110, "SiteID", "SiteID"},     {LegacyKind::Ztq, 111, "Group_1", "Group 1"},
      {LegacyKind::Ztq, 118, "Group_8", "Group 8"},   {LegacyKind::Ztw, 239, "Alarm_240", "Alarm 240"},
      {LegacyKind::Ztw, 240, "SiteID", "SiteID"},     {LegacyKind::Ztw, 248, "Group_8", "Group 8"},
  };
  for (const auto& c : cases) {
    const MessageKind m = KindOfMessage(c.kind, c.number);
    EXPECT_EQ(DefaultFileName(m), c.file) << c.number;
    EXPECT_EQ(DefaultEmbeddedName(m), c.embedded) << c.number;
  }
}

TEST(LegacyMessages, DatabaseNamesAreTrimmedFieldsOfTheOlderDatabases) {
  std::vector<uint8_t> ztq(LegacyDatabaseSize(LegacyKind::Ztq), 0);
  auto field = [](std::vector<uint8_t>& db, size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), db.begin() + ptrdiff_t(at));
  };
  field(ztq, 2048 + 80 * 3, "Pump failure    ");  // 16 characters with trailing blanks
  field(ztq, 10848, "North Station");
  field(ztq, 1536, "Operators");
  field(ztq, 1536 - 64 * 7, "Night shift");
  field(ztq, 2048 + 80 * 4, std::string("Tank\0high", 9));
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Alarm, 4}), "Pump failure");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Site, 0}), "North Station");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Group, 1}), "Operators");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Group, 8}), "Night shift");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Group, 9}), "");  // groups 1-8 only
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Alarm, 5}), "Tank");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztq, ztq, {MessageRole::Alarm, 6}), "");

  std::vector<uint8_t> ztw(LegacyDatabaseSize(LegacyKind::Ztw), ' ');
  field(ztw, 21248, "Plant");
  field(ztw, 2048 + 80 * 239, "Last alarm");
  field(ztw, 1536 - 64, "Second group");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztw, ztw, {MessageRole::Site, 0}), "Plant");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztw, ztw, {MessageRole::Alarm, 240}), "Last alarm");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztw, ztw, {MessageRole::Group, 2}), "Second group");
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztw, ztw, {MessageRole::Group, 3}), "");  // all blanks
  EXPECT_EQ(LegacyDatabaseName(LegacyKind::Ztw, std::vector<uint8_t>(100), {MessageRole::Site, 0}), "");
}

TEST(LegacyMessages, FileNamesStayInsideTheFolderAndRepeatsGetTheirOwn) {
  const struct {
    const char* name;
    const char* safe;
  } cases[] = {
      {"Pump 1", "Pump 1"}, {"a/b", "a_b"}, {"..\\..\\x", ".._.._x"}, {"..", "Alarm_1"},
      {".", "Alarm_1"},     {"", "Alarm_1"}, {"tab\there", "tab_here"}, {"/", "_"},
  };
  for (const auto& c : cases) EXPECT_EQ(SafeFileName(c.name, "Alarm_1"), c.safe) << c.name;

  UniqueNames names;
  EXPECT_EQ(names.Take("Pump"), "Pump");
  EXPECT_EQ(names.Take("Pump"), "Pump_2");
  EXPECT_EQ(names.Take("Pump_2"), "Pump_2_2");
  EXPECT_EQ(names.Take("Pump"), "Pump_3");
  EXPECT_EQ(names.Take("pump"), "pump");
}

}  // namespace
