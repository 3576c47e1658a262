// The firmware dialog ("Firmware Updater"): the window of the widget-free
// dialog core (vesk/unitcomm/engine/FlashEngine.h). It lists the unit's 16
// module slots with their hardware and firmware data, lets the user pick a
// COM port, connect, choose a module and an upgrade file, send it and
// restart the system; its 10 ms timer steps the upgrade machine. It shares
// the transfer engine's serial port and reply hand-over. Beyond the
// expand button lies the factory panel, and an upgrade that ends at a
// limit shows the upgrade failure report.
#pragma once
#include <memory>
#include <string>

#include "platform/vcl/Lists.h"
#include "platform/vcl/Vcl.h"
#include "vesk/unitcomm/ControlBinding.h"
#include "vesk/unitcomm/engine/FlashEngine.h"

// The factory table file "serial40.cfg" in the program folder: its presence
// shows the factory functions (the firmware dialog's factory panel, the
// vocabulary over TCP or modem).
std::string FactoryFilePath();
bool FactoryFilePresent();

class TFlashDialog : public vcl::TForm, public FlashEngine {
 public:
  TFlashDialog(QWidget* owner, PgmEngine& engine);
  ~TFlashDialog() override;

  bool FormHelp(uint16_t command, int data, bool& callHelp);
  void HelpBtnClick();

  vcl::TListBox *modules_foundList, *selected_moduleList, *Firmware_BoxList;
  vcl::TComboBox* comportBox;
  vcl::TButton *ConnectHWButton, *OpenFirmwareButton, *WriteFirmwareButton, *HelpBtn, *CancelBtn,
      *RestartSystemButton, *ExpandButtonButton;
  vcl::TGroupBox* FirmwareGroupBox;
  vcl::TLabel *pgmactivityLabel, *pgmstatusLabel;
  vcl::TTimer* TimeSliceTimerControl;
  // The factory panel.
  QWidget* FactoryPanel;
  vcl::TComboBox *moduleboxBox, *yearboxBox, *weekboxBox, *numberboxBox, *majorboxBox, *minorboxBox;
  vcl::TLabel *module_number_textLabel, *serialtextLabel, *ChangeserialtextLabel, *FullHWLabel,
      *changeversiontextLabel, *WrongModuleLabel;
  vcl::TButton* SerialNumButton;

 protected:
  void CloseDialog() override;
  // The report, owned by the dialog, shown modally and freed.
  void ShowFailureReport() override;

 private:
  void BuildFactoryPanel();
  void BindControls();
  std::unique_ptr<binding::ControlLines> lines_[10];
};

// The dialog while the menu command shows it.
extern TFlashDialog* FlashDialog;
