// Input checks and text functions shared by the Rb7 records, report writers
// and views. None keeps state; the checks show their message box (OK button,
// error icon) only when asked to.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Codec.h"
#include "platform/core/Strings.h"

namespace rb7 {

using platform::BcdToInt;
using platform::EncodeBase64;
using platform::IntToBcd;

// A decimal integer (optional sign, 32 bits) within [minimum, maximum];
// otherwise false, with the reason in a "Number Edit" box when showMessage.
bool CheckIntegerEdit(const std::string& text, int32_t minimum, int32_t maximum, bool showMessage);
// The same for a real number; the bounds in the messages have no decimals.
bool CheckFloatEdit(const std::string& text, double minimum, double maximum, bool showMessage);

// "0"-"9", "A"-"D" (capitals only), "*" and "#".
bool IsDtmfChar(char c);
// Every character a DTMF character (an empty text passes); otherwise false,
// naming the first bad character in a "DTMF Edit" box when showMessage.
bool CheckDtmfText(const std::string& text, bool showMessage);

// Splits at ";", "," and blanks; empty entries are dropped.
void SplitAddressList(platform::Strings& list, const std::string& text);
// The fault of one address, empty when it is acceptable.
std::string CheckEmailAddress(const std::string& address);
// The fault of the first bad address of a list, empty when all are valid.
std::string CheckEmailList(const std::string& text);

// "hh:mm" from the two nibbles of each BCD byte.
std::string BcdTimeText(uint8_t hour, uint8_t minute);
// " everyday", " on weekdays" or " on " and the named days.
std::string ShiftDaysText(int daysMask);

std::string ContactStateText(int flag);
std::string LatchedText(int flag);
std::string DigitsOnly(const std::string& text);
std::string SpacesToDots(const std::string& text);
std::string FormatPhoneNumber(const std::string& text);
std::string UnitsLongText(int prefix, int unit, int rate);
std::string PolarityText(int pointType, int polarity);

// The maker's mail domain of the default sender address.
inline constexpr const char* kMakerMailDomain = "tolvane.example";
// The default sender address of a site: SpacesToDots(site) "@" the domain.
std::string DefaultSenderAddress(const std::string& siteName);

}  // namespace rb7
