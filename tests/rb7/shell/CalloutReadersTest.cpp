// What reads the callout lists (the verification report, the errors and
// warnings, the summary and the check before a send) judges the lines the
// directory stores: never the new line the Callout view offers after the
// last one, always a line the user has made of it, even before the record
// is encoded again; and it leaves the line the Callout view edits alone.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Rb7ShellFixture.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Checks.h"
#include "rb7/database/SummaryReport.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Verify.h"
#include "rb7/shell/VerifyChecks.h"

namespace {

using rb7::TMainForm;
using vcl::testing::Click;
using vcl::testing::Type;
using Lines = std::vector<std::string>;

class CalloutReadersTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
  static void ClickRow(rb7::TFrameGroup& v, int row) {
    v.DirGrid->SetRow(row);
    v.DirGridClick(v.DirGrid);
  }
  static Lines Of(const platform::Strings& s) { return s.Lines(); }
};

enum Reader { VerifyErrors, VerifyWarnings, ShownReport, SendErrors, Warnings, Summary };
const char* const kReaderNames[] = {"verification errors", "verification warnings", "report a view switch shows",
                                    "errors before a send", "warnings", "summary callout list"};

TEST_F(CalloutReadersTest, EveryReaderJudgesTheStoredLinesOnly) {
  TMainForm& f = Start();
  f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);  // the default directory holds one radio line
  rb7::TFrameGroup& v = *f.GroupView;
  // What each reader writes now; the report a view switch would show (none
  // when it finds no error) is made as the switch makes it.
  const auto readAll = [&] {
    std::map<Reader, Lines> read;
    read[VerifyErrors] = rb7::CheckErrors(f.GroupsInUse).Lines;
    read[VerifyWarnings] = rb7::CheckWarnings(f.GroupsInUse).Lines;
    platform::Strings sendErrors, warnings, summary;
    rb7::CheckDatabaseErrors(sendErrors);
    rb7::CheckDatabaseWarnings(warnings);
    rb7::WriteGroupCallouts(0, summary);
    read[SendErrors] = Of(sendErrors);
    read[Warnings] = Of(warnings);
    read[Summary] = Of(summary);
    rb7::TVerifyForm verify(&f);
    verify.RunChecks();
    if (verify.ErrorsFound)
      for (int i = 0; i < verify.VerifyReport->Lines().Count(); ++i)
        read[ShownReport].push_back(verify.VerifyReport->Lines()[i]);
    return read;
  };
  struct Finding {
    Reader reader;
    const char* text;
    bool present;
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<Finding> findings;
  };
  const Case cases[] = {
      {"the only line deleted",
       [&] {
         ClickRow(v, 0);
         Click(v.DirDeleteLineBtn);
       },
       {{VerifyErrors, "\tThe directory is empty.", true},
        {ShownReport, "\tThe directory is empty.", true},
        {VerifyWarnings, "\tThere are no telephone numbers in any of the directories.", true},
        {VerifyWarnings, "\tLine 1 of the directory contains a phone number that is less than seven digits.", false},
        {ShownReport, "\tLine 1 of the directory contains a phone number that is less than seven digits.", false},
        {SendErrors, "ERROR: Callout directory is empty.", true},
        {Warnings, "WARNING:\tDirectory is empty.", true},
        {Summary, "\tNo Instructions", true}}},
      {"then a six-digit number typed into the offered line",
       [&] {
         ClickRow(v, 0);
         Type(v.DirDialEdit, "555123");
       },
       {{VerifyErrors, "\tThe directory is empty.", false},
        {ShownReport, "\tThe directory is empty.", false},
        {VerifyWarnings, "\tThere are no telephone numbers in any of the directories.", false},
        {VerifyWarnings, "\tLine 1 of the directory contains a phone number that is less than seven digits.", true},
        {SendErrors, "ERROR: Callout directory is empty.", false},
        {Warnings, "WARNING:\tDirectory is empty.", false},
        {Summary, "\tNo Instructions", false},
        {Summary, "\t 1:  Phone 555123", true}}},
      {"a new row offered after an automatic acknowledge",
       [&] {
         rb7::DirectoryDbaseObject& d = *rb7::Directory(0);
         d.Lines[0] = "P5551234V\n";
         d.Lines[1] = "X\n";
         v.ShowDirectory();
         ClickRow(v, 2);
       },
       {{VerifyWarnings, "\tLine 3 of the directory contains a phone number that is less than seven digits.", false},
        {Warnings, "WARNING:\tLines following [AUTO ACK] will be ignored in Directory for Shift 1", false},
        {Warnings, "WARNING:\tDirectory  must be the last command in the directory", false},
        {Summary, "\t 2:  Auto acknowledge alarms", true},
        {Summary, "\t 3:  Phone ", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const rb7::DirectoryDbaseObject& d = *rb7::Directory(0);
    ASSERT_GT(d.LineCount(), 0);
    ASSERT_EQ(d.Lines[d.LineCount() - 1][0], 'P');  // the view shows a phone line last
    const std::map<Reader, Lines> read = readAll();
    for (const Finding& finding : c.findings) {
      const auto it = read.find(finding.reader);
      const Lines lines = it == read.end() ? Lines{} : it->second;
      const bool present = std::find(lines.begin(), lines.end(), finding.text) != lines.end();
      EXPECT_EQ(present, finding.present) << kReaderNames[finding.reader] << ": " << finding.text << "\n"
                                          << ::testing::PrintToString(lines);
    }
  }
}

TEST_F(CalloutReadersTest, ASummaryLeavesTheLineTheQuickEditorEdits) {
  // The summary reads every line of the directory shown; the number typed
  // afterwards still changes the phone line the view shows, into a phone
  // line.
  TMainForm& f = Start();
  rb7::DirectoryDbaseObject& d = *rb7::Directory(0);
  d.Lines[0] = "P5551234V\n";
  d.Lines[1] = "RNV\n";
  f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
  rb7::TFrameGroup& v = *f.GroupView;
  ClickRow(v, 0);
  modal.Queue([](vcl::TForm& summary) { summary.Close(); });
  f.MenuCreateSummaryClick(f.MenuCreateSummary);
  EXPECT_EQ(modal.Shown(), 1);
  vcl::testing::Retype(v.DirDialEdit, "5559999");
  EXPECT_EQ(d.Lines[0], "P5559999V\n");
  EXPECT_EQ(d.Lines[1], "RNV\n");
}

}  // namespace
