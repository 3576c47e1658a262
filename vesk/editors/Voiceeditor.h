// The voice message editor: the dialog in which the user builds the voice
// message file that the main window sends to the unit. It holds one message
// image with its 522 entries (alarm points 0-511, the site, groups 1-8 and
// the autonomous message), shows them under the tabs "Site", "Groups" and
// "Alarms", fills entries from phrase files, wave files or the built-in
// player and recorder, takes them out again, names them (typed or from the
// open database), opens and saves voice message files and starts the
// converter of older products' message files.
//
// Work files (the phrase made from a wave file, the player's wave and
// phrase files) live in a private temporary folder that goes when the
// dialog closes.
#pragma once
#include <QTemporaryDir>
#include <cstdint>
#include <string>

#include "common/voice/MessageImage.h"
#include "common/voice/VoiceText.h"
#include "platform/audio/WaveWindow.h"
#include "platform/vcl/ButtonLock.h"
#include "platform/vcl/Vcl.h"

struct MessageEntry {
  uint16_t BlockCount = 0;
  std::string Name;  // at most 16 characters
  double Duration = 0;
};

// The state of "Show phrase availability according to the database": it
// outlives the dialog and is off when the program starts.
extern bool ShowPhraseAvailability;

class TVoiceEditForm : public vcl::TForm {
 public:
  static constexpr int EntryCount = 522;
  static constexpr int SiteEntry = 512;
  static constexpr int FirstGroupEntry = 513;
  static constexpr int AlarmRows = 513;  // the header row and the 512 points
  // Sources of PutPhrase.
  enum { kErase = 0, kPhraseFile = 1, kWaveFile = 2, kPlayer = 3 };

  explicit TVoiceEditForm(QWidget* owner);
  ~TVoiceEditForm() override;

  // ---- the message image and its entries ----
  voice::MessageImage Image{voice::VeskVoiceFile};
  MessageEntry Entries[EntryCount];
  std::string SavedNames[EntryCount];
  uint16_t SavedCounts[EntryCount] = {};
  bool EditorChanged = false;
  std::string MessageFilePath;
  std::string VoiceMsgDir, VoicePhraseDir;
  int CurrentTab = 0;  // 0 site, 1 groups, 2 alarms
  int SelectedEntry = SiteEntry;
  bool PlayerOpen = false;
  std::string PlayerFile;  // the file last opened in the player
  bool PhraseAvailable[AlarmRows] = {};
  bool SaveAsCancelled = false;

  // True when a name or a count differs from the snapshot.
  bool HasChanges() const;
  void TakeSnapshot();

  // ---- operations ----
  void PrepareFolders();
  void NewMessageImage();
  // Reads a voice message file into the image and the entries; false (after
  // its message) when the file was refused. keepNames leaves the names of
  // the entries that have a message.
  bool ReadMessageFile(const std::string& path, bool keepNames);
  // Writes the image with the names to a file; false after its message.
  bool WriteMessageFile(const std::string& path);
  // Puts the phrase of a source into the selected entry (kErase: erases it).
  bool PutPhrase(int source);
  // Writes the selected entry's blocks as a phrase file: to a file the user
  // chooses, or to the player's "ULAW.tmp".
  bool ExtractPhrase(bool toPlayer);
  void EnableFileButtons(bool on);
  // The file buttons off for the lifetime of the object.
  class FileButtonsOff {
   public:
    explicit FileButtonsOff(TVoiceEditForm& form) : form_(form) { form_.EnableFileButtons(false); }
    ~FileButtonsOff() { form_.EnableFileButtons(true); }
    FileButtonsOff(const FileButtonsOff&) = delete;
    FileButtonsOff& operator=(const FileButtonsOff&) = delete;

   private:
    TVoiceEditForm& form_;
  };
  void InitGrids();
  void RefreshGrids();
  void ShowPhraseGrid();
  void UpdatePhraseAvailability();
  void UpdateAlarmActions();
  // The phrase actions for the selected entry of the shown tab.
  void UpdateActions();
  void SetRecordFormat();
  // A work file of the private folder.
  std::string WorkFile(const std::string& name) const;
  // The grid row that shows an entry, in its own grid.
  static int RowOfEntry(int entry);

  // ---- form events and handlers ----
  void FormCreate();
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void DestroyVoiceEditor();
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void OpenMessageFileClick(vcl::TObject* Sender);
  void SaveMessageFileClick(vcl::TObject* Sender);
  void MessageFileSaveAs(vcl::TObject* Sender);
  void ConvertClick(vcl::TObject* Sender);
  void ImportWaveFileClick(vcl::TObject* Sender);
  void OpenRecorderPhraseClick(vcl::TObject* Sender);
  void SaveRecorderPhraseClick(vcl::TObject* Sender);
  void ClearRecorderPhraseClick(vcl::TObject* Sender);
  void PhraseAvailabilityClick(vcl::TObject* Sender);
  void VoicePhraseTabChange(vcl::TObject* Sender);
  void LoadPhraseFileClick(vcl::TObject* Sender);
  void InsertWaveFileClick(vcl::TObject* Sender);
  void LoadFromPlayerClick(vcl::TObject* Sender);
  void SavePhraseFileClick(vcl::TObject* Sender);
  void SendToPlayerClick(vcl::TObject* Sender);
  void ClearPhraseClick(vcl::TObject* Sender);
  void LoadFromDbaseClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);
  void NameEditControllerClick(vcl::TObject* Sender);
  void SitePhraseGridClick(vcl::TObject* Sender);
  void SitePhraseGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void GroupPhraseGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void AlarmPhraseGridSelectCell(vcl::TObject* Sender, int ACol, int ARow, bool& CanSelect);
  void PhraseGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                          vcl::TGridDrawState State);
  void PhraseGridSetEditText(vcl::TObject* Sender, int ACol, int ARow, const std::string& Value);
  void AlarmPhraseGridTopLeftChanged(vcl::TObject* Sender);
  void AlarmPhraseGridMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

  // ---- controls ----
  vcl::TGroupBox* MessageFileBox;
  vcl::TLabel* MessageFileName;
  vcl::TButton *OpenMessageFile, *SaveMessageFile, *SaveAs, *Convert;
  vcl::TGroupBox* PlayerBox;
  vcl::TLabel* PlayerFileText;
  vcl::TEdit* PlayerNameEdit;
  vcl::TButton *ImportWaveFile, *OpenRecorderPhrase, *SaveRecorderPhrase, *ClearRecorderPhrase;
  platform::TWaveWindow* Player;
  vcl::TCheckBox* PhraseAvailability;
  vcl::TTabControl* VoicePhraseTab;
  vcl::TStringGrid *SitePhraseGrid, *GroupPhraseGrid, *AlarmPhraseGrid;
  vcl::TGroupBox* IndividualPhraseBox;
  vcl::TButton *LoadPhraseFile, *InsertWaveFile, *LoadFromPlayer, *SavePhraseFile, *SendToPlayer, *ClearPhrase;
  vcl::TGroupBox* NamesOnlyBox;
  vcl::TButton* LoadFromDbase;
  vcl::TButton *HelpBtn, *CloseBtn, *NameEditController;
  vcl::TPopupMenu* PhrasePopupMenu;
  vcl::TMenuItem *EditNameItem, *InsertFromFileItem, *ExtractToFileItem, *InsertFromPlayerItem,
      *ExtractToPlayerItem, *InsertNamesItem, *ClearItem, *HelpItem;

 private:
  void BuildControls();
  vcl::TStringGrid* ShownGrid() const;
  int TabWidth(int width) const;
  vcl::TButton* const* FileButtons() const;
  // The entry's name and duration into its grid row.
  void ShowEntry(int entry);
  // The extract and erase actions, and the insert ones, on or off.
  void SetPhraseActions(bool extract, bool insert);
  void SelectRow(int tab, int row);
  // A cell of a tab's grid selected: the in-place editor, the entry, the actions.
  void SelectCell(int tab, int ACol, int ARow);
  // Opens a wave file's sound in the player under its name.
  bool OpenInPlayer(const std::string& wavePath);
  // The player's sound as the phrase "ULAW.tmp"; false when it failed.
  bool PlayerToPhrase(const std::string& phrasePath, const std::string& wavePath);
  // Puts a phrase file into the selected entry; false when it was refused.
  bool PutPhraseFile(const std::string& path);
  bool ChooseFile(platform::FileDialogKind kind, const std::string& filter, const std::string& ext,
                  const std::string& folder, const std::string& fileName, std::string& chosen);
  vcl::ButtonLock fileLock_;
  int selectedRow_[3] = {1, 1, 1};
  int alarmTopRow_ = 1;
  bool movingTop_ = false;
  QTemporaryDir work_{QString::fromStdString(voice::WorkFolderTemplate())};
  bool destroyed_ = false;
};
