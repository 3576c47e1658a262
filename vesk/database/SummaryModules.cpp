// The summary part of one module slot: type and address, fault states and
// the settings that belong to the module.
#include <string>

#include "platform/core/Strings.h"
#include "vesk/database/Summary.h"
#include "vesk/database/TableAccess.h"

namespace {

using std::to_string;

struct Fault {
  int bit;
  const char* text;
};

constexpr Fault CellFaults[] = {{0x01, "Relay failure"},
                                {0x02, "Cellphone is in roaming mode"},
                                {0x04, "Cellphone status is unknown"},
                                {0x08, "Recieved signal strength is low"}};
constexpr Fault W2Faults[] = {
    {0x01, "Relay failure"}, {0x02, "Cellphone is in roaming mode"}, {0x08, "Recieved signal strength is low"}};
constexpr Fault M1Faults[] = {{0x01, "Vocabulary memory error"},
                              {0x02, "Database memory error"},
                              {0x04, "User voice memory error"},
                              {0x08, "Clock memory error"},
                              {0x10, "Expander failure"}};
constexpr Fault A1Faults[] = {{0x02, "Current loop is open"}, {0x01, "Voltage input is overrange"}};
constexpr Fault D1Faults[] = {{0x01, "Input is open with input level set to [GND/+V]"}};
constexpr Fault T1Faults[] = {{0x01, "Relay failure"}, {0x02, "No dial tone detected"}};
constexpr Fault EthernetFaults[] = {{0x01, "Ethernet vesk failure"}, {0x02, "Email undeliverable"}};
constexpr Fault P2Faults[] = {{0x01, "Email vesk failure"}, {0x02, "Email undeliverable"}, {0x04, "PLC vesk failure"}};

struct FaultList {
  const Fault* faults = nullptr;
  int count = 0;
  template <int N>
  constexpr FaultList(const Fault (&f)[N]) : faults(f), count(N) {}
  constexpr FaultList() = default;
};

struct ModuleKind {
  int type;
  const char* name;  // "M7340-" + the name
  FaultList faults;
};

constexpr ModuleKind Kinds[] = {
    {ModuleTypes::M1, "M1", M1Faults},  {ModuleTypes::A1, "A1", A1Faults},
    {ModuleTypes::D1, "D1", D1Faults},  {ModuleTypes::T1, "T1", T1Faults},
    {ModuleTypes::W1, "W1", CellFaults}, {ModuleTypes::W1 + 1, "W2", W2Faults},
    {ModuleTypes::W1 + 2, "W3", CellFaults}, {ModuleTypes::W1 + 3, "W4", CellFaults},
    {ModuleTypes::P1, "P1", EthernetFaults}, {ModuleTypes::P2, "P2", P2Faults},
    {ModuleTypes::B1, "B1", EthernetFaults},
};

const ModuleKind* KindOf(int type) {
  for (const ModuleKind& kind : Kinds)
    if (kind.type == type) return &kind;
  return nullptr;
}

std::string Dotted(const int ip[4]) {
  return to_string(ip[0]) + "." + to_string(ip[1]) + "." + to_string(ip[2]) + "." + to_string(ip[3]);
}

// The ten-character state word of a fault; the main module's faults are
// system alarms that are either enabled or not.
const char* FaultState(const ExpandDbaseObject& m, int bit) {
  if (m.ModuleType == ModuleTypes::M1) return (m.MajorBits & bit) ? "Enabled:  " : "Disabled: ";
  if (m.MajorBits & bit) return "Major:    ";
  if (m.MinorBits & bit) return "Minor:    ";
  return "Disabled: ";
}

void TelephoneAndRadio(const ExpandDbaseObject& m, const GeneralDbaseObject& g, platform::Strings& lines) {
  lines.Add("\tTelephone Settings:");
  lines.Add("\t\tRings Before Answer: " + (g.RingCount == 0 ? std::string("Never") : to_string(g.RingCount)));
  if (!g.DialPrefix.empty()) {
    const size_t pause = g.DialPrefix.find(',');
    lines.Add("\t\tDialing Prefix: " +
              (pause == std::string::npos ? g.DialPrefix : g.DialPrefix.substr(0, pause) + " plus a pause"));
  }
  lines.Add("\tRadio Settings:");
  // The warm-up is held in tens of milliseconds: a "0" after the number shows it in milliseconds.
  lines.Add("\t\tPTT Warmup: " + to_string(m.Value3) + "0 msec");
  lines.Add(std::string("\t\tCOS Detect: ") + (m.Byte12 == 1 ? "Busy Hi" : m.Byte12 == 2 ? "Busy Lo" : "Disabled"));
  lines.Add("\t\tAudio Level - Tx Tone: -" + to_string(m.Byte13) + " dBm");
  lines.Add("\t\tAudio Level - Tx Voice: -" + to_string(m.Byte15) + " dBm");
  lines.Add("\t\tAudio Level - Tx DTMF: -" + to_string(m.Byte14) + " dBm");
  lines.Add("\t\tAudio Level - Receive: -" + to_string(m.Byte11) + " dBm");
}

void CellularNetworkAndEmail(const GeneralDbaseObject& g, platform::Strings& lines) {
  lines.Add("\tNetwork Settings:");
  lines.Add("\t\tAPN server: " + g.ApnServer);
  lines.Add("\t\tAPN user: " + g.CellUser);
  // A printed report never shows the password itself.
  lines.Add("\t\tAPN password: " + std::string(g.CellPassword.empty() ? "" : "********"));
  lines.Add("\tEmail Settings:");
  lines.Add("\t\tSMTP server: " + g.CellSmtpServer);
  lines.Add("\t\tAPN SMTP server: " + g.CellApn);
  lines.Add("\t\tSender's name: " + g.SenderName);
}

void CellularEmail(const GeneralDbaseObject& g, platform::Strings& lines) {
  lines.Add("\tEmail Settings:");
  lines.Add("\t\tAPN server: " + g.ApnServer);
  lines.Add("\t\tSMTP server: " + g.CellSmtpServer);
  lines.Add("\t\tSender's name: " + g.SenderName);
}

void P1Communications(const ExpandDbaseObject& m, platform::Strings& lines) {
  static const char* const bauds[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
  static const char* const parities[] = {"None", "Odd", "Even"};
  const int serial = m.Byte9 & ~BlockProtocols::Rs485;
  lines.Add("\tCommunications Settings:");
  lines.Add("\t\tProtocol: " + m.ProtocolName());
  lines.Add((m.Byte9 & BlockProtocols::Rs485) ? "\t\tConnector: RS-485" : "\t\tConnector: RS-232");
  if (m.Byte13 >= 0 && m.Byte13 <= 8) lines.Add(std::string("\t\tBaud Rate: ") + bauds[m.Byte13]);
  if (m.Byte10 >= 0 && m.Byte10 <= 2) lines.Add(std::string("\t\tParity: ") + parities[m.Byte10]);
  if (serial == BlockProtocols::Df1Plc5 || serial == BlockProtocols::Df1Slc500)
    lines.Add(m.Byte11 != 0 ? "\t\tChecksum: BCC" : "\t\tChecksum: CRC");
  // A slave answers polls and has no poll timing of its own.
  if (serial != BlockProtocols::RtuSlave && m.Byte9 != BlockProtocols::TcpSlave) {
    lines.Add("\t\tPoll Interval: " + to_string(m.Value5 * 10) + " msec");
    lines.Add("\t\tPoll Timeout: " + to_string(m.Value3 * 10) + " msec");
    lines.Add("\t\tPoll Retries: " + to_string(m.Byte12));
  }
}

void EthernetPort(const int ip[4], const int mask[4], const int gateway[4], const GeneralDbaseObject& g,
                  platform::Strings& lines) {
  lines.Add("\tEthernet Port Settings:");
  lines.Add("\t\tIP address: " + Dotted(ip));
  lines.Add("\t\tSubnet mask: " + Dotted(mask));
  lines.Add("\t\tDefault gateway: " + Dotted(gateway));
  lines.Add("\t\tEmail server: " + Dotted(g.EmailServerIp));
}

void P2Sections(const GeneralDbaseObject& g, platform::Strings& lines) {
  lines.Add("\tLocal Web Server Settings:");
  lines.Add("\t\tIP address: " + Dotted(g.WebIp));
  lines.Add("\t\tSubnet mask: " + Dotted(g.WebMask));
  lines.Add("\t\tDefault gateway: " + Dotted(g.WebGateway));
  lines.Add("\t\tDNS Server: " + Dotted(g.Dns));
  lines.Add("\t\tWebserver Username: " + g.WebUser);
  lines.Add("\tRemote Email Server Settings:");
  lines.Add("\t\tEmail Server: " + g.EmailServer);
  lines.Add("\t\tEmail Port: " + to_string(g.SmtpPort));
  lines.Add("\t\tEmail Username: " + g.EmailUser);
  lines.Add("\tPLC Network Settings:");
  lines.Add("\t\tIP address: " + Dotted(g.PlcIp));
  lines.Add("\t\tSubnet mask: " + Dotted(g.PlcMask));
  lines.Add("\tCommunications Settings:");
  lines.Add("\t\tEthernetIp Input Assembly number: " + to_string(g.CipAssembly));
  lines.Add("\t\tModbus/TCP Master Poll Interval: " + to_string(g.TcpPollInterval * 10) + " msec");
  lines.Add("\t\tModbus/TCP Slave Unit ID: " + to_string(g.TcpSlaveUnitId));
  lines.Add("\t\tRS232 Port Protocol: " + PortProtocolText(g, P2SerialPort::Rs232));
  lines.Add("\t\tRS485 Port Protocol: " + PortProtocolText(g, P2SerialPort::Rs485));
}

}  // namespace

std::string PortProtocolText(const GeneralDbaseObject& g, P2SerialPort port) {
  const bool rs232 = port == P2SerialPort::Rs232;
  const int protocol = rs232 ? g.Rs232Protocol : g.Rs485Protocol;
  const int baudIndex = rs232 ? g.Rs232Baud : g.Rs485Baud;
  const int parityIndex = rs232 ? g.Rs232Parity : g.Rs485Parity;
  const int checksumIndex = rs232 ? g.Rs232Checksum : g.Rs485Checksum;

  static const char* const bauds[] = {"300 baud", "1200 baud", "2400 baud", "4800 baud", "9600 baud", "19200 baud",
                                      "38400 baud"};
  static const char* const parities[] = {"no parity", "odd parity", "even parity"};
  const std::string baud = baudIndex >= 0 && baudIndex <= 6 ? bauds[baudIndex] : " - ";
  const std::string parity = parityIndex >= 0 && parityIndex <= 2 ? parities[parityIndex] : "-";
  const std::string checksum = checksumIndex == 0 ? "CRC checksum" : checksumIndex == 1 ? "BCC checksum" : "-";
  const std::string unit = to_string(rs232 ? g.Rs232UnitId : g.Rs485UnitId);
  const std::string polling = "\n\t\t\tPoll Interval: " + to_string((rs232 ? g.Rs232PollInterval : g.Rs485PollInterval) * 10) +
                              " msec" + "\n\t\t\tPoll Timeout: " +
                              to_string((rs232 ? g.Rs232PollTimeout : g.Rs485PollTimeout) * 10) + " msec" +
                              "\n\t\t\tPoll Retries: " + to_string(rs232 ? g.Rs232Retries : g.Rs485Retries);
  switch (protocol) {
    case BlockProtocols::RtuSlave:
      return "Modbus RTU Slave\n\t\t\tLocal Unit ID: " + unit + "\n\t\t\t" + baud + ", " + parity;
    case BlockProtocols::RtuMaster:
      return "Modbus RTU Master\n\t\t\t" + baud + ", " + parity + polling;
    case BlockProtocols::Df1Plc5:
      return "AB DF1 (p-p)\n\t\t\tLocal Node Num: " + unit + "\n\t\t\t" + baud + ", " + parity + ", " + checksum + polling;
    default:
      return "not used";
  }
}

void SummaryOfModule(const ExpandDbaseObject& m, platform::Strings& lines, int slot) {
  const ModuleKind* kind = KindOf(m.ModuleType);
  if (!kind) return;
  const GeneralDbaseObject& g = table::General();

  lines.Add("M7340-" + std::string(kind->name) + ", address = " + to_string(slot));
  lines.Add(m.ModuleType == ModuleTypes::M1 ? "\tSystem Alarms:" : "\tModule Settings:");
  for (int i = 0; i < kind->faults.count; ++i) {
    const Fault& fault = kind->faults.faults[i];
    lines.Add(std::string("\t\t") + FaultState(m, fault.bit) + fault.text);
  }
  switch (m.ModuleType) {
    case ModuleTypes::T1: TelephoneAndRadio(m, g, lines); break;
    case ModuleTypes::W1: CellularNetworkAndEmail(g, lines); break;
    case ModuleTypes::W1 + 2:
    case ModuleTypes::W1 + 3: CellularEmail(g, lines); break;
    case ModuleTypes::P1:
      P1Communications(m, lines);
      if (m.Byte14 != 0) EthernetPort(g.PlcIp, g.PlcMask, g.PlcGateway, g, lines);
      break;
    case ModuleTypes::B1: EthernetPort(g.WebIp, g.WebMask, g.WebGateway, g, lines); break;
    case ModuleTypes::P2: P2Sections(g, lines); break;
    default: break;
  }
  lines.Add("");
}
