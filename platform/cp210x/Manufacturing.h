// The CP210x USB-to-UART bridges as the editors' USB code sees them: our
// stand-in for the bridge maker's manufacturing library. A library is loaded
// by its file name; it counts the bridges attached, opens one by its index,
// reads its USB identifiers, and programs a new product id, product string
// and serial number, which the bridge shows once it has been reset.
//
// On this system the bridges are read from sysfs: every USB device below
// <sysfs root>/bus/usb/devices whose vendor id is Silicon Labs' (10c4), in
// the order of their sysfs names. Nothing is written to a device: what is
// programmed goes into an emulated device store kept for the run, and
// resetting the bridge makes the device read back with it, as a bridge does
// when it enumerates again. The tty of a bridge's serial port is found by
// walking its interfaces in sysfs.
//
// Settings: the sysfs root ($VESK_SYSFS_ROOT, else /sys), the folder of the
// device nodes ($VESK_DEVICE_ROOT, else /dev), and the library file names
// that load (both "CP210xManufacturing1.DLL" and "CP210xManufacturing2.DLL"
// by default); tests point them at a tree in a temporary folder.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cp210x {

struct Identity;

// Every call returns a status; Success is 0.
enum Status : int {
  Success = 0,
  DeviceNotFound = 1,  // no such index, or the device has gone
  InvalidHandle = 2,
  InvalidParameter = 3,  // a text longer than the bridge keeps
  DeviceIoFailed = 4,    // the value cannot be read
};

constexpr uint16_t kSiliconLabsVid = 0x10C4;
constexpr size_t kMaxProductStringLength = 126;
constexpr size_t kMaxSerialNumberLength = 63;

using Handle = int;

struct Config {
  std::string sysfsRoot;
  std::string deviceFolder;
  std::vector<std::string> libraries;
};
// The settings in use.
Config CurrentConfig();
// Replaces the settings (tests); ResetConfig goes back to the defaults.
void Configure(const Config& config);
void ResetConfig();

class Library {
 public:
  // The library of that file name, or nullptr when it does not load.
  static std::unique_ptr<Library> Load(const std::string& fileName);
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // Counts the bridges attached now; Open takes an index below the count.
  Status GetNumDevices(int* count);
  Status Open(int index, Handle* handle);
  Status Close(Handle handle);
  Status GetDeviceVid(Handle handle, uint16_t* vid);
  Status GetDevicePid(Handle handle, uint16_t* pid);
  Status GetDeviceSerialNumber(Handle handle, std::string* serial);
  Status GetDeviceProductString(Handle handle, std::string* product);
  // Programmed into the bridge; read back after Reset.
  Status SetPid(Handle handle, uint16_t pid);
  Status SetProductString(Handle handle, const std::string& product);
  Status SetSerialNumber(Handle handle, const std::string& serial);
  Status Reset(Handle handle);
  // The tty of the bridge's serial port ("ttyUSB2") and the path of its
  // device node; DeviceIoFailed when the bridge has no tty.
  Status GetDevicePort(Handle handle, std::string* ttyName, std::string* devicePath);

 private:
  explicit Library(Config config) : config_(std::move(config)) {}
  // The sysfs name of an open handle's device, or nullptr.
  const std::string* DeviceOf(Handle handle) const;
  // Puts a write into the store for the handle's bridge (valid: its value
  // fits the bridge).
  Status Program(Handle handle, bool valid, const std::function<void(Identity&)>& write);
  Config config_;
  std::vector<std::string> listed_;     // sysfs names counted last
  std::map<Handle, std::string> open_;  // open handles and their devices
  Handle next_ = 1;
};

// Test support: the file names that Load was asked for since the last call,
// in order (the call empties the list).
std::vector<std::string> TakeLoadLog();
// Test support: the sysfs names of the bridges reset since the last call, in
// order (the call empties the list).
std::vector<std::string> TakeResetLog();
// The emulated device store forgets everything programmed.
void ClearDeviceStore();

}  // namespace cp210x
