// The database's constant text tables: cellular carrier presets, e-mail
// server presets, the word descriptions of the P2 module's fixed EtherNet/IP
// assemblies and the words of a point's engineering units. Built before any
// form exists and read-only afterwards.
#pragma once
#include <string>
#include <vector>

// Cellular carrier presets, indexed by the general record's carrier preset.
constexpr int CarrierCount = 8;
extern const std::string CarrierNames[CarrierCount];
extern const std::string CarrierApns[CarrierCount];
extern const std::string CarrierSmtpServers[CarrierCount];
extern const std::string CarrierSmtpPorts[CarrierCount];

// E-mail server presets of the Ethernet e-mail path: row 0 lets the user
// type a server, row 1 a dotted IPv4 address.
constexpr int SmtpPresetCount = 11;
extern const std::string SmtpPresetNames[SmtpPresetCount];
extern const std::string SmtpPresetServers[SmtpPresetCount];
extern const std::string SmtpPresetPorts[SmtpPresetCount];

// One 16-bit word of a fixed assembly: its label, name and value range.
struct CipWordRow {
  std::string Label;
  std::string Name;
  std::string Range;
};
// The four word tables, indexed by CipWordTableIndex.
enum CipWordTableIndex { CipWords101 = 0, CipWords110 = 1, CipWords102 = 2, CipWordsCommand = 3 };
extern const std::vector<CipWordRow> CipWordTable[4];

// Engineering unit words (point record bytes 44, 45 and 46); the units text
// of a point is the three joined without separator.
constexpr int UnitMultiplierWordCount = 8, UnitWordCount = 21, UnitRateWordCount = 5;
extern const std::string UnitMultiplierWords[UnitMultiplierWordCount];
extern const std::string UnitWords[UnitWordCount];
extern const std::string UnitRateWords[UnitRateWordCount];
