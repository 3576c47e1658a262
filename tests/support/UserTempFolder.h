// A folder of a test's own that is also the user's temporary folder (TMPDIR)
// while the object lives: what a program puts in its temporary files lands
// there, and the folder goes with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace testsupport {

class UserTempFolder {
 public:
  explicit UserTempFolder(const std::string& prefix) {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            (prefix + std::to_string(getpid()) + "_" + std::to_string(++n));
    std::filesystem::create_directories(path_);
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir_ = true;
      savedTmpdir_ = t;
    }
    setenv("TMPDIR", path_.c_str(), 1);
  }
  ~UserTempFolder() {
    if (hadTmpdir_) setenv("TMPDIR", savedTmpdir_.c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  UserTempFolder(const UserTempFolder&) = delete;
  UserTempFolder& operator=(const UserTempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string savedTmpdir_;
  bool hadTmpdir_ = false;
};

}  // namespace testsupport
