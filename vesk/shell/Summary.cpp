#include "vesk/shell/Summary.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "platform/core/SafeFile.h"
#include "platform/core/Strings.h"
#include "platform/vcl/Printing.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/shell/Placement.h"

namespace {

constexpr double kPageRectDpi = 600.0;

// The extension of a file name (from its last dot, within the name part).
std::string ExtensionOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

void TSummaryForm::showEvent(QShowEvent* e) {
  vcl::TForm::showEvent(e);
  CentreOnOwner(this);
}

TSummaryForm::TSummaryForm(QWidget* owner) : vcl::TForm(owner, "SummaryForm") {
  SetCaption(FormCaption);
  if (auto* ownerControl = dynamic_cast<vcl::TControl*>(owner)) Font().Assign(ownerControl->Font());
  resize(720, 540);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new vcl::TToolBar(this, "ToolBar1");
  SaveSummary = new vcl::TToolButton(ToolBar1, "SaveSummary", "Save");
  SaveSummary->SetHint("Save the summary");
  PrintSummary = new vcl::TToolButton(ToolBar1, "PrintSummary", "Print");
  PrintSummary->SetHint("Print the summary");
  SummaryMemo = new vcl::TRichEdit(this, "SummaryMemo");
  SummaryMemo->SetScrollBars(vcl::ssVertical);
  SummaryMemo->SetReadOnly(true);
  SummaryMemo->Font().SetName("Courier New");
  layout->addWidget(ToolBar1);
  layout->addWidget(SummaryMemo, 1);

  SaveSummaryDialog.kind = platform::FileDialogKind::Save;
  SaveSummaryDialog.filter = "text file (*.txt)|*.txt|rich text file (*.rtf)|*.rtf|all files (*.*)|*.*";
  SaveSummaryDialog.filterIndex = 1;
  // The overwrite question is the form's own.
  SaveSummaryDialog.overwritePrompt = false;
  PrintSummaryDialog.printToFile = true;
  PrintSummaryDialog.pageNumbers = true;

  OnShow = vcl::Bind(this, &TSummaryForm::FormShow);
  SaveSummary->OnClick = vcl::Bind(this, &TSummaryForm::SaveSummaryClick);
  PrintSummary->OnClick = vcl::Bind(this, &TSummaryForm::PrintSummaryClick);
}

void TSummaryForm::FormShow(vcl::TObject*) {
  SummaryMemo->Lines().Clear();
  SummaryMemo->Font().SetStyle(0);
  SummaryMemo->Font().SetSize(8);
  platform::Strings lines;
  BuildSummaryReport(lines, ErrorsOnly != 0);
  // Entries that hold line feeds show as several lines.
  SummaryMemo->SetText(lines.Text());
  QTextDocument* doc = SummaryMemo->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    QTextCursor cursor(b);
    QTextBlockFormat format = b.blockFormat();
    format.setAlignment(b == doc->begin() ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.setBlockFormat(format);
  }
}

std::string TSummaryForm::RichText() const {
  std::string rtf = vcl::LinesToRtf(SummaryMemo->Lines(), SummaryMemo->Font());
  // The writer puts the font table on the first line and the character
  // settings, ended by a blank, before the text: the title paragraph is
  // centred and the paragraphs after it return to the default alignment.
  size_t text = rtf.find(' ', rtf.find('\n') + 1);
  if (text == std::string::npos) return rtf;
  rtf.insert(text + 1, "\\qc ");
  size_t titleEnd = rtf.find("\\par\n", text);
  if (titleEnd != std::string::npos) rtf.insert(titleEnd + 5, "\\pard ");
  return rtf;
}

void TSummaryForm::SaveSummaryClick(vcl::TObject*) {
  platform::FileDialogRequest request = SaveSummaryDialog;
  int filter = request.filterIndex;
  request.chosenFilterIndex = &filter;
  std::optional<std::string> chosen = platform::Prompts().FileDialog(request);
  if (!chosen) return;
  std::string name = *chosen;
  const std::string ext = ExtensionOf(name);
  bool plain = ext == ".txt";
  if (ext.empty()) {
    plain = filter == 1;
    name += plain ? ".txt" : ".rtf";
  }
  SaveSummaryDialog.fileName = name;
  SaveSummaryDialog.filterIndex = filter;

  bool save = true;
  if (FileExists(name))
    save = platform::MessageBox("Save As...", name + " exists - overwrite?", platform::MsgIcon::Warning,
                                platform::mbOKCancel) == platform::mrOk;
  if (save) {
    SummaryMemo->SetPlainText(plain);
    const bool saved = plain ? SummaryMemo->SaveToFile(name) : platform::WriteFileAtomically(name, RichText());
    if (!saved)
      platform::MessageBox("Save As...", "Cannot write " + name, platform::MsgIcon::Error, platform::mbOK);
  }
  SummaryMemo->SetPlainText(false);
}

void TSummaryForm::PrintTo(QPrinter& printer) const {
  std::unique_ptr<QTextDocument> doc(SummaryMemo->document()->clone());
  doc->setDefaultFont(SummaryMemo->Font().ToQFont(SummaryMemo->font()));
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
  printer.setDocName(QString::fromLatin1(FormCaption));
  const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Inch).size();
  auto inches = [](int px) { return px / kPageRectDpi; };
  QMarginsF margins(inches(PageLeft), inches(PageTop), std::max(0.0, paper.width() - inches(PageRight)),
                    std::max(0.0, paper.height() - inches(PageBottom)));
  printer.setPageMargins(margins, QPageLayout::Inch);
  doc->print(&printer);
}

void TSummaryForm::PrintSummaryClick(vcl::TObject*) {
  platform::PrintDialogRequest request = PrintSummaryDialog;
  std::optional<platform::PrintSetup> setup = platform::Prompts().PrintDialog(request);
  if (!setup) return;
  QPrinter printer(QPrinter::HighResolution);
  vcl::ApplyPrintSetup(printer, *setup);
  PrintTo(printer);
}
