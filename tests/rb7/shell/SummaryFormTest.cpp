// The summary form: the report of the database in the rich edit with its
// alignment, saved as text or rich text, printed to a PDF file with a page
// per section, and shown in its errors-only mode for the engine's send.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "Rb7ShellFixture.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/support/ReportFormTesting.h"
#include "rb7/database/SummaryReport.h"
#include "rb7/shell/Summary.h"
#include "rb7/unitcomm/Pgm.h"

namespace {

namespace fs = std::filesystem;
using rb7::TSummaryForm;

class Rb7SummaryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rb7::CreateDatabase();
    rb7::DefaultDatabase();
    rb7::General()->SiteName = "North Plant";
    ASSERT_TRUE(dir_.isValid());
  }
  void TearDown() override {
    form_.reset();
    rb7::DestroyDatabase();
  }
  TSummaryForm& Shown(bool errorsOnly) {
    form_ = std::make_unique<TSummaryForm>(nullptr);
    form_->ErrorsOnly = errorsOnly;
    vcl::testing::ShowForm(*form_);
    return *form_;
  }
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  static std::string ReadFile(const std::string& p) {
    std::string content;
    platform::ReadWholeFile(p, content);
    return content;
  }

  rb7::ScopedRecordingHost host_;
  platform::ScopedScriptedPrompts prompts_;
  QTemporaryDir dir_;
  std::unique_ptr<TSummaryForm> form_;
};

TEST_F(Rb7SummaryFormTest, ShowsTheBuiltReportWithItsAlignment) {
  for (bool errorsOnly : {false, true}) {
    SCOPED_TRACE(errorsOnly);
    TSummaryForm& form = Shown(errorsOnly);
    const std::vector<rb7::ReportLine> report = rb7::BuildSummaryReport(errorsOnly);
    QTextDocument* doc = form.SummaryMemo->document();
    QTextBlock b = doc->begin();
    for (const rb7::ReportLine& line : report) {
      ASSERT_TRUE(b.isValid());
      EXPECT_EQ(b.text().toStdString(), line.Text.substr(0, line.Text.find('\n')));
      EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask,
                line.Centred ? Qt::AlignHCenter : Qt::AlignLeft)
          << line.Text;
      for (size_t at = line.Text.find('\n'); at != std::string::npos; at = line.Text.find('\n', at + 1)) b = b.next();
      b = b.next();
    }
    EXPECT_EQ(form.SummaryMemo->Lines().IndexOf("ALARM DEFINITIONS") >= 0, !errorsOnly);
    EXPECT_GE(form.SummaryMemo->Lines().IndexOf("DATABASE ERRORS AND WARNINGS"), 0);
    EXPECT_EQ(form.SummaryMemo->Font().Name(), "Courier New");
    EXPECT_EQ(form.SummaryMemo->Font().Size(), 8);
    EXPECT_EQ(form.Caption(), "Vantrel Rb7 - Database Summary");
  }
}

TEST_F(Rb7SummaryFormTest, SavesAsTextOrRichTextByExtensionAndFilter) {
  struct Case {
    const char* chosen;
    int filter;
    const char* written;
    bool plain;
  } cases[] = {
      {"a.txt", 2, "a.txt", true},  {"b", 1, "b.txt", true},        {"c", 2, "c.rtf", false},
      {"c", 3, "c.rtf", false},     {"report.TXT", 1, "report.TXT", false}, {"f.doc", 1, "f.doc", false},
  };
  TSummaryForm& form = Shown(false);
  const std::string memoText = form.SummaryMemo->Text();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    fs::remove(Path(c.written));
    prompts_.QueueFile(Path(c.chosen), c.filter);
    vcl::testing::Click(form.SaveSummary);
    ASSERT_TRUE(fs::exists(Path(c.written)));
    const std::string content = ReadFile(Path(c.written));
    if (c.plain) EXPECT_EQ(content, memoText);
    else EXPECT_EQ(content.rfind("{\\rtf1", 0), 0u);
    EXPECT_FALSE(form.SummaryMemo->PlainText());
    EXPECT_EQ(form.SaveSummaryDialog.fileName, Path(c.written));
  }
  auto dialogs = prompts_.FileDialogs();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].filter, "text file (*.txt)|*.txt|rich text file (*.rtf)|*.rtf|all files (*.*)|*.*");
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(Rb7SummaryFormTest, RichTextCentresTheHeadingsAlone) {
  TSummaryForm& form = Shown(true);
  const std::string rtf = form.RichText();
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n"
      "\\f0\\fs16 \\pard\\qc Vantrel Rb7 Alarm Reporting Unit\\par\n"
      "\\pard\\qc \\par\n"
      "\\pard Site Name:  North Plant\\par\n"
      "\\pard \\par\n"
      "\\pard \\par\n"
      "\\pard\\qc DATABASE ERRORS AND WARNINGS\\par\n";
  EXPECT_EQ(rtf.substr(0, expected.size()), expected);
  EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

TEST_F(Rb7SummaryFormTest, AnExistingFileIsOverwrittenOnlyWhenConfirmed) {
  TSummaryForm& form = Shown(false);
  reporttest::ExpectOverwriteOnlyWhenConfirmed(prompts_, Path("old.txt"),
                                               [&] { vcl::testing::Click(form.SaveSummary); });
}

TEST_F(Rb7SummaryFormTest, PrintsEverySectionOnItsOwnPageToAPdfFile) {
  TSummaryForm& form = Shown(false);
  int formFeeds = 0;
  for (int i = 0; i < form.SummaryMemo->Lines().Count(); ++i) formFeeds += form.SummaryMemo->Lines()[i] == "\f";
  ASSERT_EQ(formFeeds, 4);

  prompts_.QueuePrint(std::nullopt);  // cancelled: nothing printed
  vcl::testing::Click(form.PrintSummary);
  platform::PrintSetup setup;
  setup.outputFile = Path("summary.pdf");
  prompts_.QueuePrint(setup);
  vcl::testing::Click(form.PrintSummary);

  auto dialogs = prompts_.PrintDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_TRUE(dialogs[0].printToFile);
  EXPECT_TRUE(dialogs[0].pageNumbers);
  const std::string pdf = ReadFile(setup.outputFile);
  ASSERT_EQ(pdf.rfind("%PDF", 0), 0u);
  // Each form feed ends a page; no section runs onto the next one's page.
  const int pages = reporttest::PdfPages(pdf);
  EXPECT_GE(pages, formFeeds + 1);
  EXPECT_NE(pdf.find(reporttest::PdfTitle("Vantrel Rb7 - Database Summary")), std::string::npos);
}

// The engine's send shows the form in its errors-only mode.
class SummaryErrorsTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
};

TEST_F(SummaryErrorsTest, TheWindowInstallsTheErrorsOnlyFormForTheEngine) {
  rb7::TMainForm& f = Start();
  bool errorsOnly = false, hasInputs = true;
  modal.Queue([&](vcl::TForm& form) {
    auto& summary = dynamic_cast<TSummaryForm&>(form);
    errorsOnly = summary.ErrorsOnly == 1;
    hasInputs = summary.SummaryMemo->Lines().IndexOf("ALARM DEFINITIONS") >= 0;
  });
  f.MenuCreateSummaryClick(nullptr);
  EXPECT_FALSE(errorsOnly);
  EXPECT_TRUE(hasInputs);
  modal.Queue([&](vcl::TForm& form) {
    auto& summary = dynamic_cast<TSummaryForm&>(form);
    errorsOnly = summary.ErrorsOnly == 1;
    hasInputs = summary.SummaryMemo->Lines().IndexOf("ALARM DEFINITIONS") >= 0;
  });
  ASSERT_NE(rb7::PgmForm, nullptr);
  ASSERT_NE(rb7::PgmForm->SummaryErrorsView(), nullptr);
  rb7::PgmForm->SummaryErrorsView()->ShowErrors(rb7::BuildSummaryReport(true));
  EXPECT_TRUE(errorsOnly);
  EXPECT_FALSE(hasInputs);
  EXPECT_EQ(modal.Shown(), 2);
}

}  // namespace
