#include "platform/vcl/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdlib>
#include <mutex>

namespace vcl {

namespace {
std::mutex g_mutex;
std::string g_base, g_program, g_help, g_book;

std::string WithSlash(std::string s) {
  if (!s.empty() && s.back() != '/') s += '/';
  return s;
}

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}
}  // namespace

std::string SettingsBase() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_base.empty()) return WithSlash(g_base);
  if (auto v = Env("VESK_SETTINGS_ROOT"); !v.empty()) return WithSlash(v);
  if (auto v = Env("XDG_CONFIG_HOME"); !v.empty()) return WithSlash(v);
  return WithSlash(QDir::homePath().toStdString()) + ".config/";
}

void SetSettingsBase(const std::string& base) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_base = base;
}

std::string SettingsFolder(const std::string& maker, const std::string& model) {
  return SettingsBase() + WithSlash(maker) + WithSlash(model);
}

namespace {
// The program folder; the caller holds the lock.
std::string ProgramFolderLocked() {
  if (!g_program.empty()) return WithSlash(g_program);
  if (auto v = Env("VESK_PROGRAM_DIR"); !v.empty()) return WithSlash(v);
  if (QCoreApplication::instance()) return WithSlash(QCoreApplication::applicationDirPath().toStdString());
  return "./";
}
}  // namespace

std::string ProgramFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return ProgramFolderLocked();
}

void SetProgramFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_program = folder;
}

std::string HelpFolder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_help.empty()) return WithSlash(g_help);
  if (auto v = Env("VESK_HELP_DIR"); !v.empty()) return WithSlash(v);
  return g_book.empty() ? std::string() : ProgramFolderLocked() + WithSlash(g_book);
}

void SetHelpBook(const std::string& name) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_book = name;
}

void SetHelpFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_help = folder;
}

bool ForceDirectories(const std::string& folder) {
  return !folder.empty() && QDir().mkpath(QString::fromStdString(folder));
}

}  // namespace vcl
