#include "platform/cp210x/Manufacturing.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace fs = std::filesystem;

namespace cp210x {

// What has been programmed into one device: pending until the bridge is
// reset, then what the device reads back with.
struct Identity {
  std::optional<uint16_t> pid;
  std::optional<std::string> product, serial;
};

namespace {

std::mutex g_mutex;
std::optional<Config> g_config;  // empty: the defaults
std::vector<std::string> g_loadLog, g_resetLog;
std::map<std::string, Identity> g_pending, g_applied;  // by sysfs device name

Config Defaults() {
  Config c;
  const char* root = std::getenv("VESK_SYSFS_ROOT");
  c.sysfsRoot = root && *root ? root : "/sys";
  const char* dev = std::getenv("VESK_DEVICE_ROOT");
  c.deviceFolder = dev && *dev ? dev : "/dev";
  c.libraries = {"CP210xManufacturing1.DLL", "CP210xManufacturing2.DLL"};
  return c;
}

fs::path DevicesFolder(const Config& c) { return fs::path(c.sysfsRoot) / "bus" / "usb" / "devices"; }

// A sysfs attribute: its first line, without the line end.
std::optional<std::string> ReadAttribute(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(4096, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (in.bad()) return std::nullopt;
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

// A 16-bit identifier written in hexadecimal ("10c4").
std::optional<uint16_t> ReadHex16(const fs::path& file) {
  std::optional<std::string> text = ReadAttribute(file);
  if (!text || text->empty() || text->size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char ch : *text) {
    int digit;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    else return std::nullopt;
    value = value * 16 + unsigned(digit);
  }
  return uint16_t(value);
}

bool Present(const Config& c, const std::string& device) {
  std::error_code ec;
  return fs::is_directory(DevicesFolder(c) / device, ec);
}

// "ttyUSB" followed by digits.
bool IsUsbSerialTty(const std::string& name) {
  if (name.size() <= 6 || name.compare(0, 6, "ttyUSB") != 0) return false;
  return std::all_of(name.begin() + 6, name.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Sorted names of a folder's entries.
std::vector<std::string> EntryNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

Config CurrentConfig() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_config ? *g_config : Defaults();
}

void Configure(const Config& config) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_config = config;
}

void ResetConfig() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_config.reset();
}

std::vector<std::string> TakeLoadLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> log;
  log.swap(g_loadLog);
  return log;
}

std::vector<std::string> TakeResetLog() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> log;
  log.swap(g_resetLog);
  return log;
}

void ClearDeviceStore() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_pending.clear();
  g_applied.clear();
}

std::unique_ptr<Library> Library::Load(const std::string& fileName) {
  Config config = CurrentConfig();
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_loadLog.push_back(fileName);
  }
  if (std::find(config.libraries.begin(), config.libraries.end(), fileName) == config.libraries.end()) return nullptr;
  return std::unique_ptr<Library>(new Library(std::move(config)));
}

Library::~Library() = default;

const std::string* Library::DeviceOf(Handle handle) const {
  auto it = open_.find(handle);
  return it == open_.end() ? nullptr : &it->second;
}

Status Library::GetNumDevices(int* count) {
  listed_.clear();
  const fs::path folder = DevicesFolder(config_);
  for (const std::string& name : EntryNames(folder)) {
    if (name.find(':') != std::string::npos) continue;  // an interface
    std::optional<uint16_t> vid = ReadHex16(folder / name / "idVendor");
    if (vid && *vid == kSiliconLabsVid) listed_.push_back(name);
  }
  if (count) *count = int(listed_.size());
  return Success;
}

Status Library::Open(int index, Handle* handle) {
  if (!handle) return InvalidParameter;
  if (index < 0 || size_t(index) >= listed_.size()) return DeviceNotFound;
  const std::string& device = listed_[size_t(index)];
  const fs::path folder = DevicesFolder(config_) / device;
  if (!Present(config_, device) || !ReadHex16(folder / "idVendor") || !ReadHex16(folder / "idProduct"))
    return DeviceNotFound;
  *handle = next_++;
  open_[*handle] = device;
  return Success;
}

Status Library::Close(Handle handle) { return open_.erase(handle) ? Success : InvalidHandle; }

Status Library::GetDeviceVid(Handle handle, uint16_t* vid) {
  const std::string* device = DeviceOf(handle);
  if (!device || !vid) return device ? InvalidParameter : InvalidHandle;
  std::optional<uint16_t> value = ReadHex16(DevicesFolder(config_) / *device / "idVendor");
  if (!value) return DeviceIoFailed;
  *vid = *value;
  return Success;
}

Status Library::GetDevicePid(Handle handle, uint16_t* pid) {
  const std::string* device = DeviceOf(handle);
  if (!device || !pid) return device ? InvalidParameter : InvalidHandle;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_applied.find(*device);
    if (it != g_applied.end() && it->second.pid && Present(config_, *device)) {
      *pid = *it->second.pid;
      return Success;
    }
  }
  std::optional<uint16_t> value = ReadHex16(DevicesFolder(config_) / *device / "idProduct");
  if (!value) return DeviceIoFailed;
  *pid = *value;
  return Success;
}

namespace {

// A text identifier: what was programmed and applied, else the sysfs file.
Status ReadText(const Config& config, const std::string& device, std::optional<std::string> Identity::*field,
                const char* file, std::string* out) {
  if (!Present(config, device)) return DeviceNotFound;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_applied.find(device);
    if (it != g_applied.end() && it->second.*field) {
      *out = *(it->second.*field);
      return Success;
    }
  }
  std::optional<std::string> value = ReadAttribute(DevicesFolder(config) / device / file);
  if (!value) return DeviceIoFailed;
  *out = *value;
  return Success;
}

}  // namespace

Status Library::GetDeviceSerialNumber(Handle handle, std::string* serial) {
  const std::string* device = DeviceOf(handle);
  if (!device || !serial) return device ? InvalidParameter : InvalidHandle;
  return ReadText(config_, *device, &Identity::serial, "serial", serial);
}

Status Library::GetDeviceProductString(Handle handle, std::string* product) {
  const std::string* device = DeviceOf(handle);
  if (!device || !product) return device ? InvalidParameter : InvalidHandle;
  return ReadText(config_, *device, &Identity::product, "product", product);
}

Status Library::Program(Handle handle, bool valid, const std::function<void(Identity&)>& write) {
  const std::string* device = DeviceOf(handle);
  if (!device) return InvalidHandle;
  if (!valid) return InvalidParameter;
  if (!Present(config_, *device)) return DeviceNotFound;
  std::lock_guard<std::mutex> lock(g_mutex);
  write(g_pending[*device]);
  return Success;
}

Status Library::SetPid(Handle handle, uint16_t pid) {
  return Program(handle, true, [&](Identity& id) { id.pid = pid; });
}

Status Library::SetProductString(Handle handle, const std::string& product) {
  return Program(handle, !product.empty() && product.size() <= kMaxProductStringLength,
                 [&](Identity& id) { id.product = product; });
}

Status Library::SetSerialNumber(Handle handle, const std::string& serial) {
  return Program(handle, !serial.empty() && serial.size() <= kMaxSerialNumberLength,
                 [&](Identity& id) { id.serial = serial; });
}

Status Library::Reset(Handle handle) {
  const std::string* device = DeviceOf(handle);
  if (!device) return InvalidHandle;
  if (!Present(config_, *device)) return DeviceNotFound;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_resetLog.push_back(*device);
  auto it = g_pending.find(*device);
  if (it == g_pending.end()) return Success;
  Identity& applied = g_applied[*device];
  if (it->second.pid) applied.pid = it->second.pid;
  if (it->second.product) applied.product = it->second.product;
  if (it->second.serial) applied.serial = it->second.serial;
  g_pending.erase(it);
  return Success;
}

Status Library::GetDevicePort(Handle handle, std::string* ttyName, std::string* devicePath) {
  const std::string* device = DeviceOf(handle);
  if (!device || !ttyName || !devicePath) return device ? InvalidParameter : InvalidHandle;
  if (!Present(config_, *device)) return DeviceNotFound;
  // The device's interfaces sit beside it as "<device>:<configuration>.<n>";
  // a USB serial port shows as a ttyUSB entry in one of them.
  const fs::path folder = DevicesFolder(config_);
  const std::string prefix = *device + ":";
  for (const std::string& name : EntryNames(folder)) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    for (const std::string& entry : EntryNames(folder / name)) {
      if (!IsUsbSerialTty(entry)) continue;
      *ttyName = entry;
      *devicePath = (fs::path(config_.deviceFolder) / entry).string();
      return Success;
    }
  }
  return DeviceIoFailed;
}

}  // namespace cp210x
