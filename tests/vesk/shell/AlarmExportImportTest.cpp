// The alarm export and the alarm name import dialogs, shown modally and
// answered as the user would, with scripted prompts and a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Dbaseexport.h"
#include "vesk/shell/Dbaseimport.h"

namespace {

namespace fs = std::filesystem;
using vcl::testing::Find;
using vcl::testing::ModalResponder;

std::string ReadFile(const fs::path& p) {
  std::string content;
  platform::ReadWholeFile(p.string(), content);
  return content;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == sep) out.emplace_back();
    else out.back() += c;
  }
  return out;
}

class AlarmDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainForm->ResetEditorState();
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    MainForm->Changed = 0;
    dir_ = fs::temp_directory_path() / ("alarm_data_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    MainForm->DatabasePath = dir_.string();
    settings_ = (dir_ / "Vesk.ini").string();
  }
  void TearDown() override {
    DestroyDatabase();
    fs::remove_all(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Runs the export dialog modally; the responder acts on it.
  int RunExport(std::function<void(TExportForm&)> act) {
    TExportForm form(nullptr);
    form.SettingsFileName = settings_;
    responder_.Queue([&](vcl::TForm& f) { act(static_cast<TExportForm&>(f)); });
    return form.ShowModal();
  }

  platform::ScopedScriptedPrompts prompts_;
  ModalResponder responder_;
  fs::path dir_;
  std::string settings_;
};

// ---- export ----

TEST_F(AlarmDataTest, ExportWritesAHeaderAndOneLinePerPoint) {
  AlarmDbaseObject& tank = table::Point(16);
  tank.SetType(PointTypes::DigitalInput, 16, 0);
  tank.Name = "Tank, level";
  tank.Group = 2;
  tank.GroupEnable = 1;
  tank.Encode(&MainForm->Changed);
  tank.Decode();

  int result = RunExport([&](TExportForm& f) {
    prompts_.QueueFile(Path("alarms.csv"));
    vcl::testing::Click(f.ExportButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  const std::string text = ReadFile(Path("alarms.csv"));
  auto lines = Lines(text);
  ASSERT_EQ(lines.size(), 513u);
  EXPECT_EQ(lines[0],
            "Alarm name,Group,Alarm type,Alarm block,Block offset,Protocol,PLC IP Address,PLC Register Address,"
            "Binary Minimum,Binary Maximum,Decimal Minimum,Decimal Maximum,Setpoint Low,Setpoint High");
  for (const auto& l : lines) EXPECT_EQ(l.find("<no CR LF>"), std::string::npos);
  // Points 15 and 16: block 0 offset 16, block 1 offset 1.
  auto p15 = Split(lines[16], ','), p16 = Split(lines[17], ',');
  ASSERT_EQ(p15.size(), 14u);
  EXPECT_EQ(p15[3], "0");
  EXPECT_EQ(p15[4], "16");
  EXPECT_EQ(p15[1], "disabled");
  // The name's comma splits the line into 15 fields; no quoting.
  ASSERT_EQ(p16.size(), 15u);
  EXPECT_EQ(p16[0], "Tank");
  EXPECT_EQ(p16[1], " level");
  EXPECT_EQ(p16[2], "3");
  EXPECT_EQ(p16[3], "Digital Input");
  EXPECT_EQ(p16[4], "1");
  EXPECT_EQ(p16[5], "1");
  // The whole file is the export text of the database, byte for byte.
  EXPECT_EQ(text, TExportForm::ExportText(','));
  EXPECT_EQ(TExportForm::ExportText('\t').size(), text.size());
  auto tabbed = Lines(TExportForm::ExportText('\t'));
  EXPECT_EQ(Split(tabbed[17], '\t').size(), 14u);
  EXPECT_EQ(Split(tabbed[17], '\t')[0], "Tank, level");
}

TEST_F(AlarmDataTest, TheSeparatorFileAndFolderAreRemembered) {
  fs::create_directories(dir_ / "out");
  RunExport([&](TExportForm& f) {
    auto dialogs = prompts_.FileDialogs();
    f.FieldSeparator->SetItemIndex(1);
    prompts_.QueueFile(Path("out/list.txt"));
    vcl::testing::Click(f.ExportButton);
  });
  ASSERT_TRUE(fs::exists(Path("out/list.txt")));
  EXPECT_NE(ReadFile(Path("out/list.txt")).find("Alarm name\tGroup\t"), std::string::npos);
  vcl::TIniFile ini(settings_);
  EXPECT_EQ(ini.ReadInteger("CSV", "ExSeparator", -1), 1);
  EXPECT_EQ(ini.ReadString("CSV", "CsvFile", ""), Path("out/list.txt"));

  RunExport([&](TExportForm& f) {
    EXPECT_EQ(f.FieldSeparator->ItemIndex(), 1);
    prompts_.QueueFile(std::nullopt);  // cancelled: the dialog stays open
    vcl::testing::Click(f.ExportButton);
    EXPECT_TRUE(f.isVisible());
    vcl::testing::Click(f.QuitButton);
  });
  auto dialogs = prompts_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[0].filterIndex, 2);
  EXPECT_EQ(dialogs[0].defaultExt, "txt");
  EXPECT_EQ(dialogs[0].initialDir, dir_.string());  // first export: the database folder
  EXPECT_EQ(dialogs[1].filterIndex, 2);
  EXPECT_EQ(dialogs[1].initialDir, (dir_ / "out").string());
  EXPECT_EQ(dialogs[1].fileName, "");
  EXPECT_EQ(dialogs[1].filter, "csv files (*.csv)|*.csv|txt files (*.txt)|*.txt|all files (*.*)|*.*");
  EXPECT_EQ(responder_.Unanswered(), 0);
}

TEST_F(AlarmDataTest, RefusingToOverwriteClosesTheDialogWithoutWriting) {
  { std::ofstream(Path("old.csv")) << "old"; }
  prompts_.QueueAnswer(platform::mrCancel);
  int result = RunExport([&](TExportForm& f) {
    prompts_.QueueFile(Path("old.csv"));
    vcl::testing::Click(f.ExportButton);
  });
  EXPECT_EQ(result, platform::mrCancel);
  EXPECT_EQ(responder_.Unanswered(), 0);  // the dialog closed by itself
  EXPECT_EQ(ReadFile(Path("old.csv")), "old");
  auto shown = prompts_.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Export to ...");
  EXPECT_EQ(shown[0].text, Path("old.csv") + " exists - overwrite?");
}

TEST_F(AlarmDataTest, AFileOrFolderThatCannotBeCreatedIsReportedAndTheDialogStaysOpen) {
  { std::ofstream(Path("plain")) << "a file, not a folder"; }
  struct Case {
    std::string chosen;
    std::string message;
  } cases[] = {
      // The folder cannot be made below a plain file.
      {Path("plain/sub/alarms.csv"), "Cannot create " + Path("plain/sub") + "."},
      // A name longer than a file system allows.
      {Path(std::string(300, 'n') + ".csv"), "Cannot create " + Path(std::string(300, 'n') + ".csv") + "."},
  };
  for (const auto& c : cases) {
    prompts_.Clear();
    bool stayedOpen = false;
    int result = RunExport([&](TExportForm& f) {
      prompts_.QueueFile(c.chosen);
      vcl::testing::Click(f.ExportButton);
      stayedOpen = f.isVisible() && f.ModalResult() == platform::mrNone;
      vcl::testing::Click(f.QuitButton);
    });
    EXPECT_TRUE(stayedOpen) << c.chosen;
    EXPECT_EQ(result, platform::mrCancel);
    auto shown = prompts_.Messages();
    ASSERT_EQ(shown.size(), 1u) << c.chosen;
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].icon, platform::MsgIcon::Error);
  }
}

// ---- import ----

class AlarmImportTest : public AlarmDataTest {
 protected:
  // Shows the import dialog modally; the responder acts on it.
  int RunImport(std::function<void(TImportForm&)> act) {
    TImportForm form(nullptr);
    responder_.Queue([&](vcl::TForm& f) { act(static_cast<TImportForm&>(f)); });
    return form.ShowModal();
  }
  static std::string Name(int p) { return table::Point(p).Name; }
};

TEST_F(AlarmImportTest, ListsTheTrimmedNamesAndImportingThemUnchangedTrimsThePoints) {
  table::Point(40).Name = "  Pump";
  table::Point(40).Encode(&MainForm->Changed);
  table::Point(40).Decode();
  MainForm->Changed = 0;
  int result = RunImport([&](TImportForm& f) {
    EXPECT_EQ(f.AlarmNames->Lines().Count(), 512);
    EXPECT_EQ(f.AlarmNames->Lines()[40], "Pump");
    EXPECT_EQ(f.ImportBlockFirst->ItemIndex(), 0);
    EXPECT_EQ(f.ImportBlockLast->Text(), "31-16");
    EXPECT_FALSE(f.ImportBlockLast->isEnabled());
    vcl::testing::Click(f.ImportButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  EXPECT_EQ(Name(40), "Pump");
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(AlarmImportTest, PastedNamesFromAChosenPointOnAndTheLengthWarning) {
  std::string pasted;
  for (int i = 1; i <= 20; ++i) pasted += (i == 3 ? std::string("Twenty characters!!!") : "Name " + std::to_string(i)) + "\r\n";
  int result = RunImport([&](TImportForm& f) {
    vcl::testing::Click(f.ClearListBtn);
    EXPECT_EQ(f.AlarmNames->Lines().Count(), 0);
    f.AlarmNames->SetText(pasted);
    EXPECT_TRUE(f.LengthError->isVisible());
    EXPECT_EQ(f.LengthError->Caption(), "Line 3 will be truncated, max 16 characters");
    EXPECT_EQ(f.ImportBlockLast->Text(), "1-4");  // from 0-1: 20 names end at point 19
    vcl::testing::Choose(f.ImportBlockFirst, "31-10");
    EXPECT_EQ(f.ImportBlockLast->ItemIndex(), -1);  // past the last point: no entry
    vcl::testing::Click(f.ImportButton);
  });
  EXPECT_EQ(result, platform::mrOk);
  EXPECT_EQ(Name(505), "Name 1");
  EXPECT_EQ(Name(507), "Twenty character");
  EXPECT_EQ(Name(511), "Name 7");
  EXPECT_NE(Name(504), "Name 20");
}

TEST_F(AlarmImportTest, EmptyLinesClearNamesAndQuitChangesNothing) {
  const std::string before = Name(1);
  RunImport([&](TImportForm& f) {
    f.AlarmNames->SetText("First\r\n\r\n");
    EXPECT_FALSE(f.LengthError->isVisible());
    vcl::testing::Click(f.QuitButton);
  });
  EXPECT_EQ(Name(1), before);
  RunImport([&](TImportForm& f) {
    f.AlarmNames->SetText("First\r\n\r\n  Third ");
    vcl::testing::Click(f.ImportButton);
  });
  EXPECT_EQ(Name(0), "First");
  EXPECT_EQ(Name(1), "");
  EXPECT_EQ(Name(2), "  Third ");
}

}  // namespace
