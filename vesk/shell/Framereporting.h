// The reports page of the operation page: the status report (at a time of
// day, or repeating every 6, 8 or 12 hours), the alarm notification and the
// activity summary report, each with its recipients. A recipient is a
// destination text of the general settings: a command letter ("Y" e-mail,
// "G" text message, "P" voice call), the address or number, and a line end
// (a voice call has "V" before it); a blank in place of the letter switches
// the destination off.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

// The address or number a destination text holds: from its second
// character up to the first line end (a voice call: up to "V" and the line
// end).
std::string DestinationText(const std::string& line, bool voiceCall);
// True when the text holds neither a blank nor a comma.
bool IsSingleAddress(const std::string& text);

class GeneralDbaseObject;

class TFrameReports : public vcl::TFrame {
 public:
  explicit TFrameReports(QWidget* parent);
  // The help context of the page (the main window shows it before the
  // page is built).
  static constexpr int PageHelpContext = 23;

  // Fills the page from the general settings.
  void ShowSettings();
  // Labels, enabled states, check marks and recipient texts from the fields.
  void Refresh();
  // The hour list holds "00" up to count - 1.
  void FillHourList(int count);
  // Selects the first tab of the page.
  void SelectFirstTab();

  void StatusReportHrChange(vcl::TObject* Sender);
  void StatusReportMinChange(vcl::TObject* Sender);
  void StatusReportDayBtnClick(vcl::TObject* Sender);
  void StatusReportInterval12BtnClick(vcl::TObject* Sender);
  void StatusReportInterval8BtnClick(vcl::TObject* Sender);
  void StatusReportInterval6BtnClick(vcl::TObject* Sender);
  void StatusReportDayClick(vcl::TObject* Sender);
  void StatusReportEmailCheckBoxClick(vcl::TObject* Sender);
  void StatusReportEmailEditChange(vcl::TObject* Sender);
  void StatusReportSmsCheckBoxClick(vcl::TObject* Sender);
  void StatusReportSmsEditChange(vcl::TObject* Sender);
  void StatusReportSmsEditBtnClick(vcl::TObject* Sender);
  void StatusReportPhoneCheckBoxClick(vcl::TObject* Sender);
  void StatusReportPhoneEditChange(vcl::TObject* Sender);
  void NotifyAlarmCheckBoxClick(vcl::TObject* Sender);
  void NotifyRtnormCheckBoxClick(vcl::TObject* Sender);
  void NotifyAckCheckBoxClick(vcl::TObject* Sender);
  void NotifyAlarmEmailCheckBoxClick(vcl::TObject* Sender);
  void NotifyAlarmEmailEditChange(vcl::TObject* Sender);
  void NotifyAlarmSmsCheckBoxClick(vcl::TObject* Sender);
  void NotifyAlarmSmsEditChange(vcl::TObject* Sender);
  void NotifyAlarmSmsEditBtnClick(vcl::TObject* Sender);
  void ActivitySummaryDayClick(vcl::TObject* Sender);
  // The main window binds the box's click to its own forwarder, which
  // calls this.
  void ActivitySummaryEmailCheckBoxClick(vcl::TObject* Sender);
  void ActivitySummaryEmailEditChange(vcl::TObject* Sender);

  vcl::TGroupBox* ReportsPropertiesGroupBox;
  vcl::TPageControl* ReportsPageControl;
  // "Status Reports"
  vcl::TTabSheet* StatusReportsSheet;
  vcl::TLabel* StatusDescriptionLabel;
  vcl::TGroupBox* StatusSetupGroupBox;
  vcl::TLabel* StatusText1;
  vcl::TComboBox* StatusReportHr;
  vcl::TComboBox* StatusReportMin;
  vcl::TRadioButton* StatusReportDayBtn;
  vcl::TRadioButton* StatusReportInterval12Btn;
  vcl::TRadioButton* StatusReportInterval8Btn;
  vcl::TRadioButton* StatusReportInterval6Btn;
  vcl::TCheckBox* StatusReportDay[7];  // StatusReportDay1 (Monday) .. StatusReportDay7
  vcl::TGroupBox* StatusRecipientsGroupBox;
  vcl::TCheckBox* StatusReportEmailCheckBox;
  vcl::TEdit* StatusReportEmailEdit;
  vcl::TCheckBox* StatusReportSmsCheckBox;
  vcl::TEdit* StatusReportSmsEdit;
  vcl::TCheckBox* StatusReportPhoneCheckBox;
  vcl::TEdit* StatusReportPhoneEdit;
  // "Alarm Notifications"
  vcl::TTabSheet* AlarmNotificationsSheet;
  vcl::TLabel* NotifyDescriptionLabel;
  vcl::TGroupBox* NotifySetupGroupBox;
  vcl::TCheckBox* NotifyAlarmCheckBox;
  vcl::TCheckBox* NotifyRtnormCheckBox;
  vcl::TCheckBox* NotifyAckCheckBox;
  vcl::TGroupBox* NotifyRecipientsGroupBox;
  vcl::TCheckBox* NotifyAlarmEmailCheckBox;
  vcl::TEdit* NotifyAlarmEmailEdit;
  vcl::TCheckBox* NotifyAlarmSmsCheckBox;
  vcl::TEdit* NotifyAlarmSmsEdit;
  // "Activity Summary Report"
  vcl::TTabSheet* ActivitySummarySheet;
  vcl::TLabel* ActivityDescriptionLabel;
  vcl::TGroupBox* ActivitySetupGroupBox;
  vcl::TCheckBox* ActivitySummaryDay[7];  // ActivitySummaryDay1 .. ActivitySummaryDay7
  vcl::TGroupBox* ActivityRecipientsGroupBox;
  vcl::TCheckBox* ActivitySummaryEmailCheckBox;
  vcl::TEdit* ActivitySummaryEmailEdit;

 private:
  // One recipient: its box, its edit and the destination text it edits.
  struct Destination {
    vcl::TCheckBox* Box;
    vcl::TEdit* Edit;
    std::string GeneralDbaseObject::*Line;
    char Letter;  // 'Y', 'G' or 'P'
  };
  Destination statusEmail_, statusSms_, statusPhone_, notifyEmail_, notifySms_, activityEmail_;

  void ShowRecipients(bool available, std::initializer_list<const Destination*> destinations);
  void DestinationClicked(const Destination& d);
  void EmailEdited(const Destination& d);
  void NumberEdited(const Destination& d);
  void IntervalClicked(vcl::TRadioButton* button, int interval, int hours);
  void SelectTime();
  void NotifyEventClicked(vcl::TCheckBox* box, int bit);
  // Encodes the general settings with the changed flag, then Refresh.
  void Stored();

  bool refreshing_ = false;  // Refresh sets the controls
  bool restoring_ = false;   // a refused number is put back
  bool hourBusy_ = false, minuteBusy_ = false;
};
