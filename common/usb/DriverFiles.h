// What the USB forms read in driver information files: the version of a
// driver package, and which of the makers' bridges an installed information
// file serves. Plain C++; the texts are the files' first bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// How much of a file each reader looks at.
constexpr size_t kDriverVersionTextSize = 5000;
constexpr size_t kInstalledDriverTextSize = 15000;

// The version of a package's information file text: after the comma of its
// "DriverVer=" line (the first comma among the 50 characters from the
// second character of "DriverVer=" on) up to the line end, without blanks,
// at most 29 characters ("6.7.0.2100"). Empty without "DriverVer=" or
// without that comma.
std::string DriverVersionOf(const std::string& text);

// Compares two version texts by their first four digits (each character
// that is not "." counts, with weights 1000, 100, 10, 1, then 0): 0 when the
// candidate is empty or older, 1 when the installed text is empty or the
// candidate is newer, 2 when both are the same.
int CompareDriverVersions(const std::string& candidate, const std::string& installed);

enum class DriverKind { Old, Signed, Other };
struct DriverFileEntry {
  uint16_t key;  // the custom product id of the product it serves
  DriverKind kind;
};
constexpr size_t kDriverFileTableSize = 30;

// Adds what one installed information file's text shows to the table, for
// each of the keys in turn, until the table holds 30 entries: an old driver
// (the key's own hardware id with "SLABVCP.INF" and the ports class), a
// signed driver (the standard hardware id with the same), or another
// maker's driver ("MCCI" with a ports or modem class). Exact comparisons.
void AddInstalledDriverFindings(const std::string& text, const std::vector<uint16_t>& keys,
                                std::vector<DriverFileEntry>& table);
