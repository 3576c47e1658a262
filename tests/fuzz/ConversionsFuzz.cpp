// The platform's conversions of outside text and numbers: integer and
// float parsing, the float and date-time patterns with any value, the code
// page both ways (which must give the bytes back), and the BCD helpers.
#include <cstdlib>
#include <string>

#include "platform/core/CodePage.h"
#include "platform/core/Codec.h"
#include "platform/core/Formatting.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t what = in.Byte();
  const double value = in.Double();
  const std::string pattern = in.Text(48);
  const std::string text = in.RestText();
  switch (what % 6) {
    case 0: {
      int i = 0;
      int64_t l = 0;
      double d = 0;
      platform::TryStrToInt(text, i);
      platform::StrToIntDef(text, -1);
      platform::TryStrToInt64(text, l);
      platform::TryStrToFloat(text, d);
      platform::StrToFloatDef(text, 0.5);
      try {
        platform::StrToInt(text);
      } catch (const std::exception&) {
      }
      break;
    }
    case 1:
      platform::FormatFloat(pattern, value);
      platform::FloatToStr(value);
      for (auto f : {platform::FloatFormat::General, platform::FloatFormat::Exponent, platform::FloatFormat::Fixed,
                     platform::FloatFormat::Number})
        platform::FloatToStrF(value, f, what % 20, (what >> 3) % 20);
      break;
    case 2: {
      platform::FormatDateTime(pattern, value);
      platform::DateToStr(value);
      platform::TimeToStr(value);
      platform::DateTimeToStr(value);
      int y, m, d, h, n, s, ms;
      platform::DecodeDate(value, y, m, d);
      platform::DecodeTime(value, h, n, s, ms);
      platform::DayOfWeek(value);
      break;
    }
    case 3:
      if (platform::ToCp1252(platform::FromCp1252(text)) != text) std::abort();
      break;
    case 4:
      platform::EncodeBase64(text);
      for (char c : text) platform::IntToBcd(platform::BcdToInt(uint8_t(c)));
      break;
    default: {
      // A pattern applied to a value read from text, as the editors show
      // what a user typed.
      double d = 0;
      if (platform::TryStrToFloat(text, d)) platform::FormatFloat(pattern, d);
      int i = 0;
      if (platform::TryStrToInt(text, i)) platform::IntToHex(i, what % 12);
      break;
    }
  }
  return 0;
}
