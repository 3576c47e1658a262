// The general settings page of the operation page: the module slots that
// serve as primary and backup callout ports for telephone, radio and e-mail,
// the modem codes, alarm announcement, temporary acknowledge time, security
// level, access code, relay voices, the sender's e-mail address (edited in
// the e-mail settings dialog) and autonomous operation.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

// The callout port kinds a module type serves, and the item text of a slot
// holding it ("M7340-W1 (3)"); a type that serves none has an empty text.
struct CalloutPortKinds {
  bool Phone = false, Radio = false, Email = false;
};
CalloutPortKinds CalloutPortKindsOf(int moduleType);
std::string CalloutPortItemText(int moduleType, int slot);

class TFrameGeneral : public vcl::TFrame {
 public:
  explicit TFrameGeneral(QWidget* parent);
  // The help context of the page (the main window shows it before the
  // page is built).
  static constexpr int PageHelpContext = 58;

  // Fills every control from the general settings and rebuilds the port
  // lists from the module slots.
  void ShowSettings();

  // Position i of a list holds the slot shown at item i of both combo boxes
  // of that kind; positions past the last item hold 0.
  int PhonePorts[16] = {}, RadioPorts[16] = {}, EmailPorts[16] = {};

  void PhonePortChange(vcl::TObject* Sender);
  void RadioPortChange(vcl::TObject* Sender);
  void EmailPortChange(vcl::TObject* Sender);
  void PrimaryModemCodeChange(vcl::TObject* Sender);
  void BackupModemCodeChange(vcl::TObject* Sender);
  void NewAlarmsOnlyBoxChange(vcl::TObject* Sender);
  void TempAckBoxChange(vcl::TObject* Sender);
  void SecurityLevelBoxChange(vcl::TObject* Sender);
  void access_codeChange(vcl::TObject* Sender);
  void RelayVoiceBoxChange(vcl::TObject* Sender);
  void EmailSenderEditClick(vcl::TObject* Sender);
  void EmailSenderEditChange(vcl::TObject* Sender);
  void AutomodeDirBoxChange(vcl::TObject* Sender);
  void AutonomousAckCodeEditChange(vcl::TObject* Sender);

  vcl::TGroupBox* GeneralPropertiesGroupBox;
  vcl::TGroupBox* CalloutPortsGroupBox;
  vcl::TComboBox *PrimaryPhonePort, *BackupPhonePort;
  vcl::TComboBox *PrimaryRadioPort, *BackupRadioPort;
  vcl::TComboBox *PrimaryEmailPort, *BackupEmailPort;
  vcl::TGroupBox* MiscellaneousGroupBox;
  vcl::TEdit *PrimaryModemCode, *BackupModemCode;
  vcl::TComboBox* NewAlarmsOnlyBox;
  vcl::TComboBox* TempAckBox;
  vcl::TComboBox* SecurityLevelBox;
  vcl::TEdit* access_code;
  vcl::TComboBox* RelayVoiceBox;
  vcl::TEdit* EmailSenderEdit;
  vcl::TGroupBox* AutonomousGroupBox;
  vcl::TComboBox* AutomodeDirBox;
  vcl::TEdit* AutonomousAckCodeEdit;

 private:
  // Both fields of a port kind from the two lists' selections; a list
  // without a selection leaves its field as it is.
  void PortChanged(vcl::TComboBox* primary, vcl::TComboBox* backup, const int (&ports)[16], int& primaryField,
                   int& backupField);
  // The access and acknowledge code rule: trimmed, upper case, shown again,
  // checked; the field takes a valid code. False when refused.
  bool TakeCode(vcl::TEdit* edit, std::string& field);
  // The modem code rule: checked as typed; a refused code is replaced by
  // the stored one, with the caret at its end.
  void TakeModemCode(vcl::TEdit* edit, std::string& field);
  // The sender edit shows the stored sender, red while it is the default.
  void ShowSender();
  void OpenEmailSettings();
  bool busy_ = false;  // a handler is rewriting its own edit
  bool showingSender_ = false;
};
