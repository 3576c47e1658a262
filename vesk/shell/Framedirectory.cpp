#include "vesk/shell/Framedirectory.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "platform/core/CodePage.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/editors/Directoryline.h"

std::string TFrameDirectory::LineClipboard;
DirectoryDbaseObject TFrameDirectory::DirectoryClipboard;

namespace {

constexpr int kHelpContext = 700;
constexpr const char* AddItemText = "(click here to add a new line)";
constexpr const char* EditCaption = "Directory Edit";
// The gauge's range, and the fills at which it turns yellow (nine tenths)
// and the list loses its add item (99 percent: the lines hold more than
// 250 characters).
constexpr int GaugeRange = 255, YellowFill = GaugeRange * 9 / 10, FullFill = GaugeRange * 99 / 100;

void Refuse(const char* text) { platform::MessageBox(EditCaption, text, platform::MsgIcon::Error, platform::mbOK); }

}  // namespace

TFrameDirectory::TFrameDirectory(QWidget* parent) : TFrame(parent, "FrameDirectory") {
  SetHelpContext(kHelpContext);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  DirectoryPanel = new vcl::TGroupBox(this, "DirectoryPanel", "Directory Properties");
  outer->addWidget(DirectoryPanel);
  auto* layout = new QVBoxLayout(DirectoryPanel);

  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  SelectedDirComboBox = new vcl::TComboBox(DirectoryPanel, "SelectedDirComboBox", vcl::csDropDownList);
  for (int d = 1; d <= table::DirectoryCount; ++d) SelectedDirComboBox->Items().Add("Dir " + std::to_string(d));
  SelectedDirComboBox->SetDropDownCount(16);
  top->addWidget(SelectedDirComboBox);
  top->addStretch(1);
  MemoryUsedLabel = new vcl::TLabel(DirectoryPanel, "MemoryUsedLabel", "memory used:");
  PercentFill = new vcl::TCGauge(DirectoryPanel, "PercentFill");
  PercentFill->SetMinValue(0);
  PercentFill->SetMaxValue(GaugeRange);
  PercentFill->SetShowText(false);
  PercentFill->SetHint("Amount of this directory consumed");
  // The gauge and the buttons give up width before the page beside the
  // directory does.
  PercentFill->setMinimumWidth(60);
  PercentFill->setSizePolicy(QSizePolicy::Preferred, PercentFill->sizePolicy().verticalPolicy());
  top->addWidget(MemoryUsedLabel);
  top->addWidget(PercentFill);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  dir_insert_btn = new vcl::TButton(DirectoryPanel, "dir_insert_btn", "Insert");
  dir_edit_btn = new vcl::TButton(DirectoryPanel, "dir_edit_btn", "Edit");
  dir_delete_btn = new vcl::TButton(DirectoryPanel, "dir_delete_btn", "Delete");
  for (vcl::TButton* b : {dir_insert_btn, dir_edit_btn, dir_delete_btn}) {
    b->setMinimumWidth(60);
    b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
    buttons->addWidget(b);
  }
  buttons->addStretch(1);

  dir_list_box = new vcl::TListBox(DirectoryPanel, "dir_list_box");
  dir_list_box->SetStyle(vcl::lbOwnerDrawFixed);
  dir_list_box->SetItemHeight(std::max(13, dir_list_box->fontMetrics().height() + 2));
  dir_list_box->SetHint("Double click to edit\nRight click for menu");
  dir_list_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(dir_list_box, 1);
  for (vcl::TControl* c :
       {static_cast<vcl::TControl*>(DirectoryPanel), static_cast<vcl::TControl*>(SelectedDirComboBox),
        static_cast<vcl::TControl*>(dir_list_box), static_cast<vcl::TControl*>(dir_insert_btn),
        static_cast<vcl::TControl*>(dir_edit_btn), static_cast<vcl::TControl*>(dir_delete_btn)})
    c->SetHelpContext(kHelpContext);

  DirectoryPopupMenu = new vcl::TPopupMenu(this, "DirectoryPopupMenu");
  vcl::TMenuItem* items = DirectoryPopupMenu->Items();
  EditLine = new vcl::TMenuItem(items, "EditLine", "Edit Line");
  InsertLine = new vcl::TMenuItem(items, "InsertLine", "Insert Line");
  DeleteLine = new vcl::TMenuItem(items, "DeleteLine", "Delete Line", "Ctrl+Del");
  new vcl::TMenuItem(items, "N1", "-");
  CutLine = new vcl::TMenuItem(items, "CutLine", "Cut Line", "Ctrl+X");
  CopyLine = new vcl::TMenuItem(items, "CopyLine", "Copy Line", "Ctrl+C");
  PasteLine = new vcl::TMenuItem(items, "PasteLine", "Paste Line", "Ctrl+V");
  new vcl::TMenuItem(items, "N2", "-");
  CopyDir = new vcl::TMenuItem(items, "CopyDir", "Copy Directory");
  PasteDir = new vcl::TMenuItem(items, "PasteDir", "Paste Directory");
  new vcl::TMenuItem(items, "N3", "-");
  HelpDir = new vcl::TMenuItem(items, "HelpDir", "Help");
  dir_list_box->SetPopupMenu(DirectoryPopupMenu);

  SelectedDirComboBox->OnChange = vcl::Bind(this, &TFrameDirectory::SelectedDirComboBoxChange);
  dir_edit_btn->OnClick = vcl::Bind(this, &TFrameDirectory::dir_edit_btnClick);
  dir_insert_btn->OnClick = vcl::Bind(this, &TFrameDirectory::dir_insert_btnClick);
  dir_delete_btn->OnClick = vcl::Bind(this, &TFrameDirectory::dir_delete_btnClick);
  EditLine->OnClick = vcl::Bind(this, &TFrameDirectory::dir_edit_btnClick);
  InsertLine->OnClick = vcl::Bind(this, &TFrameDirectory::dir_insert_btnClick);
  DeleteLine->OnClick = vcl::Bind(this, &TFrameDirectory::dir_delete_btnClick);
  CutLine->OnClick = vcl::Bind(this, &TFrameDirectory::CutLineClick);
  CopyLine->OnClick = vcl::Bind(this, &TFrameDirectory::CopyLineClick);
  PasteLine->OnClick = vcl::Bind(this, &TFrameDirectory::PasteLineClick);
  CopyDir->OnClick = vcl::Bind(this, &TFrameDirectory::CopyDirClick);
  PasteDir->OnClick = vcl::Bind(this, &TFrameDirectory::PasteDirClick);
  HelpDir->OnClick = vcl::Bind(this, &TFrameDirectory::HelpDirClick);
  dir_list_box->OnClick = vcl::Bind(this, &TFrameDirectory::dir_list_boxClick);
  dir_list_box->OnDrawItem = vcl::Bind(this, &TFrameDirectory::dir_list_boxDrawItem);
  dir_list_box->OnKeyPress = vcl::Bind(this, &TFrameDirectory::dir_list_boxKeyPress);
  dir_list_box->OnKeyUp = vcl::Bind(this, &TFrameDirectory::dir_list_boxKeyUp);
  dir_list_box->OnDblClick = vcl::Bind(this, &TFrameDirectory::dir_list_boxDblClick);
}

DirectoryDbaseObject& TFrameDirectory::Directory() const { return table::Directory(SelectedDirectory); }

bool TFrameDirectory::AddItemSelected() const { return SelectedLine >= Directory().LineCount(); }

void TFrameDirectory::ShowDirectory() {
  SelectedDirectory = std::clamp(SelectedDirectory, 0, table::DirectoryCount - 1);
  DirectoryDbaseObject& dir = Directory();
  SelectedDirComboBox->SetItemIndex(SelectedDirectory);
  vcl::TStrings& items = dir_list_box->Items();
  items.Clear();
  const int n = dir.LineCount();
  SelectedLine = std::clamp(SelectedLine, 0, n);
  for (int i = 0; i < n; ++i) items.Add(dir.CommandText(i));
  const int fill = dir.TotalLength() + 1;
  PercentFill->SetProgress(fill);
  PercentFill->SetForeColor(fill > YellowFill ? vcl::clYellow : vcl::clLime);
  if (fill < FullFill) {
    items.Add(AddItemText);
    dir_list_box->SetItemIndex(SelectedLine);
    dir_delete_btn->SetEnabled(SelectedLine < n);
    dir_insert_btn->SetEnabled(true);
  } else {
    SelectedLine = 0;
    dir_list_box->SetItemIndex(0);
    dir_delete_btn->SetEnabled(true);
    dir_insert_btn->SetEnabled(false);
  }
  // The list scrolls sideways as far as its longest text (and one more
  // character) reaches.
  const QFontMetrics metrics = dir_list_box->fontMetrics();
  int extent = 0;
  for (int i = 0; i < items.Count(); ++i)
    extent = std::max(extent, metrics.horizontalAdvance(platform::FromCp1252(items.Get(i))));
  extent += metrics.averageCharWidth();
  for (int i = 0; i < items.Count(); ++i) dir_list_box->item(i)->setSizeHint(QSize(extent, dir_list_box->ItemHeight()));
}

void TFrameDirectory::SelectedDirComboBoxChange(vcl::TObject*) {
  SelectedDirectory = std::max(0, SelectedDirComboBox->ItemIndex());
  SelectedLine = 0;
  ShowDirectory();
}

void TFrameDirectory::dir_list_boxClick(vcl::TObject*) {
  if (dir_list_box->ItemIndex() < 0) return;
  SelectedLine = dir_list_box->ItemIndex();
  dir_delete_btn->SetEnabled(!AddItemSelected());
}

void TFrameDirectory::Changed() { Directory().Encode(&MainForm->Changed); }

bool TFrameDirectory::RoomForAnotherLine() const {
  if (!Directory().IsFull()) return true;
  Refuse("A directory cannot hold more than 50 lines");
  return false;
}

bool TFrameDirectory::RoomFor(int added, int removed) const {
  if (Directory().HasRoomFor(added, removed)) return true;
  Refuse("There is not enough memory available in the directory for this new line");
  return false;
}

bool TFrameDirectory::EditText(std::string& text) {
  TDirectoryLine editor(this);
  editor.LineText = text;
  const bool ok = editor.ShowModal() == platform::mrOk;
  if (ok) text = editor.LineText;
  return ok;
}

void TFrameDirectory::dir_edit_btnClick(vcl::TObject*) {
  const bool append = AddItemSelected();
  // Editing the add item appends a line: there must be a place for it.
  if (append && !RoomForAnotherLine()) return;
  DirectoryDbaseObject& dir = Directory();
  const std::string old = append ? std::string() : dir.Lines[SelectedLine];
  std::string line = old;
  if (EditText(line) && RoomFor(int(line.size()), int(old.size()))) {
    dir.ReplaceLine(SelectedLine, line);
    const int next = SelectedLine + 1;
    ShowDirectory();
    if (next < dir_list_box->Items().Count()) {
      SelectedLine = next;
      dir_list_box->SetItemIndex(next);
      dir_delete_btn->SetEnabled(!AddItemSelected());
    }
    Changed();
  }
  dir_list_box->SetFocus();
}

void TFrameDirectory::dir_insert_btnClick(vcl::TObject*) {
  if (!RoomForAnotherLine()) return;
  std::string line = "\n";
  if (EditText(line) && RoomFor(int(line.size()), 0)) {
    Directory().InsertLine(SelectedLine, line);
    ShowDirectory();
    Changed();
  }
  dir_list_box->SetFocus();
}

void TFrameDirectory::dir_delete_btnClick(vcl::TObject*) {
  if (AddItemSelected()) return;
  Directory().DeleteLine(SelectedLine);
  ShowDirectory();
  Changed();
  dir_list_box->SetFocus();
}

void TFrameDirectory::CutLineClick(vcl::TObject* Sender) {
  if (AddItemSelected()) return;
  LineClipboard = Directory().Lines[SelectedLine];
  dir_delete_btnClick(Sender);
}

void TFrameDirectory::CopyLineClick(vcl::TObject*) {
  LineClipboard = AddItemSelected() ? std::string() : Directory().Lines[SelectedLine];
}

void TFrameDirectory::PasteLineClick(vcl::TObject*) {
  if (LineClipboard.empty()) return;
  if (!RoomForAnotherLine() || !RoomFor(int(LineClipboard.size()), 0)) return;
  Directory().InsertLine(SelectedLine, LineClipboard);
  ShowDirectory();
  Changed();
}

void TFrameDirectory::CopyDirClick(vcl::TObject*) { DirectoryClipboard.CopyFrom(Directory()); }

void TFrameDirectory::PasteDirClick(vcl::TObject*) {
  DirectoryDbaseObject& dir = Directory();
  uint8_t before[DirectoryDbaseObject::RecordSize];
  std::memcpy(before, dir.Record, sizeof before);
  dir.CopyFrom(DirectoryClipboard);
  ShowDirectory();
  if (std::memcmp(before, dir.Record, sizeof before) != 0) MainForm->Changed = 1;
}

void TFrameDirectory::HelpDirClick(vcl::TObject*) { vcl::HelpService().ShowContext(kHelpContext); }

void TFrameDirectory::dir_list_boxDrawItem(vcl::TObject*, int Index, const vcl::TRect& Rect,
                                           vcl::TOwnerDrawState State) {
  vcl::TCanvas* canvas = dir_list_box->Canvas();
  if (!canvas) return;
  const bool highlighted = State & (vcl::odSelected | vcl::odFocused);
  canvas->Brush.Color = highlighted ? vcl::clHighlight : dir_list_box->Color();
  canvas->Font.SetColor(highlighted ? vcl::clHighlightText : dir_list_box->Font().Color());
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left, Rect.Top, dir_list_box->Items().Get(Index));
}

void TFrameDirectory::dir_list_boxKeyPress(vcl::TObject* Sender, char& Key) {
  if (Key == '\r') {
    Key = 0;
    dir_edit_btnClick(Sender);
  }
}

void TFrameDirectory::dir_list_boxKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
  // Ctrl+Del is the Delete Line item's shortcut, which has deleted already.
  if (Key == vcl::VK_DELETE && !(Shift & vcl::ssCtrl) && dir_delete_btn->Enabled()) dir_delete_btnClick(Sender);
}

void TFrameDirectory::dir_list_boxDblClick(vcl::TObject* Sender) { dir_edit_btnClick(Sender); }
