// What the report forms share: the name and format a save dialog's answer
// gives a report, and printing a rich edit's report with a page break at
// every line that holds a single form feed.
#pragma once
#include <functional>
#include <string>

#include "platform/core/Prompt.h"

#include "platform/vcl/Memos.h"
#include "platform/vcl/Types.h"

class QPrinter;

namespace vcl {

struct ReportSaveTarget {
  std::string FileName;
  bool PlainText = false;
};

// An extension of exactly ".txt" saves plain text; a name without extension
// gets ".txt" and plain text when the first filter (text file) was chosen,
// else ".rtf" and rich text; any other name is kept and saved as rich text.
ReportSaveTarget ReportSaveName(const std::string& chosen, int filterIndex);

// Runs the save dialog and saves the edit's lines under the name and in the
// format ReportSaveName gives: plain text, or richText(). An existing file
// is overwritten only after the OK of the "Save As..." question. The dialog
// keeps the last name and filter; the edit is left in rich-text mode.
void SaveReport(TRichEdit& edit, platform::FileDialogRequest& dialog, const std::function<std::string()>& richText);

// Prints the rich edit's text in its font with the job title; each line that
// holds only a form feed ends the page. The text lies within area, in
// printer pixels at 600 dots per inch.
void PrintReport(const TRichEdit& edit, QPrinter& printer, const std::string& title, const TRect& area);
// Runs the print dialog and, when it is confirmed, prints as PrintReport on
// the printer or file it chose.
void PrintReportFromDialog(const TRichEdit& edit, const platform::PrintDialogRequest& dialog,
                           const std::string& title, const TRect& area);

}  // namespace vcl
