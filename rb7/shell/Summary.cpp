#include "rb7/shell/Summary.h"

#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/vcl/Placement.h"
#include "platform/vcl/Reports.h"
#include "rb7/database/SummaryReport.h"

namespace rb7 {

TSummaryForm* SummaryForm = nullptr;

TSummaryForm::TSummaryForm(QWidget* owner) : TForm(owner, "SummaryForm") {
  SetCaption(FormCaption);
  resize(788, 546);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new vcl::TToolBar(this, "ToolBar1");
  SaveSummary = new vcl::TToolButton(ToolBar1, "SaveSummary", "Save");
  SaveSummary->SetHint("Save the summary");
  new vcl::TToolButton(ToolBar1, "ToolButton1", "", vcl::tbsSeparator);
  PrintSummary = new vcl::TToolButton(ToolBar1, "PrintSummary", "Print");
  PrintSummary->SetHint("Print the summary");
  SummaryMemo = new vcl::TRichEdit(this, "SummaryMemo");
  SummaryMemo->SetScrollBars(vcl::ssVertical);
  SummaryMemo->SetReadOnly(true);
  SummaryMemo->Font().SetName("Courier New");
  CloseBtn = new vcl::TButton(this, "CloseBtn", "Close");
  CloseBtn->hide();
  layout->addWidget(ToolBar1);
  layout->addWidget(SummaryMemo, 1);

  SaveSummaryDialog.kind = platform::FileDialogKind::Save;
  SaveSummaryDialog.filter = "text file (*.txt)|*.txt|rich text file (*.rtf)|*.rtf|all files (*.*)|*.*";
  SaveSummaryDialog.filterIndex = 1;
  SaveSummaryDialog.overwritePrompt = false;  // the form asks itself
  PrintSummaryDialog.printToFile = true;
  PrintSummaryDialog.pageNumbers = true;

  OnShow = vcl::Bind(this, &TSummaryForm::FormActivate);
  OnActivate = vcl::Bind(this, &TSummaryForm::FormActivate);
  SaveSummary->OnClick = vcl::Bind(this, &TSummaryForm::SaveSummaryClick);
  PrintSummary->OnClick = vcl::Bind(this, &TSummaryForm::PrintSummaryClick);
}

TSummaryForm::~TSummaryForm() {
  if (SummaryForm == this) SummaryForm = nullptr;
}

void TSummaryForm::showEvent(QShowEvent* e) {
  TForm::showEvent(e);
  vcl::CentreOnOwner(this);
}

void TSummaryForm::FormActivate(vcl::TObject*) {
  SummaryMemo->Lines().Clear();
  SummaryMemo->Font().SetStyle(0);
  SummaryMemo->Font().SetSize(8);
  const std::vector<ReportLine> report = BuildSummaryReport(ErrorsOnly != 0);
  std::string text;
  std::vector<bool> centred;
  for (const ReportLine& line : report) {
    text += line.Text + "\n";
    // A line holding line feeds shows as several lines of its alignment.
    for (size_t at = 0;; ++at) {
      centred.push_back(line.Centred);
      at = line.Text.find('\n', at);
      if (at == std::string::npos) break;
    }
  }
  SummaryMemo->SetText(text);
  QTextDocument* doc = SummaryMemo->document();
  size_t i = 0;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next(), ++i) {
    QTextCursor cursor(b);
    QTextBlockFormat format = b.blockFormat();
    format.setAlignment(i < centred.size() && centred[i] ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.setBlockFormat(format);
  }
}

std::string TSummaryForm::RichText() const {
  vcl::TStringList lines;
  std::vector<bool> centred;
  const QTextDocument* doc = SummaryMemo->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    lines.Add(b.text().toStdString());
    centred.push_back(b.blockFormat().alignment() & Qt::AlignHCenter);
  }
  // The document ends with the empty block after the last line feed.
  if (lines.Count() > 0 && lines[lines.Count() - 1].empty()) {
    lines.Delete(lines.Count() - 1);
    centred.pop_back();
  }
  std::string rtf = vcl::LinesToRtf(lines, SummaryMemo->Font());
  // The writer puts the font table on the first line and the character
  // settings, ended by a blank, before the text, then one paragraph a line:
  // each paragraph starts with its alignment.
  size_t at = rtf.find(' ', rtf.find('\n') + 1);
  if (at == std::string::npos) return rtf;
  ++at;
  for (bool c : centred) {
    const std::string mark = c ? "\\pard\\qc " : "\\pard ";
    rtf.insert(at, mark);
    at = rtf.find("\\par\n", at + mark.size());
    if (at == std::string::npos) break;
    at += 5;
  }
  return rtf;
}

void TSummaryForm::SaveSummaryClick(vcl::TObject*) {
  vcl::SaveReport(*SummaryMemo, SaveSummaryDialog, [this] { return RichText(); });
}

void TSummaryForm::PrintTo(QPrinter& printer) const {
  vcl::PrintReport(*SummaryMemo, printer, FormCaption, vcl::TRect{PageLeft, PageTop, PageRight, PageBottom});
}

void TSummaryForm::PrintSummaryClick(vcl::TObject*) {
  vcl::PrintReportFromDialog(*SummaryMemo, PrintSummaryDialog, FormCaption,
                             vcl::TRect{PageLeft, PageTop, PageRight, PageBottom});
}

}  // namespace rb7
