// What the W1 to W4 cellular module pages share: their module alarms, the
// new-module defaults (those of the T1 page), and on W1, W3 and W4 the tab
// that shows the cellular e-mail settings of the general settings and opens
// the e-mail settings dialog to change them.
#pragma once
#include <string>

#include "platform/vcl/Memos.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/shell/ModuleFrame.h"

// The carrier preset whose APN and SMTP port a cellular setting matches:
// the last such preset, 0 ("Other") when none does.
int CarrierPresetOf(const std::string& apn, int port);

class TCellularFrame : public TModuleFrame {
 public:
  // How the e-mail tab shows the carrier: W1 in a drop-down list, W3 and W4
  // in a read-only edit beside an "Edit" button.
  enum CarrierView { CarrierList, CarrierText };

  // cellStatus: the module reports "Cellphone status is unknown" (W1, W3, W4).
  TCellularFrame(QWidget* parent, const std::string& name, int helpContext, int moduleType, bool cellStatus);

  void SetNewModuleDefaults(int slot, int block, int protocol) override;

  // The e-mail tab shows the settings of the first module of the page's type
  // when that module is an e-mail callout port, and a note otherwise.
  void ShowEmailPanel();
  // Opens the e-mail settings dialog on the cellular server and shows what
  // it stored.
  void EmailEditorClick(vcl::TObject* Sender);

  void RelayCheckBoxMajorClick(vcl::TObject* Sender);
  void RelayCheckBoxMinorClick(vcl::TObject* Sender);
  void RoamingCheckBoxMajorClick(vcl::TObject* Sender);
  void RoamingCheckBoxMinorClick(vcl::TObject* Sender);
  void CellStatusCheckBoxMajorClick(vcl::TObject* Sender);
  void CellStatusCheckBoxMinorClick(vcl::TObject* Sender);
  void RssiCheckBoxMajorClick(vcl::TObject* Sender);
  void RssiCheckBoxMinorClick(vcl::TObject* Sender);

  vcl::TTabSheet* ModuleSettingsSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox *RelayCheckBoxMajor, *RelayCheckBoxMinor;
  vcl::TCheckBox *RoamingCheckBoxMajor, *RoamingCheckBoxMinor;
  vcl::TCheckBox *CellStatusCheckBoxMajor = nullptr, *CellStatusCheckBoxMinor = nullptr;
  vcl::TCheckBox *RssiCheckBoxMajor, *RssiCheckBoxMinor;
  // The e-mail tab (none on W2).
  vcl::TTabSheet* EmailSheet = nullptr;
  vcl::TPanel* EmailPanel = nullptr;
  vcl::TComboBox* CarrierComboBox = nullptr;  // W1
  vcl::TEdit* CarrierEdit = nullptr;          // W3, W4
  vcl::TEdit* SmtpServerEdit = nullptr;
  vcl::TEdit* ApnSmtpServerEdit = nullptr;
  vcl::TButton* WirelessEmailEditBtn = nullptr;  // W3, W4
  vcl::TMemo* WirelessNeededMemo = nullptr;

 protected:
  void ShowModule() override;
  // Adds the e-mail tab (after the page's other tabs).
  void AddEmailTab(const std::string& caption, CarrierView view);
  // What the page refreshes after the e-mail dialog stored its settings.
  virtual void EmailSettingsStored() {}

 private:
  int moduleType_;
  AlarmPair relay_, roaming_, cellStatus_, rssi_;
  bool dialogOpen_ = false;
};
