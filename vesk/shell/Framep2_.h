// The P2 PLC gateway module page. Nearly every P2 setting lives in the
// general settings: the protocols and settings of the module's two serial
// ports, the Modbus TCP master and slave, the EtherNet/IP input assembly,
// the network addresses, the web login and the e-mail server; the module
// record holds its alarm masks. The "Block Addresses" tab lists the 32
// alarm blocks with the protocol by which the module serves or polls each
// and edits them in the PLC block address editor, re-typing a block's
// points when they no longer fit its kind. Every change handler acts only
// on the user's changes, not on what the page shows while it loads.
#pragma once
#include <string>

#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Memos.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/shell/PlcModuleFrame.h"

class TFrameP2 : public TPlcModuleFrame {
 public:
  explicit TFrameP2(QWidget* parent);

  void LoadModule(int slot) override;
  void SetNewModuleDefaults(int slot, int block, int protocol) override;
  // The slot held a P1 and becomes a P2: the P1 settings move into the P2
  // fields (the main window sets the module type afterwards).
  void ConvertFromP1(int slot);
  // The block grid's column widths after the window's size changed.
  void SetBlockGridWidths();
  // The block grid: every row, then row 1 and the "PLC ID" column current.
  void ShowBlockRows();
  void ShowBlockRow(int block);

  // Set while an edit started by the Enter key runs.
  bool EnterPressed = false;

  // ---- handlers ----
  void ModuleTabsChange(vcl::TObject* Sender);
  void PlcCommsTabChange(vcl::TObject* Sender);
  void WebNetworkCheckBoxMajorClick(vcl::TObject* Sender);
  void WebNetworkCheckBoxMinorClick(vcl::TObject* Sender);
  void EmailCheckBoxMajorClick(vcl::TObject* Sender);
  void EmailCheckBoxMinorClick(vcl::TObject* Sender);
  void PlcNetworkCheckBoxMajorClick(vcl::TObject* Sender);
  void PlcNetworkCheckBoxMinorClick(vcl::TObject* Sender);
  void InputAssemblyComboBoxSelect(vcl::TObject* Sender);
  void OutputAssemblyComboBoxSelect(vcl::TObject* Sender);
  void CipAssemlyMapBtnClick(vcl::TObject* Sender);
  void IpAddrBtnClick(vcl::TObject* Sender);
  void ModbusTcpPortSelectChange(vcl::TObject* Sender);
  void TcpMasterIntervalEditEnter(vcl::TObject* Sender);
  void TcpMasterIntervalEditChange(vcl::TObject* Sender);
  void TcpMasterIntervalEditExit(vcl::TObject* Sender);
  void TcpSlaveIdEditEnter(vcl::TObject* Sender);
  void TcpSlaveIdEditChange(vcl::TObject* Sender);
  void TcpSlaveIdEditExit(vcl::TObject* Sender);
  void Protocol232_OnChange(vcl::TObject* Sender);
  void Protocol485_OnChange(vcl::TObject* Sender);
  void Protocol232_BaudListChange(vcl::TObject* Sender);
  void Protocol232_ParityListChange(vcl::TObject* Sender);
  void Protocol232_CsumListChange(vcl::TObject* Sender);
  void Protocol232_RetriesListChange(vcl::TObject* Sender);
  void Protocol485_BaudListChange(vcl::TObject* Sender);
  void Protocol485_ParityListChange(vcl::TObject* Sender);
  void Protocol485_CsumListChange(vcl::TObject* Sender);
  void Protocol485_RetriesListChange(vcl::TObject* Sender);
  void Protocol232_IntervalEditChange(vcl::TObject* Sender);
  void Protocol232_TimeoutEditChange(vcl::TObject* Sender);
  void Protocol232_SlaveIdEditChange(vcl::TObject* Sender);
  void Protocol485_IntervalEditChange(vcl::TObject* Sender);
  void Protocol485_TimeoutEditChange(vcl::TObject* Sender);
  void Protocol485_SlaveIdEditChange(vcl::TObject* Sender);
  // OnEnter of the port edits and the two TCP edits: the whole text selected.
  void SelectAllOnEnter(vcl::TObject* Sender);
  void WebserverUsernameEditClick(vcl::TObject* Sender);
  void EmailServerClick(vcl::TObject* Sender);
  void AlmBlockTabSheetShow(vcl::TObject* Sender);
  void BlockAddrGridDblClick(vcl::TObject* Sender);
  void BlockAddrGridKeyPress(vcl::TObject* Sender, char& Key);
  void BlockAddrGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);

  // ---- controls ----
  vcl::TPageControl* ModuleTabs;  // the page's tab control
  vcl::TTabSheet *ModuleSettingsSheet, *PlcCommSheet, *AlmBlockTabSheet, *EmailWebSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox *WebNetworkCheckBoxMajor, *WebNetworkCheckBoxMinor, *EmailCheckBoxMajor, *EmailCheckBoxMinor,
      *PlcNetworkCheckBoxMajor, *PlcNetworkCheckBoxMinor;
  vcl::TPageControl* PlcCommsTab;
  vcl::TTabSheet *CipSheet, *ModbusTcpSheet, *Rs232Sheet, *Rs485Sheet;
  // EtherNet/IP
  vcl::TMaskEdit* PlcNetIpEdit;
  vcl::TButton* PlcEditBtn;  // hidden
  vcl::TComboBox *InputAssemblyComboBox, *OutputAssemblyComboBox;
  vcl::TEdit *InputSizeEdit, *OutputSizeEdit, *ConfigAssemblyEdit, *ConfigSizeEdit;
  vcl::TButton* CipAssemblyMapBtn;
  // Modbus/TCP
  vcl::TMaskEdit* PlcNetIpEdit2;
  vcl::TComboBox* ModbusTcpPortSelect;
  vcl::TEdit *TcpMasterIntervalEdit, *TcpSlaveIdEdit;
  // RS232 and RS485
  vcl::TRadioButton *Protocol232_None, *Protocol232_RTUs, *Protocol232_RTUm, *Protocol232_DF1;
  vcl::TRadioButton *Protocol485_None, *Protocol485_RTUs, *Protocol485_RTUm, *Protocol485_DF1;
  vcl::TGroupBox *Protocol232_SettingsBox, *Protocol232_TimersBox, *Protocol485_SettingsBox, *Protocol485_TimersBox;
  vcl::TComboBox *Protocol232_BaudList, *Protocol232_ParityList, *Protocol232_CsumList, *Protocol232_RetriesList;
  vcl::TComboBox *Protocol485_BaudList, *Protocol485_ParityList, *Protocol485_CsumList, *Protocol485_RetriesList;
  vcl::TLabel *Protocol232_CsumLabel, *Protocol232_SlaveIdLabel, *Protocol485_CsumLabel, *Protocol485_SlaveIdLabel;
  vcl::TEdit *Protocol232_IntervalEdit, *Protocol232_TimeoutEdit, *Protocol232_SlaveIdEdit;
  vcl::TEdit *Protocol485_IntervalEdit, *Protocol485_TimeoutEdit, *Protocol485_SlaveIdEdit;
  // Block Addresses
  vcl::TStringGrid* BlockAddrGrid;
  // Email / Web Server
  vcl::TMaskEdit* wwwNetIpEdit;
  vcl::TEdit* WebserverUsernameEdit;
  vcl::TGroupBox* EmailServerGroupBox;
  vcl::TPanel* EmailPanel;
  vcl::TEdit *EmailServiceEdit, *EmailServerEdit, *EmailUsernameEdit;
  vcl::TButton* EmailServerEditBtn;
  vcl::TMemo* EthernetNeededMemo;

 protected:
  void ShowModule() override;

 private:
  // The controls and general record fields of one serial port.
  struct SerialPort {
    vcl::TRadioButton *None, *RTUs, *RTUm, *DF1;
    vcl::TGroupBox *SettingsBox, *TimersBox;
    vcl::TComboBox *BaudList, *ParityList, *CsumList, *RetriesList;
    vcl::TLabel *CsumLabel, *SlaveIdLabel;
    vcl::TEdit *IntervalEdit, *TimeoutEdit, *SlaveIdEdit;
    int GeneralDbaseObject::*Protocol;
    int GeneralDbaseObject::*Baud;
    int GeneralDbaseObject::*Parity;
    int GeneralDbaseObject::*Checksum;
    int GeneralDbaseObject::*Retries;
    int GeneralDbaseObject::*Interval;
    int GeneralDbaseObject::*Timeout;
    int GeneralDbaseObject::*UnitId;
    bool IntervalBusy = false, TimeoutBusy = false;
  };
  SerialPort BuildSerialPort(vcl::TTabSheet* sheet, const std::string& prefix);
  void ShowSerialPort(SerialPort& port);
  // Shows a port's boxes for a protocol (the panel rule table).
  static void ShowSerialBoxes(SerialPort& port, int protocol);
  void ShowSerialPanels();
  void SerialProtocolClicked(SerialPort& port);
  void SerialListChanged(vcl::TComboBox* list, int GeneralDbaseObject::*field);
  void SerialTimeEdited(SerialPort& port, bool interval);
  void SlaveIdEdited(SerialPort& port);
  void TcpSlaveIdEdited(bool showMessage);
  void TcpMasterIntervalEdited(bool showMessage);
  void ShowAddresses();
  void ShowAssemblies();
  void ShowEmailDisplay();
  void ShowAllBlockRows();
  AlarmPair webNetwork_, email_, plcNetwork_;
  SerialPort port232_, port485_;
  bool dialogOpen_ = false;
};
