#include "vesk/shell/Dbaseexport.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "platform/core/SafeFile.h"
#include "platform/core/Strings.h"
#include "platform/core/Text.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

namespace {

const char* const kHeaders[] = {"Alarm name",     "Group",          "Alarm type",           "Alarm block",
                                "Block offset",   "Protocol",       "PLC IP Address",       "PLC Register Address",
                                "Binary Minimum", "Binary Maximum", "Decimal Minimum",      "Decimal Maximum",
                                "Setpoint Low",   "Setpoint High"};

const char* const kDescription[] = {
    "Export the alarm definitions to a CSV file.", "", "The alarm definitions consist of:",
    "- Alarm Name", "- Group Number", "- Alarm Type", "- Alarm Block and Offset", "- Protocol",
    "- PLC IP Address", "- PLC Register Address", "- Binary Minimum and Maximum",
    "- Decimal Minimum and Maximum", "- Setpoint Low and High"};

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

}  // namespace

TExportForm::TExportForm(QWidget* owner) : vcl::TForm(owner, "ExportForm") {
  SetCaption("Export to CSV File");
  auto* layout = new QVBoxLayout(this);
  TextPanel = new vcl::TPanel(this, "TextPanel");
  auto* textLayout = new QVBoxLayout(TextPanel);
  int n = 0;
  for (const char* line : kDescription)
    textLayout->addWidget(new vcl::TLabel(TextPanel, "DescriptionLabel" + std::to_string(++n), line));
  layout->addWidget(TextPanel);

  FieldSeparator = new vcl::TRadioGroup(this, "FieldSeparator", "Field Separator");
  FieldSeparator->Items().Add("Comma");
  FieldSeparator->Items().Add("Tab");
  FieldSeparator->SetItemIndex(0);
  layout->addWidget(FieldSeparator);

  auto* buttons = new QHBoxLayout;
  ExportButton = new vcl::TButton(this, "ExportButton", "Export to...");
  QuitButton = new vcl::TButton(this, "QuitButton", "Quit");
  buttons->addWidget(ExportButton);
  buttons->addWidget(QuitButton);
  layout->addLayout(buttons);

  ExportFileDialog.kind = platform::FileDialogKind::Save;
  ExportFileDialog.overwritePrompt = false;  // the dialog asks its own question

  OnShow = vcl::Bind(this, &TExportForm::FormShow);
  FieldSeparator->OnClick = vcl::Bind(this, &TExportForm::FieldSeparatorClick);
  ExportButton->OnClick = vcl::Bind(this, &TExportForm::ExportButtonClick);
  QuitButton->OnClick = vcl::Bind(this, &TExportForm::QuitButtonClick);
}

TExportForm::~TExportForm() { FormDestroy(); }

void TExportForm::FormShow(vcl::TObject*) {
  const vcl::TMemIniFile ini(SettingsFileName);
  ExSeparator = ini.ReadInteger(SettingsSection, "ExSeparator", 0);
  CsvFile = ini.ReadString(SettingsSection, "CsvFile", "alarms.csv");
  CsvPath = ini.ReadString(SettingsSection, "CsvPath", MainForm->DatabasePath);
  FieldSeparator->SetItemIndex(ExSeparator == 1 ? 1 : 0);
}

void TExportForm::FormDestroy() {
  if (SettingsFileName.empty()) return;
  try {
    vcl::TMemIniFile ini(SettingsFileName);
    ini.WriteInteger(SettingsSection, "ExSeparator", ExSeparator);
    ini.WriteString(SettingsSection, "CsvFile", CsvFile);
    ini.WriteString(SettingsSection, "CsvPath", CsvPath);
    ini.UpdateFile();
  } catch (const std::exception&) {
    // A settings file that cannot be written is ignored, as at exit.
  }
}

void TExportForm::FieldSeparatorClick(vcl::TObject*) { ExSeparator = FieldSeparator->ItemIndex(); }

void TExportForm::ExportButtonClick(vcl::TObject*) {
  ExportFileDialog.filter = "csv files (*.csv)|*.csv|txt files (*.txt)|*.txt|all files (*.*)|*.*";
  const bool tab = ExSeparator == 1;
  ExportFileDialog.filterIndex = tab ? 2 : 1;
  ExportFileDialog.defaultExt = tab ? "txt" : "csv";
  ExportFileDialog.initialDir = CsvPath;
  ExportFileDialog.fileName.clear();
  std::optional<std::string> chosen = platform::Prompts().FileDialog(ExportFileDialog);
  if (!chosen) return;
  const std::string name = *chosen;
  std::error_code ec;
  if (std::filesystem::exists(name, ec) &&
      platform::MessageBox("Export to ...", name + " exists - overwrite?", platform::MsgIcon::Warning,
                           platform::mbOKCancel) != platform::mrOk) {
    SetModalResult(platform::mrCancel);
    return;
  }
  CsvFile = name;
  CsvPath = FolderOf(name);
  SetCaption("Vantrel VESK Database Export - " + name);
  if (!WriteExportFile()) {
    // Reported, and the dialog stays open for another choice.
    platform::MessageBox("Export to ...", "Cannot create " + name + ".", platform::MsgIcon::Error,
                         platform::mbOK);
    return;
  }
  SetModalResult(platform::mrOk);
}

void TExportForm::QuitButtonClick(vcl::TObject*) { Close(); }

bool TExportForm::WriteExportFile() {
  const std::string folder = FolderOf(CsvFile);
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec) && !vcl::ForceDirectories(folder))
    throw std::runtime_error("Cannot create " + folder + ".");
  return platform::WriteFileAtomically(CsvFile, ExportText(ExSeparator == 1 ? '\t' : ','));
}

std::string TExportForm::ExportText(char separator) {
  auto line = [separator](const std::vector<std::string>& fields) {
    std::string out;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out += separator;
      out += fields[i];
    }
    return out + "\r\n";
  };
  std::string text = line(std::vector<std::string>(std::begin(kHeaders), std::end(kHeaders)));
  for (int i = 0; i < table::PointCount; ++i) {
    const AlarmDbaseObject& point = table::Point(i);
    const int b = i / 16;
    const AlmBlockDbaseObject& block = table::Block(b);
    text += line({platform::TrimTrailingBlanks(point.Name), point.GroupEnable != 0 ? std::to_string(point.Group + 1) : "disabled",
                  point.TypeText(), std::to_string(b), std::to_string(i % 16 + 1), block.ProtocolName(),
                  block.PlcIpAddressText(), block.RegisterAddressText(i), point.BinaryMinimumText(),
                  point.BinaryMaximumText(), point.DecimalMinimumText(), point.DecimalMaximumText(),
                  point.SetpointLowText(), point.SetpointHighText()});
  }
  return text;
}
