#include "tests/vesk/screens/VeskScreens.h"

#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "tests/vesk/shell/ModuleChoices.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Voiceeditor.h"
#include "vesk/shell/Frameb1.h"
#include "vesk/shell/Framecellular.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framegroup.h"
#include "vesk/shell/Framereporting.h"
#include "vesk/shell/Frameshifts.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Framew1.h"
#include "vesk/shell/Framew3.h"
#include "vesk/shell/Framew4.h"
#include "vesk/unitcomm/Firmware.h"
#include "vesk/unitcomm/Pgm.h"
#include "vesk/unitcomm/Timeform.h"
#include "vesk/unitcomm/UpgradeFailureSummary.h"
#include "vesk/unitcomm/Wirelessform.h"

using vcl::testing::Placement;
using vcl::testing::ProcessEvents;

namespace {

// A block of remote device points of the B1 module, as a loaded file has it.
constexpr int kRemoteBlock = 20;

void PlaceB1(int slot) {
  vesktest::PlaceModule(slot, ModuleTypes::B1);
  uint8_t local = 0;
  table::Block(kRemoteBlock).SetDefaults(kRemoteBlock, slot, BlockKinds::Unused, BlockProtocols::None);
  table::Block(kRemoteBlock).Kind = 56;
  table::Block(kRemoteBlock).Encode(&local);
  table::Block(kRemoteBlock).Decode();
}

}  // namespace

VeskScreens::VeskScreens() : sandbox_(std::make_unique<EditorSandbox>()) {}

VeskScreens::~VeskScreens() { form_.reset(); }

TMainForm& VeskScreens::Start() {
  form_ = std::make_unique<TMainForm>();
  vcl::testing::ShowForm(*form_);
  ChooseModules({{A1Slot, "M7340-A1"},
                 {D1Slot, "M7340-D1"},
                 {T1Slot, "M7340-T1"},
                 {W1Slot, "M7340-W1"},
                 {W2Slot, "M7340-W2"},
                 {W3Slot, "M7340-W3"},
                 {W4Slot, "M7340-W4"},
                 {PlcSlot, "M7340-P2"}});
  table::General().SiteName = "Pump Station 4";
  uint8_t local = 0;
  table::General().Encode(&local);
  // A callout list with a call, a text message and an e-mail.
  DirectoryDbaseObject& directory = table::Directory(0);
  directory.Lines[0] = "P5551234\n";
  directory.Lines[1] = "G5559876\n";
  directory.Lines[2] = "Ymaintenance.supervisor@pumpstation4.example.com\n";
  directory.Encode(&local);
  form_->RefreshViews();
  form_->Changed = 0;
  ProcessEvents();
  return *form_;
}

void VeskScreens::ChooseModules(const std::vector<std::pair<int, const char*>>& picks) {
  vesktest::ChooseModules(sandbox_->modal, *form_, picks);
  ProcessEvents();
}

void VeskScreens::UsePlcModule(int type) {
  if (table::Module(type == ModuleTypes::B1 ? B1Slot : PlcSlot).ModuleType == type) return;
  // The system holds one module of the PLC kind (P1, P2 or B1), and Add /
  // Remove offers P1 and P2 only while none is in place: the one there is
  // removed first.
  if (table::Module(PlcSlot).ModuleType != ModuleTypes::Empty) ChooseModules({{PlcSlot, "empty"}});
  if (table::Module(B1Slot).ModuleType != ModuleTypes::Empty) ChooseModules({{B1Slot, "empty"}});
  if (type == ModuleTypes::B1) {
    PlaceB1(B1Slot);
    form_->RefreshViews();
  } else {
    ChooseModules({{PlcSlot, type == ModuleTypes::P1 ? "M7340-P1" : "M7340-P2"}});
  }
  if (type == ModuleTypes::P2) {
    // Two blocks the P2 polls from a PLC on its network.
    for (int b : {10, 11}) {
      AlmBlockDbaseObject& block = table::Block(b);
      block.Protocol = BlockProtocols::TcpMaster;
      block.Kind = BlockKinds::Analog;
      block.RegisterType = 4;
      block.StartRegister = 100 + 16 * (b - 10);
      const int ip[4] = {192, 168, 0, 20};
      std::copy(ip, ip + 4, block.PlcIp);
      uint8_t local = 0;
      block.Encode(&local);
      for (int k = 0; k < 16; ++k) {
        table::Point(16 * b + k).SetType(PointTypes::PlcRegister, 16 * b + k, 0);
        table::Point(16 * b + k).Encode(&local);
      }
    }
    form_->FramePointGrid->ShowPoints(0, 511);
  }
  form_->Changed = 0;
}

void VeskScreens::SelectModule(int slot) {
  form_->ShowPage(0);
  form_->HardwarePageBtn->SetDown(true);
  form_->SelectModule(slot);
  ProcessEvents();
}

ScreenCatalogue VeskScreens::Catalogue() {
  TMainForm& f = *form_;
  vcl::testing::ModalResponder& modal = sandbox_->modal;
  ScreenCatalogue c;
  auto dialog = [&](const std::string& name, const std::string& area, Placement placement,
                    std::function<void()> open, std::function<void()> prepare = {}) {
    c.push_back(DialogScreen(modal, name, area, placement, prepare, open));
  };

  // ---- the main window and its pages ----
  c.push_back({"MainForm", "shell", Placement::None, [this](const Look& look) {
                 SelectModule(0);
                 look(*form_);
               }});
  c.push_back({"MainForm-minimum", "shell", Placement::None, [this](const Look& look) {
                 SelectModule(0);
                 const QSize size = form_->size();
                 form_->resize(form_->minimumSize());
                 ProcessEvents();
                 look(*form_);
                 form_->resize(size);
                 ProcessEvents();
               }});
  const struct {
    const char* name;
    int slot;
    int plc;  // the module of the PLC kind the page needs, or 0
  } modules[] = {{"M1", 0, 0},
                 {"A1", A1Slot, 0},
                 {"D1", D1Slot, 0},
                 {"T1", T1Slot, 0},
                 {"W1", W1Slot, 0},
                 {"W2", W2Slot, 0},
                 {"W3", W3Slot, 0},
                 {"W4", W4Slot, 0},
                 {"P1", PlcSlot, ModuleTypes::P1},
                 {"P2", PlcSlot, ModuleTypes::P2},
                 {"B1", B1Slot, ModuleTypes::B1}};
  for (const auto& m : modules) {
    auto select = [this, m] {
      UsePlcModule(m.plc ? m.plc : ModuleTypes::P2);
      SelectModule(m.slot);
    };
    select();
    TModuleFrame* page = f.ModulePageOf(table::Module(m.slot).ModuleType);
    if (page)
      AddPages(c, std::string("Hardware-") + m.name, "shell", page, &f, select);
    else  // a screen that never shows: the checks and the pictures report it
      c.push_back({std::string("Hardware-") + m.name, "shell", Placement::None, [](const Look&) {}});
  }
  UsePlcModule(ModuleTypes::P2);

  auto operation = [&f](vcl::TSpeedButton* button) {
    return [&f, button] {
      button->SetDown(true);
      f.OperationPageBtn->SetDown(true);
      f.OperationPageBtnClick(button);
      ProcessEvents();
    };
  };
  operation(f.GeneralBtn)();
  AddPages(c, "Operation-General", "shell", f.FrameGeneral.get(), &f, operation(f.GeneralBtn));
  AddPages(c, "Operation-Shifts", "shell", f.FrameShifts, &f, operation(f.ShiftsBtn));
  operation(f.ReportsBtn)();
  AddPages(c, "Operation-Reports", "shell", f.FrameReports.get(), &f, operation(f.ReportsBtn));
  AddPages(c, "Operation-Group", "shell", f.FrameGroup.get(), &f, operation(f.GroupBtn[0]));

  const std::pair<const char*, vcl::TSpeedButton*> connect[] = {
      {"Database", f.DatabaseBtn},     {"UserVoices", f.UserVoicesBtn}, {"Vocabulary", f.VocabularyBtn},
      {"EventLog", f.EventLogBtn},     {"SysInfo", f.SysInfoBtn},       {"SysClock", f.SysClockBtn},
      {"Wireless", f.WirelessBtn},     {"Monitor", f.MonitorBtn}};
  for (const auto& [name, button] : connect)
    c.push_back({std::string("Connect-") + name, "shell", Placement::None, [&f, button](const Look& look) {
                   f.ConnectPageBtn->SetDown(true);
                   f.ConnectPageBtnClick(f.ConnectPageBtn);
                   vcl::testing::Click(button);
                   ProcessEvents();
                   look(f);
                 }});
  // The database page with the port chosen: the modem and Internet
  // connection boxes come with their port choices.
  auto connectDatabase = [&f](const char* port) {
    return [&f, port] {
      f.ConnectPageBtn->SetDown(true);
      f.ConnectPageBtnClick(f.ConnectPageBtn);
      vcl::testing::Click(f.DatabaseBtn);
      vcl::testing::Choose(f.PortSelectBox, port);
    };
  };
  for (const char* port : {"Modem", "Internet"})
    c.push_back({std::string("Connect-Database-") + port, "shell", Placement::None,
                 [&f, open = connectDatabase(port)](const Look& look) {
                   open();
                   ProcessEvents();
                   look(f);
                   vcl::testing::Choose(f.PortSelectBox, 0);
                 }});

  // ---- dialogs of the main window ----
  dialog("AboutBox", "shell", Placement::OwnerWindow, [&f] { f.MenuHelpAboutClick(&f); });
  dialog("ModuleFormNew", "shell", Placement::OwnerWindow, [&f] { f.ChangeModuleBtnClick(f.ChangeModuleBtn); });
  // A slot's choice changed: its box turns yellow.
  c.push_back({"ModuleFormNew-changed", "shell", Placement::OwnerWindow, [&f, &modal](const Look& look) {
                 modal.Queue([look](vcl::TForm& dialog) {
                   vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox10"), "M7340-A1");
                   ProcessEvents();
                   look(dialog);
                   dialog.SetModalResult(vcl::mrCancel);
                 });
                 f.ChangeModuleBtnClick(f.ChangeModuleBtn);
                 ProcessEvents();
               }});
  dialog("SummaryForm", "shell", Placement::MainWindow, [&f] { f.MenuCreateSummaryClick(&f); });
  dialog("ExportForm", "shell", Placement::OwnerWindow, [&f] { f.ExportAlarmsClick(&f); });
  dialog("ImportForm", "shell", Placement::OwnerWindow, [&f] { f.ImportAlarmsClick(&f); });
  dialog("CipMapForm", "shell", Placement::Screen, [&f] { f.CipMapMenuClick(&f); });
  dialog("CipRef", "shell", Placement::Screen, [&f] { f.CipRefMenuClick(&f); });
  dialog("PlcErrorCodesForm", "editors", Placement::OwnerWindow, [&f] { f.PLCErrorCodeMenuClick(&f); });
  dialog("PgmForm", "shell", Placement::MainWindow, [] { PgmForm->ShowModal(); });
  dialog("SystemTimeForm", "shell", Placement::MainWindow, [] { SystemTimeForm->ShowModal(); });
  dialog("WirelessForm", "shell", Placement::MainWindow, [] { WirelessForm->ShowModal(); });
  dialog("UsbSearch", "shell", Placement::MainWindow, [] { UsbSearch->ShowModal(); });
  dialog("USBDetails", "shell", Placement::OwnerWindow, [] { USBDetails->ShowModal(); });
  dialog("FlashDialog", "shell", Placement::OwnerWindow, [&f] { f.MenuFileUpdateClick(&f); });
  c.push_back(InnerDialogScreen(modal, "UpgradeFailureSummary", "shell", Placement::Screen,
                                [&f] { f.MenuFileUpdateClick(&f); }, [](vcl::TForm& flash) {
                                  TUpgradeFailureSummary report(&flash, dynamic_cast<TFlashDialog&>(flash));
                                  report.ShowModal();
                                }));
  dialog("ModemInitSettings", "shell", Placement::OwnerWindow,
         [&f] { f.ModemAdvancedBtnClick(f.ModemAdvancedBtn); }, connectDatabase("Modem"));

  // ---- dialogs of the pages ----
  auto module = [this](int slot, int plc = ModuleTypes::P2) {
    return [this, slot, plc] {
      UsePlcModule(plc);
      SelectModule(slot);
    };
  };
  dialog("BtAddrForm", "shell", Placement::OwnerWindow, [&f] {
    f.FrameB1->B1_AddressGrid->SetRow(kRemoteBlock + 1);
    f.FrameB1->B1_AddressGridDblClick(f.FrameB1->B1_AddressGrid);
  }, module(B1Slot, ModuleTypes::B1));
  dialog("P2NetworkForm", "shell", Placement::OwnerWindow,
         [&f] { f.FrameP2->IpAddrBtnClick(f.FrameP2->PlcNetIpEdit); }, module(PlcSlot));
  dialog("P2WebserverForm", "shell", Placement::OwnerWindow,
         [&f] { f.FrameP2->WebserverUsernameEditClick(f.FrameP2->WebserverUsernameEdit); },
         module(PlcSlot));
  dialog("PlcAddrForm-P2", "editors", Placement::OwnerWindow, [&f] {
    f.FrameP2->BlockAddrGrid->SetRow(PlcSlot + 1);
    f.FrameP2->BlockAddrGridDblClick(f.FrameP2->BlockAddrGrid);
  }, module(PlcSlot));
  dialog("PlcAddrForm-P1", "editors", Placement::OwnerWindow, [&f] {
    f.FrameP1->AddressGrid->SetRow(PlcSlot + 1);
    f.FrameP1->AddressGridDblClick(f.FrameP1->AddressGrid);
  }, module(PlcSlot, ModuleTypes::P1));
  auto generalPage = operation(f.GeneralBtn);
  dialog("EmailForm-General", "editors", Placement::OwnerWindow,
         [&f] { f.FrameGeneral->EmailSenderEditClick(nullptr); }, generalPage);
  dialog("EmailForm-Cellular", "editors", Placement::OwnerWindow, [&f] { f.FrameW1->EmailEditorClick(nullptr); },
         module(W1Slot));
  // The P2 module is the backup e-mail port; its server needs no account.
  dialog("EmailForm-P2", "editors", Placement::OwnerWindow, [&f] { f.FrameP2->EmailServerClick(nullptr); },
         [select = module(PlcSlot)] {
           select();
           table::General().EmailPortSecondary = PlcSlot;
           uint8_t local = 0;
           table::General().Encode(&local);
         });
  dialog("DirectoryLineForm", "editors", Placement::OwnerWindow,
         [&f] { f.FrameDirectory->dir_edit_btnClick(f.FrameDirectory->dir_edit_btn); }, generalPage);

  // One point dialog of each kind, opened from the point grid.
  using namespace PointTypes;
  const struct {
    const char* name;
    int point;
    int type;
    int inputKind;
  } points[] = {
      {"PointFormDI", 16 * D1Slot, DigitalInput, 0},
      {"PointFormAI", 16 * A1Slot, VoltageInput, 0},
      {"PointFormDO", 16 * D1Slot + 15, Relay, 0},
      {"PointFormCoil", 16 * PlcSlot, PlcBit, 0},
      {"PointFormReg", 16 * PlcSlot + 1, PlcRegister, 0},
      {"PointFormRemAI", 16 * kRemoteBlock, RemoteAnalog, 0},
      {"PointFormRemDI", 16 * kRemoteBlock + 1, RemoteDigital, 0},
      {"PointFormStatus", 4, InternalStatus, 0},
  };
  for (const auto& p : points)
    dialog(p.name, "editors", Placement::OwnerWindow, [&f, p] {
      AlarmDbaseObject& point = table::Point(p.point);
      point.SetType(p.type, p.point, p.inputKind);
      uint8_t local = 0;
      point.Encode(&local);
      f.FramePointGrid->ShowPointRow(p.point);
      f.FramePointGrid->SelectPoint(p.point);
      f.FramePointGrid->CurrentPoint = p.point;
      f.FramePointGrid->EditPointClick(f.FramePointGrid->EditPoint);
    }, module(0));

  dialog("VoiceEditForm", "editors", Placement::OwnerWindow, [&f] { f.MenuFileVoiceEditClick(&f); });
  c.push_back(InnerDialogScreen(modal, "ConvertForm", "editors", Placement::OwnerWindow,
                                [&f] { f.MenuFileVoiceEditClick(&f); },
                                [](vcl::TForm& editor) { dynamic_cast<TVoiceEditForm&>(editor).ConvertClick(nullptr); }));
  return c;
}
