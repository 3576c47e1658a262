// "Update Module Firmware": the firmware update dialog, shown modally while
// FirmwareDialogOpen is set. Its factory panel button and its unit reset
// button are offered only with the factory marker file beside the program.
// The dialog itself is still to come: until then the command shows nothing.
#include "rb7/shell/Main.h"

namespace rb7 {

void TMainForm::MenuFileUpdateClick(vcl::TObject*) {
  FirmwareDialogOpen = 1;
  [[maybe_unused]] const bool factory = FactoryFilePresent();
  // Here: create TFlashDialog (owner this, global FlashDialog), show its
  // ExpandButton and ResetRb7 exactly when `factory`, ShowModal, free it.
  FirmwareDialogOpen = 0;
}

}  // namespace rb7
