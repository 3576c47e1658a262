#include "vesk/shell/Summary.h"

#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "platform/core/Strings.h"
#include "platform/vcl/Reports.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/shell/Placement.h"


TSummaryForm::TSummaryForm(QWidget* owner) : vcl::TForm(owner, "SummaryForm") {
  SetPosition(vcl::poMainFormCenter);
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
  vcl::SaveReport(*SummaryMemo, SaveSummaryDialog, [this] { return RichText(); });
}

void TSummaryForm::PrintTo(QPrinter& printer) const {
  vcl::PrintReport(*SummaryMemo, printer, FormCaption, vcl::TRect{PageLeft, PageTop, PageRight, PageBottom});
}

void TSummaryForm::PrintSummaryClick(vcl::TObject*) {
  vcl::PrintReportFromDialog(*SummaryMemo, PrintSummaryDialog, FormCaption,
                             vcl::TRect{PageLeft, PageTop, PageRight, PageBottom});
}
