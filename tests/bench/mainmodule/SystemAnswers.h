// What the main module answers to the module requests that it carries out
// for the P2 module's web pages: the hardware and firmware records of the
// slots, each slot's module status text, and the event-log blocks.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/bench/mainmodule/MainModule.h"

namespace mainmodule {

struct SlotInfo {
  uint8_t type = 0;  // ModuleType; 0: the slot is empty
  uint8_t hwMajor = 0, hwMinor = 0;
  uint32_t serial = 0;  // 24 bits in the record
  uint8_t fwMajor = 0, fwMinor = 0;
  std::string status;  // the module's status text
};

struct SystemData {
  std::map<int, SlotInfo> slots;                   // slot 0-15
  std::map<int, std::vector<uint8_t>> eventPages;  // page: 1024 bytes, 16 records
};

// 64-byte event record: code, the BCD date and time, parameter, text.
std::vector<uint8_t> EventRecord(uint8_t code, const std::string& bcdStamp, uint8_t parameter, const std::string& text);

// Answers ReadHardwareConfig, ReadFirmwareConfig, ReadModuleStatus (Arg1
// the slot) and ReadEventLogBlock (Arg2 the page) from data; any other
// request gets no answer.
TunnelAnswer SystemDataAnswer(SystemData data);

}  // namespace mainmodule
