#include "vesk/editors/PointDialogs.h"

#include <memory>

#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformai.h"
#include "vesk/editors/Pointformstatus.h"

namespace {

using namespace PointTypes;
using Maker = TPointForm* (*)(QWidget* owner, const PointDialogSetup& setup);

TPointForm* MakeAnalogInput(QWidget* owner, const PointDialogSetup&) { return new TPointFormAI(owner); }
TPointForm* MakeStatus(QWidget* owner, const PointDialogSetup&) { return new TPointFormStatus(owner); }

// One row per point type that has a dialog. A null maker marks a dialog
// that is not there yet: such points open nothing. Types not listed (RF
// inputs, shift and group status, unused points) never open one.
const struct {
  int type;
  Maker make;
} Dialogs[] = {
    // The digital input dialog.
    {DigitalInput, nullptr},
    {Watchdog, nullptr},
    {Interval, nullptr},
    {Totalizer, nullptr},
    {Accumulator, nullptr},
    // The remote digital dialog.
    {RemoteDigital, nullptr},
    {RemoteSite, nullptr},
    {RemoteOutput, nullptr},
    {RemoteComm, nullptr},
    // The analog input dialog.
    {VoltageInput, MakeAnalogInput},
    {CurrentLoop, MakeAnalogInput},
    // The remote analog dialog.
    {RemoteAnalog, nullptr},
    {RemotePower, nullptr},
    {RemoteRssi, nullptr},
    // The output dialog, the automatic relay included.
    {OpenCollector, nullptr},
    {Relay, nullptr},
    {AutoRelay, nullptr},
    // The PLC bit dialog.
    {PlcBit, nullptr},
    {PlcBitWatch, nullptr},
    // The PLC register dialog.
    {PlcRegister, nullptr},
    {PlcTotalizer, nullptr},
    {PlcRegisterWatch, nullptr},
    // The status dialog.
    {InternalStatus, MakeStatus},
};

}  // namespace

TPointForm* CreatePointDialog(QWidget* owner, const PointDialogSetup& setup) {
  for (const auto& d : Dialogs) {
    if (d.type != setup.PointType || !d.make) continue;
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
