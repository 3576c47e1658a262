// The Help menu's reference windows: the PLC error codes and the EtherNet/IP
// assembly reference and map, each shown modally and freed when it closes.
#include "vesk/editors/Plcerrorcodes.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/Cipref.h"
#include "vesk/shell/Main.h"

void TMainForm::PLCErrorCodeMenuClick(vcl::TObject*) {
  auto* codes = new TPlcErrorCodesForm(this);
  codes->ShowModal();
  delete codes;
}

void TMainForm::CipRefMenuClick(vcl::TObject*) { ShowCipRef(this); }

void TMainForm::CipMapMenuClick(vcl::TObject*) { ShowCipMap(this); }
