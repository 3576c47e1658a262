// The PLC block address editor: the modal dialog in which the P1 and P2 pages
// edit where the 16 points of one block come from or where they are served
// (protocol, data type, unit or station ID, PLC IP address, and the address
// of the first point: a Modbus register, a DF1 file address, or an
// EtherNet/IP assembly instance with its data offset).
//
// The dialog works on a copy of the block and changes nothing in the
// database. What its OK decides beyond the copy (block 0 as the head of a
// dynamic assembly, the coil outputs of a block that becomes a bit array)
// is kept in PendingChanges. A page commits an edit after OK, and after its
// own questions, in this order:
//
//   if (editor->ShowModal() == vcl::mrOk && /* the page's questions agreed */) {
//     editor->ApplyPendingChanges();
//     if (editor->BlockChanged(block)) { MainForm->Changed = 1; editor->StoreBlock(block); }
//   }
//
// and an edit it does not commit leaves every block and point as it was.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

class AlmBlockDbaseObject;

// The changes an accepted edit makes outside the edited block.
struct PlcAddrPendingChanges {
  enum Block0Change {
    Block0Kept,      // block 0 stays as it is
    Block0Head,      // block 0 becomes the analog head of HeadInstance
    Block0Defaults,  // no block uses a dynamic assembly any more: block 0 back to its defaults, analog
  };
  Block0Change Block0 = Block0Kept;
  int HeadInstance = 0;  // 401 or 402
  int HeadSlot = 0;      // the edited block's module slot and PLC address, given to block 0
  int HeadIp[4] = {};
  // The PLC coil outputs (type 144 marked as output) among the points of
  // block CoilBlock become PLC bit inputs.
  bool CoilsToInputs = false;
  int CoilBlock = 0;

  bool Any() const { return Block0 != Block0Kept || CoilsToInputs; }
};

class TPlcAddrForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "PLC Block Address";
  static constexpr int HelpTopic = 121;

  explicit TPlcAddrForm(QWidget* owner);

  // ---- the working copy (the block's fields, same meaning) ----
  int UnitId = 0;
  int RegisterType = 255;
  int FileNumber = 0;
  int StartRegister = 0;
  int Protocol = 255;
  int BitOffset = 0;
  int Kind = 255;
  int ModuleSlot = 255;
  int PlcIp[4] = {};

  // ---- context set by the opener ----
  int BlockNumber = 0;       // 0-31
  int OwnerModuleType = 0;   // module type of the block's owning slot
  int PageModuleType = 0;    // 128 opened by the P1 page, 129 by the P2 page
  bool Editable = true;
  int DefaultIp[4] = {};     // filled in when the protocol becomes Modbus TCP master
  bool Allow402 = true;

  // ---- own state ----
  bool Offer401 = false;
  // Filled by an accepted OK; empty otherwise.
  PlcAddrPendingChanges PendingChanges;

  // The working copy takes block i's fields with the given protocol;
  // DefaultIp becomes block i - 1's PLC address when that block is a Modbus
  // TCP master block, else 0.0.0.0.
  void LoadBlock(int i, int protocol, bool editable);
  // True when a field of the working copy differs from the block.
  bool BlockChanged(const AlmBlockDbaseObject& block) const;
  // Copies the working copy into the block (its record is rebuilt when the
  // database image is built).
  void StoreBlock(AlmBlockDbaseObject& block) const;
  // Makes the pending changes of the accepted edit (each changed record is
  // encoded with the main window's changed flag) and clears them.
  void ApplyPendingChanges();

  // ---- EtherNet/IP placement ----
  // The first block 0-31 of the instance, -1 when none.
  int FindCipBlock(int instance) const;
  // Fills the assembly list for the edited block and normalises the copy's
  // kind and register type to the EtherNet/IP ones.
  void FillAssemblyList();
  // The data offset of the edited block in instance 401 or 402.
  int DynamicAssemblyOffset(int instance) const;
  // The default kind, instance and data offset of the edited block; instance
  // is the chosen one (0: none chosen). False when there is none.
  bool DefaultCipPlacement(int& kind, int& instance, int& offset) const;

  // ---- event handlers ----
  void FormShow(vcl::TObject* Sender);
  void FormKeyPress(vcl::TObject* Sender, char& Key);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void HelpBtnClick(vcl::TObject* Sender);
  void ProtocolListChange(vcl::TObject* Sender);
  void type_boxChange(vcl::TObject* Sender);
  void unit_idExit(vcl::TObject* Sender);
  void IP_addressExit(vcl::TObject* Sender);
  void addressExit(vcl::TObject* Sender);
  void assemblyListChange(vcl::TObject* Sender);
  void CipAssemblyRefBtnClick(vcl::TObject* Sender);
  void ShowAltAddrClick(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);

  // ---- controls ----
  vcl::TGroupBox* BlockRefGroupBox;
  vcl::TEdit *block_num, *module_type, *point_start, *point_end;
  vcl::TGroupBox* BlockCommGroupBox;
  vcl::TComboBox* ProtocolList;
  vcl::TComboBox* type_box;
  vcl::TGroupBox* BlockLocationGroupBox;
  vcl::TLabel* IpLabel;
  vcl::TMaskEdit* IP_address;
  vcl::TLabel* UnitIdLabel;
  vcl::TEdit* unit_id;
  vcl::TLabel* AddressLabel;
  vcl::TEdit* address;
  vcl::TComboBox* assemblyList;
  vcl::TButton* CipAssemblyRefBtn;
  vcl::TLabel* OffsetUnitsLabel;
  vcl::TLabel* AltAddrLabel;
  vcl::TEdit* AltAddress;
  vcl::TLabel* AltAddrText;
  vcl::TCheckBox* ShowAltAddr;
  vcl::TLabel* EditingLockedLabel;
  vcl::TButton *OkBtn, *CancelBtn, *HelpBtn;

  // The texts of the protocol list by code ("unknown" for a code outside
  // the table), and the code of a text (255 for none).
  static std::string ProtocolText(int protocol);
  static int ProtocolOfText(const std::string& text);

 protected:

 private:
  void FillProtocolList();
  void FillTypeList();
  void ShowBlockReference();
  void SelectProtocol();
  void SelectKind();
  void ShowAddressControls();
  void ShowMasterAddress();
  // True when the block also has an alternate address.
  bool ShowSlaveAddress();
  void ShowIp();
  void ColourAddressEdits();
  // Block 0 of an EtherNet/IP database is managed through the dynamic
  // assemblies: its entries are disabled.
  void LockEtherNetIpBlockZero();
  // The steps of OK; false keeps the dialog open.
  bool Accept();
  bool Validate();
  bool BlockHasCoilOutputs() const;
  bool DecideHeadRules();
  // The size in blocks of a fixed instance (201-216, 301-316), 0 for others.
  static int InstanceBlocks(int instance);
  static bool IsDynamic(int instance) { return instance == 401 || instance == 402; }
};
