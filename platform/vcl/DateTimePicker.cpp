#include "platform/vcl/DateTimePicker.h"

#include <cmath>

namespace vcl {

QDateTime ToQDateTime(platform::TDateTime value) {
  int y, mo, d, h, mi, s, ms;
  platform::DecodeDate(value, y, mo, d);
  platform::DecodeTime(value, h, mi, s, ms);
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

platform::TDateTime FromQDateTime(const QDateTime& t) {
  const QDate d = t.date();
  const QTime tm = t.time();
  return platform::EncodeDate(d.year(), d.month(), d.day()) +
         platform::EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
}

TDateTimePicker::TDateTimePicker(QWidget* parent, const std::string& name, TDateTimeKind kind)
    : QDateTimeEdit(parent), TControl(this, name), kind_(kind) {
  setDisplayFormat(kind == dtkDate ? "dddd, MMMM d, yyyy" : "h:mm:ss AP");
  setCalendarPopup(kind == dtkDate);
  connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (!byCode_) Fire(OnChange, this);
  });
}

platform::TDateTime TDateTimePicker::DateTime() const { return FromQDateTime(dateTime()); }

void TDateTimePicker::SetDateTime(platform::TDateTime value) {
  byCode_ = true;
  setDateTime(ToQDateTime(value));
  byCode_ = false;
}

void TDateTimePicker::SetMinDate(platform::TDateTime value) {
  byCode_ = true;
  setMinimumDateTime(ToQDateTime(std::floor(value)));
  byCode_ = false;
}

void TDateTimePicker::SetMaxDate(platform::TDateTime value) {
  byCode_ = true;
  setMaximumDateTime(ToQDateTime(std::floor(value) + 86399.999 / 86400.0));
  byCode_ = false;
}

}  // namespace vcl
