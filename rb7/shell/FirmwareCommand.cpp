// "Update Module Firmware": the firmware update dialog, shown modally while
// FirmwareDialogOpen is set. Its factory panel button and its unit reset
// button are offered only with the factory marker file beside the program.
#include "rb7/shell/Main.h"
#include "rb7/unitcomm/Firmware.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

void TMainForm::MenuFileUpdateClick(vcl::TObject*) {
  if (!PgmForm) return;
  RunFirmwareUpdate(this, *PgmForm, FactoryFilePresent());
}

}  // namespace rb7
