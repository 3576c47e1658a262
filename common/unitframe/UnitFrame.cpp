#include "common/unitframe/UnitFrame.h"

#include <cstring>

namespace unitproto {

uint16_t GetBufferCrc(const uint8_t* buffer, size_t length, uint16_t start) {
  uint16_t crc = start;
  for (size_t i = 0; i < length; ++i) {
    crc ^= buffer[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

void AppendCrc(uint8_t* buffer, size_t length) {
  uint16_t crc = GetBufferCrc(buffer, length);
  buffer[length] = uint8_t(crc >> 8);
  buffer[length + 1] = uint8_t(crc & 0xFF);
}

bool CheckFrameCrc(const uint8_t* frame, size_t length) {
  if (length < 7) return false;
  uint16_t crc = GetBufferCrc(frame, length - 2);
  return frame[length - 2] == uint8_t(crc >> 8) && frame[length - 1] == uint8_t(crc & 0xFF);
}

int BuildFrame(uint8_t* out, uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t units,
               const uint8_t* data) {
  if (!ValidDataUnits(units)) return 0;
  out[fbAddress] = address;
  out[fbCommand] = command;
  out[fbArg1] = arg1;
  out[fbArg2] = arg2;
  out[fbDataUnits] = units;
  size_t n = size_t(units) * kDataUnitSize;
  if (n) {
    if (data) std::memcpy(out + fbData, data, n);
    else std::memset(out + fbData, 0, n);
  }
  AppendCrc(out, kHeaderLength + n);
  return int(kHeaderLength + n + 2);
}

int EncodeFrame(const UnitFrame& f, uint8_t* out) {
  return BuildFrame(out, f.Address, f.Command, f.Arg1, f.Arg2, f.DataUnits, f.Data);
}

bool DecodeFrame(const uint8_t* bytes, size_t length, UnitFrame& out) {
  if (length < 7) return false;
  uint8_t units = bytes[fbDataUnits];
  if (!ValidDataUnits(units) || size_t(FrameLengthFor(units)) != length) return false;
  if (!CheckFrameCrc(bytes, length)) return false;
  out.Address = bytes[fbAddress];
  out.Command = bytes[fbCommand];
  out.Arg1 = bytes[fbArg1];
  out.Arg2 = bytes[fbArg2];
  out.DataUnits = units;
  std::memcpy(out.Data, bytes + fbData, size_t(units) * kDataUnitSize);
  return true;
}

}  // namespace unitproto
