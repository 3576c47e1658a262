// Which dialog a point type opens, and running it.
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/PointDialogs.h"
#include "vesk/editors/PointForm.h"

namespace {

using namespace PointTypes;

class PointDialogsTest : public EditorsTest {};

TEST_F(PointDialogsTest, EachTypeOpensItsDialogOrNone) {
  const struct {
    int type;
    const char* dialog;  // "" for none
  } cases[] = {
      {VoltageInput, "PointFormAI"}, {CurrentLoop, "PointFormAI"}, {InternalStatus, "PointFormStatus"},
      // Types whose dialog is not there yet, and types that never have one.
      {DigitalInput, ""}, {Accumulator, ""}, {RemoteDigital, ""}, {RemoteAnalog, ""}, {Relay, ""},
      {AutoRelay, ""}, {PlcBit, ""}, {PlcRegister, ""}, {PlcRegisterWatch, ""}, {RfInput, ""},
      {ShiftStatus, ""}, {GroupStatus, ""}, {Unused, ""}, {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EditAlarm->SetType(c.type, 37, 0);
    PointDialogSetup setup;
    setup.PointIndex = 37;
    setup.PointType = c.type;
    std::unique_ptr<TPointForm> form(CreatePointDialog(nullptr, setup));
    if (!*c.dialog) {
      EXPECT_EQ(form, nullptr);
      EXPECT_EQ(RunPointDialog(nullptr, setup), vcl::mrNone);
      continue;
    }
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), c.dialog);
    EXPECT_EQ(form->PointIndex, 37);
    modal.QueueClick("OkBtn");
    EXPECT_EQ(RunPointDialog(nullptr, setup), vcl::mrOk);
    EXPECT_EQ(modal.LastForm(), c.dialog);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
