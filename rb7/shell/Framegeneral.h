// The General view (the main window's GeneralView): the unit-wide settings
// of the general record on five pages, "General Operation", "E-mail
// Settings", "Radio Interface", "Power Options" and "Security Operation".
// The view keeps no copy of the settings: every control is filled from the
// general record and every change is written straight back. Handlers whose
// control is also set by a refill act only while their control has the
// focus, so a refill never writes back.
//
// The database calls two operations through the main window: after a load
// or the default database LoadEmailAccount takes the mail account into the
// view's account copies, and the record decoder asks WirelessCarrierCode
// for the carrier code of a preset.
//
// The sign-in password is kept as Base64 text in the record and never shown
// again: the view knows a stored password only as the mask "*******", which
// is never stored. The Base64 text of the password in use is remembered, so
// a sign-in cleared by port 25 comes back whole with another port.
#pragma once
#include <array>
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

// The carrier presets: the labels of the carrier box. The access point name
// each one writes (none for "Other") is the database's CarrierApns, which
// the record decoder recognises in older files.
extern const std::array<const char*, 8> CarrierPresetNames;
// The items of the SMTP port box.
extern const std::array<const char*, 4> SmtpPortItems;

// What the view shows for a stored password.
inline constexpr const char* kPasswordMask = "*******";
// The longest password the record holds (its Base64 form fills 120 bytes).
inline constexpr int kMaxPasswordLength = 90;

class TFrameGeneral : public vcl::TFrame {
 public:
  explicit TFrameGeneral(QWidget* parent);

  // Refills all five pages from the general record.
  void ShowView();
  // Takes the mail account of the general record into the account copies.
  void LoadEmailAccount();
  // The carrier code character of a carrier preset: '0' for 1, '3' for 2,
  // '4' for 5, '1' for 6, '2' for every other index.
  char WirelessCarrierCode(int preset);

  // ---- refills ----
  void RefreshOperationPage();
  void RefreshRadioPage();
  void RefreshPowerPage();
  void RefreshSecurityPage();
  void RefreshEmailPage();

  // ---- the e-mail page's show operations ----
  void ShowCarrierBox(bool on);
  void ShowServerBox(bool on);
  void ShowSenderBox(bool on);
  void ShowAccount(bool on);
  void SelectPortItem(const std::string& port);
  void EnableServerControls(bool on);
  void UpdateSignInControls();

  // ---- handlers ----
  void GeneralTabControlChange(vcl::TObject* Sender);
  void NewAlarmBtnClick(vcl::TObject* Sender);
  void RelayVoiceBtnClick(vcl::TObject* Sender);
  void CallProgBtnClick(vcl::TObject* Sender);
  void TempAckBtnClick(vcl::TObject* Sender);

  void UseRadioCheckBoxClick(vcl::TObject* Sender);
  void PttEditEnter(vcl::TObject* Sender);
  void PttEditChange(vcl::TObject* Sender);
  void CosDisableBtnClick(vcl::TObject* Sender);
  void CosHiBtnClick(vcl::TObject* Sender);
  void CosLoBtnClick(vcl::TObject* Sender);
  void LevelBar1Change(vcl::TObject* Sender);
  void LevelBar2Change(vcl::TObject* Sender);
  void LevelBar3Change(vcl::TObject* Sender);
  void LevelBar4Change(vcl::TObject* Sender);

  void LedOnBtnClick(vcl::TObject* Sender);
  void LedOffBtnClick(vcl::TObject* Sender);
  void IoOnBtnClick(vcl::TObject* Sender);
  void IoScanBtnClick(vcl::TObject* Sender);
  void DtmfOnBtnClick(vcl::TObject* Sender);
  void DtmfCosBtnClick(vcl::TObject* Sender);

  void PhoneSecurityGroupClick(vcl::TObject* Sender);
  void SmsSecurityGroupClick(vcl::TObject* Sender);
  void SecurityInfoBtnClick(vcl::TObject* Sender);
  void AccessCodeEditEnter(vcl::TObject* Sender);
  void AccessCodeEditChange(vcl::TObject* Sender);

  void UseEmailCheckBoxClick(vcl::TObject* Sender);
  void CarrierPresetComboBoxChange(vcl::TObject* Sender);
  void ApnServerEditEnter(vcl::TObject* Sender);
  void ApnServerEditChange(vcl::TObject* Sender);
  void AlternateEmailServerCheckBoxClick(vcl::TObject* Sender);
  void SmtpServerEditEnter(vcl::TObject* Sender);
  void SmtpServerEditChange(vcl::TObject* Sender);
  void SmtpPortComboBoxChange(vcl::TObject* Sender);
  void SmtpPortComboBoxExit(vcl::TObject* Sender);
  void ServerSignInCheckBoxClick(vcl::TObject* Sender);
  void UsernameEditEnter(vcl::TObject* Sender);
  void UsernameEditChange(vcl::TObject* Sender);
  void PasswordEditEnter(vcl::TObject* Sender);
  void PasswordEditChange(vcl::TObject* Sender);
  void ShowPswdBtnClick(vcl::TObject* Sender);
  void EmailSenderEditEnter(vcl::TObject* Sender);
  void EmailSenderEditChange(vcl::TObject* Sender);

  // ---- the account copies ----
  std::string SmtpHost;
  int SmtpPortNumber = 0;
  std::string SmtpUserNameText;
  std::string SmtpPasswordText;  // typed here, the mask, or empty

  // ---- controls ----
  vcl::TPageControl* GeneralTabControl;
  vcl::TTabSheet *GeneralSheet, *EmailSheet, *RadioSheet, *PowerSheet, *SecuritySheet;

  // General Operation
  vcl::TGroupBox *NewAlarmBox, *RelayVoiceBox, *CallProgBox, *TempAckBox;
  vcl::TRadioButton *NewAlarmAllBtn, *NewAlarmNewBtn;
  vcl::TRadioButton *RelayVoiceDisableBtn, *RelayVoiceEnableBtn;
  vcl::TRadioButton *CallProgDisableBtn, *CallProgEnableBtn;
  vcl::TRadioButton *TempAckDisableBtn, *TempAck30Btn, *TempAck60Btn, *TempAck120Btn, *TempAck240Btn;
  vcl::TLabel *NewAlarmText, *RelayVoiceText, *CallProgressText, *TempAckText;

  // Radio Interface
  vcl::TCheckBox* UseRadioCheckBox;
  vcl::TGroupBox* PttBox;
  vcl::TLabel *PttLabel1, *PttLabel2;
  vcl::TEdit* PttEdit;
  vcl::TGroupBox* CosBox;
  vcl::TRadioButton *CosDisableBtn, *CosHiBtn, *CosLoBtn;
  vcl::TLabel* CosLabel;
  std::array<vcl::TGroupBox*, 4> LevelBoxes{};
  std::array<vcl::TLabel*, 4> LevelTopLabels{}, LevelBottomLabels{};
  vcl::TTrackBar *LevelBar1, *LevelBar2, *LevelBar3, *LevelBar4;
  vcl::TPanel *LevelEdit1, *LevelEdit2, *LevelEdit3, *LevelEdit4;

  // Power Options
  vcl::TGroupBox *LedBox, *IoBox, *DtmfBox;
  vcl::TRadioButton *LedOnBtn, *LedOffBtn, *IoOnBtn, *IoScanBtn, *DtmfOnBtn, *DtmfCosBtn;
  vcl::TCGauge* PowerLevel;
  vcl::TLabel *PowerTopLabel, *PowerBottomLabel;

  // Security Operation
  vcl::TGroupBox* SecurityLevelBox;
  vcl::TRadioGroup* PhoneSecurityGroup;
  vcl::TGroupBox* SmsSecurityBox;
  vcl::TRadioButton *SmsLevel1, *SmsLevel2, *SmsLevel3;
  vcl::TButton* SecurityInfoBtn;
  vcl::TGroupBox* AccessCodeBox;
  vcl::TLabel* AccessCodeLabel;
  vcl::TEdit* AccessCodeEdit;

  // E-mail Settings
  vcl::TCheckBox* UseEmailCheckBox;
  vcl::TGroupBox* CarrierBox;
  vcl::TLabel *CarrierLabel, *ApnLabel;
  vcl::TComboBox* CarrierPresetComboBox;
  vcl::TEdit* ApnServerEdit;
  vcl::TGroupBox* ServerBox;
  vcl::TCheckBox* AlternateEmailServerCheckBox;
  vcl::TLabel *HostnameLabel, *PortLabel, *UsernameLabel, *PasswordLabel;
  vcl::TEdit* SmtpServerEdit;
  vcl::TComboBox* SmtpPortComboBox;
  vcl::TCheckBox* ServerSignInCheckBox;
  vcl::TEdit *UsernameEdit, *PasswordEdit;
  vcl::TButton* ShowPswdBtn;
  vcl::TGroupBox* SenderBox;
  vcl::TLabel* SenderLabel;
  vcl::TEdit* EmailSenderEdit;
  vcl::TImage* AlertEmailSender;
  vcl::TLabel* AlertEmailSenderText;

 private:
  void BuildOperationSheet();
  void BuildRadioSheet();
  void BuildPowerSheet();
  void BuildSecuritySheet();
  void BuildEmailSheet();
  void StoreGeneral();
  // A two-button choice of the operation page: 1 when `on` is checked.
  void StoreSwitch(vcl::TRadioButton* off, vcl::TRadioButton* on, int& field);
  void StoreLevel(vcl::TTrackBar* bar, vcl::TPanel* panel, int& field);
  void StoreCos(vcl::TRadioButton* button, int mode);
  void StoreOptions(vcl::TRadioButton* button, int set, int clear);
  void StoreAccount();
  void ClearAccount();
  // The sender edit is red, with its warning, while it holds the
  // placeholder address of the site.
  void ShowSenderAlert();

  // The Base64 text of the password the account copies stand for: the
  // stored one while the copy is the mask, else the typed one's.
  std::string passwordBase64_;
  // A port has been typed into the port box since it took the focus.
  bool portTyped_ = false;
};

}  // namespace rb7
