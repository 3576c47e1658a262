#include "vesk/shell/Frameb1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <algorithm>
#include <memory>

#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"
#include "vesk/unitcomm/Btaddrform.h"

namespace {

constexpr int kHelpContext = 81;
// Four groups of three digits separated by points; unfilled places read 0.
constexpr const char* kAddressMask = "999.999.999.999;1;0";
constexpr const char* kNoDeviceId = "  -  ";

// The short name of the module type of a block's owning slot; nullptr for a
// type the grid leaves unwritten.
const char* OwnerTypeText(int type) {
  switch (type) {
    case 0: return "--";
    case ModuleTypes::M1: return "M1";
    case 32: return "W1";
    case 33: return "W2";
    case 34: return "W3";
    case 35: return "W4";
    case ModuleTypes::T1: return "T1";
    case ModuleTypes::D1: return "D1";
    case ModuleTypes::A1: return "A1";
    case ModuleTypes::B1: return "B1";
    case 255: return "??";
    default: return nullptr;
  }
}

// The type of the module in the block's owning slot (0 without one).
int OwnerType(int block) {
  const int slot = table::Block(block).ModuleSlot;
  return slot >= 0 && slot < 16 ? table::Module(slot).ModuleType : 0;
}

}  // namespace

TFrameB1::TFrameB1(QWidget* parent) : TModuleFrame(parent, "FrameB1", kHelpContext) {
  using vcl::Bind;
  // ---- module alarms ----
  ModuleSettingsSheet = AddTab("B1ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "B1ModuleAlarmsGroupBox");
  ethernet_ = AddAlarmRow(ModuleAlarmsGroupBox, "B1_EthernetCheckBox", {"1.  Ethernet link failure"}, 1);
  email_ = AddAlarmRow(ModuleAlarmsGroupBox, "B1_EmailCheckBox", {"2.  Email undeliverable"}, 2);
  B1_EthernetCheckBoxMajor = ethernet_.Major;
  B1_EthernetCheckBoxMinor = ethernet_.Minor;
  B1_EmailCheckBoxMajor = email_.Major;
  B1_EmailCheckBoxMinor = email_.Minor;

  // ---- Ethernet port ----
  EthernetPortSheet = AddTab("B1EthernetPortSheet", "Ethernet Port");
  auto address = [](QWidget* parent, const std::string& name) {
    auto* edit = new vcl::TMaskEdit(parent, name);
    edit->SetEditMask(kAddressMask);
    edit->SetMaxLength(15);
    edit->setMinimumWidth(130);
    return edit;
  };
  auto label = [](QWidget* parent, const std::string& name, const std::string& caption, vcl::TControl* buddy) {
    auto* l = new vcl::TLabel(parent, name, caption);
    l->SetFocusControl(buddy);
    return l;
  };
  LocalAddressGroupBox = new vcl::TGroupBox(EthernetPortSheet, "B1LocalAddressGroupBox", "Local Address");
  LocalAddressGroupBox->SetHelpContext(kHelpContext);
  auto* local = new QGridLayout(LocalAddressGroupBox);
  B1_IpEdit = address(LocalAddressGroupBox, "B1_IpEdit");
  B1_SubnetEdit = address(LocalAddressGroupBox, "B1_SubnetEdit");
  B1_GatewayEdit = address(LocalAddressGroupBox, "B1_GatewayEdit");
  B1_PortNumberEdit = new vcl::TEdit(LocalAddressGroupBox, "B1_PortNumberEdit");
  B1_PortNumberEdit->SetText("21253");
  B1_PortNumberEdit->setMaximumWidth(80);
  B1_IpLabel = label(LocalAddressGroupBox, "B1_IpLabel", "IP Address:", B1_IpEdit);
  B1_SubnetLabel = label(LocalAddressGroupBox, "B1_SubnetLabel", "Subnet Mask:", B1_SubnetEdit);
  B1_GatewayLabel = label(LocalAddressGroupBox, "B1_GatewayLabel", "Default Gateway:", B1_GatewayEdit);
  B1_PortNumberLabel = label(LocalAddressGroupBox, "B1_PortNumberLabel", "Port Number", B1_PortNumberEdit);
  local->addWidget(B1_IpLabel, 0, 0);
  local->addWidget(B1_IpEdit, 0, 1);
  local->addWidget(B1_SubnetLabel, 1, 0);
  local->addWidget(B1_SubnetEdit, 1, 1);
  local->addWidget(B1_GatewayLabel, 2, 0);
  local->addWidget(B1_GatewayEdit, 2, 1);
  local->addWidget(B1_PortNumberLabel, 3, 0);
  local->addWidget(B1_PortNumberEdit, 3, 1, Qt::AlignLeft);
  EmailAddressGroupBox = new vcl::TGroupBox(EthernetPortSheet, "B1EmailAddressGroupBox", "Email Address");
  EmailAddressGroupBox->SetHelpContext(kHelpContext);
  auto* email = new QGridLayout(EmailAddressGroupBox);
  B1_SmtpServerEdit = address(EmailAddressGroupBox, "B1_SmtpServerEdit");
  B1_SmtpServerLabel = label(EmailAddressGroupBox, "B1_SmtpServerLabel", "SMTP Server:", B1_SmtpServerEdit);
  email->addWidget(B1_SmtpServerLabel, 0, 0);
  email->addWidget(B1_SmtpServerEdit, 0, 1);
  email->setRowStretch(1, 1);
  auto* row = new QHBoxLayout;
  row->addWidget(LocalAddressGroupBox, 0, Qt::AlignTop);
  row->addWidget(EmailAddressGroupBox, 0, Qt::AlignTop);
  row->addStretch(1);
  static_cast<QVBoxLayout*>(EthernetPortSheet->layout())->addLayout(row);

  // ---- block addresses ----
  BlockAddressesSheet = AddTab("B1BlockAddressesSheet", "Block Addresses");
  B1_AddressGrid = new vcl::TStringGrid(BlockAddressesSheet, "B1_AddressGrid");
  B1_AddressGrid->SetHelpContext(kHelpContext);
  B1_AddressGrid->SetColCount(4);
  B1_AddressGrid->SetRowCount(33);
  B1_AddressGrid->SetFixedRows(1);
  B1_AddressGrid->SetDefaultRowHeight(18);
  B1_AddressGrid->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                             vcl::goRowSelect);
  B1_AddressGrid->setMinimumSize(480, 150);
  BlockAddressesSheet->layout()->addWidget(B1_AddressGrid);

  B1_EthernetCheckBoxMajor->OnClick = Bind(this, &TFrameB1::B1_EthernetCheckBoxMajorClick);
  B1_EthernetCheckBoxMinor->OnClick = Bind(this, &TFrameB1::B1_EthernetCheckBoxMinorClick);
  B1_EmailCheckBoxMajor->OnClick = Bind(this, &TFrameB1::B1_EmailCheckBoxMajorClick);
  B1_EmailCheckBoxMinor->OnClick = Bind(this, &TFrameB1::B1_EmailCheckBoxMinorClick);
  B1_IpEdit->OnChange = B1_IpEdit->OnExit = Bind(this, &TFrameB1::B1_IpEditChange);
  B1_SubnetEdit->OnChange = B1_SubnetEdit->OnExit = Bind(this, &TFrameB1::B1_SubnetEditChange);
  B1_GatewayEdit->OnChange = B1_GatewayEdit->OnExit = Bind(this, &TFrameB1::B1_GatewayEditChange);
  B1_SmtpServerEdit->OnChange = B1_SmtpServerEdit->OnExit = Bind(this, &TFrameB1::B1_SmtpServerEditChange);
  B1_PortNumberEdit->OnChange = B1_PortNumberEdit->OnExit = Bind(this, &TFrameB1::B1_PortNumberEditChange);
  B1_AddressGrid->OnSelectCell = Bind(this, &TFrameB1::B1_AddressGridSelectCell);
  B1_AddressGrid->OnKeyPress = Bind(this, &TFrameB1::B1_AddressGridKeyPress);
  B1_AddressGrid->OnDblClick = Bind(this, &TFrameB1::B1_AddressGridDblClick);
}

// ---------------------------------------------------------------------------
// The remote device models

std::array<int, 16> TFrameB1::ModelPointTypes(int kind) {
  using namespace PointTypes;
  constexpr int X = Unused;
  // Point 1 the site, then the digital and analog inputs, power, signal
  // strength, the outputs and the communication point; the rest unused.
  constexpr std::array<int, 16> kFourInputsTwoAnalogs = {RemoteSite,   RemoteDigital, RemoteDigital, RemoteDigital,
                                              RemoteDigital, RemoteAnalog, RemoteAnalog,  X,
                                              RemotePower,  RemoteRssi,    RemoteOutput,  RemoteOutput,
                                              RemoteComm,   X,             X,             X};
  constexpr std::array<int, 16> kFourInputsThreeAnalogs = {RemoteSite,   RemoteDigital, RemoteDigital, RemoteDigital,
                                                 RemoteDigital, RemoteAnalog, RemoteAnalog,  RemoteAnalog,
                                                 RemotePower,  RemoteRssi,    RemoteOutput,  RemoteOutput,
                                                 RemoteComm,   X,             X,             X};
  constexpr std::array<int, 16> kOneInputOneOutput = {RemoteSite, RemoteDigital, X, X, X, X, X, X,
                                             RemotePower, RemoteRssi, RemoteOutput, X, RemoteComm, X, X, X};
  switch (kind) {
    case 42: case 44: case 52: case 54: return kFourInputsTwoAnalogs;
    case 46: case 56: return kFourInputsThreeAnalogs;
    case 60: case 61: case 62: case 63: return kOneInputOneOutput;
    default: {
      std::array<int, 16> none{};
      none.fill(X);
      return none;
    }
  }
}

std::string TFrameB1::ModelText(int kind) {
  const int item = BtAddrModelItem(kind);
  std::string text = BtAddrModels[item].Text;
  text.resize(std::max(text.size(), size_t(item == 0 ? 8 : 9)), ' ');
  return text;
}

bool TFrameB1::OwnedByB1(int block) { return OwnerType(block) == ModuleTypes::B1; }

// ---------------------------------------------------------------------------
// Loading

void TFrameB1::ShowModule() {
  ShowAlarmPair(ethernet_);
  ShowAlarmPair(email_);
  const GeneralDbaseObject& g = table::General();
  {
    QScopedValueRollback<bool> loading(loading_, true);
    auto show = [](vcl::TMaskEdit* edit, const int (&a)[4]) { edit->SetText(FormatIpAddress(a[0], a[1], a[2], a[3])); };
    show(B1_IpEdit, g.WebIp);
    show(B1_SubnetEdit, g.WebMask);
    show(B1_GatewayEdit, g.WebGateway);
    show(B1_SmtpServerEdit, g.EmailServerIp);
  }
  // The module's Ethernet port is on; the next encode of the record stores it.
  Module().Byte14 = 1;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{B1_IpEdit, B1_SubnetEdit, B1_GatewayEdit,
                                                                B1_SmtpServerEdit, B1_IpLabel, B1_SubnetLabel,
                                                                B1_GatewayLabel, B1_SmtpServerLabel})
    c->SetEnabled(true);
  BuildBlockGrid();
}

// ---------------------------------------------------------------------------
// Module alarms

void TFrameB1::B1_EthernetCheckBoxMajorClick(vcl::TObject*) { MajorClicked(ethernet_); }
void TFrameB1::B1_EthernetCheckBoxMinorClick(vcl::TObject*) { MinorClicked(ethernet_); }
void TFrameB1::B1_EmailCheckBoxMajorClick(vcl::TObject*) { MajorClicked(email_); }
void TFrameB1::B1_EmailCheckBoxMinorClick(vcl::TObject*) { MinorClicked(email_); }

// ---------------------------------------------------------------------------
// Ethernet addressing

void TFrameB1::AddressEditChanged(vcl::TMaskEdit* edit, int (&field)[4]) {
  if (loading_) return;
  int a = 0, b = 0, c = 0, d = 0;
  // The shown text: unfilled places read as 0.
  if (!ParseIpAddress(edit->EditText(), a, b, c, d)) {
    edit->SetFocus();
    return;
  }
  field[0] = a;
  field[1] = b;
  field[2] = c;
  field[3] = d;
  table::General().Encode(&MainForm->Changed);
}

void TFrameB1::B1_IpEditChange(vcl::TObject*) { AddressEditChanged(B1_IpEdit, table::General().WebIp); }
void TFrameB1::B1_SubnetEditChange(vcl::TObject*) { AddressEditChanged(B1_SubnetEdit, table::General().WebMask); }
void TFrameB1::B1_GatewayEditChange(vcl::TObject*) {
  AddressEditChanged(B1_GatewayEdit, table::General().WebGateway);
}
void TFrameB1::B1_SmtpServerEditChange(vcl::TObject*) {
  AddressEditChanged(B1_SmtpServerEdit, table::General().EmailServerIp);
}

void TFrameB1::B1_PortNumberEditChange(vcl::TObject*) {
  // The number is checked, but no field of the database keeps it.
  if (portBusy_) return;
  QScopedValueRollback<bool> busy(portBusy_, true);
  if (CheckIntegerEdit(B1_PortNumberEdit->Text(), 0, 65535, true)) table::General().Encode(&MainForm->Changed);
  else B1_PortNumberEdit->SetFocus();
}

// ---------------------------------------------------------------------------
// The block grid

void TFrameB1::BuildBlockGrid() {
  vcl::TStringGrid* grid = B1_AddressGrid;
  grid->SetColCount(4);
  const int widths[4] = {32, 64, 180, 180};
  const char* const headers[4] = {"Block", "Module", "Remote Device Model", "Remote Device Id"};
  for (int col = 0; col < 4; ++col) {
    grid->SetColWidths(col, widths[col]);
    grid->SetCells(col, 0, headers[col]);
  }
  for (int b = 0; b < 32; ++b) {
    grid->SetCells(0, b + 1, std::to_string(b));
    if (const char* type = OwnerTypeText(OwnerType(b))) grid->SetCells(1, b + 1, type);
    ShowBlockRow(b);
  }
  {
    // Selecting the first row by code leaves the point grid where it is.
    QScopedValueRollback<bool> loading(loading_, true);
    grid->SetRow(1);
    grid->SetCol(3);
  }
  SelectedBlock = 0;
}

void TFrameB1::ShowBlockRow(int block) {
  if (block < 0 || block >= 32) return;
  const AlmBlockDbaseObject& b = table::Block(block);
  const bool remote = OwnedByB1(block);
  B1_AddressGrid->SetCells(2, block + 1, remote ? ModelText(b.Kind) : "local");
  B1_AddressGrid->SetCells(3, block + 1, remote && b.Kind != BlockKinds::Unused ? b.DeviceIdText : kNoDeviceId);
}

void TFrameB1::B1_AddressGridSelectCell(vcl::TObject*, int, int ARow, bool& CanSelect) {
  if (ARow < 1 || ARow > 32) {
    CanSelect = false;  // the header row
    return;
  }
  SelectedBlock = ARow - 1;
  if (loading_ || !MainWindow || !MainWindow->FramePointGrid) return;
  // The block's first point becomes the point grid's top and current row.
  const int firstPoint = 16 * SelectedBlock;
  MainWindow->FramePointGrid->SelectPoint(firstPoint);
  MainWindow->FramePointGrid->SetTopRow(firstPoint + 1);
}

void TFrameB1::B1_AddressGridKeyPress(vcl::TObject* Sender, char& Key) {
  if (Key == '\r') B1_AddressGridDblClick(Sender);
}

void TFrameB1::B1_AddressGridDblClick(vcl::TObject*) {
  const int block = SelectedBlock;
  if (block < 0 || block >= 32 || !OwnedByB1(block)) return;
  AlmBlockDbaseObject& b = table::Block(block);
  auto dialog = std::make_unique<TBtAddrForm>(this);
  dialog->ModelCode = b.Kind;
  for (int i = 0; i < 8; ++i) dialog->IdBytes[i] = b.RawId[i];
  dialog->DeviceIdText = b.DeviceIdText;
  dialog->BlockNumber = block;
  if (dialog->ShowModal() == vcl::mrOk) {
    bool differs = dialog->ModelCode != b.Kind;
    for (int i = 0; i < 8; ++i) differs |= dialog->IdBytes[i] != b.RawId[i];
    if (differs) {
      MainForm->Changed = 1;
      b.Kind = dialog->ModelCode;
      for (int i = 0; i < 8; ++i) b.RawId[i] = uint8_t(dialog->IdBytes[i]);
      b.DeviceIdText = dialog->DeviceIdText;
      // The model fixes what the points are; only their types change.
      const std::array<int, 16> types = ModelPointTypes(b.Kind);
      for (int k = 0; k < 16; ++k) {
        AlarmDbaseObject& point = table::Point(16 * block + k);
        point.PointType = types[size_t(k)];
        if (point.PointType == PointTypes::Unused) point.GroupEnable = 0;
        point.Encode(&MainForm->Changed);
      }
      b.Encode(&MainForm->Changed);
      if (MainWindow && MainWindow->FramePointGrid) MainWindow->FramePointGrid->ShowPoints(0, 511);
    }
  }
  dialog.reset();
  ShowBlockRow(block);
  B1_AddressGrid->SetFocus();
}
