#include "tests/bench/mainmodule/VeskDatabase.h"

#include <algorithm>
#include <cstring>

#include "p2gateway/src/VeskDbaseLayout.h"

namespace mainmodule {

using namespace vesk_dbase;

namespace {
void Put16(uint8_t* p, int v) {
  p[0] = uint8_t((v >> 8) & 0xFF);
  p[1] = uint8_t(v & 0xFF);
}

// A text field: the text, cut to the field, zero filled.
void PutText(uint8_t* p, const std::string& text, size_t field) {
  memset(p, 0, field);
  memcpy(p, text.data(), std::min(text.size(), field));
}

void PutIp(uint8_t* p, const Ip& ip) { std::copy(ip.begin(), ip.end(), p); }
}  // namespace

VeskDatabase::VeskDatabase() : expander_(kBlockSize, 0), dir_(kBlockSize, 0) {
  for (auto& b : alarm_) b.assign(kBlockSize, 0);
  for (int b = 0; b < kAlarmBlocks; ++b) SetAlarmBlock(b, AlarmBlockSpec());
}

void VeskDatabase::SetPoint(int index, const PointSpec& s) {
  uint8_t* r = alarm_[size_t(index / kPointsPerBlock)].data() + kPointRecordSize * (index % kPointsPerBlock);
  memset(r, 0, kPointRecordSize);
  memset(r + point::Name, ' ', point::NameSize);
  memcpy(r + point::Name, s.name.data(), std::min<size_t>(s.name.size(), point::NameSize));
  PutText(r + point::Dtmf, s.dtmf, 7);
  r[point::Group] = s.group;
  r[point::Enabled] = s.enabled;
  r[point::CoilOutput] = s.coilOutput;
  Put16(r + point::RawMin, s.rawMin);
  Put16(r + point::RawMax, s.rawMax);
  Put16(r + point::EngMin, s.engMin);
  Put16(r + point::EngMax, s.engMax);
  r[point::Type] = s.type;
  r[point::Decimals] = s.decimals;
  r[point::Latching] = s.latching;
  Put16(r + point::HighLimit, s.highLimit);
  Put16(r + point::LowLimit, s.lowLimit);
  Put16(r + point::HighReset, s.highReset);
  Put16(r + point::LowReset, s.lowReset);
  r[point::Signed] = s.isSigned;
}

void VeskDatabase::SetModule(int slot, uint8_t type, uint8_t majorMask, uint8_t minorMask) {
  uint8_t* r = expander_.data() + kModuleRecordSize * slot;
  r[module::Type] = type;
  r[module::MajorMask] = majorMask;
  r[module::MinorMask] = minorMask;
}

void VeskDatabase::SetAlarmBlock(int block, const AlarmBlockSpec& s) {
  uint8_t* r = expander_.data() + kAlmBlockRecords + kAlmBlockRecordSize * block;
  r[almblock::UnitId] = s.unitId;
  r[almblock::RegisterType] = s.registerType;
  Put16(r + almblock::FileNumber, s.fileNumber);
  Put16(r + almblock::StartRegister, s.startRegister);
  r[almblock::Protocol] = s.protocol;
  r[almblock::BitOffset] = s.bitOffset;
  r[almblock::Kind] = s.kind;
  r[almblock::Owner] = s.owner;
  PutIp(r + almblock::IpAddress, s.ip);
  // The editor opens offsets 0-15 to Modbus clients for every block in use.
  uint8_t range = s.kind == 255 ? 0 : 0xF0;
  r[almblock::ReadRange] = range;
  r[almblock::WriteRange] = range;
}

void VeskDatabase::SetNetworks(const InterfaceSpec& eth0, const InterfaceSpec& eth1, const Ip& dns) {
  uint8_t* d = dir_.data();
  PutIp(d + dir::Eth0Address, eth0.address);
  PutIp(d + dir::Eth0Netmask, eth0.netmask);
  PutIp(d + dir::Eth0Gateway, eth0.gateway);
  d[dir::Eth0Dhcp] = eth0.dhcp;
  PutIp(d + dir::Eth1Address, eth1.address);
  PutIp(d + dir::Eth1Netmask, eth1.netmask);
  PutIp(d + dir::Eth1Gateway, eth1.gateway);
  d[dir::Eth1Dhcp] = eth1.dhcp;
  PutIp(d + dir::Dns, dns);
}

void VeskDatabase::SetWebLogin(const std::string& user, const std::string& password, int port) {
  PutText(dir_.data() + dir::WebUser, user, dir::WebUserSize);
  PutText(dir_.data() + dir::WebPassword, password, dir::WebPasswordSize);
  Put16(dir_.data() + dir::WebPort, port);
}

void VeskDatabase::SetEmail(const std::string& server, const std::string& sender, const std::string& user,
                            const std::string& password, int port) {
  PutText(dir_.data() + dir::EmailServer, server, dir::EmailServerSize);
  PutText(dir_.data() + dir::EmailSender, sender, dir::EmailSenderSize);
  PutText(dir_.data() + dir::EmailUser, user, dir::EmailUserSize);
  PutText(dir_.data() + dir::EmailPassword, password, dir::EmailPasswordSize);
  Put16(dir_.data() + dir::EmailPort, port);
}

void VeskDatabase::SetSite(const std::string& name) { PutText(dir_.data() + dir::SiteName, name, dir::SiteNameSize); }

void VeskDatabase::SetGroup(int group, const std::string& name, bool enabled) {
  PutText(dir_.data() + dir::GroupNames + dir::GroupNameSize * group, name, dir::GroupNameSize);
  dir_[size_t(dir::GroupEnabled + group)] = enabled ? 1 : 0;
}

void VeskDatabase::SetSerialPort(int port, const SerialPortSpec& s) {
  uint8_t* d = dir_.data();
  int mode = port == 1 ? dir::Port1Mode : dir::Port2Mode;
  d[mode] = uint8_t((s.baudIndex & 0x0F) | ((s.parityIndex & 3) << 4) | ((s.modeBits & 3) << 6));
  d[mode + 1] = s.retries;
  Put16(d + mode + 2, s.pollTime);
  Put16(d + mode + 4, s.timeout);
  d[port == 1 ? dir::Port1Protocol : dir::Port2Protocol] = s.protocol;
  d[port == 1 ? dir::Port1Station : dir::Port2Station] = s.station;
}

void VeskDatabase::SetDirectory(const std::string& lines) { PutText(dir_.data() + dir::Directory, lines, dir::DirectorySize); }

void VeskDatabase::SetDirByte(int offset, uint8_t value) { dir_[size_t(offset)] = value; }

std::map<int, Block> VeskDatabase::Blocks() const {
  std::map<int, Block> all;
  for (int b = 0; b < kAlarmBlocks; ++b) all[b] = alarm_[size_t(b)];
  all[kExpanderBlock] = expander_;
  all[kDirBlock] = dir_;
  return all;
}

}  // namespace mainmodule
