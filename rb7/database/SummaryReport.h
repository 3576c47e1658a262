// The text of the database summary report, without the form: the lines in
// order, each marked centred (headings) or left-aligned. A line holding a
// single form feed is a page break when printed.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Strings.h"

namespace rb7 {

struct ReportLine {
  std::string Text;
  bool Centred = false;
};

inline constexpr const char* kPageBreak = "\f";

// The whole report; with errorsOnly the title lines and the errors and
// warnings section alone. Running the error check empties report
// destinations that hold no number or address, as it does before a send.
std::vector<ReportLine> BuildSummaryReport(bool errorsOnly);

// The callout lists of group g (0-based), one per shift in use.
void WriteGroupCallouts(int g, platform::Strings& lines);

}  // namespace rb7
