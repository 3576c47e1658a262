// The alarm export dialog: writes the definitions of all 512 alarm points to
// a comma- or tab-separated text file, one line per point, for a
// spreadsheet. The separator, the last file and its folder are kept in the
// editor's settings file (section "CSV").
#pragma once
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/Vcl.h"

class TExportForm : public vcl::TForm {
 public:
  static constexpr const char* SettingsSection = "CSV";

  explicit TExportForm(QWidget* owner);
  ~TExportForm() override;

  // The settings file the export settings are read from and written to (the
  // main window's); empty: defaults are read and nothing is written.
  std::string SettingsFileName;

  // The export settings while the dialog is open.
  int ExSeparator = 0;  // 0 comma, 1 tab
  std::string CsvFile = "alarms.csv";
  std::string CsvPath;

  vcl::TPanel* TextPanel;
  vcl::TRadioGroup* FieldSeparator;
  vcl::TButton* ExportButton;
  vcl::TButton* QuitButton;
  platform::FileDialogRequest ExportFileDialog;

  void FormShow(vcl::TObject* Sender);
  void FormDestroy();
  void FieldSeparatorClick(vcl::TObject* Sender);
  void ExportButtonClick(vcl::TObject* Sender);
  void QuitButtonClick(vcl::TObject* Sender);

  // Writes the header and the 512 point lines to CsvFile. A folder that
  // cannot be created throws "Cannot create " + folder + "."; false when the
  // file itself could not be written.
  bool WriteExportFile();
  // The file's content with a separator: the header line and one line per
  // point, each ended by CR LF.
  static std::string ExportText(char separator);
};
