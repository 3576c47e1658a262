// The message file converter: turns the voice message file of one of the two
// older products (ZTQ, model M7344; ZTW, model M7356) into a folder of phrase
// files, one per message, named after the message or after the names of an
// older database file. A flashing guidance leads the user through the steps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/voice/Adpcm.h"
#include "common/voice/LegacyMessages.h"
#include "platform/vcl/Vcl.h"

class TConvertForm : public vcl::TForm {
 public:
  explicit TConvertForm(QWidget* owner);

  std::string SourcePath;
  int FileType = 0;  // 0 ZTQ, 1 ZTW
  bool TypeSelected = false, SourceSelected = false, FolderSelected = false, DatabaseSelected = false,
       UseDatabaseNames = false, ConversionDone = false, LevelAdjust = true;
  std::string DatabasePath;
  std::vector<uint8_t> DatabaseBytes;
  int GuidanceStep = 0;  // 0-7
  int TickCount = 0;     // 0-3
  // The decoder's predictor carries over from message to message while the
  // dialog is open.
  voice::OkiAdpcmDecoder Decoder;

  void FormCreate();
  void FormActivate(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void FileTypeClick(vcl::TObject* Sender);
  void Button1Click(vcl::TObject* Sender);
  void UseDatabaseClick(vcl::TObject* Sender);
  void DatabaseNamesClick(vcl::TObject* Sender);
  void DirectoryListBox1Click(vcl::TObject* Sender);
  void LevelEnableClick(vcl::TObject* Sender);
  void LevelSetChange(vcl::TObject* Sender);
  void ConvertFileClick(vcl::TObject* Sender);
  void ConvertExitClick(vcl::TObject* Sender);
  void HelpBtnClick(vcl::TObject* Sender);
  void Timer1Timer(vcl::TObject* Sender);
  void UpdateGuidance();

  vcl::TRadioGroup* FileTypeGroup;
  vcl::TButton* Button1;
  vcl::TCheckBox* UseDatabase;
  vcl::TButton* DatabaseNames;
  vcl::TDriveComboBox* DriveComboBox1;
  vcl::TDirectoryListBox* DirectoryListBox1;
  vcl::TGroupBox* LevelGroup;
  vcl::TCheckBox* LevelEnable;
  vcl::TTrackBar* LevelSet;
  vcl::TLabel* LevelPercentText;
  vcl::TButton *ConvertFile, *ConvertExit, *HelpBtn;
  vcl::TLabel *SourceMessageText, *DestinationFolderText, *SourceTagText, *DestinationLabel, *StatusText;
  vcl::TLabel *FileTypePrompt, *SourceMessagePrompt, *DestinationPrompt, *DatabasePrompt, *ConvertPrompt;
  vcl::TTimer* Timer1;

 private:
  void ShowPrompts(bool type, bool source, bool folder, bool database, bool start);
  void Refuse(const std::string& text);
  bool WritePhrase(const std::string& folder, const voice::LegacyMessage& message, voice::UniqueNames& names);
  vcl::TColor promptColor_ = vcl::clBlack;
};
