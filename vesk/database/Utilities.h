// The editor's shared input checks and conversions: edit-box checks with
// their message boxes, DTMF and IPv4 texts, BCD, phone numbers, point labels,
// device identifiers, type names, PLC error texts and Base64. None of them
// keeps state.
#pragma once
#include <cstdint>
#include <string>

class AlmBlockDbaseObject;

// ---- Edit checks (show asks for the message box) ----------------------------

// True when the text is an integer v (the class library's integer reader)
// with min <= v <= max. Boxes, caption "Number Edit": "'" + text + "' is not
// a valid integer", "Value cannot be greater than " + max, "Value cannot be
// less than " + min.
bool CheckIntegerEdit(const std::string& text, int min, int max, bool show);
// CheckIntegerEdit for a text that must be written in decimal digits only:
// an empty text, a sign, a "$" or "0x" prefix or a blank is refused with the
// "' is not a valid integer" box.
bool CheckDigitsEdit(const std::string& text, int min, int max, bool show);
// The same for a real number ("' is not a valid number"); the bounds are
// printed in fixed notation without decimals, 5 significant digits.
bool CheckFloatEdit(const std::string& text, double min, double max, bool show);
// '0'-'9', 'A'-'D', '*' and '#'.
bool IsDtmfChar(char c);
// True when every character is a DTMF character (an empty text passes);
// box "'" + c + "' is not a valid DTMF character", caption "DTMF Edit".
bool CheckDtmfText(const std::string& text, bool show);
// A dotted IPv4 address: the text and each of its four parts trimmed, a
// missing '.' an empty part, a part that is not an integer 999. True, and the
// four parts stored, when every part lies in 0..255; otherwise false and the
// outputs untouched. Negative parts are refused (callers keep the low 8 bits).
bool ParseIpAddress(const std::string& text, int& a, int& b, int& c, int& d);
// The network dialog's check: four parts split at the first three '.'
// (the fourth is the rest), each beginning, after blanks, with an integer of
// at most 255 and holding no second integer after it.
bool IsValidIpAddress(const std::string& text);

// ---- Conversions ------------------------------------------------------------

// Each number left-filled with '0' to 3 characters, joined without dots.
std::string FormatIpAddress(int a, int b, int c, int d);
// (b >> 4) x 10 + (b & 0x0F).
int BcdToInt(uint8_t b);
// (n / 10) x 16 + n % 10 for 0..99.
int IntToBcd(int n);
// "hh:mm" from BCD bytes, nibble by nibble (0x07, 0x30 give "07:30").
std::string BcdTimeText(int hour, int minute);
// The days of a day mask (bit 0 Monday .. bit 6 Sunday): " everyday",
// " on weekdays" or " on Monday, Tuesday and Friday".
std::string ShiftDaysText(int mask);
// Dashes after digits 1, 4, 7 and 11 (a number beginning with '1') or 3, 6
// and 10, each only with three or more characters after it.
std::string FormatPhoneNumber(const std::string& digits);
// Point i (0-511) as block-offset with the offset from 1: "0-1" .. "31-16".
std::string PointLabel(int i);
// Trimmed, and every blank removed.
std::string RemoveSpaces(const std::string& text);
// value as 3 octal digits when digits > 2, else 2.
std::string OctalText(int value, int digits);
// The numbers k + 1 of the set bits k, ", " between; " - -" for 0.
std::string StatusBitsText(uint8_t b);
// Bits 15-12, 11-8 and 7-4 in decimal with ", " between.
std::string ShiftStatusText(int value);
// "GND", "OPEN", "+V" or " " by the low two bits of the input kind.
std::string ContactStateText(int polarity, int inputKind);
// ", latching operation" or ", momentary operation".
std::string LatchedText(int latching);
// Long name of a point type code; empty for unknown codes.
std::string AlarmTypeName(int code);
// Short name of a module type code ("M1", "--", "??"); empty for unknown codes.
std::string ModuleTypeCode(int code);
// " (error 0xNN: reason)": DF1 status codes with protocol flag bit 2 (4),
// else Modbus exception codes.
std::string PlcErrorText(int code, int protocolFlags);
// The device identifier of eight ID bytes, most significant first: for kinds
// 54 and 44 the 64-bit number, 15 digits; otherwise b4 in 3 digits, a blank,
// and b5 b6 b7 as a 24-bit number in 8 digits.
std::string DeviceIdText(int kind, const uint8_t (&idBytes)[8]);
// The same over a block's record bytes 0-7.
std::string BlockDeviceIdText(int kind, const AlmBlockDbaseObject& block);
// The same over the eight ID bytes of the remote device address dialog.
std::string BtAddrDeviceIdText(int kind, const int (&idBytes)[8]);
// RFC 4648 Base64 of the text's bytes.
std::string EncodeBase64(const std::string& text);
// First module slot 1..15 of the open database holding the module type; 0
// when none (slot 0, the main module, is not searched).
int FindModuleSlot(int moduleType);

// ---- Remote device models (the remote device address dialog) ------------------

struct BtAddrModel {
  const char* Text;  // the model list's item text
  int Code;          // block kind byte of the model; 255 "unused"
  bool Imei;         // the device ID is a 15-digit IMEI, else an 11-digit ESN
};
constexpr int BtAddrModelCount = 11;
extern const BtAddrModel BtAddrModels[BtAddrModelCount];
// The list item of a model code; 0 ("unused") for codes not listed.
int BtAddrModelItem(int code);
// True for the models whose device ID is an IMEI (codes 54 and 44).
bool BtAddrModelTakesImei(int code);
