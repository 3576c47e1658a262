// The printer a print dialog's answer chose: its PDF file or its printer,
// the page range and the copies.
#pragma once
#include <QPrinter>
#include <algorithm>

#include "platform/core/Prompt.h"

namespace vcl {

inline void ApplyPrintSetup(QPrinter& printer, const platform::PrintSetup& setup) {
  if (!setup.outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(setup.outputFile.c_str()));
  } else if (!setup.printerName.empty()) {
    printer.setPrinterName(QString::fromLocal8Bit(setup.printerName.c_str()));
  }
  if (setup.fromPage > 0) printer.setFromTo(setup.fromPage, setup.toPage);
  printer.setCopyCount(std::max(1, setup.copies));
}

}  // namespace vcl
