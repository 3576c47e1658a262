#include "vesk/editors/Plcaddr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <set>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Plcaddressrules.h"
#include "vesk/shell/Cipref.h"
#include "platform/vcl/Placement.h"

namespace {

namespace P = BlockProtocols;
namespace K = BlockKinds;

struct ProtocolItem {
  int code;
  const char* text;
  const char* hint;  // the protocol group's tool tip
};
constexpr ProtocolItem kProtocols[] = {
    {P::RtuSlave, "Modbus RTU Slave", "RTU SLAVE"},   {P::RtuMaster, "Modbus RTU Master", "RTU MASTER"},
    {P::Df1Plc5, "AB DF1 - PLC5", "DF1 for PLC5"},    {P::Df1Slc500, "AB DF1 - SLC500", "DF1 for SLC500"},
    {P::TcpSlave, "Modbus TCP Slave", "TCP SLAVE"},   {P::EtherNetIp, "EtherNet/IP Adapter", "CIP ADAPTER"},
    {P::TcpMaster, "Modbus TCP Master", "TCP MASTER"}, {P::None, "Unused", "default"},
};

const ProtocolItem* FindProtocol(int code) {
  for (const ProtocolItem& p : kProtocols)
    if (p.code == code) return &p;
  return nullptr;
}

constexpr const char* kBit = "bit";
constexpr const char* kAnalog = "analog";
constexpr const char* kAnalogWrite = "analog (write)";
constexpr const char* kBitArray = "bit array";
constexpr const char* kUnused = "unused";

bool IsSlave(int p) { return p == P::RtuSlave || p == P::TcpSlave; }

void SetIp(int (&to)[4], const int (&from)[4]) {
  for (int k = 0; k < 4; ++k) to[k] = from[k];
}

}  // namespace

std::string TPlcAddrForm::ProtocolText(int protocol) {
  const ProtocolItem* p = FindProtocol(BaseProtocol(protocol));
  return p ? p->text : "unknown";
}

int TPlcAddrForm::ProtocolOfText(const std::string& text) {
  for (const ProtocolItem& p : kProtocols)
    if (text == p.text) return p.code;
  return P::None;
}

TPlcAddrForm::TPlcAddrForm(QWidget* owner) : vcl::TForm(owner, "PlcAddrForm") {
  using namespace vcl;
  SetCaption(FormCaption);
  vcl::UseOwnerWindowFont(*this, owner);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  SetHelpContext(HelpTopic);

  auto* layout = new QVBoxLayout(this);
  auto label = [](QWidget* parent, const char* name, const char* caption, TControl* buddy) {
    auto* l = new TLabel(parent, name, caption);
    if (buddy) l->SetFocusControl(buddy);
    return l;
  };

  // Block Reference
  BlockRefGroupBox = new TGroupBox(this, "BlockRefGroupBox", "Block Reference");
  auto* ref = new QGridLayout(BlockRefGroupBox);
  auto readOnly = [&](const char* name, int width) {
    auto* e = new TEdit(BlockRefGroupBox, name);
    e->SetReadOnly(true);
    e->SetWidth(width);
    return e;
  };
  block_num = readOnly("block_num", 48);
  module_type = readOnly("module_type", 48);
  point_start = readOnly("point_start", 56);
  point_end = readOnly("point_end", 56);
  ref->addWidget(label(BlockRefGroupBox, "BlockNumLabel", "Block Number", block_num), 0, 0);
  ref->addWidget(block_num, 0, 1);
  ref->addWidget(label(BlockRefGroupBox, "ModuleTypeLabel", "Module Type", module_type), 0, 2);
  ref->addWidget(module_type, 0, 3);
  ref->addWidget(label(BlockRefGroupBox, "PointStartLabel", "Alarm Numbers", point_start), 1, 0);
  ref->addWidget(point_start, 1, 1);
  ref->addWidget(label(BlockRefGroupBox, "PointEndLabel", "to", point_end), 1, 2);
  ref->addWidget(point_end, 1, 3);
  ref->setColumnStretch(4, 1);
  layout->addWidget(BlockRefGroupBox);

  // Block Communications
  BlockCommGroupBox = new TGroupBox(this, "BlockCommGroupBox", "Block Communications");
  BlockCommGroupBox->SetHint("default");
  auto* comm = new QGridLayout(BlockCommGroupBox);
  ProtocolList = new TComboBox(BlockCommGroupBox, "ProtocolList");
  ProtocolList->SetWidth(170);
  type_box = new TComboBox(BlockCommGroupBox, "type_box");
  type_box->SetWidth(120);
  comm->addWidget(label(BlockCommGroupBox, "ProtocolLabel", "Protocol", ProtocolList), 0, 0);
  comm->addWidget(ProtocolList, 0, 1);
  comm->addWidget(label(BlockCommGroupBox, "TypeLabel", "Data Type", type_box), 1, 0);
  comm->addWidget(type_box, 1, 1);
  comm->setColumnStretch(2, 1);
  layout->addWidget(BlockCommGroupBox);

  // Block Location
  BlockLocationGroupBox = new TGroupBox(this, "BlockLocationGroupBox", "Block Location");
  auto* loc = new QGridLayout(BlockLocationGroupBox);
  IP_address = new TMaskEdit(BlockLocationGroupBox, "IP_address");
  IP_address->SetEditMask("999.999.999.999");
  IP_address->SetMaxLength(15);
  IP_address->SetWidth(130);
  IpLabel = label(BlockLocationGroupBox, "IpLabel", "IP Address", IP_address);
  unit_id = new TEdit(BlockLocationGroupBox, "unit_id");
  unit_id->SetMaxLength(3);
  unit_id->SetWidth(48);
  assemblyList = new TComboBox(BlockLocationGroupBox, "assemblyList");
  assemblyList->SetWidth(130);
  assemblyList->setPlaceholderText("select");
  UnitIdLabel = label(BlockLocationGroupBox, "UnitIdLabel", "Unit ID", unit_id);
  CipAssemblyRefBtn = new TButton(BlockLocationGroupBox, "CipAssemblyRefBtn");
  CipAssemblyRefBtn->SetCaption("Assembly\nReference");
  CipAssemblyRefBtn->SetHint("Show available Assemblies");
  address = new TEdit(BlockLocationGroupBox, "address");
  address->SetMaxLength(14);
  address->SetWidth(130);
  AddressLabel = label(BlockLocationGroupBox, "AddressLabel", "Start Address", address);
  OffsetUnitsLabel = label(BlockLocationGroupBox, "OffsetUnitsLabel", "words", nullptr);
  AltAddress = new TEdit(BlockLocationGroupBox, "AltAddress");
  AltAddress->SetReadOnly(true);
  AltAddress->SetWidth(130);
  AltAddrLabel = label(BlockLocationGroupBox, "AltAddrLabel", "Alt Address", AltAddress);
  ShowAltAddr = new TCheckBox(BlockLocationGroupBox, "ShowAltAddr", "Show Alt Address");
  AltAddrText = label(BlockLocationGroupBox, "AltAddrText",
                      "An alternate set of registers is provided so bit arrays can be accessed sequentially", nullptr);
  AltAddrText->SetWordWrap(true);
  AltAddrText->Font().SetColor(clBlue);
  auto* unitRow = new QHBoxLayout;
  unitRow->addWidget(unit_id);
  unitRow->addWidget(assemblyList);
  unitRow->addStretch(1);
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(address);
  addressRow->addWidget(OffsetUnitsLabel);
  addressRow->addStretch(1);
  loc->addWidget(IpLabel, 0, 0);
  loc->addWidget(IP_address, 0, 1);
  loc->addWidget(UnitIdLabel, 1, 0);
  loc->addLayout(unitRow, 1, 1);
  loc->addWidget(CipAssemblyRefBtn, 1, 2, 2, 1);
  loc->addWidget(AddressLabel, 2, 0);
  loc->addLayout(addressRow, 2, 1);
  loc->addWidget(AltAddrLabel, 3, 0);
  loc->addWidget(AltAddress, 3, 1);
  loc->addWidget(ShowAltAddr, 3, 2);
  loc->addWidget(AltAddrText, 4, 0, 1, 3);
  loc->setColumnStretch(1, 1);
  layout->addWidget(BlockLocationGroupBox);

  EditingLockedLabel =
      label(this, "EditingLockedLabel", "Only the highest numbered block of an Assembly can be modified.", nullptr);
  EditingLockedLabel->Font().SetColor(clBlue);
  layout->addWidget(EditingLockedLabel);

  auto* buttons = new QHBoxLayout;
  OkBtn = new TButton(this, "OkBtn", "OK");
  OkBtn->SetDefault(true);
  OkBtn->SetModalResult(mrOk);
  CancelBtn = new TButton(this, "CancelBtn", "Cancel");
  CancelBtn->SetCancel(true);
  CancelBtn->SetModalResult(mrCancel);
  HelpBtn = new TButton(this, "HelpBtn", "Help");
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  OnShow = Bind(this, &TPlcAddrForm::FormShow);
  OnHelp = Bind(this, &TPlcAddrForm::FormHelp);
  HelpBtn->OnClick = Bind(this, &TPlcAddrForm::HelpBtnClick);
  ProtocolList->OnChange = Bind(this, &TPlcAddrForm::ProtocolListChange);
  type_box->OnChange = Bind(this, &TPlcAddrForm::type_boxChange);
  unit_id->OnExit = Bind(this, &TPlcAddrForm::unit_idExit);
  IP_address->OnExit = Bind(this, &TPlcAddrForm::IP_addressExit);
  address->OnExit = Bind(this, &TPlcAddrForm::addressExit);
  AltAddress->OnExit = Bind(this, &TPlcAddrForm::addressExit);
  assemblyList->OnChange = Bind(this, &TPlcAddrForm::assemblyListChange);
  CipAssemblyRefBtn->OnClick = Bind(this, &TPlcAddrForm::CipAssemblyRefBtnClick);
  ShowAltAddr->OnClick = Bind(this, &TPlcAddrForm::ShowAltAddrClick);
  OkBtn->OnClick = Bind(this, &TPlcAddrForm::OkBtnClick);
  for (TControl* c : std::initializer_list<TControl*>{ProtocolList, type_box, IP_address, unit_id, address,
                                                      assemblyList, AltAddress})
    c->OnKeyPress = Bind(this, &TPlcAddrForm::FormKeyPress);
}


// ---- loading and storing ------------------------------------------------------

void TPlcAddrForm::LoadBlock(int i, int protocol, bool editable) {
  const AlmBlockDbaseObject& b = table::Block(i);
  UnitId = b.UnitId;
  RegisterType = b.RegisterType;
  FileNumber = b.FileNumber;
  StartRegister = b.StartRegister;
  BitOffset = b.BitOffset;
  Kind = b.Kind;
  ModuleSlot = b.ModuleSlot;
  SetIp(PlcIp, b.PlcIp);
  Protocol = protocol;
  Editable = editable;
  const int none[4] = {};
  if (i > 0 && table::Block(i - 1).Protocol == P::TcpMaster)
    SetIp(DefaultIp, table::Block(i - 1).PlcIp);
  else
    SetIp(DefaultIp, none);
}

bool TPlcAddrForm::BlockChanged(const AlmBlockDbaseObject& b) const {
  bool changed = b.UnitId != UnitId || b.RegisterType != RegisterType || b.FileNumber != FileNumber ||
                 b.StartRegister != StartRegister || b.Protocol != Protocol || b.BitOffset != BitOffset ||
                 b.Kind != Kind || b.ModuleSlot != ModuleSlot;
  for (int k = 0; k < 4; ++k) changed = changed || b.PlcIp[k] != PlcIp[k];
  return changed;
}

void TPlcAddrForm::StoreBlock(AlmBlockDbaseObject& b) const {
  b.UnitId = UnitId;
  b.RegisterType = RegisterType;
  b.FileNumber = FileNumber;
  b.StartRegister = StartRegister;
  b.Protocol = Protocol;
  b.BitOffset = BitOffset;
  b.Kind = Kind;
  b.ModuleSlot = ModuleSlot;
  SetIp(b.PlcIp, PlcIp);
}

// ---- showing ----------------------------------------------------------------------

void TPlcAddrForm::FormShow(vcl::TObject*) {
  ShowAltAddr->SetChecked(MainForm->AltAddr != 0);
  FillProtocolList();
  FillTypeList();
  ShowBlockReference();
  SelectProtocol();
  SelectKind();
  ShowAddressControls();
  if (BaseProtocol(Protocol) == P::EtherNetIp && BlockNumber == 0) {
    ProtocolList->SetEnabled(false);
    LockEtherNetIpBlockZero();
  } else if (ProtocolList->Text() == ProtocolText(P::None)) {
    SetActiveControl(ProtocolList);
  } else if (type_box->Visible() && type_box->Enabled() && type_box->Text() == kUnused) {
    SetActiveControl(type_box);
  }
  EditingLockedLabel->SetVisible(!Editable);
}

void TPlcAddrForm::LockEtherNetIpBlockZero() {
  type_box->SetEnabled(false);
  IP_address->SetEnabled(false);
  assemblyList->SetEnabled(false);
  address->SetEnabled(false);
}

void TPlcAddrForm::FillProtocolList() {
  vcl::TStrings& items = ProtocolList->Items();
  items.Clear();
  if (PageModuleType == ModuleTypes::P1) {
    items.Add(ProtocolText(MainForm->PlcProtocol));
  } else if (PageModuleType == ModuleTypes::P2 && Editable) {
    const GeneralDbaseObject& g = table::General();
    auto port = [&g](int code) { return g.Rs232Protocol == code || g.Rs485Protocol == code; };
    if (OwnerModuleType == ModuleTypes::P2) items.Add(ProtocolText(P::EtherNetIp));
    if (port(P::RtuSlave)) items.Add(ProtocolText(P::RtuSlave));
    if (g.TcpSlaveAvailable) items.Add(ProtocolText(P::TcpSlave));
    if (g.TcpMasterAvailable) items.Add(ProtocolText(P::TcpMaster));
    if (port(P::RtuMaster)) items.Add(ProtocolText(P::RtuMaster));
    if (port(P::Df1Plc5)) {
      items.Add(ProtocolText(P::Df1Plc5));
      items.Add(ProtocolText(P::Df1Slc500));
    }
    items.Add(ProtocolText(P::None));
  } else if (PageModuleType == ModuleTypes::P2) {
    items.Add(ProtocolText(Protocol));
  } else {
    items.Add(ProtocolText(P::None));
  }
  ProtocolList->SetEnabled(Editable);
}

void TPlcAddrForm::SelectProtocol() { ProtocolList->SetItemIndex(ProtocolList->Items().IndexOf(ProtocolText(Protocol))); }

void TPlcAddrForm::FillTypeList() {
  vcl::TStrings& items = type_box->Items();
  items.Clear();
  const int p = BaseProtocol(Protocol);
  if (BlockNumber == 0) {
    const bool write = IsMasterForTypeList(p);
    items.Add(write ? kAnalogWrite : kAnalog);
    type_box->SetColor(write ? vcl::clYellow : vcl::clWindow);
  } else {
    items.Add(kBit);
    if (p != P::EtherNetIp) {
      items.Add(kAnalog);
      items.Add(kBitArray);
    } else if (table::Block(0).FileNumber != 401) {
      items.Add(kAnalog);
    }
    type_box->SetColor(vcl::clWindow);
  }
  items.Add(kUnused);
  type_box->SetEnabled(((OwnerModuleType == ModuleTypes::P1 || OwnerModuleType == ModuleTypes::P2) && Editable) ||
                       (OwnerModuleType == ModuleTypes::M1 && IsMasterForTypeList(p)));
}

void TPlcAddrForm::SelectKind() {
  std::string text;
  switch (Kind) {
    case K::Bit: text = kBit; break;
    case K::Analog:
      text = OwnerModuleType == ModuleTypes::M1 && IsMasterForTypeList(Protocol) ? kAnalogWrite : kAnalog;
      break;
    case K::BitArray: text = kBitArray; break;
    case K::Unused: text = kUnused; break;
  }
  type_box->SetItemIndex(type_box->Items().IndexOf(text));
}

void TPlcAddrForm::ShowBlockReference() {
  const std::string b = std::to_string(BlockNumber);
  block_num->SetText(b);
  const std::string type = ModuleTypeCode(OwnerModuleType);
  if (!type.empty()) module_type->SetText(type);
  point_start->SetText(b + "-1");
  point_end->SetText(b + "-16");
}

void TPlcAddrForm::ShowIp() { IP_address->SetText(FormatIpAddress(PlcIp[0], PlcIp[1], PlcIp[2], PlcIp[3])); }

void TPlcAddrForm::ShowAddressControls() {
  // Which controls the protocol shows and enables; each control is set once
  // at the end, so that a control keeps the focus while it stays shown.
  std::set<vcl::TControl*> shown, enabled;
  auto show = [&](std::initializer_list<vcl::TControl*> controls, bool enable) {
    for (vcl::TControl* c : controls) {
      shown.insert(c);
      if (enable) enabled.insert(c);
    }
  };
  UnitIdLabel->SetCaption("Unit ID");
  UnitIdLabel->SetFocusControl(unit_id);
  AddressLabel->SetCaption("Start Address");
  bool typeListShown = true;
  if (Kind != K::Unused) {
    const int p = BaseProtocol(Protocol);
    switch (p) {
      case P::RtuMaster:
      case P::Df1Plc5:
      case P::Df1Slc500:
      case P::TcpMaster:
        if (p == P::TcpMaster) show({IP_address, IpLabel}, true);
        show({unit_id, UnitIdLabel, address, AddressLabel}, true);
        UnitIdLabel->SetCaption(p == P::Df1Plc5 || p == P::Df1Slc500 ? "Station Id" : "Unit Id");
        ShowMasterAddress();
        break;
      case P::RtuSlave:
      case P::TcpSlave:
        if (p == P::TcpSlave) show({IP_address, IpLabel}, false);
        show({unit_id, UnitIdLabel, address, AddressLabel}, false);
        if (OwnerModuleType == ModuleTypes::M1 && PageModuleType == ModuleTypes::P1) enabled.insert(unit_id);
        if (ShowSlaveAddress()) show({AltAddress, AltAddrLabel, AltAddrText, ShowAltAddr}, false);
        break;
      case P::EtherNetIp:
        show({IP_address, IpLabel, assemblyList, CipAssemblyRefBtn, address, AddressLabel, OffsetUnitsLabel,
              UnitIdLabel},
             false);
        if (Editable) enabled.insert(assemblyList);
        UnitIdLabel->SetCaption("Output Assembly");
        UnitIdLabel->SetFocusControl(assemblyList);
        AddressLabel->SetCaption("Data Offset");
        FillAssemblyList();
        OffsetUnitsLabel->SetCaption(FileNumber >= 301 && FileNumber <= 316 ? "bits" : "words");
        break;
      default:
        typeListShown = false;
        break;
    }
  }
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{IP_address, unit_id, address}) {
    c->SetVisible(shown.count(c) != 0);
    c->SetEnabled(enabled.count(c) != 0);
  }
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{IpLabel, UnitIdLabel, AddressLabel, CipAssemblyRefBtn,
                                                                OffsetUnitsLabel, AltAddress, AltAddrLabel,
                                                                AltAddrText, ShowAltAddr})
    c->SetVisible(shown.count(c) != 0);
  assemblyList->SetVisible(shown.count(assemblyList) != 0);
  if (shown.count(assemblyList)) assemblyList->SetEnabled(enabled.count(assemblyList) != 0);
  type_box->SetVisible(typeListShown);
  ColourAddressEdits();
}

void TPlcAddrForm::ShowMasterAddress() {
  ShowIp();
  unit_id->SetText(std::to_string(UnitId));
  const int p = BaseProtocol(Protocol);
  if (p == P::Df1Plc5 || p == P::Df1Slc500)
    address->SetText(Df1AddressText(p, RegisterType, FileNumber, StartRegister, BitOffset, Kind));
  else
    address->SetText(ModbusAddressText(RegisterType, StartRegister));
  address->SetHint(AddressFormatHint(p, Kind));
}

bool TPlcAddrForm::ShowSlaveAddress() {
  bool alternate = false;
  if (Kind == K::Analog || Kind == K::BitArray) {
    RegisterType = 4;
    address->SetText(ModbusAddressText(4, StartRegister));
    if (Kind == K::BitArray) {
      // The module also serves each bit array as one register of the block
      // of registers from 40513.
      AltAddress->SetText(std::to_string(StartRegister / 16 + 40513));
      alternate = true;
    }
  } else {
    RegisterType = 0;
    address->SetText(ModbusAddressText(0, StartRegister));
  }
  ShowIp();
  unit_id->SetText(std::to_string(UnitId));
  address->SetHint("");
  return alternate;
}

void TPlcAddrForm::ColourAddressEdits() {
  if (!AltAddress->Visible()) {
    address->SetColor(vcl::clWindow);
  } else if (ShowAltAddr->Checked()) {
    address->SetColor(vcl::clSilver);
    AltAddress->SetColor(vcl::clWindow);
  } else {
    address->SetColor(vcl::clWindow);
    AltAddress->SetColor(vcl::clSilver);
  }
}

void TPlcAddrForm::ShowAltAddrClick(vcl::TObject*) { ColourAddressEdits(); }

// ---- changes ----------------------------------------------------------------------

void TPlcAddrForm::ProtocolListChange(vcl::TObject*) {
  if (!ProtocolList->Focused()) return;
  const int chosen = ProtocolOfText(ProtocolList->Text());
  if (chosen == BaseProtocol(Protocol)) return;
  Protocol = chosen;
  const GeneralDbaseObject& g = table::General();
  if (IsSlave(chosen)) {
    RegisterType = Kind != K::Bit ? 4 : 0;
    StartRegister = BlockNumber * 16;
  }
  if (chosen == P::TcpMaster) SetIp(PlcIp, DefaultIp);
  if (chosen == P::TcpSlave || chosen == P::EtherNetIp) SetIp(PlcIp, g.PlcIp);
  if (chosen == P::TcpMaster || chosen == P::RtuMaster) {
    UnitId = table::Block(BlockNumber).UnitId;
  } else if (chosen == P::TcpSlave) {
    UnitId = g.TcpSlaveUnitId;
  } else if (chosen == P::RtuSlave) {
    if (g.Rs232Protocol == P::RtuSlave)
      UnitId = g.Rs232UnitId;
    else if (g.Rs485Protocol == P::RtuSlave)
      UnitId = g.Rs485UnitId;
  }
  if (chosen == P::EtherNetIp) {
    int kind = 0, instance = 0, offset = 0;
    if (DefaultCipPlacement(kind, instance, offset)) {
      Kind = kind;
      FileNumber = instance;
      StartRegister = offset;
    } else {
      Kind = BlockNumber == 0 ? K::Analog : K::Bit;
      FileNumber = 0;
      StartRegister = 0;
    }
  }
  // The kinds on offer follow the protocol.
  FillTypeList();
  SelectKind();
  ShowAddressControls();
  const ProtocolItem* item = FindProtocol(chosen);
  BlockCommGroupBox->SetHint(item ? item->hint : "default");
  if (chosen == P::EtherNetIp && BlockNumber == 0) LockEtherNetIpBlockZero();
}

void TPlcAddrForm::type_boxChange(vcl::TObject*) {
  if (!type_box->Focused()) return;
  const std::string text = type_box->Text();
  if (text == kBit)
    Kind = K::Bit;
  else if (text == kAnalog || text == kAnalogWrite)
    Kind = K::Analog;
  else if (text == kBitArray)
    Kind = K::BitArray;
  else if (text == kUnused)
    Kind = K::Unused;
  ShowAddressControls();
}

void TPlcAddrForm::unit_idExit(vcl::TObject*) {
  const std::string text = unit_id->Text();
  if (CheckIntegerEdit(text, 0, 65535, false)) {
    UnitId = platform::StrToIntDef(text, UnitId);
    unit_id->Font().SetColor(vcl::clWindowText);
  } else {
    unit_id->Font().SetColor(vcl::clRed);
  }
}

void TPlcAddrForm::IP_addressExit(vcl::TObject*) {
  int a, b, c, d;
  if (ParseIpAddress(IP_address->Text(), a, b, c, d)) {
    const int ip[4] = {a, b, c, d};
    SetIp(PlcIp, ip);
  } else if (IP_address->CanFocus()) {
    IP_address->SetFocus();
  }
}

void TPlcAddrForm::addressExit(vcl::TObject*) {
  const std::string text = platform::UpperCase(platform::Trim(address->Text()));
  address->SetText(text);
  const int p = BaseProtocol(Protocol);
  bool applied = true;
  if (p == P::Df1Plc5 || p == P::Df1Slc500) {
    if (Kind == K::Unused) return;
    const bool valid = CheckDf1Address(text, p, Kind, false);
    applied = valid && (Kind == K::Bit || (!text.empty() && text[0] == 'N'));
    if (applied) {
      const Df1Address a = ReadDf1Address(text, p == P::Df1Plc5);
      if (a.Letter == 'I') FileNumber = 1;
      if (a.Letter == 'O') FileNumber = 0;
      if (a.Letter == 'B' || a.Letter == 'N') FileNumber = a.File;
      RegisterType = a.Letter;
      StartRegister = a.Element;
      BitOffset = Kind == K::Bit ? a.Bit : 0;
    }
  } else if (p == P::RtuMaster || p == P::TcpMaster) {
    int min, max, n;
    ModbusAddressRange(Kind, BlockNumber, min, max);
    applied = TryDecimalToInt(text, n) && n >= min && n <= max;
    if (applied) {
      RegisterType = (n - 1) / 10000;
      StartRegister = (n - 1) % 10000;
    }
  } else {
    return;
  }
  address->Font().SetColor(applied ? vcl::clWindowText : vcl::clRed);
}

void TPlcAddrForm::FormKeyPress(vcl::TObject*, char& Key) {
  if (Key == '\r') {
    Key = 0;
    OkBtn->SetFocus();
  }
}

bool TPlcAddrForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  if (Command == vcl::HELP_CONTEXT || Command == vcl::HELP_CONTEXTPOPUP) vcl::HelpService().ShowContext(Data);
  CallHelp = false;
  return true;
}

void TPlcAddrForm::HelpBtnClick(vcl::TObject*) { vcl::HelpService().ShowContext(HelpTopic); }

void TPlcAddrForm::CipAssemblyRefBtnClick(vcl::TObject*) { ShowCipRef(this); }

// ---- OK -------------------------------------------------------------------------------

void TPlcAddrForm::OkBtnClick(vcl::TObject*) {
  PendingChanges = {};
  if (!Accept()) {
    PendingChanges = {};
    SetModalResult(vcl::mrNone);
  }
}

bool TPlcAddrForm::Accept() {
  if (Protocol == P::None) RegisterType = 255;
  if (Kind == K::BitArray) BitOffset = 0;
  if (IP_address->Visible()) IP_addressExit(IP_address);
  if (unit_id->Visible()) unit_idExit(unit_id);
  if (address->Visible()) addressExit(address);
  const int p = BaseProtocol(Protocol);
  if (p == P::EtherNetIp || p == P::TcpSlave) {
    const GeneralDbaseObject& g = table::General();
    SetIp(PlcIp, g.PlcIp);
    if (PageModuleType == ModuleTypes::P2) UnitId = g.TcpSlaveUnitId;
  }
  if (!Validate()) return false;
  if (!(p == P::EtherNetIp && IsDynamic(FileNumber))) {
    if (Kind == K::BitArray && BlockHasCoilOutputs()) {
      const int answer = platform::MessageBox(
          "Confirm",
          "Changing the BLOCK TYPE to BIT ARRAY will convert all OUTPUT points in this block to INPUTS.\n"
          "Continue?",
          platform::MsgIcon::Warning, platform::mbYesNoCancel);
      if (answer != platform::mrYes) return false;
      PendingChanges.CoilsToInputs = true;
      PendingChanges.CoilBlock = BlockNumber;
    }
    if (Kind == K::Unused) RegisterType = 255;
  }
  if (!DecideHeadRules()) return false;
  MainForm->AltAddr = ShowAltAddr->Checked() ? 1 : 0;
  return true;
}

bool TPlcAddrForm::Validate() {
  const int p = BaseProtocol(Protocol);
  auto refuse = [](vcl::TControl* c) {
    if (c->CanFocus()) c->SetFocus();
    return false;
  };
  switch (p) {
    case P::RtuSlave:
    case P::RtuMaster:
    case P::TcpSlave:
    case P::TcpMaster: {
      if (!unit_id->Visible() && !address->Visible()) return true;
      const bool checkUnit = p == P::TcpSlave || p == P::TcpMaster || unit_id->Enabled();
      if (checkUnit && !CheckIntegerEdit(unit_id->Text(), 1, 255, true)) return refuse(unit_id);
      int min, max;
      ModbusAddressRange(Kind, BlockNumber, min, max);
      if (!CheckDecimalEdit(address->Text(), min, max, true)) return refuse(address);
      return true;
    }
    case P::Df1Plc5:
    case P::Df1Slc500: {
      if (!unit_id->Visible() && !address->Visible()) return true;
      if (!CheckIntegerEdit(unit_id->Text(), 0, 255, true)) return refuse(unit_id);
      const std::string text = address->Text();
      if (!CheckDf1Address(text, p, Kind, true)) return refuse(address);
      const std::string wrongFile = Df1FileTypeError(text.empty() ? ' ' : text[0], Kind);
      if (!wrongFile.empty()) {
        platform::MessageBox("Address Edit", wrongFile, platform::MsgIcon::Error, platform::mbOK);
        return refuse(address);
      }
      return true;
    }
    case P::EtherNetIp: {
      // An unused block has no assembly to be placed in.
      if (Kind == K::Unused) return true;
      const bool family = (Kind == K::Analog && FileNumber >= 201 && FileNumber <= 216) ||
                          (Kind == K::Bit && FileNumber >= 301 && FileNumber <= 316);
      if (address->Text().empty() || !(IsDynamic(FileNumber) || family)) return refuse(assemblyList);
      return true;
    }
    default:
      return true;
  }
}

bool TPlcAddrForm::BlockHasCoilOutputs() const {
  for (int i = 0; i < 16; ++i) {
    const AlarmDbaseObject& point = table::Point(BlockNumber * 16 + i);
    if (point.PointType == 144 && point.KindFlag == 1) return true;
  }
  return false;
}

void TPlcAddrForm::ApplyPendingChanges() {
  const PlcAddrPendingChanges pending = PendingChanges;
  PendingChanges = {};
  if (pending.Block0 != PlcAddrPendingChanges::Block0Kept) {
    AlmBlockDbaseObject& b0 = table::Block(0);
    if (pending.Block0 == PlcAddrPendingChanges::Block0Head) {
      b0.Protocol = P::EtherNetIp;
      b0.RegisterType = 'W';
      b0.FileNumber = pending.HeadInstance;
      b0.Kind = K::Analog;
      b0.StartRegister = 0;
      b0.ModuleSlot = pending.HeadSlot;
      SetIp(b0.PlcIp, pending.HeadIp);
    } else {
      b0.SetDefaults(0, 0, K::Unused, P::None);
      b0.Kind = K::Analog;
    }
    // Encoded now so that the changed flag tells of it.
    b0.Encode(&MainForm->Changed);
  }
  if (pending.CoilsToInputs) {
    for (int i = 0; i < 16; ++i) {
      AlarmDbaseObject& point = table::Point(pending.CoilBlock * 16 + i);
      if (point.PointType != 144) continue;
      point.KindFlag = 0;
      point.Encode(&MainForm->Changed);
    }
  }
}
