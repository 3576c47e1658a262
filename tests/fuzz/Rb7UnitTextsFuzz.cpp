// What the Rb7 unit says in text and records: the cellular module's status
// reply (indicator bits and its text of lines), the clock text of a ReadClock
// reply and the records of an event-log block. The first byte is the status
// reply's indicator bits, then up to 128 bytes of text (the status and the
// clock text), then records of 64 bytes. Whatever they hold, the MIN and
// MDN are ten digits or nothing, the signal picks a level image, the
// indicator a reference item, and no record is read beyond its fields.
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/unitframe/EventLogRecord.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/EventLogText.h"
#include "rb7/unitcomm/Pgm.h"
#include "rb7/unitcomm/UnitClock.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
rb7::RecordingPgmHost* host = nullptr;
rb7::TPgmForm* engine = nullptr;

void CheckNumber(const std::string& number) {
  if (!number.empty() && !rb7::IsTenDigits(number)) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rb7::PgmUnitStartup();
  host = new rb7::RecordingPgmHost;
  engine = new rb7::TPgmForm(*host);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t indicators = in.Byte();
  const std::string text = in.Text(128);

  const int item = rb7::LedPatternIndex(indicators);
  if (item < 1 || item > 12) std::abort();
  CheckNumber(rb7::CellNumberAfter(text, "MIN:"));
  CheckNumber(rb7::CellNumberAfter(text, "MDN:"));
  const int rssi = rb7::CellRssiOf(text);
  if (rssi < 0 || rssi > 99) std::abort();
  if (rssi != 0) {
    const int image = rb7::RssiImageIndex(rssi);
    if (image < 1 || image > rb7::kRssiTopLevelImage) std::abort();
  }

  rb7::ClockFieldFault(text);
  platform::TDateTime date = 0, time = 0;
  if (rb7::ReadClockDate(text, date)) {
    if (date < platform::EncodeDate(2000, 1, 1) || date >= platform::EncodeDate(2100, 1, 1)) std::abort();
  }
  if (rb7::ReadClockTime(text, time) && (time < 0 || time >= 1)) std::abort();

  engine->LastLogYear = engine->LastLogMonth = engine->LastLogDay = 0;
  while (!in.Empty()) {
    const std::vector<uint8_t> bytes = in.Bytes(EventLogRecord::kSize);
    EventLogRecord record;
    std::memset(&record, 0xFF, sizeof record);
    std::memcpy(&record, bytes.data(), bytes.size());
    rb7::EventRecordDate(record);
    rb7::DecodeEventLogRecord(&record, *engine);
  }
  return 0;
}
