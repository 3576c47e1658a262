// The PLC address rules of the block address editor, free of widgets: the
// protocol codes as the editor tests them, reading a DF1 file address or a
// Modbus register number, the checks with their messages, and the address
// texts the editor shows. One reader serves both the check and the storing
// of an address, so an address that passes is stored with the numbers that
// were checked.
#pragma once
#include <string>

// A protocol code without the P1 module's RS-485 bit (0x40). Codes with bit
// 0x80 (the Ethernet protocols and 255, none) are returned as they are.
int BaseProtocol(int protocol);
// Protocols whose module polls the PLC as a master for the type list: every
// code but the slaves 0 and 129 and the adapter 134.
bool IsMasterForTypeList(int protocol);

// A DF1 address as read from its text: "I:e/b", "O:e/b", "Bf:e/b", "Nf:e/b"
// or "Nf:e". Blanks are allowed between the parts; numbers are decimal
// digits, octal for the input and output files of a PLC-5.
struct Df1Address {
  char Letter = ' ';     // the first character of the text (' ' for an empty text)
  int File = 0;          // B and N files
  int Element = 0;
  int Bit = 0;
  int Items = 0;         // parts read in order: letter, file (B, N), separator, element, separator, bit
  bool Colon = false;    // the first separator is ':'
  bool Slash = false;    // the second separator is '/'
  bool Rest = false;     // characters follow the last part
  bool NotOctal = false; // an octal number held the digit 8 or 9
};
Df1Address ReadDf1Address(const std::string& text, bool plc5);

// The message of the first rule a DF1 address breaks for a block of the kind
// (bit, analog, bit array), or an empty text when it is valid.
std::string Df1AddressError(const std::string& text, int protocol, int kind);
// The same check, with the message (caption "Start Address Edit", stop icon)
// when show is set.
bool CheckDf1Address(const std::string& text, int protocol, int kind, bool show);
// The rule of the file letter by kind on OK: bit blocks in I, O or B files,
// analog blocks and bit arrays in N files. Empty when the letter fits.
std::string Df1FileTypeError(char letter, int kind);

// The DF1 address text of a block's first point ("I:17/0", "B3:0/4",
// "N10:5"); empty for a register type that is no file letter.
std::string Df1AddressText(int protocol, int registerType, int file, int element, int bit, int kind);
// The Modbus register number of a block's first point in five digits
// ("40001"); empty for a register type other than 0, 1, 3 and 4.
std::string ModbusAddressText(int registerType, int startRegister);
// The register numbers a Modbus master block may start at: bit blocks
// 1..19999, the others 30001..49999 (block 0, written by the master,
// 40001..49999).
void ModbusAddressRange(int kind, int block, int& min, int& max);
// The address edit's tool tip for the register type a master protocol and
// kind imply.
std::string AddressFormatHint(int protocol, int kind);
