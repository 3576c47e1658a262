#include "vesk/unitcomm/UpgradeFailureSummary.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>
#include <memory>

#include "platform/core/CodePage.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/Printing.h"
#include "platform/vcl/Settings.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/FlashEngine.h"

TUpgradeFailureSummary* UpgradeFailureSummary = nullptr;

namespace {
constexpr int kPageFontPoints = 10;
}  // namespace

std::string TUpgradeFailureSummary::ErrorLogFolder() {
  return vcl::SettingsFolder(EditorState::MakerFolder, EditorState::ModelFolder) + "Error Logs/";
}

TUpgradeFailureSummary::TUpgradeFailureSummary(QWidget* owner, const FlashEngine& dialog, const std::string& logFolder)
    : vcl::TForm(owner, "UpgradeFailureSummary"),
      UpgradeFailureReport(dialog, dialog.FileType, logFolder),
      HistoryRichEdit(new vcl::TRichEdit(this, "HistoryRichEdit")),
      OKBtn(new vcl::TButton(this, "OKBtn", "OK")),
      PrintLogButton(new vcl::TButton(this, "PrintLogButton", "Print")) {
  SetPosition(vcl::poScreenCenter);
  SetCaption(FormCaption);
  // A fixed dialog frame with only the system menu.
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  Font().SetName("Microsoft Sans Serif");
  Font().SetSize(8);
  HistoryRichEdit->Font().SetName("MS Sans Serif");
  HistoryRichEdit->Font().SetSize(kPageFontPoints);
  HistoryRichEdit->SetReadOnly(true);
  HistoryRichEdit->SetScrollBars(vcl::ssVertical);
  HistoryRichEdit->setFixedSize(937, 337);
  OKBtn->SetModalResult(vcl::mrOk);
  OKBtn->SetDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(HistoryRichEdit);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(PrintLogButton);
  buttons->addWidget(OKBtn);
  layout->addStretch(1);
  layout->addLayout(buttons);
  setFixedSize(kClientWidth, kClientHeight);

  LogPrinter.printToFile = true;
  OnShow = vcl::Bind(this, &TUpgradeFailureSummary::FormShow);
  PrintLogButton->OnClick = vcl::Bind(this, &TUpgradeFailureSummary::PrintLogButtonClick);
  UpgradeFailureSummary = this;
}

TUpgradeFailureSummary::~TUpgradeFailureSummary() {
  if (UpgradeFailureSummary == this) UpgradeFailureSummary = nullptr;
}


void TUpgradeFailureSummary::FormShow(vcl::TObject*) {
  // The page is built once, when the form is first shown.
  if (built_) return;
  built_ = true;
  BuildPage();
  HistoryRichEdit->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------------------
// The page

void TUpgradeFailureSummary::PageClear() {
  HistoryRichEdit->clear();
  insertion_ = QTextCharFormat();
  insertion_.setForeground(vcl::ColorToQColor(HistoryRichEdit->Font().Color()));
  insertion_.setFontPointSize(kPageFontPoints);
}

void TUpgradeFailureSummary::PageAddLine(const std::string& text) {
  // Each line goes into the last paragraph, and a new paragraph (with the
  // same tab stops) follows it, as lines added to a rich edit do.
  QTextCursor cursor(HistoryRichEdit->document());
  cursor.movePosition(QTextCursor::End);
  const QStringList parts = platform::FromCp1252(text).split(QLatin1Char('\n'));
  for (const QString& part : parts) {
    cursor.insertText(part, insertion_);
    cursor.insertBlock(cursor.blockFormat(), insertion_);
  }
}

void TUpgradeFailureSummary::PageSetBold(bool on) { insertion_.setFontWeight(on ? QFont::Bold : QFont::Normal); }

void TUpgradeFailureSummary::PageSetColour(uint32_t rgb) {
  if (rgb == kTextColour)
    insertion_.setForeground(vcl::ColorToQColor(HistoryRichEdit->Font().Color()));
  else
    insertion_.setForeground(QColor(int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)));
}

void TUpgradeFailureSummary::PageSetSize(int points) { insertion_.setFontPointSize(points > 0 ? points : kPageFontPoints); }

void TUpgradeFailureSummary::PageSetTabStops(const std::vector<int>& stops) {
  // In widths of the letter "O" in the form's font.
  const qreal letter = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('O'));
  QList<QTextOption::Tab> tabs;
  for (int stop : stops) tabs.append(QTextOption::Tab(stop * letter, QTextOption::LeftTab));
  QTextCursor cursor(HistoryRichEdit->document());
  cursor.movePosition(QTextCursor::End);
  QTextBlockFormat format = cursor.blockFormat();
  format.setTabPositions(tabs);
  cursor.setBlockFormat(format);
}

// ---------------------------------------------------------------------------
// Printing

void TUpgradeFailureSummary::PrintTo(QPrinter& printer, const std::string& title) const {
  printer.setDocName(platform::FromCp1252(title));
  const double dpi = printer.resolution();
  printer.setPageMargins(QMarginsF(PageLeft / dpi, PageTop / dpi, PageRight / dpi, PageBottom / dpi), QPageLayout::Inch);
  // The page laid out as on the screen, scaled to the page rectangle.
  std::unique_ptr<QTextDocument> doc(HistoryRichEdit->document()->clone());
  QTextFrameFormat frame = doc->rootFrame()->frameFormat();
  frame.setMargin(0);
  doc->rootFrame()->setFrameFormat(frame);
  const QRectF page = printer.pageLayout().paintRect(QPageLayout::Inch);
  doc->setPageSize(QSizeF(page.width() * 96.0, page.height() * 96.0));
  doc->print(&printer);
}

void TUpgradeFailureSummary::PrintLogButtonClick(vcl::TObject*) {
  const std::string title = "Error Log: " + LogFileName();
  std::optional<platform::PrintSetup> setup = platform::Prompts().PrintDialog(LogPrinter);
  if (!setup) return;
  QPrinter printer(QPrinter::HighResolution);
  vcl::ApplyPrintSetup(printer, *setup);
  PrintTo(printer, title);
}
