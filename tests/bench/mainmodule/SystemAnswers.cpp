#include "tests/bench/mainmodule/SystemAnswers.h"

#include <algorithm>

#include "common/unitframe/UnitFrame.h"

namespace mainmodule {
namespace {

std::vector<uint8_t> Answer(uint8_t command, uint8_t arg1, uint8_t arg2, const std::vector<uint8_t>& data) {
  const uint8_t units = data.empty() ? 0 : data.size() > 128 ? 8 : 1;
  std::vector<uint8_t> frame(size_t(unitproto::FrameLengthFor(units)), 0);
  unitproto::BuildFrame(frame.data(), 0, command, arg1, arg2, units, data.empty() ? nullptr : data.data());
  return frame;
}

}  // namespace

std::vector<uint8_t> EventRecord(uint8_t code, const std::string& bcdStamp, uint8_t parameter,
                                 const std::string& text) {
  std::vector<uint8_t> r(64, 0);
  r[0] = code;
  // "yymmddhhnnss": each pair of digits one BCD byte.
  for (size_t i = 0; i < 6 && 2 * i + 1 < bcdStamp.size(); ++i)
    r[1 + i] = uint8_t(((bcdStamp[2 * i] - '0') << 4) | (bcdStamp[2 * i + 1] - '0'));
  r[7] = parameter;
  std::copy_n(text.begin(), std::min<size_t>(text.size(), 56), r.begin() + 8);
  return r;
}

TunnelAnswer SystemDataAnswer(SystemData data) {
  return [data](const std::vector<uint8_t>& request) -> std::vector<uint8_t> {
    const uint8_t command = request[1], arg1 = request[2], arg2 = request[3];
    std::vector<uint8_t> unit(128, 0);
    switch (command) {
      case 0x35:
      case 0x36:
        // Type, version, and (hardware) the 24-bit serial number.
        for (auto& [slot, s] : data.slots) {
          uint8_t* r = unit.data() + 8 * slot;
          const bool hardware = command == 0x35;
          r[0] = s.type;
          r[1] = hardware ? s.hwMajor : s.fwMajor;
          r[2] = hardware ? s.hwMinor : s.fwMinor;
          if (!hardware) continue;
          r[4] = uint8_t(s.serial >> 16);
          r[5] = uint8_t(s.serial >> 8);
          r[6] = uint8_t(s.serial);
        }
        return Answer(uint8_t(command | 0x80), 0, 0, unit);
      case 0x3A: {
        auto it = data.slots.find(arg1);
        if (it != data.slots.end())
          std::copy_n(it->second.status.begin(), std::min<size_t>(it->second.status.size(), 127), unit.begin());
        return Answer(0xBA, 0, 0, unit);
      }
      case 0x47: {
        std::vector<uint8_t> block(1024, 0xFF);
        auto it = data.eventPages.find(arg2);
        if (it != data.eventPages.end())
          std::copy_n(it->second.begin(), std::min<size_t>(it->second.size(), 1024), block.begin());
        return Answer(0xC7, arg1, arg2, block);
      }
      default: return {};
    }
  };
}

}  // namespace mainmodule
