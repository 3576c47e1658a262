// Event-log records as the unit sends them: each 64-byte record of a block
// becomes its line of the saved log.
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"
#include "vesk/unitcomm/engine/EventLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  std::string line;
  while (!in.Empty()) {
    const std::vector<uint8_t> bytes = in.Bytes(EventLogRecord::kSize);
    EventLogRecord record;
    std::memset(&record, 0xFF, sizeof record);
    std::memcpy(&record, bytes.data(), bytes.size());
    DecodeEventLogRecord(line, nullptr, record);
    EventLogText(record);
  }
  return 0;
}
