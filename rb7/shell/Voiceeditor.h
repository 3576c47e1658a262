// The Rb7 voice editor: the modal dialog in which the user assembles the
// voice message file of the open database, the phrases of the site, the six
// groups and the sixteen inputs and outputs. Three grids under the tabs
// "Site", "Groups" and "Inputs/Outputs" show the items of the database and
// the length of their phrases; a player plays the selected phrase; phrases
// come from phrase files or WAV recordings, go out as phrase files, are
// deleted and named after the database items; the dialog also opens the
// converter of Rb6 message files. The file and phrase operations themselves
// are VoiceMessageFile's.
#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/WaveWindow.h"
#include "platform/vcl/ButtonLock.h"
#include "platform/vcl/Vcl.h"
#include "rb7/shell/VoiceMessageFile.h"

namespace rb7 {

class TVoiceEditForm : public vcl::TForm, public VoiceMessageFile {
 public:
  explicit TVoiceEditForm(QWidget* owner);
  ~TVoiceEditForm() override;

  int ShownTab = 0;  // 0 Site, 1 Groups, 2 Inputs/Outputs
  bool PlayerHasFile = false;
  bool SaveAsCancelled = false;

  // The tab and row that show an entry.
  static int TabOfEntry(int entry);
  static int RowOfEntry(int entry);
  // The entry a row of a tab's grid shows.
  static int EntryOfRow(int tab, int row);
  // The item's name in the database as the editor shows it, and whether the
  // item is enabled (the site always is).
  static std::string DatabaseName(int entry);
  static bool ItemEnabled(int entry);

  // ---- operations ----
  void FillGrids();
  void SetRecordingFormat();
  // The selected entry's phrase into the player, and the labels beside it.
  void PhraseGridClickSendToPlayer();
  // The name cells and the player's labels drawn again with their colours.
  void ColourNameCells();
  void SetPhraseCommandStates();
  vcl::TStringGrid* GridOfTab(int tab) const;

  // ---- form events and handlers ----
  void FormCreate();
  void FormShow(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  void DestroyVoiceEditor();
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void ImportMessageFileClick(vcl::TObject* Sender);
  void MessageFileSaveAsDefaultClick(vcl::TObject* Sender);
  void OpenMessageFileClick(vcl::TObject* Sender);
  void SaveMessageFileClick(vcl::TObject* Sender);
  void MessageFileSaveAs(vcl::TObject* Sender);
  void LoadPhraseFileClick(vcl::TObject* Sender);
  void SavePhraseFileClick(vcl::TObject* Sender);
  void ClearRecorderPhraseClick(vcl::TObject* Sender);
  void LoadFromDbaseClick(vcl::TObject* Sender);
  void UpdateSelectedPhraseNameBtnClick(vcl::TObject* Sender);
  void NameEditControllerClick(vcl::TObject* Sender);
  void ConvertClick(vcl::TObject* Sender);
  void HelpClick(vcl::TObject* Sender);
  void PhraseConflictCheckboxClick(vcl::TObject* Sender);
  void VoicePhraseTabChange(vcl::TObject* Sender);
  void PhraseGridClick(vcl::TObject* Sender);
  void PhraseGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void PhraseGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State);
  void AlarmPhraseGridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

  // ---- controls ----
  vcl::TToolBar *MessageToolBar, *PhraseToolBar;
  vcl::TToolButton *OpenToolBtnMsg, *SaveToolBtnMsg, *OpenToolBtnPhr, *SaveToolBtnPhr;
  vcl::TLabel* MessageFileName;
  vcl::TGroupBox* VoiceMessageFileBox;
  vcl::TLabel *HelpLabel1, *HelpLabel2, *HelpLabel3, *HelpLabel4, *HelpLabel5;
  vcl::TTabControl* VoicePhraseTab;
  vcl::TStringGrid *SitePhraseGrid, *GroupPhraseGrid, *AlarmPhraseGrid;
  vcl::TButton* ClearSelectedPhraseBtn;
  vcl::TGroupBox *IndividualPhraseBox, *PlayerBox;
  vcl::TLabel *PlayerDBName, *PhraseFileLabel;
  platform::TWaveWindow* PlayerWindow;
  vcl::TCheckBox* PhraseConflictCheckbox;
  vcl::TButton* Button1;
  vcl::TPopupMenu* AlarmPopup;
  vcl::TMenuItem *EditNameItem, *InsertDatabaseNameItem, *ImportFromFileItem, *ExportToFileItem, *ClearItem, *HelpItem;
  // The command buttons beside the grids.
  vcl::TButton *OpenMessageFile, *SaveAs, *SaveMessageFile, *LoadPhraseFile, *SavePhraseFile, *ClearRecorderPhrase,
      *Convert;
  vcl::TGroupBox* PhraseNamesBox;
  vcl::TButton* LoadFromDbase;
  // Buttons without a command of their own that the file operations lock
  // with the others.
  vcl::TButton *ImportWaveFile, *ClearPhrase, *SendToPlayer, *LoadFromPlayer, *OpenRecorderPhrase, *SaveRecorderPhrase,
      *LoadWaveFile;

 protected:
  void LockFileButtons(bool lock) override;
  void ShowEntryDuration(int entry) override;
  void MessageFileShown(const std::string& path) override;
  void AssociatedFileShown() override;
  void PhraseCommandsAvailable() override;

 private:
  void BuildControls();
  void SelectRow(int tab, int row);
  void ShowInPlayer(const std::string& wavePath, const std::string& name);
  void EmptyPlayer();
  bool LacksPhrase(int entry) const;
  vcl::ButtonLock fileLock_;  // the fourteen file buttons
  int selectedRow_[3] = {1, 1, 1};
  bool destroyed_ = false;
};

// The voice editor while the main window's "&Voice Editor" command shows it
// (nullptr otherwise).
extern TVoiceEditForm* VoiceEditForm;

}  // namespace rb7
