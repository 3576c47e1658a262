// "Upgrade Communications Summary", the window of the upgrade failure
// report: its page in the rich edit (colours, bold, tab stops), its error
// log file below the settings folder, its printout, and the firmware
// dialog showing it modally when an upgrade ends at a limit.
#include <QDir>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QFontMetricsF>

#include "common/unitframe/UnitCommand.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/vesk/unitcomm/FlashFixture.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/Firmware.h"
#include "vesk/unitcomm/UpgradeFailureSummary.h"

namespace {

using unitproto::UnitCommand;
using namespace FlashState;

class UpgradeSummaryFormTest : public FlashTest {
 protected:
  void SetUp() override {
    FlashTest::SetUp();
    vcl::SetSettingsBase(Folder() + "config");
  }
  void TearDown() override {
    vcl::SetSettingsBase("");
    FlashTest::TearDown();
  }
  // The history of an upgrade ended by a wrong block acknowledged three times.
  void WrongBlockHistory() {
    const uint16_t events[] = {22, 27, 12, 14, 28, 20, 28, 20, 28, 21};
    flash_->ClearHistory();
    for (uint16_t e : events) {
      UpgradeHistoryEntry& entry = flash_->History[flash_->HistoryCount++];
      entry.Event = e;
      entry.TickCount = 1000u * flash_->HistoryCount;
    }
    flash_->RestartBlock = 12;
    flash_->AbortBlock = 12;
  }
  // The paragraph of the page with this text.
  static QTextBlock Block(const vcl::TRichEdit& edit, const QString& text) {
    for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
      if (b.text() == text) return b;
    return QTextBlock();
  }
  static QTextCharFormat Format(const QTextBlock& block) { return block.begin().fragment().charFormat(); }
  static std::vector<int> TabStops(const TUpgradeFailureSummary& form, const QTextBlock& block) {
    const qreal letter = QFontMetricsF(form.font()).horizontalAdvance(QLatin1Char('O'));
    std::vector<int> out;
    for (const QTextOption::Tab& t : block.blockFormat().tabPositions()) out.push_back(int(t.position / letter + 0.5));
    return out;
  }
};

TEST_F(UpgradeSummaryFormTest, ThePageShowsRepliesInBlueTheVerdictInRedAndItsTabStops) {
  WrongBlockHistory();
  TUpgradeFailureSummary form(nullptr, *flash_);
  EXPECT_EQ(UpgradeFailureSummary, &form);
  EXPECT_EQ(form.vcl::TForm::Caption(), "Upgrade Communications Summary");
  form.Show();
  vcl::testing::ProcessEvents();
  const vcl::TRichEdit& page = *form.HistoryRichEdit;
  EXPECT_TRUE(page.ReadOnly());

  const QTextBlock heading = Block(page, "Time (seconds)\tDirection\tAction\t");
  ASSERT_TRUE(heading.isValid());
  EXPECT_EQ(Format(heading).fontWeight(), QFont::Bold);
  EXPECT_EQ(TabStops(form, heading), (std::vector<int>{5, 12, 20, 50}));
  const QTextBlock columns = Block(page, "Start\tInterval\tDirection\tAction\t");
  ASSERT_TRUE(columns.isValid());
  EXPECT_NE(Format(columns).fontWeight(), QFont::Bold);

  const QTextBlock command = Block(page, "000.000\t       \tCommand:\tEnter program mode");
  const QTextBlock reply = Block(page, "005.000\t01.000\tResponse:\tBlock transfer error");
  ASSERT_TRUE(command.isValid());
  ASSERT_TRUE(reply.isValid());
  EXPECT_EQ(Format(reply).foreground().color(), QColor(0, 0, 255));
  EXPECT_NE(Format(command).foreground().color(), QColor(0, 0, 255));

  const QTextBlock verdict = Block(page, "The upgrade was not successsful.");
  ASSERT_TRUE(verdict.isValid());
  EXPECT_EQ(Format(verdict).foreground().color(), QColor(255, 0, 0));
  EXPECT_EQ(Format(verdict).fontWeight(), QFont::Bold);
  // The line feed before the verdict is an empty line; a 1-point spacer follows it.
  EXPECT_EQ(verdict.previous().text(), "");
  EXPECT_EQ(verdict.next().text(), "  ");
  EXPECT_EQ(Format(verdict.next()).fontPointSize(), 1);
  const QTextBlock finding = Block(page, "\tThe failures occured at block 12 both times.");
  ASSERT_TRUE(finding.isValid());
  EXPECT_EQ(TabStops(form, finding), (std::vector<int>{3, 5, 30, 50}));
  EXPECT_NE(Format(finding).foreground().color(), QColor(255, 0, 0));
  const QTextBlock step = Block(page, "\t1.\tRemove power from the Vesk.");
  ASSERT_TRUE(step.isValid());
  EXPECT_EQ(TabStops(form, step), (std::vector<int>{3, 5, 8, 50}));
  EXPECT_EQ(Format(Block(page, "Recommendation:")).fontWeight(), QFont::Bold);

  // The error log lies in the per-user folder below the settings folder.
  const std::string folder = vcl::SettingsFolder(EditorState::MakerFolder, EditorState::ModelFolder);
  EXPECT_EQ(form.LogFileName(), folder + "Error Logs/errorlog0.log");
  const auto log = LogFileLines(form.LogFileName());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "The results shown on this page have been saved in the file " + form.LogFileName());
  EXPECT_TRUE(Block(page, QString::fromStdString(log.back())).isValid());

  // A picture of the window, in the build folder.
  const QString dir = SCREENSHOT_DIR;
  QDir().mkpath(dir);
  const QImage picture = form.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  picture.save(dir + "/upgrade-failure-summary.png", "PNG");

  // Shown again, the page is not built a second time.
  const int blocks = page.document()->blockCount();
  form.Hide();
  form.Show();
  EXPECT_EQ(page.document()->blockCount(), blocks);
  EXPECT_EQ(form.OKBtn->ModalResult(), vcl::mrOk);
}

TEST_F(UpgradeSummaryFormTest, PrintsThePageToAPdfFileWithTheLogFileInItsTitle) {
  WrongBlockHistory();
  TUpgradeFailureSummary form(nullptr, *flash_);
  form.Show();
  prompts_.QueuePrint(std::nullopt);  // cancelled: nothing printed
  vcl::testing::Click(form.PrintLogButton);
  platform::PrintSetup setup;
  setup.outputFile = Folder() + "report.pdf";
  EXPECT_TRUE(ReadFile(setup.outputFile).empty());
  prompts_.QueuePrint(setup);
  vcl::testing::Click(form.PrintLogButton);
  EXPECT_EQ(prompts_.PrintDialogs().size(), 2u);
  const std::vector<uint8_t> bytes = ReadFile(setup.outputFile);
  const std::string pdf(bytes.begin(), bytes.end());
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  // The job's name, as the PDF writer stores the title (UTF-16 with a byte
  // order mark).
  std::string title = "\xFE\xFF";
  for (char c : "Error Log: " + form.LogFileName()) title += std::string(1, '\0') + c;
  EXPECT_NE(pdf.find(title), std::string::npos);
}

// The firmware dialog against the simulated unit: an upgrade whose program
// mode request is never answered ends in the report, shown modally once.
TEST_F(UpgradeSummaryFormTest, TheDialogShowsTheReportWhenAnUpgradeEndsAtALimit) {
  StartUnit();
  unit_->SetModule(1, 80, 2, 0, 7654321, 1, 10);
  vcl::SetProgramFolder(Folder());
  TFlashDialog dialog(nullptr, *engine_);
  dialog.TimeSliceTimer.SetAutomatic(false);
  active_ = &dialog;
  dialog.Show();
  Connect();
  ChooseModule(1);
  Load(WriteFile("a1.upg", ModuleUpgradeFile(ModuleSpec("M7340A1", 6))));
  ASSERT_TRUE(dialog.WriteFirmware.Enabled);
  unit_->InjectFault({bench::SimulatedVeskUnit::FaultKind::NoReply, uint8_t(UnitCommand::PrepareTransfer), 100});

  vcl::testing::ModalResponder modal;
  std::vector<std::string> shown;
  modal.Queue([&](vcl::TForm& form) {
    auto& report = dynamic_cast<TUpgradeFailureSummary&>(form);
    EXPECT_EQ(UpgradeFailureSummary, &report);
    EXPECT_EQ(dialog.Running, 0);
    shown.push_back(report.HistoryRichEdit->document()->toPlainText().toStdString());
    vcl::testing::Click(report.OKBtn);
  });
  dialog.WriteFirmwareClick();
  ASSERT_TRUE(TickUntil([&] { return modal.Shown() > 0; }));
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(modal.LastForm(), "UpgradeFailureSummary");
  EXPECT_EQ(UpgradeFailureSummary, nullptr);  // freed once closed
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Too many failures where there was no response message after the enter program mode command."),
            std::string::npos);
  // The machine stays stopped in its terminated state.
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_EQ(dialog.State, FailureReport);
  EXPECT_EQ(dialog.Running, 0);
  EXPECT_EQ(modal.Shown(), 1);
  dialog.FormClose();
  active_ = flash_.get();
  vcl::SetProgramFolder("");
}

}  // namespace
