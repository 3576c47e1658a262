// Which dialog a point type opens, how the opener prepares it, and running
// it.
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/PointDialogs.h"
#include "vesk/editors/PointForm.h"
#include "vesk/editors/Pointformcoil.h"
#include "vesk/editors/Pointformdo.h"
#include "vesk/editors/Pointformreg.h"
#include "vesk/editors/Pointformremai.h"
#include "vesk/editors/Pointformremdi.h"

namespace {

using namespace PointTypes;

class PointDialogsTest : public EditorsTest {
 protected:
  // The edit copy as a new point of the type, and the opener's setup.
  static PointDialogSetup NewPoint(int type, int index = 37) {
    EditAlarm->SetType(type, index, 0);
    PointDialogSetup setup;
    setup.PointIndex = index;
    setup.PointType = type;
    return setup;
  }
  std::unique_ptr<TPointForm> Create(int type, int index = 37) {
    return std::unique_ptr<TPointForm>(CreatePointDialog(&owner, NewPoint(type, index)));
  }
  vcl::TForm owner{nullptr, "Owner"};
};

TEST_F(PointDialogsTest, EachTypeOpensItsDialogOrNone) {
  const struct {
    int type;
    const char* dialog;  // "" for none
  } cases[] = {
      {DigitalInput, "PointFormDI"},     {Watchdog, "PointFormDI"},          {Interval, "PointFormDI"},
      {Totalizer, "PointFormDI"},        {Accumulator, "PointFormDI"},       {RemoteDigital, "PointFormRemDI"},
      {RemoteSite, "PointFormRemDI"},    {RemoteOutput, "PointFormRemDI"},   {RemoteComm, "PointFormRemDI"},
      {VoltageInput, "PointFormAI"},     {CurrentLoop, "PointFormAI"},       {RemoteAnalog, "PointFormRemAI"},
      {RemotePower, "PointFormRemAI"},   {RemoteRssi, "PointFormRemAI"},     {OpenCollector, "PointFormDO"},
      {Relay, "PointFormDO"},            {AutoRelay, "PointFormDO"},         {PlcBit, "PointFormCoil"},
      {PlcBitWatch, "PointFormCoil"},    {PlcRegister, "PointFormReg"},      {PlcTotalizer, "PointFormReg"},
      {PlcRegisterWatch, "PointFormReg"}, {InternalStatus, "PointFormStatus"},
      // Types that never have one.
      {RfInput, ""}, {ShiftStatus, ""}, {GroupStatus, ""}, {Unused, ""}, {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    PointDialogSetup setup = NewPoint(c.type);
    std::unique_ptr<TPointForm> form(CreatePointDialog(nullptr, setup));
    if (!*c.dialog) {
      EXPECT_EQ(form, nullptr);
      EXPECT_EQ(RunPointDialog(nullptr, setup), vcl::mrNone);
      continue;
    }
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), c.dialog);
    EXPECT_EQ(form->PointIndex, 37);
    // A new point of the type passes every check of its dialog.
    modal.QueueClick("OkBtn");
    EXPECT_EQ(RunPointDialog(nullptr, setup), vcl::mrOk);
    EXPECT_EQ(modal.LastForm(), c.dialog);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(PointDialogsTest, PlcDialogsGetTheirCaptionAndTheCommWatchPermission) {
  const struct {
    int type;
    bool allowed;
    const char* caption;
  } cases[] = {
      {PlcBit, false, "[2-6]  PLC Bit Register"},
      {PlcBitWatch, true, "[2-6]  PLC Bit Register"},
      {PlcRegister, false, "[2-6]  PLC Integer Register"},
      {PlcRegisterWatch, true, "[2-6]  PLC Integer Register"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    PointDialogSetup setup = NewPoint(c.type);
    setup.CommWatchAllowed = c.allowed;
    std::unique_ptr<TPointForm> form(CreatePointDialog(&owner, setup));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), c.caption);
    if (auto* coil = dynamic_cast<TPointFormCoil*>(form.get())) {
      EXPECT_EQ(coil->CommWatchAllowed, c.allowed);
    } else {
      EXPECT_EQ(dynamic_cast<TPointFormReg&>(*form).CommWatchAllowed, c.allowed);
    }
  }
}

TEST_F(PointDialogsTest, OutputDialogShowsCodesOrTheRelayOperationByType) {
  for (int type : {OpenCollector, Relay, AutoRelay}) {
    SCOPED_TRACE(type);
    auto form = Create(type, 5);
    auto& f = dynamic_cast<TPointFormDO&>(*form);
    const bool automatic = type == AutoRelay;
    EXPECT_EQ(f.dtmf_box->Visible(), !automatic);
    EXPECT_EQ(f.group->Visible(), !automatic);
    EXPECT_EQ(vcl::testing::Find(&f, "GroupLabel")->Visible(), !automatic);
    EXPECT_EQ(f.control_box->Visible(), automatic);
  }
}

TEST_F(PointDialogsTest, AutomaticRelaySettingsGoInAndComeBack) {
  PointDialogSetup setup = NewPoint(AutoRelay, 6);
  setup.RelayFunctionCode = 1;
  setup.RelayGroupMask = 0x05;
  modal.Queue([](vcl::TForm& form) {
    auto& f = dynamic_cast<TPointFormDO&>(form);
    EXPECT_EQ(f.RelayFunction->Text(), "Any Alarm Exists");
    EXPECT_TRUE(f.RelayGroup[0]->Checked());
    EXPECT_TRUE(f.RelayGroup[2]->Checked());
    vcl::testing::Choose(f.RelayFunction, "Error Condition");
    vcl::testing::Click(f.OkBtn);
  });
  EXPECT_EQ(RunPointDialog(nullptr, setup), vcl::mrOk);
  EXPECT_EQ(setup.RelayFunctionCode, 3);
  EXPECT_EQ(setup.RelayGroupMask, 0x05);
}

TEST_F(PointDialogsTest, RemoteDialogsKnowTheirTypeAndKeepTheirOwnFont) {
  QFont big = owner.font();
  big.setPointSize(big.pointSize() + 6);
  owner.setFont(big);
  for (int type : {RemoteDigital, RemoteComm, RemoteAnalog, RemoteRssi}) {
    SCOPED_TRACE(type);
    auto form = Create(type);
    if (auto* d = dynamic_cast<TPointFormRemDI*>(form.get())) {
      EXPECT_EQ(d->DialogPointType, type);
    } else {
      EXPECT_EQ(dynamic_cast<TPointFormRemAI&>(*form).DialogPointType, type);
    }
    EXPECT_NE(form->font().pointSize(), big.pointSize());
  }
  // The other dialogs take the owner window's font.
  EXPECT_EQ(Create(DigitalInput)->font().pointSize(), big.pointSize());
}

}  // namespace
