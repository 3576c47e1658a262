// File name parts and the exact-extension rule of the database files.
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/FileNames.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(FileNamesTest, TheExtensionIsKeptOnlyWhenItIsExactlyTheOneAsked) {
  struct Case {
    const char *name, *expected;
  } cases[] = {
      {"/d/Pump", "/d/Pump.DAT"},         {"/d/Pump.dat", "/d/Pump.DAT"}, {"/d/Pump.DAT", "/d/Pump.DAT"},
      {"/d/Pump.Dat", "/d/Pump.DAT"},     {"/d/Pump.x.dat", "/d/Pump.x.DAT"},
      {"/d.v2/Pump", "/d.v2/Pump.DAT"},   {"Pump", "Pump.DAT"},           {"/d/Pump.", "/d/Pump.DAT"},
      {"/d/Pump.DATA", "/d/Pump.DAT"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::WithExactExtension(c.name, ".DAT"), c.expected) << c.name;
}

TEST(FileNamesTest, FolderAndNameSplitAtTheLastSlash) {
  EXPECT_EQ(platform::FilePathOf("/data/site/North Well.dat"), "/data/site/");
  EXPECT_EQ(platform::FileNameOf("/data/site/North Well.dat"), "North Well.dat");
  EXPECT_EQ(platform::FilePathOf("North Well.dat"), "");
  EXPECT_EQ(platform::FileNameOf("North Well.dat"), "North Well.dat");
  EXPECT_EQ(platform::FileNameOf("/data/"), "");
}

TEST(FileNamesTest, IsFileHoldsOnlyForAnExistingFile) {
  testsupport::TempFolder dir("filenames");
  ASSERT_FALSE(dir.Path().empty());
  const std::string file = dir.File("North Well.dat"), link = dir.File("link.dat");
  std::ofstream(file) << "x";
  ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
  EXPECT_TRUE(platform::IsFile(file));
  EXPECT_TRUE(platform::IsFile(link));
  EXPECT_FALSE(platform::IsFile(dir.Path()));
  EXPECT_FALSE(platform::IsFile(dir.File("missing.dat")));
  EXPECT_FALSE(platform::IsFile(""));
}

}  // namespace
