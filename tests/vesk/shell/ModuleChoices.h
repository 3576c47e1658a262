// Putting modules into slots, as a loaded file has them or as the user picks
// them in Add / Remove: shared by the shell's tests and the screen catalogue.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Main.h"

namespace vesktest {

// Puts a module into a slot the way a loaded file has it (module record and
// the general record's module list), leaving the changed flag alone.
inline void PlaceModule(int slot, int type) {
  uint8_t local = 0;
  table::Module(slot).SetModuleType(type);
  table::Module(slot).Encode(&local);
  table::General().ModuleList[slot] = type;
  table::General().Encode(&local);
}

// The user picks module types in Add / Remove (slot and item text) and
// presses OK.
inline void ChooseModules(vcl::testing::ModalResponder& modal, TMainForm& form,
                          const std::vector<std::pair<int, const char*>>& picks) {
  modal.Queue([picks](vcl::TForm& dialog) {
    for (auto [slot, text] : picks)
      vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox" + std::to_string(slot)), text);
    vcl::testing::Click(vcl::testing::Find<vcl::TButton>(&dialog, "OkBtn"));
  });
  form.ChangeModuleBtnClick(form.ChangeModuleBtn);
}

}  // namespace vesktest
