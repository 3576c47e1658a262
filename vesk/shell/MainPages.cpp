// The main window's pages and module slots: which page and module page is
// shown, the module slot buttons that follow the database, and applying a
// new slot layout from the Add / Remove Modules dialog to the module
// records, blocks, points, callout ports and PLC module members.
#include <QScopedValueRollback>

#include "platform/vcl/Vcl.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Framea1.h"
#include "vesk/shell/Frameb1.h"
#include "vesk/shell/Framed1.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framegroup.h"
#include "vesk/shell/Framem1.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Framereporting.h"
#include "vesk/shell/Frameshifts.h"
#include "vesk/shell/Framet1.h"
#include "vesk/shell/Framew1.h"
#include "vesk/shell/Framew2.h"
#include "vesk/shell/Framew3.h"
#include "vesk/shell/Framew4.h"
#include "vesk/shell/Main.h"
#include "vesk/shell/Moduleformnew.h"

namespace {

using namespace ModuleTypes;

bool IsWType(int t) { return t >= 32 && t <= 47; }
bool IsPlcType(int t) { return t == P1 || t == P2 || t == B1; }
bool IsPhoneType(int t) { return t == T1 || IsWType(t); }
bool IsEmailType(int t) { return t == P1 || t == P2 || t == B1 || t == 32 || t == 34 || t == 35; }

// The model suffix of a module type with a page and a caption ("M1" ...),
// empty for the others.
std::string ModelSuffix(int t) {
  switch (t) {
    case M1: return "M1";
    case 32: return "W1";
    case 33: return "W2";
    case 34: return "W3";
    case 35: return "W4";
    case T1: return "T1";
    case D1: return "D1";
    case A1: return "A1";
    case P1: return "P1";
    case P2: return "P2";
    case B1: return "B1";
    default: return "";
  }
}

// The primary and backup callout port of one kind: a port whose slot no
// longer holds a module of the kind is cleared, and a remaining backup
// moves to an empty primary.
void CheckPorts(int& primary, int& backup, const int* types, bool (*fits)(int)) {
  if (primary != 0 && !fits(types[primary & 15])) primary = 0;
  if (backup != 0 && !fits(types[backup & 15])) {
    backup = 0;
  } else if (backup != 0 && primary == 0) {
    primary = backup;
    backup = 0;
  }
}

// Empty ports take the first slots that hold a module of the kind: the
// primary the first, the backup the next one that is not the primary (or
// the primary itself when there is none).
void ChoosePorts(int& primary, int& backup, const int* types, bool (*fits)(int)) {
  int k = 1;
  if (primary == 0) {
    for (; k < 16; ++k)
      if (fits(types[k])) {
        primary = k++;
        break;
      }
  }
  if (backup == 0) {
    for (; k < 16; ++k)
      if (fits(types[k]) && k != primary) {
        backup = k;
        break;
      }
  }
  if (backup == 0) backup = primary;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

void TMainForm::ShowPage(int page) {
  EnableBinary->SetVisible(false);
  ReadDiagsBtn->Hide();
  HardwarePanel->SetVisible(page == 0);
  HardwareBtnPanel->SetVisible(page == 0);
  OperationPanel->SetVisible(page == 1);
  OperationBtnPanel->SetVisible(page == 1);
  ConnectPanel->SetVisible(page == 2);
  ConnectBtnPanel->SetVisible(page == 2);
  if (page == 0) {
    HardwarePanel->SetFocus();
    SetHelpContext(HardwarePanel->HelpContext());
    for (vcl::TSpeedButton* b : ModuleBtn)
      if (b->Down()) {
        ModuleBtnClick(b);
        break;
      }
  } else if (page == 1) {
    OperationPanel->SetFocus();
    SetHelpContext(OperationPanel->HelpContext());
  } else {
    const std::pair<vcl::TSpeedButton*, vcl::TGroupBox*> boxes[] = {
        {VocabularyBtn, VocabularyGroupBox}, {UserVoicesBtn, UserVoicesGroupBox}, {DatabaseBtn, DatabaseGroupBox},
        {MonitorBtn, MonitorGroupBox},       {SysInfoBtn, SysInfoGroupBox},       {SysClockBtn, SysClockGroupBox},
        {WirelessBtn, WirelessGroupBox},     {EventLogBtn, EventLogGroupBox}};
    for (const auto& [button, box] : boxes) box->SetVisible(button->Down());
    EnableBinary->SetVisible(SysInfoBtn->Down());
    ConnectPanel->SetFocus();
    SetHelpContext(ConnectPanel->HelpContext());
    if (PgmForm) MonitorBlockBox->SetItemIndex(PgmForm->MonitorBlock);
  }
}

void TMainForm::HardwarePageBtnClick(vcl::TObject*) { ShowPage(0); }

void TMainForm::OperationPageBtnClick(vcl::TObject*) {
  QScopedValueRollback<bool> clicking(inOperationClick_, true);
  operationShown_ = true;
  ShowPage(1);
  // The pages are built when the window first shows them; one built later
  // fills itself as this fills it (OperationPageBuilt).
  if (isVisible()) {
    FrameGeneral.get();
    FrameReports.get();
    FrameGroup.get();
    FrameDirectory.get();
  }
  TFrameGeneral* general = FrameGeneral.Built();
  TFrameReports* reports = FrameReports.Built();
  TFrameGroup* groupPage = FrameGroup.Built();
  if (general) general->SetVisible(GeneralBtn->Down());
  FrameShifts->SetVisible(ShiftsBtn->Down());
  if (reports) reports->SetVisible(ReportsBtn->Down());
  const bool group = !GeneralBtn->Down() && !ShiftsBtn->Down() && !ReportsBtn->Down();
  if (groupPage) groupPage->SetVisible(group);
  int help = groupPage ? groupPage->HelpContext() : TFrameGroup::PageHelpContext;
  if (GeneralBtn->Down()) help = general ? general->HelpContext() : TFrameGeneral::PageHelpContext;
  else if (ShiftsBtn->Down()) help = FrameShifts->HelpContext();
  else if (ReportsBtn->Down()) help = reports ? reports->HelpContext() : TFrameReports::PageHelpContext;
  if (group && groupPage) groupPage->ShowGroup(ShownGroup());
  OperationPanel->SetHelpContext(help);
  // (Showing a group may have built the directory page.)
  if (TFrameDirectory* directory = FrameDirectory.Built()) directory->ShowDirectory();
  if (general) general->ShowSettings();
  FrameShifts->ShowSettings();
  if (reports) reports->ShowSettings();
  SetHelpContext(OperationPanel->HelpContext());
}

int TMainForm::ShownGroup() const {
  for (int i = 7; i > 0; --i)
    if (GroupBtn[i]->Down()) return i;
  return 0;
}

void TMainForm::MenuConnectClick(vcl::TObject*) { ShowPage(2); }

void TMainForm::FrameDirectorydir_list_boxClick(vcl::TObject* Sender) { FrameDirectory->dir_list_boxClick(Sender); }

void TMainForm::MenuGeneralClick(vcl::TObject*) {
  OperationPageBtn->SetDown(true);
  GeneralBtn->SetDown(true);
  OperationPageBtnClick(OperationPageBtn);
}

void TMainForm::MenuShiftsClick(vcl::TObject*) {
  OperationPageBtn->SetDown(true);
  ShiftsBtn->SetDown(true);
  OperationPageBtnClick(OperationPageBtn);
}

void TMainForm::MenuGroupClick(vcl::TObject* Sender) {
  int g = 1;
  if (auto* c = dynamic_cast<vcl::TComponent*>(Sender)) g = c->Tag();
  if (g < 1 || g > 8) g = 1;
  OperationPageBtn->SetDown(true);
  GroupBtn[g - 1]->SetDown(true);
  OperationPageBtnClick(OperationPageBtn);
}

void TMainForm::HardwareToolButtonClick(vcl::TObject*) {
  HardwarePageBtn->SetDown(true);
  HardwarePageBtnClick(HardwarePageBtn);
  ModuleBtn[0]->SetDown(true);
  ModuleBtnClick(ModuleBtn[0]);
}

void TMainForm::MenuChangeModuleClick(vcl::TObject*) {
  HardwarePageBtn->SetDown(true);
  HardwarePageBtnClick(HardwarePageBtn);
  ChangeModuleBtnClick(ChangeModuleBtn);
}

// ---------------------------------------------------------------------------
// Module slots

void TMainForm::ModuleBtnClick(vcl::TObject* Sender) {
  if (auto* b = dynamic_cast<vcl::TSpeedButton*>(Sender)) SelectModule(b->Tag());
}

void TMainForm::SelectModule(int slot) {
  ShowModuleProperties(slot);
  FramePointGrid->SetTopRow(slot * 16 + 1);
}

TModuleFrame* TMainForm::ModulePageOf(int t) const {
  switch (t) {
    case M1: return FrameM1;
    case 32: return FrameW1;
    case 33: return FrameW2;
    case 34: return FrameW3;
    case 35: return FrameW4;
    case T1: return FrameT1;
    case D1: return FrameD1;
    case A1: return FrameA1;
    case P1: return FrameP1;
    case P2: return FrameP2;
    case B1: return FrameB1;
    default: return nullptr;
  }
}

void TMainForm::FrameReportsActivitySummaryEmailCheckBoxClick(vcl::TObject* Sender) {
  FrameReports->ActivitySummaryEmailCheckBoxClick(Sender);
}

void TMainForm::FrameP2TcpSlaveIdEditChange(vcl::TObject* Sender) { FrameP2->TcpSlaveIdEditChange(Sender); }
void TMainForm::FrameP2Protocol232_SlaveIdEditChange(vcl::TObject* Sender) {
  FrameP2->Protocol232_SlaveIdEditChange(Sender);
}
void TMainForm::FrameP2Protocol485_SlaveIdEditChange(vcl::TObject* Sender) {
  FrameP2->Protocol485_SlaveIdEditChange(Sender);
}

std::vector<TModuleFrame*> TMainForm::ModulePages() const {
  std::vector<TModuleFrame*> built;
  for (TModuleFrame* f : {static_cast<TModuleFrame*>(FrameA1.Built()), static_cast<TModuleFrame*>(FrameB1.Built()),
                          static_cast<TModuleFrame*>(FrameD1.Built()), static_cast<TModuleFrame*>(FrameM1.Built()),
                          static_cast<TModuleFrame*>(FrameP1.Built()), static_cast<TModuleFrame*>(FrameP2.Built()),
                          static_cast<TModuleFrame*>(FrameT1.Built()), static_cast<TModuleFrame*>(FrameW1.Built()),
                          static_cast<TModuleFrame*>(FrameW2.Built()), static_cast<TModuleFrame*>(FrameW3.Built()),
                          static_cast<TModuleFrame*>(FrameW4.Built())})
    if (f) built.push_back(f);
  return built;
}

void TMainForm::ShowModuleProperties(int slot) {
  // A page not built yet is hidden already.
  for (TModuleFrame* f : ModulePages()) f->HideModule();
  const int type = table::Module(slot).ModuleType;
  TModuleFrame* page = ModulePageOf(type);
  if (!page) {
    ModulePropertiesGroupBox->SetCaption(" - ");
    return;
  }
  page->LoadModule(slot);
  page->SetFocus();
  HardwarePanel->SetHelpContext(page->HelpContext());
  ModulePropertiesGroupBox->SetCaption("Module Properties:  M7340-" + ModelSuffix(type) +
                                       " (address=" + std::to_string(slot) + ")");
}

void TMainForm::ShowModuleFrame(int slot) {
  const int type = table::General().ModuleList[slot];
  TModuleFrame* page = type >= 35 && type <= 40 ? FrameW4.get() : ModulePageOf(type);
  if (page) page->Show();
}

void TMainForm::RefreshModuleButtons() {
  int i = 0;
  for (int j = 0; j < 16; ++j)
    if (table::General().ModuleList[j] != 0) SetModuleButton(i++, j, true);
  for (; i < 16; ++i) SetModuleButton(i, 0, false);
}

void TMainForm::ShowPoints(int first, int last) { FramePointGrid->ShowPoints(first, last); }

void TMainForm::FramePointGridHelpPointClick(vcl::TObject* Sender) { FramePointGrid->HelpPointClick(Sender); }

void TMainForm::SetModuleButton(int button, int slot, bool show) {
  vcl::TSpeedButton* b = ModuleBtn[button];
  if (!show) {
    b->Hide();
    return;
  }
  const int type = table::Module(slot).ModuleType;
  const std::string n = std::to_string(slot);
  const std::string tail = "\nClick to show properties";
  std::string caption, hint;
  if (type == 0) {
    caption = "(" + n + ")  empty";
    hint = "Module is empty" + n + tail;
  } else if (type >= 32 && type <= 40) {
    const std::string model = "M7340-W" + std::to_string(type - 31);
    caption = "(" + n + ")  " + model + " ";
    hint = "Module = " + model + "\nAddress = " + n + tail;
  } else if (type == M1 || type == T1 || type == D1 || type == A1 || type == P1 || type == P2 || type == B1) {
    const std::string model = "M7340-" + ModelSuffix(type);
    caption = "(" + n + ")  " + model + "  ";
    hint = "Module = " + model + "\nAddress = " + n + tail;
  } else {
    caption = " - ";
    hint = " - " + n + tail;
  }
  b->SetTag(slot);
  b->SetCaption(caption);
  b->SetHint(hint);
  b->Show();
}

void TMainForm::RefreshViews() {
  // Not while an operation is under way.
  if (PgmForm && PgmForm->TimeSliceTimer.Enabled()) return;
  ShowPage(0);
  HardwarePageBtn->SetDown(true);
  GeneralBtn->SetDown(true);
  OperationPageBtnClick(OperationPageBtn);
  DatabaseBtn->SetDown(true);
  RefreshModuleButtons();
  FramePointGrid->ShowPoints(0, 511);
  HardwarePageBtnClick(HardwarePageBtn);
  RefreshModuleButtons();
  SelectModule(0);
  ModuleBtn[0]->SetDown(true);
  WizardStep->SetItemIndex(0);
  WizardStepChange(this);
}

void TMainForm::ClearModuleSlot(int slot, int owner, int protocol) {
  AlmBlockDbaseObject& block = table::Block(slot);
  block.SetDefaults(slot, owner, BlockKinds::Bit, protocol);
  block.Encode(&Changed);
  for (int k = 0; k < 16; ++k) table::Point(16 * slot + k).SetType(PointTypes::PlcBit, 16 * slot + k, 0);
}

// ---------------------------------------------------------------------------
// Add / Remove Modules

void TMainForm::ChangeModuleBtnClick(vcl::TObject*) {
  ModuleFormNew = new TModuleFormNew(this);
  if (ModuleFormNew->ShowModal() == vcl::mrOk) ApplyModuleChoice(ModuleFormNew->ModuleTypes);
  delete ModuleFormNew;
  ModuleFormNew = nullptr;
  RefreshModuleButtons();
  FramePointGrid->ShowPoints(0, 511);
  SelectModule(0);
  ModuleBtn[0]->SetDown(true);
}

void TMainForm::ApplyModuleChoice(const int (&chosen)[16]) {
  GeneralDbaseObject& general = table::General();
  int* types = general.ModuleList;

  // The PLC module before the change (the last slot holding one).
  int old = 255;
  for (int i = 1; i < 16; ++i)
    if (IsPlcType(types[i])) old = i;

  // The protocol the PLC module gives the blocks, and its slot.
  int protocol = 255, plc = 255;
  for (int i = 1; i < 16; ++i) {
    if (chosen[i] == P1) {
      protocol = i == old ? table::Module(i).Byte9 : 0;
      plc = i;
    } else if (chosen[i] == P2 || chosen[i] == B1) {
      protocol = 255;
      plc = i;
    }
  }

  for (int i = 1; i < 16; ++i) {
    ExpandDbaseObject& module = table::Module(i);
    const int type = chosen[i];
    if (type == module.ModuleType) continue;
    const int previous = types[i];
    switch (type) {
      case Empty:
        module.SetModuleType(0);
        ClearModuleSlot(i, plc, protocol);
        break;
      case 32: case 33: case 34: case 35:
        module.SetModuleType(type);
        if (previous != T1 && !IsWType(previous)) ModulePageOf(type)->SetNewModuleDefaults(i, i, protocol);
        break;
      case T1:
        module.SetModuleType(type);
        if (!IsWType(previous)) FrameT1->SetNewModuleDefaults(i, i, protocol);
        break;
      case D1:
      case A1:
        module.SetModuleType(type);
        ModulePageOf(type)->SetNewModuleDefaults(i, i, protocol);
        break;
      case P1:
        module.SetModuleType(type);
        FrameP1->SetNewModuleDefaults(i, i, protocol);
        general.Rs232Protocol = protocol;
        general.Rs485Protocol = protocol;
        break;
      case P2:
        if (module.ModuleType == P1) FrameP2->ConvertFromP1(i);
        else FrameP2->SetNewModuleDefaults(i, i, protocol);
        module.SetModuleType(P2);
        break;
      default:
        break;
    }
    types[i] = type;
  }

  if (old == 255 && plc != 255) {
    // A PLC module appeared: it owns every free block and its own; with a
    // slave protocol it also serves the other modules' blocks.
    for (int j = 0; j < 32; ++j) {
      AlmBlockDbaseObject& block = table::Block(j);
      if (block.ModuleSlot == 255 || j == plc) {
        block.SetDefaults(j, plc, BlockKinds::Bit, protocol);
        block.PollByte1 = block.PollByte2 = 240;
        for (int k = 0; k < 16; ++k) table::Point(16 * j + k).SetType(PointTypes::PlcBit, 16 * j + k, 0);
      } else if ((protocol & 0x08) == 0) {
        block.StartRegister = 16 * j;
        block.Protocol = protocol;
        const int owner = block.ModuleSlot >= 0 && block.ModuleSlot < 16 ? table::Module(block.ModuleSlot).ModuleType : -1;
        if (owner == M1 || owner == A1) {
          block.RegisterType = 4;
          block.Kind = BlockKinds::Analog;
        } else if ((owner >= 32 && owner <= 40) || owner == T1 || owner == D1 || owner == 96 || owner == 112) {
          block.RegisterType = 0;
          block.Kind = BlockKinds::Bit;
        }
      }
    }
  }
  if (old != 255 && plc == 255) {
    // The PLC module went: its blocks are freed.
    for (int k = 0; k < 32; ++k) {
      AlmBlockDbaseObject& block = table::Block(k);
      if (k == old || block.ModuleSlot == old) {
        block.SetDefaults(k, 255, BlockKinds::Unused, protocol);
        for (int p = 0; p < 16; ++p) table::Point(16 * k + p).SetType(PointTypes::Unused, 16 * k + p, 0);
      } else {
        block.RegisterType = 255;
      }
    }
    general.SetEmailDefaults();
  }
  PlcProtocol = protocol;
  PlcModuleSlot = plc;

  auto isRadio = [](int t) { return t == T1; };
  CheckPorts(general.PhonePortPrimary, general.PhonePortSecondary, types, IsPhoneType);
  CheckPorts(general.RadioPortPrimary, general.RadioPortSecondary, types, +isRadio);
  CheckPorts(general.EmailPortPrimary, general.EmailPortSecondary, types, IsEmailType);
  auto isPhone = [](int t) { return t == T1 || (t >= 32 && t <= 35); };
  ChoosePorts(general.PhonePortPrimary, general.PhonePortSecondary, types, +isPhone);
  ChoosePorts(general.RadioPortPrimary, general.RadioPortSecondary, types, +isRadio);
  ChoosePorts(general.EmailPortPrimary, general.EmailPortSecondary, types, IsEmailType);

  if (general.CipAssembly < 101 || general.CipAssembly > 199 || general.TcpSlaveAvailable == 0 ||
      general.TcpMasterAvailable == 0) {
    general.CipAssembly = 110;
    general.TcpSlaveAvailable = 1;
    general.TcpMasterAvailable = 1;
  }
  general.Encode(&Changed);
  // As loading does: the general settings take the placed PLC module's
  // Ethernet flag.
  CopyPlcModuleEthernetFlag(&Changed);
}
