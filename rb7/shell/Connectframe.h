// The Program view (the main window's ConnectView) as the main window and
// the transfer engine use it. The engine writes its controls through
// ProgramView; the main window keeps the four connection texts of the
// settings here, selects the pages, the port box item and the monitor row,
// registers the log box and the connection callback, and shows the service
// panel. Its operation buttons, displays and port list are still to come;
// until then it shows its heading and empty pages, and the activity log is
// kept in memory.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

class TFrameConnect : public vcl::TFrame, public ProgramView {
 public:
  explicit TFrameConnect(QWidget* parent);

  // Each time the main window shows the view.
  void InitializeView();
  // Requests the device status (operation 14).
  void DeviceInfoButtonClick(vcl::TObject* Sender);
  // Reads the cellular module's status (operation 9).
  void WirelessConfigBtnClick(vcl::TObject* Sender);
  // Selects a row of the input monitor grid.
  void SelectMonitorInputRow(int row);
  // The connection-state callback (a COM port reports none); the engine
  // calls ConnectionStateCallback with the view as its owner.
  void ConnectionStateChanged(int state);
  static void ConnectionStateCallback(void* view, int state);

  // The engine's calls around an operation: the view's operation controls,
  // the main window's page buttons and menus off, and on again.
  void DisableUnitOperations() override;
  void EnableUnitOperations() override;

  // Connection texts kept in the settings file; nothing edits them.
  std::string ModemPort, ModemInit, ModemPhoneNumber, InternetAddress;

  vcl::TComboBox* PortSelectBox;
  vcl::TEdit* ModemEdit;  // hidden; holds ModemInit
  vcl::TPageControl* ConnectPageControl;
  vcl::TTabSheet *ProgramTabSheet, *CellphoneTabSheet, *ViewTabSheet;
  vcl::TPanel* BadBlkPanel;  // the service panel
};

}  // namespace rb7
