#include "platform/core/SafeFile.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace platform;

TEST(SafeFile, ReplacesWholeAndKeepsOldOnFailure) {
  fs::path dir = fs::temp_directory_path() / ("safefile_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "a.dat").string();
  ASSERT_TRUE(WriteFileAtomically(path, std::string("old")));
  ASSERT_TRUE(WriteFileAtomically(path, std::string("new content"), 0600));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_EQ(back, "new content");
  struct stat st{};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder that does not exist: reported, nothing written.
  EXPECT_FALSE(WriteFileAtomically((dir / "missing" / "b.dat").string(), std::string("x")));
  // No temporary left behind.
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);
  fs::remove_all(dir);
}
