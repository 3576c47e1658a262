// The Add / Remove Modules dialog: the user chooses the module type of each
// of the 16 slots. It only collects the choice; the main window applies it.
#pragma once
#include "platform/vcl/LazyForm.h"
#include "platform/vcl/Vcl.h"

class TModuleFormNew : public vcl::TForm {
 public:
  static constexpr int SlotCount = 16;

  // Takes the current module type of every slot from the open database
  // (all empty while no database exists).
  explicit TModuleFormNew(QWidget* owner);

  // The type chosen for each slot; entries 1-15 are what the caller applies
  // after the dialog closed with OK.
  int ModuleTypes[SlotCount] = {};
  // At the first activation: a P1, P2 or B1 sits in one of slots 1-15.
  bool PlcModulePresent = false;

  // The type code of a combo box text ("empty" and unknown texts: 0).
  static int TypeOfText(const std::string& text);

  void FormActivate(vcl::TObject* Sender);
  // The choice in slot's box: stored in ModuleTypes; the box turns yellow
  // while it differs from the slot's type at activation.
  void ModuleTypeChosen(int slot);
  void ComboBoxChange(vcl::TObject* Sender);
  void module_type_boxKeyPress(vcl::TObject* Sender, char& Key);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void HelpBtnClick(vcl::TObject* Sender);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);

  vcl::TComboBox* ComboBox[SlotCount] = {};  // objectNames ComboBox0 .. ComboBox15
  vcl::TButton* OkBtn;
  vcl::TButton* CancelBtn;
  vcl::TButton* HelpBtn;

 protected:

 private:
  void BuildLists();
  bool listsBuilt_ = false;
};

// The dialog instance in use (the program entry's, or the one the main
// window's Add / Remove command has open).
extern vcl::LazyForm<TModuleFormNew> ModuleFormNew;
