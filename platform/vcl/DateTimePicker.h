// TDateTimePicker: a date picker (long date format) or a time picker on the
// class library's date and time value (platform/core/Formatting.h), kept
// between MinDate and MaxDate.
//   OnChange  the user changed the value (setting it by code raises nothing)
#pragma once
#include <QDateTimeEdit>

#include "platform/core/Formatting.h"
#include "platform/vcl/Controls.h"

namespace vcl {

// The library's date and time as Qt's, and back.
QDateTime ToQDateTime(platform::TDateTime value);
platform::TDateTime FromQDateTime(const QDateTime& value);

enum TDateTimeKind { dtkDate, dtkTime };

class TDateTimePicker : public QDateTimeEdit, public TControl {
 public:
  TDateTimePicker(QWidget* parent, const std::string& name, TDateTimeKind kind);
  TDateTimeKind Kind() const { return kind_; }
  // The whole value: the date in the integer part, the time of day in the
  // fraction. A date picker keeps the time of day it was given, a time
  // picker the date.
  platform::TDateTime DateTime() const;
  void SetDateTime(platform::TDateTime value);
  void SetMinDate(platform::TDateTime value);
  void SetMaxDate(platform::TDateTime value);
  TNotifyEvent OnChange;

 private:
  TDateTimeKind kind_;
  bool byCode_ = false;
};

}  // namespace vcl
