// The connect page of the main window: the port box with its USB watch, the
// Internet and modem connections, the transfer buttons and the rules that
// enable and disable the window's controls around connections.
#include "vesk/shell/ConnectPage.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/controls/ControlBinding.h"
#include "platform/vcl/Settings.h"
#include "vesk/database/Fileio.h"
#include "vesk/shell/Main.h"
#include "vesk/unitcomm/Firmware.h"
#include "vesk/unitcomm/Modeminitsettings.h"
#include "vesk/unitcomm/Timeform.h"
#include "vesk/unitcomm/Wirelessform.h"

int FoundUsbComPort = 0;

namespace {

using vcl::AddGroupButton;

std::string ComItem(int n, const char* mark = "") { return "COM " + std::to_string(n) + mark; }

}  // namespace

int PortItemOfCode(int code) {
  if (code == kPortChoiceModem) return kModemItem;
  if (code == kPortChoiceInternet) return kInternetItem;
  if (code >= 1 && code <= 20) return code - 1;
  return kUsbItem;
}

int PortCodeOfItemText(const std::string& text) {
  if (text == "Internet") return kPortChoiceInternet;
  if (text == "Modem") return kPortChoiceModem;
  if (text.rfind("COM ", 0) == 0) return std::atoi(text.c_str() + 4);
  return 0;
}

std::string TrimmedInternetAddress(std::string s) {
  while (!s.empty() && s[0] == '0') s.erase(0, 1);
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '.')
      while (i + 2 < s.size() && s[i + 1] == '0' && s[i + 2] != '.') s.erase(i + 1, 1);
  return s;
}

// ---------------------------------------------------------------------------
// Controls

void TMainForm::BuildConnectControls() {
  PortSelectBox = new vcl::TComboBox(SerialPortGroupBox, "PortSelectBox", vcl::csDropDownList);
  SerialPortGroupBox->layout()->addWidget(PortSelectBox);
  PortSelectBox->SetAccessibleCaption("Serial Port");
  FactoryPanel = new vcl::TPanel(SerialPortGroupBox, "FactoryPanel");
  FactoryPanel->SetBevelOuter(vcl::bvNone);
  auto* factory = new QGridLayout(FactoryPanel);
  factory->setContentsMargins(0, 0, 0, 0);
  factory->addWidget(new vcl::TLabel(FactoryPanel, "BadLabel", "Bad:"), 0, 0);
  CountBad = new vcl::TLabel(FactoryPanel, "CountBad", "0");
  factory->addWidget(CountBad, 0, 1);
  factory->addWidget(new vcl::TLabel(FactoryPanel, "GarbageLabel", "Grbg:"), 1, 0);
  CountGarbage = new vcl::TLabel(FactoryPanel, "CountGarbage", "0");
  factory->addWidget(CountGarbage, 1, 1);
  BadButton = new vcl::TButton(FactoryPanel, "BadButton", "Bad");
  factory->addWidget(BadButton, 0, 2, 2, 1);
  SerialPortGroupBox->layout()->addWidget(FactoryPanel);
  FactoryPanel->SetVisible(false);

  WriteConfigBtn = AddGroupButton(DatabaseGroupBox, "WriteConfigBtn", "Send",
                                  "Write the current configuration database to the device");
  ReadConfigBtn =
      AddGroupButton(DatabaseGroupBox, "ReadConfigBtn", "Retrieve", "Read the configuration database from the device");
  ReadVoiceBtn = AddGroupButton(UserVoicesGroupBox, "ReadVoiceBtn", "Retrieve",
                                "Read user recorded voice messages from the device");
  WriteVoiceBtn = AddGroupButton(UserVoicesGroupBox, "WriteVoiceBtn", "Send",
                                 "Write a file of user recorded voice messages to the device");
  WriteVocabBtn =
      AddGroupButton(VocabularyGroupBox, "WriteVocabBtn", "Send", "Rewrite the vocabulary file to the device");
  ReadEventLogBtn =
      AddGroupButton(EventLogGroupBox, "ReadEventLogBtn", "Retrieve", "Read the event logs from the device");
  EraseEventLogBtn =
      AddGroupButton(EventLogGroupBox, "EraseEventLogBtn", " Erase", "Read the event logs from the device");
  SysInfoStartBtn =
      AddGroupButton(SysInfoGroupBox, "SysInfoStartBtn", "Retrieve", "Extract system information from the device");
  // "Binary" (ReadDiagsBtn) follows "Retrieve" in its box.
  SysInfoGroupBox->layout()->removeWidget(ReadDiagsBtn);
  SysInfoGroupBox->layout()->addWidget(ReadDiagsBtn);
  SysTimeBtn = AddGroupButton(SysClockGroupBox, "SysTimeBtn", "Clock", "Update the clock in the module");
  WirelessConfigBtn = AddGroupButton(WirelessGroupBox, "WirelessConfigBtn", "Wireless",
                                     "Read the status or configure a cell phone module");
  MonitorStartBtn = new vcl::TSpeedButton(MonitorGroupBox, "MonitorStartBtn", "Start");
  // Its own group, so that it can stay down while the monitor runs.
  MonitorStartBtn->SetGroupIndex(9);
  MonitorStartBtn->SetAllowAllUp(true);
  MonitorGroupBox->layout()->addWidget(MonitorStartBtn);

  ModemCommPort = new vcl::TComboBox(ModemGroupBox, "ModemCommPort", vcl::csDropDownList);
  for (int n = 1; n <= 20; ++n) ModemCommPort->Items().Add(ComItem(n));
  ModemGroupBox->layout()->addWidget(ModemCommPort);
  ModemCommPort->SetAccessibleCaption("Modem port");
  ModemDialEdit->SetAccessibleCaption("Number to dial");
  // The telephone number edit follows the COM port box.
  ModemGroupBox->layout()->removeWidget(ModemDialEdit);
  ModemGroupBox->layout()->addWidget(ModemDialEdit);
  ModemAdvancedBtn = AddGroupButton(ModemGroupBox, "ModemAdvancedBtn", "Advanced...", "");
  ModemConnectBtn = AddGroupButton(ModemGroupBox, "ModemConnectBtn", "Connect", "");

  auto* portLabel = new vcl::TLabel(InternetGroupBox, "InternetPortLabel", "Port:");
  InternetPortEdit = new vcl::TEdit(InternetGroupBox, "InternetPortEdit");
  InternetPortEdit->SetText("60000");
  InternetPortEdit->SetReadOnly(true);
  portLabel->SetFocusControl(InternetPortEdit);
  InternetGroupBox->layout()->addWidget(portLabel);
  InternetGroupBox->layout()->addWidget(InternetPortEdit);
  InternetConnectBtn = AddGroupButton(InternetGroupBox, "InternetConnectBtn", "Connect", "");

  SerialResultsBox = new vcl::TGroupBox(ConnectPanel, "SerialResultsBox", "Connected Modules");
  auto* results = new QVBoxLayout(SerialResultsBox);
  MonitorDataGrid = new vcl::TStringGrid(SerialResultsBox, "MonitorData");
  MonitorDataGrid->SetRowCount(17);
  MonitorDataGrid->SetFixedRows(1);
  MonitorDataGrid->SetDefaultDrawing(false);
  results->addWidget(MonitorDataGrid);
  // The grid sits between the boxes and the activity log.
  if (auto* page = qobject_cast<QVBoxLayout*>(ConnectPanel->layout())) page->insertWidget(1, SerialResultsBox, 2);
  monitorGrid_ = std::make_unique<binding::GridLink>(MonitorDataGrid);

  PortSelectBox->OnChange = vcl::Bind(this, &TMainForm::PortSelectBoxChange);
  BadButton->OnClick = vcl::Bind(this, &TMainForm::BadButtonClick);
  WriteConfigBtn->OnClick = vcl::Bind(this, &TMainForm::WriteConfigBtnClick);
  ReadConfigBtn->OnClick = vcl::Bind(this, &TMainForm::ReadConfigBtnClick);
  ReadVoiceBtn->OnClick = vcl::Bind(this, &TMainForm::ReadVoiceBtnClick);
  WriteVoiceBtn->OnClick = vcl::Bind(this, &TMainForm::WriteVoiceBtnClick);
  WriteVocabBtn->OnClick = vcl::Bind(this, &TMainForm::WriteVocabBtnClick);
  ReadEventLogBtn->OnClick = vcl::Bind(this, &TMainForm::ReadEventLogBtnClick);
  EraseEventLogBtn->OnClick = vcl::Bind(this, &TMainForm::EraseEventLogBtnClick);
  SysInfoStartBtn->OnClick = vcl::Bind(this, &TMainForm::SysInfoStartBtnClick);
  ReadDiagsBtn->OnClick = vcl::Bind(this, &TMainForm::ReadDiagsBtnClick);
  SysTimeBtn->OnClick = vcl::Bind(this, &TMainForm::SysTimeBtnClick);
  WirelessConfigBtn->OnClick = vcl::Bind(this, &TMainForm::WirelessConfigBtnClick);
  MonitorStartBtn->OnClick = vcl::Bind(this, &TMainForm::MonitorStartBtnClick);
  MonitorBlockBox->OnChange = vcl::Bind(this, &TMainForm::MonitorBlockBoxChange);
  MonitorDataGrid->OnDrawCell = vcl::Bind(this, &TMainForm::MonitorDataDrawCell);
  ModemCommPort->OnChange = vcl::Bind(this, &TMainForm::ModemCommPortChange);
  ModemDialEdit->OnChange = vcl::Bind(this, &TMainForm::ModemDialEditChange);
  ModemDialEdit->OnExit = vcl::Bind(this, &TMainForm::ModemDialEditExit);
  ModemAdvancedBtn->OnClick = vcl::Bind(this, &TMainForm::ModemAdvancedBtnClick);
  ModemConnectBtn->OnClick = vcl::Bind(this, &TMainForm::ModemConnectBtnClick);
  InternetAddressEdit->OnChange = vcl::Bind(this, &TMainForm::InternetAddressEditChange);
  InternetAddressEdit->OnExit = vcl::Bind(this, &TMainForm::InternetAddressEditExit);
  InternetPortEdit->OnChange = vcl::Bind(this, &TMainForm::InternetAddressEditChange);
  InternetPortEdit->OnExit = vcl::Bind(this, &TMainForm::InternetAddressEditExit);
  InternetConnectBtn->OnClick = [this](vcl::TObject* Sender) { InternetConnectBtnClick(Sender); };
}

// ---------------------------------------------------------------------------
// The port box and the USB watch

void TMainForm::PortSelectBoxChange(vcl::TObject*) { ApplyPortSelection(); }

void TMainForm::ApplyPortSelection() {
  const int index = PortSelectBox->ItemIndex();
  ModemGroupBox->SetVisible(index == kModemItem);
  InternetGroupBox->SetVisible(index == kInternetItem);
  ReadDiagsBtn->SetVisible(false);
  if (index == kModemItem) {
    // The operations wait for the modem connection.
    EnableUnitOperations(false);
  } else {
    if (PgmForm) PgmForm->ModemInUse = 0;
    EnableUnitOperations(true);
  }
  PortListChanged = 1;
  RebuildPortList();
  RestorePortChoice = 0;
}

void TMainForm::RebuildPortList() {
  const int found = FoundUsbComPort;
  const int idx = PortSelectBox->ItemIndex();
  const int idxCode = idx >= 0 ? PortCodeOfItemText(PortSelectBox->Items().Get(idx)) : 0;
  UsbComPort = found;
  vcl::TStrings& items = PortSelectBox->Items();
  items.Clear();
  for (int n = 1; n <= 20; ++n) {
    const char* mark = n == found ? " (USB)" : (n == LastUsbComPort && n == idx + 1 ? " (lost)" : "");
    items.Add(ComItem(n, mark));
  }
  items.Add("Internet");
  items.Add("Modem");
  auto keepChoice = [&] {
    SerialPortNumber = idxCode;
    PortSelectBox->SetItemIndex(idx);
  };
  auto lostLine = [&] { items.Add(ComItem(LastUsbComPort, " (lost)")); };
  const bool usbCode = SerialPortNumber > 20 && SerialPortNumber != kPortChoiceModem &&
                       SerialPortNumber != kPortChoiceInternet;
  if (found > 20) {
    items.Add(ComItem(found, " (USB)"));
    if (RestorePortChoice) PortSelectBox->SetItemIndex(PortItemOfCode(SerialPortNumber));
    else keepChoice();
  } else if (LastUsbComPort <= 20) {
    if (RestorePortChoice) {
      if (usbCode) SerialPortNumber = 1;
      PortSelectBox->SetItemIndex(PortItemOfCode(SerialPortNumber));
    } else {
      keepChoice();
    }
  } else if (RestorePortChoice) {
    lostLine();
    PortSelectBox->SetItemIndex(PortItemOfCode(SerialPortNumber));
  } else {
    if (usbCode) {
      if (idx == kUsbItem) lostLine();
      else LastUsbComPort = 0;
    }
    keepChoice();
  }
}

void TMainForm::USBCheckTimerTimer(vcl::TObject*) {
  if (UsbUpdatePending) {
    UsbUpdatePending = 0;
    Usb.UpdateUsbDevices(1);
  }
  const bool portOpen = SerialPort && SerialPort->IsOpen.load() != 0;
  if (Usb.SearchFormVisible() && portOpen) SerialPort->Close();
  if ((portOpen || FirmwareUpgradeRunning) && LastUsbComPort != 0) {
    // While a connection is busy the unit is scanned only once a minute;
    // replies that keep arriving postpone the scan further.
    UsbCheckCountdown = UsbCheckCountdown - 1;
    if (UsbCheckCountdown != 0) return;
    UsbCheckCountdown = 60;
  }
  const int found = Usb.FindUnitComPort();
  FoundUsbComPort = found;
  if (found != UsbComPort) PortListChanged = 1;
  if (found != 0) LastUsbComPort = found;
  const bool rebuild = found != UsbComPort || (UsbLineListed && found <= 20) || (!UsbLineListed && found > 20) ||
                       !PortListBuilt;
  if (rebuild) {
    const int kept = PortSelectBox->ItemIndex();
    UsbCheckCountdown = 60;
    vcl::TStrings& items = PortSelectBox->Items();
    items.Clear();
    UsbLineListed = 0;
    for (int n = 1; n <= 20; ++n) {
      const char* mark = "";
      if (n == found) {
        mark = " (USB)";
        UsbComPort = n;
      } else if (n == LastUsbComPort) {
        mark = " (lost)";
      }
      items.Add(ComItem(n, mark));
    }
    items.Add("Internet");
    items.Add("Modem");
    if (found > 20) {
      UsbComPort = found;
      items.Add(ComItem(found, " (USB)"));
      UsbLineListed = 1;
    } else if (LastUsbComPort > 20) {
      items.Add(ComItem(LastUsbComPort, " (lost)"));
    }
    PortSelectBox->SetItemIndex(kept);
  }
  UsbComPort = found;
  PortListBuilt = 1;
}

void TMainForm::USBUpdateClick(vcl::TObject*) { UsbUpdatePending = 1; }

// ---------------------------------------------------------------------------
// Page

void TMainForm::ConnectPageBtnClick(vcl::TObject*) {
  ShowPage(2);
  RestorePortChoice = 1;
  RebuildPortList();
  RestorePortChoice = 0;
  const int index = PortSelectBox->ItemIndex();
  ModemGroupBox->SetVisible(index == kModemItem);
  InternetGroupBox->SetVisible(index == kInternetItem);
  FactoryPanel->SetVisible(FactoryFilePresent());
  if ((ModemGroupBox->Visible() || InternetGroupBox->Visible()) && PortChoicePending) {
    PortChoicePending = 0;
    ApplyPortSelection();
  }
  SetHelpContext(ConnectPanel->HelpContext());
}

// The Connect menu: the connect page with one of its boxes.
void TMainForm::ShowConnectBox(vcl::TSpeedButton* button) {
  ConnectPageBtn->SetDown(true);
  if (button != DatabaseBtn || !PgmForm || !PgmForm->TimeSliceTimer.Enabled()) button->SetDown(true);
  ConnectPageBtnClick(ConnectPageBtn);
}

void TMainForm::MenuDatabaseClick(vcl::TObject*) { ShowConnectBox(DatabaseBtn); }
void TMainForm::MenuUserVoicesClick(vcl::TObject*) { ShowConnectBox(UserVoicesBtn); }
void TMainForm::MenuVocabularyClick(vcl::TObject*) { ShowConnectBox(VocabularyBtn); }
void TMainForm::EnableBinaryClick(vcl::TObject*) { ReadDiagsBtn->SetVisible(true); }

// ---------------------------------------------------------------------------
// Internet connection

void TMainForm::InternetConnectBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  if (InternetConnectBtn->Caption() == "Disconnect") {
    PgmForm->CloseInternetConnection();
    ApplyPortSelection();
    return;
  }
  TrimInternetAddress();
  PortSelectBox->SetEnabled(false);
  PgmForm->ClientSocket1.Address = InternetAddress;
  PgmForm->OpenInternetConnection();
}

void TMainForm::InternetConnectBtnClick() { InternetConnectBtnClick(InternetConnectBtn); }
std::string TMainForm::InternetConnectCaption() const { return InternetConnectBtn->Caption(); }
void TMainForm::SetInternetConnectCaption(const std::string& caption) { InternetConnectBtn->SetCaption(caption); }

void TMainForm::InternetAddressEditChange(vcl::TObject*) { InternetAddress = InternetAddressEdit->Text(); }
void TMainForm::InternetAddressEditExit(vcl::TObject*) { InternetAddress = InternetAddressEdit->Text(); }

void TMainForm::TrimInternetAddress() {
  InternetAddress = TrimmedInternetAddress(InternetAddress);
  InternetAddressEdit->SetText(InternetAddress);
}

// ---------------------------------------------------------------------------
// Modem connection

void TMainForm::ModemConnectBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  const std::string caption = ModemConnectBtn->Caption();
  if (caption == "Disconnect" || caption == "Cancel") {
    ModemConnectBtn->SetCaption("Connect");
    ModemConnectBtn->SetEnabled(false);
    EnableUnitOperations(false);
    EnableToolControls(false);
    PgmForm->CloseModemPort();  // the port's closing reports state 4
    return;
  }
  PortSelectBox->SetEnabled(false);
  ModemConnectBtn->SetCaption("Cancel");
  PgmForm->ModemPortName = ModemPort;
  PgmForm->ModemInit = ModemInit;
  PgmForm->ModemPhoneNumber = ModemPhoneNumber;
  EnableUnitOperations(false);
  EnableToolControls(false);
  PgmForm->ModemInUse = 1;
  PgmForm->StartModemDial();
}

void TMainForm::ModemDialEditChange(vcl::TObject*) { ModemPhoneNumber = ModemDialEdit->Text(); }
void TMainForm::ModemDialEditExit(vcl::TObject*) { ModemPhoneNumber = ModemDialEdit->Text(); }

void TMainForm::ModemCommPortChange(vcl::TObject*) {
  ModemPort = "\\\\.\\COM" + std::to_string(ModemCommPort->ItemIndex() + 1);
}

void TMainForm::ModemAdvancedBtnClick(vcl::TObject*) {
  if (std::optional<std::string> text = EditModemInitString(this, ModemInit)) ModemInit = *text;
}

// ---------------------------------------------------------------------------
// Connection states and the controls they switch

void TMainForm::ConnectionStateChanged(int state) {
  ReadDiagsBtn->SetVisible(false);
  switch (state) {
    case csTcpUp:
      InternetConnectBtn->SetEnabled(true);
      EnableUnitOperations(false);
      EnableToolControls(true);
      PortSelectBox->SetEnabled(false);
      InternetAddressEdit->SetEnabled(false);
      break;
    case csTcpClosed:
      PortSelectBox->SetEnabled(true);
      InternetConnectBtn->SetEnabled(true);
      EnableUnitOperations(true);
      PortSelectBox->SetEnabled(true);
      InternetAddressEdit->SetEnabled(true);
      break;
    case csModemConnected:
      ModemConnectBtn->SetCaption("Disconnect");
      ModemConnectBtn->SetEnabled(true);
      EnableUnitOperations(true);
      EnableToolControls(true);
      PortSelectBox->SetEnabled(false);
      ModemAdvancedBtn->SetEnabled(false);
      ModemCommPort->SetEnabled(false);
      ModemDialEdit->SetEnabled(false);
      ModemConnectBtn->SetEnabled(true);
      break;
    case csModemDisconnected:
      // The tool controls that Connect and Disconnect switched off come
      // back too, so a failed dial does not leave the window locked.
      EnableToolControls(true);
      PortSelectBox->SetEnabled(true);
      ModemConnectBtn->SetEnabled(true);
      ModemConnectBtn->SetCaption("Connect");
      EnableUnitOperations(false);
      ModemAdvancedBtn->SetEnabled(true);
      ModemCommPort->SetEnabled(true);
      ModemDialEdit->SetEnabled(true);
      break;
    default:
      break;
  }
}

void TMainForm::EnableToolControls(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           OpenToolButton, SaveToolButton, SummaryToolButton, HardwareToolButton, GeneralToolButton,
           ShiftsToolButton, GroupToolButton, ConnectToolButton, PortSelectBox, OperationPageBtn, HardwarePageBtn,
           WizardStep, WizardBtn})
    c->SetEnabled(on);
}

void TMainForm::EnableUnitOperations(bool on) {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           DatabaseBtn, UserVoicesBtn, EventLogBtn, SysClockBtn, WirelessBtn, SysInfoBtn, MonitorBtn, WriteConfigBtn,
           ReadConfigBtn, ReadVoiceBtn, WriteVoiceBtn, ReadEventLogBtn, EraseEventLogBtn, SysTimeBtn,
           WirelessConfigBtn, SysInfoStartBtn, ReadDiagsBtn, MonitorStartBtn})
    c->SetEnabled(on);
  VocabularyBtn->SetEnabled(false);
  WriteVocabBtn->SetEnabled(false);
  if (on) {
    const bool tcp = PgmForm && PgmForm->ClientSocket1.Active();
    const bool modem = PgmForm && PgmForm->ModemConnected;
    if (!tcp && !modem) {
      VocabularyBtn->SetEnabled(true);
      WriteVocabBtn->SetEnabled(true);
      PortSelectBox->SetEnabled(true);
    } else if (FactoryFilePresent()) {
      // Over TCP or the modem only with the factory table file.
      VocabularyBtn->SetEnabled(true);
      WriteVocabBtn->SetEnabled(true);
    }
  } else {
    ReadDiagsBtn->SetVisible(false);
  }
}

// ---------------------------------------------------------------------------
// Transfer buttons

void TMainForm::RunEngineForm(int operation, const std::string& caption) {
  if (!PgmForm) return;
  PgmForm->StartOperation(operation);
  PgmForm->SetCaption(caption);
  PgmForm->ShowModal();
}

void TMainForm::WriteConfigBtnClick(vcl::TObject*) { RunEngineForm(opSendDatabase, "Write File"); }
void TMainForm::ReadVoiceBtnClick(vcl::TObject*) { RunEngineForm(opReceiveVoice, "Read File"); }
void TMainForm::WriteVoiceBtnClick(vcl::TObject*) { RunEngineForm(opSendVoice, "Write File"); }
void TMainForm::WriteVocabBtnClick(vcl::TObject*) { RunEngineForm(opSendVocabulary, "Write File"); }
void TMainForm::EraseEventLogBtnClick(vcl::TObject*) { RunEngineForm(opEraseEventLog, "Erase File"); }
void TMainForm::SysInfoStartBtnClick(vcl::TObject*) { RunEngineForm(opSystemInformation, "Read File"); }
void TMainForm::ReadDiagsBtnClick(vcl::TObject*) { RunEngineForm(opReadDiagnostics, "Read File"); }

void TMainForm::ReadEventLogBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  PgmForm->SetEventLogLayout();
  RunEngineForm(opReadEventLog, "Read File");
  PgmForm->SetCompactLayout();
}

void TMainForm::BadButtonClick(vcl::TObject*) {
  if (!PgmForm) return;
  PgmForm->StartOperation(opReadFlashStatus);
  CountBad->SetCaption("2468");
  CountGarbage->SetCaption("65533");
  PgmForm->SetCaption("Read Flash Status");
  PgmForm->ShowModal();
}

void TMainForm::ReadConfigBtnClick(vcl::TObject*) {
  if (Changed) {
    std::string text = "The configuration has changed.\n\nDo you want to save the changes";
    if (!DatabaseFile.empty()) text += " to\n" + DatabaseFile;
    text += " before overwriting?";
    const int answer = platform::MessageBox("Confirm", text, platform::MsgIcon::Warning, platform::mbYesNoCancel);
    if (answer == platform::mrCancel) return;
    if (answer == platform::mrYes) {
      // A save that fails (reported by the writer) cancels the read, which
      // would replace the unsaved changes.
      if (!DatabaseFile.empty()) {
        if (!WriteDatabaseFile(DatabaseFile)) return;
      } else if (SaveUnder(true) == SaveCancelled) {
        return;  // refusing the overwrite only skips the save
      }
    }
  }
  RunEngineForm(opReceiveDatabase, "Read File");
  RefreshViews();
  MenuDatabaseClick(MenuDatabase);
}

void TMainForm::SysTimeBtnClick(vcl::TObject*) {
  if (SystemTimeForm) SystemTimeForm->ShowModal();
}

void TMainForm::WirelessConfigBtnClick(vcl::TObject*) {
  if (WirelessForm) WirelessForm->ShowModal();
}

// ---------------------------------------------------------------------------
// What the transfer engine reads and sets on the window

void TMainForm::SelectMonitorBlock(int index) { MonitorBlockBox->SetItemIndex(index); }
void TMainForm::SetSerialResultsCaption(const std::string& caption) { SerialResultsBox->SetCaption(caption); }
PgmGrid* TMainForm::MonitorData() { return monitorGrid_.get(); }
void TMainForm::EnableMonitorStartBtn() { MonitorStartBtn->SetEnabled(true); }
bool TMainForm::ConnectionBoxShown() const { return ModemGroupBox->Visible() || InternetGroupBox->Visible(); }
void TMainForm::SetCountBad(const std::string& text) { CountBad->SetCaption(text); }
void TMainForm::SetCountGarbage(const std::string& text) { CountGarbage->SetCaption(text); }
