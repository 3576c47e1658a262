// The Reports view (the main window's ReportsView): the site name and the
// three reports the unit sends on its own, on three pages.
//  - Status Reports: at a time on chosen weekdays, or then every 6, 8 or 12
//    hours; by e-mail (directory 17), text message and voice call.
//  - Alarm Notifications: when the unit begins calling out, all alarms clear
//    or alarms are acknowledged; by e-mail (directory 16) and text message.
//  - Activity Summary Report: the event log at 6 am on chosen weekdays, by
//    e-mail (directory 18).
// Every change goes at once into the general record and the report
// directories and marks the database changed. Each handler acts only while
// its own control has the focus, so filling the controls from the database
// changes nothing; the combo boxes react to the user's choice only.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

namespace rb7 {

class TFrameReportsView : public vcl::TFrame {
 public:
  explicit TFrameReportsView(QWidget* parent);

  // Refills every control from the database, then the samples and marks.
  void Refresh();
  void UpdateAlerts();
  // The page control's change (forwarded by the main window) is routed to
  // the site name's change handler.
  void ReportPageControlChange(vcl::TObject* Sender);

  // ---- handlers ----
  void SiteIdEnter(vcl::TObject* Sender);
  void SiteIdChange(vcl::TObject* Sender);
  void AutoReportHourChange(vcl::TObject* Sender);
  void AutoReportMinChange(vcl::TObject* Sender);
  void AutoReportDayBtnClick(vcl::TObject* Sender);
  void AutoReport12BtnClick(vcl::TObject* Sender);
  void AutoReport8BtnClick(vcl::TObject* Sender);
  void AutoReport6BtnClick(vcl::TObject* Sender);
  void AutoReportDayClick(vcl::TObject* Sender);
  void AutoReportEmailEditChange(vcl::TObject* Sender);
  void AutoReportSmsEditChange(vcl::TObject* Sender);
  void AutoReportPhoneEditChange(vcl::TObject* Sender);
  void AutoReportEmailListBtnClick(vcl::TObject* Sender);
  void NotifyAlarmCheckBoxClick(vcl::TObject* Sender);
  void NotifyRtnormCheckBoxClick(vcl::TObject* Sender);
  void NotifyAckCheckBoxClick(vcl::TObject* Sender);
  void NotifyEmailEditChange(vcl::TObject* Sender);
  void NotifySmsEditChange(vcl::TObject* Sender);
  void NotifyEmailListBtnClick(vcl::TObject* Sender);
  void LogDayClick(vcl::TObject* Sender);
  void LogEmailEditChange(vcl::TObject* Sender);
  void LogEmailListBtnClick(vcl::TObject* Sender);

  // ---- state ----
  int StatusSampleKind = 0;  // bit 0 a status text message stored, bit 1 a voice call
  int NotifySampleKind = 0;  // bit 0 a notification text message stored
  bool SenderFollowsSite = false;

  // ---- controls ----
  vcl::TPageControl* ReportPageControl;
  vcl::TTabSheet *StatusPage, *NotifyPage, *LogPage;
  vcl::TEdit* SiteId;
  vcl::TComboBox *AutoReportHour, *AutoReportMin;
  vcl::TRadioButton *AutoReportDayBtn, *AutoReport12Btn, *AutoReport8Btn, *AutoReport6Btn;
  vcl::TCheckBox* AutoReportDay[7];  // AutoReportDay1 (Monday) .. AutoReportDay7 (Sunday)
  vcl::TEdit *AutoReportEmailEdit, *AutoReportSmsEdit, *AutoReportPhoneEdit;
  vcl::TCheckBox *NotifyAlarmCheckBox, *NotifyRtnormCheckBox, *NotifyAckCheckBox;
  vcl::TEdit *NotifyEmailEdit, *NotifySmsEdit;
  vcl::TCheckBox* LogDay[7];  // LogDay1 .. LogDay7
  vcl::TEdit* LogEmailEdit;
  vcl::TButton *AutoReportEmailListBtn, *NotifyEmailListBtn, *LogEmailListBtn;

  // The alert marks: an icon and a red text each.
  vcl::TPanel *AlertSiteId, *AlertStatusWhen, *AlertStatusWho, *AlertNotifyWhat, *AlertNotifyWho, *AlertLogWhen,
      *AlertLogWho;

  // The samples: an e-mail page each, a phone screen for the text
  // messages, a phone picture for the voice call.
  struct EmailSample {
    vcl::TPanel* Panel;
    vcl::TLabel *From, *Sent, *To, *Subject, *Body;
  };
  EmailSample StatusEmailSample, NotifyEmailSample, LogEmailSample;
  vcl::TPanel *StatusSmsSample, *StatusVoiceSample, *NotifySmsSample;
  vcl::TLabel *StatusSmsSite, *StatusVoiceSite, *NotifySmsSite, *NotifySmsBody;

 private:
  // The common steps of the e-mail, number and list handlers.
  enum class Report { Status, Notify, Activity };
  void EmailEditChange(vcl::TEdit* edit, Report report);
  void StoreEmail(vcl::TEdit* edit, Report report, const std::string& text);
  void OpenDistributionList(vcl::TEdit* edit, Report report);
  // Returns the stored command after the edit's change.
  const std::string& NumberEditChange(vcl::TEdit* edit, std::string& command, char letter,
                                      const std::string& endMark);
  void StatusNumberStored(int sampleBit, const std::string& command);
  void NotifyEventClick(vcl::TCheckBox* box, int bit);
  void IntervalClick(vcl::TRadioButton* button, int interval);
  void ShowSamples();
  void ShowSite(const std::string& site);
  void ShowSender(const std::string& sender);
  void EncodeGeneral();
  void EncodeDirectory(int d);

  bool refreshing_ = false;
  bool restoring_ = false;
  bool trimmingEmail_ = false;  // an e-mail edit is taking refused text off
};

}  // namespace rb7
