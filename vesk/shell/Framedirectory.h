// The callout directory page beside the operation pages: one of the 32
// directories as a list of readable command lines, edited line by line
// through the directory line editor within the room of its record, with
// cut, copy and paste of lines and of whole directories.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"
#include "vesk/database/DirectoryDbaseObject.h"

class TFrameDirectory : public vcl::TFrame {
 public:
  explicit TFrameDirectory(QWidget* parent);

  // The last cut or copied line and the last copied directory; they live
  // for the whole run and survive loading another database.
  static std::string LineClipboard;
  static DirectoryDbaseObject DirectoryClipboard;

  // The directory shown (0-31) and its selected line (0-50; the number of
  // lines when the add item is selected).
  int SelectedDirectory = 0;
  int SelectedLine = 0;

  // Rebuilds the page for the selected directory.
  void ShowDirectory();

  void SelectedDirComboBoxChange(vcl::TObject* Sender);
  void dir_edit_btnClick(vcl::TObject* Sender);
  void dir_insert_btnClick(vcl::TObject* Sender);
  void dir_delete_btnClick(vcl::TObject* Sender);
  void CutLineClick(vcl::TObject* Sender);
  void CopyLineClick(vcl::TObject* Sender);
  void PasteLineClick(vcl::TObject* Sender);
  void CopyDirClick(vcl::TObject* Sender);
  void PasteDirClick(vcl::TObject* Sender);
  void HelpDirClick(vcl::TObject* Sender);
  void dir_list_boxClick(vcl::TObject* Sender);
  void dir_list_boxDrawItem(vcl::TObject* Sender, int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State);
  void dir_list_boxKeyPress(vcl::TObject* Sender, char& Key);
  void dir_list_boxKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void dir_list_boxDblClick(vcl::TObject* Sender);

  vcl::TGroupBox* DirectoryPanel;
  vcl::TComboBox* SelectedDirComboBox;
  vcl::TLabel* MemoryUsedLabel;
  vcl::TCGauge* PercentFill;
  vcl::TButton *dir_insert_btn, *dir_edit_btn, *dir_delete_btn;
  vcl::TListBox* dir_list_box;
  vcl::TPopupMenu* DirectoryPopupMenu;
  vcl::TMenuItem *EditLine, *InsertLine, *DeleteLine, *CutLine, *CopyLine, *PasteLine, *CopyDir, *PasteDir, *HelpDir;

 private:
  DirectoryDbaseObject& Directory() const;
  bool AddItemSelected() const;
  // Refuses a line that would be the 51st: false, with a message.
  bool RoomForAnotherLine() const;
  // Refuses a change that would make the lines exceed their room.
  bool RoomFor(int added, int removed) const;
  // The line editor with the text; the new line after OK, else nothing.
  bool EditText(std::string& text);
  void Changed();
};
