#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/unitcomm/Pgm.h"
#include "vesk/unitcomm/Timeform.h"

namespace {

class TimeformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClock(&clock_);
    platform::LocalTime t;
    t.year = 2025;
    t.month = 6;
    t.day = 30;
    t.hour = 23;
    t.minute = 59;
    t.second = 59;
    t.msec = 850;
    clock_.SetLocalTime(t);
  }
  void TearDown() override { platform::SetClock(nullptr); }
  static platform::TDateTime At(int y, int m, int d, int h, int n, int s, int ms = 0) {
    return platform::EncodeDate(y, m, d) + platform::EncodeTime(h, n, s, ms);
  }
  platform::FakeClock clock_;
  vcl::ScopedRecordingHelp help_;
};

TEST_F(TimeformTest, TheDisplayRunsOnUntilEdited) {
  TSystemTimeForm form(nullptr);
  EXPECT_EQ(form.Caption(), "System Time");
  EXPECT_EQ(SystemTimeForm, &form);
  EXPECT_FALSE(form.TimeOfDayTimer->Enabled());
  EXPECT_EQ(form.TimeOfDayTimer->Interval(), 100);
  form.FormActivate();
  EXPECT_TRUE(form.TimeOfDayTimer->Enabled());
  EXPECT_NEAR(form.Shown(), At(2025, 6, 30, 23, 59, 59, 850), 1e-9);
  form.TimeOfDayTimerTimer();
  EXPECT_NEAR(form.SysTime->DateTime(), At(2025, 6, 30, 23, 59, 59, 950), 1e-8);
  EXPECT_NEAR(form.SysDate->DateTime(), form.SysTime->DateTime(), 1e-9);

  // The user changes the date: the display stands still, and the time keeps
  // the new date.
  form.SysDate->setDate(QDate(2025, 7, 4));
  EXPECT_EQ(form.Edited, 1);
  EXPECT_NEAR(form.SysTime->Date(), platform::EncodeDate(2025, 7, 4), 1e-9);
  platform::TDateTime before = form.SysTime->DateTime();
  form.TimeOfDayTimerTimer();
  EXPECT_EQ(form.SysTime->DateTime(), before);
  clock_.Advance(60000);
  form.FormActivate();
  EXPECT_EQ(form.SysTime->DateTime(), before) << "an edited time is not replaced on activation";

  // "PC" takes the PC's time again and lets it run.
  form.ClockBtnClick();
  EXPECT_EQ(form.Edited, 0);
  EXPECT_NEAR(form.Shown(), At(2025, 7, 1, 0, 0, 59, 850), 1e-8);
}

TEST_F(TimeformTest, CodeSettingThePickersIsNotAnEdit) {
  TSystemTimeForm form(nullptr);
  form.SetBoth(At(2040, 2, 29, 12, 0, 0));
  form.SysTime->SetTime(platform::EncodeTime(13, 0, 0, 0));
  EXPECT_EQ(form.Edited, 0);
  EXPECT_THROW(form.SysDate->SetDateTime(At(2100, 1, 1, 0, 0, 0)), platform::EConvertError);
  EXPECT_THROW(form.SysDate->SetDateTime(At(1999, 12, 31, 23, 0, 0)), platform::EConvertError);
}

TEST_F(TimeformTest, ButtonsStartTheClockOperationsAndHelpShowsItsTopics) {
  PgmUnitStartup();
  {
    TPgmForm engine;
    engine.TimeSliceTimer.SetAutomatic(false);
    TSystemTimeForm form(nullptr);
    form.Edited = 1;
    form.ReadBtnClick();
    EXPECT_EQ(engine.OnlineArmed, 1);
    EXPECT_EQ(engine.OnlineCommandCode, uint32_t(ocReadClock));
    EXPECT_EQ(form.Edited, 0);
    form.Edited = 1;
    form.WriteBtnClick();
    EXPECT_EQ(engine.OnlineCommandCode, uint32_t(ocWriteClock));
    EXPECT_EQ(form.Edited, 0);
    form.DisableButtons();
    EXPECT_FALSE(form.ExitBtn->Enabled());
    EXPECT_TRUE(form.HelpBtn->Enabled());
    form.EnableButtons();
    EXPECT_TRUE(form.ExitBtn->Enabled());

    form.HelpBtnClick();
    bool callHelp = true;
    EXPECT_TRUE(form.FormHelp(vcl::HELP_CONTEXT, 602, callHelp));
    EXPECT_FALSE(callHelp);
    callHelp = true;
    EXPECT_FALSE(form.FormHelp(3, 1, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_EQ(help_.Topics(), (std::vector<int>{600, 602}));
  }
  PgmUnitShutdown();
}

TEST_F(TimeformTest, F1OnAButtonWithoutATopicOpensTheDialogTopic) {
  TSystemTimeForm form(nullptr);
  vcl::testing::ShowForm(form);
  vcl::testing::FocusControl(form.ExitBtn);
  vcl::testing::PressKey(Qt::Key_F1);
  EXPECT_EQ(help_.Topics(), std::vector<int>{600});
}

TEST_F(TimeformTest, ExitEndsTheDialog) {
  TSystemTimeForm form(nullptr);
  vcl::testing::ModalResponder responder;
  responder.QueueClick("ExitBtn");
  EXPECT_EQ(form.ShowModal(), platform::mrCancel);
  EXPECT_FALSE(form.TimeOfDayTimer->Enabled());
}

}  // namespace
