#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

#include "common/voice/MuLaw.h"
#include "rb7/shell/Rb6Messages.h"

namespace {

// An Rb6 message file: the 37 counts, then each message's blocks holding its
// bytes, the end mark and filler.
std::vector<uint8_t> Rb6File(const std::vector<std::pair<int, std::vector<uint8_t>>>& messages,
                             size_t extraBlocks = 0) {
  std::vector<uint8_t> file(4096, 0);
  for (const auto& [m, bytes] : messages) {
    const size_t blocks = (bytes.size() + 2 + 4095) / 4096 + extraBlocks;
    file[2 * size_t(m)] = uint8_t(blocks >> 8);
    file[2 * size_t(m) + 1] = uint8_t(blocks);
    std::vector<uint8_t> space(blocks * 4096, 0x11);
    std::copy(bytes.begin(), bytes.end(), space.begin());
    space[bytes.size()] = space[bytes.size() + 1] = 0xFF;
    file.insert(file.end(), space.begin(), space.end());
  }
  return file;
}

TEST(Rb6Messages, MessagesAreReadUpToTheirEndMarkAndKeptWithoutSound) {
  bool overflow = true;
  EXPECT_TRUE(rb7::ReadRb6Messages(std::vector<uint8_t>(4096, 0), overflow).empty());
  EXPECT_FALSE(overflow);

  const auto messages =
      rb7::ReadRb6Messages(Rb6File({{0, std::vector<uint8_t>(5000, 0x23)}, {30, {}}, {36, {1, 2, 3}}}), overflow);
  EXPECT_FALSE(overflow);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].number, 0);
  EXPECT_EQ(messages[0].adpcm.size(), 5000u);
  EXPECT_EQ(messages[1].number, 30);
  EXPECT_TRUE(messages[1].adpcm.empty());  // starts with its end mark
  EXPECT_EQ(messages[2].adpcm, (std::vector<uint8_t>{1, 2, 3}));

  // Without an end mark: all of its blocks but the last byte; blocks beyond
  // the end of a short file are not there.
  std::vector<uint8_t> noMark(4096 + 4096, 0x44);
  std::fill(noMark.begin(), noMark.begin() + 4096, 0);
  noMark[1] = 1;
  noMark[5] = 2;  // message 2: two blocks beyond the end
  const auto cut = rb7::ReadRb6Messages(noMark, overflow);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].adpcm.size(), 4095u);
  EXPECT_EQ(cut[1].number, 2);
  EXPECT_TRUE(cut[1].adpcm.empty());
}

TEST(Rb6Messages, MessageOfMoreBlocksThanTheBufferHoldsStopsTheReading) {
  std::vector<uint8_t> file = Rb6File({{1, {9, 9}}});
  file[4] = uint8_t(1221 >> 8);
  file[5] = uint8_t(1221 & 0xFF);  // message 2
  bool overflow = false;
  const auto messages = rb7::ReadRb6Messages(file, overflow);
  EXPECT_TRUE(overflow);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].number, 1);
}

TEST(Rb6Messages, DefaultAndDatabaseNames) {
  const struct {
    int message;
    const char *file, *embedded;
  } defaults[] = {{0, "Alarm1", "Alarm 1"},
                  {29, "Alarm30", "Alarm 30"},
                  {30, "Group1", "Group 1"},
                  {35, "Group6", "Group 6"},
                  {36, "SiteID", "SiteID"}};
  for (const auto& d : defaults) {
    EXPECT_EQ(rb7::DefaultRb6Name(d.message).file, d.file);
    EXPECT_EQ(rb7::DefaultRb6Name(d.message).embedded, d.embedded);
  }

  std::vector<uint8_t> db(rb7::kRb6DatabaseSize, 0);
  auto put = [&](size_t at, const char* text, size_t n) { std::memcpy(db.data() + at, text, n); };
  put(2048 + 80 * 2, "Pump/Motor\\1    ", 16);
  put(2048 + 80 * 3, "AB\0CD  \0\0      ", 16);
  put(2048 + 80 * 4, "Sixteen chars!!!", 16);
  put(64 * 31 - 448, "North yard      ", 16);
  const struct {
    int message;
    const char* name;
  } named[] = {{2, "Pump_Motor_1"}, {3, "AB"},          {4, "Sixteen chars!!!"}, {0, "Alarm1"},
               {30, "SiteID"},      {31, "North yard"}, {36, "Group6"}};
  for (const auto& n : named) {
    EXPECT_EQ(rb7::Rb6DatabaseName(db, n.message).file, n.name) << n.message;
    EXPECT_EQ(rb7::Rb6DatabaseName(db, n.message).embedded, n.name) << n.message;
  }
  // Message 30 reads the field at 4448, message 36 the one at 1856.
  put(4448, "Plant", 5);
  put(1856, "Night crew", 10);
  EXPECT_EQ(rb7::Rb6DatabaseName(db, 30).file, "Plant");
  EXPECT_EQ(rb7::Rb6DatabaseName(db, 36).file, "Night crew");
}

TEST(Rb6Messages, ConverterTableKeepsThePinnedRows) {
  const struct {
    int sample;
    uint8_t byte;
  } rows[] = {{0, 0x01}, {2000, 0x54}, {2047, 0x7E}, {2048, 0x7F}, {2049, 0xFE}, {2100, 0xD2}, {4095, 0x81}};
  for (const auto& r : rows) EXPECT_EQ(voice::EncodeMuLaw12(r.sample), r.byte) << r.sample;
}

// The loudness of a mu-law byte: its step 0-127.
int Step(uint8_t b) { return b >= 0x80 ? (b == 0xFF ? 0 : 256 - b) : (b == 0x7F ? 0 : 128 - b); }

TEST(Rb6Messages, PhraseIsANameBlockOfZerosTheCodesAndFillAtTheChosenLevel) {
  voice::OkiAdpcmDecoder decoder;
  const voice::LegacyMessage silent{30, {}};
  const std::vector<uint8_t> empty = rb7::Rb6Phrase(decoder, silent, "SiteID", 100);
  ASSERT_EQ(empty.size(), 512u);
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 7), std::string("SiteID\0", 7));
  EXPECT_TRUE(std::all_of(empty.begin() + 6, empty.end(), [](uint8_t b) { return b == 0; }));

  // A loud swing: rising codes then falling ones, 300 bytes = 600 samples.
  voice::LegacyMessage loud{0, {}};
  for (int i = 0; i < 300; ++i) loud.adpcm.push_back(i % 40 < 20 ? 0x77 : 0xFF);
  auto loudest = [](const std::vector<uint8_t>& phrase) {
    int step = 0;
    for (size_t i = 512; i < 512 + 600; ++i) step = std::max(step, Step(phrase[i]));
    return step;
  };
  voice::OkiAdpcmDecoder d1, d2, d3;
  const std::vector<uint8_t> full = rb7::Rb6Phrase(d1, loud, "Alarm 1", 100);
  const std::vector<uint8_t> half = rb7::Rb6Phrase(d2, loud, "Alarm 1", 50);
  ASSERT_EQ(full.size(), 512u + 1024u);
  EXPECT_TRUE(std::all_of(full.begin() + 512 + 600, full.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(loudest(full), 127);
  // Half of full scale is about 1024 counts of 2047.
  EXPECT_NEAR(loudest(half), Step(voice::EncodeMuLaw12(2048 + 1023)), 1);
  const std::vector<uint8_t> unlevelled = rb7::Rb6Phrase(d3, loud, "Alarm 1", -1);
  EXPECT_NE(unlevelled, full);
}

}  // namespace
