#include <gtest/gtest.h>

#include "common/voice/MessageImage.h"
#include "common/voice/Phrase.h"

namespace {

using voice::MessageImage;
using Edit = MessageImage::EditResult;

// A phrase of n blocks named `name`, block i filled with `fill + i`.
std::vector<uint8_t> Phrase(size_t blocks, const std::string& name, uint8_t fill) {
  std::vector<uint8_t> p(blocks * 512);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(fill + i / 512);
  if (blocks) std::copy(name.begin(), name.end(), p.begin());
  if (blocks) std::fill(p.begin() + ptrdiff_t(name.size()), p.begin() + 16, 0);
  return p;
}

void Put(MessageImage& image, int entry, const std::vector<uint8_t>& phrase) {
  ASSERT_EQ(image.Put(entry, phrase.data(), phrase.size() / 512), Edit::Done);
}

std::vector<uint8_t> Header() {
  std::vector<uint8_t> h(16, 0);
  std::memcpy(h.data(), "M7340MSG10", 10);
  return h;
}

TEST(MessageImage, EmptyFileIsTheHeaderAndAZeroTableWithoutFill) {
  MessageImage image(voice::VeskVoiceFile);
  const std::vector<uint8_t> file = image.FileBytes();
  ASSERT_EQ(file.size(), 2064u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 16), Header());
  for (size_t i = 16; i < 2064; ++i) ASSERT_EQ(file[i], 0) << i;
}

TEST(MessageImage, WrittenFileIsFilledToWholeTransferBlocksAndReadsBackWithTheFill) {
  MessageImage image(voice::VeskVoiceFile);
  Put(image, 0, Phrase(3, "Door", 0x10));
  EXPECT_EQ(image.Size(), 3600u);
  const std::vector<uint8_t> file = image.FileBytes();
  ASSERT_EQ(file.size(), 4112u);
  for (size_t i = 3600; i < 4112; ++i) ASSERT_EQ(file[i], 0xFF) << i;
  EXPECT_EQ(image.Size(), 3600u);  // the image keeps its length

  MessageImage read(voice::VeskVoiceFile);
  ASSERT_EQ(read.Load(file), MessageImage::LoadResult::Loaded);
  EXPECT_EQ(read.Size(), 4112u);
  EXPECT_EQ(read.Count(0), 3);
  EXPECT_EQ(read.StoredName(0), "Door");
  EXPECT_TRUE(read.Complete());
  // A message put after it goes before the fill.
  Put(read, 1, Phrase(1, "Gate", 0x40));
  EXPECT_EQ(read.Offset(1), 2064u + 1536);
  EXPECT_EQ(read.Bytes()[2064 + 1536 + 511], 0x40);
  EXPECT_EQ(read.Bytes().back(), 0xFF);
  EXPECT_EQ(read.FileBytes().size() % 1024, 16u);
}

TEST(MessageImage, PuttingAndErasingMovesTheLaterMessages) {
  MessageImage image(voice::VeskVoiceFile);
  Put(image, 0, Phrase(3, "A", 0x10));
  Put(image, 512, Phrase(1, "Site", 0x80));
  const uint64_t siteBefore = image.Offset(512);
  EXPECT_EQ(siteBefore, 2064u + 1536);

  Put(image, 5, Phrase(2, "Five", 0x20));
  EXPECT_EQ(image.Offset(5), 2064u + 1536);
  EXPECT_EQ(image.Offset(512), siteBefore + 1024);
  EXPECT_EQ(image.StoredName(512), "Site");
  EXPECT_EQ(image.Bytes()[image.Offset(512) + 100], 0x80);
  EXPECT_EQ(image.Count(5), 2);
  EXPECT_EQ(image.Bytes()[16 + 2 * 5], 0);  // the count, high byte first
  EXPECT_EQ(image.Bytes()[17 + 2 * 5], 2);

  // A shorter phrase shrinks the image; the site follows it down.
  Put(image, 0, Phrase(1, "A1", 0x30));
  EXPECT_EQ(image.Size(), 2064u + 512 * (1 + 2 + 1));
  EXPECT_EQ(image.StoredName(512), "Site");
  EXPECT_EQ(image.StoredName(5), "Five");

  ASSERT_EQ(image.Erase(5), Edit::Done);
  EXPECT_EQ(image.Count(5), 0);
  EXPECT_EQ(image.Size(), 2064u + 1024);
  EXPECT_EQ(image.StoredName(512), "Site");
  ASSERT_EQ(image.Erase(7), Edit::Done);  // nothing there: nothing moves
  EXPECT_EQ(image.Size(), 2064u + 1024);

  std::vector<uint8_t> blocks;
  image.StoreName(512, "Main site name!!");
  ASSERT_TRUE(image.Message(512, blocks));
  ASSERT_EQ(blocks.size(), 512u);
  EXPECT_EQ(std::string(blocks.begin(), blocks.begin() + 16), "Main site name!!");
  EXPECT_EQ(voice::PhraseName(blocks), "Main site name!!");
}

TEST(MessageImage, PhraseOfNoBlocksEmptiesTheEntry) {
  MessageImage image(voice::VeskVoiceFile);
  Put(image, 3, Phrase(2, "X", 1));
  ASSERT_EQ(image.Put(3, nullptr, 0), Edit::Done);
  EXPECT_EQ(image.Count(3), 0);
  EXPECT_EQ(image.Size(), 2064u);
  const std::vector<uint8_t> huge(512, 0);
  EXPECT_EQ(image.Put(3, huge.data(), 65536), Edit::TooLong);
  EXPECT_EQ(image.Size(), 2064u);
}

TEST(MessageImage, FilesWithoutTheHeaderOrTheirTableAreRefused) {
  MessageImage image(voice::VeskVoiceFile);
  Put(image, 0, Phrase(1, "Kept", 9));
  std::vector<uint8_t> file = MessageImage(voice::VeskVoiceFile).FileBytes();
  std::vector<uint8_t> space = file;
  space[10] = ' ';
  std::vector<uint8_t> other = file;
  other[9] = '1';
  other[8] = '2';
  std::vector<uint8_t> tail = file;
  tail[11] = 'x';  // bytes after the terminating zero are not examined
  const std::vector<uint8_t> shortFile(file.begin(), file.begin() + 16 + 1024);
  EXPECT_EQ(image.Load(space), MessageImage::LoadResult::NotMessageFile);
  EXPECT_EQ(image.Load(other), MessageImage::LoadResult::NotMessageFile);
  EXPECT_EQ(image.Load(shortFile), MessageImage::LoadResult::NotMessageFile);
  EXPECT_EQ(image.StoredName(0), "Kept");  // unchanged
  EXPECT_EQ(image.Load(tail), MessageImage::LoadResult::Loaded);
  EXPECT_EQ(image.Count(0), 0);
}

TEST(MessageImage, CountsBeyondTheFileLeaveThoseEntriesUnusableAndUntouched) {
  MessageImage source(voice::VeskVoiceFile);
  Put(source, 2, Phrase(2, "Two", 0x20));
  Put(source, 512, Phrase(4, "Site", 0x50));
  std::vector<uint8_t> file = source.FileBytes();
  file.resize(2064 + 1024 + 512);  // the site message is cut short
  MessageImage image(voice::VeskVoiceFile);
  ASSERT_EQ(image.Load(file), MessageImage::LoadResult::Loaded);
  EXPECT_FALSE(image.Complete());
  EXPECT_TRUE(image.Usable(2));
  EXPECT_FALSE(image.Usable(512));
  EXPECT_FALSE(image.Usable(513));  // lies after the end, even without blocks
  EXPECT_EQ(image.StoredName(2), "Two");
  EXPECT_EQ(image.StoredName(512), "");

  const std::vector<uint8_t> before = image.Bytes();
  const std::vector<uint8_t> one = Phrase(1, "New", 1);
  EXPECT_EQ(image.Put(512, one.data(), 1), Edit::Corrupt);
  EXPECT_EQ(image.Put(513, one.data(), 1), Edit::Corrupt);
  EXPECT_EQ(image.Erase(512), Edit::Corrupt);
  std::vector<uint8_t> blocks;
  EXPECT_FALSE(image.Message(512, blocks));
  image.StoreName(512, "Never");
  EXPECT_EQ(image.Bytes(), before);

  // The entries before the cut still take edits; the cut one moves along.
  Put(image, 2, Phrase(3, "Three", 0x30));
  EXPECT_EQ(image.Size(), before.size() + 512);
  EXPECT_FALSE(image.Usable(512));
}

TEST(MessageImage, OffsetsAndUnusedCountsBeyondFourGigabytes) {
  std::vector<uint8_t> file = Header();
  file.resize(2064, 0);
  for (int e = 0; e < 1024; ++e) {
    file[16 + 2 * size_t(e)] = 0xFF;
    file[17 + 2 * size_t(e)] = 0xFF;
  }
  MessageImage image(voice::VeskVoiceFile);
  ASSERT_EQ(image.Load(file), MessageImage::LoadResult::Loaded);
  EXPECT_EQ(image.Offset(521), 2064u + uint64_t(512) * 521 * 65535);
  EXPECT_FALSE(image.Usable(0));
  EXPECT_FALSE(image.Complete());
  // The unused counts stay in the image and go back to the file.
  EXPECT_EQ(image.Count(1023), 65535);
  EXPECT_EQ(image.FileBytes()[16 + 2 * 1023], 0xFF);
}

TEST(MessageImage, NamesAreReadWithinWhatIsThere) {
  EXPECT_EQ(voice::PhraseName(std::vector<uint8_t>{'A', 'b', 'c'}), "Abc");
  EXPECT_EQ(voice::PhraseName(std::vector<uint8_t>{}), "");
  std::vector<uint8_t> full(20, 'x');
  EXPECT_EQ(voice::PhraseName(full), std::string(16, 'x'));  // no terminator: 16 characters
  EXPECT_EQ(voice::NameBlock("A name longer than sixteen", 0xFF).size(), 512u);
  EXPECT_EQ(voice::PhraseName(voice::NameBlock("A name longer than sixteen", 0xFF)), "A name longer th");
}

TEST(MessageImage, DurationsCountTheBlocksAfterTheNameBlock) {
  const struct {
    unsigned count;
    const char* text;
  } cases[] = {{0, "0.000"}, {1, "0.000"}, {2, "0.063"}, {17, "1.000"}, {161, "10.000"}, {65535, "4095.875"}};
  for (const auto& c : cases) EXPECT_EQ(voice::DurationText(c.count), c.text) << c.count;
}

}  // namespace
