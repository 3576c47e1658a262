// The verification report as the main window runs it at a view switch: shown
// only when an error was found, then holding the three sections with their
// pass or fail pictures.
#include <gtest/gtest.h>

#include "Rb7ShellFixture.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/Verify.h"
#include "rb7/unitcomm/Pgm.h"

namespace {

class VerifyFormTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
  static std::vector<std::string> ReportOf(rb7::TVerifyForm& form) {
    std::vector<std::string> lines;
    for (int i = 0; i < form.VerifyReport->Lines().Count(); ++i) lines.push_back(form.VerifyReport->Lines()[i]);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  // The picture's middle pixel: red for a failed test, green for a passed one.
  static bool Failed(const vcl::TImage* image) {
    const QColor c = image->Picture().pixelColor(8, 8);
    return c.red() > c.green();
  }
};

TEST_F(VerifyFormTest, AViewSwitchShowsTheReportOnlyWhenAnErrorIsFound) {
  rb7::TMainForm& f = Start();
  // A warning and a cellphone finding alone never show the report.
  rb7::Point(0)->Name.clear();
  rb7::PgmForm->CellStatusValid = 1;
  rb7::PgmForm->CellMin.clear();
  rb7::PgmForm->CellRssi = 5;
  f.RelayPageBtnClick(f.RelayPageBtn);
  EXPECT_EQ(modal.Shown(), 0);

  // Only shift-select and toggle inputs: an error.
  for (int p = 0; p < 12; ++p) rb7::Point(p)->Enabled = 0;
  rb7::Point(9)->Enabled = 1;
  rb7::Point(9)->Type = rb7::PointType::PushButton;
  std::vector<std::string> shown;
  bool errorsFlag = false, warningsFlag = false, cellFlag = false, errorFail = false, cellFail = false,
       warningFail = true;
  modal.Queue([&](vcl::TForm& form) {
    auto& verify = dynamic_cast<rb7::TVerifyForm&>(form);
    shown = ReportOf(verify);
    errorsFlag = verify.ErrorsFound;
    warningsFlag = verify.WarningsFound;
    cellFlag = verify.CellphoneProblems;
    errorFail = Failed(verify.ErrorImage);
    warningFail = Failed(verify.WarningImage);
    cellFail = Failed(verify.CellphoneImage);
    EXPECT_EQ(verify.Caption(), "   Verify Database and Operation");
    vcl::testing::Click(verify.CloseBtn);
  });
  f.AlarmPageBtnClick(f.AlarmPageBtn);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 3),
            (std::vector<std::string>{"Test for Errors:", "\tThere are no inputs enabled.", ""}));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Test for Warnings:"), shown.end());
  const auto cell = std::find(shown.begin(), shown.end(), "Test Cellphone:");
  ASSERT_NE(cell, shown.end());
  EXPECT_EQ(std::vector<std::string>(cell, shown.end()),
            (std::vector<std::string>{"Test Cellphone:", "\tThe MIN has not been programmed in the cellphone"}));
  EXPECT_TRUE(errorsFlag);
  EXPECT_TRUE(cellFlag);
  EXPECT_TRUE(errorFail);
  EXPECT_TRUE(cellFail);
  EXPECT_EQ(warningFail, warningsFlag);
  EXPECT_EQ(rb7::VerifyForm, nullptr);  // freed after the switch
}

}  // namespace
