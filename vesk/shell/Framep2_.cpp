#include "vesk/shell/Framep2_.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/core/Formatting.h"
#include "vesk/database/CipTables.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/editors/Plcaddr.h"
#include "vesk/shell/Cipmap.h"
#include "vesk/shell/P2network.h"
#include "vesk/shell/P2webserver.h"
#include "vesk/shell/PlcModuleRules.h"

namespace {

namespace P = BlockProtocols;

constexpr int kMaxPollMs = 65530;
constexpr int kGridFixedWidth = 430;  // the six columns before "Start"

vcl::TEdit* ReadOnlyEdit(QWidget* parent, const std::string& name, int width) {
  auto* e = new vcl::TEdit(parent, name);
  e->SetReadOnly(true);
  e->setFixedWidth(width);
  return e;
}

// A read-only address edit that opens the network dialog when clicked.
vcl::TMaskEdit* AddressEdit(QWidget* parent, const std::string& name) {
  auto* e = new vcl::TMaskEdit(parent, name);
  e->SetEditMask(TPlcModuleFrame::AddressMask);
  e->SetReadOnly(true);
  e->setFixedWidth(130);
  return e;
}

void ShowAddress(vcl::TMaskEdit* edit, const int (&a)[4]) { edit->SetText(FormatIpAddress(a[0], a[1], a[2], a[3])); }

// The number a text holds when it is an integer from min to max.
bool ValueOf(const std::string& text, int min, int max, bool showMessage, int& value) {
  if (!CheckIntegerEdit(text, min, max, showMessage)) return false;
  value = platform::StrToInt(text);
  return true;
}

}  // namespace

TFrameP2::TFrameP2(QWidget* parent) : TPlcModuleFrame(parent, "FrameP2", 87) {
  using namespace vcl;
  ModuleTabs = PageControl;

  // ---- module settings ----
  ModuleSettingsSheet = AddTab("ModuleSettingsSheet", "Module Settings");
  ModuleAlarmsGroupBox = AddAlarmBox(ModuleSettingsSheet, "P2ModuleAlarmsGroupBox");
  webNetwork_ = AddAlarmRow(ModuleAlarmsGroupBox, "WebNetworkCheckBox", {"1.  Email/Web Network failure"}, 1);
  email_ = AddAlarmRow(ModuleAlarmsGroupBox, "EmailCheckBox", {"2.  Email undeliverable"}, 2);
  plcNetwork_ = AddAlarmRow(ModuleAlarmsGroupBox, "PlcNetworkCheckBox", {"3.  PLC Network failure"}, 4);
  WebNetworkCheckBoxMajor = webNetwork_.Major;
  WebNetworkCheckBoxMinor = webNetwork_.Minor;
  EmailCheckBoxMajor = email_.Major;
  EmailCheckBoxMinor = email_.Minor;
  PlcNetworkCheckBoxMajor = plcNetwork_.Major;
  PlcNetworkCheckBoxMinor = plcNetwork_.Minor;

  // ---- PLC communications ----
  PlcCommSheet = AddTab("PlcCommSheet", "PLC Comm Settings");
  PlcCommsTab = new TPageControl(PlcCommSheet, "PlcCommsTab");
  PlcCommSheet->layout()->addWidget(PlcCommsTab);
  auto sheet = [this](const char* name, const char* caption) {
    auto* s = new TTabSheet(PlcCommsTab, name, caption);
    new QVBoxLayout(s);
    s->layout()->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return s;
  };
  CipSheet = sheet("CipSheet", "EtherNet/IP");
  ModbusTcpSheet = sheet("ModbusTcpSheet", "Modbus/TCP");
  Rs232Sheet = sheet("Rs232Sheet", "RS232");
  Rs485Sheet = sheet("Rs485Sheet", "RS485");

  // EtherNet/IP
  auto* cipRow = new QHBoxLayout;
  static_cast<QVBoxLayout*>(CipSheet->layout())->addLayout(cipRow);
  auto* plcNet = new TGroupBox(CipSheet, "PlcNetGroupBox", "Local PLC Network");
  auto* pn = new QGridLayout(plcNet);
  PlcNetIpEdit = AddressEdit(plcNet, "PlcNetIpEdit");
  PlcEditBtn = new TButton(plcNet, "PlcEditBtn", "Edit");
  PlcEditBtn->Hide();
  pn->addWidget(new vcl::TLabel(plcNet, "PlcNetIpLabel", "Device IP Addr", PlcNetIpEdit), 0, 0);
  pn->addWidget(PlcNetIpEdit, 0, 1);
  pn->addWidget(PlcEditBtn, 0, 2);
  cipRow->addWidget(plcNet, 0, Qt::AlignTop);
  auto* adapter = new TGroupBox(CipSheet, "AdapterGroupBox", "EtherNet/IP Adapter");
  auto* ag = new QGridLayout(adapter);
  InputAssemblyComboBox = List(adapter, "InputAssemblyComboBox", {"101", "110"});
  OutputAssemblyComboBox = List(adapter, "OutputAssemblyComboBox", {});
  ConfigAssemblyEdit = ReadOnlyEdit(adapter, "ConfigAssemblyEdit", 60);
  InputSizeEdit = ReadOnlyEdit(adapter, "InputSizeEdit", 40);
  OutputSizeEdit = ReadOnlyEdit(adapter, "OutputSizeEdit", 40);
  ConfigSizeEdit = ReadOnlyEdit(adapter, "ConfigSizeEdit", 40);
  ConfigAssemblyEdit->SetText("102");
  ConfigSizeEdit->SetText("10");
  ag->addWidget(new TLabel(adapter, "AssemblyLabel", "Assembly"), 0, 1);
  ag->addWidget(new TLabel(adapter, "SizeLabel", "Size"), 0, 2);
  const struct {
    const char* name;
    const char* caption;
    TControl* assembly;
    TEdit* size;
    const char* units;
  } rows[] = {{"InputAssemblyLabel", "Input", InputAssemblyComboBox, InputSizeEdit, "(16 bit)"},
              {"OutputAssemblyLabel", "Output", OutputAssemblyComboBox, OutputSizeEdit, "(16 bit)"},
              {"ConfigAssemblyLabel", "Configuration", ConfigAssemblyEdit, ConfigSizeEdit, "(8 bit)"}};
  int r = 1;
  for (const auto& row : rows) {
    ag->addWidget(new vcl::TLabel(adapter, row.name, row.caption, row.assembly), r, 0);
    ag->addWidget(row.assembly->Widget(), r, 1);
    ag->addWidget(row.size, r, 2);
    row.size->SetAccessibleCaption(std::string(row.caption) + " Size");  // its row and its column
    ag->addWidget(new TLabel(adapter, std::string(row.name) + "Units", row.units), r, 3);
    ++r;
  }
  CipAssemblyMapBtn = new TButton(adapter, "CipAssemblyMapBtn", "Assembly Mapping");
  CipAssemblyMapBtn->SetHint("Show data mapping for used Assemblies");
  ag->addWidget(CipAssemblyMapBtn, 1, 4, 2, 1);
  cipRow->addWidget(adapter, 0, Qt::AlignTop);
  cipRow->addStretch(1);

  // Modbus/TCP
  auto* tcpRow = new QHBoxLayout;
  static_cast<QVBoxLayout*>(ModbusTcpSheet->layout())->addLayout(tcpRow);
  auto* tcpNet = new TGroupBox(ModbusTcpSheet, "TcpNetGroupBox", "Local PLC Network");
  auto* tn = new QGridLayout(tcpNet);
  PlcNetIpEdit2 = AddressEdit(tcpNet, "PlcNetIpEdit2");
  ModbusTcpPortSelect = new TComboBox(tcpNet, "ModbusTcpPortSelect", csDropDown);
  ModbusTcpPortSelect->Items().Add("502");
  ModbusTcpPortSelect->setFixedWidth(90);
  tn->addWidget(new vcl::TLabel(tcpNet, "PlcNetIp2Label", "Device IP Addr", PlcNetIpEdit2), 0, 0);
  tn->addWidget(PlcNetIpEdit2, 0, 1);
  tn->addWidget(new vcl::TLabel(tcpNet, "ModbusTcpPortLabel", "Port Number", ModbusTcpPortSelect), 1, 0);
  tn->addWidget(ModbusTcpPortSelect, 1, 1);
  tcpRow->addWidget(tcpNet, 0, Qt::AlignTop);
  auto* master = new TGroupBox(ModbusTcpSheet, "TcpMasterGroupBox", "Modbus TCP Master");
  auto* mg = new QGridLayout(master);
  TcpMasterIntervalEdit = new TEdit(master, "TcpMasterIntervalEdit");
  TcpMasterIntervalEdit->setFixedWidth(70);
  mg->addWidget(new vcl::TLabel(master, "TcpMasterIntervalLabel", "Poll Interval", TcpMasterIntervalEdit), 0, 0);
  mg->addWidget(TcpMasterIntervalEdit, 0, 1);
  mg->addWidget(new TLabel(master, "TcpMasterIntervalUnits", "msec"), 0, 2);
  tcpRow->addWidget(master, 0, Qt::AlignTop);
  auto* slave = new TGroupBox(ModbusTcpSheet, "TcpSlaveGroupBox", "Modbus TCP Slave");
  auto* slg = new QGridLayout(slave);
  TcpSlaveIdEdit = new TEdit(slave, "TcpSlaveIdEdit");
  TcpSlaveIdEdit->setFixedWidth(50);
  slg->addWidget(new vcl::TLabel(slave, "TcpSlaveIdLabel", "Unit ID", TcpSlaveIdEdit), 0, 0);
  slg->addWidget(TcpSlaveIdEdit, 0, 1);
  tcpRow->addWidget(slave, 0, Qt::AlignTop);
  tcpRow->addStretch(1);

  // RS232 and RS485
  port232_ = BuildSerialPort(Rs232Sheet, "Protocol232_");
  port485_ = BuildSerialPort(Rs485Sheet, "Protocol485_");
  port232_.Protocol = &GeneralDbaseObject::Rs232Protocol;
  port232_.Baud = &GeneralDbaseObject::Rs232Baud;
  port232_.Parity = &GeneralDbaseObject::Rs232Parity;
  port232_.Checksum = &GeneralDbaseObject::Rs232Checksum;
  port232_.Retries = &GeneralDbaseObject::Rs232Retries;
  port232_.Interval = &GeneralDbaseObject::Rs232PollInterval;
  port232_.Timeout = &GeneralDbaseObject::Rs232PollTimeout;
  port232_.UnitId = &GeneralDbaseObject::Rs232UnitId;
  port485_.Protocol = &GeneralDbaseObject::Rs485Protocol;
  port485_.Baud = &GeneralDbaseObject::Rs485Baud;
  port485_.Parity = &GeneralDbaseObject::Rs485Parity;
  port485_.Checksum = &GeneralDbaseObject::Rs485Checksum;
  port485_.Retries = &GeneralDbaseObject::Rs485Retries;
  port485_.Interval = &GeneralDbaseObject::Rs485PollInterval;
  port485_.Timeout = &GeneralDbaseObject::Rs485PollTimeout;
  port485_.UnitId = &GeneralDbaseObject::Rs485UnitId;
  Protocol232_None = port232_.None;
  Protocol232_RTUs = port232_.RTUs;
  Protocol232_RTUm = port232_.RTUm;
  Protocol232_DF1 = port232_.DF1;
  Protocol232_SettingsBox = port232_.SettingsBox;
  Protocol232_TimersBox = port232_.TimersBox;
  Protocol232_BaudList = port232_.BaudList;
  Protocol232_ParityList = port232_.ParityList;
  Protocol232_CsumList = port232_.CsumList;
  Protocol232_RetriesList = port232_.RetriesList;
  Protocol232_CsumLabel = port232_.CsumLabel;
  Protocol232_SlaveIdLabel = port232_.SlaveIdLabel;
  Protocol232_IntervalEdit = port232_.IntervalEdit;
  Protocol232_TimeoutEdit = port232_.TimeoutEdit;
  Protocol232_SlaveIdEdit = port232_.SlaveIdEdit;
  Protocol485_None = port485_.None;
  Protocol485_RTUs = port485_.RTUs;
  Protocol485_RTUm = port485_.RTUm;
  Protocol485_DF1 = port485_.DF1;
  Protocol485_SettingsBox = port485_.SettingsBox;
  Protocol485_TimersBox = port485_.TimersBox;
  Protocol485_BaudList = port485_.BaudList;
  Protocol485_ParityList = port485_.ParityList;
  Protocol485_CsumList = port485_.CsumList;
  Protocol485_RetriesList = port485_.RetriesList;
  Protocol485_CsumLabel = port485_.CsumLabel;
  Protocol485_SlaveIdLabel = port485_.SlaveIdLabel;
  Protocol485_IntervalEdit = port485_.IntervalEdit;
  Protocol485_TimeoutEdit = port485_.TimeoutEdit;
  Protocol485_SlaveIdEdit = port485_.SlaveIdEdit;

  // ---- block addresses ----
  AlmBlockTabSheet = AddTab("AlmBlockTabSheet", "Block Addresses");
  AlmBlockTabSheet->SetHelpContext(21);
  AlmBlockTabSheet->layout()->setContentsMargins(0, 0, 0, 0);
  BlockAddrGrid = AddBlockGrid(AlmBlockTabSheet, "BlockAddrGrid", 7);
  BlockAddrGrid->SetHint("Specify the protocol used for determiniing alarms in each block");
  BlockAddrGrid->setFrameShape(QFrame::NoFrame);
  AlmBlockTabSheetShow(AlmBlockTabSheet);

  // ---- e-mail and web server ----
  EmailWebSheet = AddTab("EmailWebSheet", "Email / Web Server");
  auto* webRow = new QHBoxLayout;
  static_cast<QVBoxLayout*>(EmailWebSheet->layout())->addLayout(webRow);
  auto* web = new TGroupBox(EmailWebSheet, "WebServerGroupBox", "Local Web Server Settings");
  auto* wg = new QGridLayout(web);
  wwwNetIpEdit = AddressEdit(web, "wwwNetIpEdit");
  WebserverUsernameEdit = ReadOnlyEdit(web, "WebserverUsernameEdit", 130);
  wg->addWidget(new vcl::TLabel(web, "wwwNetIpLabel", "Device IP Addr", wwwNetIpEdit), 0, 0);
  wg->addWidget(wwwNetIpEdit, 0, 1);
  wg->addWidget(new vcl::TLabel(web, "WebserverUsernameLabel", "Username", WebserverUsernameEdit), 1, 0);
  wg->addWidget(WebserverUsernameEdit, 1, 1);
  wg->setRowStretch(2, 1);
  webRow->addWidget(web, 0, Qt::AlignTop);
  EmailServerGroupBox = new TGroupBox(EmailWebSheet, "EmailServerGroupBox", "Remote Email Server Settings");
  auto* eg = new QVBoxLayout(EmailServerGroupBox);
  EmailPanel = new TPanel(EmailServerGroupBox, "EmailPanel");
  EmailPanel->SetBevelOuter(bvNone);
  auto* pg = new QGridLayout(EmailPanel);
  pg->setContentsMargins(0, 0, 0, 0);
  EmailServiceEdit = ReadOnlyEdit(EmailPanel, "EmailServiceEdit", 200);
  EmailServerEdit = ReadOnlyEdit(EmailPanel, "EmailServerEdit", 200);
  EmailUsernameEdit = ReadOnlyEdit(EmailPanel, "EmailUsernameEdit", 200);
  pg->addWidget(new vcl::TLabel(EmailPanel, "EmailServiceLabel", "Service:", EmailServiceEdit), 0, 0);
  pg->addWidget(EmailServiceEdit, 0, 1);
  pg->addWidget(new vcl::TLabel(EmailPanel, "EmailServerLabel", "Email Server:", EmailServerEdit), 1, 0);
  pg->addWidget(EmailServerEdit, 1, 1);
  pg->addWidget(new vcl::TLabel(EmailPanel, "EmailUsernameLabel", "Username:", EmailUsernameEdit), 2, 0);
  pg->addWidget(EmailUsernameEdit, 2, 1);
  EmailServerEditBtn = new TButton(EmailPanel, "EmailServerEditBtn", "Edit");
  pg->addWidget(EmailServerEditBtn, 3, 1, Qt::AlignLeft);
  eg->addWidget(EmailPanel);
  EthernetNeededMemo = new TMemo(EmailServerGroupBox, "EthernetNeededMemo");
  EthernetNeededMemo->SetReadOnly(true);
  EthernetNeededMemo->SetColor(clBtnFace);
  EthernetNeededMemo->Font().SetColor(clBlue);
  EthernetNeededMemo->setFrameShape(QFrame::NoFrame);
  EthernetNeededMemo->setFocusPolicy(Qt::NoFocus);
  EthernetNeededMemo->setMinimumSize(260, 110);
  for (const char* line : {"Note:  The Email capabilities of ", "this module are not used.", "",
                           "To enable Emails, go to the ", "Operation->General page and change",
                           "the Primary or Backup Email Callout ", "Port selection"})
    EthernetNeededMemo->Lines().Add(line);
  eg->addWidget(EthernetNeededMemo);
  EthernetNeededMemo->Hide();
  webRow->addWidget(EmailServerGroupBox, 0, Qt::AlignTop);
  webRow->addStretch(1);

  using vcl::Bind;
  WebNetworkCheckBoxMajor->OnClick = Bind(this, &TFrameP2::WebNetworkCheckBoxMajorClick);
  WebNetworkCheckBoxMinor->OnClick = Bind(this, &TFrameP2::WebNetworkCheckBoxMinorClick);
  EmailCheckBoxMajor->OnClick = Bind(this, &TFrameP2::EmailCheckBoxMajorClick);
  EmailCheckBoxMinor->OnClick = Bind(this, &TFrameP2::EmailCheckBoxMinorClick);
  PlcNetworkCheckBoxMajor->OnClick = Bind(this, &TFrameP2::PlcNetworkCheckBoxMajorClick);
  PlcNetworkCheckBoxMinor->OnClick = Bind(this, &TFrameP2::PlcNetworkCheckBoxMinorClick);
  ModuleTabs->OnChange = Bind(this, &TFrameP2::ModuleTabsChange);
  PlcCommsTab->OnChange = Bind(this, &TFrameP2::PlcCommsTabChange);
  InputAssemblyComboBox->OnSelect = Bind(this, &TFrameP2::InputAssemblyComboBoxSelect);
  OutputAssemblyComboBox->OnSelect = Bind(this, &TFrameP2::OutputAssemblyComboBoxSelect);
  CipAssemblyMapBtn->OnClick = Bind(this, &TFrameP2::CipAssemlyMapBtnClick);
  PlcNetIpEdit->OnClick = PlcNetIpEdit2->OnClick = wwwNetIpEdit->OnClick = PlcEditBtn->OnClick =
      Bind(this, &TFrameP2::IpAddrBtnClick);
  ModbusTcpPortSelect->OnChange = Bind(this, &TFrameP2::ModbusTcpPortSelectChange);
  TcpMasterIntervalEdit->OnEnter = Bind(this, &TFrameP2::TcpMasterIntervalEditEnter);
  TcpMasterIntervalEdit->OnChange = Bind(this, &TFrameP2::TcpMasterIntervalEditChange);
  TcpMasterIntervalEdit->OnExit = Bind(this, &TFrameP2::TcpMasterIntervalEditExit);
  TcpSlaveIdEdit->OnEnter = Bind(this, &TFrameP2::TcpSlaveIdEditEnter);
  TcpSlaveIdEdit->OnChange = Bind(this, &TFrameP2::TcpSlaveIdEditChange);
  TcpSlaveIdEdit->OnExit = Bind(this, &TFrameP2::TcpSlaveIdEditExit);
  for (TRadioButton* b : {Protocol232_None, Protocol232_RTUs, Protocol232_RTUm, Protocol232_DF1})
    b->OnClick = Bind(this, &TFrameP2::Protocol232_OnChange);
  for (TRadioButton* b : {Protocol485_None, Protocol485_RTUs, Protocol485_RTUm, Protocol485_DF1})
    b->OnClick = Bind(this, &TFrameP2::Protocol485_OnChange);
  Protocol232_BaudList->OnChange = Bind(this, &TFrameP2::Protocol232_BaudListChange);
  Protocol232_ParityList->OnChange = Bind(this, &TFrameP2::Protocol232_ParityListChange);
  Protocol232_CsumList->OnChange = Bind(this, &TFrameP2::Protocol232_CsumListChange);
  Protocol232_RetriesList->OnChange = Bind(this, &TFrameP2::Protocol232_RetriesListChange);
  Protocol485_BaudList->OnChange = Bind(this, &TFrameP2::Protocol485_BaudListChange);
  Protocol485_ParityList->OnChange = Bind(this, &TFrameP2::Protocol485_ParityListChange);
  Protocol485_CsumList->OnChange = Bind(this, &TFrameP2::Protocol485_CsumListChange);
  Protocol485_RetriesList->OnChange = Bind(this, &TFrameP2::Protocol485_RetriesListChange);
  Protocol232_IntervalEdit->OnChange = Bind(this, &TFrameP2::Protocol232_IntervalEditChange);
  Protocol232_TimeoutEdit->OnChange = Bind(this, &TFrameP2::Protocol232_TimeoutEditChange);
  Protocol232_SlaveIdEdit->OnChange = Bind(this, &TFrameP2::Protocol232_SlaveIdEditChange);
  Protocol485_IntervalEdit->OnChange = Bind(this, &TFrameP2::Protocol485_IntervalEditChange);
  Protocol485_TimeoutEdit->OnChange = Bind(this, &TFrameP2::Protocol485_TimeoutEditChange);
  Protocol485_SlaveIdEdit->OnChange = Bind(this, &TFrameP2::Protocol485_SlaveIdEditChange);
  // Leaving an edit checks what it holds, whoever typed it.
  for (SerialPort* port : {&port232_, &port485_}) {
    port->IntervalEdit->OnExit = [this, port](TObject*) { SerialTimeEdited(*port, true); };
    port->TimeoutEdit->OnExit = [this, port](TObject*) { SerialTimeEdited(*port, false); };
    port->SlaveIdEdit->OnExit = [this, port](TObject*) { SlaveIdEdited(*port); };
    for (TEdit* e : {port->IntervalEdit, port->TimeoutEdit, port->SlaveIdEdit})
      e->OnEnter = Bind(this, &TFrameP2::SelectAllOnEnter);
  }
  WebserverUsernameEdit->OnClick = Bind(this, &TFrameP2::WebserverUsernameEditClick);
  EmailServerEdit->OnClick = EmailUsernameEdit->OnClick = EmailServiceEdit->OnClick = EmailServerEditBtn->OnClick =
      Bind(this, &TFrameP2::EmailServerClick);
  BlockAddrGrid->OnDblClick = Bind(this, &TFrameP2::BlockAddrGridDblClick);
  BlockAddrGrid->OnKeyPress = Bind(this, &TFrameP2::BlockAddrGridKeyPress);
  BlockAddrGrid->OnSelectCell = Bind(this, &TFrameP2::BlockAddrGridSelectCell);
  // The block tab lays out its grid whenever it comes forward.
  QObject::connect(ModuleTabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == AlmBlockTabSheet->PageIndex())
      vcl::Application().Guard([this] { AlmBlockTabSheetShow(AlmBlockTabSheet); });
  });
}

TFrameP2::SerialPort TFrameP2::BuildSerialPort(vcl::TTabSheet* sheet, const std::string& prefix) {
  using namespace vcl;
  SerialPort p{};
  auto* row = new QHBoxLayout;
  static_cast<QVBoxLayout*>(sheet->layout())->addLayout(row);
  // Each port's buttons have their own parent, so that they form a group.
  auto* protocol = new TGroupBox(sheet, prefix + "ProtocolBox", "Protocol");
  auto* pl = new QVBoxLayout(protocol);
  p.None = new TRadioButton(protocol, prefix + "None", "None");
  p.RTUs = new TRadioButton(protocol, prefix + "RTUs", "Modbus RTU Slave");
  p.RTUm = new TRadioButton(protocol, prefix + "RTUm", "Modbus RTU Master");
  p.DF1 = new TRadioButton(protocol, prefix + "DF1", "AB DF1 (P to P)");
  for (TRadioButton* b : {p.None, p.RTUs, p.RTUm, p.DF1}) pl->addWidget(b);
  row->addWidget(protocol, 0, Qt::AlignTop);

  p.SettingsBox = new TGroupBox(sheet, prefix + "SettingsBox", "Port Settings");
  auto* sg = new QGridLayout(p.SettingsBox);
  p.BaudList = List(p.SettingsBox, prefix + "BaudList", {"300", "1200", "2400", "4800", "9600", "19200", "38400"});
  p.ParityList = List(p.SettingsBox, prefix + "ParityList", {"None", "Odd", "Even"});
  p.CsumList = List(p.SettingsBox, prefix + "CsumList", {"CRC", "BCC"});
  p.SlaveIdEdit = new TEdit(p.SettingsBox, prefix + "SlaveIdEdit");
  p.SlaveIdEdit->setFixedWidth(50);
  p.CsumLabel = new vcl::TLabel(p.SettingsBox, prefix + "CsumLabel", "Checksum", p.CsumList);
  p.SlaveIdLabel = new vcl::TLabel(p.SettingsBox, prefix + "SlaveIdLabel", "Unit ID", p.SlaveIdEdit);
  sg->addWidget(new vcl::TLabel(p.SettingsBox, prefix + "BaudLabel", "Baud Rate", p.BaudList), 0, 0);
  sg->addWidget(p.BaudList, 0, 1);
  sg->addWidget(new vcl::TLabel(p.SettingsBox, prefix + "ParityLabel", "Parity", p.ParityList), 1, 0);
  sg->addWidget(p.ParityList, 1, 1);
  sg->addWidget(p.CsumLabel, 2, 0);
  sg->addWidget(p.CsumList, 2, 1);
  row->addWidget(p.SettingsBox, 0, Qt::AlignTop);
  // The slave ID belongs to the port, not to its line settings: it stays
  // shown for a slave, whose settings box shows no timers.
  auto* idBox = new QGridLayout;
  idBox->addWidget(p.SlaveIdLabel, 0, 0);
  idBox->addWidget(p.SlaveIdEdit, 0, 1);
  sg->addLayout(idBox, 3, 0, 1, 2);

  p.TimersBox = new TGroupBox(sheet, prefix + "TimersBox", "Communications Timers");
  auto* tg = new QGridLayout(p.TimersBox);
  p.IntervalEdit = new TEdit(p.TimersBox, prefix + "IntervalEdit");
  p.TimeoutEdit = new TEdit(p.TimersBox, prefix + "TimeoutEdit");
  for (TEdit* e : {p.IntervalEdit, p.TimeoutEdit}) e->setFixedWidth(70);
  p.RetriesList = List(p.TimersBox, prefix + "RetriesList", {"0", "1", "2", "3", "4", "5"});
  tg->addWidget(new vcl::TLabel(p.TimersBox, prefix + "IntervalLabel", "Poll Interval", p.IntervalEdit), 0, 0);
  tg->addWidget(p.IntervalEdit, 0, 1);
  tg->addWidget(new TLabel(p.TimersBox, prefix + "IntervalUnits", "msec"), 0, 2);
  tg->addWidget(new vcl::TLabel(p.TimersBox, prefix + "TimeoutLabel", "Poll Timeout", p.TimeoutEdit), 1, 0);
  tg->addWidget(p.TimeoutEdit, 1, 1);
  tg->addWidget(new TLabel(p.TimersBox, prefix + "TimeoutUnits", "msec"), 1, 2);
  tg->addWidget(new vcl::TLabel(p.TimersBox, prefix + "RetriesLabel", "Poll Retries", p.RetriesList), 2, 0);
  tg->addWidget(p.RetriesList, 2, 1);
  row->addWidget(p.TimersBox, 0, Qt::AlignTop);
  row->addStretch(1);
  return p;
}

// ---- loading ------------------------------------------------------------------------

void TFrameP2::LoadModule(int slot) {
  GeneralDbaseObject& g = table::General();
  if (g.CipAssembly <= 100 || g.CipAssembly >= 200) {
    g.CipAssembly = 110;
    g.Encode(&MainForm->Changed);
  }
  TPlcModuleFrame::LoadModule(slot);
}

void TFrameP2::ShowModule() {
  PageSlot = Slot;
  ShowAlarmPair(webNetwork_);
  ShowAlarmPair(email_);
  ShowAlarmPair(plcNetwork_);
  ShowAddresses();
  ShowEmailDisplay();
  const GeneralDbaseObject& g = table::General();
  TcpMasterIntervalEdit->SetText(std::to_string(g.TcpPollInterval * 10));
  ModbusTcpPortSelect->SetText(std::to_string(g.ModbusTcpPort));
  TcpSlaveIdEdit->SetText(std::to_string(g.TcpSlaveUnitId));
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{TcpMasterIntervalEdit, ModbusTcpPortSelect,
                                                                TcpSlaveIdEdit})
    c->Font().SetColor(vcl::clWindowText);
  CipAssemblyMapBtn->SetCaption("Assembly\nMapping");
  ShowAssemblies();
  ShowSerialPort(port232_);
  ShowSerialPort(port485_);
  // The panels follow what was loaded (the tab changes refresh them too).
  ShowSerialPanels();
  ShowBlockRows();
}

void TFrameP2::ShowAddresses() {
  const GeneralDbaseObject& g = table::General();
  WebserverUsernameEdit->SetText(g.WebUser);
  ShowAddress(PlcNetIpEdit, g.PlcIp);
  ShowAddress(PlcNetIpEdit2, g.PlcIp);
  ShowAddress(wwwNetIpEdit, g.WebIp);
}

void TFrameP2::ShowSerialPort(SerialPort& p) {
  const GeneralDbaseObject& g = table::General();
  p.BaudList->SetItemIndex(g.*p.Baud);
  p.CsumList->SetItemIndex(g.*p.Checksum);
  p.ParityList->SetItemIndex(g.*p.Parity);
  p.IntervalEdit->SetText(std::to_string(g.*p.Interval * 10));
  p.TimeoutEdit->SetText(std::to_string(g.*p.Timeout * 10));
  p.RetriesList->SetItemIndex(g.*p.Retries);
  p.SlaveIdEdit->SetText(std::to_string(g.*p.UnitId));
  p.SlaveIdEdit->Font().SetColor(vcl::clWindowText);
  switch (g.*p.Protocol) {
    case P::RtuSlave: p.RTUs->SetChecked(true); break;
    case P::RtuMaster: p.RTUm->SetChecked(true); break;
    case P::Df1Plc5: p.DF1->SetChecked(true); break;
    default: p.None->SetChecked(true); break;
  }
}

// ---- tabs ----------------------------------------------------------------------------

void TFrameP2::ModuleTabsChange(vcl::TObject*) {
  PlcCommsTab->SetActivePage(CipSheet);
  ShowAssemblies();
  ShowSerialPanels();
  ShowBlockRows();
}

void TFrameP2::PlcCommsTabChange(vcl::TObject*) {
  ShowAssemblies();
  ShowSerialPanels();
}

// ---- module alarms ---------------------------------------------------------------------

void TFrameP2::WebNetworkCheckBoxMajorClick(vcl::TObject*) {
  if (WebNetworkCheckBoxMajor->Focused()) MajorClicked(webNetwork_);
}
void TFrameP2::WebNetworkCheckBoxMinorClick(vcl::TObject*) {
  if (WebNetworkCheckBoxMinor->Focused()) MinorClicked(webNetwork_);
}
void TFrameP2::EmailCheckBoxMajorClick(vcl::TObject*) {
  if (EmailCheckBoxMajor->Focused()) MajorClicked(email_);
}
void TFrameP2::EmailCheckBoxMinorClick(vcl::TObject*) {
  if (EmailCheckBoxMinor->Focused()) MinorClicked(email_);
}
void TFrameP2::PlcNetworkCheckBoxMajorClick(vcl::TObject*) {
  if (PlcNetworkCheckBoxMajor->Focused()) MajorClicked(plcNetwork_);
}
void TFrameP2::PlcNetworkCheckBoxMinorClick(vcl::TObject*) {
  if (PlcNetworkCheckBoxMinor->Focused()) MinorClicked(plcNetwork_);
}

// ---- EtherNet/IP assemblies -----------------------------------------------------------

void TFrameP2::ShowAssemblies() {
  const GeneralDbaseObject& g = table::General();
  InputAssemblyComboBox->SetItemIndex(g.CipAssembly == 101 ? 0 : g.CipAssembly == 110 ? 1 : -1);
  InputSizeEdit->SetText(std::to_string(CipAssemblyWordCount(g.CipAssembly)));
  std::vector<std::string> outputs;
  for (int b = 0; b < table::BlockCount; ++b) {
    const AlmBlockDbaseObject& block = table::Block(b);
    if (block.Protocol != P::EtherNetIp) continue;
    const std::string text = std::to_string(block.FileNumber);
    if (std::find(outputs.begin(), outputs.end(), text) == outputs.end()) outputs.push_back(text);
  }
  std::sort(outputs.begin(), outputs.end());  // sorted as text, as the list sorts
  OutputAssemblyComboBox->Items().Clear();
  for (const std::string& text : outputs) OutputAssemblyComboBox->Items().Add(text);
  OutputAssemblyComboBox->SetItemIndex(int(outputs.size()) - 1);
  OutputSizeEdit->SetText(
      outputs.empty() ? "0" : std::to_string(CipAssemblyWordCount(platform::StrToInt(outputs.back()))));
}

void TFrameP2::InputAssemblyComboBoxSelect(vcl::TObject*) {
  const int index = InputAssemblyComboBox->ItemIndex();
  if (index < 0) return;
  GeneralDbaseObject& g = table::General();
  g.CipAssembly = index == 0 ? 101 : 110;
  InputSizeEdit->SetText(std::to_string(CipAssemblyWordCount(g.CipAssembly)));
  g.Encode(&MainForm->Changed);
}

void TFrameP2::OutputAssemblyComboBoxSelect(vcl::TObject*) {
  const std::string text = OutputAssemblyComboBox->Text();
  OutputSizeEdit->SetText(std::to_string(text.empty() ? 0 : CipAssemblyWordCount(platform::StrToIntDef(text, 0))));
}

void TFrameP2::CipAssemlyMapBtnClick(vcl::TObject*) {
  ShowCipMap(this, platform::StrToIntDef(OutputAssemblyComboBox->Text(), 0));
}

// ---- network and web dialogs -----------------------------------------------------------

void TFrameP2::IpAddrBtnClick(vcl::TObject*) {
  if (dialogOpen_) return;
  {
    QScopedValueRollback<bool> open(dialogOpen_, true);
    TP2NetworkForm form(this);
    form.LoadSettings();
    if (form.ShowModal() == vcl::mrOk) form.StoreSettings();
  }
  ShowAddresses();
  // The blocks served over the PLC network took its address.
  ShowAllBlockRows();
}

void TFrameP2::WebserverUsernameEditClick(vcl::TObject*) {
  if (dialogOpen_) return;
  {
    QScopedValueRollback<bool> open(dialogOpen_, true);
    TP2WebserverForm form(this);
    form.LoadSettings();
    if (form.ShowModal() == vcl::mrOk) form.StoreSettings();
  }
  WebserverUsernameEdit->SetText(table::General().WebUser);
}

// ---- e-mail ------------------------------------------------------------------------------

void TFrameP2::ShowEmailDisplay() {
  const GeneralDbaseObject& g = table::General();
  const int slot = FindModuleSlot(ModuleTypes::P2);
  const bool port = slot != 0 && (g.EmailPortPrimary == slot || g.EmailPortSecondary == slot);
  EmailPanel->SetVisible(port);
  EthernetNeededMemo->SetVisible(!port);
  if (!port) return;
  int row = EthernetPresetRow(g.EmailServer, g.SmtpPort, g.EmailServerIp);
  if (row > 1) row = 0;  // a named service shows as custom settings
  EmailServiceEdit->SetText(row == 1 ? "IP Address" : "custom settings");
  EmailServerEdit->SetText(platform::Trim(g.EmailServer));
  const std::string user = platform::Trim(g.EmailUser);
  EmailUsernameEdit->SetText(user);
  EmailUsernameEdit->SetColor(user.empty() ? vcl::clBtnFace : vcl::clWindow);
}

void TFrameP2::EmailServerClick(vcl::TObject*) {
  if (dialogOpen_) return;
  {
    QScopedValueRollback<bool> open(dialogOpen_, true);
    TEmailForm form(this);
    form.LoadFromDatabase();
    form.CallerMode = 2;  // the Ethernet server settings first
    if (form.ShowModal() == vcl::mrOk) form.SaveToDatabase();
  }
  ShowEmailDisplay();
  if (EmailServerEditBtn->CanFocus()) EmailServerEditBtn->SetFocus();
}

// ---- Modbus TCP ------------------------------------------------------------------------

void TFrameP2::SelectAllOnEnter(vcl::TObject* Sender) {
  if (auto* edit = dynamic_cast<vcl::TEdit*>(Sender)) edit->SelectAll();
}

void TFrameP2::TcpMasterIntervalEditEnter(vcl::TObject* Sender) { SelectAllOnEnter(Sender); }
void TFrameP2::TcpSlaveIdEditEnter(vcl::TObject* Sender) { SelectAllOnEnter(Sender); }

void TFrameP2::TcpMasterIntervalEdited(bool showMessage) {
  int value = 0;
  if (!ValueOf(TcpMasterIntervalEdit->Text(), 0, kMaxPollMs, showMessage, value)) {
    TcpMasterIntervalEdit->Font().SetColor(vcl::clRed);
    if (showMessage && TcpMasterIntervalEdit->CanFocus()) TcpMasterIntervalEdit->SetFocus();
    return;
  }
  GeneralDbaseObject& g = table::General();
  g.TcpPollInterval = value / 10;
  g.Encode(&MainForm->Changed);
  TcpMasterIntervalEdit->Font().SetColor(vcl::clWindowText);
}

void TFrameP2::TcpMasterIntervalEditChange(vcl::TObject*) {
  if (TcpMasterIntervalEdit->Focused()) TcpMasterIntervalEdited(false);
}
void TFrameP2::TcpMasterIntervalEditExit(vcl::TObject*) { TcpMasterIntervalEdited(true); }

void TFrameP2::TcpSlaveIdEdited(bool showMessage) {
  int value = 0;
  if (!ValueOf(TcpSlaveIdEdit->Text(), 1, 247, showMessage, value)) {
    TcpSlaveIdEdit->Font().SetColor(vcl::clRed);
    if (showMessage && TcpSlaveIdEdit->CanFocus()) TcpSlaveIdEdit->SetFocus();
    return;
  }
  GeneralDbaseObject& g = table::General();
  g.TcpSlaveUnitId = value;
  g.Encode(&MainForm->Changed);
  TcpSlaveIdEdit->Font().SetColor(vcl::clWindowText);
  // The blocks served over the network answer under the slave's unit ID.
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    if (block.Protocol != P::TcpSlave && block.Protocol != P::EtherNetIp && block.Protocol != P::None) continue;
    block.UnitId = value;
    block.Encode(&MainForm->Changed);
  }
}

void TFrameP2::TcpSlaveIdEditChange(vcl::TObject*) {
  if (TcpSlaveIdEdit->Focused()) TcpSlaveIdEdited(false);
}
void TFrameP2::TcpSlaveIdEditExit(vcl::TObject*) { TcpSlaveIdEdited(true); }

void TFrameP2::ModbusTcpPortSelectChange(vcl::TObject*) {
  if (!ModbusTcpPortSelect->Focused()) return;
  int value = 0;
  if (!ValueOf(ModbusTcpPortSelect->Text(), 0, 65535, true, value)) {
    ModbusTcpPortSelect->Font().SetColor(vcl::clRed);
    ModbusTcpPortSelect->SetFocus();
    return;
  }
  GeneralDbaseObject& g = table::General();
  g.ModbusTcpPort = value;
  g.Encode(&MainForm->Changed);
  ModbusTcpPortSelect->Font().SetColor(vcl::clWindowText);
}

// ---- serial ports ------------------------------------------------------------------------

void TFrameP2::ShowSerialBoxes(SerialPort& p, int protocol) {
  const SerialPanelView v = SerialPanelViewOf(protocol);
  p.SettingsBox->SetVisible(v.Settings);
  p.TimersBox->SetVisible(v.Timers);
  p.SlaveIdEdit->SetVisible(v.SlaveId);
  p.SlaveIdLabel->SetVisible(v.SlaveId);
  if (v.SlaveId) p.SlaveIdLabel->SetCaption(v.SlaveIdCaption);
  p.CsumLabel->SetVisible(v.Checksum);
  p.CsumList->SetVisible(v.Checksum);
}

void TFrameP2::ShowSerialPanels() {
  const GeneralDbaseObject& g = table::General();
  struct {
    SerialPort& port;
    int protocol, other;
  } const ports[] = {{port232_, g.Rs232Protocol, g.Rs485Protocol}, {port485_, g.Rs485Protocol, g.Rs232Protocol}};
  for (const auto& entry : ports) {
    SerialPort& p = entry.port;
    ShowSerialBoxes(p, entry.protocol);
    // Each protocol runs on one port at most.
    const SerialButtons enabled = SerialButtonsEnabled(entry.other);
    p.DF1->SetEnabled(enabled.Df1);
    p.RTUm->SetEnabled(enabled.RtuMaster);
    p.RTUs->SetEnabled(enabled.RtuSlave);
    p.None->SetEnabled(true);
    switch (entry.protocol) {
      case P::RtuSlave: p.RTUs->SetChecked(true); break;
      case P::RtuMaster: p.RTUm->SetChecked(true); break;
      case P::Df1Plc5: p.DF1->SetChecked(true); break;
      default: p.None->SetChecked(true); break;
    }
  }
}

void TFrameP2::SerialProtocolClicked(SerialPort& p) {
  if (!p.None->Focused() && !p.RTUs->Focused() && !p.RTUm->Focused() && !p.DF1->Focused()) return;
  GeneralDbaseObject& g = table::General();
  int protocol = P::None;
  if (p.RTUs->Checked()) protocol = P::RtuSlave;
  else if (p.RTUm->Checked()) protocol = P::RtuMaster;
  else if (p.DF1->Checked()) protocol = P::Df1Plc5;
  if (protocol == P::RtuSlave || protocol == P::RtuMaster) g.*p.Checksum = 0;
  if (protocol == P::Df1Plc5 && p.CsumList->ItemIndex() >= 0) g.*p.Checksum = p.CsumList->ItemIndex();
  g.*p.Protocol = protocol;
  ShowSerialBoxes(p, protocol);
  g.Encode(&MainForm->Changed);
}

void TFrameP2::Protocol232_OnChange(vcl::TObject*) { SerialProtocolClicked(port232_); }
void TFrameP2::Protocol485_OnChange(vcl::TObject*) { SerialProtocolClicked(port485_); }

void TFrameP2::SerialListChanged(vcl::TComboBox* list, int GeneralDbaseObject::*field) {
  if (list->ItemIndex() < 0) return;
  GeneralDbaseObject& g = table::General();
  g.*field = list->ItemIndex();
  g.Encode(&MainForm->Changed);
}

void TFrameP2::Protocol232_BaudListChange(vcl::TObject*) { SerialListChanged(Protocol232_BaudList, port232_.Baud); }
void TFrameP2::Protocol232_ParityListChange(vcl::TObject*) {
  SerialListChanged(Protocol232_ParityList, port232_.Parity);
}
void TFrameP2::Protocol232_CsumListChange(vcl::TObject*) {
  SerialListChanged(Protocol232_CsumList, port232_.Checksum);
}
void TFrameP2::Protocol232_RetriesListChange(vcl::TObject*) {
  SerialListChanged(Protocol232_RetriesList, port232_.Retries);
}
void TFrameP2::Protocol485_BaudListChange(vcl::TObject*) { SerialListChanged(Protocol485_BaudList, port485_.Baud); }
void TFrameP2::Protocol485_ParityListChange(vcl::TObject*) {
  SerialListChanged(Protocol485_ParityList, port485_.Parity);
}
void TFrameP2::Protocol485_CsumListChange(vcl::TObject*) {
  SerialListChanged(Protocol485_CsumList, port485_.Checksum);
}
void TFrameP2::Protocol485_RetriesListChange(vcl::TObject*) {
  SerialListChanged(Protocol485_RetriesList, port485_.Retries);
}

void TFrameP2::SerialTimeEdited(SerialPort& p, bool interval) {
  bool& busy = interval ? p.IntervalBusy : p.TimeoutBusy;
  if (busy) return;
  QScopedValueRollback<bool> guard(busy, true);
  vcl::TEdit* edit = interval ? p.IntervalEdit : p.TimeoutEdit;
  int value = 0;
  if (!ValueOf(edit->Text(), 0, kMaxPollMs, true, value)) {
    if (edit->CanFocus()) edit->SetFocus();
    return;
  }
  GeneralDbaseObject& g = table::General();
  g.*(interval ? p.Interval : p.Timeout) = value / 10;
  g.Encode(&MainForm->Changed);
}

void TFrameP2::Protocol232_IntervalEditChange(vcl::TObject*) {
  if (Protocol232_IntervalEdit->Focused()) SerialTimeEdited(port232_, true);
}
void TFrameP2::Protocol232_TimeoutEditChange(vcl::TObject*) {
  if (Protocol232_TimeoutEdit->Focused()) SerialTimeEdited(port232_, false);
}
void TFrameP2::Protocol485_IntervalEditChange(vcl::TObject*) {
  if (Protocol485_IntervalEdit->Focused()) SerialTimeEdited(port485_, true);
}
void TFrameP2::Protocol485_TimeoutEditChange(vcl::TObject*) {
  if (Protocol485_TimeoutEdit->Focused()) SerialTimeEdited(port485_, false);
}

void TFrameP2::SlaveIdEdited(SerialPort& p) {
  int value = 0;
  if (!ValueOf(p.SlaveIdEdit->Text(), 1, 255, false, value)) {
    p.SlaveIdEdit->Font().SetColor(vcl::clRed);
    return;
  }
  GeneralDbaseObject& g = table::General();
  g.*p.UnitId = value;
  g.Encode(&MainForm->Changed);
  p.SlaveIdEdit->Font().SetColor(vcl::clWindowText);
  if (!p.RTUs->Checked()) return;
  // The port's slave answers for the Modbus RTU slave blocks.
  for (int b = 0; b < table::BlockCount; ++b) {
    AlmBlockDbaseObject& block = table::Block(b);
    if (block.Protocol != P::RtuSlave) continue;
    block.UnitId = value;
    block.Encode(&MainForm->Changed);
  }
}

void TFrameP2::Protocol232_SlaveIdEditChange(vcl::TObject*) {
  if (Protocol232_SlaveIdEdit->Focused()) SlaveIdEdited(port232_);
}
void TFrameP2::Protocol485_SlaveIdEditChange(vcl::TObject*) {
  if (Protocol485_SlaveIdEdit->Focused()) SlaveIdEdited(port485_);
}

// ---- block grid ---------------------------------------------------------------------------

void TFrameP2::SetBlockGridWidths() {
  const int widths[6] = {36, 50, 124, 70, 100, 50};
  for (int c = 0; c < 6; ++c) BlockAddrGrid->SetColWidths(c, widths[c]);
  // The start column takes the rest of the grid (some of it before the
  // grid has its size).
  BlockAddrGrid->SetColWidths(6, std::max(BlockAddrGrid->width() - kGridFixedWidth, 60));
}

void TFrameP2::AlmBlockTabSheetShow(vcl::TObject*) {
  BlockAddrGrid->SetColCount(7);
  BlockAddrGrid->SetRowHeights(0, 20);
  SetBlockGridWidths();
  const char* headers[7] = {"Block", "Module", "Polling", "Type", "IP Address", "PLC ID", "Start"};
  for (int c = 0; c < 7; ++c) BlockAddrGrid->SetCells(c, 0, headers[c]);
}

void TFrameP2::ShowBlockRows() {
  for (int b = 0; b < table::BlockCount; ++b) BlockAddrGrid->SetCells(0, b + 1, std::to_string(b));
  ShowAllBlockRows();
  BlockAddrGrid->SetRow(1);
  BlockAddrGrid->SetCol(5);
  SelectedBlock = 0;
}

void TFrameP2::ShowAllBlockRows() {
  for (int b = 0; b < table::BlockCount; ++b) ShowBlockRow(b);
}

void TFrameP2::ShowBlockRow(int b) {
  const AlmBlockDbaseObject& block = table::Block(b);
  const int r = b + 1;
  const std::string module = ModuleTypeCode(BlockModuleType(b));
  BlockAddrGrid->SetCells(1, r, module.empty() ? " " : module);
  if (block.Protocol == P::None) {
    BlockAddrGrid->SetCells(3, r, block.ModuleSlot == PageSlot ? "unused" : "-");
    for (int c : {2, 4, 5, 6}) BlockAddrGrid->SetCells(c, r, "-");
    return;
  }
  BlockAddrGrid->SetCells(2, r, P2PollingText(block.Protocol));
  BlockAddrGrid->SetCells(3, r, BlockKindText(block.Kind));
  BlockAddrGrid->SetCells(5, r, block.Protocol == P::EtherNetIp ? "-" : std::to_string(block.UnitId));
  BlockAddrGrid->SetCells(6, r, P2StartText(b, MainForm->AltAddr != 0));
  const bool network = block.Protocol == P::TcpSlave || block.Protocol == P::TcpMaster || block.Protocol == P::EtherNetIp;
  BlockAddrGrid->SetCells(4, r, network ? block.IpAddressText() : "-");
}

void TFrameP2::BlockAddrGridSelectCell(vcl::TObject*, int, int ARow, bool& CanSelect) {
  BlockRowSelected(ARow, CanSelect);
}

void TFrameP2::BlockAddrGridKeyPress(vcl::TObject*, char& Key) {
  if (Key != '\r') return;
  Key = 0;
  EnterPressed = true;
  BlockAddrGridDblClick(BlockAddrGrid);
}

void TFrameP2::BlockAddrGridDblClick(vcl::TObject*) {
  const int b = SelectedBlock;
  {
    TPlcAddrForm editor(this);
    if (IsContinuation(b, PageSlot)) {
      // The next block of the same PLC: the previous block's address, past it.
      const AlmBlockDbaseObject& previous = table::Block(b - 1);
      editor.LoadBlock(b - 1, previous.Protocol, true);
      editor.ModuleSlot = table::Block(b).ModuleSlot;
      editor.StartRegister += ContinuationAdvance(previous.Protocol, previous.Kind, previous.FileNumber);
    } else {
      const AlmBlockDbaseObject& block = table::Block(b);
      // Only the last block of an assembly may change.
      const bool editable = block.Protocol != P::EtherNetIp || LastCipBlock(block.FileNumber) == b;
      editor.LoadBlock(b, block.Protocol, editable);
    }
    // A switch to Modbus TCP master starts from the PLC this block already
    // names, when that is not the module itself.
    const GeneralDbaseObject& g = table::General();
    bool ownAddress = true;
    for (int k = 0; k < 4; ++k) ownAddress = ownAddress && editor.PlcIp[k] == g.PlcIp[k];
    for (int k = 0; k < 4; ++k) editor.DefaultIp[k] = b > 0 && !ownAddress ? editor.PlcIp[k] : 0;
    SetEditorContext(editor, b, ModuleTypes::P2);
    const AlmBlockDbaseObject& b0 = table::Block(0);
    editor.Allow402 = b0.Protocol == P::EtherNetIp ? b0.FileNumber == 402 : true;
    if (editor.ShowModal() == vcl::mrOk) {
      // The P2 asks before re-typing only when a point does not fit.
      if (CommitBlockEdit(editor, b, false)) RedrawPointGrid();
    } else {
      EnterPressed = false;
    }
  }
  ShowAllBlockRows();
  if (EnterPressed && b < table::BlockCount - 1) BlockAddrGrid->SetRow(b + 2);
  BlockAddrGrid->SetFocus();
  EnterPressed = false;
}

// ---- new modules --------------------------------------------------------------------------

void TFrameP2::SetNewModuleDefaults(int slot, int block, int protocol) {
  SetPlcBlockDefaults(slot, block, protocol, BlockKinds::Unused);
  // The new block's points are coil outputs; their records say so at once.
  for (int k = 0; k < 16; ++k) {
    AlarmDbaseObject& point = table::Point(16 * slot + k);
    point.KindFlag = 1;
    point.Encode(&MainForm->Changed);
  }
}

void TFrameP2::ConvertFromP1(int slot) { ConvertP1ToP2(slot); }
