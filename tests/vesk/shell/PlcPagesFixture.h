// The main window started with a PLC module page to test: helpers that
// place modules as a file has them or as the user adds them, answer the PLC
// block address editor, and read what the grids show.
#pragma once
#include <functional>
#include <string>

#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/shell/Framepointgrid.h"

// Names the PLC page tests share.
namespace plcpages {
namespace P = BlockProtocols;
namespace K = BlockKinds;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;
// The PLC module's slot in these tests.
constexpr int Slot = 3;
}  // namespace plcpages

class PlcPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // The user selects the slot's module button; nothing has changed yet.
  void Select(int slot) {
    form->SelectModule(slot);
    form->Changed = 0;
    prompts.Clear();
  }
  // The next PLC block address editor shown gets the responder.
  void QueueEditor(std::function<void(TPlcAddrForm&)> act) {
    modal.Queue([act](vcl::TForm& f) {
      auto* editor = dynamic_cast<TPlcAddrForm*>(&f);
      ASSERT_NE(editor, nullptr) << f.Name();
      vcl::testing::ProcessEvents();
      act(*editor);
    });
  }
  // The user double-clicks the grid row of block b.
  static void DoubleClickBlock(vcl::TStringGrid* grid, int b) {
    grid->SetRow(b + 1);
    const vcl::TRect r = grid->CellRect(1, b + 1);
    vcl::testing::DoubleClickAt(grid, r.Left + 2, r.Top + 2);
  }
  // A block's record as the file has it.
  static void StoreBlock(int b) {
    uint8_t local = 0;
    table::Block(b).Encode(&local);
  }
  // Gives block b's points the type (as a loaded file has them).
  static void SetPointTypes(int b, int type) {
    for (int k = 0; k < 16; ++k) table::Point(16 * b + k).SetType(type, 16 * b + k, 0);
  }
  static std::string Ip(const int (&a)[4]) {
    return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
  }
  static void SetIp(int (&field)[4], int a, int b, int c, int d) {
    const int ip[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) field[k] = ip[k];
  }
  // The messages shown since the last call, and forgets them.
  std::vector<platform::MessageRequest> TakeMessages() {
    auto shown = prompts.Messages();
    prompts.Clear();
    return shown;
  }
};
