#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/core/SafeFile.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Settings.h"

using namespace vcl;

namespace {

struct Ini : ::testing::Test {
  QTemporaryDir dir;
  std::string path = dir.path().toStdString() + "/Vesk.ini";
  std::string Content() {
    std::string s;
    platform::ReadWholeFile(path, s);
    return s;
  }
};

TEST_F(Ini, ReadsWithDefaultsAndWritesPlainPairs) {
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Files", "Database", "default.dat"), "default.dat");
  EXPECT_EQ(ini.ReadInteger("Form", "Top", 10), 10);
  EXPECT_TRUE(ini.ReadBool("Form", "Wizard", true));
  ini.WriteString("Files", "Database", "C:\\data\\site=1.dat");
  ini.WriteInteger("Form", "Top", -5);
  ini.WriteBool("Form", "Wizard", false);
  ini.WriteString("Files", "Voice", "");
  EXPECT_EQ(Content(), "[Files]\r\nDatabase=C:\\data\\site=1.dat\r\nVoice=\r\n[Form]\r\nTop=-5\r\nWizard=0\r\n");
  TIniFile again(path);
  EXPECT_EQ(again.ReadString("files", "DATABASE", ""), "C:\\data\\site=1.dat");
  EXPECT_EQ(again.ReadString("Files", "Voice", "x"), "");  // present but empty: not the default
  EXPECT_EQ(again.ReadInteger("Form", "Top", 0), -5);
  EXPECT_FALSE(again.ReadBool("Form", "Wizard", true));
}

TEST_F(Ini, ReadsFilesWrittenElsewhere) {
  platform::WriteFileAtomically(path, std::string("; settings\n[Ports]\n  Port = 3 \nName=\"  quoted  \"\n"
                                                  "Hex=$1F\nHex2=0x10\nBad=12a\nYes=7\n\n[History]\nFile1=a.dat\n"));
  TIniFile ini(path);
  struct Case {
    const char* key;
    int expected;
  } cases[] = {{"Port", 3}, {"Hex", 31}, {"Hex2", 16}, {"Bad", -1}, {"Missing", -1}, {"Name", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("Ports", c.key, -1), c.expected) << c.key;
  EXPECT_EQ(ini.ReadString("Ports", "Name", ""), "  quoted  ");
  EXPECT_TRUE(ini.ReadBool("Ports", "Yes", false));
  // A new key goes after the section's last entry; comments stay.
  ini.WriteString("Ports", "Modem", "1");
  EXPECT_EQ(Content(), "; settings\r\n[Ports]\r\n  Port = 3 \r\nName=\"  quoted  \"\r\nHex=$1F\r\nHex2=0x10\r\n"
                       "Bad=12a\r\nYes=7\r\nModem=1\r\n\r\n[History]\r\nFile1=a.dat\r\n");
}

TEST_F(Ini, EraseDeleteAndExistence) {
  TIniFile ini(path);
  ini.WriteString("CSV", "CsvFile", "x.csv");
  ini.WriteString("CSV", "CsvPath", "/tmp");
  ini.WriteString("History", "File1", "a");
  EXPECT_TRUE(ini.SectionExists("csv"));
  EXPECT_TRUE(ini.ValueExists("CSV", "csvpath"));
  ini.DeleteKey("CSV", "CsvPath");
  EXPECT_FALSE(ini.ValueExists("CSV", "CsvPath"));
  ini.DeleteKey("CSV", "CsvFile");
  EXPECT_FALSE(ini.SectionExists("CSV"));  // a section without keys does not exist
  ini.EraseSection("History");
  EXPECT_FALSE(ini.SectionExists("History"));
  EXPECT_EQ(Content(), "[CSV]\r\n");
  TStringList sections;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.Text(), "CSV\r\n");
}

TEST_F(Ini, AWriteThatCannotReachTheFileThrows) {
  TIniFile ini(dir.path().toStdString() + "/missing/folder/Vesk.ini");
  EXPECT_THROW(ini.WriteString("Files", "Database", "x"), std::runtime_error);
  TMemIniFile batch(dir.path().toStdString() + "/missing/folder/Vesk.ini");
  batch.WriteString("Files", "Database", "x");
  EXPECT_THROW(batch.UpdateFile(), std::runtime_error);
}

// A batch reads the file once, keeps its writes in memory and writes the
// file once, with what single writes would have written; a batch that
// changes nothing leaves the file alone.
TEST_F(Ini, ABatchWritesTheFileOnceAndOnlyWhenItChanged) {
  TIniFile single(path);
  single.WriteString("Form", "Top", "1");
  single.WriteString("Ports", "ModemInit", "AT&F0");
  TMemIniFile batch(path);
  batch.WriteInteger("Form", "Top", 20);
  batch.WriteInteger("Form", "Left", 30);
  batch.WriteString("History", "File1", "a.dat");
  batch.DeleteKey("Ports", "ModemInit");
  EXPECT_EQ(batch.ReadInteger("Form", "Left", 0), 30);
  EXPECT_EQ(Content(), "[Form]\r\nTop=1\r\n[Ports]\r\nModemInit=AT&F0\r\n");  // nothing written yet
  batch.UpdateFile();
  const std::string written = "[Form]\r\nTop=20\r\nLeft=30\r\n[Ports]\r\n[History]\r\nFile1=a.dat\r\n";
  EXPECT_EQ(Content(), written);

  // Writing back the values already there is no change: the file (here
  // replaced behind the batch's back) is not written again.
  TMemIniFile same(path);
  same.WriteInteger("Form", "Top", 20);
  same.WriteString("History", "File1", "a.dat");
  ASSERT_TRUE(platform::WriteFileAtomically(path, std::string("[Other]\r\n")));
  same.UpdateFile();
  EXPECT_EQ(Content(), "[Other]\r\n");
}

TEST(SettingsFolders, FollowTheOverrideThenTheEnvironment) {
  QTemporaryDir dir;
  std::string base = dir.path().toStdString();
  SetSettingsBase("");
  setenv("VESK_SETTINGS_ROOT", (base + "/env").c_str(), 1);
  EXPECT_EQ(SettingsFolder("Tolvane Engineering Ltd", "M7340"), base + "/env/Tolvane Engineering Ltd/M7340/");
  SetSettingsBase(base);
  EXPECT_EQ(SettingsFolder("Tolvane Engineering Ltd", "M7352"), base + "/Tolvane Engineering Ltd/M7352/");
  EXPECT_TRUE(ForceDirectories(SettingsFolder("Tolvane Engineering Ltd", "M7352")));
  SetSettingsBase("");
  unsetenv("VESK_SETTINGS_ROOT");
  SetProgramFolder(base + "/prog");
  EXPECT_EQ(ProgramFolder(), base + "/prog/");
  SetProgramFolder("");
}

}  // namespace
