// The P1 PLC gateway module page: the one PLC protocol of the module with
// its connector, port settings and poll timing (module record), its
// Ethernet port addresses (general record), its module alarms, and the PLC
// address of each of the 32 alarm blocks, edited in the PLC block address
// editor. Unlike the P2 page's, its handlers store on every change, also on
// the changes the page makes itself while it loads.
#pragma once
#include <string>

#include "platform/vcl/Grids.h"
#include "platform/vcl/Mask.h"
#include "vesk/shell/PlcModuleFrame.h"
#include "vesk/shell/PlcModuleRules.h"

class TFrameP1 : public TPlcModuleFrame {
 public:
  explicit TFrameP1(QWidget* parent);

  // The protocol code the page works with, from the last load.
  int PlcProtocolCode = 0;

  void SetNewModuleDefaults(int slot, int block, int protocol) override;
  // The block grid: columns, headers and every row; row 1 becomes current.
  void ShowBlockRows();
  void ShowBlockRow(int block);

  // ---- handlers ----
  void ProtocolBtnClick(vcl::TObject* Sender);
  void BaudComboBoxChange(vcl::TObject* Sender);
  void ParityComboBoxChange(vcl::TObject* Sender);
  void CsumComboBoxChange(vcl::TObject* Sender);
  void RetriesComboBoxChange(vcl::TObject* Sender);
  void PollDelayEditChange(vcl::TObject* Sender);
  void PollTimeoutEditChange(vcl::TObject* Sender);
  void PollDelayEditEnter(vcl::TObject* Sender);
  void PollTimeoutEditEnter(vcl::TObject* Sender);
  void IpEditChange(vcl::TObject* Sender);
  void SubnetEditChange(vcl::TObject* Sender);
  void GatewayEditChange(vcl::TObject* Sender);
  void SmtpServerEditChange(vcl::TObject* Sender);
  void IpEnableClick(vcl::TObject* Sender);
  void EthernetCheckBoxMajorClick(vcl::TObject* Sender);
  void EthernetCheckBoxMinorClick(vcl::TObject* Sender);
  void EmailCheckBoxMajorClick(vcl::TObject* Sender);
  void EmailCheckBoxMinorClick(vcl::TObject* Sender);
  void ModuleTabsChange(vcl::TObject* Sender);
  void AddressGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void AddressGridKeyPress(vcl::TObject* Sender, char& Key);
  void AddressGridDblClick(vcl::TObject* Sender);

  // ---- controls ----
  vcl::TPageControl* ModuleTabs;  // the page's tab control
  vcl::TTabSheet *ModuleSettingsSheet, *EthernetTabSheet, *SerialTabSheet, *AlmBlockTabSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox *EthernetCheckBoxMajor, *EthernetCheckBoxMinor, *EmailCheckBoxMajor, *EmailCheckBoxMinor;
  vcl::TCheckBox* IpEnable;
  vcl::TLabel *IpLabel, *SubnetLabel, *GatewayLabel, *SmtpServerLabel;
  vcl::TMaskEdit *IpEdit, *SubnetEdit, *GatewayEdit, *SmtpServerEdit;
  vcl::TGroupBox* ProtocolGroupBox;
  vcl::TRadioButton *RtuSlaveBtn, *TcpSlaveBtn, *RtuMasterBtn, *TcpMasterBtn, *Plc5Btn, *Slc500Btn;
  vcl::TGroupBox* PortSettingsGroupBox;
  vcl::TLabel *PortLabel, *BaudLabel, *ParityLabel, *CsumLabel;
  vcl::TComboBox *PortComboBox, *BaudComboBox, *ParityComboBox, *CsumComboBox;
  vcl::TGroupBox* TimersGroupBox;
  vcl::TLabel *PollDelayLabel, *PollDelayUnits, *PollTimeoutLabel, *PollTimeoutUnits, *RetriesLabel;
  vcl::TEdit *PollDelayEdit, *PollTimeoutEdit;
  vcl::TComboBox* RetriesComboBox;
  vcl::TStringGrid* AddressGrid;

 protected:
  void ShowModule() override;

 private:
  vcl::TRadioButton* ButtonOf(P1Button button) const;
  P1Button CheckedButton() const;
  void ShowProtocolSettings(int code);
  // The general record's PLC network address, mask or gateway from an
  // edit; the address also goes to the blocks served over the network.
  void TakeNetworkAddress(vcl::TMaskEdit* edit, int* field, int* copy, bool toBlocks);
  void PollTimeChanged(vcl::TEdit* edit, int& field, bool& busy);
  void StoreListIndex(vcl::TComboBox* list, int& field);
  AlarmPair ethernet_, email_;
  bool pollDelayBusy_ = false, pollTimeoutBusy_ = false;
};
