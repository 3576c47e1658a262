// The clock dialog ("System Time"): a date and a time taken from the PC or
// edited, sent to the unit's clock or filled from it. The exchanges are
// operations 7 (write) and 8 (read) of the transfer engine, run while the
// dialog stays open.
#pragma once
#include <QDateTimeEdit>
#include <string>

#include "platform/core/Formatting.h"
#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Vcl.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

// A date-time picker: it holds a full date and time and shows its date part
// (date kind) or its time part (time kind). OnChange fires on the user's
// edits only, not when code sets the value. A value outside the range is
// refused with EConvertError, as the class library's picker refuses it.
class TDateTimePicker : public QDateTimeEdit, public vcl::TControl {
 public:
  enum TDateTimeKind { dtkDate, dtkTime };
  TDateTimePicker(QWidget* parent, const std::string& name, TDateTimeKind kind);

  platform::TDateTime DateTime() const { return value_; }
  void SetDateTime(platform::TDateTime value);
  platform::TDateTime Date() const;  // the date part
  platform::TDateTime Time() const;  // the time of day part
  void SetDate(platform::TDateTime date);  // keeps the time of day
  void SetTime(platform::TDateTime time);  // keeps the date
  void SetRange(platform::TDateTime minDate, platform::TDateTime maxDate);
  bool InRange(platform::TDateTime value) const;

  vcl::TNotifyEvent OnChange;

 private:
  void Show(platform::TDateTime value);
  TDateTimeKind kind_;
  platform::TDateTime value_ = 0;
  platform::TDateTime min_ = 0, max_ = 0;
  bool byCode_ = false;
};

class TSystemTimeForm : public vcl::TForm, public PgmClockDialog {
 public:
  explicit TSystemTimeForm(QWidget* owner);
  ~TSystemTimeForm() override;

  void FormActivate();
  void FormClose();
  bool FormHelp(uint16_t command, int data, bool& callHelp);
  void TimeOfDayTimerTimer();
  void SysDateChange();
  void SysTimeChange();
  void ClockBtnClick();
  void ReadBtnClick();
  void WriteBtnClick();
  void ExitBtnClick();
  void HelpBtnClick();
  // The exchanges disable the buttons while they run, so that the dialog
  // cannot start a second one or close meanwhile.
  void EnableButtons() override;
  void DisableButtons() override;

  // The date and time the dialog holds (the date of SysDate and the time of
  // SysTime, which the dialog keeps equal).
  platform::TDateTime Shown() const;
  // Both pickers take the date and time.
  void SetBoth(platform::TDateTime value) override;
  platform::TDateTime PickedDate() const override { return SysDate->DateTime(); }
  platform::TDateTime PickedTime() const override { return SysTime->DateTime(); }

  TDateTimePicker* SysDate;
  TDateTimePicker* SysTime;
  vcl::TButton *ClockBtn, *ReadBtn, *WriteBtn, *HelpBtn, *ExitBtn;
  vcl::TLabel *Label1, *Label2;
  vcl::TTimer* TimeOfDayTimer;
  uint8_t Edited = 0;  // the user changed the date or time: the display stands still

  // The pickers' range (PgmClockDialog): 2000-01-01 to 2099-12-31.
  using PgmClockDialog::MaxDate;
  using PgmClockDialog::MinDate;

 private:
  void SetButtons(bool on);
};

// The one clock dialog, created by the main window (when first used).
extern vcl::LazyForm<TSystemTimeForm> SystemTimeForm;
