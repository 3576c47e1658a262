#include "rb7/shell/Framereports.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Distributionlist.h"
#include "rb7/shell/HeadingRow.h"

namespace rb7 {

namespace {

constexpr vcl::TColor kAlertColor = 236;
const char* const kDayNames[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// The notification sample's body for each event bit.
const char* const kNotifyBodies[3] = {"Site in alarm", "Alarms have cleared", "Alarms acknowledged"};

// The text of a stored command between its letter and its end mark ("\n",
// or "V\n" for a voice call); empty unless the command begins with the
// letter. A command without its end mark gives the rest of the text.
std::string CommandNumber(const std::string& command, char letter, const std::string& endMark) {
  if (command.empty() || command[0] != letter) return "";
  const size_t end = command.find(endMark, 1);
  return command.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// The addresses of an e-mail command line ("Y" addresses "\n").
std::string EmailAddresses(const std::string& line) { return CommandNumber(line, 'Y', "\n"); }

// An e-mail edit holds no blank and no ",".
bool AddressTextAllowed(const std::string& text) { return text.find_first_of(" ,") == std::string::npos; }

// The longest number a command keeps with its letter and end mark within
// the 32 bytes of its record field.
constexpr int kCommandField = 32;
constexpr int kTextNumberLength = kCommandField - 2;   // "G" number "\n"
constexpr int kVoiceNumberLength = kCommandField - 3;  // "P" number "V\n"

// Switch a report on when a destination is stored while it is off.
// Monday when neither weekday nor interval is set.
void SwitchStatusOn() {
  GeneralDbaseObject& g = *General();
  if (g.StatusDays == 0 && g.StatusRepeat == 0) g.StatusDays = 1;
}

// Calling out when no event is set.
void SwitchNotifyOn() {
  GeneralDbaseObject& g = *General();
  if (g.NotifyConditions == 0) g.NotifyConditions = 1;
}

// Monday when no weekday is set.
void SwitchActivityOn() {
  GeneralDbaseObject& g = *General();
  if (g.ActivityDays == 0) g.ActivityDays = 1;
}

// The body of the notification sample for the events mask: that of its
// lowest event ("" for none).
std::string NotifyBody(int events) {
  for (int bit = 0; bit < 3; ++bit)
    if (events & (1 << bit)) return kNotifyBodies[bit];
  return "";
}

// The status report's interval buttons and their stored values.
constexpr int kIntervals[3] = {0x12, 0x08, 0x06};

vcl::TLabel* AddLabel(QWidget* parent, QGridLayout* grid, int row, int col, const std::string& name,
                      const std::string& caption) {
  auto* label = new vcl::TLabel(parent, name, caption);
  grid->addWidget(label, row, col);
  return label;
}

// An alert mark: the warning icon and the red text.
vcl::TPanel* MakeAlert(QWidget* parent, const std::string& name, const std::string& text) {
  auto* panel = new vcl::TPanel(parent, name);
  panel->SetBevelOuter(vcl::bvNone);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(0, 0, 0, 0);
  auto* icon = new vcl::TImage(panel, name + "Icon", 16, 16);
  icon->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = kAlertColor;
    c.Pen.Color = kAlertColor;
    c.Rectangle(vcl::TRect{2, 2, 14, 14});
    c.Pen.Color = vcl::clWhite;
    c.MoveTo(8, 4);
    c.LineTo(8, 10);
    c.MoveTo(8, 11);
    c.LineTo(8, 12);
  });
  auto* label = new vcl::TLabel(panel, name + "Text", text);
  label->Font().SetColor(kAlertColor);
  row->addWidget(icon);
  row->addWidget(label, 1);
  return panel;
}

// A sample e-mail page.
TFrameReportsView::EmailSample MakeEmailSample(QWidget* parent, const std::string& prefix,
                                               const std::string& subject) {
  TFrameReportsView::EmailSample s{};
  s.Panel = new vcl::TPanel(parent, prefix + "EmailSample");
  s.Panel->SetColor(vcl::clWhite);
  auto* grid = new QGridLayout(s.Panel);
  AddLabel(s.Panel, grid, 0, 0, prefix + "FromCaption", "FROM:");
  AddLabel(s.Panel, grid, 1, 0, prefix + "SentCaption", "SENT:");
  AddLabel(s.Panel, grid, 2, 0, prefix + "ToCaption", "TO:");
  AddLabel(s.Panel, grid, 3, 0, prefix + "SubjectCaption", "SUBJECT:");
  s.From = AddLabel(s.Panel, grid, 0, 1, prefix + "SampleFrom", "");
  s.Sent = AddLabel(s.Panel, grid, 1, 1, prefix + "SampleSent", "Monday 08:00");
  s.To = AddLabel(s.Panel, grid, 2, 1, prefix + "SampleTo", "");
  s.Subject = AddLabel(s.Panel, grid, 3, 1, prefix + "SampleSubject", subject);
  s.Body = new vcl::TLabel(s.Panel, prefix + "SampleBody", "");
  s.Body->SetWordWrap(true);
  grid->addWidget(s.Body, 4, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return s;
}

// A phone screen (text message) or phone picture (voice call) sample with
// the site in its first line.
vcl::TPanel* MakePhoneSample(QWidget* parent, const std::string& name, const std::string& text,
                             vcl::TLabel*& site, vcl::TLabel** body) {
  auto* panel = new vcl::TPanel(parent, name);
  panel->SetColor(vcl::RGB(210, 230, 210));
  auto* col = new QVBoxLayout(panel);
  site = new vcl::TLabel(panel, name + "Site", "");
  col->addWidget(site);
  auto* b = new vcl::TLabel(panel, name + "Text", text);
  b->SetWordWrap(true);
  col->addWidget(b, 1);
  if (body) *body = b;
  return panel;
}

// An edit in a row of the destinations grid, after its caption; with
// listButton, the distribution list button beside it.
vcl::TEdit* AddEditRow(QWidget* page, QGridLayout* grid, int row, const std::string& name, const std::string& caption,
                       vcl::TButton** listButton = nullptr) {
  auto* edit = new vcl::TEdit(page, name + "Edit");
  AddLabel(page, grid, row, 0, name + "Label", caption)->SetFocusControl(edit);
  grid->addWidget(edit, row, 1);
  if (listButton) {
    *listButton = new vcl::TButton(page, name + "ListBtn", "...");
    grid->addWidget(*listButton, row, 2);
  }
  return edit;
}

// A page: the settings column on the left, the samples under "Sample:" on
// the right.
struct PageColumns {
  QVBoxLayout *settings, *samples;
};
PageColumns MakePageColumns(vcl::TTabSheet* page, const std::string& prefix, const std::string& explanation) {
  auto* row = new QHBoxLayout(page);
  PageColumns c{new QVBoxLayout, new QVBoxLayout};
  row->addLayout(c.settings, 3);
  row->addLayout(c.samples, 2);
  auto* text = new vcl::TLabel(page, prefix + "Explanation", explanation);
  text->SetWordWrap(true);
  c.settings->addWidget(text);
  c.samples->addWidget(new vcl::TLabel(page, prefix + "SampleLabel", "Sample:"));
  return c;
}

void ShowEnabled(vcl::TEdit* edit, vcl::TButton* button, bool on) {
  edit->SetEnabled(on);
  edit->SetColor(on ? vcl::clWindow : vcl::clBtnFace);
  button->SetEnabled(on);
}

// The refusal has no caption of its own: the box is captioned "Warning".
void WarnNotReportingNumber() {
  platform::MessageBox("Warning", "911 is not a valid reporting number.\nPlease enter a different phone number.",
                       platform::MsgIcon::Warning, platform::mbOK);
}

int WeekdayMask(vcl::TCheckBox* const (&boxes)[7]) {
  int mask = 0;
  for (int d = 0; d < 7; ++d)
    if (boxes[d]->Checked()) mask |= 1 << d;
  return mask;
}

}  // namespace

TFrameReportsView::TFrameReportsView(QWidget* parent) : TFrame(parent, "ReportsView") {
  auto* layout = new QVBoxLayout(this);
  auto* siteRow = new QHBoxLayout;
  SiteId = new vcl::TEdit(this, "SiteId");
  auto* siteLabel = new vcl::TLabel(this, "SiteIdLabel", "Site Name:");
  siteLabel->SetFocusControl(SiteId);
  siteRow->addWidget(siteLabel);
  SiteId->SetMaxLength(16);
  siteRow->addWidget(SiteId);
  AlertSiteId = MakeAlert(this, "AlertSiteId", "A Site Name is required");
  siteRow->addWidget(AlertSiteId);
  siteRow->addStretch(1);
  layout->addLayout(siteRow);

  ReportPageControl = new vcl::TPageControl(this, "ReportPageControl");
  layout->addWidget(ReportPageControl, 1);
  StatusPage = new vcl::TTabSheet(ReportPageControl, "StatusPage", "Status Reports");
  NotifyPage = new vcl::TTabSheet(ReportPageControl, "NotifyPage", "Alarm Notifications");
  LogPage = new vcl::TTabSheet(ReportPageControl, "LogPage", "Activity Summary Report");

  // ---- Status Reports ----
  {
    const PageColumns page =
        MakePageColumns(StatusPage, "Status",
                        "Configure the Rb7 to send its current status which includes any alarms present "
                        "and, if you are using any monitored inputs, the value of those inputs (ie tank "
                        "level,  compressor run time, etc).");
    QVBoxLayout* col = page.settings;
    auto* when = new QGridLayout;
    col->addLayout(when);
    AutoReportHour = new vcl::TComboBox(StatusPage, "AutoReportHour");
    for (int h = 0; h < 24; ++h) AutoReportHour->Items().Add((h < 10 ? "0" : "") + std::to_string(h));
    AutoReportMin = new vcl::TComboBox(StatusPage, "AutoReportMin");
    for (const char* m : {"00", "15", "30", "45"}) AutoReportMin->Items().Add(m);
    AutoReportHour->SetAccessibleCaption("Status report hour");
    AutoReportMin->SetAccessibleCaption("Status report minute");
    when->addWidget(AutoReportHour, 0, 0);
    when->addWidget(AutoReportMin, 0, 1);
    AutoReportDayBtn = new vcl::TRadioButton(StatusPage, "AutoReportDayBtn", "on");
    AutoReport12Btn = new vcl::TRadioButton(StatusPage, "AutoReport12Btn", "then every 12 hours");
    AutoReport8Btn = new vcl::TRadioButton(StatusPage, "AutoReport8Btn", "then every 8 hours");
    AutoReport6Btn = new vcl::TRadioButton(StatusPage, "AutoReport6Btn", "then every 6 hours");
    when->addWidget(AutoReportDayBtn, 0, 2);
    auto* daysLabel = new vcl::TLabel(StatusPage, "AutoReportDaysLabel", " Mon           Fri      Sun");
    when->addWidget(daysLabel, 0, 3);
    auto* days = new THeadingRow(StatusPage, daysLabel);
    for (int d = 0; d < 7; ++d) {
      AutoReportDay[d] = new vcl::TCheckBox(StatusPage, "AutoReportDay" + std::to_string(d + 1));
      AutoReportDay[d]->SetHint(kDayNames[d]);
      AutoReportDay[d]->SetAccessibleCaption(kDayNames[d]);
      AutoReportDay[d]->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReportDayClick);
    }
    QWidget* const boxes[7] = {AutoReportDay[0], AutoReportDay[1], AutoReportDay[2], AutoReportDay[3],
                               AutoReportDay[4], AutoReportDay[5], AutoReportDay[6]};
    days->AddDayBoxes(boxes);
    when->addWidget(days, 1, 3);
    when->addWidget(AutoReport12Btn, 2, 2, 1, 2);
    when->addWidget(AutoReport8Btn, 3, 2, 1, 2);
    when->addWidget(AutoReport6Btn, 4, 2, 1, 2);
    AlertStatusWhen = MakeAlert(StatusPage, "AlertStatusWhen", "Specify when the report is to be sent");
    col->addWidget(AlertStatusWhen);

    auto* who = new QGridLayout;
    col->addLayout(who);
    AutoReportEmailEdit =
        AddEditRow(StatusPage, who, 0, "AutoReportEmail", "Email Report to:", &AutoReportEmailListBtn);
    AutoReportSmsEdit = AddEditRow(StatusPage, who, 1, "AutoReportSms", "Text Message to:");
    AutoReportPhoneEdit = AddEditRow(StatusPage, who, 2, "AutoReportPhone", "Voice call to:");
    AlertStatusWho = MakeAlert(StatusPage, "AlertStatusWho", "Specify the recipient of the report");
    col->addWidget(AlertStatusWho);
    col->addStretch(1);

    QVBoxLayout* sample = page.samples;
    StatusEmailSample = MakeEmailSample(StatusPage, "Status", "Status Report");
    StatusEmailSample.Body->SetCaption("No alarms present.\nTank level: 75 %");
    StatusSmsSample = MakePhoneSample(StatusPage, "StatusSmsSample", "Status: no alarms present", StatusSmsSite,
                                      nullptr);
    StatusVoiceSample = MakePhoneSample(StatusPage, "StatusVoiceSample", "\"... no alarms present ...\"",
                                        StatusVoiceSite, nullptr);
    sample->addWidget(StatusEmailSample.Panel);
    sample->addWidget(StatusSmsSample);
    sample->addWidget(StatusVoiceSample);
    sample->addStretch(1);
  }

  // ---- Alarm Notifications ----
  {
    const PageColumns page =
        MakePageColumns(NotifyPage, "Notify",
                        "Configure the Rb7 to send individual messages each time an alarm occurs, gets "
                        "acknowledged, or is cleared (returned back to normal).");
    QVBoxLayout* col = page.settings;
    col->addWidget(new vcl::TLabel(NotifyPage, "NotifyWhenLabel", "Send report when:"));
    NotifyAlarmCheckBox = new vcl::TCheckBox(NotifyPage, "NotifyAlarmCheckBox", "Unit begins calling out");
    NotifyRtnormCheckBox = new vcl::TCheckBox(NotifyPage, "NotifyRtnormCheckBox", "All Alarms are cleared");
    NotifyAckCheckBox = new vcl::TCheckBox(NotifyPage, "NotifyAckCheckBox", "Alarms are acknowledged");
    col->addWidget(NotifyAlarmCheckBox);
    col->addWidget(NotifyRtnormCheckBox);
    col->addWidget(NotifyAckCheckBox);
    AlertNotifyWhat = MakeAlert(NotifyPage, "AlertNotifyWhat", "Specify the events to be reported");
    col->addWidget(AlertNotifyWhat);
    auto* who = new QGridLayout;
    col->addLayout(who);
    NotifyEmailEdit = AddEditRow(NotifyPage, who, 0, "NotifyEmail", "Email Report to:", &NotifyEmailListBtn);
    NotifySmsEdit = AddEditRow(NotifyPage, who, 1, "NotifySms", "Text Message to:");
    AlertNotifyWho = MakeAlert(NotifyPage, "AlertNotifyWho", "Specify the recipient of the report");
    col->addWidget(AlertNotifyWho);
    col->addStretch(1);

    QVBoxLayout* sample = page.samples;
    NotifyEmailSample = MakeEmailSample(NotifyPage, "Notify", "Alarm Notification");
    NotifySmsSample = MakePhoneSample(NotifyPage, "NotifySmsSample", "", NotifySmsSite, &NotifySmsBody);
    sample->addWidget(NotifyEmailSample.Panel);
    sample->addWidget(NotifySmsSample);
    sample->addStretch(1);
  }

  // ---- Activity Summary Report ----
  {
    const PageColumns page = MakePageColumns(
        LogPage, "Log", "Configure the Rb7 to send, daily or weekly, a summary of all activities recorded.");
    QVBoxLayout* col = page.settings;
    col->addWidget(new vcl::TLabel(LogPage, "LogWhenLabel", "Send the Event Log at 6 am on:"));
    auto* days = new QHBoxLayout;
    for (int d = 0; d < 7; ++d) {
      LogDay[d] = new vcl::TCheckBox(LogPage, "LogDay" + std::to_string(d + 1), kDayNames[d]);
      LogDay[d]->OnClick = vcl::Bind(this, &TFrameReportsView::LogDayClick);
      days->addWidget(LogDay[d]);
    }
    col->addLayout(days);
    AlertLogWhen = MakeAlert(LogPage, "AlertLogWhen", "Specify when the report is to be sent");
    col->addWidget(AlertLogWhen);
    auto* who = new QGridLayout;
    col->addLayout(who);
    LogEmailEdit = AddEditRow(LogPage, who, 0, "LogEmail", "Email report to:", &LogEmailListBtn);
    AlertLogWho = MakeAlert(LogPage, "AlertLogWho", "Specify the recipient of this report");
    col->addWidget(AlertLogWho);
    col->addStretch(1);

    QVBoxLayout* sample = page.samples;
    LogEmailSample = MakeEmailSample(LogPage, "Log", "Activity Summary Report");
    LogEmailSample.Body->SetCaption("06:00 Status report sent\n07:12 Alarm 1 acknowledged");
    sample->addWidget(LogEmailSample.Panel);
    sample->addStretch(1);
  }
  ReportPageControl->SetActivePageIndex(0);

  // ---- limits, hidden list buttons, handlers ----
  for (vcl::TEdit* e : {AutoReportEmailEdit, NotifyEmailEdit, LogEmailEdit}) e->SetMaxLength(127);
  // A number edit holds no more than its command keeps with the letter and
  // end mark in the record's 32 bytes.
  AutoReportSmsEdit->SetMaxLength(kTextNumberLength);
  NotifySmsEdit->SetMaxLength(kTextNumberLength);
  AutoReportPhoneEdit->SetMaxLength(kVoiceNumberLength);
  for (vcl::TButton* b : {AutoReportEmailListBtn, NotifyEmailListBtn, LogEmailListBtn}) {
    b->SetHint("Edit distribution list");
    b->SetWidth(20);
    b->Hide();
  }

  SiteId->OnEnter = vcl::Bind(this, &TFrameReportsView::SiteIdEnter);
  SiteId->OnChange = vcl::Bind(this, &TFrameReportsView::SiteIdChange);
  AutoReportHour->OnChange = vcl::Bind(this, &TFrameReportsView::AutoReportHourChange);
  AutoReportMin->OnChange = vcl::Bind(this, &TFrameReportsView::AutoReportMinChange);
  AutoReportDayBtn->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReportDayBtnClick);
  AutoReport12Btn->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReport12BtnClick);
  AutoReport8Btn->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReport8BtnClick);
  AutoReport6Btn->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReport6BtnClick);
  AutoReportEmailEdit->OnChange = vcl::Bind(this, &TFrameReportsView::AutoReportEmailEditChange);
  AutoReportEmailEdit->OnDblClick = vcl::Bind(this, &TFrameReportsView::AutoReportEmailListBtnClick);
  AutoReportEmailListBtn->OnClick = vcl::Bind(this, &TFrameReportsView::AutoReportEmailListBtnClick);
  AutoReportSmsEdit->OnChange = vcl::Bind(this, &TFrameReportsView::AutoReportSmsEditChange);
  AutoReportPhoneEdit->OnChange = vcl::Bind(this, &TFrameReportsView::AutoReportPhoneEditChange);
  NotifyAlarmCheckBox->OnClick = vcl::Bind(this, &TFrameReportsView::NotifyAlarmCheckBoxClick);
  NotifyRtnormCheckBox->OnClick = vcl::Bind(this, &TFrameReportsView::NotifyRtnormCheckBoxClick);
  NotifyAckCheckBox->OnClick = vcl::Bind(this, &TFrameReportsView::NotifyAckCheckBoxClick);
  NotifyEmailEdit->OnChange = vcl::Bind(this, &TFrameReportsView::NotifyEmailEditChange);
  NotifyEmailEdit->OnDblClick = vcl::Bind(this, &TFrameReportsView::NotifyEmailListBtnClick);
  NotifyEmailListBtn->OnClick = vcl::Bind(this, &TFrameReportsView::NotifyEmailListBtnClick);
  NotifySmsEdit->OnChange = vcl::Bind(this, &TFrameReportsView::NotifySmsEditChange);
  LogEmailEdit->OnChange = vcl::Bind(this, &TFrameReportsView::LogEmailEditChange);
  LogEmailEdit->OnDblClick = vcl::Bind(this, &TFrameReportsView::LogEmailListBtnClick);
  LogEmailListBtn->OnClick = vcl::Bind(this, &TFrameReportsView::LogEmailListBtnClick);
}

// ---------------------------------------------------------------------------
// Refresh

void TFrameReportsView::ShowSite(const std::string& site) {
  for (vcl::TLabel* l : {StatusSmsSite, StatusVoiceSite, NotifySmsSite}) l->SetCaption(site);
  for (EmailSample* s : {&StatusEmailSample, &NotifyEmailSample, &LogEmailSample})
    s->Subject->SetCaption(site + " - " + (s == &StatusEmailSample   ? "Status Report"
                                           : s == &NotifyEmailSample ? "Alarm Notification"
                                                                     : "Activity Summary Report"));
}

void TFrameReportsView::ShowSender(const std::string& sender) {
  for (EmailSample* s : {&StatusEmailSample, &NotifyEmailSample, &LogEmailSample}) s->From->SetCaption(sender);
}

void TFrameReportsView::Refresh() {
  if (!DatabaseExists()) return;
  const GeneralDbaseObject& g = *General();
  const bool email = g.EmailUsed != 0;
  // The site and sender are read again: when the site edit keeps the focus
  // through a refresh, the sender rule follows the pair now shown.
  if (SiteId->Focused()) SenderFollowsSite = g.SenderAddress == DefaultSenderAddress(g.SiteName);
  refreshing_ = true;

  SiteId->SetText(g.SiteName);
  ShowSite(g.SiteName);
  ShowSender(g.SenderAddress);

  // Status time and destinations.
  AutoReportHour->SetItemIndex(BcdToInt(uint8_t(g.StatusHour)));
  AutoReportMin->SetItemIndex(BcdToInt(uint8_t(g.StatusMinute)) / 15);
  AutoReportDayBtn->SetChecked(g.StatusRepeat == 0);
  AutoReport12Btn->SetChecked(g.StatusRepeat == 0x12);
  AutoReport8Btn->SetChecked(g.StatusRepeat == 0x08);
  AutoReport6Btn->SetChecked(g.StatusRepeat == 0x06);
  for (int d = 0; d < 7; ++d) {
    AutoReportDay[d]->SetChecked(g.StatusRepeat != 0 || (g.StatusDays & (1 << d)) != 0);
    AutoReportDay[d]->SetEnabled(g.StatusRepeat == 0);
  }
  ShowEnabled(AutoReportEmailEdit, AutoReportEmailListBtn, email);
  const bool statusOn = g.StatusDays != 0 || g.StatusRepeat != 0;
  AutoReportEmailEdit->SetText(statusOn ? EmailAddresses(Directory(kStatusEmailDirectory)->Lines[0]) : "");
  AutoReportPhoneEdit->SetText(statusOn ? CommandNumber(g.StatusPhoneDest, 'P', "V\n") : "");
  AutoReportSmsEdit->SetText(statusOn ? CommandNumber(g.StatusTextDest, 'G', "\n") : "");

  // Notifications.
  NotifyAlarmCheckBox->SetCaption(MainForm().GroupsInUse < 2 ? "Unit begins calling out"
                                                             : "Group begins calling out");
  NotifyAlarmCheckBox->SetChecked(g.NotifyConditions & 1);
  NotifyRtnormCheckBox->SetChecked(g.NotifyConditions & 2);
  NotifyAckCheckBox->SetChecked(g.NotifyConditions & 4);
  ShowEnabled(NotifyEmailEdit, NotifyEmailListBtn, email);
  const bool notifyOn = g.NotifyConditions != 0;
  NotifyEmailEdit->SetText(notifyOn ? EmailAddresses(Directory(kNotifyEmailDirectory)->Lines[0]) : "");
  NotifySmsEdit->SetText(notifyOn ? CommandNumber(g.NotifyTextDest, 'G', "\n") : "");

  // Activity report.
  for (int d = 0; d < 7; ++d) {
    LogDay[d]->SetChecked(g.ActivityDays & (1 << d));
    LogDay[d]->SetEnabled(email);
  }
  ShowEnabled(LogEmailEdit, LogEmailListBtn, email);
  LogEmailEdit->SetText(email && g.ActivityDays != 0
                            ? EmailAddresses(Directory(kActivityEmailDirectory)->Lines[0])
                            : "");
  refreshing_ = false;

  ShowSamples();
  UpdateAlerts();
}

void TFrameReportsView::ShowSamples() {
  StatusEmailSample.Panel->SetVisible(StatusSampleKind != 1 && StatusSampleKind != 2);
  StatusSmsSample->SetVisible(StatusSampleKind == 1);
  StatusVoiceSample->SetVisible(StatusSampleKind == 2);
  NotifyEmailSample.Panel->SetVisible(NotifySampleKind != 1);
  NotifySmsSample->SetVisible(NotifySampleKind == 1);
  const std::string body = NotifyBody(General()->NotifyConditions);
  if (!body.empty()) {
    NotifySmsBody->SetCaption(body);
    NotifyEmailSample.Body->SetCaption(body);
  }
  StatusEmailSample.To->SetCaption(AutoReportEmailEdit->Text());
  NotifyEmailSample.To->SetCaption(NotifyEmailEdit->Text());
  LogEmailSample.To->SetCaption(LogEmailEdit->Text());
}

void TFrameReportsView::UpdateAlerts() {
  if (!DatabaseExists()) return;
  const GeneralDbaseObject& g = *General();
  const std::string site = SiteId->Text();
  AlertSiteId->SetVisible(site.empty() || site == "Some Location");
  AlertStatusWhen->SetVisible(g.StatusDays == 0 && g.StatusRepeat == 0);
  AlertStatusWho->SetVisible(AutoReportEmailEdit->Text().empty() && AutoReportSmsEdit->Text().empty() &&
                             AutoReportPhoneEdit->Text().empty());
  AlertNotifyWhat->SetVisible(g.NotifyConditions == 0);
  AlertNotifyWho->SetVisible(NotifyEmailEdit->Text().empty() && NotifySmsEdit->Text().empty());
  AlertLogWhen->SetVisible(WeekdayMask(LogDay) == 0 && g.EmailUsed == 1);
  AlertLogWho->SetVisible(LogEmailEdit->Text().empty());
}

void TFrameReportsView::EncodeGeneral() { General()->Encode(&MainForm().Changed); }
void TFrameReportsView::EncodeDirectory(int d) { Directory(d)->Encode(&MainForm().Changed); }

// ---------------------------------------------------------------------------
// Site name

void TFrameReportsView::ReportPageControlChange(vcl::TObject* Sender) { SiteIdChange(Sender); }

void TFrameReportsView::SiteIdEnter(vcl::TObject*) {
  if (!DatabaseExists()) return;
  const GeneralDbaseObject& g = *General();
  SenderFollowsSite = g.SenderAddress == DefaultSenderAddress(g.SiteName);
  SiteId->SelectAll();
}

void TFrameReportsView::SiteIdChange(vcl::TObject*) {
  if (refreshing_ || !SiteId->Focused() || !DatabaseExists()) return;
  GeneralDbaseObject& g = *General();
  const std::string site = SiteId->Text();
  if (site == g.SiteName) return;
  g.SiteName = site;
  ShowSite(site);
  if (SenderFollowsSite) {
    g.SenderAddress = DefaultSenderAddress(site);
    ShowSender(g.SenderAddress);
  }
  // The encode refreshes the caption, which names a database without a
  // file name of the user's choosing after its site; a chosen name stays.
  EncodeGeneral();
  UpdateAlerts();
}

// ---------------------------------------------------------------------------
// Status report time and interval

void TFrameReportsView::AutoReportHourChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists() || AutoReportHour->ItemIndex() < 0) return;
  General()->StatusHour = IntToBcd(AutoReportHour->ItemIndex());
  EncodeGeneral();
}

void TFrameReportsView::AutoReportMinChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists() || AutoReportMin->ItemIndex() < 0) return;
  General()->StatusMinute = IntToBcd(AutoReportMin->ItemIndex() * 15);
  EncodeGeneral();
}

void TFrameReportsView::AutoReportDayBtnClick(vcl::TObject*) {
  if (refreshing_ || !AutoReportDayBtn->Focused() || !DatabaseExists()) return;
  GeneralDbaseObject& g = *General();
  g.StatusRepeat = 0;
  if (g.StatusDays == 0) {
    Directory(kStatusEmailDirectory)->Lines[0].clear();
    EncodeDirectory(kStatusEmailDirectory);
  }
  EncodeGeneral();
  Refresh();
}

void TFrameReportsView::IntervalClick(vcl::TRadioButton* button, int interval) {
  if (refreshing_ || !button->Focused() || !DatabaseExists()) return;
  General()->StatusRepeat = interval;
  EncodeGeneral();
  Refresh();
}

void TFrameReportsView::AutoReport12BtnClick(vcl::TObject*) { IntervalClick(AutoReport12Btn, kIntervals[0]); }
void TFrameReportsView::AutoReport8BtnClick(vcl::TObject*) { IntervalClick(AutoReport8Btn, kIntervals[1]); }
void TFrameReportsView::AutoReport6BtnClick(vcl::TObject*) { IntervalClick(AutoReport6Btn, kIntervals[2]); }

void TFrameReportsView::AutoReportDayClick(vcl::TObject* Sender) {
  auto* box = dynamic_cast<vcl::TCheckBox*>(Sender);
  if (refreshing_ || !box || !box->Focused() || !DatabaseExists()) return;
  GeneralDbaseObject& g = *General();
  g.StatusDays = WeekdayMask(AutoReportDay);
  if (g.StatusRepeat == 0 && g.StatusDays == 0) {
    // The status report is off: its destinations go with it.
    Directory(kStatusEmailDirectory)->Lines[0].clear();
    g.StatusTextDest.clear();
    g.StatusPhoneDest.clear();
    EncodeDirectory(kStatusEmailDirectory);
  }
  EncodeGeneral();
  Refresh();
}

// ---------------------------------------------------------------------------
// E-mail destinations

void TFrameReportsView::StoreEmail(vcl::TEdit* edit, Report report, const std::string& text) {
  const int d = report == Report::Status   ? kStatusEmailDirectory
                : report == Report::Notify ? kNotifyEmailDirectory
                                           : kActivityEmailDirectory;
  std::string& line = Directory(d)->Lines[0];
  if (text.empty()) {
    line.clear();
  } else {
    line = "Y" + text + "\n";
    if (report == Report::Status) SwitchStatusOn();
    else if (report == Report::Notify) SwitchNotifyOn();
    else SwitchActivityOn();
  }
  EncodeDirectory(d);
  EncodeGeneral();
  EmailSample& sample = report == Report::Status   ? StatusEmailSample
                        : report == Report::Notify ? NotifyEmailSample
                                                   : LogEmailSample;
  sample.To->SetCaption(edit->Text());
}

void TFrameReportsView::EmailEditChange(vcl::TEdit* edit, Report report) {
  if (refreshing_ || !edit->Focused() || !DatabaseExists()) return;
  const std::string text = edit->Text();
  if (!AddressTextAllowed(text)) {
    // Taking the last character off runs this handler again on the
    // shortened text, which stores it when it passes. A refused character
    // before the end takes several such runs: only the first shows the
    // message, once.
    if (!text.empty()) {
      const bool nested = trimmingEmail_;
      trimmingEmail_ = true;
      edit->SetText(text.substr(0, text.size() - 1));
      edit->SetSelStart(int(edit->Text().size()));
      trimmingEmail_ = nested;
      if (nested) return;
    }
    platform::MessageBox("Invalid Email", "Please enter a single valid email address.", platform::MsgIcon::Warning);
    return;
  }
  StoreEmail(edit, report, text);
  Refresh();
}

void TFrameReportsView::AutoReportEmailEditChange(vcl::TObject*) { EmailEditChange(AutoReportEmailEdit, Report::Status); }

void TFrameReportsView::NotifyEmailEditChange(vcl::TObject*) {
  if (!refreshing_ && NotifyEmailEdit->Focused()) {
    NotifyEmailSample.Panel->Show();
    NotifySmsSample->Hide();
  }
  EmailEditChange(NotifyEmailEdit, Report::Notify);
}

void TFrameReportsView::LogEmailEditChange(vcl::TObject*) { EmailEditChange(LogEmailEdit, Report::Activity); }

void TFrameReportsView::OpenDistributionList(vcl::TEdit* edit, Report report) {
  if (!DatabaseExists()) return;
  {
    TDistributionForm form(this);
    form.SetAddresses(edit->Text());
    if (form.ShowModal() == vcl::mrOk) {
      const std::string text = form.GetAddresses();
      refreshing_ = true;  // the edit's change is stored below, once
      edit->SetText(text);
      refreshing_ = false;
      StoreEmail(edit, report, text);
      if (report == Report::Status) Refresh();
    }
  }
  edit->SetFocus();
  edit->SetSelStart(int(edit->Text().size()));
  // Opened by a double click, the edit still gets the click's own word
  // selection after this handler: the caret goes to the end once more
  // after it.
  QTimer::singleShot(0, edit, [edit] { edit->SetSelStart(int(edit->Text().size())); });
  if (report != Report::Status) Refresh();
}

void TFrameReportsView::AutoReportEmailListBtnClick(vcl::TObject*) {
  OpenDistributionList(AutoReportEmailEdit, Report::Status);
}
void TFrameReportsView::NotifyEmailListBtnClick(vcl::TObject*) { OpenDistributionList(NotifyEmailEdit, Report::Notify); }
void TFrameReportsView::LogEmailListBtnClick(vcl::TObject*) { OpenDistributionList(LogEmailEdit, Report::Activity); }

// ---------------------------------------------------------------------------
// Text-message and voice-call numbers

const std::string& TFrameReportsView::NumberEditChange(vcl::TEdit* edit, std::string& command, char letter,
                                                       const std::string& endMark) {
  const std::string text = edit->Text();
  if (text.empty()) {
    command.clear();
    EncodeGeneral();
  } else if (platform::UpperCase(text) == "911") {
    WarnNotReportingNumber();
    command.clear();
    EncodeGeneral();
    restoring_ = true;
    edit->Clear();
    restoring_ = false;
  } else if (CheckDtmfText(text, true)) {
    command = std::string(1, letter) + text + endMark;
    EncodeGeneral();
  } else {
    // The check has said why; the stored number comes back.
    const std::string number = CommandNumber(command, letter, endMark);
    restoring_ = true;
    edit->SetText(number);
    restoring_ = false;
    edit->SetFocus();
    edit->SetSelStart(int(edit->Text().size()));
    if (number.empty()) {
      command.clear();
      EncodeGeneral();
    }
  }
  return command;
}

void TFrameReportsView::StatusNumberStored(int sampleBit, const std::string& command) {
  if (command.size() > 2) StatusSampleKind |= sampleBit;
  else StatusSampleKind &= ~sampleBit;
  if (!command.empty()) {
    SwitchStatusOn();
    EncodeGeneral();
  }
  // The refresh also updates the alert marks, and shows the weekday a
  // first number switched on.
  Refresh();
}

void TFrameReportsView::AutoReportSmsEditChange(vcl::TObject*) {
  if (refreshing_ || restoring_ || !AutoReportSmsEdit->Focused() || !DatabaseExists()) return;
  StatusNumberStored(1, NumberEditChange(AutoReportSmsEdit, General()->StatusTextDest, 'G', "\n"));
}

void TFrameReportsView::AutoReportPhoneEditChange(vcl::TObject*) {
  if (refreshing_ || restoring_ || !AutoReportPhoneEdit->Focused() || !DatabaseExists()) return;
  StatusNumberStored(2, NumberEditChange(AutoReportPhoneEdit, General()->StatusPhoneDest, 'P', "V\n"));
}

void TFrameReportsView::NotifySmsEditChange(vcl::TObject*) {
  if (refreshing_ || restoring_ || !NotifySmsEdit->Focused() || !DatabaseExists()) return;
  NotifySmsSample->Show();
  NotifyEmailSample.Panel->Hide();
  const std::string& command = NumberEditChange(NotifySmsEdit, General()->NotifyTextDest, 'G', "\n");
  if (command.size() > 2) NotifySampleKind |= 1;
  else NotifySampleKind &= ~1;
  if (!NotifySmsEdit->Text().empty()) SwitchNotifyOn();
  EncodeGeneral();
  Refresh();
}

// ---------------------------------------------------------------------------
// Notification events and activity weekdays

void TFrameReportsView::NotifyEventClick(vcl::TCheckBox* box, int bit) {
  if (refreshing_ || !box->Focused() || !DatabaseExists()) return;
  GeneralDbaseObject& g = *General();
  if (box->Checked()) g.NotifyConditions |= 1 << bit;
  else g.NotifyConditions &= ~(1 << bit);
  if (g.NotifyConditions == 0) {
    // Notifications are off: their destinations go with them.
    Directory(kNotifyEmailDirectory)->Lines[0].clear();
    g.NotifyTextDest.clear();
    EncodeDirectory(kNotifyEmailDirectory);
  }
  EncodeGeneral();
  Refresh();
  if (box->Checked()) {
    NotifySmsBody->SetCaption(kNotifyBodies[bit]);
    NotifyEmailSample.Body->SetCaption(kNotifyBodies[bit]);
  }
}

void TFrameReportsView::NotifyAlarmCheckBoxClick(vcl::TObject*) { NotifyEventClick(NotifyAlarmCheckBox, 0); }
void TFrameReportsView::NotifyRtnormCheckBoxClick(vcl::TObject*) { NotifyEventClick(NotifyRtnormCheckBox, 1); }
void TFrameReportsView::NotifyAckCheckBoxClick(vcl::TObject*) { NotifyEventClick(NotifyAckCheckBox, 2); }

void TFrameReportsView::LogDayClick(vcl::TObject* Sender) {
  auto* box = dynamic_cast<vcl::TCheckBox*>(Sender);
  if (refreshing_ || !box || !box->Focused() || !DatabaseExists()) return;
  GeneralDbaseObject& g = *General();
  g.ActivityHour = 0x06;
  g.ActivityMinute = 0x00;
  g.ActivityDays = WeekdayMask(LogDay);
  if (g.ActivityDays == 0) Directory(kActivityEmailDirectory)->Lines[0].clear();
  EncodeDirectory(kActivityEmailDirectory);
  EncodeGeneral();
  Refresh();
}

}  // namespace rb7
