#include "vesk/editors/Plcaddressrules.h"

#include <cctype>

#include "platform/core/Prompt.h"
#include "vesk/database/ExpandDbaseObject.h"

namespace {

constexpr int kNumberCap = 1000000;  // larger numbers read as this (out of every range)

bool IsFileLetter(char c) { return c == 'I' || c == 'O' || c == 'B' || c == 'N'; }
bool IsIoFile(char c) { return c == 'I' || c == 'O'; }

std::string Octal(int v) {
  if (v <= 0) return "0";
  std::string s;
  for (; v > 0; v /= 8) s.insert(s.begin(), char('0' + v % 8));
  return s;
}

std::string SyntaxMessage(char letter) {
  const std::string l(1, letter);
  if (IsIoFile(letter))
    return "Invalid syntax for '" + l + "' file.  Required format is '" + l + ":e/b' where:\n" +
           "'e' is the element number and 'b' is the bit number.\n";
  const std::string parts = "'f' is the file number, 'e' is the element number, and 'b' is the bit number.\n";
  if (letter == 'B') return "Invalid syntax for 'B' file.  Required format is 'Bf:e/b' where:\n" + parts;
  return "Invalid syntax for 'N' file.  Required format is 'Nf:e' or 'Nf:e/b' where:\n" + parts;
}

}  // namespace

int BaseProtocol(int protocol) { return (protocol & 0x80) ? protocol : protocol & ~BlockProtocols::Rs485; }

bool IsMasterForTypeList(int protocol) {
  const int p = BaseProtocol(protocol);
  return p != BlockProtocols::RtuSlave && p != BlockProtocols::TcpSlave && p != BlockProtocols::EtherNetIp;
}

Df1Address ReadDf1Address(const std::string& text, bool plc5) {
  Df1Address a;
  if (text.empty()) return a;
  a.Letter = text[0];
  a.Items = 1;
  const bool octal = plc5 && IsIoFile(a.Letter);
  size_t i = 1;
  const size_t n = text.size();
  auto skipBlanks = [&] {
    while (i < n && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  auto number = [&](int& out) {
    skipBlanks();
    if (i >= n || !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    int v = 0;
    for (; i < n && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      const int d = text[i] - '0';
      if (octal && d > 7) a.NotOctal = true;
      v = v * (octal ? 8 : 10) + d;
      if (v > kNumberCap) v = kNumberCap;
    }
    out = v;
    return true;
  };
  auto separator = [&](bool& expected, char wanted) {
    skipBlanks();
    if (i >= n) return false;
    expected = text[i++] == wanted;
    return true;
  };
  if (a.Letter == 'B' || a.Letter == 'N') {
    if (!number(a.File)) return a;
    ++a.Items;
  }
  if (!separator(a.Colon, ':')) return a;
  ++a.Items;
  if (!number(a.Element)) return a;
  ++a.Items;
  if (!separator(a.Slash, '/')) return a;
  ++a.Items;
  if (!number(a.Bit)) return a;
  ++a.Items;
  skipBlanks();
  a.Rest = i < n;
  return a;
}

std::string Df1AddressError(const std::string& text, int protocol, int kind) {
  const bool plc5 = BaseProtocol(protocol) == BlockProtocols::Df1Plc5;
  const Df1Address a = ReadDf1Address(text, plc5);
  const std::string note = plc5 ? "note: PLC 5 addressing uses octal notation for I and O files.\n" : "";
  const bool full = a.Colon && a.Slash && !a.Rest;
  bool syntax;
  switch (a.Letter) {
    case 'I': case 'O': syntax = a.Items == 5 && full; break;
    case 'B': syntax = a.Items == 6 && full; break;
    case 'N': syntax = kind == BlockKinds::Bit ? a.Items == 6 && full : a.Items == 4 && a.Colon; break;
    case ' ': return "Invalid file address.  Enter an address beginning with 'I', 'O', 'B', or 'N'.\n" + note;
    default: return "Invalid file type.  Allowed file types are 'I', 'O', 'B', and 'N'.\n" + note;
  }
  if (!syntax) return SyntaxMessage(a.Letter) + note;
  if (a.NotOctal) return "Invalid number for file type " + std::string(1, a.Letter) + ".\n  Octal address expected";
  if (!IsIoFile(a.Letter) && (a.File < 3 || a.File > 999)) return "Invalid file number.  Use 3 to 999.";
  if (a.Element > 999) return "Invalid element value.  Range is 0 to 999.";
  if (kind == BlockKinds::Bit && a.Bit > 15) return "Invalid bit value.  Range is 0 to 15.";
  return {};
}

bool CheckDf1Address(const std::string& text, int protocol, int kind, bool show) {
  const std::string message = Df1AddressError(text, protocol, kind);
  if (!message.empty() && show)
    platform::MessageBox("Start Address Edit", message, platform::MsgIcon::Error, platform::mbOK);
  return message.empty();
}

std::string Df1FileTypeError(char letter, int kind) {
  const std::string l(1, letter);
  if (kind == BlockKinds::Bit && letter == 'N')
    return "Invalid file type 'N'.  Bit alarms are allowed in 'I', 'O', or 'B' files only.\n"
           "For 'N' files, use a Bit Array block type.";
  if (kind == BlockKinds::Analog && letter != 'N')
    return "Invalid file type '" + l + "'.  Analog alarms are allowed in 'N' files only.";
  if (kind == BlockKinds::BitArray && letter != 'N')
    return "Invalid file type '" + l + "'.  Bit Arrays are allowed in 'N' files only.";
  return {};
}

std::string Df1AddressText(int protocol, int registerType, int file, int element, int bit, int kind) {
  if (registerType < 0 || registerType > 255 || !IsFileLetter(char(registerType))) return {};
  const char letter = char(registerType);
  const std::string l(1, letter);
  if (IsIoFile(letter)) {
    if (BaseProtocol(protocol) == BlockProtocols::Df1Plc5) return l + ":" + Octal(element) + "/" + Octal(bit);
    return l + ":" + std::to_string(element) + "/" + std::to_string(bit);
  }
  std::string text = l + std::to_string(file) + ":" + std::to_string(element);
  if (kind == BlockKinds::Bit) text += "/" + std::to_string(bit);
  return text;
}

std::string ModbusAddressText(int registerType, int startRegister) {
  if (registerType != 0 && registerType != 1 && registerType != 3 && registerType != 4) return {};
  std::string digits = std::to_string(registerType * 10000 + startRegister + 1);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits;
}

void ModbusAddressRange(int kind, int block, int& min, int& max) {
  if (kind == BlockKinds::Bit) {
    min = 1;
    max = 19999;
  } else {
    min = block == 0 ? 40001 : 30001;
    max = 49999;
  }
}

std::string AddressFormatHint(int protocol, int kind) {
  const int p = BaseProtocol(protocol);
  const bool bit = kind == BlockKinds::Bit;
  const bool words = kind == BlockKinds::Analog || kind == BlockKinds::BitArray;
  if (p == BlockProtocols::Df1Plc5 || p == BlockProtocols::Df1Slc500) {
    if (bit) return "address format is Bf:e/b or I:e/b or O:e/b (example B3:0/0)";
    if (words) return "address format is Nf:e (example N10:0)";
    return {};
  }
  if (p == BlockProtocols::RtuMaster || p == BlockProtocols::TcpMaster || p == BlockProtocols::RtuSlave ||
      p == BlockProtocols::TcpSlave) {
    if (bit) return "address format is 0xxxx or 1xxxx (example 00123)";
    if (words) return "address format is 3xxxx or 4xxxx (example 40123)";
  }
  return {};
}
