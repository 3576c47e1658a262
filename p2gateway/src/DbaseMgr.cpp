#include "p2gateway/src/DbaseMgr.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/RemotePc.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "platform/core/SafeFile.h"

using namespace vesk_dbase;

uint8_t localBuffer[1024];
char plcInetStr[16] = "0.0.0.0";
char wwwInetStr[16] = "0.0.0.0";
struct sockaddr_in plcNetworkIpAddr;
struct sockaddr_in wwwNetworkIpAddr;

namespace {
const char* const kDbaseFolder = "/home/Vesk/DbaseFiles/";

int BE16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
int Signed16(int v, bool isSigned) { return isSigned && v > 0x7FFF ? v - 0x10000 : v; }

// Copies a text of a block: it ends at its first zero byte or at its bound.
void CopyText(char* dst, const uint8_t* src, size_t bound) {
  size_t n = strnlen(reinterpret_cast<const char*>(src), bound);
  memcpy(dst, src, n);
  dst[n] = 0;
}

std::string BoardBlockPath(int block) {
  char name[64];
  snprintf(name, sizeof name, "%s%s%02X%s", kDbaseFolder, "p2dbase", block, "._dat");
  return name;
}

std::string BlockPath(int block) { return HostPath(BoardBlockPath(block)); }

bool ValidBlock(int block) { return (block >= 0 && block < kAlarmBlocks) || block == kExpanderBlock || block == kDirBlock; }

AlmblockDbaseEntry ParseAlmblock(const uint8_t* r) {
  AlmblockDbaseEntry e = {};
  e.unitId = r[almblock::UnitId];
  e.registerType = r[almblock::RegisterType];
  e.fileNumber = BE16(r + almblock::FileNumber);
  e.startRegister = BE16(r + almblock::StartRegister);
  e.protocol = r[almblock::Protocol];
  e.bitOffset = r[almblock::BitOffset];
  e.kind = r[almblock::Kind];
  e.owner = r[almblock::Owner];
  for (int i = 0; i < 4; ++i) e.ip[i] = r[almblock::IpAddress + i];
  e.readFirst = r[almblock::ReadRange] & 0xF;
  e.readLast = r[almblock::ReadRange] >> 4;
  e.writeFirst = r[almblock::WriteRange] & 0xF;
  e.writeLast = r[almblock::WriteRange] >> 4;
  return e;
}

bool SameAlmblock(const AlmblockDbaseEntry& a, const AlmblockDbaseEntry& b) {
  return a.unitId == b.unitId && a.registerType == b.registerType && a.fileNumber == b.fileNumber &&
         a.startRegister == b.startRegister && a.protocol == b.protocol && a.bitOffset == b.bitOffset &&
         a.kind == b.kind && a.owner == b.owner && memcmp(a.ip, b.ip, sizeof a.ip) == 0 &&
         a.readFirst == b.readFirst && a.readLast == b.readLast && a.writeFirst == b.writeFirst &&
         a.writeLast == b.writeLast;
}

void ParsePort(const uint8_t* d, int modeAt, int protocolAt, int stationAt, SerialPortConfig* p) {
  p->protocol = d[protocolAt];
  p->baudIndex = d[modeAt] & 0x0F;
  p->parityIndex = (d[modeAt] >> 4) & 0x03;
  p->modeBits = (d[modeAt] >> 6) & 0x03;
  p->stationId = d[stationAt];
  p->retryLimit = d[modeAt + 1];
  p->pollTime = BE16(d + modeAt + 2);
  p->timeout = BE16(d + modeAt + 4);
}

// Reads the four bytes of a dotted address; 0.0.0.0 when it is not one.
void ParseDotted(const char* text, uint8_t out[4]) {
  struct in_addr a;
  if (inet_pton(AF_INET, text, &a) == 1) memcpy(out, &a, 4);
  else memset(out, 0, 4);
}

int FirstDifference(const uint8_t* a, const uint8_t* b, int n) {
  for (int i = 0; i < n; ++i)
    if (a[i] != b[i]) return i + 1;
  return 0;
}

void AppendAddressLines(std::string& out, char c, const uint8_t* addr, const uint8_t* mask, const uint8_t* gw) {
  char line[64];
  auto put = [&](const char* key, int a, int b, int cc, int d) {
    snprintf(line, sizeof line, "%c%s %d.%d.%d.%d\n", c, key, a, b, cc, d);
    out += line;
  };
  put("address", addr[0], addr[1], addr[2], addr[3]);
  put("netmask", mask[0], mask[1], mask[2], mask[3]);
  put("network", addr[0] & mask[0], addr[1] & mask[1], addr[2] & mask[2], addr[3] & mask[3]);
  put("broadcast", addr[0] | (~mask[0] & 0xFF), addr[1] | (~mask[1] & 0xFF), addr[2] | (~mask[2] & 0xFF),
      addr[3] | (~mask[3] & 0xFF));
  put("gateway", gw[0], gw[1], gw[2], gw[3]);
}

// One interface section of the existing file, read token by token.
struct InterfaceSection {
  char method[32] = "";
  int address[4] = {}, netmask[4] = {}, gateway[4] = {};
};

bool ReadAddressLine(FILE* f, int out[4]) {
  char word[32];
  return fscanf(f, "%31s %d.%d.%d.%d", word, &out[0], &out[1], &out[2], &out[3]) == 5;
}

void ReadSection(FILE* f, InterfaceSection* s) {
  int scratch[4];
  if (fscanf(f, "%*s %*s %*s %31s", s->method) != 1) return;
  if (!ReadAddressLine(f, s->address) || !ReadAddressLine(f, s->netmask)) return;
  for (int i = 0; i < 3; ++i)
    if (!ReadAddressLine(f, i == 2 ? s->gateway : scratch)) return;
}

bool SectionDiffers(const InterfaceSection& s, int dhcp, const uint8_t* addr, const uint8_t* mask, const uint8_t* gw) {
  bool differs = (s.method[0] == 'd' && dhcp == 0) || (s.method[0] == 's' && dhcp == 1);
  for (int i = 0; i < 4; ++i)
    if (s.address[i] != addr[i] || s.netmask[i] != mask[i] || s.gateway[i] != gw[i]) differs = true;
  return differs;
}

void ReadInterfaceAddress(const char* name, char* text, struct sockaddr_in* sa, int port) {
  if (GetIpAddress(name, text, 16) <= 0) snprintf(text, 16, "0.0.0.0");
  memset(sa, 0, sizeof *sa);
  sa->sin_family = AF_INET;
  sa->sin_port = htons(uint16_t(port));
  inet_pton(AF_INET, text, &sa->sin_addr);
}
}  // namespace

int WriteDbaseBlockFile(const uint8_t* data, int block) {
  std::string folder = HostPath(kDbaseFolder);
  if (!platform::MakeFolders(folder, 0777)) perror("Cannot create database directory");
  std::string path = BlockPath(block);
  printf("Writing file %s.\n", path.c_str());
  // The directory block holds the web login and the mail passwords.
  if (!platform::WriteFileAtomically(path, data, kBlockSize, block == kDirBlock ? 0600 : 0644)) {
    printf("Cannot open file %s.\n", path.c_str());
    perror("");
    return 1;
  }
  return 0;
}

int ReadDbaseBlockFile(uint8_t* buffer, int block) {
  std::string path = BlockPath(block);
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) {
    fprintf(stderr, "Cannot open file %s.\n", path.c_str());
    perror("");
    return 1;
  }
  size_t n = fread(buffer, 1, kBlockSize, f);
  fclose(f);
  if (n < size_t(kBlockSize)) {
    fprintf(stderr, "Filesize error; %s is only %i bytes.\n", path.c_str(), int(n));
    return 1;
  }
  return 0;
}

void ParseAlarmDbaseFile(const uint8_t* data, int block) {
  if (block < 0 || block >= kAlarmBlocks) return;
  for (int i = 0; i < kPointsPerBlock; ++i) {
    const uint8_t* r = data + kPointRecordSize * i;
    AlarmDbaseEntry& e = alarmDbase[block * kPointsPerBlock + i];
    bool isSigned = r[point::Signed] == 1;
    memcpy(e.name, r + point::Name, point::NameSize);
    e.name[point::NameSize] = 0;
    memcpy(e.dtmf, r + point::Dtmf, point::DtmfSize);
    e.dtmf[point::DtmfSize] = 0;
    memcpy(e.secondCode, r + point::SecondCode, point::SecondCodeSize);
    e.secondCode[point::SecondCodeSize] = 0;
    e.group = r[point::Group];
    e.enabled = r[point::Enabled];
    e.value27 = BE16(r + point::Value);
    e.coilOutput = r[point::CoilOutput];
    e.rawMin = Signed16(BE16(r + point::RawMin), isSigned);
    e.rawMax = Signed16(BE16(r + point::RawMax), isSigned);
    e.value36 = BE16(r + point::Value36);
    e.value38 = BE16(r + point::Value38);
    e.engMinRaw = BE16(r + point::EngMin);
    e.engMaxRaw = BE16(r + point::EngMax);
    e.byte44 = r[44];
    e.byte45 = r[45];
    e.byte46 = r[46];
    e.byte47 = r[47];
    e.type = r[point::Type];
    e.debounce = BE16(r + point::Debounce);
    e.byte51 = r[51];
    e.decimals = r[point::Decimals];
    e.latching = r[point::Latching];
    e.highLimit = Signed16(BE16(r + point::HighLimit), isSigned);
    e.lowLimit = Signed16(BE16(r + point::LowLimit), isSigned);
    e.highReset = Signed16(BE16(r + point::HighReset), isSigned);
    e.lowReset = Signed16(BE16(r + point::LowReset), isSigned);
    e.isSigned = r[point::Signed];
    e.byte63 = r[63];
    double scale = pow(10.0, e.decimals);
    e.engMax = double(int16_t(e.engMaxRaw)) / scale;
    e.engMin = double(int16_t(e.engMinRaw)) / scale;
  }
}

void ParseExpanderDbaseFile(const uint8_t* data) {
  for (int m = 0; m < kModules; ++m) {
    const uint8_t* r = data + kModuleRecordSize * m;
    expandDbase[m].type = r[module::Type];
    expandDbase[m].majorMask = r[module::MajorMask];
    expandDbase[m].minorMask = r[module::MinorMask];
  }
  for (int b = 0; b < kAlarmBlocks; ++b) almblockDbase[b] = ParseAlmblock(data + kAlmBlockRecords + kAlmBlockRecordSize * b);
}

void ParseDirDbaseFile(const uint8_t* d) {
  GeneralDbase& g = generalDbase;
  CopyText(dirDbase, d + dir::Directory, dir::DirectorySize);
  CopyText(g.emailServer, d + dir::EmailServer, dir::EmailServerSize);
  CopyText(g.webUser, d + dir::WebUser, dir::WebUserSize);
  CopyText(g.webPassword, d + dir::WebPassword, dir::WebPasswordSize);
  CopyText(g.emailSender, d + dir::EmailSender, dir::EmailSenderSize);
  CopyText(g.emailUser, d + dir::EmailUser, dir::EmailUserSize);
  CopyText(g.emailPassword, d + dir::EmailPassword, dir::EmailPasswordSize);
  g.emailPort = BE16(d + dir::EmailPort);
  g.modbusTcpPort = BE16(d + dir::ModbusTcpPort);
  g.webPort = BE16(d + dir::WebPort);
  memcpy(g.dns, d + dir::Dns, 4);
  memcpy(g.eth0Address, d + dir::Eth0Address, 4);
  memcpy(g.eth0Netmask, d + dir::Eth0Netmask, 4);
  memcpy(g.eth0Gateway, d + dir::Eth0Gateway, 4);
  g.tcpMasterPollTime = BE16(d + dir::TcpMasterPollTime);
  g.tcpMasterTimeout = BE16(d + dir::TcpMasterTimeout);
  memcpy(g.eth1Address, d + dir::Eth1Address, 4);
  memcpy(g.eth1Netmask, d + dir::Eth1Netmask, 4);
  memcpy(g.eth1Gateway, d + dir::Eth1Gateway, 4);
  memcpy(g.unused652, d + dir::Unused652, 4);
  CopyText(g.unused656, d + dir::Unused656, dir::Unused656Size);
  g.eth1Dhcp = d[dir::Eth1Dhcp];
  g.eth0Dhcp = d[dir::Eth0Dhcp];
  g.autonomousEmail = d[dir::AutonomousEmail];
  g.tcpMasterEnabled = d[dir::TcpMasterEnabled];
  g.tcpSlaveEnabled = d[dir::TcpSlaveEnabled];
  g.cipInputAssembly = d[dir::CipInputAssembly];
  g.tcpSlaveUnitId = d[dir::TcpSlaveUnitId];
  g.tcpMasterRetries = d[dir::TcpMasterRetries];
  CopyText(g.siteName, d + dir::SiteName, dir::SiteNameSize);
  g.shift = d[dir::Shift];
  ParsePort(d, dir::Port1Mode, dir::Port1Protocol, dir::Port1Station, &g.port[0]);
  ParsePort(d, dir::Port2Mode, dir::Port2Protocol, dir::Port2Station, &g.port[1]);
  g.oneNetwork = memcmp(g.eth0Address, g.eth1Address, 4) == 0;
  for (int i = 0; i < dir::Groups; ++i) {
    memcpy(groupDbase[i].name, d + dir::GroupNames + dir::GroupNameSize * i, dir::GroupNameSize);
    groupDbase[i].name[dir::GroupNameSize] = 0;
    groupDbase[i].enabled = d[dir::GroupEnabled + i];
  }
}

bool IsExpanderDbaseDiff(const uint8_t* data) {
  for (int m = 0; m < kModules; ++m) {
    const uint8_t* r = data + kModuleRecordSize * m;
    if (r[module::Type] != expandDbase[m].type || r[module::MajorMask] != expandDbase[m].majorMask ||
        r[module::MinorMask] != expandDbase[m].minorMask)
      return true;
  }
  return false;
}

bool IsAlmblockDbaseDiff(const uint8_t* data) {
  for (int b = 0; b < kAlarmBlocks; ++b)
    if (!SameAlmblock(ParseAlmblock(data + kAlmBlockRecords + kAlmBlockRecordSize * b), almblockDbase[b])) return true;
  return false;
}

int IsTcpDbaseDiff(const uint8_t* d) {
  const GeneralDbase& g = generalDbase;
  struct Field {
    int offset;
    const uint8_t* current;
    int size;
  } fields[] = {
      {dir::Eth1Address, g.eth1Address, 4}, {dir::Eth1Netmask, g.eth1Netmask, 4}, {dir::Eth1Gateway, g.eth1Gateway, 4},
      {dir::Dns, g.dns, 4},
  };
  int number = 0;
  for (auto& f : fields) {
    if (int i = FirstDifference(d + f.offset, f.current, f.size)) return number + i;
    number += f.size;
  }
  if (d[dir::Eth1Dhcp] != g.eth1Dhcp) return 17;
  const Field eth0[] = {{dir::Eth0Address, g.eth0Address, 4}, {dir::Eth0Netmask, g.eth0Netmask, 4},
                        {dir::Eth0Gateway, g.eth0Gateway, 4}};
  number = 17;
  for (auto& f : eth0) {
    if (int i = FirstDifference(d + f.offset, f.current, f.size)) return number + i;
    number += f.size;
  }
  if (d[dir::Eth0Dhcp] != g.eth0Dhcp) return 30;
  return 0;
}

bool IsWebServerDbaseDiff(const uint8_t* d) {
  printf("\n\nThe Current Webserver Port Number is %d", generalDbase.webPort);
  printf("\nThe new Webserver Port Number is %d\n\n", BE16(d + dir::WebPort));
  char user[dir::WebUserSize + 1], password[dir::WebPasswordSize + 1];
  CopyText(user, d + dir::WebUser, dir::WebUserSize);
  CopyText(password, d + dir::WebPassword, dir::WebPasswordSize);
  return strcmp(user, generalDbase.webUser) != 0 || strcmp(password, generalDbase.webPassword) != 0 ||
         BE16(d + dir::WebPort) != generalDbase.webPort;
}

int IsDbaseIpAddressDifferent() {
  const GeneralDbase& g = generalDbase;
  char text0[16], text1[16];
  uint8_t eth0[4], eth1[4];
  if (GetIpAddress(BoardInterfaceName(0), text0, sizeof text0) <= 0) snprintf(text0, sizeof text0, "0.0.0.0");
  if (GetIpAddress(BoardInterfaceName(1), text1, sizeof text1) <= 0) snprintf(text1, sizeof text1, "0.0.0.0");
  ParseDotted(text0, eth0);
  ParseDotted(text1, eth1);
  // A DHCP interface has whatever address it was given: never different.
  if (g.eth0Dhcp == 1) memcpy(eth0, g.eth0Address, 4);
  if (g.eth1Dhcp == 1) memcpy(eth1, g.eth1Address, 4);
  printf("Device IP addresses: eth0 = %s, eth1 = %s\n", text0, text1);
  if (int i = FirstDifference(eth0, g.eth0Address, 4)) return i;
  if (g.oneNetwork) return 0;
  if (int i = FirstDifference(eth1, g.eth1Address, 4)) return 4 + i;
  return 0;
}

int WriteInterfacesFile(bool oneNetwork) {
  const GeneralDbase& g = generalDbase;
  std::string path = HostPath(kInterfacesFile);
  FILE* f = fopen(path.c_str(), "r");
  if (!f) {
    printf("Cannot open file %s.\n", path.c_str());
    return -1;
  }
  InterfaceSection s0, s1;
  if (fscanf(f, "%*s %*s %*s %*s %*s") == 0 && fscanf(f, "%*s %*s") == 0 && fscanf(f, "%*s %*s %*s %*s") == 0 &&
      fscanf(f, "%*s %*s %*s %*s") == 0 && fscanf(f, "%*s %*s") == 0 && fscanf(f, "%*s %*s") == 0) {
    ReadSection(f, &s0);
    if (fscanf(f, "%*s %*s %*s %*s") == 0 && fscanf(f, "%*s %*s") == 0 && fscanf(f, "%*s %*s") == 0)
      ReadSection(f, &s1);
  }
  fclose(f);
  bool differs = SectionDiffers(s0, g.eth0Dhcp, g.eth0Address, g.eth0Netmask, g.eth0Gateway) ||
                 SectionDiffers(s1, g.eth1Dhcp, g.eth1Address, g.eth1Netmask, g.eth1Gateway);

  if (g.eth0Dhcp == 0 && g.eth1Dhcp == 0) {
    char line[64];
    int n = snprintf(line, sizeof line, "nameserver %d.%d.%d.%d\n", g.dns[0], g.dns[1], g.dns[2], g.dns[3]);
    if (!platform::WriteFileAtomically(HostPath(kResolverFile), line, size_t(n), 0644)) perror(kResolverFile);
    sync();
  }
  if (!differs) return 0;

  std::string eth0 = BoardInterfaceName(0), eth1 = BoardInterfaceName(1);
  std::string out = "#config file for ifup, ifdown\nauto lo\niface lo inet loopback\n";
  out += "\n# " + eth0 + " wired interface\nallow-hotplug " + eth0 + "\nauto " + eth0 + "\n";
  char c = g.eth0Dhcp == 1 ? '#' : ' ';
  out += "iface " + eth0 + (g.eth0Dhcp == 1 ? " inet dhcp\n" : " inet static\n");
  AppendAddressLines(out, c, g.eth0Address, g.eth0Netmask, g.eth0Gateway);
  out += "\n# " + eth1 + " wired interface\n";
  if (oneNetwork) {
    out += "#allow-hotplug " + eth1 + "\n#auto " + eth1 + "\n#iface " + eth1 + " inet static\n";
    c = '#';
  } else {
    out += "allow-hotplug " + eth1 + "\nauto " + eth1 + "\n";
    out += "iface " + eth1 + (g.eth1Dhcp == 1 ? " inet dhcp\n" : " inet static\n");
    c = g.eth1Dhcp == 1 ? '#' : ' ';
  }
  AppendAddressLines(out, c, g.eth1Address, g.eth1Netmask, g.eth1Gateway);
  if (!platform::WriteFileAtomically(path, out.data(), out.size(), 0644)) perror(path.c_str());
  sync();
  return 0;
}

void UpdateTcpConfigFile() {
  bool one = generalDbase.oneNetwork;
  RunHelper("ifdown", {BoardInterfaceName(0)});
  RunHelper("ifdown", {BoardInterfaceName(1)});
  WriteInterfacesFile(one);
  RunHelper("ifup", {BoardInterfaceName(0)});
  if (!one) RunHelper("ifup", {BoardInterfaceName(1)});
  RunHelper("ifconfig", {});
  ResetRemotePcListeningSocket();
}

void GetPlcIpAddress() {
  ReadInterfaceAddress(plcNetwork, plcInetStr, &plcNetworkIpAddr, 80);
  printf("PLCs can connect on %s using IP address: %s\n", plcNetwork, plcInetStr);
}

void GetWebIpAddress() {
  const char* name = generalDbase.oneNetwork ? plcNetwork : wwwNetwork;
  ReadInterfaceAddress(name, wwwInetStr, &wwwNetworkIpAddr, RemotePcPort());
  printf("RemotePC can connect on %s using IP address: %s\n", name, wwwInetStr);
}

void LoadDatabase() {
  for (int b = 0; b < kAlarmBlocks; ++b)
    if (ReadDbaseBlockFile(localBuffer, b) == 0) {
      ParseAlarmDbaseFile(localBuffer, b);
      InitBlockOfAlarms(b);
    }
  if (ReadDbaseBlockFile(localBuffer, kDirBlock) == 0) {
    ParseDirDbaseFile(localBuffer);
    if (IsDbaseIpAddressDifferent()) {
      printf("*** REBOOT REQUESTED (TCP config file needs updating) ***\n");
      UpdateTcpConfigFile();
    }
  }
  if (ReadDbaseBlockFile(localBuffer, kExpanderBlock) == 0) ParseExpanderDbaseFile(localBuffer);
  snprintf(plcNetwork, sizeof plcNetwork, "%s", BoardInterfaceName(0));
  printf("updating ETH1\n");
  bool one = generalDbase.oneNetwork;
  snprintf(wwwNetwork, sizeof wwwNetwork, "%s", BoardInterfaceName(one ? 0 : 1));
  RunHelper(one ? "ifdown" : "ifup", {BoardInterfaceName(1)});
  RunHelper("ifconfig", {});
}

void DatabaseManagerInit() {
  printf("= = = DatabaseManagerInit.\n");
  for (int block = 0; block <= kDirBlock; ++block)
    if (ValidBlock(block)) RemoveStaleTemporaryFiles(BoardBlockPath(block));
  LoadDatabase();
  restartRequired = 0;
  SerialActivateCommandReceiver(DbaseMgrCommandHandler);
}

int DbaseMgrCommandHandler(int command) {
  if (backplaneRx[fbAddress] != myHwAddress.load()) return kNotMine;
  int block = backplaneRx[fbArg1];
  if (command == UnitCommand::ReadBlockCrc) {
    int crc = 0xFFFF;
    if (ValidBlock(block)) crc = ReadDbaseBlockFile(localBuffer, block) == 0 ? unitproto::GetBufferCrc(localBuffer, kBlockSize) : 0;
    return SerialSendResponse(0xA4, crc >> 8, crc & 0xFF, 0);
  }
  if (command != UnitCommand::WriteDatabaseBlock) return kNotMine;
  const uint8_t* data = backplaneRx + fbData;
  // A block is 8 data units; a shorter frame does not carry one.
  if (!ValidBlock(block) || backplaneRx[fbDataUnits] != 8) return SerialSendResponse(unitproto::kAcknowledge, 0, 0, 0);
  if (block < kAlarmBlocks) {
    WriteDbaseBlockFile(data, block);
    ParseAlarmDbaseFile(data, block);
    InitBlockOfAlarms(block);
  } else if (block == kExpanderBlock) {
    systemErrorFlags[kErrorDatabaseNotLoaded] = 0;
    if (IsExpanderDbaseDiff(data) || IsAlmblockDbaseDiff(data)) {
      WriteDbaseBlockFile(data, block);
      ParseExpanderDbaseFile(data);
    }
  } else {
    restartRequired = IsTcpDbaseDiff(data);
    if (IsWebServerDbaseDiff(data)) UpdateWebserverConfig();
    WriteDbaseBlockFile(data, block);
    ParseDirDbaseFile(data);
    if (restartRequired.load() != 0) UpdateTcpConfigFile();
  }
  return SerialSendResponse(unitproto::kAcknowledge, 1, 0, 0);
}
