// The date and time pickers: the value in the library's date and time, the
// range they keep, and OnChange only for the user's changes.
#include <gtest/gtest.h>

#include "platform/vcl/DateTimePicker.h"
#include "platform/vcl/testing/VclTesting.h"

namespace {

using platform::EncodeDate;
using platform::EncodeTime;

TEST(DateTimePicker, HoldsTheWholeValueAndKeepsItsRange) {
  vcl::TDateTimePicker date(nullptr, "SysDate", vcl::dtkDate);
  date.SetMinDate(EncodeDate(2000, 1, 1));
  date.SetMaxDate(EncodeDate(2099, 12, 31));
  struct Case {
    double set, read;
  };
  const Case cases[] = {
      {EncodeDate(2024, 8, 27) + EncodeTime(19, 56, 30, 0), EncodeDate(2024, 8, 27) + EncodeTime(19, 56, 30, 0)},
      {EncodeDate(2099, 12, 31) + EncodeTime(23, 59, 59, 0), EncodeDate(2099, 12, 31) + EncodeTime(23, 59, 59, 0)},
      {EncodeDate(1999, 12, 31), EncodeDate(2000, 1, 1)},
      {EncodeDate(2100, 1, 1), EncodeDate(2099, 12, 31) + EncodeTime(23, 59, 59, 999)},
  };
  for (const Case& c : cases) {
    date.SetDateTime(c.set);
    EXPECT_NEAR(date.DateTime(), c.read, 1e-7);
  }
}

TEST(DateTimePicker, OnlyTheUsersChangeRaisesOnChange) {
  vcl::TForm form(nullptr, "Form");
  auto* time = new vcl::TDateTimePicker(&form, "SysTime", vcl::dtkTime);
  int changes = 0;
  time->OnChange = [&](vcl::TObject*) { ++changes; };
  time->SetDateTime(EncodeDate(2024, 8, 27) + EncodeTime(10, 0, 0, 0));
  EXPECT_EQ(changes, 0);
  vcl::testing::ShowForm(form);
  vcl::testing::FocusControl(time);
  vcl::testing::PressKey(Qt::Key_Up);
  EXPECT_EQ(changes, 1);
  EXPECT_NE(time->DateTime(), EncodeDate(2024, 8, 27) + EncodeTime(10, 0, 0, 0));
}

}  // namespace
