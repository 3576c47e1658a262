#include "platform/core/SafeFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, unsigned mode) {
  // A temporary name of its own beside the target: two writers of one file
  // never share a temporary, and a stale one from a crash is never reused.
  std::string tmpl = path + ".tmpXXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  bool ok = ::fchmod(fd, mode_t(mode)) == 0;
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    p += n;
    left -= size_t(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && std::rename(name.data(), path.c_str()) == 0) return true;
  // The caller may report errno: the clean-up keeps the cause.
  const int cause = errno;
  ::unlink(name.data());
  errno = cause;
  return false;
}

std::vector<std::string> RemoveStaleTemporaries(const std::string& path) {
  std::vector<std::string> removed;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string stem = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0) continue;
    bool unique = true;  // the six characters mkostemp fills in
    for (size_t i = stem.size(); i < name.size(); ++i)
      if (!std::isalnum(static_cast<unsigned char>(name[i]))) unique = false;
    std::error_code typeError;
    if (!unique || !it->is_regular_file(typeError) || it->is_symlink(typeError)) continue;
    if (::unlink(it->path().c_str()) == 0) removed.push_back(it->path().string());
  }
  return removed;
}

bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode) {
  return WriteFileAtomically(path, content.data(), content.size(), mode);
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& content, unsigned mode) {
  return WriteFileAtomically(path, content.data(), content.size(), mode);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  std::string s;
  if (!ReadWholeFile(path, s)) return false;
  out.assign(s.begin(), s.end());
  return true;
}

bool MakeFolders(const std::string& path, unsigned mode) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(trimmed.substr(0, slash), mode)) return false;
  if (mkdir(trimmed.c_str(), mode) == 0 || errno == EEXIST) {
    if (stat(trimmed.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
  }
  return false;
}

FILE* CreateTempFile(const std::string& pattern, std::string& path) {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  path = (folder / pattern).string();
  const char* x = std::strstr(pattern.c_str(), "XXXXXX");
  if (!x) {
    errno = EINVAL;
    return nullptr;
  }
  const int suffix = int(std::strlen(x + 6));
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  const int fd = mkostemps(name.data(), suffix, O_CLOEXEC);
  if (fd < 0) return nullptr;
  path = name.data();
  FILE* file = ::fdopen(fd, "w+b");
  if (!file) {
    const int cause = errno;
    ::close(fd);
    ::unlink(name.data());
    errno = cause;
  }
  return file;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace platform
