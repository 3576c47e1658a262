#include "vesk/shell/Framep1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"

namespace {

namespace P = BlockProtocols;

constexpr int kHelpContext = 83;
constexpr int kMaxPollMs = 65530;

}  // namespace

TFrameP1::TFrameP1(QWidget* parent) : TPlcModuleFrame(parent, "FrameP1", kHelpContext) {
  using namespace vcl;
  ModuleTabs = PageControl;

  // ---- module alarms ----
  ModuleSettingsSheet = AddTab("ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "P1ModuleAlarmsGroupBox");
  ethernet_ = AddAlarmRow(ModuleAlarmsGroupBox, "EthernetCheckBox", {"1.  Ethernet link failure"}, 1);
  email_ = AddAlarmRow(ModuleAlarmsGroupBox, "EmailCheckBox", {"2.  Email undeliverable"}, 2);
  EthernetCheckBoxMajor = ethernet_.Major;
  EthernetCheckBoxMinor = ethernet_.Minor;
  EmailCheckBoxMajor = email_.Major;
  EmailCheckBoxMinor = email_.Minor;

  // ---- Ethernet port ----
  EthernetTabSheet = AddTab("EthernetTabSheet", "Ethernet Port");
  IpEnable = new TCheckBox(EthernetTabSheet, "IpEnable", "Enable Ethernet Port");
  EthernetTabSheet->layout()->addWidget(IpEnable);
  auto* addresses = new QGridLayout;
  auto addressEdit = [&](const char* name, const char* caption, int row, TLabel** label) {
    auto* e = new TMaskEdit(EthernetTabSheet, name);
    e->SetEditMask(AddressMask);
    e->setMinimumWidth(130);
    *label = new vcl::TLabel(EthernetTabSheet, std::string(name) + "Label", caption, e);
    addresses->addWidget(*label, row, 0);
    addresses->addWidget(e, row, 1, Qt::AlignLeft);
    return e;
  };
  IpEdit = addressEdit("IpEdit", "IP Address:", 0, &IpLabel);
  SubnetEdit = addressEdit("SubnetEdit", "Subnet Mask:", 1, &SubnetLabel);
  GatewayEdit = addressEdit("GatewayEdit", "Default Gateway:", 2, &GatewayLabel);
  SmtpServerEdit = addressEdit("SmtpServerEdit", "SMTP Server:", 3, &SmtpServerLabel);
  addresses->setColumnStretch(2, 1);
  static_cast<QVBoxLayout*>(EthernetTabSheet->layout())->addLayout(addresses);

  // ---- communications ----
  SerialTabSheet = AddTab("SerialTabSheet", "Communications");
  auto* row = new QHBoxLayout;
  static_cast<QVBoxLayout*>(SerialTabSheet->layout())->addLayout(row);
  ProtocolGroupBox = new TGroupBox(SerialTabSheet, "ProtocolGroupBox", "Protocol");
  auto* pg = new QGridLayout(ProtocolGroupBox);
  RtuSlaveBtn = new TRadioButton(ProtocolGroupBox, "RtuSlaveBtn", "Modbus RTU");
  TcpSlaveBtn = new TRadioButton(ProtocolGroupBox, "TcpSlaveBtn", "Modbus TCP/IP");
  RtuMasterBtn = new TRadioButton(ProtocolGroupBox, "RtuMasterBtn", "Modbus RTU");
  TcpMasterBtn = new TRadioButton(ProtocolGroupBox, "TcpMasterBtn", "Modbus TCP/IP");
  Plc5Btn = new TRadioButton(ProtocolGroupBox, "Plc5Btn", "AB DF1 (P to P) - PLC 5");
  Slc500Btn = new TRadioButton(ProtocolGroupBox, "Slc500Btn", "AB DF1 (P to P) - SLC 500");
  pg->addWidget(new TLabel(ProtocolGroupBox, "SlaveLabel", "Slave:"), 0, 0);
  pg->addWidget(RtuSlaveBtn, 1, 0);
  pg->addWidget(TcpSlaveBtn, 2, 0);
  pg->addWidget(new TLabel(ProtocolGroupBox, "MasterLabel", "Master:"), 0, 1);
  pg->addWidget(RtuMasterBtn, 1, 1);
  pg->addWidget(TcpMasterBtn, 2, 1);
  pg->addWidget(Plc5Btn, 3, 1);
  pg->addWidget(Slc500Btn, 4, 1);
  row->addWidget(ProtocolGroupBox, 0, Qt::AlignTop);

  PortSettingsGroupBox = new TGroupBox(SerialTabSheet, "PortSettingsGroupBox", "Port Settings");
  auto* sg = new QGridLayout(PortSettingsGroupBox);
  PortComboBox = List(PortSettingsGroupBox, "PortComboBox", {"RS-232", "RS-485"});
  BaudComboBox = List(PortSettingsGroupBox, "BaudComboBox",
                      {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"});
  ParityComboBox = List(PortSettingsGroupBox, "ParityComboBox", {"None", "Odd", "Even"});
  CsumComboBox = List(PortSettingsGroupBox, "CsumComboBox", {"CRC", "BCC"});
  PortLabel = new vcl::TLabel(PortSettingsGroupBox, "PortLabel", "Connector:", PortComboBox);
  BaudLabel = new vcl::TLabel(PortSettingsGroupBox, "BaudLabel", "Baud Rate:", BaudComboBox);
  ParityLabel = new vcl::TLabel(PortSettingsGroupBox, "ParityLabel", "Parity:", ParityComboBox);
  CsumLabel = new vcl::TLabel(PortSettingsGroupBox, "CsumLabel", "Checksum:", CsumComboBox);
  int r = 0;
  for (auto [label, box] : {std::pair{PortLabel, PortComboBox}, {BaudLabel, BaudComboBox},
                            {ParityLabel, ParityComboBox}, {CsumLabel, CsumComboBox}}) {
    sg->addWidget(label, r, 0);
    sg->addWidget(box, r++, 1);
  }
  sg->setRowStretch(r, 1);
  // The port settings and the timers share a column, so a master's timers
  // fit beside the protocols at the window's minimum width.
  auto* settings = new QVBoxLayout;
  row->addLayout(settings);
  settings->addWidget(PortSettingsGroupBox);

  TimersGroupBox = new TGroupBox(SerialTabSheet, "TimersGroupBox", "Communications Timers");
  auto* tg = new QGridLayout(TimersGroupBox);
  PollDelayEdit = new TEdit(TimersGroupBox, "PollDelayEdit");
  PollTimeoutEdit = new TEdit(TimersGroupBox, "PollTimeoutEdit");
  for (TEdit* e : {PollDelayEdit, PollTimeoutEdit}) e->setMaximumWidth(70);
  RetriesComboBox = List(TimersGroupBox, "RetriesComboBox", {"0", "1", "2", "3", "4", "5"});
  PollDelayLabel = new vcl::TLabel(TimersGroupBox, "PollDelayLabel", "Poll Interval:", PollDelayEdit);
  PollTimeoutLabel = new vcl::TLabel(TimersGroupBox, "PollTimeoutLabel", "Poll Timeout:", PollTimeoutEdit);
  RetriesLabel = new vcl::TLabel(TimersGroupBox, "RetriesLabel", "Poll Retries:", RetriesComboBox);
  PollDelayUnits = new vcl::TLabel(TimersGroupBox, "PollDelayUnits", "msec");
  PollTimeoutUnits = new vcl::TLabel(TimersGroupBox, "PollTimeoutUnits", "msec");
  tg->addWidget(PollDelayLabel, 0, 0);
  tg->addWidget(PollDelayEdit, 0, 1);
  tg->addWidget(PollDelayUnits, 0, 2);
  tg->addWidget(PollTimeoutLabel, 1, 0);
  tg->addWidget(PollTimeoutEdit, 1, 1);
  tg->addWidget(PollTimeoutUnits, 1, 2);
  tg->addWidget(RetriesLabel, 2, 0);
  tg->addWidget(RetriesComboBox, 2, 1);
  tg->setRowStretch(3, 1);
  settings->addWidget(TimersGroupBox);
  settings->addStretch(1);
  row->addStretch(1);
  for (TControl* c : std::initializer_list<TControl*>{ProtocolGroupBox, PortSettingsGroupBox, TimersGroupBox})
    c->SetHelpContext(kHelpContext);

  // ---- block addresses ----
  AlmBlockTabSheet = AddTab("AlmBlockTabSheet", "Block Addresses");
  AlmBlockTabSheet->SetHelpContext(21);
  AddressGrid = AddBlockGrid(AlmBlockTabSheet, "AddressGrid", 5);

  using vcl::Bind;
  EthernetCheckBoxMajor->OnClick = Bind(this, &TFrameP1::EthernetCheckBoxMajorClick);
  EthernetCheckBoxMinor->OnClick = Bind(this, &TFrameP1::EthernetCheckBoxMinorClick);
  EmailCheckBoxMajor->OnClick = Bind(this, &TFrameP1::EmailCheckBoxMajorClick);
  EmailCheckBoxMinor->OnClick = Bind(this, &TFrameP1::EmailCheckBoxMinorClick);
  IpEnable->OnClick = Bind(this, &TFrameP1::IpEnableClick);
  IpEdit->OnChange = IpEdit->OnExit = Bind(this, &TFrameP1::IpEditChange);
  SubnetEdit->OnChange = SubnetEdit->OnExit = Bind(this, &TFrameP1::SubnetEditChange);
  GatewayEdit->OnChange = GatewayEdit->OnExit = Bind(this, &TFrameP1::GatewayEditChange);
  SmtpServerEdit->OnChange = SmtpServerEdit->OnExit = Bind(this, &TFrameP1::SmtpServerEditChange);
  for (TRadioButton* b : {RtuSlaveBtn, TcpSlaveBtn, RtuMasterBtn, TcpMasterBtn, Plc5Btn, Slc500Btn})
    b->OnClick = Bind(this, &TFrameP1::ProtocolBtnClick);
  PortComboBox->OnChange = Bind(this, &TFrameP1::ProtocolBtnClick);
  BaudComboBox->OnChange = Bind(this, &TFrameP1::BaudComboBoxChange);
  ParityComboBox->OnChange = Bind(this, &TFrameP1::ParityComboBoxChange);
  CsumComboBox->OnChange = Bind(this, &TFrameP1::CsumComboBoxChange);
  RetriesComboBox->OnChange = Bind(this, &TFrameP1::RetriesComboBoxChange);
  PollDelayEdit->OnChange = PollDelayEdit->OnExit = Bind(this, &TFrameP1::PollDelayEditChange);
  PollTimeoutEdit->OnChange = PollTimeoutEdit->OnExit = Bind(this, &TFrameP1::PollTimeoutEditChange);
  PollDelayEdit->OnEnter = Bind(this, &TFrameP1::PollDelayEditEnter);
  PollTimeoutEdit->OnEnter = Bind(this, &TFrameP1::PollTimeoutEditEnter);
  ModuleTabs->OnChange = Bind(this, &TFrameP1::ModuleTabsChange);
  AddressGrid->OnSelectCell = Bind(this, &TFrameP1::AddressGridSelectCell);
  AddressGrid->OnKeyPress = Bind(this, &TFrameP1::AddressGridKeyPress);
  AddressGrid->OnDblClick = Bind(this, &TFrameP1::AddressGridDblClick);
}

// ---- loading ----------------------------------------------------------------------

void TFrameP1::ShowModule() {
  PageSlot = Slot;
  ExpandDbaseObject& m = Module();
  const GeneralDbaseObject& g = table::General();
  ShowAlarmPair(ethernet_);
  ShowAlarmPair(email_);
  auto showAddress = [](vcl::TMaskEdit* edit, const int (&a)[4]) {
    edit->SetText(FormatIpAddress(a[0], a[1], a[2], a[3]));
  };
  showAddress(IpEdit, g.PlcIp);
  showAddress(SubnetEdit, g.PlcMask);
  showAddress(GatewayEdit, g.PlcGateway);
  showAddress(SmtpServerEdit, g.EmailServerIp);
  const bool ethernet = m.Byte14 != 0;
  // The box's click runs the port's action when its state changes; else
  // the action runs here.
  if (IpEnable->Checked() != ethernet) IpEnable->SetChecked(ethernet);
  else IpEnableClick(IpEnable);

  const int c = m.Byte9;
  PlcProtocolCode = c;
  MainForm->PlcProtocol = c;
  ParityComboBox->SetItemIndex(m.Byte10);
  CsumComboBox->SetItemIndex(m.Byte11);
  BaudComboBox->SetItemIndex(m.Byte13);
  {
    // Times read from a file may lie beyond what the edits take: they are
    // shown as stored, not checked while loading.
    QScopedValueRollback<bool> delay(pollDelayBusy_, true), timeout(pollTimeoutBusy_, true);
    PollDelayEdit->SetText(std::to_string(m.Value5 * 10));
    PollTimeoutEdit->SetText(std::to_string(m.Value3 * 10));
  }
  RetriesComboBox->SetItemIndex(m.Byte12);
  ShowProtocolSettings(c);

  // Checking another button runs the protocol change for the module's code.
  ButtonOf(P1ButtonOf(c))->SetChecked(true);
  ShowBlockRows();
}

void TFrameP1::ShowProtocolSettings(int c) {
  const P1PortView v = P1PortViewOf(c);
  for (vcl::TControl* ctl : std::initializer_list<vcl::TControl*>{PortLabel, PortComboBox, BaudLabel, BaudComboBox,
                                                                  ParityLabel, ParityComboBox})
    ctl->SetVisible(v.Serial);
  if (v.Serial) PortComboBox->SetItemIndex(v.Rs485 ? 1 : 0);
  CsumLabel->SetVisible(v.Checksum);
  CsumComboBox->SetVisible(v.Checksum);
  if (!v.Checksum) CsumComboBox->SetItemIndex(0);
  for (vcl::TControl* ctl : std::initializer_list<vcl::TControl*>{PollDelayLabel, PollDelayEdit, PollDelayUnits,
                                                                  PollTimeoutLabel, PollTimeoutEdit, PollTimeoutUnits})
    ctl->SetVisible(v.Timers);
  RetriesLabel->SetVisible(v.Retries);
  RetriesComboBox->SetVisible(v.Retries);
  if (v.Timers) {
    ExpandDbaseObject& m = Module();
    if (!v.Retries) m.Byte12 = 0;
    else if (RetriesComboBox->ItemIndex() >= 0) m.Byte12 = RetriesComboBox->ItemIndex();
    m.Encode(&MainForm->Changed);
  }
}

vcl::TRadioButton* TFrameP1::ButtonOf(P1Button button) const {
  switch (button) {
    case P1Button::RtuSlave: return RtuSlaveBtn;
    case P1Button::TcpSlave: return TcpSlaveBtn;
    case P1Button::RtuMaster: return RtuMasterBtn;
    case P1Button::TcpMaster: return TcpMasterBtn;
    case P1Button::Plc5: return Plc5Btn;
    case P1Button::Slc500: return Slc500Btn;
  }
  return RtuSlaveBtn;
}

P1Button TFrameP1::CheckedButton() const {
  for (P1Button b : {P1Button::RtuSlave, P1Button::TcpSlave, P1Button::RtuMaster, P1Button::TcpMaster,
                     P1Button::Plc5, P1Button::Slc500})
    if (ButtonOf(b)->Checked()) return b;
  return P1ButtonOf(PlcProtocolCode);
}

// ---- protocol ----------------------------------------------------------------------

void TFrameP1::ProtocolBtnClick(vcl::TObject*) {
  const int n = P1ProtocolCode(CheckedButton(), PortComboBox->ItemIndex() == 1);
  const int current = MainForm->PlcProtocol;
  bool apply = true;
  if (IsMasterProtocol(current) && !IsMasterProtocol(n)) {
    const int answer = platform::MessageBox(
        "Protocol Change",
        "Switching to a Slave protocol may overwrite the Unit Id or IP Address of some blocks.  Continue?",
        platform::MsgIcon::Warning, platform::mbYesNo);
    if (answer == platform::mrYes) {
      GiveBlocksSlaveAddress();
    } else {
      // Back to the current protocol, whose rules run once more.
      apply = false;
      ButtonOf(P1ButtonOf(current))->SetChecked(true);
    }
  }
  if (apply) {
    ApplyP1ProtocolToBlocks(current, n);
    MainForm->PlcProtocol = n;
    ExpandDbaseObject& m = Module();
    if (!IsDf1Protocol(n)) m.Byte11 = 0;
    m.Byte9 = n;
    m.Encode(&MainForm->Changed);
    GeneralDbaseObject& g = table::General();
    g.Rs232Protocol = g.Rs485Protocol = n;
    g.Encode(&MainForm->Changed);
    LoadModule(PageSlot);
  }
  RedrawPointGrid();
  if (MainWindow) MainWindow->FramePointGrid->SetTopRow(MainWindow->PointGridTopBlock * 16 + 1);
}

// ---- Ethernet port ------------------------------------------------------------------

void TFrameP1::IpEnableClick(vcl::TObject*) {
  ExpandDbaseObject& m = Module();
  GeneralDbaseObject& g = table::General();
  bool on = IpEnable->Checked();
  if (!on && IsTcpProtocol(MainForm->PlcProtocol)) {
    IpEnable->SetChecked(true);  // runs this handler for the checked box
    platform::MessageBox("Enable Ethernet Port",
                         "The selected Modbus TCP/IP protocol requires the use of the ethernet port.\n"
                         "To disable this port, first select a different protocol on the Communications tab.",
                         platform::MsgIcon::Error, platform::mbOK);
    return;
  }
  m.Byte14 = g.EthernetFlag = on ? 1 : 0;
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{IpEdit, SubnetEdit, GatewayEdit, SmtpServerEdit, IpLabel,
                                                                SubnetLabel, GatewayLabel, SmtpServerLabel,
                                                                TcpSlaveBtn, TcpMasterBtn})
    c->SetEnabled(on);
  m.Encode(&MainForm->Changed);
  g.Encode(&MainForm->Changed);
}

void TFrameP1::TakeNetworkAddress(vcl::TMaskEdit* edit, int* field, int* copy, bool toBlocks) {
  int a[4];
  if (!ParseIpAddress(edit->Text(), a[0], a[1], a[2], a[3])) {
    if (edit->CanFocus()) edit->SetFocus();
    return;
  }
  for (int k = 0; k < 4; ++k) {
    field[k] = a[k];
    if (copy) copy[k] = a[k];
  }
  table::General().Encode(&MainForm->Changed);
  if (!toBlocks) return;
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    const int p = block.Protocol & ~P::Rs485;
    if (p != P::RtuSlave && p != P::TcpSlave && p != P::EtherNetIp) continue;
    for (int k = 0; k < 4; ++k) block.PlcIp[k] = a[k];
    block.Encode(&MainForm->Changed);
  }
}

void TFrameP1::IpEditChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  TakeNetworkAddress(IpEdit, g.PlcIp, g.WebIp, true);
}

void TFrameP1::SubnetEditChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  TakeNetworkAddress(SubnetEdit, g.PlcMask, g.WebMask, false);
}

void TFrameP1::GatewayEditChange(vcl::TObject*) {
  GeneralDbaseObject& g = table::General();
  TakeNetworkAddress(GatewayEdit, g.PlcGateway, g.WebGateway, false);
}

void TFrameP1::SmtpServerEditChange(vcl::TObject*) {
  TakeNetworkAddress(SmtpServerEdit, table::General().EmailServerIp, nullptr, false);
}

// ---- port settings -------------------------------------------------------------------

void TFrameP1::StoreListIndex(vcl::TComboBox* list, int& field) {
  if (list->ItemIndex() < 0) return;
  field = list->ItemIndex();
  Module().Encode(&MainForm->Changed);
}

void TFrameP1::BaudComboBoxChange(vcl::TObject*) { StoreListIndex(BaudComboBox, Module().Byte13); }
void TFrameP1::ParityComboBoxChange(vcl::TObject*) { StoreListIndex(ParityComboBox, Module().Byte10); }
void TFrameP1::CsumComboBoxChange(vcl::TObject*) { StoreListIndex(CsumComboBox, Module().Byte11); }
void TFrameP1::RetriesComboBoxChange(vcl::TObject*) { StoreListIndex(RetriesComboBox, Module().Byte12); }

void TFrameP1::PollTimeChanged(vcl::TEdit* edit, int& field, bool& busy) {
  if (busy) return;
  QScopedValueRollback<bool> guard(busy, true);
  const std::string text = edit->Text();
  if (CheckIntegerEdit(text, 0, kMaxPollMs, true)) {
    field = platform::StrToInt(text) / 10;
    Module().Encode(&MainForm->Changed);
  } else if (edit->CanFocus()) {
    edit->SetFocus();
  }
}

void TFrameP1::PollDelayEditChange(vcl::TObject*) { PollTimeChanged(PollDelayEdit, Module().Value5, pollDelayBusy_); }
void TFrameP1::PollTimeoutEditChange(vcl::TObject*) {
  PollTimeChanged(PollTimeoutEdit, Module().Value3, pollTimeoutBusy_);
}
void TFrameP1::PollDelayEditEnter(vcl::TObject*) { PollDelayEdit->SelectAll(); }
void TFrameP1::PollTimeoutEditEnter(vcl::TObject*) { PollTimeoutEdit->SelectAll(); }

// ---- module alarms ---------------------------------------------------------------------

void TFrameP1::EthernetCheckBoxMajorClick(vcl::TObject*) { MajorClicked(ethernet_); }
void TFrameP1::EthernetCheckBoxMinorClick(vcl::TObject*) { MinorClicked(ethernet_); }
void TFrameP1::EmailCheckBoxMajorClick(vcl::TObject*) { MajorClicked(email_); }
void TFrameP1::EmailCheckBoxMinorClick(vcl::TObject*) { MinorClicked(email_); }

// ---- block grid ------------------------------------------------------------------------

void TFrameP1::ModuleTabsChange(vcl::TObject*) { ShowBlockRows(); }

void TFrameP1::ShowBlockRows() {
  const bool tcp = IsTcpProtocol(PlcProtocolCode);
  const bool df1 = IsDf1Protocol(PlcProtocolCode) && !tcp;
  AddressGrid->SetColCount(tcp ? 6 : 5);
  const int widths[6] = {32, 64, 64, 64, 96, 100};
  const char* headers[6] = {"Block", "Module", "Type", df1 ? "Station Id" : "Unit Id", "Start", "IP Address"};
  for (int c = 0; c < AddressGrid->ColCount(); ++c) {
    AddressGrid->SetColWidths(c, widths[c]);
    AddressGrid->SetCells(c, 0, headers[c]);
  }
  for (int b = 0; b < table::BlockCount; ++b) {
    AddressGrid->SetCells(0, b + 1, std::to_string(b));
    AddressGrid->SetCells(1, b + 1, ModuleTypeCode(BlockModuleType(b)));
    ShowBlockRow(b);
  }
  AddressGrid->SetRow(1);
  AddressGrid->SetCol(3);
  SelectedBlock = 0;
}

void TFrameP1::ShowBlockRow(int b) {
  AlmBlockDbaseObject& block = table::Block(b);
  const int r = b + 1;
  const bool tcp = IsTcpProtocol(PlcProtocolCode);
  if (block.RegisterType == 255) {
    AddressGrid->SetCells(2, r, block.ModuleSlot == PageSlot ? "unused" : "-");
    AddressGrid->SetCells(3, r, "-");
    AddressGrid->SetCells(4, r, "-");
    if (tcp) AddressGrid->SetCells(5, r, "-");
    return;
  }
  AddressGrid->SetCells(2, r, BlockKindText(block.Kind));
  AddressGrid->SetCells(3, r, std::to_string(block.UnitId));
  // Every block of the P1 uses the module's protocol (its record takes it
  // when the database image is built).
  block.Protocol = PlcProtocolCode;
  AddressGrid->SetCells(4, r, block.RegisterAddressText(16 * b));
  if (tcp) AddressGrid->SetCells(5, r, block.IpAddressText());
}

void TFrameP1::AddressGridSelectCell(vcl::TObject*, int, int ARow, bool& CanSelect) {
  BlockRowSelected(ARow, CanSelect);
}

void TFrameP1::AddressGridKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  Key = 0;
  AddressGridDblClick(AddressGrid);
}

void TFrameP1::AddressGridDblClick(vcl::TObject*) {
  const int b = SelectedBlock;
  const int protocol = MainForm->PlcProtocol;
  table::Block(b).Protocol = protocol;
  {
    TPlcAddrForm editor(this);
    editor.LoadBlock(b, protocol, true);
    SetEditorContext(editor, b, ModuleTypes::P1);
    // The P1 asks before re-typing points whatever their types.
    if (editor.ShowModal() == vcl::mrOk && CommitBlockEdit(editor, b, true)) {
      GeneralDbaseObject& g = table::General();
      g.Rs232UnitId = g.Rs485UnitId = g.TcpSlaveUnitId = editor.UnitId;
      g.Encode(&MainForm->Changed);
      if (!IsMasterProtocol(PlcProtocolCode)) {
        // A slave answers under one unit ID and address for every block.
        for (int k = 1; k < table::BlockCount; ++k) {
          AlmBlockDbaseObject& block = table::Block(k);
          block.UnitId = editor.UnitId;
          for (int i = 0; i < 4; ++i) block.PlcIp[i] = editor.PlcIp[i];
          ShowBlockRow(k);
          block.Encode(&MainForm->Changed);
        }
      }
      RedrawPointGrid();
    }
  }
  ShowBlockRow(b);
  AddressGrid->SetFocus();
}

// ---- new module ------------------------------------------------------------------------

void TFrameP1::SetNewModuleDefaults(int slot, int block, int protocol) {
  SetPlcBlockDefaults(slot, block, protocol, BlockKinds::Bit);
}
