// A folder of a test's own that is also the user's temporary folder (TMPDIR)
// while the object lives: what a program puts in its temporary files lands
// there, and the folder goes with everything in it afterwards.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace testsupport {

class UserTempFolder {
 public:
  explicit UserTempFolder(const std::string& prefix) : folder_(prefix), path_(folder_.Path()) {
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmpdir_ = true;
      savedTmpdir_ = t;
    }
    if (!path_.empty()) setenv("TMPDIR", path_.c_str(), 1);
  }
  ~UserTempFolder() {
    if (hadTmpdir_) setenv("TMPDIR", savedTmpdir_.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  UserTempFolder(const UserTempFolder&) = delete;
  UserTempFolder& operator=(const UserTempFolder&) = delete;

  // Empty when the folder could not be made.
  const std::filesystem::path& Path() const { return path_; }

 private:
  TempFolder folder_;  // made with a name no other folder has, removed last
  std::filesystem::path path_;
  std::string savedTmpdir_;
  bool hadTmpdir_ = false;
};

}  // namespace testsupport
