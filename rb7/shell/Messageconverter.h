// The message file converter: turns the voice message file of an Rb6 unit
// into a folder of phrase files, one per recorded message, named after the
// message or after the names in an Rb6 database file, the sound decoded,
// centred, optionally brought to a chosen level and stored as mu-law. A
// flashing "<" leads the user through the steps. It changes nothing in the
// open database or voice message file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/voice/Adpcm.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class TConvertForm : public vcl::TForm {
 public:
  explicit TConvertForm(QWidget* owner);

  std::string SourceFile, DestinationFolder, NamesFile;
  std::vector<uint8_t> NamesImage;
  bool SourceChosen = false, DestinationChosen = false, NamesLoaded = false, UseNames = false, ConversionDone = false,
       LevelEnabled = true;
  int FlashCount = 0;   // 0-3
  int PromptCount = 0;  // 0-7

  void FormCreate();
  void FormActivate(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  void Button1Click(vcl::TObject* Sender);
  void DirectoryListBox1Change(vcl::TObject* Sender);
  void DirectoryListBox1Click(vcl::TObject* Sender);
  void UseDatabaseClick(vcl::TObject* Sender);
  void DatabaseNamesClick(vcl::TObject* Sender);
  void LevelSetChange(vcl::TObject* Sender);
  void LevelEnableClick(vcl::TObject* Sender);
  void ConvertFileClick(vcl::TObject* Sender);
  void ConvertExitClick(vcl::TObject* Sender);
  void Timer1Timer(vcl::TObject* Sender);
  void UpdatePrompts();
  void ShowDestination();

  vcl::TButton* Button1;
  vcl::TLabel *SourceMessageText, *DestinationFolderText, *SourceTagText, *LevelPercentText, *StatusText;
  vcl::TDriveComboBox* DriveComboBox1;
  vcl::TDirectoryListBox* DirectoryListBox1;
  vcl::TCheckBox *UseDatabase, *LevelEnable;
  vcl::TButton *DatabaseNames, *ConvertFile, *ConvertExit;
  vcl::TTrackBar* LevelSet;
  vcl::TLabel *SourceMessagePrompt, *DestinationPrompt, *DatabasePrompt, *ConvertPrompt;
  vcl::TTimer* Timer1;

 private:
  void ShowPrompts(bool source, bool destination, bool database, bool start);
};

}  // namespace rb7
