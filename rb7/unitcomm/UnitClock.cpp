#include "rb7/unitcomm/UnitClock.h"

#include <vector>

namespace rb7 {

using platform::TDateTime;

namespace {

// Characters first..first+length-1 of the text, counted from 1 (fewer at
// its end).
std::string Chars(const std::string& text, size_t first, size_t length) {
  return first - 1 < text.size() ? text.substr(first - 1, length) : std::string();
}

// The numbers of a text split at sep; false when a part is not a number.
bool Numbers(const std::string& text, char sep, std::vector<int>& out) {
  out.clear();
  size_t from = 0;
  for (;;) {
    const size_t to = text.find(sep, from);
    int n = 0;
    if (!platform::TryStrToInt(text.substr(from, to == std::string::npos ? std::string::npos : to - from), n))
      return false;
    out.push_back(n);
    if (to == std::string::npos) return true;
    from = to + 1;
  }
}

}  // namespace

std::string ClockText(TDateTime date, TDateTime time) {
  return platform::FormatDateTime("yyyy'/'mm'/'dd", date) + "  " + platform::FormatDateTime("hh:nn:ss", time) + " " +
         platform::FormatDateTime("dddd", date);
}

const char* ClockFieldFault(const std::string& text) {
  struct Field {
    size_t first, length;
    const char* fault;
  };
  static constexpr Field kFields[] = {
      {1, 4, "Received date is invalid"},  {6, 2, "Received date is invalid"},  {9, 2, "Received date is invalid"},
      {13, 2, "Received time is invalid"}, {16, 2, "Received time is invalid"}, {19, 2, "Received time is invalid"},
  };
  int n = 0;
  for (const Field& f : kFields)
    if (!platform::TryStrToInt(Chars(text, f.first, f.length), n)) return f.fault;
  return nullptr;
}

bool ReadClockDate(const std::string& text, TDateTime& date) {
  std::vector<int> ymd;
  return Numbers(Chars(text, 1, 10), '/', ymd) && ymd.size() == 3 && ymd[0] >= 2000 && ymd[0] <= 2099 &&
         platform::TryEncodeDate(ymd[0], ymd[1], ymd[2], date);
}

bool ReadClockTime(const std::string& text, TDateTime& time) {
  std::vector<int> hms;
  return Numbers(Chars(text, 13, 8), platform::GetFormatSettings().TimeSeparator, hms) && hms.size() == 3 &&
         platform::TryEncodeTime(hms[0], hms[1], hms[2], 0, time);
}

}  // namespace rb7
