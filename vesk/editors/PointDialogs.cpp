#include "vesk/editors/PointDialogs.h"

#include <memory>

#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformai.h"
#include "vesk/editors/Pointformcoil.h"
#include "vesk/editors/Pointformdi.h"
#include "vesk/editors/Pointformdo.h"
#include "vesk/editors/Pointformreg.h"
#include "vesk/editors/Pointformremai.h"
#include "vesk/editors/Pointformremdi.h"
#include "vesk/editors/Pointformstatus.h"

namespace {

using namespace PointTypes;
using Maker = TPointForm* (*)(QWidget* owner, const PointDialogSetup& setup);

TPointForm* MakeDigitalInput(QWidget* owner, const PointDialogSetup&) { return new TPointFormDI(owner); }
TPointForm* MakeRemoteDigital(QWidget* owner, const PointDialogSetup& setup) {
  return new TPointFormRemDI(owner, setup.PointIndex, setup.PointType);
}
TPointForm* MakeAnalogInput(QWidget* owner, const PointDialogSetup&) { return new TPointFormAI(owner); }
TPointForm* MakeRemoteAnalog(QWidget* owner, const PointDialogSetup& setup) {
  return new TPointFormRemAI(owner, setup.PointIndex, setup.PointType);
}
// The output dialog shows the codes and the group of a switched output, or
// the operation of an automatic relay with its settings from the general
// record.
TPointForm* MakeOutput(QWidget* owner, const PointDialogSetup& setup) {
  auto* form = new TPointFormDO(owner);
  form->ShowControlsFor(setup.PointType);
  if (setup.PointType == AutoRelay) {
    form->RelayFunctionCode = setup.RelayFunctionCode;
    form->RelayGroupMask = setup.RelayGroupMask;
  }
  return form;
}
// The PLC dialogs learn whether the point may be its block's comm watch.
TPointForm* MakePlcBit(QWidget* owner, const PointDialogSetup& setup) {
  auto* form = new TPointFormCoil(owner);
  form->SetCaption(PointCaption(setup.PointIndex, "PLC Bit Register"));
  form->CommWatchAllowed = setup.CommWatchAllowed;
  return form;
}
TPointForm* MakePlcRegister(QWidget* owner, const PointDialogSetup& setup) {
  auto* form = new TPointFormReg(owner);
  form->SetCaption(PointCaption(setup.PointIndex, "PLC Integer Register"));
  form->CommWatchAllowed = setup.CommWatchAllowed;
  return form;
}
TPointForm* MakeStatus(QWidget* owner, const PointDialogSetup&) { return new TPointFormStatus(owner); }

// One row per point type that has a dialog. Types not listed (RF inputs,
// shift and group status, unused points) never open one.
const struct {
  int type;
  Maker make;
} Dialogs[] = {
    {DigitalInput, MakeDigitalInput},
    {Watchdog, MakeDigitalInput},
    {Interval, MakeDigitalInput},
    {Totalizer, MakeDigitalInput},
    {Accumulator, MakeDigitalInput},
    {RemoteDigital, MakeRemoteDigital},
    {RemoteSite, MakeRemoteDigital},
    {RemoteOutput, MakeRemoteDigital},
    {RemoteComm, MakeRemoteDigital},
    {VoltageInput, MakeAnalogInput},
    {CurrentLoop, MakeAnalogInput},
    {RemoteAnalog, MakeRemoteAnalog},
    {RemotePower, MakeRemoteAnalog},
    {RemoteRssi, MakeRemoteAnalog},
    {OpenCollector, MakeOutput},
    {Relay, MakeOutput},
    {AutoRelay, MakeOutput},
    {PlcBit, MakePlcBit},
    {PlcBitWatch, MakePlcBit},
    {PlcRegister, MakePlcRegister},
    {PlcTotalizer, MakePlcRegister},
    {PlcRegisterWatch, MakePlcRegister},
    {InternalStatus, MakeStatus},
};

}  // namespace

TPointForm* CreatePointDialog(QWidget* owner, const PointDialogSetup& setup) {
  for (const auto& d : Dialogs) {
    if (d.type != setup.PointType) continue;
    TPointForm* form = d.make(owner, setup);
    form->PointIndex = setup.PointIndex;
    return form;
  }
  return nullptr;
}

int RunPointDialog(QWidget* owner, PointDialogSetup& setup) {
  std::unique_ptr<TPointForm> form(CreatePointDialog(owner, setup));
  if (!form) return vcl::mrNone;
  const int result = form->ShowModal();
  form->StoreResults(setup);
  return result;
}
