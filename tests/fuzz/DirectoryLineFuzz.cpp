// A callout command line as a database file brings it: the line dialog
// reads it into rows, checks and rebuilds them, and the Callout view moves,
// pastes and deletes lines of a directory made of such lines. Nothing may
// crash, and a directory never grows past its record.
#include <cstdlib>
#include <string>

#include "rb7/database/DirectoryDbaseObject.h"
#include "rb7/shell/CalloutRules.h"
#include "rb7/shell/DirectoryLineRows.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t current = in.Byte();
  const std::vector<uint8_t> rest = in.Rest();
  const std::string text(rest.begin(), rest.end());

  rb7::lines::Rows rows = rb7::lines::ReadLine(text);
  rb7::lines::CheckRows(rows);
  rb7::lines::CheckShape(rows);
  rb7::lines::BuildLine(rows, std::to_string(current));
  rb7::lines::InsertActivity(rows, current % 13, 'V');
  rb7::lines::DeleteRow(rows, current % 13);

  // The bytes split at line feeds into the directory's lines.
  rb7::DirectoryDbaseObject d;
  size_t pos = 0;
  for (int i = 0; i < rb7::DirectoryDbaseObject::kLineCount && pos < text.size(); ++i) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size() - 1;
    d.Lines[i] = text.substr(pos, lf + 1 - pos);
    pos = lf + 1;
  }
  const int line = current % 21;
  if (rb7::callout::PasteLine(d, line, text.substr(0, current % 40)) && d.TotalLength() >= 230) std::abort();
  rb7::callout::MoveLineUp(d, line);
  rb7::callout::MoveLineDown(d, line);
  rb7::callout::DeleteLine(d, line);
  rb7::callout::RemoveTrailingPlaceholder(d);
  for (int i = 0; i < d.LineCount(); ++i) rb7::callout::GridText(d, i);
  return 0;
}
