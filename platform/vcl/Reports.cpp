#include "platform/vcl/Reports.h"

#include "platform/core/SafeFile.h"
#include "platform/vcl/Printing.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace vcl {
namespace {

constexpr double kAreaDpi = 600.0;

// The extension of a file name (from its last dot, within the name part).
std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

}  // namespace

ReportSaveTarget ReportSaveName(const std::string& chosen, int filterIndex) {
  ReportSaveTarget target{chosen, false};
  const std::string ext = ExtensionOf(chosen);
  if (ext.empty()) {
    target.PlainText = filterIndex == 1;
    target.FileName += target.PlainText ? ".txt" : ".rtf";
  } else {
    target.PlainText = ext == ".txt";
  }
  return target;
}

void SaveReport(TRichEdit& edit, platform::FileDialogRequest& dialog, const std::function<std::string()>& richText) {
  platform::FileDialogRequest request = dialog;
  int filter = request.filterIndex;
  request.chosenFilterIndex = &filter;
  std::optional<std::string> chosen = platform::Prompts().FileDialog(request);
  if (!chosen) return;
  const ReportSaveTarget target = ReportSaveName(*chosen, filter);
  const std::string& name = target.FileName;
  dialog.fileName = name;
  dialog.filterIndex = filter;

  std::error_code ec;
  bool save = true;
  if (std::filesystem::exists(name, ec))
    save = platform::MessageBox("Save As...", name + " exists - overwrite?", platform::MsgIcon::Warning,
                                platform::mbOKCancel) == platform::mrOk;
  if (save) {
    edit.SetPlainText(target.PlainText);
    const bool saved = target.PlainText ? edit.SaveToFile(name) : platform::WriteFileAtomically(name, richText());
    if (!saved) platform::MessageBox("Save As...", "Cannot write " + name, platform::MsgIcon::Error, platform::mbOK);
  }
  edit.SetPlainText(false);
}

void PrintReport(const TRichEdit& edit, QPrinter& printer, const std::string& title, const TRect& area) {
  std::unique_ptr<QTextDocument> doc(edit.document()->clone());
  doc->setDefaultFont(edit.Font().ToQFont(edit.font()));
  // A line holding only a form feed becomes a page break.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b.text() != QStringLiteral("\f")) continue;
    QTextCursor cursor(b);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysAfter);
    cursor.setBlockFormat(format);
  }
  printer.setDocName(QString::fromStdString(title));
  const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
  auto inches = [](int px) { return px / kAreaDpi; };
  QMarginsF margins(inches(area.Left), inches(area.Top), std::max(0.0, paper.width() - inches(area.Right)),
                    std::max(0.0, paper.height() - inches(area.Bottom)));
  printer.setPageMargins(margins, QPageLayout::Inch);
  doc->print(&printer);
}

void PrintReportFromDialog(const TRichEdit& edit, const platform::PrintDialogRequest& dialog,
                           const std::string& title, const TRect& area) {
  std::optional<platform::PrintSetup> setup = platform::Prompts().PrintDialog(dialog);
  if (!setup) return;
  QPrinter printer(QPrinter::HighResolution);
  ApplyPrintSetup(printer, *setup);
  PrintReport(edit, printer, title, area);
}

}  // namespace vcl
