// The sensor list file as the Rb7 editor reads it at start-up: the header
// checks, the category and sensor records, then what the library's entries
// are used for: their summaries, and each applied to an input, whose scaling
// and texts then follow from the sensor. Half of the inputs carry a valid
// header. A library written out and read back must write the same bytes.
#include <cstdlib>
#include <string>

#include "platform/core/Strings.h"
#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/SensorObject.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Rb7Support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  rb7_fuzz::ForgetMessages();
  const uint8_t how = in.Byte();
  std::string bytes = in.RestText();
  if (how & 1) bytes.insert(0, how & 2 ? "M7352 Sensors 10" : "M7352 Sensors 11");
  for (int n = 0; n < rb7::kSensorCount; ++n) rb7::SensorTable[size_t(n)]->SetDefaults(n);
  fuzz::WriteFile(rb7::SensorListFile(), bytes.data(), bytes.size());
  rb7::ReadSensorFile();

  platform::Strings lines;
  for (int n = 0; n < rb7::kSensorCount; ++n) {
    rb7::SensorObject& sensor = *rb7::SensorTable[size_t(n)];
    sensor.Summary(lines, n);
    rb7::AlarmDbaseObject point;
    point.SetType(sensor.PointType, 0);
    point.ApplySensor(sensor);
    if (!point.MatchesSensor(sensor)) std::abort();
    for (int raw : {0, 1, 2048, 4095, 65535}) point.ValueText(raw);
    point.ParseScaled(point.ScaledText(point.EngMax));
    point.Summary(lines, n % 16);
    lines.Clear();
  }

  const std::string written = rb7::WriteSensorList();
  rb7::ReadSensorList(written);
  if (rb7::WriteSensorList() != written) std::abort();
  return 0;
}
