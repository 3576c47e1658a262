// The summary form: the report in the rich edit, saved as text or rich text,
// and printed to a PDF file. Offscreen, with scripted prompts.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <filesystem>
#include <fstream>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "platform/core/Strings.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/support/ReportFormTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/SummaryReport.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Summary.h"

namespace {

namespace fs = std::filesystem;
using vcl::testing::ShowForm;

std::string ReadFile(const fs::path& p) {
  std::string content;
  platform::ReadWholeFile(p.string(), content);
  return content;
}

class SummaryFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    table::General().SiteName = "North Plant";
    table::General().Encode(&MainForm->Changed);
    dir_ = fs::temp_directory_path() / ("summary_form_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    form_.reset();
    DestroyDatabase();
    fs::remove_all(dir_);
  }
  TSummaryForm& Shown(bool errorsOnly) {
    form_ = std::make_unique<TSummaryForm>(nullptr);
    form_->ErrorsOnly = errorsOnly;
    ShowForm(*form_);
    return *form_;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  platform::ScopedScriptedPrompts prompts_;
  std::unique_ptr<TSummaryForm> form_;
  fs::path dir_;
};

TEST_F(SummaryFormTest, ShowsTheReportWithTheTitleCentred) {
  for (bool errorsOnly : {false, true}) {
    TSummaryForm& form = Shown(errorsOnly);
    platform::Strings report;
    BuildSummaryReport(report, errorsOnly);
    // An entry holding line feeds shows as several lines.
    std::vector<std::string> expected = platform::SplitLines(report.Text()), shown;
    for (int i = 0; i < form.SummaryMemo->Lines().Count(); ++i) shown.push_back(form.SummaryMemo->Lines()[i]);
    while (!expected.empty() && expected.back().empty()) expected.pop_back();
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    EXPECT_EQ(shown, expected) << errorsOnly;
    EXPECT_EQ(form.SummaryMemo->Lines()[0], "Vantrel VESK Alarm Reporting Unit");
    EXPECT_EQ(form.SummaryMemo->Lines()[2], "Site Name:  North Plant");
    const bool modules = form.SummaryMemo->Lines().IndexOf("CONFIGURED HARDWARE MODULES") >= 0;
    EXPECT_EQ(modules, !errorsOnly);
    EXPECT_GE(form.SummaryMemo->Lines().IndexOf("DATBASE ERRORS AND WARNINGS"), 0);
    QTextDocument* doc = form.SummaryMemo->document();
    EXPECT_EQ(doc->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(doc->begin().next().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(form.SummaryMemo->Font().Name(), "Courier New");
    EXPECT_EQ(form.SummaryMemo->Font().Size(), 8);
    EXPECT_EQ(form.Caption(), "Vantrel VESK - Database Summary");
  }
}

TEST_F(SummaryFormTest, OpensCentredOnTheWindowThatOwnsIt) {
  vcl::TForm owner(nullptr, "Owner");
  owner.setGeometry(100, 80, 840, 672);
  ShowForm(owner);
  TSummaryForm form(&owner);
  ShowForm(form);
  EXPECT_EQ(form.frameGeometry().center(), owner.frameGeometry().center());
}

TEST_F(SummaryFormTest, SavesAsTextOrRichTextByExtensionAndFilter) {
  struct Case {
    const char* chosen;
    int filter;
    const char* written;
    bool plain;
  } cases[] = {
      {"a.txt", 2, "a.txt", true},   {"b", 1, "b.txt", true},       {"c", 2, "c.rtf", false},
      {"d.rtf", 1, "d.rtf", false},  {"e.TXT", 1, "e.TXT", false},  {"f.doc", 1, "f.doc", false},
  };
  TSummaryForm& form = Shown(false);
  const std::string memoText = form.SummaryMemo->Text();
  for (const auto& c : cases) {
    prompts_.QueueFile(Path(c.chosen), c.filter);
    vcl::testing::Click(form.SaveSummary);
    ASSERT_TRUE(fs::exists(Path(c.written))) << c.chosen;
    const std::string content = ReadFile(Path(c.written));
    if (c.plain) {
      EXPECT_EQ(content, memoText) << c.chosen;
    } else {
      EXPECT_EQ(content.rfind("{\\rtf1", 0), 0u) << c.chosen;
      // The title paragraph alone is centred.
      EXPECT_NE(content.find("\\qc Vantrel VESK Alarm Reporting Unit\\par\n\\pard \\par\nSite Name:  North Plant\\par"),
                std::string::npos)
          << content.substr(0, 300);
      EXPECT_EQ(content.find("\\qc", content.find("\\pard")), std::string::npos);
    }
    EXPECT_FALSE(form.SummaryMemo->PlainText());  // back in rich text mode
    EXPECT_EQ(form.SaveSummaryDialog.fileName, Path(c.written));
  }
  auto dialogs = prompts_.FileDialogs();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs[0].filter, "text file (*.txt)|*.txt|rich text file (*.rtf)|*.rtf|all files (*.*)|*.*");
  EXPECT_TRUE(prompts_.Messages().empty());
}

TEST_F(SummaryFormTest, AnExistingFileIsOverwrittenOnlyWhenConfirmed) {
  TSummaryForm& form = Shown(false);
  reporttest::ExpectOverwriteOnlyWhenConfirmed(prompts_, Path("old.txt"),
                                               [&] { vcl::testing::Click(form.SaveSummary); });
}

TEST_F(SummaryFormTest, PrintsEverySectionOnItsOwnPageToAPdfFile) {
  TSummaryForm& form = Shown(false);
  int formFeeds = 0;
  for (int i = 0; i < form.SummaryMemo->Lines().Count(); ++i) formFeeds += form.SummaryMemo->Lines()[i] == "\f";
  ASSERT_GE(formFeeds, 5);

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
  EXPECT_NE(pdf.find(reporttest::PdfTitle("Vantrel VESK - Database Summary")), std::string::npos);
}

}  // namespace
