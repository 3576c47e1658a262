// The directory line editor: a modal dialog that composes one callout
// command line as a table of up to 12 commands (a command word and a value
// each), checks the values and the order of the commands on OK and hands
// the line back in LineText. The reading, writing, row edits and checks are
// the widget-free rules of DirectoryLineRules.h; this form shows them.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"
#include "vesk/editors/DirectoryLineRules.h"

class TDirectoryLine : public vcl::TForm {
 public:
  explicit TDirectoryLine(QWidget* owner);

  // The line handed in (before ShowModal) and out (after OK).
  std::string LineText;
  // The selected row (0-11).
  int CurrentRow = 0;
  // The rows as shown: letter, value text and value tag of each.
  directoryline::Rows LineRows{};

  static bool CommandTakesValue(char letter) { return directoryline::CommandTakesValue(letter); }

  // ---- handlers ----
  void FormActivate(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void DeleteBtnClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void DialBtnClick(vcl::TObject* Sender);
  void RadioBtnClick(vcl::TObject* Sender);
  void AutoAckBtnClick(vcl::TObject* Sender);
  void EmailBtnClick(vcl::TObject* Sender);
  void SmsBtnClick(vcl::TObject* Sender);
  void WaitPBtnClick(vcl::TObject* Sender);
  void VoiceBtnClick(vcl::TObject* Sender);
  void AlertBtnClick(vcl::TObject* Sender);
  void DtmfBtnClick(vcl::TObject* Sender);
  void SignalBtnClick(vcl::TObject* Sender);
  void TwoToneBtnClick(vcl::TObject* Sender);
  void FiveToneBtnClick(vcl::TObject* Sender);
  void WaitSBtnClick(vcl::TObject* Sender);
  // A click in row r's command cell (command0 ... command11) or value cell
  // (number0 ... number11); each cell's click is bound with its row.
  void commandClick(int r);
  void ValueClick(int r);
  void numberKeyPress(vcl::TObject* Sender, char& Key);
  void CustomVoiceCheckBoxClick(vcl::TObject* Sender);
  void VoiceCountComboBoxSelect(vcl::TObject* Sender);
  void PhoneAckReqCheckBoxClick(vcl::TObject* Sender);
  void PhoneCmdReqCheckBoxClick(vcl::TObject* Sender);

  // Selects row r when it can be selected, and sets the command buttons.
  void SelectRow(int r);
  // Shows every row's texts with the grey notes of VOICE rows and the end
  // of a call.
  void ShowRowNotes();

  // ---- controls ----
  vcl::TLabel *CommandLabel, *ValueLabel;
  vcl::TEdit* command[directoryline::RowCount];  // command0 ... command11
  vcl::TEdit* number[directoryline::RowCount];   // number0 ... number11
  vcl::TGroupBox* FunctionGroupBox;
  vcl::TButton *DialBtn, *RadioBtn, *EmailBtn, *SmsBtn, *WaitPBtn, *AutoAckBtn;
  vcl::TGroupBox* ActivityGroupBox;
  vcl::TButton *FiveToneBtn, *TwoToneBtn, *SignalBtn, *DtmfBtn, *AlertBtn, *VoiceBtn, *WaitSBtn;
  vcl::TButton* DeleteBtn;
  vcl::TCheckBox* CustomVoiceCheckBox;
  vcl::TGroupBox* CustomAnnouncementGroupBox;
  vcl::TLabel* VoiceCountLabel;
  vcl::TComboBox* VoiceCountComboBox;
  vcl::TLabel* RepeatTimesLabel;
  vcl::TCheckBox *PhoneAckReqCheckBox, *PhoneCmdReqCheckBox;
  vcl::TButton *OkBtn, *CancelBtn, *HelpBtn;

 private:
  void ChooseFunction(char letter);
  void AddCommand(char letter);
  // Row r's cells window-coloured and its value cell editable when its
  // command takes a value; every other cell button-face and read-only.
  void ColourRows(int r);
  void SetButtonStates(int r);
  void ShowVoiceOptions(int options);
  int VoiceOptionsOfControls() const;
  void StoreVoiceOptions(bool showNote);
  void Refuse(const directoryline::Failure& failure);

  bool rowsRead_ = false;        // the rows were read from LineText once
  bool painting_ = false;        // cells are being filled from LineRows
  bool showingOptions_ = false;  // the voice controls are being filled
};
