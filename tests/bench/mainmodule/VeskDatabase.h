// Builds the configuration blocks that the main module sends to a P2 module
// from a VESK database: the 32 alarm blocks, the expander block and the
// directory block, byte for byte in the layout the module reads.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mainmodule {

using Block = std::vector<uint8_t>;  // 1024 bytes
using Ip = std::array<uint8_t, 4>;

struct PointSpec {
  std::string name;  // up to 16 characters, padded with spaces
  std::string dtmf;  // up to 7 characters
  uint8_t type = 0;  // PointType
  uint8_t enabled = 1;
  uint8_t group = 0;
  uint8_t coilOutput = 0;
  uint8_t decimals = 0;
  uint8_t latching = 0;
  uint8_t isSigned = 0;
  int rawMin = 0, rawMax = 0, engMin = 0, engMax = 0;
  int highLimit = 0, lowLimit = 0, highReset = 0, lowReset = 0;
};

struct AlarmBlockSpec {
  uint8_t unitId = 1;
  uint8_t registerType = 3;
  int fileNumber = 0;
  int startRegister = 0;
  uint8_t protocol = 255;
  uint8_t bitOffset = 0;
  uint8_t kind = 255;  // 0 bits, 1 analog, 2 bit array, 255 none
  uint8_t owner = 0;
  Ip ip = {0, 0, 0, 0};
};

struct InterfaceSpec {
  Ip address = {0, 0, 0, 0}, netmask = {0, 0, 0, 0}, gateway = {0, 0, 0, 0};
  bool dhcp = false;
};

struct SerialPortSpec {
  uint8_t protocol = 255;
  uint8_t baudIndex = 0, parityIndex = 0, modeBits = 0;
  uint8_t station = 1, retries = 0;
  int pollTime = 0, timeout = 0;
};

class VeskDatabase {
 public:
  VeskDatabase();
  void SetPoint(int point, const PointSpec& spec);
  void SetModule(int slot, uint8_t type, uint8_t majorMask = 0, uint8_t minorMask = 0);
  void SetAlarmBlock(int block, const AlarmBlockSpec& spec);
  void SetNetworks(const InterfaceSpec& eth0, const InterfaceSpec& eth1, const Ip& dns);
  void SetWebLogin(const std::string& user, const std::string& password, int port);
  void SetEmail(const std::string& server, const std::string& sender, const std::string& user,
                const std::string& password, int port);
  void SetSite(const std::string& name);
  void SetGroup(int group, const std::string& name, bool enabled);
  void SetSerialPort(int port, const SerialPortSpec& spec);  // port 1 or 2
  void SetDirectory(const std::string& lines);
  // A single byte of the directory block (flags such as the Modbus TCP slave).
  void SetDirByte(int offset, uint8_t value);

  const Block& AlarmBlock(int n) const { return alarm_[size_t(n)]; }
  const Block& ExpanderBlock() const { return expander_; }
  const Block& DirBlock() const { return dir_; }
  // Every block by its number: 0x00-0x1F, 0x20, 0x30.
  std::map<int, Block> Blocks() const;

 private:
  std::array<Block, 32> alarm_;
  Block expander_;
  Block dir_;
};

}  // namespace mainmodule
