// The remote device dialog ("Remote Device"): which remote device feeds an
// alarm block of the B1 module, as a device model and its device ID. The
// opener fills the members from the block, shows the dialog modally and,
// after OK, copies them back. The dialog checks the ID against the model's
// rule (a 15-digit IMEI or an 11-digit ESN) and converts it into the eight
// ID bytes of the block.
#pragma once
#include <cstdint>
#include <string>

#include "platform/vcl/Vcl.h"

class TBtAddrForm : public vcl::TForm {
 public:
  explicit TBtAddrForm(QWidget* owner);

  // ---- set by the opener, read back after OK ----
  int ModelCode = 255;      // the block's kind: the remote device's model, 255 none
  int IdBytes[8] = {};      // the device ID bytes, most significant first
  std::string DeviceIdText; // the device ID as the block shows it
  int BlockNumber = 0;      // shown only

  void FormShow(vcl::TObject* Sender);
  void FormKeyPress(vcl::TObject* Sender, char& Key);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void type_boxChange(vcl::TObject* Sender);
  void device_idExit(vcl::TObject* Sender);
  void device_idKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void OkBtnClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);

  // The ID text (blanks removed) as the model takes it: an IMEI of 15
  // digits for models 54 and 44; for every other model an ESN of 11 digits
  // whose first three form a manufacturer code up to 255 and whose last
  // eight a serial number up to 16777215.
  static bool IdPassesRule(int modelCode, const std::string& text);
  // The IMEI or ESN text (blanks removed) into IdBytes and DeviceIdText;
  // false, and nothing changed, for a text that breaks the rule.
  bool DecodeDecImeiString(const std::string& text);
  bool DecodeDecEsnString(const std::string& text);

  vcl::TButton *OkBtn, *CancelBtn, *HelpBtn;
  vcl::TGroupBox* GroupBox1;
  vcl::TEdit* block_num;
  vcl::TComboBox* type_box;
  vcl::TEdit* device_id;
  vcl::TLabel *BlockLabel, *ModelLabel, *ID_label;
};
