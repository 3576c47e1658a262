// The T1 telephone and radio module page: its module alarms, the radio's
// push-to-talk warm-up, squelch and audio levels (module record), and the
// two telephone settings of the general settings (rings before answer,
// landline dialling prefix). A newly placed T1 gives its block eight digital
// inputs and four relays.
#pragma once
#include <string>

#include "vesk/shell/ModuleFrame.h"

class TFrameT1 : public TModuleFrame {
 public:
  explicit TFrameT1(QWidget* parent);

  void SetNewModuleDefaults(int slot, int block, int protocol) override;
  // The new-module defaults of the T1 and W1-W4 pages: a bit block of the
  // slot with poll bytes 176 and 184, points 1-8 digital inputs, 9-12
  // relays, 13-16 unused.
  static void SetCalloutModuleDefaults(int slot, int block, int protocol);

  // The text of a level's value panel: the level as minus dBm.
  static std::string LevelText(int level);

  void T1_RelayCheckBoxMajorClick(vcl::TObject* Sender);
  void T1_RelayCheckBoxMinorClick(vcl::TObject* Sender);
  void T1_DialToneCheckBoxMajorClick(vcl::TObject* Sender);
  void T1_DialToneCheckBoxMinorClick(vcl::TObject* Sender);
  void AnswerRingsBoxChange(vcl::TObject* Sender);
  void CpDetectClick(vcl::TObject* Sender);
  void PrefixEditChange(vcl::TObject* Sender);
  void PrefixPauseCheckBoxClick(vcl::TObject* Sender);
  void T1_PttEditChange(vcl::TObject* Sender);
  void T1_CosComboBoxChange(vcl::TObject* Sender);
  void LevelBar1Change(vcl::TObject* Sender);
  void LevelBar2Change(vcl::TObject* Sender);
  void LevelBar3Change(vcl::TObject* Sender);
  void LevelBar4Change(vcl::TObject* Sender);
  // Shows or hides the pause box; hiding also unchecks it.
  void ShowPrefixPause(bool visible);

  vcl::TTabSheet* ModuleSettingsSheet;
  vcl::TTabSheet* TelephoneSettingsSheet;
  vcl::TTabSheet* RadioSettingsSheet;
  vcl::TGroupBox* ModuleAlarmsGroupBox;
  vcl::TCheckBox *T1_RelayCheckBoxMajor, *T1_RelayCheckBoxMinor;
  vcl::TCheckBox *T1_DialToneCheckBoxMajor, *T1_DialToneCheckBoxMinor;
  vcl::TComboBox* AnswerRingsBox;
  vcl::TCheckBox* CpDetect;
  vcl::TEdit* PrefixEdit;
  vcl::TCheckBox* PrefixPauseCheckBox;
  vcl::TEdit* T1_PttEdit;
  vcl::TComboBox* T1_CosComboBox;
  vcl::TTrackBar* LevelBar[4];   // LevelBar1 Tx Tone, 2 Tx DTMF, 3 Tx Voice, 4 Receive
  vcl::TPanel* LevelEdit[4];     // LevelEdit1 .. LevelEdit4

 protected:
  void ShowModule() override;

 private:
  // The module record field of level bar i.
  int& LevelField(int i) const;
  void LevelChanged(int i);
  // The general settings' prefix from the edit and the pause box.
  void StorePrefix();
  AlarmPair relay_, dialTone_;
  bool prefixBusy_ = false, pttBusy_ = false;
};
