// The unit protocol frame used on every connection (COM port, modem, TCP,
// backplane): a 5-byte header (address, command, two argument bytes, number
// of 128-byte data units: 0, 1 or 8), the data, and a CRC-16 stored high byte
// first. A frame is 7, 135 or 1031 bytes long.
#pragma once
#include <cstddef>
#include <cstdint>

namespace unitproto {

constexpr int kHeaderLength = 5;
constexpr int kDataUnitSize = 128;
constexpr int kMaxDataLength = 1024;
constexpr int kMaxFrameLength = kHeaderLength + kMaxDataLength + 2;  // 1031

// Byte positions in a frame.
enum FrameByte : int { fbAddress = 0, fbCommand = 1, fbArg1 = 2, fbArg2 = 3, fbDataUnits = 4, fbData = 5 };

struct UnitFrame {
  uint8_t Address = 0;
  uint8_t Command = 0;
  uint8_t Arg1 = 0;
  uint8_t Arg2 = 0;
  uint8_t DataUnits = 0;  // 0, 1 or 8
  uint8_t Data[kMaxDataLength] = {};
};

// CRC-16 of a buffer: reflected polynomial 0xA001, initial value 0xFFFF,
// no final XOR. Given the CRC of the bytes before the buffer as start, it
// goes on from there: the CRC of several buffers in a row is the CRC of
// their bytes joined (the running CRC of an upgrade's blocks).
constexpr uint16_t kCrcStart = 0xFFFF;
uint16_t GetBufferCrc(const uint8_t* buffer, size_t length, uint16_t start = kCrcStart);

// True for the data unit counts a frame may carry (0, 1, 8).
inline bool ValidDataUnits(uint8_t units) { return units == 0 || units == 1 || units == 8; }
// Whole frame length for a data unit count.
inline int FrameLengthFor(uint8_t units) { return kHeaderLength + kDataUnitSize * units + 2; }

// Writes a frame (header, data, CRC high byte first) into out, which must
// hold at least FrameLengthFor(frame.DataUnits) bytes. Returns the length,
// or 0 when DataUnits is not 0, 1 or 8.
int EncodeFrame(const UnitFrame& frame, uint8_t* out);
// Builds a frame from parts; data may be null (zero bytes).
int BuildFrame(uint8_t* out, uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
               uint8_t dataUnits, const uint8_t* data);

// Appends the CRC of the first length bytes after them (high byte first).
void AppendCrc(uint8_t* buffer, size_t length);
// True when a whole frame of the given length carries a correct CRC.
bool CheckFrameCrc(const uint8_t* frame, size_t length);

// Parses a complete frame: checks length against DataUnits and the CRC.
bool DecodeFrame(const uint8_t* bytes, size_t length, UnitFrame& out);

// Reply codes besides the read replies (UnitCommand.h: ReplyCodeOf).
constexpr uint8_t kAcknowledge = 0x00;
constexpr uint8_t kBlockAccepted = 0x45;
constexpr uint8_t kReadReplyFlag = 0x80;

}  // namespace unitproto
