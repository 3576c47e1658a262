// A default database in memory with a P2 module in slot 1, scripted message
// boxes and answered modal windows, and the PLC block address editor opened
// the way the pages open it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Plcaddr.h"

class PlcEditorsTest : public ::testing::Test {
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
  void TearDown() override {
    form.reset();
    DestroyDatabase();
  }

  // Opens the editor for block b as a page does: loaded from the block with
  // its protocol, the owner's module type, the page and the block number.
  TPlcAddrForm& Open(int b, int page = 129, bool editable = true, bool allow402 = true) {
    form = std::make_unique<TPlcAddrForm>(nullptr);
    const AlmBlockDbaseObject& block = table::Block(b);
    form->LoadBlock(b, block.Protocol, editable);
    form->OwnerModuleType = block.ModuleSlot < 16 ? table::Module(block.ModuleSlot).ModuleType : 0;
    form->PageModuleType = page;
    form->BlockNumber = b;
    form->Allow402 = allow402;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  // The user clicks OK; true when the dialog would close with OK.
  bool Ok() {
    form->SetModalResult(vcl::mrNone);
    vcl::testing::Click(form->OkBtn);
    return form->ModalResult() == vcl::mrOk;
  }
  static std::vector<std::string> Items(vcl::TComboBox* box) { return box->Items().ToVector(); }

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
  std::unique_ptr<TPlcAddrForm> form;
};
