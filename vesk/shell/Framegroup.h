// The alarm group page of the operation page: one of the 8 groups with its
// name, switches, callout timers, DTMF codes and the directory it calls in
// each shift. Choosing or entering a shift's directory switches the
// directory page to it.
#pragma once
#include "platform/vcl/Vcl.h"
#include "vesk/database/TableAccess.h"

class TFrameGroup : public vcl::TFrame {
 public:
  explicit TFrameGroup(QWidget* parent);
  // The help context of the page (the main window shows it before the
  // page is built).
  static constexpr int PageHelpContext = 71;

  // Shows alarm group g (0-7).
  void ShowGroup(int g);

  // The group shown.
  int GroupIndex = 0;
  // Set once the page shows a group completely; while it is clear the
  // handlers store nothing.
  bool Loaded = false;
  // The temporary-acknowledge code is the acknowledge code + "#" and follows it.
  bool TempAckInStep = false;

  void GroupNameEditChange(vcl::TObject* Sender);
  void GroupEnableCheckBoxClick(vcl::TObject* Sender);
  void GroupAutoAckCheckBoxClick(vcl::TObject* Sender);
  void GroupAckReqCheckBoxClick(vcl::TObject* Sender);
  void GroupShortTimerEditChange(vcl::TObject* Sender);
  void GroupShortCyclesEditChange(vcl::TObject* Sender);
  void GroupLongTimerEditChange(vcl::TObject* Sender);
  void GroupAckCodeEditEnter(vcl::TObject* Sender);
  void GroupAckCodeEditChange(vcl::TObject* Sender);
  void GroupTempAckCodeEditChange(vcl::TObject* Sender);
  void GroupInterCodeEditChange(vcl::TObject* Sender);
  // Shift k (0-7): a choice in its list, and the focus entering it.
  void DirSelShiftChange(int k);
  void DirSelShiftEnter(int k);

  vcl::TGroupBox* GroupPanel;
  vcl::TLabel* GroupNameLabel;
  vcl::TEdit* GroupNameEdit;
  vcl::TGroupBox* EnableGroupBox;
  vcl::TCheckBox *GroupEnableCheckBox, *GroupAutoAckCheckBox, *GroupAckReqCheckBox;
  vcl::TGroupBox* TimersGroupBox;
  vcl::TEdit *GroupShortTimerEdit, *GroupShortCyclesEdit, *GroupLongTimerEdit;
  vcl::TGroupBox* CodesGroupBox;
  vcl::TEdit *GroupAckCodeEdit, *GroupTempAckCodeEdit, *GroupInterCodeEdit;
  vcl::TLabel* TempAckEditorLabel;
  vcl::TGroupBox* DirSelGroupBox;
  vcl::TComboBox* DirSelShift[table::MaxShifts];  // DirSelShift1 ... DirSelShift8
  vcl::TLabel* DirSelLabel[table::MaxShifts];     // DirSelLabel1 ... DirSelLabel8

 private:
  GroupDbaseObject& Group() const;
  void Encode();
  // The timer rule: a valid number is stored, an invalid text loses its
  // last character and keeps the focus.
  void TimerChanged(vcl::TEdit* edit, int min, int max, int& field, bool& busy);
  // The code rule of the acknowledge and interrogate edits.
  void CodeChanged(vcl::TEdit* edit, std::string& field, bool followTempAck);
  void ShowTempAckState();
  void SwitchDirectoryPage(int directory);

  bool shortTimerBusy_ = false, shortCyclesBusy_ = false, longTimerBusy_ = false, codeBusy_ = false;
};
