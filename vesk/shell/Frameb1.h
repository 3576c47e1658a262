// The B1 remote device module page: the module's two alarms, its Ethernet
// addressing and SMTP server (fields of the general settings), and the grid
// of the 32 blocks, in which each block owned by the B1 module stands for
// one remote device. A double click (or Enter) on such a block opens the
// remote device dialog; a new model gives the block's 16 points the types
// of that model.
#pragma once
#include <array>
#include <string>

#include "vesk/shell/ModuleFrame.h"

class TFrameB1 : public TModuleFrame {
 public:
  explicit TFrameB1(QWidget* parent);

  // The types a remote device model (block kind) gives its block's 16
  // points; all 255 (unused) for a kind that is no model.
  static std::array<int, 16> ModelPointTypes(int kind);
  // The model text of a block kind as the grid shows it: padded with blanks
  // to 9 characters ("unused" to 8).
  static std::string ModelText(int kind);

  // Writes the model and device ID cells of the block's row.
  void ShowBlockRow(int block);
  void BuildBlockGrid();

  void B1_EthernetCheckBoxMajorClick(vcl::TObject* Sender);
  void B1_EthernetCheckBoxMinorClick(vcl::TObject* Sender);
  void B1_EmailCheckBoxMajorClick(vcl::TObject* Sender);
  void B1_EmailCheckBoxMinorClick(vcl::TObject* Sender);
  void B1_IpEditChange(vcl::TObject* Sender);
  void B1_SubnetEditChange(vcl::TObject* Sender);
  void B1_GatewayEditChange(vcl::TObject* Sender);
  void B1_SmtpServerEditChange(vcl::TObject* Sender);
  void B1_PortNumberEditChange(vcl::TObject* Sender);
  void B1_AddressGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void B1_AddressGridKeyPress(vcl::TObject* Sender, char& Key);
  void B1_AddressGridDblClick(vcl::TObject* Sender);

  // The block of the grid's selected row (0-31).
  int SelectedBlock = 0;

  vcl::TTabSheet *ModuleSettingsSheet, *EthernetPortSheet, *BlockAddressesSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox *B1_EthernetCheckBoxMajor, *B1_EthernetCheckBoxMinor;
  vcl::TCheckBox *B1_EmailCheckBoxMajor, *B1_EmailCheckBoxMinor;
  vcl::TGroupBox *LocalAddressGroupBox, *EmailAddressGroupBox;
  vcl::TMaskEdit *B1_IpEdit, *B1_SubnetEdit, *B1_GatewayEdit, *B1_SmtpServerEdit;
  vcl::TLabel *B1_IpLabel, *B1_SubnetLabel, *B1_GatewayLabel, *B1_SmtpServerLabel, *B1_PortNumberLabel;
  vcl::TEdit* B1_PortNumberEdit;
  vcl::TStringGrid* B1_AddressGrid;

 protected:
  void ShowModule() override;

 private:
  // An address edit changed or was left: its four numbers go into field
  // when each is below 256; otherwise the focus goes back to it.
  void AddressEditChanged(vcl::TMaskEdit* edit, int (&field)[4]);
  // The block is owned by a slot that holds a B1 module.
  static bool OwnedByB1(int block);
  AlarmPair ethernet_, email_;
  bool loading_ = false;      // the page fills its controls
  bool portBusy_ = false;     // the port number check runs
};
