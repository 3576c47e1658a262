// Every window that chooses, before it shows, which of its controls holds
// the focus: opened the way the user opens it, the user types into that
// control without moving the focus, presses OK (or Close), and the record
// holds what was typed.
#include <functional>

#include "PlcPagesFixture.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/editors/PointForm.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"

namespace {

using namespace PointTypes;
using vcl::testing::Click;
using vcl::testing::PressKey;
using vcl::testing::TypeText;

class OpeningFocusTest : public PlcPageTest {
 protected:
  void SetUp() override {
    PlcPageTest::SetUp();
    ChooseModules({{plcpages::Slot, "M7340-P2"}});
    form->Changed = 0;
  }
  // Point i as a new point of the type, reporting to its group (OK would
  // otherwise enable it), with both codes of an output (OK would otherwise
  // ask for them), stored and shown in the grid.
  void MakePoint(int i, int type) {
    uint8_t local = 0;
    AlarmDbaseObject& p = table::Point(i);
    p.SetType(type, i, 0);
    p.Name = "Old name";
    p.GroupEnable = 1;
    p.TxCode = "12";
    p.OffCode = "13";
    p.Encode(&local);
    form->FramePointGrid->ShowPointRow(i);
  }
  // Block b of the P2 as a loaded file has it.
  static void MakeBlock(int b, int protocol, int kind) {
    table::Block(b).SetDefaults(b, plcpages::Slot, kind, protocol);
    StoreBlock(b);
  }
  // The user double-clicks block b's row on the P2 page's block tab.
  void OpenBlock(int b) {
    form->SelectModule(plcpages::Slot);
    TFrameP2& page = *form->FrameP2;
    page.PageControl->SetActivePage(page.AlmBlockTabSheet);
    vcl::testing::ProcessEvents();
    DoubleClickBlock(page.BlockAddrGrid, b);
  }
};

TEST_F(OpeningFocusTest, WhatIsTypedIntoTheControlThatHoldsTheFocusAtOpeningIsKept) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> open;
    const char* focused;  // the control holding the focus when the window opens
    std::function<void(vcl::TForm&)> user;  // types, then OK or Close
    std::function<void()> check;
  };
  auto typeNameAndOk = [](vcl::TForm& f) {
    TypeText("Pump 7");
    Click(vcl::testing::Find<vcl::TButton>(&f, "OkBtn"));
  };
  auto nameIs = [](int i) {
    return [i] {
      EXPECT_EQ(table::Point(i).Name, "Pump 7");
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(table::Point(i).Record), 16), "Pump 7          ");
    };
  };
  // A dialog whose focus starts on OK: Enter presses it, and the point is
  // stored as it was.
  auto enterOnOk = [](vcl::TForm&) { PressKey(Qt::Key_Return); };
  auto unchanged = [](int i, const AlarmDbaseObject* before) {
    return [i, before] { EXPECT_FALSE(AlarmRecordsDiffer(table::Point(i), *before)); };
  };
  AlarmDbaseObject analogBefore, statusBefore;
  const Case cases[] = {
      {"digital input 2-1", [this] { MakePoint(32, DigitalInput); },
       [this] { OpenPoint(32); }, "tag", typeNameAndOk, nameIs(32)},
      {"relay output 3-9", [this] { MakePoint(56, Relay); },
       [this] { OpenPoint(56); }, "tag", typeNameAndOk, nameIs(56)},
      {"remote digital input 4-3", [this] { MakePoint(66, RemoteDigital); },
       [this] { OpenPoint(66); }, "tag", typeNameAndOk, nameIs(66)},
      {"analog input 0-1",
       [&] {
         uint8_t local = 0;
         table::Point(0).GroupEnable = 1;
         table::Point(0).Encode(&local);
         analogBefore = table::Point(0);
       },
       [this] { OpenPoint(0); }, "OkBtn", enterOnOk, unchanged(0, &analogBefore)},
      {"internal status 5-2",
       [&] {
         MakePoint(81, InternalStatus);
         statusBefore = table::Point(81);
       },
       [this] { OpenPoint(81); }, "OkBtn", enterOnOk, unchanged(81, &statusBefore)},
      // The PLC block address editor: the protocol list while the block has
      // none, else the kind while it is unused.
      {"PLC block without a protocol", [] { MakeBlock(6, BlockProtocols::None, BlockKinds::Bit); },
       [this] { OpenBlock(6); }, "ProtocolList",
       [](vcl::TForm& f) {
         TypeText("M");  // the first protocol whose name starts with M
         Click(vcl::testing::Find<vcl::TButton>(&f, "OkBtn"));
       },
       [] {
         EXPECT_NE(table::Block(6).Protocol, BlockProtocols::None);
         EXPECT_EQ(table::Block(6).Record[6], table::Block(6).Protocol);
       }},
      {"unused PLC block", [] { MakeBlock(7, BlockProtocols::TcpSlave, BlockKinds::Unused); },
       [this] { OpenBlock(7); }, "type_box",
       [](vcl::TForm& f) {
         TypeText("b");  // "bit"
         Click(vcl::testing::Find<vcl::TButton>(&f, "OkBtn"));
       },
       [] {
         EXPECT_EQ(table::Block(7).Kind, BlockKinds::Bit);
         EXPECT_EQ(table::Block(7).Record[8], BlockKinds::Bit);
       }},
      // The e-mail settings as the general page opens them: the sender first.
      {"e-mail settings from the general page", nullptr,
       [this] {
         form->MenuGeneralClick(form->MenuGeneral);
         Click(form->FrameGeneral->EmailSenderEdit);
       },
       "SendersNameEdit",
       [](vcl::TForm& f) {
         TypeText("plant@site.example");
         Click(vcl::testing::Find<vcl::TButton>(&f, "OkBtn"));
       },
       [] {
         EXPECT_EQ(table::General().SenderAddress, "plant@site.example");
         EXPECT_EQ(table::General().SenderName, "plant@site.example");
       }},
      // The assembly map: its tree takes the keys and shows the assembly
      // chosen with them.
      {"EtherNet/IP assembly map", nullptr, [this] { form->FrameP2->CipAssemblyMapBtn->Click(); },
       "AssemblyListTreeView",
       [](vcl::TForm& f) {
         PressKey(Qt::Key_Down);
         auto& map = dynamic_cast<TCipMapForm&>(f);
         ASSERT_NE(map.AssemblyListTreeView->Selected(), nullptr);
         EXPECT_EQ(map.AssemblyListTreeView->Selected()->Text(), "Assy " + std::to_string(table::General().CipAssembly));
         Click(map.ExitBtn);
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.prepare) c.prepare();
    modal.Queue([&c](vcl::TForm& f) {
      vcl::testing::ProcessEvents();  // the window becomes the active one
      const vcl::TControl* focused = f.ActiveControl();
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(focused->Name(), c.focused);
      c.user(f);
    });
    const int shown = modal.Shown(), unanswered = modal.Unanswered();
    c.open();
    EXPECT_EQ(modal.Shown(), shown + 1);
    EXPECT_EQ(modal.Unanswered(), unanswered) << "the window stayed open";
    c.check();
    EXPECT_EQ(prompts.MessageCount(), 0u) << (prompts.MessageCount() ? prompts.Messages().back().text : "");
    prompts.Clear();
  }
}

}  // namespace
