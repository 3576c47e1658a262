// The reports page: the status report time and interval, the report days,
// the alarm notification events and the recipients' destination texts.
#include "ShellFixture.h"
#include "vesk/database/Utilities.h"
#include "vesk/shell/Framereporting.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;
using vcl::testing::Type;

TEST(DestinationText, IsTheAddressBetweenTheLetterAndTheLineEnd) {
  struct Case {
    const char* line;
    bool voice;
    const char* text;
  } cases[] = {
      {"Yops@plant.example\n", false, "ops@plant.example"},
      {" ops@plant.example\n", false, "ops@plant.example"},  // switched off, kept
      {"Y", false, ""},                                      // the letter alone
      {"\n", false, ""},
      {"", false, ""},
      {"G5551234\n", false, "5551234"},
      {"P5551234V\n", true, "5551234"},
      {"P55V1V\n", true, "55V1"},
      {"P\n", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(DestinationText(c.line, c.voice), c.text);
  }
  EXPECT_TRUE(IsSingleAddress("ops@plant.example"));
  EXPECT_FALSE(IsSingleAddress("a@b.c,d@e.f"));
  EXPECT_FALSE(IsSingleAddress("a@b.c d@e.f"));
}

class ReportsPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  TFrameReports& Show(vcl::TTabSheet* TFrameReports::*tab = &TFrameReports::StatusReportsSheet) {
    form->ReportsBtn->SetDown(true);
    form->OperationPageBtnClick(form->ReportsBtn);
    form->FrameReports->ReportsPageControl->SetActivePage(form->FrameReports->*tab);
    form->Changed = 0;
    return *form->FrameReports;
  }
};

TEST_F(ReportsPageTest, ANewDatabaseGetsItsFirstRecipient) {
  GeneralDbaseObject& g = table::General();
  ASSERT_EQ(g.StatusEmailLine, "\n");
  TFrameReports& page = Show();
  // Daily reports on no day: no recipients yet.
  EXPECT_FALSE(page.StatusReportEmailCheckBox->Enabled());
  EXPECT_FALSE(page.StatusReportEmailEdit->Enabled());
  Click(page.StatusReportDay[0]);
  EXPECT_EQ(g.StatusDays, 1);
  EXPECT_TRUE(page.StatusReportEmailCheckBox->Enabled());
  EXPECT_FALSE(page.StatusReportEmailCheckBox->Checked());

  Click(page.StatusReportEmailCheckBox);
  EXPECT_EQ(g.StatusEmailLine, "Y");
  EXPECT_TRUE(page.StatusReportEmailEdit->Enabled());
  EXPECT_EQ(form->ActiveControl(), page.StatusReportEmailEdit);
  Type(page.StatusReportEmailEdit, "ops@plant.example");
  EXPECT_EQ(g.StatusEmailLine, "Yops@plant.example\n");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 1408)), "Yops@plant.example\n");
  EXPECT_EQ(form->Changed, 1);

  // Emptying the address switches the destination off at once.
  Retype(page.StatusReportEmailEdit, "");
  vcl::testing::PressKey(Qt::Key_Backspace);
  EXPECT_EQ(g.StatusEmailLine, " \n");
  EXPECT_FALSE(page.StatusReportEmailCheckBox->Checked());
  EXPECT_FALSE(page.StatusReportEmailEdit->Enabled());
  EXPECT_EQ(page.StatusReportEmailEdit->Text(), "");
}

TEST_F(ReportsPageTest, IntervalsSetTheTimeDaysAndHourList) {
  struct Case {
    const char* name;
    int hour, minute;  // BCD before
    const char* button;
    int interval, hourAfter, minuteAfter, hours;
    const char* minuteText;
  } cases[] = {
      {"8 hours at 09:30", 0x09, 0x30, "StatusReportInterval8Btn", 0x08, 0, 0, 8, ":00"},
      {"8 hours at 05:45", 0x05, 0x45, "StatusReportInterval8Btn", 0x08, 0x05, 0x45, 8, ":45"},
      {"12 hours at 11:15", 0x11, 0x15, "StatusReportInterval12Btn", 0x12, 0x11, 0x15, 12, ":15"},
      {"12 hours at 12:00", 0x12, 0x00, "StatusReportInterval12Btn", 0x12, 0, 0, 12, ":00"},
      {"6 hours at 06:15", 0x06, 0x15, "StatusReportInterval6Btn", 0x06, 0, 0, 6, ":00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GeneralDbaseObject& g = table::General();
    g.StatusInterval = 0;
    g.StatusDays = 0x05;
    g.StatusHour = c.hour;
    g.StatusMinute = c.minute;
    StoreGeneral();
    TFrameReports& page = Show();
    EXPECT_EQ(page.StatusText1->Caption(), "Send at:");
    Click(vcl::testing::Find<vcl::TRadioButton>(&page, c.button));
    EXPECT_EQ(g.StatusInterval, c.interval);
    EXPECT_EQ(g.StatusDays, 127);
    EXPECT_EQ(g.StatusHour, c.hourAfter);
    EXPECT_EQ(g.StatusMinute, c.minuteAfter);
    EXPECT_EQ(page.StatusReportHr->Items().Count(), c.hours);
    EXPECT_EQ(page.StatusReportHr->Items()[c.hours - 1], (c.hours <= 10 ? "0" : "") + std::to_string(c.hours - 1));
    EXPECT_EQ(page.StatusReportHr->ItemIndex(), BcdToInt(uint8_t(c.hourAfter)));
    EXPECT_EQ(page.StatusReportMin->Text(), c.minuteText);
    EXPECT_EQ(page.StatusText1->Caption(), "Start at:");
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(page.StatusReportDay[k]->Enabled()) << k;
  }
}

TEST_F(ReportsPageTest, DailyReportsStartAtSixAndKeepTheirDays) {
  GeneralDbaseObject& g = table::General();
  g.StatusInterval = 0x08;
  g.StatusDays = 0x21;
  g.StatusHour = 0x03;
  g.StatusMinute = 0x30;
  StoreGeneral();
  TFrameReports& page = Show();
  EXPECT_TRUE(page.StatusReportInterval8Btn->Checked());
  EXPECT_EQ(page.StatusReportHr->Items().Count(), 8);
  EXPECT_EQ(page.StatusReportHr->Text(), "03");
  EXPECT_EQ(page.StatusReportMin->Text(), ":30");
  Click(page.StatusReportDayBtn);
  EXPECT_EQ(g.StatusInterval, 0);
  EXPECT_EQ(g.StatusHour, 6);
  EXPECT_EQ(g.StatusMinute, 0);
  EXPECT_EQ(g.StatusDays, 0x21);
  EXPECT_EQ(page.StatusReportHr->Items().Count(), 24);
  EXPECT_EQ(page.StatusReportHr->Text(), "06");
  EXPECT_TRUE(page.StatusReportDay[0]->Checked());
  EXPECT_TRUE(page.StatusReportDay[5]->Checked());
  EXPECT_TRUE(page.StatusReportDay[5]->Enabled());
  // The time lists store what is picked.
  Choose(page.StatusReportHr, "17");
  Choose(page.StatusReportMin, ":45");
  EXPECT_EQ(g.StatusHour, 0x17);
  EXPECT_EQ(g.StatusMinute, 0x45);
  EXPECT_EQ(g.Record[1299], 0x17);
  EXPECT_EQ(g.Record[1300], 0x45);
}

TEST_F(ReportsPageTest, RecipientsWaitForADayAndShowTheStoredDestinations) {
  GeneralDbaseObject& g = table::General();
  g.StatusDays = 0;
  g.StatusEmailLine = "Yops@plant.example\n";
  g.StatusTextLine = " 5551234\n";
  g.StatusPhoneLine = "P5559876V\n";
  StoreGeneral();
  TFrameReports& page = Show();
  for (vcl::TEdit* e : {page.StatusReportEmailEdit, page.StatusReportSmsEdit, page.StatusReportPhoneEdit}) {
    EXPECT_FALSE(e->Enabled());
    EXPECT_EQ(e->Text(), "");
    EXPECT_EQ(e->Color(), vcl::clBtnFace);
  }
  Click(page.StatusReportDay[6]);
  EXPECT_EQ(g.StatusDays, 0x40);
  EXPECT_EQ(page.StatusReportEmailEdit->Text(), "ops@plant.example");
  EXPECT_TRUE(page.StatusReportEmailCheckBox->Checked());
  EXPECT_EQ(page.StatusReportEmailEdit->Color(), vcl::clWindow);
  EXPECT_FALSE(page.StatusReportSmsCheckBox->Checked());  // switched off
  EXPECT_EQ(page.StatusReportSmsEdit->Text(), "");
  EXPECT_EQ(page.StatusReportPhoneEdit->Text(), "5559876");
  // Switching the text message on again brings its number back.
  Click(page.StatusReportSmsCheckBox);
  EXPECT_EQ(g.StatusTextLine, "G5551234\n");
  EXPECT_EQ(page.StatusReportSmsEdit->Text(), "5551234");
  EXPECT_EQ(page.StatusReportSmsEdit->SelStart(), 7);
}

TEST_F(ReportsPageTest, PastedAddressesLoseCharactersUntilOneIsLeft) {
  GeneralDbaseObject& g = table::General();
  g.NotifyEvents = 1;
  g.AlarmEmailLine = "Y\n";
  StoreGeneral();
  TFrameReports& page = Show(&TFrameReports::AlarmNotificationsSheet);
  ASSERT_TRUE(page.NotifyAlarmEmailEdit->Enabled());
  vcl::testing::FocusControl(page.NotifyAlarmEmailEdit);
  page.NotifyAlarmEmailEdit->insert("a@b.c, d@e.f");
  EXPECT_EQ(page.NotifyAlarmEmailEdit->Text(), "a@b.c");
  EXPECT_EQ(g.AlarmEmailLine, "Ya@b.c\n");
  const auto messages = prompts.Messages();
  ASSERT_EQ(messages.size(), 7u);  // one per removed character
  EXPECT_EQ(messages[0].caption, "Invalid Email");
  EXPECT_EQ(messages[0].text, "Please enter a single valid email address.");
  EXPECT_EQ(messages[0].icon, platform::MsgIcon::Warning);
}

TEST_F(ReportsPageTest, NumbersAreCheckedAndFitTheirFields) {
  GeneralDbaseObject& g = table::General();
  g.StatusDays = 1;
  g.StatusPhoneLine = "P5559876V\n";
  g.StatusTextLine = "G\n";
  StoreGeneral();
  TFrameReports& page = Show();
  EXPECT_EQ(page.StatusReportEmailEdit->MaxLength(), 126);
  EXPECT_EQ(page.StatusReportSmsEdit->MaxLength(), 38);
  EXPECT_EQ(page.StatusReportPhoneEdit->MaxLength(), 13);

  // A refused voice number shows the stored one again, in full.
  Type(page.StatusReportPhoneEdit, "x");
  EXPECT_EQ(page.StatusReportPhoneEdit->Text(), "5559876");
  EXPECT_EQ(page.StatusReportPhoneEdit->SelStart(), 7);
  EXPECT_EQ(g.StatusPhoneLine, "P5559876V\n");
  // "911" is refused whatever else is stored.
  Retype(page.StatusReportSmsEdit, "911");
  EXPECT_EQ(g.StatusTextLine, "G91\n");
  // The longest numbers fill their fields and read back whole.
  Retype(page.StatusReportPhoneEdit, std::string(13, '8'));
  Retype(page.StatusReportSmsEdit, std::string(38, '7'));
  g.Decode();
  EXPECT_EQ(g.StatusPhoneLine, "P" + std::string(13, '8') + "V\n");
  EXPECT_EQ(g.StatusTextLine, "G" + std::string(38, '7') + "\n");

  const auto messages = prompts.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, "DTMF Edit");
  EXPECT_EQ(messages[1].text, "911 is not a valid reporting number.\nPlease enter a different phone number.");
  EXPECT_EQ(messages[1].buttons, unsigned(platform::mbOK));
}

TEST_F(ReportsPageTest, NotificationEventsAndTheActivitySummary) {
  GeneralDbaseObject& g = table::General();
  TFrameReports& page = Show(&TFrameReports::AlarmNotificationsSheet);
  EXPECT_FALSE(page.NotifyAlarmEmailCheckBox->Enabled());
  Click(page.NotifyAckCheckBox);
  EXPECT_EQ(g.NotifyEvents, 4);
  Click(page.NotifyAlarmCheckBox);
  EXPECT_EQ(g.NotifyEvents, 5);
  EXPECT_EQ(g.Record[1301], 5);
  EXPECT_TRUE(page.NotifyAlarmEmailCheckBox->Enabled());
  Click(page.NotifyAckCheckBox);
  Click(page.NotifyAlarmCheckBox);
  EXPECT_EQ(g.NotifyEvents, 0);
  EXPECT_FALSE(page.NotifyAlarmSmsCheckBox->Enabled());

  page.ReportsPageControl->SetActivePage(page.ActivitySummarySheet);
  g.ActivityHour = 0x09;
  Click(page.ActivitySummaryDay[1]);
  Click(page.ActivitySummaryDay[4]);
  EXPECT_EQ(g.ActivityDays, 0x12);
  EXPECT_EQ(g.ActivityHour, 6);
  EXPECT_EQ(g.ActivityMinute, 0);
  // The main window passes the e-mail box's click on to the page.
  Click(page.ActivitySummaryEmailCheckBox);
  EXPECT_EQ(g.ActivityEmailLine, "Y");
  Type(page.ActivitySummaryEmailEdit, "log@plant.example");
  EXPECT_EQ(g.ActivityEmailLine, "Ylog@plant.example\n");
}

}  // namespace
