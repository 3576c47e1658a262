// File name parts and the exact-extension rule of the database files.
#include <gtest/gtest.h>

#include "platform/core/FileNames.h"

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

}  // namespace
