#include "vesk/shell/Framereporting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"

namespace {

constexpr int kHelpContext = TFrameReports::PageHelpContext;
const char* const kDays[7] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The longest address or number a destination field holds besides its
// command letter and line end (and the "V" of a voice call).
constexpr int kEmailLength = 126, kSmsLength = 38, kPhoneLength = 13;

vcl::TCheckBox* Box(QWidget* parent, const std::string& name, const std::string& caption) {
  auto* b = new vcl::TCheckBox(parent, name, caption);
  b->SetHelpContext(kHelpContext);
  return b;
}

vcl::TEdit* Edit(QWidget* parent, const std::string& name, int maxLength) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetMaxLength(maxLength);
  e->SetHelpContext(kHelpContext);
  e->setMinimumWidth(maxLength > 40 ? 160 : 100);
  return e;
}

vcl::TLabel* Description(QWidget* parent, const std::string& name, const std::string& text) {
  auto* l = new vcl::TLabel(parent, name, text);
  l->SetWordWrap(true);
  l->setMinimumHeight(50);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

// A tab's boxes one above the other, so the page fits beside the directory
// at the window's minimum size: the SETUP box, its description 8 pixels
// below it, then the RECIPIENTS box.
void StackTab(QVBoxLayout* layout, QWidget* setup, QWidget* description, QWidget* recipients) {
  layout->setSpacing(8);
  layout->addWidget(setup);
  layout->addWidget(description);
  layout->addWidget(recipients);
  layout->addStretch(1);
}

}  // namespace

std::string DestinationText(const std::string& line, bool voiceCall) {
  if (line.size() < 2) return {};
  size_t end = voiceCall ? line.find("V\n", 1) : std::string::npos;
  if (end == std::string::npos) end = line.find('\n', 1);
  if (end == std::string::npos) end = line.size();
  return line.substr(1, end - 1);
}

bool IsSingleAddress(const std::string& text) { return text.find_first_of(" ,") == std::string::npos; }

TFrameReports::TFrameReports(QWidget* parent) : TFrame(parent, "FrameReports") {
  SetHelpContext(kHelpContext);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  ReportsPropertiesGroupBox = new vcl::TGroupBox(this, "ReportsPropertiesGroupBox", "Reports Properties");
  outer->addWidget(ReportsPropertiesGroupBox);
  auto* inner = new QVBoxLayout(ReportsPropertiesGroupBox);
  ReportsPageControl = new vcl::TPageControl(ReportsPropertiesGroupBox, "ReportsPageControl");
  inner->addWidget(ReportsPageControl);

  auto tab = [this](const std::string& name, const std::string& caption) {
    auto* sheet = new vcl::TTabSheet(ReportsPageControl, name, caption);
    sheet->SetHelpContext(kHelpContext);
    return sheet;
  };
  auto group = [](QWidget* parent, const std::string& name, const std::string& caption) {
    auto* g = new vcl::TGroupBox(parent, name, caption);
    g->SetHelpContext(kHelpContext);
    return g;
  };

  // ---- status reports ----
  StatusReportsSheet = tab("StatusReportsSheet", "Status Reports");
  auto* statusLayout = new QVBoxLayout(StatusReportsSheet);
  StatusSetupGroupBox = group(StatusReportsSheet, "StatusSetupGroupBox", "SETUP");
  auto* setup = new QGridLayout(StatusSetupGroupBox);
  StatusText1 = new vcl::TLabel(StatusSetupGroupBox, "StatusText1", "Send at:");
  StatusReportHr = new vcl::TComboBox(StatusSetupGroupBox, "StatusReportHr", vcl::csDropDownList);
  StatusReportMin = new vcl::TComboBox(StatusSetupGroupBox, "StatusReportMin", vcl::csDropDownList);
  for (const char* m : {":00", ":15", ":30", ":45"}) StatusReportMin->Items().Add(m);
  StatusText1->SetFocusControl(StatusReportHr);
  auto* time = new QHBoxLayout;
  time->addWidget(StatusText1);
  time->addWidget(StatusReportHr);
  time->addWidget(StatusReportMin);
  time->addStretch(1);
  setup->addLayout(time, 0, 0, 1, 2);
  StatusReportDayBtn = new vcl::TRadioButton(StatusSetupGroupBox, "StatusReportDayBtn", "on");
  StatusReportInterval12Btn =
      new vcl::TRadioButton(StatusSetupGroupBox, "StatusReportInterval12Btn", "repeating every 12 hours");
  StatusReportInterval8Btn =
      new vcl::TRadioButton(StatusSetupGroupBox, "StatusReportInterval8Btn", "repeating every 8 hours");
  StatusReportInterval6Btn =
      new vcl::TRadioButton(StatusSetupGroupBox, "StatusReportInterval6Btn", "repeating every 6 hours");
  auto* daily = new QHBoxLayout;
  daily->addWidget(StatusReportDayBtn, 0, Qt::AlignTop);
  auto* days = new QGridLayout;
  for (int k = 0; k < 7; ++k) {
    StatusReportDay[k] = Box(StatusSetupGroupBox, "StatusReportDay" + std::to_string(k + 1), kDays[k]);
    StatusReportDay[k]->SetHint("Reporting days");
    days->addWidget(StatusReportDay[k], k / 4, k % 4);
  }
  daily->addLayout(days);
  daily->addStretch(1);
  setup->addLayout(daily, 1, 0, 1, 2);
  setup->addWidget(StatusReportInterval12Btn, 2, 0, 1, 2);
  setup->addWidget(StatusReportInterval8Btn, 3, 0, 1, 2);
  setup->addWidget(StatusReportInterval6Btn, 4, 0, 1, 2);
  StatusDescriptionLabel = Description(StatusReportsSheet, "StatusDescriptionLabel",
                                       "Report the current status and the value of wired analog inputs.");
  StatusRecipientsGroupBox = group(StatusReportsSheet, "StatusRecipientsGroupBox", "RECIPIENTS");
  auto* statusRecipients = new QGridLayout(StatusRecipientsGroupBox);
  StatusReportEmailCheckBox = Box(StatusRecipientsGroupBox, "StatusReportEmailCheckBox", "Email report to:");
  StatusReportEmailEdit = Edit(StatusRecipientsGroupBox, "StatusReportEmailEdit", kEmailLength);
  StatusReportSmsCheckBox = Box(StatusRecipientsGroupBox, "StatusReportSmsCheckBox", "Text Message to:");
  StatusReportSmsEdit = Edit(StatusRecipientsGroupBox, "StatusReportSmsEdit", kSmsLength);
  StatusReportPhoneCheckBox = Box(StatusRecipientsGroupBox, "StatusReportPhoneCheckBox", "Voice call to:");
  StatusReportPhoneEdit = Edit(StatusRecipientsGroupBox, "StatusReportPhoneEdit", kPhoneLength);
  statusRecipients->addWidget(StatusReportEmailCheckBox, 0, 0);
  statusRecipients->addWidget(StatusReportEmailEdit, 0, 1);
  statusRecipients->addWidget(StatusReportSmsCheckBox, 1, 0);
  statusRecipients->addWidget(StatusReportSmsEdit, 1, 1);
  statusRecipients->addWidget(StatusReportPhoneCheckBox, 2, 0);
  statusRecipients->addWidget(StatusReportPhoneEdit, 2, 1);
  StackTab(statusLayout, StatusSetupGroupBox, StatusDescriptionLabel, StatusRecipientsGroupBox);

  // ---- alarm notifications ----
  AlarmNotificationsSheet = tab("AlarmNotificationsSheet", "Alarm Notifications");
  auto* notifyLayout = new QVBoxLayout(AlarmNotificationsSheet);
  NotifySetupGroupBox = group(AlarmNotificationsSheet, "NotifySetupGroupBox", "SETUP");
  auto* notifySetup = new QVBoxLayout(NotifySetupGroupBox);
  notifySetup->addWidget(new vcl::TLabel(NotifySetupGroupBox, "NotifyWhenLabel", "Send report when:"));
  NotifyAlarmCheckBox = Box(NotifySetupGroupBox, "NotifyAlarmCheckBox", "Unit begins calling out");
  NotifyRtnormCheckBox = Box(NotifySetupGroupBox, "NotifyRtnormCheckBox", "All alarms are cleared");
  NotifyAckCheckBox = Box(NotifySetupGroupBox, "NotifyAckCheckBox", "Alarms are acknowledged");
  for (QWidget* w : {static_cast<QWidget*>(NotifyAlarmCheckBox), static_cast<QWidget*>(NotifyRtnormCheckBox),
                     static_cast<QWidget*>(NotifyAckCheckBox)})
    notifySetup->addWidget(w);
  NotifyRecipientsGroupBox = group(AlarmNotificationsSheet, "NotifyRecipientsGroupBox", "RECIPIENTS");
  auto* notifyRecipients = new QGridLayout(NotifyRecipientsGroupBox);
  NotifyAlarmEmailCheckBox = Box(NotifyRecipientsGroupBox, "NotifyAlarmEmailCheckBox", "Email report to:");
  NotifyAlarmEmailEdit = Edit(NotifyRecipientsGroupBox, "NotifyAlarmEmailEdit", kEmailLength);
  NotifyAlarmSmsCheckBox = Box(NotifyRecipientsGroupBox, "NotifyAlarmSmsCheckBox", "Text Message to:");
  NotifyAlarmSmsEdit = Edit(NotifyRecipientsGroupBox, "NotifyAlarmSmsEdit", kSmsLength);
  notifyRecipients->addWidget(NotifyAlarmEmailCheckBox, 0, 0);
  notifyRecipients->addWidget(NotifyAlarmEmailEdit, 0, 1);
  notifyRecipients->addWidget(NotifyAlarmSmsCheckBox, 1, 0);
  notifyRecipients->addWidget(NotifyAlarmSmsEdit, 1, 1);
  NotifyDescriptionLabel = Description(
      AlarmNotificationsSheet, "NotifyDescriptionLabel",
      "For Groups 1 to 4, send a report each time the group begins calling out, is acknowledged, or has all its all "
      "alarms are cleared.  Changes in Groups 5 to 8 do not initiate a report.");
  StackTab(notifyLayout, NotifySetupGroupBox, NotifyDescriptionLabel, NotifyRecipientsGroupBox);

  // ---- activity summary ----
  ActivitySummarySheet = tab("ActivitySummarySheet", "Activity Summary Report");
  auto* activityLayout = new QVBoxLayout(ActivitySummarySheet);
  ActivitySetupGroupBox = group(ActivitySummarySheet, "ActivitySetupGroupBox", "SETUP");
  auto* activitySetup = new QGridLayout(ActivitySetupGroupBox);
  activitySetup->addWidget(
      new vcl::TLabel(ActivitySetupGroupBox, "ActivityWhenLabel", "Send the event log at 6 AM on:"), 0, 0, 1, 4);
  for (int k = 0; k < 7; ++k) {
    ActivitySummaryDay[k] = Box(ActivitySetupGroupBox, "ActivitySummaryDay" + std::to_string(k + 1), kDays[k]);
    activitySetup->addWidget(ActivitySummaryDay[k], 1 + k / 4, k % 4);
  }
  ActivityRecipientsGroupBox = group(ActivitySummarySheet, "ActivityRecipientsGroupBox", "RECIPIENTS");
  auto* activityRecipients = new QGridLayout(ActivityRecipientsGroupBox);
  ActivitySummaryEmailCheckBox =
      Box(ActivityRecipientsGroupBox, "ActivitySummaryEmailCheckBox", "Email report to:");
  ActivitySummaryEmailEdit = Edit(ActivityRecipientsGroupBox, "ActivitySummaryEmailEdit", kEmailLength);
  activityRecipients->addWidget(ActivitySummaryEmailCheckBox, 0, 0);
  activityRecipients->addWidget(ActivitySummaryEmailEdit, 0, 1);
  ActivityDescriptionLabel = Description(ActivitySummarySheet, "ActivityDescriptionLabel",
                                         "Report, daily or weekly, a summary of all activities recorded.");
  StackTab(activityLayout, ActivitySetupGroupBox, ActivityDescriptionLabel, ActivityRecipientsGroupBox);

  using G = GeneralDbaseObject;
  statusEmail_ = {StatusReportEmailCheckBox, StatusReportEmailEdit, &G::StatusEmailLine, 'Y'};
  statusSms_ = {StatusReportSmsCheckBox, StatusReportSmsEdit, &G::StatusTextLine, 'G'};
  statusPhone_ = {StatusReportPhoneCheckBox, StatusReportPhoneEdit, &G::StatusPhoneLine, 'P'};
  notifyEmail_ = {NotifyAlarmEmailCheckBox, NotifyAlarmEmailEdit, &G::AlarmEmailLine, 'Y'};
  notifySms_ = {NotifyAlarmSmsCheckBox, NotifyAlarmSmsEdit, &G::AlarmTextLine, 'G'};
  activityEmail_ = {ActivitySummaryEmailCheckBox, ActivitySummaryEmailEdit, &G::ActivityEmailLine, 'Y'};

  using vcl::Bind;
  StatusReportHr->OnChange = Bind(this, &TFrameReports::StatusReportHrChange);
  StatusReportMin->OnChange = Bind(this, &TFrameReports::StatusReportMinChange);
  StatusReportDayBtn->OnClick = Bind(this, &TFrameReports::StatusReportDayBtnClick);
  StatusReportInterval12Btn->OnClick = Bind(this, &TFrameReports::StatusReportInterval12BtnClick);
  StatusReportInterval8Btn->OnClick = Bind(this, &TFrameReports::StatusReportInterval8BtnClick);
  StatusReportInterval6Btn->OnClick = Bind(this, &TFrameReports::StatusReportInterval6BtnClick);
  for (vcl::TCheckBox* b : StatusReportDay) b->OnClick = Bind(this, &TFrameReports::StatusReportDayClick);
  StatusReportEmailCheckBox->OnClick = Bind(this, &TFrameReports::StatusReportEmailCheckBoxClick);
  StatusReportEmailEdit->OnChange = Bind(this, &TFrameReports::StatusReportEmailEditChange);
  StatusReportSmsCheckBox->OnClick = Bind(this, &TFrameReports::StatusReportSmsCheckBoxClick);
  StatusReportSmsEdit->OnChange = Bind(this, &TFrameReports::StatusReportSmsEditChange);
  StatusReportSmsEdit->OnDblClick = Bind(this, &TFrameReports::StatusReportSmsEditBtnClick);
  StatusReportPhoneCheckBox->OnClick = Bind(this, &TFrameReports::StatusReportPhoneCheckBoxClick);
  StatusReportPhoneEdit->OnChange = Bind(this, &TFrameReports::StatusReportPhoneEditChange);
  NotifyAlarmCheckBox->OnClick = Bind(this, &TFrameReports::NotifyAlarmCheckBoxClick);
  NotifyRtnormCheckBox->OnClick = Bind(this, &TFrameReports::NotifyRtnormCheckBoxClick);
  NotifyAckCheckBox->OnClick = Bind(this, &TFrameReports::NotifyAckCheckBoxClick);
  NotifyAlarmEmailCheckBox->OnClick = Bind(this, &TFrameReports::NotifyAlarmEmailCheckBoxClick);
  NotifyAlarmEmailEdit->OnChange = Bind(this, &TFrameReports::NotifyAlarmEmailEditChange);
  NotifyAlarmSmsCheckBox->OnClick = Bind(this, &TFrameReports::NotifyAlarmSmsCheckBoxClick);
  NotifyAlarmSmsEdit->OnChange = Bind(this, &TFrameReports::NotifyAlarmSmsEditChange);
  NotifyAlarmSmsEdit->OnDblClick = Bind(this, &TFrameReports::NotifyAlarmSmsEditBtnClick);
  for (vcl::TCheckBox* b : ActivitySummaryDay) b->OnClick = Bind(this, &TFrameReports::ActivitySummaryDayClick);
  ActivitySummaryEmailEdit->OnChange = Bind(this, &TFrameReports::ActivitySummaryEmailEditChange);
}

void TFrameReports::SelectFirstTab() { ReportsPageControl->SetActivePageIndex(0); }

void TFrameReports::FillHourList(int count) {
  StatusReportHr->Items().Clear();
  for (int h = 0; h < count; ++h) StatusReportHr->Items().Add((h < 10 ? "0" : "") + std::to_string(h));
}

void TFrameReports::SelectTime() {
  const GeneralDbaseObject& g = table::General();
  StatusReportHr->SetItemIndex(BcdToInt(uint8_t(g.StatusHour)));
  StatusReportMin->SetItemIndex(BcdToInt(uint8_t(g.StatusMinute)) / 15);
}

void TFrameReports::ShowSettings() {
  const GeneralDbaseObject& g = table::General();
  {
    // Checking a button by code raises its click; that is no choice.
    QScopedValueRollback<bool> filling(refreshing_, true);
    struct Mode {
      vcl::TRadioButton* button;
      int interval, hours;
    } const modes[] = {{StatusReportDayBtn, 0, 24},
                       {StatusReportInterval12Btn, 0x12, 12},
                       {StatusReportInterval8Btn, 0x08, 8},
                       {StatusReportInterval6Btn, 0x06, 6}};
    bool any = false;
    for (const Mode& m : modes)
      if (g.StatusInterval == m.interval) {
        m.button->SetChecked(true);
        FillHourList(m.hours);
        any = true;
      }
    if (!any)
      for (const Mode& m : modes) m.button->SetChecked(false);
    SelectTime();
  }
  Refresh();
}

void TFrameReports::Refresh() {
  QScopedValueRollback<bool> refreshing(refreshing_, true);
  const GeneralDbaseObject& g = table::General();
  StatusText1->SetCaption(g.StatusInterval != 0 ? "Start at:" : "Send at:");
  const bool daily = StatusReportDayBtn->Checked();
  for (int k = 0; k < 7; ++k) {
    StatusReportDay[k]->SetEnabled(daily);
    StatusReportDay[k]->SetChecked(g.StatusDays & (1 << k));
  }
  ShowRecipients(g.StatusDays != 0 || !daily, {&statusEmail_, &statusSms_, &statusPhone_});

  NotifyAlarmCheckBox->SetChecked(g.NotifyEvents & 1);
  NotifyRtnormCheckBox->SetChecked(g.NotifyEvents & 2);
  NotifyAckCheckBox->SetChecked(g.NotifyEvents & 4);
  ShowRecipients(g.NotifyEvents != 0, {&notifyEmail_, &notifySms_});

  for (int k = 0; k < 7; ++k) ActivitySummaryDay[k]->SetChecked(g.ActivityDays & (1 << k));
  ShowRecipients(g.ActivityDays != 0, {&activityEmail_});
}

void TFrameReports::ShowRecipients(bool available, std::initializer_list<const Destination*> destinations) {
  const GeneralDbaseObject& g = table::General();
  for (const Destination* d : destinations) {
    d->Box->SetEnabled(available);
    if (!available) {
      // The check marks stay as they were.
      d->Edit->SetEnabled(false);
      d->Edit->SetColor(vcl::clBtnFace);
      d->Edit->SetText("");
      continue;
    }
    const std::string& line = g.*d->Line;
    const bool on = !line.empty() && line[0] == d->Letter;
    d->Box->SetChecked(on);
    d->Edit->SetEnabled(on);
    d->Edit->SetColor(on ? vcl::clWindow : vcl::clBtnFace);
    d->Edit->SetText(on ? DestinationText(line, d->Letter == 'P') : std::string());
  }
}

void TFrameReports::Stored() {
  table::General().Encode(&MainForm->Changed);
  Refresh();
}

// ---- status report time ----

void TFrameReports::StatusReportHrChange(vcl::TObject*) {
  if (hourBusy_ || StatusReportHr->ItemIndex() < 0) return;
  QScopedValueRollback<bool> busy(hourBusy_, true);
  table::General().StatusHour = IntToBcd(StatusReportHr->ItemIndex());
  Stored();
}

void TFrameReports::StatusReportMinChange(vcl::TObject*) {
  if (minuteBusy_ || StatusReportMin->ItemIndex() < 0) return;
  QScopedValueRollback<bool> busy(minuteBusy_, true);
  table::General().StatusMinute = IntToBcd(StatusReportMin->ItemIndex() * 15);
  Stored();
}

void TFrameReports::StatusReportDayBtnClick(vcl::TObject*) {
  if (refreshing_ || !StatusReportDayBtn->Focused()) return;
  GeneralDbaseObject& g = table::General();
  FillHourList(24);
  g.StatusInterval = 0;
  g.StatusHour = IntToBcd(6);
  g.StatusMinute = 0;
  StatusReportHr->SetItemIndex(6);
  StatusReportMin->SetItemIndex(0);
  Stored();
}

void TFrameReports::IntervalClicked(vcl::TRadioButton* button, int interval, int hours) {
  if (refreshing_ || !button->Focused()) return;
  GeneralDbaseObject& g = table::General();
  g.StatusInterval = interval;
  g.StatusDays = 127;
  // The hours compare as stored (BCD), as the unit does.
  if (g.StatusHour >= interval) g.StatusHour = g.StatusMinute = 0;
  FillHourList(hours);
  SelectTime();
  Stored();
}

void TFrameReports::StatusReportInterval12BtnClick(vcl::TObject*) { IntervalClicked(StatusReportInterval12Btn, 0x12, 12); }
void TFrameReports::StatusReportInterval8BtnClick(vcl::TObject*) { IntervalClicked(StatusReportInterval8Btn, 0x08, 8); }
void TFrameReports::StatusReportInterval6BtnClick(vcl::TObject*) { IntervalClicked(StatusReportInterval6Btn, 0x06, 6); }

void TFrameReports::StatusReportDayClick(vcl::TObject*) {
  if (refreshing_) return;
  int mask = 0;
  bool focused = false;
  for (int k = 0; k < 7; ++k) {
    focused = focused || StatusReportDay[k]->Focused();
    if (StatusReportDay[k]->Checked()) mask |= 1 << k;
  }
  if (!focused) return;
  table::General().StatusDays = mask;
  Stored();
}

// ---- alarm notification and activity summary ----

void TFrameReports::NotifyEventClicked(vcl::TCheckBox* box, int bit) {
  if (refreshing_ || !box->Focused()) return;
  int& events = table::General().NotifyEvents;
  events = box->Checked() ? events | bit : events & ~bit;
  Stored();
}

void TFrameReports::NotifyAlarmCheckBoxClick(vcl::TObject*) { NotifyEventClicked(NotifyAlarmCheckBox, 1); }
void TFrameReports::NotifyRtnormCheckBoxClick(vcl::TObject*) { NotifyEventClicked(NotifyRtnormCheckBox, 2); }
void TFrameReports::NotifyAckCheckBoxClick(vcl::TObject*) { NotifyEventClicked(NotifyAckCheckBox, 4); }

void TFrameReports::ActivitySummaryDayClick(vcl::TObject*) {
  if (refreshing_) return;
  int mask = 0;
  bool focused = false;
  for (int k = 0; k < 7; ++k) {
    focused = focused || ActivitySummaryDay[k]->Focused();
    if (ActivitySummaryDay[k]->Checked()) mask |= 1 << k;
  }
  if (!focused) return;
  GeneralDbaseObject& g = table::General();
  g.ActivityDays = mask;
  g.ActivityHour = IntToBcd(6);
  g.ActivityMinute = 0;
  Stored();
}

// ---- destinations ----

void TFrameReports::DestinationClicked(const Destination& d) {
  if (refreshing_ || !d.Box->Focused()) return;
  std::string& line = table::General().*d.Line;
  if (line.empty()) line = std::string(1, d.Letter) + "\n";
  const bool on = d.Box->Checked();
  line[0] = on ? d.Letter : ' ';
  if (on) {
    d.Edit->SetEnabled(true);
    d.Edit->SetColor(vcl::clWindow);
    d.Edit->SetFocus();
    if (d.Letter != 'Y') d.Edit->SetSelStart(int(d.Edit->Text().size()));
  }
  Stored();
}

void TFrameReports::EmailEdited(const Destination& d) {
  if (refreshing_ || !d.Edit->Focused()) return;
  const std::string text = d.Edit->Text();
  if (IsSingleAddress(text)) {
    table::General().*d.Line = text.empty() ? std::string(" \n") : "Y" + text + "\n";
    Stored();
    return;
  }
  // The shorter text runs this handler again; the refused one stores nothing.
  d.Edit->SetText(text.substr(0, text.size() - 1));
  platform::MessageBox("Invalid Email", "Please enter a single valid email address.", platform::MsgIcon::Warning,
                       platform::mbOK);
}

void TFrameReports::NumberEdited(const Destination& d) {
  if (refreshing_ || restoring_ || !d.Edit->Focused()) return;
  GeneralDbaseObject& g = table::General();
  std::string& line = g.*d.Line;
  const bool voice = d.Letter == 'P';
  const std::string text = d.Edit->Text();
  if (platform::UpperCase(text) == "911") {
    platform::MessageBox("Warning", "911 is not a valid reporting number.\nPlease enter a different phone number.",
                         platform::MsgIcon::Warning, platform::mbOK);
  } else if (CheckDtmfText(text, true)) {
    line = std::string(1, d.Letter) + text + (voice ? "V\n" : "\n");
    g.Encode(&MainForm->Changed);
  } else {
    QScopedValueRollback<bool> restoring(restoring_, true);
    d.Edit->SetText(DestinationText(line, voice));
    d.Edit->SetFocus();
    d.Edit->SetSelStart(int(d.Edit->Text().size()));
  }
  Refresh();
}

void TFrameReports::StatusReportEmailCheckBoxClick(vcl::TObject*) { DestinationClicked(statusEmail_); }
void TFrameReports::StatusReportEmailEditChange(vcl::TObject*) { EmailEdited(statusEmail_); }
void TFrameReports::StatusReportSmsCheckBoxClick(vcl::TObject*) { DestinationClicked(statusSms_); }
void TFrameReports::StatusReportSmsEditChange(vcl::TObject*) { NumberEdited(statusSms_); }
void TFrameReports::StatusReportSmsEditBtnClick(vcl::TObject*) { Refresh(); }
void TFrameReports::StatusReportPhoneCheckBoxClick(vcl::TObject*) { DestinationClicked(statusPhone_); }
void TFrameReports::StatusReportPhoneEditChange(vcl::TObject*) { NumberEdited(statusPhone_); }
void TFrameReports::NotifyAlarmEmailCheckBoxClick(vcl::TObject*) { DestinationClicked(notifyEmail_); }
void TFrameReports::NotifyAlarmEmailEditChange(vcl::TObject*) { EmailEdited(notifyEmail_); }
void TFrameReports::NotifyAlarmSmsCheckBoxClick(vcl::TObject*) { DestinationClicked(notifySms_); }
void TFrameReports::NotifyAlarmSmsEditChange(vcl::TObject*) { NumberEdited(notifySms_); }
void TFrameReports::NotifyAlarmSmsEditBtnClick(vcl::TObject*) { Refresh(); }
void TFrameReports::ActivitySummaryEmailCheckBoxClick(vcl::TObject*) { DestinationClicked(activityEmail_); }
void TFrameReports::ActivitySummaryEmailEditChange(vcl::TObject*) { EmailEdited(activityEmail_); }
