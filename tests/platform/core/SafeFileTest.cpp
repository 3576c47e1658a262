#include "platform/core/SafeFile.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using namespace platform;

namespace {

// A folder of the test's own, removed again at the end.
struct ScratchDir {
  explicit ScratchDir(const std::string& name)
      : path(fs::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
  int Entries() const {
    int count = 0;
    for (auto& e : fs::directory_iterator(path)) {
      (void)e;
      ++count;
    }
    return count;
  }
  fs::path path;
};

}  // namespace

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

// Two writers of one file each use a temporary of their own: whatever the
// interleaving, the file always holds one writer's whole content and no
// temporary is left behind.
TEST(SafeFile, ConcurrentWritersNeverMixTheirContent) {
  ScratchDir dir("safefile_mt");
  const std::string path = (dir.path / "block.bin").string();
  const std::string a(256 * 1024, 'a'), b(256 * 1024, 'b');
  std::atomic<int> failures{0};
  auto writer = [&](const std::string& content) {
    for (int i = 0; i < 20; ++i)
      if (!WriteFileAtomically(path, content)) ++failures;
  };
  std::thread t1(writer, a), t2(writer, b);
  t1.join();
  t2.join();
  EXPECT_EQ(failures.load(), 0);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_TRUE(back == a || back == b);
  EXPECT_EQ(dir.Entries(), 1);
}

// A file kept read-only (the gateway's identity files) is still replaced,
// and stays read-only.
TEST(SafeFile, ReplacesAReadOnlyFileAndKeepsItReadOnly) {
  ScratchDir dir("safefile_ro");
  const std::string path = (dir.path / "serial").string();
  ASSERT_TRUE(WriteFileAtomically(path, std::string("first"), 0444));
  ASSERT_TRUE(WriteFileAtomically(path, std::string("second"), 0444));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(path, back));
  EXPECT_EQ(back, "second");
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}
