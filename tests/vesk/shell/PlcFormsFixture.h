// A default database in memory, scripted message boxes and answered modal
// windows: for the PLC module rules and the P2 dialogs, which need no main
// window.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

class PlcFormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    MainForm->Changed = 0;
  }
  void TearDown() override { DestroyDatabase(); }

  // A module of the type in the slot, as a loaded file has it.
  static void PlaceModule(int slot, int type) {
    uint8_t local = 0;
    table::Module(slot).SetModuleType(type);
    table::Module(slot).Encode(&local);
    table::General().ModuleList[slot] = type;
  }
  static void SetIp(int (&field)[4], int a, int b, int c, int d) {
    const int ip[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) field[k] = ip[k];
  }
  static std::string Ip(const int (&a)[4]) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
};
