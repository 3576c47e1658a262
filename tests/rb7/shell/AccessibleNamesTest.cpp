// The names screen readers and tools that drive the program find for the
// Rb7 editor's fields: each field that has a label is named by it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <string>

#include "Rb7ShellFixture.h"
#include "platform/vcl/testing/VclTesting.h"

namespace rb7 {
namespace {

std::string AccessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name).toStdString() : std::string();
}

class AccessibleNamesTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
};

TEST_F(AccessibleNamesTest, EachLabelledFieldIsNamedByItsLabel) {
  TMainForm& f = Start();
  const struct {
    const char *field, *name;
  } fields[] = {
      // Inputs view
      {"tag", "Name:"},
      {"SensorType", "Input Device:"},
      {"intervalTimerEdit", "Interval:"},
      {"TotalizerDtmfEdit", "Reset Code:"},
      {"AccumDtmfEdit", "Reset Code:"},
      {"EntryDelayEdit", "Entry Delay:"},
      {"IntruderDtmfEdit", "DTMF Code:"},
      // Callout view and its shifts
      {"GroupNameEdit", "Name:"},
      {"GroupAckCodeEdit", "Acknowledge Code:"},
      {"GroupTempAckEdit", "Temp Ack Code:"},
      {"GroupInterCodeEdit", "Interrogate Code:"},
      {"GroupShortTimerEdit", "Repeat directory list every"},
      {"GroupShortCyclesEdit", "for"},
      {"GroupLongTimerEdit", "then repeat every"},
      {"DirDialEdit", "Telephone number to call"},
      {"DirRadioWaitEdit", "Then wait"},
      {"DirSmsWaitEdit", "Then wait"},
      {"DirWaitEdit", "seconds (max 999)"},
      {"ShiftChangeCodeEdit", "Shift Change Code:"},
      {"ShiftChangeInputBox", "Shift Change Input:"},
      // Reports view
      {"SiteId", "Site Name:"},
      {"AutoReportEmailEdit", "Email Report to:"},
      {"AutoReportSmsEdit", "Text Message to:"},
      {"AutoReportPhoneEdit", "Voice call to:"},
      {"NotifyEmailEdit", "Email Report to:"},
      {"LogEmailEdit", "Email report to:"},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.field);
    QWidget* w = vcl::testing::Find<QWidget>(&f, field.field);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(AccessibleName(w), field.name);
  }
}

}  // namespace
}  // namespace rb7
