// The "Directory Line Editor" dialog: edits one callout command line as a
// table of 12 rows (a command field and a value field each), with function
// buttons on the left and activity buttons on the right. The caller hands
// the line in LineText and its wait after the transmission in RadioWait,
// shows the dialog modally and, on OK, reads the rebuilt line back from
// LineText. The rows' rules are in DirectoryLineRows.h.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"
#include "rb7/shell/CalloutHost.h"
#include "rb7/shell/DirectoryLineRows.h"

namespace rb7 {

class TDirectoryLine : public vcl::TForm {
 public:
  // The remembered command lists are read from and written to host.
  TDirectoryLine(QWidget* owner, CalloutHost& host);
  ~TDirectoryLine() override;

  std::string LineText;          // the line handed in; on OK the rebuilt line
  std::string RadioWait = "0";   // decimal seconds of the wait after the transmission
  lines::Rows Rows{};            // what the rows hold
  int SelectedRow = 0;
  bool FreshLine = false;        // opened on a new line, until the first activity
  bool FunctionLocked = false;   // the line's function may not be changed

  // ---- handlers ----
  void FormActivate(vcl::TObject* Sender);
  void SelectRow(int r);
  void ValueClicked(int r);
  void MarkRows();
  void SetFunction(char c);
  void InsertActivity(char c);
  void DeleteBtnClick(vcl::TObject* Sender);
  void OkBtnClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void numberKeyPress(vcl::TObject* Sender, char& Key);
  void CustomVoiceCheckBoxClick(vcl::TObject* Sender);
  void VoiceCountComboBoxSelect(vcl::TObject* Sender);
  void PhoneAckReqCheckBoxClick(vcl::TObject* Sender);
  void PhoneCmdReqCheckBoxClick(vcl::TObject* Sender);
  void RadioWaitEditChange(vcl::TObject* Sender);
  // The VoiceOptions byte the announcement controls describe.
  int VoiceOptionsFlags() const;

  // ---- controls ----
  vcl::TEdit* CommandEdits[lines::RowCount];  // command0 ... command11
  vcl::TEdit* ValueEdits[lines::RowCount];    // number0 ... number11
  vcl::TSpeedButton *DialBtn, *RadioBtn, *SmsBtn, *WaitPBtn, *AutoAckBtn, *EmailBtn;
  vcl::TButton *VoiceBtn, *AlertBtn, *WaitSBtn, *DtmfBtn, *TwoToneBtn, *FiveToneBtn, *SignalBtn;
  vcl::TButton *DeleteBtn, *OkBtn, *CancelBtn, *HelpBtn;
  vcl::TCheckBox* CustomVoiceCheckBox;
  vcl::TGroupBox* CustomAnnouncementGroupBox;
  vcl::TComboBox* VoiceCountComboBox;
  vcl::TCheckBox *PhoneAckReqCheckBox, *PhoneCmdReqCheckBox;
  vcl::TGroupBox* RadioWaitGroupBox;
  vcl::TEdit* RadioWaitEdit;

 private:
  void ShowRows();
  // Row r's fields in the window colour, its value editable when it takes
  // one, and the custom announcement box of a VOICE row on a DIAL line.
  void ShowSelection(int r);
  void LoadVoiceOptions(int options);
  void StoreVoiceOptions(bool showText);
  void Refuse(const lines::Failure& failure);
  vcl::TSpeedButton* FunctionButton(char c) const;

  CalloutHost& host_;
  bool opened_ = false;   // the rows were read from LineText
  bool showing_ = false;  // the fields are being filled from Rows
};

// The dialog while it is shown (nullptr otherwise).
extern TDirectoryLine* DirectoryLine;

}  // namespace rb7
