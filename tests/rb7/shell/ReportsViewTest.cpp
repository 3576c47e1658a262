// The Reports view as a user drives it (switch rules, the refill from the
// database, number and address checks, the site name) and the e-mail
// distribution list dialog it opens.
#include "rb7/shell/Framereports.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "CalloutFixture.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Distributionlist.h"

namespace rb7 {
namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;
using vcl::testing::Type;

class ReportsViewTest : public rb7test::CalloutTest {
 protected:
  void SetUp() override {
    CalloutTest::SetUp();
    form = std::make_unique<vcl::TForm>(nullptr, "ReportsForm");
    auto* layout = new QVBoxLayout(form.get());
    view = new TFrameReportsView(form.get());
    layout->addWidget(view);
    form->resize(1000, 700);
    vcl::testing::ShowForm(*form);
    view->Refresh();
  }
  void TearDown() override {
    form.reset();
    CalloutTest::TearDown();
  }
  // The user selects all of the edit's text and deletes it.
  static void Empty(vcl::TEdit* edit) {
    Retype(edit, "");
    vcl::testing::PressKey(Qt::Key_Delete);
  }
  void ShowPage(int i) { view->ReportPageControl->SetActivePageIndex(i); }
  GeneralDbaseObject& G() { return *General(); }
  std::string& Line0(int d) { return Directory(d)->Lines[0]; }
  std::vector<bool> Alerts() const {
    std::vector<bool> shown;
    for (vcl::TPanel* a : {view->AlertSiteId, view->AlertStatusWhen, view->AlertStatusWho, view->AlertNotifyWhat,
                           view->AlertNotifyWho, view->AlertLogWhen, view->AlertLogWho})
      shown.push_back(a->Visible());
    return shown;
  }
  int CheckedDays() const {
    int mask = 0;
    for (int d = 0; d < 7; ++d)
      if (view->AutoReportDay[d]->Checked()) mask |= 1 << d;
    return mask;
  }

  std::unique_ptr<vcl::TForm> form;
  TFrameReportsView* view = nullptr;
  vcl::testing::ModalResponder modal;
};

// ---------------------------------------------------------------------------
// Refill and alert marks

TEST_F(ReportsViewTest, ANewDatabaseShowsEveryAlertAndFillingTheControlsChangesNothing) {
  EXPECT_EQ(Alerts(), std::vector<bool>(7, true));
  EXPECT_EQ(view->SiteId->Text(), "Some Location");
  EXPECT_EQ(view->AutoReportHour->Text(), "08");
  EXPECT_EQ(view->AutoReportMin->Text(), "00");
  EXPECT_TRUE(view->AutoReportDayBtn->Checked());
  EXPECT_EQ(view->ReportPageControl->ActivePageIndex(), 0);
  // A refresh while an edit has the focus stores nothing.
  FocusControl(view->AutoReportEmailEdit);
  Line0(kStatusEmailDirectory) = "Yops@site.example\n";
  G().StatusDays = 1;
  view->Refresh();
  EXPECT_EQ(view->AutoReportEmailEdit->Text(), "ops@site.example");
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(Alerts(), (std::vector<bool>{true, false, false, true, true, true, true}));
}

TEST_F(ReportsViewTest, RefillFollowsTheScheduleAndTheStoredCommands) {
  struct Case {
    const char* name;
    int repeat, days, emailUsed, events, activity, groups;
    std::string statusLine, statusSms, statusPhone, notifyLine, notifySms, logLine;
    // What the edits show.
    std::string email, sms, phone, notifyEmail, notifyText, logEmail;
    bool intervalDaysDisabled, emailEnabled;
    const char* firstEvent;
  };
  const Case cases[] = {
      {"status off hides its destinations", 0, 0, 1, 0, 0, 1, "Ya@b.c\n", "G123\n", "P456V\n", "Yn@b.c\n", "G789\n",
       "Yl@b.c\n", "", "", "", "", "", "", false, true, "Unit begins calling out"},
      {"weekdays show them", 0, 5, 1, 2, 1, 1, "Ya@b.c;d@e.f\n", "G123\n", "P456V\n", "Yn@b.c\n", "G789\n",
       "Yl@b.c\n", "a@b.c;d@e.f", "123", "456", "n@b.c", "789", "l@b.c", false, true, "Unit begins calling out"},
      {"an interval shows them", 0x12, 0, 1, 0, 0, 3, "Ya@b.c\n", "G123\n", "P456V\n", "", "", "", "a@b.c", "123",
       "456", "", "", "", true, true, "Group begins calling out"},
      {"lines of another command show empty", 0x06, 0, 1, 1, 1, 1, "P111V\n", "Y1\n", "G2\n", "G5\n", "P5V\n",
       "W5\n", "", "", "", "", "", "", true, true, "Unit begins calling out"},
      {"a number without its end mark shows whole", 0, 1, 1, 4, 0, 1, "", "G1234567", "P7654", "", "", "", "", "1234567",
       "7654", "", "", "", false, true, "Unit begins calling out"},
      {"no e-mail disables the addresses", 0, 1, 0, 1, 3, 1, "Ya@b.c\n", "", "", "Yn@b.c\n", "", "Yl@b.c\n", "a@b.c",
       "", "", "n@b.c", "", "", false, false, "Unit begins calling out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G().StatusRepeat = c.repeat;
    G().StatusDays = c.days;
    G().EmailUsed = c.emailUsed;
    G().NotifyConditions = c.events;
    G().ActivityDays = c.activity;
    host.GroupsInUse = c.groups;
    Line0(kStatusEmailDirectory) = c.statusLine;
    G().StatusTextDest = c.statusSms;
    G().StatusPhoneDest = c.statusPhone;
    Line0(kNotifyEmailDirectory) = c.notifyLine;
    G().NotifyTextDest = c.notifySms;
    Line0(kActivityEmailDirectory) = c.logLine;
    view->Refresh();
    EXPECT_EQ(view->AutoReportEmailEdit->Text(), c.email);
    EXPECT_EQ(view->AutoReportSmsEdit->Text(), c.sms);
    EXPECT_EQ(view->AutoReportPhoneEdit->Text(), c.phone);
    EXPECT_EQ(view->NotifyEmailEdit->Text(), c.notifyEmail);
    EXPECT_EQ(view->NotifySmsEdit->Text(), c.notifyText);
    EXPECT_EQ(view->LogEmailEdit->Text(), c.logEmail);
    EXPECT_EQ(view->NotifyAlarmCheckBox->Caption(), c.firstEvent);
    EXPECT_EQ(view->NotifyRtnormCheckBox->Checked(), (c.events & 2) != 0);
    for (int d = 0; d < 7; ++d) {
      EXPECT_EQ(view->AutoReportDay[d]->Enabled(), !c.intervalDaysDisabled);
      EXPECT_EQ(view->LogDay[d]->Enabled(), c.emailEnabled);
      EXPECT_EQ(view->LogDay[d]->Checked(), (c.activity & (1 << d)) != 0);
    }
    if (c.intervalDaysDisabled) EXPECT_EQ(CheckedDays(), 0x7F);
    else EXPECT_EQ(CheckedDays(), c.days);
    EXPECT_EQ(view->AutoReport12Btn->Checked(), c.repeat == 0x12);
    EXPECT_EQ(view->AutoReport6Btn->Checked(), c.repeat == 0x06);
    for (vcl::TEdit* e : {view->AutoReportEmailEdit, view->NotifyEmailEdit, view->LogEmailEdit}) {
      EXPECT_EQ(e->Enabled(), c.emailEnabled);
      EXPECT_EQ(e->Color(), c.emailEnabled ? vcl::clWindow : vcl::clBtnFace);
    }
    EXPECT_EQ(view->AlertLogWhen->Visible(), c.activity == 0 && c.emailUsed == 1);
  }
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(ReportsViewTest, SamplesFollowTheStoredNumbersAndTheEvents) {
  Type(view->AutoReportPhoneEdit, "5551234");
  EXPECT_EQ(view->StatusSampleKind, 2);
  EXPECT_TRUE(view->StatusVoiceSample->Visible());
  Type(view->AutoReportSmsEdit, "5550000");
  EXPECT_EQ(view->StatusSampleKind, 3);  // both: the e-mail sample again
  EXPECT_TRUE(view->StatusEmailSample.Panel->Visible());
  EXPECT_FALSE(view->StatusVoiceSample->Visible());
  Empty(view->AutoReportPhoneEdit);
  EXPECT_EQ(view->StatusSampleKind, 1);
  EXPECT_TRUE(view->StatusSmsSample->Visible());
  EXPECT_EQ(view->StatusSmsSite->Caption(), "Some Location");

  ShowPage(1);
  Click(view->NotifyAckCheckBox);
  Click(view->NotifyRtnormCheckBox);
  EXPECT_EQ(view->NotifyEmailSample.Body->Caption(), "Alarms have cleared");  // the box just checked
  Click(view->NotifyRtnormCheckBox);
  EXPECT_EQ(view->NotifyEmailSample.Body->Caption(), "Alarms acknowledged");  // the first one still checked
  Type(view->NotifySmsEdit, "1234");
  EXPECT_EQ(view->NotifySampleKind, 1);
  EXPECT_TRUE(view->NotifySmsSample->Visible());
  EXPECT_EQ(view->NotifySmsBody->Caption(), "Alarms acknowledged");
}

// ---------------------------------------------------------------------------
// Switch rules

TEST_F(ReportsViewTest, AFirstStatusDestinationChecksMondayAndTheLastWeekdayClearsThemAll) {
  Type(view->AutoReportEmailEdit, "ops@site.example");
  EXPECT_EQ(Line0(kStatusEmailDirectory), "Yops@site.example\n");
  EXPECT_EQ(G().StatusDays, 1);
  EXPECT_TRUE(view->AutoReportDay[0]->Checked());
  EXPECT_EQ(view->StatusEmailSample.To->Caption(), "ops@site.example");
  EXPECT_NE(std::string(reinterpret_cast<const char*>(Directory(kStatusEmailDirectory)->Record)).find("Yops@"),
            std::string::npos);
  EXPECT_EQ(host.Changed, 1);
  Type(view->AutoReportSmsEdit, "5551234");
  Type(view->AutoReportPhoneEdit, "5554321");
  EXPECT_EQ(G().StatusTextDest, "G5551234\n");
  EXPECT_EQ(G().StatusPhoneDest, "P5554321V\n");
  EXPECT_FALSE(view->AlertStatusWho->Visible());

  Click(view->AutoReportDay[0]);  // the last weekday, with "on"
  EXPECT_EQ(G().StatusDays, 0);
  EXPECT_EQ(Line0(kStatusEmailDirectory), "");
  EXPECT_EQ(G().StatusTextDest, "");
  EXPECT_EQ(G().StatusPhoneDest, "");
  EXPECT_EQ(view->AutoReportEmailEdit->Text(), "");
  EXPECT_EQ(Alerts()[1], true);
  EXPECT_EQ(Alerts()[2], true);
}

TEST_F(ReportsViewTest, AnIntervalKeepsTheDestinationsWhenTheWeekdaysGo) {
  Type(view->AutoReportSmsEdit, "5551234");  // Monday on
  // The number's refresh shows the weekday it switched on, with the marks.
  EXPECT_EQ(CheckedDays(), 1);
  EXPECT_FALSE(view->AlertStatusWhen->Visible());
  EXPECT_FALSE(view->AlertStatusWho->Visible());
  Click(view->AutoReport8Btn);
  EXPECT_EQ(G().StatusRepeat, 0x08);
  EXPECT_EQ(CheckedDays(), 0x7F);
  EXPECT_FALSE(view->AutoReportDay[3]->Enabled());
  Click(view->AutoReport12Btn);
  EXPECT_EQ(G().StatusRepeat, 0x12);
  G().StatusDays = 0;
  Click(view->AutoReportDayBtn);  // back to "on" without a weekday: the e-mail line goes
  Line0(kStatusEmailDirectory) = "Yx@y.z\n";
  Click(view->AutoReport6Btn);
  Click(view->AutoReportDayBtn);
  EXPECT_EQ(G().StatusRepeat, 0);
  EXPECT_EQ(Line0(kStatusEmailDirectory), "");
  EXPECT_EQ(G().StatusTextDest, "G5551234\n");  // "on" leaves the numbers
  EXPECT_TRUE(view->AutoReportDay[3]->Enabled());
  EXPECT_EQ(CheckedDays(), 0);
}

TEST_F(ReportsViewTest, StatusTimeIsStoredAsBcd) {
  vcl::testing::Choose(view->AutoReportHour, "17");
  vcl::testing::Choose(view->AutoReportMin, "45");
  EXPECT_EQ(G().StatusHour, 0x17);
  EXPECT_EQ(G().StatusMinute, 0x45);
  EXPECT_EQ(G().Record[97], 0x17);
  EXPECT_EQ(G().Record[98], 0x45);
}

TEST_F(ReportsViewTest, NotificationsSwitchOnWithADestinationAndOffWithTheLastEvent) {
  ShowPage(1);
  Type(view->NotifyEmailEdit, "n@site.example");
  EXPECT_EQ(G().NotifyConditions, 1);
  EXPECT_TRUE(view->NotifyAlarmCheckBox->Checked());
  EXPECT_EQ(Line0(kNotifyEmailDirectory), "Yn@site.example\n");
  Type(view->NotifySmsEdit, "5551234");
  EXPECT_EQ(G().NotifyTextDest, "G5551234\n");
  Click(view->NotifyAckCheckBox);
  EXPECT_EQ(G().NotifyConditions, 5);
  Click(view->NotifyAlarmCheckBox);
  EXPECT_EQ(G().NotifyConditions, 4);
  EXPECT_EQ(Line0(kNotifyEmailDirectory), "Yn@site.example\n");
  Click(view->NotifyAckCheckBox);  // the last event
  EXPECT_EQ(G().NotifyConditions, 0);
  EXPECT_EQ(Line0(kNotifyEmailDirectory), "");
  EXPECT_EQ(G().NotifyTextDest, "");
  EXPECT_TRUE(view->AlertNotifyWhat->Visible());
  EXPECT_TRUE(view->AlertNotifyWho->Visible());

  // A number typed with no event set switches the calling-out event on.
  Type(view->NotifySmsEdit, "7");
  EXPECT_EQ(G().NotifyConditions, 1);
  EXPECT_EQ(G().NotifyTextDest, "G7\n");
}

TEST_F(ReportsViewTest, ActivityDaysAndAddressSwitchTheReportOnAndOff) {
  ShowPage(2);
  Type(view->LogEmailEdit, "log@site.example");
  EXPECT_EQ(G().ActivityDays, 1);
  EXPECT_EQ(Line0(kActivityEmailDirectory), "Ylog@site.example\n");
  Click(view->LogDay[6]);
  EXPECT_EQ(G().ActivityDays, 0x41);
  EXPECT_EQ(G().ActivityHour, 0x06);
  EXPECT_EQ(G().ActivityMinute, 0x00);
  Click(view->LogDay[0]);
  Click(view->LogDay[6]);
  EXPECT_EQ(G().ActivityDays, 0);
  EXPECT_EQ(Line0(kActivityEmailDirectory), "");
  EXPECT_TRUE(view->AlertLogWhen->Visible());

  G().EmailUsed = 0;
  view->Refresh();
  Click(view->LogDay[2]);  // disabled: nothing happens
  EXPECT_EQ(G().ActivityDays, 0);
  EXPECT_FALSE(view->LogEmailEdit->Enabled());
  EXPECT_FALSE(view->AlertLogWhen->Visible());
}

// ---------------------------------------------------------------------------
// Address and number checks

TEST_F(ReportsViewTest, ABlankOrCommaInAnAddressIsTakenOffAgain) {
  for (const char* bad : {" ", ","}) {
    SCOPED_TRACE(bad);
    prompts.Clear();
    Retype(view->AutoReportEmailEdit, std::string("a@b.c") + bad);
    EXPECT_EQ(view->AutoReportEmailEdit->Text(), "a@b.c");
    EXPECT_EQ(Line0(kStatusEmailDirectory), "Ya@b.c\n");
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Invalid Email");
    EXPECT_EQ(prompts.Messages()[0].text, "Please enter a single valid email address.");
    EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Warning);
  }
  // A blank typed before the end: the text loses characters from its end
  // until it passes, with one message.
  Retype(view->AutoReportEmailEdit, "a@b.c");
  prompts.Clear();
  view->AutoReportEmailEdit->SetSelStart(2);
  vcl::testing::TypeText(" ");
  EXPECT_EQ(view->AutoReportEmailEdit->Text(), "a@");
  EXPECT_EQ(Line0(kStatusEmailDirectory), "Ya@\n");
  EXPECT_EQ(prompts.MessageCount(), 1u);
  Retype(view->AutoReportEmailEdit, "a@b.c;d@e.f");  // ";" separates addresses
  EXPECT_EQ(Line0(kStatusEmailDirectory), "Ya@b.c;d@e.f\n");
  Empty(view->AutoReportEmailEdit);
  EXPECT_EQ(Line0(kStatusEmailDirectory), "");
}

TEST_F(ReportsViewTest, NumberEditsRefuse911AndNonDtmfCharacters) {
  struct Case {
    vcl::TEdit* TFrameReportsView::*edit;
    std::string GeneralDbaseObject::*command;
    int page;
    std::string good, stored;
  };
  const Case cases[] = {
      {&TFrameReportsView::AutoReportSmsEdit, &GeneralDbaseObject::StatusTextDest, 0, "*12#", "G*12#\n"},
      {&TFrameReportsView::AutoReportPhoneEdit, &GeneralDbaseObject::StatusPhoneDest, 0, "AB5", "PAB5V\n"},
      {&TFrameReportsView::NotifySmsEdit, &GeneralDbaseObject::NotifyTextDest, 1, "0D", "G0D\n"},
  };
  for (const Case& c : cases) {
    vcl::TEdit* edit = view->*c.edit;
    SCOPED_TRACE(edit->Name());
    ShowPage(c.page);
    Retype(edit, c.good);
    EXPECT_EQ(G().*c.command, c.stored);
    prompts.Clear();
    Type(edit, "a");  // lower case is no DTMF character: the stored number comes back
    EXPECT_EQ(edit->Text(), c.good);
    EXPECT_EQ(edit->SelStart(), int(c.good.size()));
    EXPECT_EQ(G().*c.command, c.stored);
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "DTMF Edit");

    prompts.Clear();
    Retype(edit, "911");
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(G().*c.command, "");
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              "911 is not a valid reporting number.\nPlease enter a different phone number.");
    EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(prompts.Messages()[0].caption, "Warning");

    prompts.Clear();
    Retype(edit, "x");  // nothing stored to come back: the command stays empty
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(G().*c.command, "");
  }
}

TEST_F(ReportsViewTest, NumbersStopWhereTheirCommandsStillKeepTheEndMark) {
  const std::string digits(40, '7');
  struct Case {
    vcl::TEdit* TFrameReportsView::*edit;
    std::string GeneralDbaseObject::*command;
    int page;
    std::string stored;
  };
  const Case cases[] = {
      {&TFrameReportsView::AutoReportSmsEdit, &GeneralDbaseObject::StatusTextDest, 0, "G" + digits.substr(0, 30) + "\n"},
      {&TFrameReportsView::AutoReportPhoneEdit, &GeneralDbaseObject::StatusPhoneDest, 0,
       "P" + digits.substr(0, 29) + "V\n"},
      {&TFrameReportsView::NotifySmsEdit, &GeneralDbaseObject::NotifyTextDest, 1, "G" + digits.substr(0, 30) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ShowPage(c.page);
    Type(view->*c.edit, digits);
    EXPECT_EQ(G().*c.command, c.stored);
    ASSERT_EQ(c.stored.size(), 32u);
  }
  // The record keeps every command whole.
  General()->Decode();
  for (const Case& c : cases) EXPECT_EQ(G().*c.command, c.stored);
}

// ---------------------------------------------------------------------------
// Site name

TEST_F(ReportsViewTest, TheSiteNameRenamesAnUnnamedDatabaseAndADerivedSender) {
  host.DatabasePath = "/data/";
  EXPECT_EQ(G().SenderAddress, "Some.Location@tolvane.example");
  Retype(view->SiteId, "North Pump");
  EXPECT_EQ(G().SiteName, "North Pump");
  EXPECT_EQ(G().SenderAddress, "North.Pump@tolvane.example");
  EXPECT_EQ(view->StatusEmailSample.From->Caption(), "North.Pump@tolvane.example");
  EXPECT_EQ(host.DatabaseFile, "/data/North Pump.dat");
  EXPECT_FALSE(view->AlertSiteId->Visible());
  EXPECT_EQ(host.Changed, 1);
  Empty(view->SiteId);
  EXPECT_TRUE(view->AlertSiteId->Visible());
}

TEST_F(ReportsViewTest, AChosenFileNameAndATypedSenderStay) {
  host.DatabasePath = "/data/";
  host.FileNamed = 1;
  host.DatabaseFile = "/home/user/pumps.dat";
  G().SenderAddress = "alarms@pumps.example";
  view->Refresh();
  Retype(view->SiteId, "East Well");
  EXPECT_EQ(G().SiteName, "East Well");
  EXPECT_EQ(G().SenderAddress, "alarms@pumps.example");
  EXPECT_EQ(host.DatabaseFile, "/home/user/pumps.dat");
  ASSERT_FALSE(host.Captions.empty());
  EXPECT_EQ(host.Captions.back(), CaptionText(host));
  // The page change goes to the same handler and changes nothing.
  const int captions = int(host.Captions.size());
  FocusControl(view->AutoReportSmsEdit);
  view->ReportPageControlChange(view->ReportPageControl);
  EXPECT_EQ(int(host.Captions.size()), captions);
}

TEST_F(ReportsViewTest, ARefreshWhileTheSiteHasTheFocusReadsTheSenderRuleAgain) {
  G().SenderAddress = "alarms@pumps.example";
  view->Refresh();
  FocusControl(view->SiteId);  // a typed sender: it would stay
  G().SenderAddress = DefaultSenderAddress(G().SiteName);
  view->Refresh();
  Retype(view->SiteId, "West Tank");
  EXPECT_EQ(G().SenderAddress, "West.Tank@tolvane.example");
  EXPECT_EQ(view->StatusEmailSample.From->Caption(), "West.Tank@tolvane.example");

  // And back: a sender typed meanwhile stays with the next site name.
  G().SenderAddress = "alarms@pumps.example";
  view->Refresh();
  Retype(view->SiteId, "East Tank");
  EXPECT_EQ(G().SiteName, "East Tank");
  EXPECT_EQ(G().SenderAddress, "alarms@pumps.example");
}

// ---------------------------------------------------------------------------
// Distribution list

TEST(AddressLinesCheck, FindsTheFirstBadAddressAndPutsTheCaretOnItsLine) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> entries;
    std::string fault;
    int caret;
  };
  const Case cases[] = {
      {{}, {}, "", 0},
      {{"a@b.c", "d@e.f"}, {"a@b.c", "d@e.f"}, "", 11},
      {{"a@b.c", "d@e.f", ""}, {"a@b.c", "d@e.f"}, "", 11},
      {{"", "  a@b.c  ", "", "\td@e.f"}, {"a@b.c", "d@e.f"}, "", 18},
      {{"a@b.c", "bad"}, {"a@b.c", "bad"}, "missing '@' character", 9},
      {{"a@b.c", "", "   x@", "y@z"}, {"a@b.c", "x@", "y@z"}, "missing domain name after '@'", 12},
      {{"@host", "a@b.c"}, {"@host", "a@b.c"}, "missing username before '@'", 5},
      {{"a@b.c d@e.f"}, {"a@b.c d@e.f"}, "more than one address on a line", 11},
      {{"ok@x", "no", "@bad"}, {"ok@x", "no", "@bad"}, "missing '@' character", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lines));
    const AddressLinesCheck check = CheckAddressLines(c.lines);
    EXPECT_EQ(check.Entries, c.entries);
    EXPECT_EQ(check.Fault, c.fault);
    EXPECT_EQ(check.Failed >= 0, !c.fault.empty());
    EXPECT_EQ(check.Caret, c.caret);
  }
}

class DistributionFormTest : public rb7test::CalloutTest {
 protected:
  // Runs the dialog with the text handed in and the user's actions; returns
  // the result and what the dialog hands back.
  int Run(const std::string& in, const std::function<void(TDistributionForm&)>& user, std::string& out) {
    TDistributionForm dialog(nullptr);
    dialog.SetAddresses(in);
    modal.Queue([&](vcl::TForm& f) { user(static_cast<TDistributionForm&>(f)); });
    const int result = dialog.ShowModal();
    out = dialog.GetAddresses();
    return result;
  }
  static bool StillOpen(TDistributionForm& d) { return d.ModalResult() == platform::mrNone; }
  vcl::testing::ModalResponder modal;
  vcl::ScopedBeepCounter beeps;
};

TEST_F(DistributionFormTest, AddressesGoInOnePerLineAndComeBackJoined) {
  std::string out;
  EXPECT_EQ(Run("a@b.c, d@e.f;g@h.i",
                [&](TDistributionForm& d) {
                  EXPECT_EQ(d.Caption(), "E-mail Distribution List");
                  ASSERT_EQ(d.AddressEditor->Lines().Count(), 3);
                  EXPECT_EQ(d.AddressEditor->Lines()[1], "d@e.f");
                  EXPECT_TRUE(d.AddressEditor->Focused());
                  EXPECT_FALSE(d.ErrorText->Visible());
                  // Blank lines and blanks around an address are dropped.
                  d.AddressEditor->SetSelStart(int(d.AddressEditor->toPlainText().size()));
                  vcl::testing::TypeText("\r\r   j@k.l  \r");
                  Click(d.OkBtn);
                },
                out),
            platform::mrOk);
  EXPECT_EQ(out, "a@b.c;d@e.f;g@h.i;j@k.l");
  EXPECT_EQ(beeps.Count(), 0);
}

TEST_F(DistributionFormTest, AnEmptyListAsksForAddressesAndReturnsEmpty) {
  std::string out = "x";
  EXPECT_EQ(Run("",
                [&](TDistributionForm& d) {
                  EXPECT_TRUE(d.ErrorText->Visible());
                  EXPECT_EQ(d.ErrorText->Caption(), "Enter Email addresses, one per line");
                  EXPECT_FALSE(d.ErrorIcon->Visible());
                  Click(d.OkBtn);
                },
                out),
            platform::mrOk);
  EXPECT_EQ(out, "");
}

TEST_F(DistributionFormTest, ABadAddressKeepsTheDialogOpenWithTheCaretAtItsLine) {
  std::string out;
  EXPECT_EQ(Run("a@b.c",
                [&](TDistributionForm& d) {
                  FocusControl(d.AddressEditor);
                  d.AddressEditor->SetSelStart(5);
                  vcl::testing::TypeText("\r\r  nobody");
                  // While typing: the bare fault, no icon, no beep.
                  EXPECT_EQ(d.ErrorText->Caption(), "missing '@' character");
                  EXPECT_FALSE(d.ErrorIcon->Visible());
                  EXPECT_EQ(beeps.Count(), 0);
                  Click(d.OkBtn);
                  EXPECT_TRUE(StillOpen(d));
                  EXPECT_FALSE(d.OkPressed);
                  EXPECT_EQ(d.ErrorText->Caption(), "Error: missing '@' character.");
                  EXPECT_TRUE(d.ErrorIcon->Visible());
                  EXPECT_EQ(beeps.Count(), 1);
                  // "a@b.c", two breaks, two blanks, "nobody": the caret
                  // ends the bad address on its own line.
                  EXPECT_EQ(d.AddressEditor->SelStart(), 15);
                  EXPECT_TRUE(d.AddressEditor->Focused());
                  vcl::testing::TypeText("@x");
                  EXPECT_FALSE(d.ErrorText->Visible());
                  Click(d.OkBtn);
                },
                out),
            platform::mrOk);
  EXPECT_EQ(out, "a@b.c;nobody@x");
}

TEST_F(DistributionFormTest, CancelClosesWhateverTheListHolds) {
  std::string out;
  EXPECT_EQ(Run("@bad",
                [&](TDistributionForm& d) {
                  // A bad address handed in is reported at once.
                  EXPECT_EQ(d.ErrorText->Caption(), "Error: missing username before '@'.");
                  EXPECT_EQ(d.AddressEditor->SelStart(), 4);
                  Click(d.CancelBtn);
                },
                out),
            platform::mrCancel);
}

TEST_F(DistributionFormTest, TheListIsBoundedAt115Characters) {
  std::string out;
  Run("",
      [&](TDistributionForm& d) {
        FocusControl(d.AddressEditor);
        vcl::testing::TypeText(std::string(60, 'a') + "@b\r" + std::string(60, 'c'));
        EXPECT_EQ(d.AddressEditor->toPlainText().size(), 115);
        Click(d.CancelBtn);
      },
      out);
}

TEST_F(ReportsViewTest, TheDistributionListStoresItsAddressesAndSwitchesTheReportOn) {
  struct Case {
    vcl::TEdit* TFrameReportsView::*edit;
    void (*open)(TFrameReportsView&);  // clicks the list button
    int page, directory;
    int GeneralDbaseObject::*mask;
  };
  const Case cases[] = {
      {&TFrameReportsView::AutoReportEmailEdit,
       [](TFrameReportsView& v) { v.AutoReportEmailListBtnClick(nullptr); }, 0, kStatusEmailDirectory,
       &GeneralDbaseObject::StatusDays},
      {&TFrameReportsView::NotifyEmailEdit, [](TFrameReportsView& v) { v.NotifyEmailListBtnClick(nullptr); }, 1,
       kNotifyEmailDirectory, &GeneralDbaseObject::NotifyConditions},
      {&TFrameReportsView::LogEmailEdit, [](TFrameReportsView& v) { v.LogEmailListBtnClick(nullptr); }, 2,
       kActivityEmailDirectory, &GeneralDbaseObject::ActivityDays},
  };
  for (const Case& c : cases) {
    vcl::TEdit* edit = view->*c.edit;
    SCOPED_TRACE(edit->Name());
    ShowPage(c.page);
    modal.Queue([&](vcl::TForm& f) {
      auto& d = static_cast<TDistributionForm&>(f);
      EXPECT_EQ(d.AddressEditor->Lines().Count(), 0);
      vcl::testing::TypeText("one@site.example\rtwo@site.example");
      Click(d.OkBtn);
    });
    const int shown = modal.Shown();
    vcl::testing::DoubleClickAt(edit, 5, 5);
    vcl::testing::ProcessEvents();
    EXPECT_EQ(modal.Shown(), shown + 1);
    EXPECT_EQ(edit->Text(), "one@site.example;two@site.example");
    EXPECT_EQ(Line0(c.directory), "Yone@site.example;two@site.example\n");
    EXPECT_EQ(G().*c.mask, 1);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelStart(), int(edit->Text().size()));

    // Cancel leaves the list alone and gives the edit the focus back; an
    // emptied list empties the line.
    FocusControl(view->SiteId);
    modal.QueueClick("CancelBtn");
    c.open(*view);
    EXPECT_EQ(modal.Shown(), shown + 2);
    EXPECT_EQ(Line0(c.directory), "Yone@site.example;two@site.example\n");
    EXPECT_EQ(edit->Text(), "one@site.example;two@site.example");
    EXPECT_TRUE(edit->Focused());
  }
  modal.Queue([&](vcl::TForm& f) {
    auto& d = static_cast<TDistributionForm&>(f);
    d.AddressEditor->Lines().Clear();
    Click(d.OkBtn);
  });
  view->LogEmailListBtnClick(nullptr);
  EXPECT_EQ(Line0(kActivityEmailDirectory), "");
  EXPECT_EQ(view->LogEmailEdit->Text(), "");
}

}  // namespace
}  // namespace rb7
