// A default database in memory with a P2 module in slot 1, scripted message
// boxes and answered modal windows, for the record dialogs.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

class EditorsTest : public ::testing::Test {
 protected:
  static constexpr int P2Slot = 1;

  void SetUp() override {
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    table::Module(P2Slot).SetModuleType(129);
    table::General().ModuleList[P2Slot] = 129;
    const int ip[4] = {192, 168, 10, 20};
    for (int k = 0; k < 4; ++k) table::General().PlcIp[k] = ip[k];
    table::General().Encode(&MainForm->Changed);
    MainForm->Changed = 0;
  }
  void TearDown() override { DestroyDatabase(); }

  // Block b as an EtherNet/IP block of the P2 module.
  static void CipBlock(int b, int instance, int kind, int start = 0) {
    AlmBlockDbaseObject& block = table::Block(b);
    block.SetDefaults(b, P2Slot, kind, 134);
    block.FileNumber = instance;
    block.StartRegister = start;
  }
  // Block b owned by the P2 module with a protocol and kind.
  static void PlcBlock(int b, int protocol, int kind) { table::Block(b).SetDefaults(b, P2Slot, kind, protocol); }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
};
