// The Callout view (the main window's GroupView): a row of group tabs with
// the selected group's name, codes and repeat timers; below it a row of
// shift tabs over the directory (the callout command lines) that the group
// uses in that shift, with a quick line editor beside it, line and
// directory clipboards, and the directory line dialog for any line. The last
// shift tab shows the shifts frame.
//
// The command-line edits of the grid and the quick editor change only the
// directory's lines; the directory record follows at the next paste,
// delete, directory paste or line dialog OK, or at the whole-database
// encode the main window runs (File menu, New, Save, Program view).
#pragma once
#include <memory>
#include <string>

#include "platform/vcl/Vcl.h"
#include "rb7/database/DirectoryDbaseObject.h"
#include "rb7/shell/CalloutHost.h"

namespace rb7 {

class TFrameShifts;

// The two clipboards of the Callout view; they live for the whole run.
extern std::string LineClipboard;
DirectoryDbaseObject& DirectoryClipboard();

class TFrameGroup : public vcl::TFrame {
 public:
  // host: the main window; without one the view counts the groups itself
  // and keeps its own remembered command lists.
  explicit TFrameGroup(QWidget* parent, CalloutHost* host = nullptr);
  ~TFrameGroup() override;

  // ---- state ----
  int CurrentGroup = 0;      // 0-5, the group tab index
  int CurrentShift = 0;      // the shift tab index
  int CurrentDirectory = 0;  // 4 x CurrentGroup + CurrentShift
  int CurrentLine = 0;       // 0-19
  int SavedLongTimer = 0;    // the last long timer typed in this run
  std::string PagingTextBefore;
  int PagingCaret = 0;

  // ---- refreshes ----
  void ShowGroups();
  void ShowDirectory();
  void ShowLineEditor();

  // ---- group half ----
  void GroupTabControlChange(vcl::TObject* Sender);
  void GroupNameEditChange(vcl::TObject* Sender);
  void GroupNameEditKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void GroupNameEditExit(vcl::TObject* Sender);
  void GroupEnableCheckBoxClick(vcl::TObject* Sender);
  void AddGroupBtnClick(vcl::TObject* Sender);
  void GroupShortTimerEditChange(vcl::TObject* Sender);
  void GroupShortCyclesEditChange(vcl::TObject* Sender);
  void GroupLongTimerEditChange(vcl::TObject* Sender);
  void AdvancedButtonClick(vcl::TObject* Sender);
  void GroupAckCodeEditChange(vcl::TObject* Sender);
  void GroupInterCodeEditChange(vcl::TObject* Sender);
  void DirAckReqCheckBoxClick(vcl::TObject* Sender);
  void UpperSpacerClick(vcl::TObject* Sender);

  // ---- directory grid and lines ----
  void ShiftTabBoxChange(vcl::TObject* Sender);
  void DirGridClick(vcl::TObject* Sender);
  void DirGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State);
  void DirGridKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void DirDialEditKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void DirUpBtnClick(vcl::TObject* Sender);
  void DirDownBtnClick(vcl::TObject* Sender);
  void CutLineClick(vcl::TObject* Sender);
  void CopyLineClick(vcl::TObject* Sender);
  void PasteLineClick(vcl::TObject* Sender);
  void DeleteLineClick(vcl::TObject* Sender);
  void CopyDirClick(vcl::TObject* Sender);
  void PasteDirClick(vcl::TObject* Sender);
  void DirAdvancedEditBtnClick(vcl::TObject* Sender);

  // ---- quick line editor ----
  void DirCommandBoxChange(vcl::TObject* Sender);
  void DirCommandBoxExit(vcl::TObject* Sender);
  void DirDialEditChange(vcl::TObject* Sender);
  void DirDialEditExit(vcl::TObject* Sender);
  void DirWaitEditChange(vcl::TObject* Sender);
  void DirRadioWaitEditChange(vcl::TObject* Sender);
  void DirSmsWaitEditChange(vcl::TObject* Sender);
  void DirAlertCheckBoxClick(vcl::TObject* Sender);
  void DirPagingComboBoxChange(vcl::TObject* Sender);
  void DirPagingEditAChange(vcl::TObject* Sender);
  void DirPagingEditAEnter(vcl::TObject* Sender);
  void DirPagingEditAExit(vcl::TObject* Sender);
  void DirPagingEditBChange(vcl::TObject* Sender);
  void DirPagingEditBEnter(vcl::TObject* Sender);
  void DirPagingEditBExit(vcl::TObject* Sender);

  // ---- controls: group half ----
  vcl::TTabControl* GroupTabControl;
  vcl::TLabel* NameLabel;
  vcl::TEdit* GroupNameEdit;
  vcl::TCheckBox* GroupEnableCheckBox;
  vcl::TButton* AddGroupBtn;
  vcl::TMemo* CreateGroupsText;
  vcl::TPanel* ControlCodesPanel;
  vcl::TEdit *GroupAckCodeEdit, *GroupTempAckEdit, *GroupInterCodeEdit;
  vcl::TLabel *GroupTempAckLabel, *GroupTempAckTime;
  vcl::TPanel* CycleTimersPanel;
  vcl::TEdit *GroupShortTimerEdit, *GroupShortCyclesEdit, *GroupLongTimerEdit;
  vcl::TLabel *ForLabel, *RepetitionsLabel, *ThenRepeatLabel, *LongMinutesLabel;
  vcl::TButton* AdvancedButton;
  vcl::TPanel* UpperSpacer;

  // ---- controls: directory ----
  vcl::TTabControl* ShiftTabBox;
  vcl::TPanel* DirGridPanel;
  vcl::TStringGrid* DirGrid;
  vcl::TPanel* DirSeperatorPanel1;
  vcl::TPanel* DirEditorPanel;
  vcl::TPanel* DirButtonPanel;
  vcl::TButton *DirUpBtn, *DirDownBtn, *DirCutLineBtn, *DirCopyLineBtn, *DirPasteLineBtn, *DirDeleteLineBtn;
  vcl::TPopupMenu* DirPopupMenu;
  vcl::TMenuItem *MoveLineUp, *MoveLineDown, *CutLine, *CopyLine, *PasteLine, *DeleteLine, *CopyDir, *PasteDir;
  vcl::TPanel* DirPositionPanel;
  vcl::TLabel *DirMemLabel, *PercentLabel;
  vcl::TCGauge* PercentFill;
  vcl::TComboBox* DirCommandBox;
  vcl::TButton* DirAdvancedEditBtn;
  vcl::TPanel* DirEditPanel;
  // dial panel
  vcl::TPanel* DirDialPanel;
  vcl::TEdit* DirDialEdit;
  vcl::TLabel* DirDialEditLabel;
  vcl::TPanel* DirSmsWaitRow;
  vcl::TEdit* DirSmsWaitEdit;
  // radio panel
  vcl::TPanel* DirRadioPanel;
  vcl::TComboBox* DirPagingComboBox;
  vcl::TLabel *DirPagingTextA, *DirPagingUnitsA, *DirPagingTextB, *DirPagingUnitsB;
  vcl::TEdit *DirPagingEditA, *DirPagingEditB;
  vcl::TCheckBox *DirAlertCheckBox, *DirAckReqCheckBox;
  vcl::TEdit* DirRadioWaitEdit;
  // wait panel
  vcl::TPanel* DirWaitPanel;
  vcl::TEdit* DirWaitEdit;
  // shifts
  vcl::TPanel* FrameShiftsPanel;
  TFrameShifts* FrameShifts;

 private:
  DirectoryDbaseObject& Dir() const;
  uint8_t* Changed() const;
  void ShowTempAck();
  void ShowGauge();
  void SetLineButtons(bool kindBoxWasEnabled, int count);
  void SetUpDown(int count);
  // Rebuilds the current line from the work area and rewrites its grid row
  // (with its fault), when the line still fits the directory's room.
  bool StoreWorkLine(bool rewriteRow);
  void SetGridRow(int row);
  void EnableLineAction(vcl::TButton* button, vcl::TMenuItem* item, bool on);
  void TimerEditChange(vcl::TEdit* edit, int minimum, int maximum, int& field, int emptyValue);
  void CodeEditChange(vcl::TEdit* edit, bool ack);
  void WaitEditChange(vcl::TEdit* edit);
  void RefusePagingKey(vcl::TEdit* edit, bool atFirstDifference);
  void LimitGrowth(vcl::TEdit* edit, bool full);

  std::unique_ptr<StandaloneCalloutHost> ownHost_;
  CalloutHost* host_;
  bool refreshing_ = false;  // ShowLineEditor fills the quick editor
};

}  // namespace rb7
