// The VESK editor's screens: its main window started in a sandbox with a
// database of every module type, and the catalogue of its pages, views and
// dialogs.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EditorSandbox.h"
#include "tests/support/ScreenCatalogue.h"
#include "vesk/shell/Main.h"

class VeskScreens {
 public:
  VeskScreens();
  ~VeskScreens();

  // Starts the main window at its default size and gives it the sample
  // database (every module type, points of every kind).
  TMainForm& Start();
  TMainForm& Window() { return *form_; }
  EditorSandbox& Sandbox() { return *sandbox_; }

  // Every screen of the editor; the main window must be started.
  ScreenCatalogue Catalogue();

  // The user picks module types in Add / Remove (slot and item text) and
  // presses OK.
  void ChooseModules(const std::vector<std::pair<int, const char*>>& picks);

  // Slots of the sample database.
  static constexpr int A1Slot = 1, D1Slot = 2, T1Slot = 3, W1Slot = 4, W2Slot = 5, W3Slot = 6, W4Slot = 7,
                       PlcSlot = 8, B1Slot = 9;

 private:
  // The one module of the PLC kind is the type given (P1 or P2 in the PLC
  // slot, or B1 in its own slot).
  void UsePlcModule(int type);
  void SelectModule(int slot);
  std::unique_ptr<EditorSandbox> sandbox_;
  std::unique_ptr<TMainForm> form_;
};
