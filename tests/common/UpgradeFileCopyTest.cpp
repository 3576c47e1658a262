// The in-memory copy of an upgrade file: the file is only read, whatever
// is done to the copy, and reads stay inside the copy.
#include "common/upgrade/UpgradeFileCopy.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using upgrade::BlockReader;
using upgrade::kBlockSize;
using upgrade::UpgradeFileCopy;

namespace {

class UpgradeFileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "upgradecopyXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    dir_ = name.data();
  }
  void TearDown() override {
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    files_.push_back(path);
    return path;
  }
  static std::vector<uint8_t> ReadBack(const std::string& path) {
    std::vector<uint8_t> out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
      std::fclose(f);
    }
    return out;
  }
  std::string dir_;
  std::vector<std::string> files_;
};

TEST_F(UpgradeFileCopyTest, PaddingAndAddedBlocksStayInTheCopy) {
  std::vector<uint8_t> bytes(kBlockSize + 1);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  const std::string path = Write("module.upg", bytes);
  UpgradeFileCopy copy;
  ASSERT_EQ(copy.Read(path), UpgradeFileCopy::ReadResult::Ok);
  EXPECT_EQ(copy.WholeBlocks(), 1);
  EXPECT_EQ(copy.PadToBlocks(0xFF), size_t(kBlockSize - 1));
  EXPECT_EQ(copy.Length(), size_t(2 * kBlockSize));
  EXPECT_EQ(copy.Block(1)[1], 0xFF);
  std::vector<uint8_t> extra(kBlockSize, 0x5A);
  copy.AppendBlock(extra.data());
  copy.BlockForWriting(0)[0] = 0x99;
  EXPECT_EQ(copy.WholeBlocks(), 3);
  EXPECT_EQ(ReadBack(path), bytes);
  EXPECT_EQ(copy.PadToBlocks(0xFF), 0u);  // already whole
}

TEST_F(UpgradeFileCopyTest, TheReaderNeverLeavesTheCopy) {
  std::vector<uint8_t> bytes(2 * kBlockSize + 100);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i / kBlockSize + 1);
  UpgradeFileCopy copy;
  ASSERT_EQ(copy.Read(Write("two.upg", bytes)), UpgradeFileCopy::ReadResult::Ok);
  BlockReader reader;
  reader.Attach(&copy);
  reader.Seek(1);
  uint8_t block[kBlockSize] = {};
  EXPECT_TRUE(reader.ReadNext(block));
  EXPECT_EQ(block[0], 2);
  // The 100-byte tail is not a whole block: the buffer keeps block 1.
  block[5] = 0x77;
  EXPECT_FALSE(reader.ReadNext(block));
  EXPECT_FALSE(reader.ReadNext(block));
  EXPECT_EQ(block[0], 2);
  EXPECT_EQ(block[5], 0x77);
  EXPECT_EQ(copy.Block(2), nullptr);
  EXPECT_EQ(copy.Block(-1), nullptr);
  EXPECT_FALSE(copy.BlockStartsWith(7, ""));
}

TEST_F(UpgradeFileCopyTest, FindsTheFirstMarkedBlockWithinItsRange) {
  std::vector<uint8_t> bytes(4 * kBlockSize, 0);
  std::memcpy(bytes.data() + 2 * kBlockSize, "MARK", 4);
  std::memcpy(bytes.data() + 3 * kBlockSize, "MARK", 4);
  UpgradeFileCopy copy;
  ASSERT_EQ(copy.Read(Write("marks.upg", bytes)), UpgradeFileCopy::ReadResult::Ok);
  EXPECT_EQ(copy.FindBlockStartingWith("MARK"), 2);
  EXPECT_EQ(copy.FindBlockStartingWith("MARK", 3), 3);
  EXPECT_EQ(copy.FindBlockStartingWith("MARK", 0, 2), -1);  // blocks 0 and 1 only
  EXPECT_EQ(copy.FindBlockStartingWith("NONE"), -1);
}

TEST_F(UpgradeFileCopyTest, AFileThatCannotBeUsedLeavesTheCopyEmpty) {
  UpgradeFileCopy copy;
  EXPECT_EQ(copy.Read(dir_ + "/missing.upg"), UpgradeFileCopy::ReadResult::CannotOpen);
  EXPECT_TRUE(copy.Empty());
  const std::string big = Write("big.upg", std::vector<uint8_t>(3 * kBlockSize, 1));
  EXPECT_EQ(copy.Read(big, 2 * kBlockSize), UpgradeFileCopy::ReadResult::TooLarge);
  EXPECT_TRUE(copy.Empty());
  EXPECT_EQ(copy.Read(dir_), UpgradeFileCopy::ReadResult::CannotOpen);  // a folder
}

}  // namespace
