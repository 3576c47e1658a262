// The Rb7 firmware dialog ("Firmware Updater"): the window of the
// widget-free dialog core (rb7/unitcomm/FlashEngine.h). A wizard leads the
// user one instruction at a time through connecting the unit, opening an
// upgrade file and sending it; with the factory record file beside the
// program, a panel to the right writes the unit's serial number and hardware
// version. Its 100 ms timer steps the machine and the wizard. It shares the
// transfer engine's serial port and receive path.
#pragma once
#include <memory>
#include <string>

#include "common/controls/ControlBinding.h"
#include "platform/vcl/Lists.h"
#include "platform/vcl/Vcl.h"
#include "rb7/unitcomm/FlashEngine.h"

namespace rb7 {

class TFlashDialog : public vcl::TForm, public FlashEngine {
 public:
  TFlashDialog(QWidget* owner, TPgmForm& engine);
  ~TFlashDialog() override;

  bool FormHelp(uint16_t command, int data, bool& callHelp);

  vcl::TGroupBox *StatusBox, *SerialGroupBox, *UpgradeInstructionsTextBox, *ModuleInfoGroupBox, *FileGroupBox,
      *SerialNumberGroup, *HardwareVersionGroup;
  vcl::TLabel *pgmstatusLabel, *pgmactivityLabel, *UpgradeInstructionsLabel, *WrongModuleLabel;
  vcl::TComboBox* comportBox;
  vcl::TListBox *selectedModuleList, *FirmwareBoxList, *ListBox1List;
  vcl::TButton *UpgradeNextButtonButton, *ConnectHWButton, *OpenFirmwareButton, *WriteFirmwareButton,
      *UpgradeStartOverButtonButton, *CancelBtnButton, *ResetRb7Button, *ExpandButtonButton, *HelpBtnButton,
      *SerialNumButton;
  vcl::TComboBox *yearboxBox, *weekboxBox, *numberboxBox, *majorboxBox, *minorboxBox;
  vcl::TLabel *serialtextLabel, *ChangeserialtextLabel, *FullHWLabel, *changeversiontextLabel;
  vcl::TCGauge* XferProgressBar;
  vcl::TTimer* TimeSliceTimerControl;

 protected:
  void CloseDialog() override;

 private:
  void BuildLayout();
  void BindControls();
  void BindHandlers();
  // The factory panel lies right of the dialog's normal width: each of its
  // parts shows while the dialog is large enough for it.
  void ShowFactoryPanelWhenInside();
  std::unique_ptr<binding::ControlLines> lines_[9];
};

// The dialog while the menu command shows it.
extern TFlashDialog* FlashDialog;

// The main window's "&Update Module Firmware" command (its
// MenuFileUpdateClick): marks the dialog open in the main window, creates
// the dialog with the factory controls shown when `factory` (the factory
// record file "serial52.cfg" is in the program folder, where the dialog also
// reads and writes it), shows it modally, frees it and clears the mark.
// Returns the dialog's modal result.
int RunFirmwareUpdate(QWidget* owner, TPgmForm& engine, bool factory);

}  // namespace rb7
