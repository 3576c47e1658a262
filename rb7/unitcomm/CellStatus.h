// The cellular module's status as the unit reports it: the indicator bits
// in Arg2 of the module status reply, and its status text, a text of lines
// among which "MIN:", "MDN:" and "RSSI:" begin three. What the editor takes
// from them: the indicator pattern shown, the MIN and MDN, and the signal
// strength with the image that shows it.
#pragma once
#include <cstdint>
#include <string>

namespace rb7 {

// The item of the indicator reference (LedPattern) that the indicator bits
// name, 1-12 (item 0, the low power state, is never reported).
int LedPatternIndex(uint8_t indicators);

// Exactly ten characters, each a digit 0-9: a whole MIN or MDN.
bool IsTenDigits(const std::string& text);

// The MIN or MDN that follows key ("MIN:", "MDN:") in the status text: of
// the 16 characters after its first occurrence, leading blanks and control
// characters dropped, the first ten, when they are ten digits and not all
// zeros; empty otherwise (no key, a shorter or damaged number).
std::string CellNumberAfter(const std::string& status, const char* key);

// The signal strength after "RSSI:": the second and third characters after
// its colon as a two-digit number, or the second alone when only it is a
// digit; 0 without a number or without the key.
int CellRssiOf(const std::string& status);

// The images of the main window's RssiImageList: 16 no status, 17 and 0
// the pair that flashes while no signal is reported, and the signal levels
// 1-15 between them.
inline constexpr int kRssiFlashImage = 17;
inline constexpr int kRssiNoStatusImage = 16;
inline constexpr int kRssiTopLevelImage = 15;
// The image of a signal strength above 0: the strength bounded to the
// signal-level images, so that no strength picks a special image or one
// past the list.
int RssiImageIndex(int rssi);

// A MIN that has not been programmed: its first "5555555" begins at its
// fourth character (three digits and seven fives).
bool MinNotProgrammed(const std::string& min);

}  // namespace rb7
