#include <QDir>
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/Messageconverter.h"
#include "tests/common/voice/VoiceTestFiles.h"

namespace {

using rb7::TConvertForm;

// An Rb6 message file: each message's bytes in its own block, with the end
// mark.
std::vector<uint8_t> Rb6File(const std::vector<std::pair<int, std::vector<uint8_t>>>& messages) {
  std::vector<uint8_t> file(4096, 0);
  for (const auto& [m, bytes] : messages) {
    file[2 * size_t(m) + 1] = 1;
    std::vector<uint8_t> block(4096, 0x11);
    std::copy(bytes.begin(), bytes.end(), block.begin());
    block[bytes.size()] = block[bytes.size() + 1] = 0xFF;
    file.insert(file.end(), block.begin(), block.end());
  }
  return file;
}

class Rb7ConverterTest : public ::testing::Test {
 protected:
  Rb7ConverterTest() {
    out = dir.Path("out");
    QDir().mkpath(QString::fromStdString(out));
    form = std::make_unique<TConvertForm>(nullptr);
    form->Timer1->SetEnabled(false);  // the tests run its ticks
    vcl::testing::ShowForm(*form);
  }
  void ChooseSource(const std::vector<uint8_t>& bytes) {
    prompts.QueueFile(dir.Write("source.msg", bytes));
    vcl::testing::Click(form->Button1);
    form->DirectoryListBox1->SetDirectory(out);
  }
  void Convert() {
    form->Timer1Timer(form.get());
    ASSERT_TRUE(form->ConvertFile->Enabled());
    prompts.QueueAnswer(platform::mrYes);
    vcl::testing::Click(form->ConvertFile);
  }
  QStringList Written() const { return QDir(QString::fromStdString(out)).entryList(QDir::Files, QDir::Name); }
  std::string LastText() const { return prompts.Messages().empty() ? "" : prompts.Messages().back().text; }

  platform::ScopedScriptedPrompts prompts;
  vcl::ScopedRecordingHelp help;
  voicetest::Folder dir;
  std::string out;
  std::unique_ptr<TConvertForm> form;
};

TEST_F(Rb7ConverterTest, MessagesBecomePhraseFilesWithDefaultNames) {
  EXPECT_EQ(form->Caption(), "Message File Converter");
  EXPECT_TRUE(form->DestinationChosen);  // the folder list's folder from the start
  EXPECT_EQ(form->StatusText->Caption(), "Select a message file to extract the phrases from.");
  ChooseSource(Rb6File({{0, {0x12, 0x34}}, {30, {}}, {36, {0x77, 0x77, 0x99}}}));
  EXPECT_EQ(form->SourceMessageText->Caption(), "Source Message File: " + dir.Path("source.msg"));
  Convert();
  EXPECT_EQ(prompts.Messages().front().text,
            "The phrase files will be placed in the folder " + out + "/     Is this OK?");
  EXPECT_EQ(Written(), QStringList({"Alarm1.phr", "Group1.phr", "SiteID.phr"}));
  const std::vector<uint8_t> group = dir.Read(out + "/Group1.phr");
  ASSERT_EQ(group.size(), 512u);  // its sound starts with the end mark
  EXPECT_EQ(std::string(group.begin(), group.begin() + 8), std::string("Group 1\0", 8));
  EXPECT_EQ(dir.Read(out + "/Alarm1.phr").size(), 1024u);
  EXPECT_EQ(form->StatusText->Caption(), "Conversion done.");
  EXPECT_TRUE(form->ConversionDone);
}

TEST_F(Rb7ConverterTest, NamesComeFromAnRb6DatabaseOfTheRightSize) {
  prompts.QueueFile(dir.Write("small.dat", std::vector<uint8_t>(4000, 0)));
  vcl::testing::Click(form->UseDatabase);
  EXPECT_EQ(LastText(), "The file conversion type is not a Rb6 database!");
  EXPECT_FALSE(form->NamesLoaded);

  std::vector<uint8_t> db(4704, 0);
  std::memcpy(db.data() + 2048 + 80, "Tank/Level", 10);   // message 1
  std::memcpy(db.data() + 2048 + 160, "Tank/Level", 10);  // message 2, the same name
  prompts.QueueFile(dir.Write("names.dat", db));
  vcl::testing::Click(form->DatabaseNames);
  EXPECT_TRUE(form->NamesLoaded);
  EXPECT_EQ(form->SourceTagText->Caption(), "Database Selected for Names: " + dir.Path("names.dat"));
  ChooseSource(Rb6File({{1, {1}}, {2, {2}}, {30, {3}}, {36, {4}}}));
  Convert();
  // Two messages of one name get two files.
  EXPECT_EQ(Written(), QStringList({"Group6.phr", "SiteID.phr", "Tank_Level.phr", "Tank_Level_2.phr"}));
  const std::vector<uint8_t> tank = dir.Read(out + "/Tank_Level_2.phr");
  EXPECT_EQ(std::string(tank.begin(), tank.begin() + 11), std::string("Tank_Level\0", 11));
}

TEST_F(Rb7ConverterTest, UseNamesWithoutADatabaseAsksAndTooLongMessagesStop) {
  prompts.QueueFile(std::nullopt);
  vcl::testing::Click(form->UseDatabase);
  EXPECT_TRUE(form->UseNames);
  std::vector<uint8_t> file = Rb6File({{0, {5}}});
  file[2] = uint8_t(1221 >> 8);
  file[3] = uint8_t(1221 & 0xFF);
  ChooseSource(file);
  form->Timer1Timer(form.get());
  prompts.QueueAnswer(platform::mrYes);  // the folder
  prompts.QueueAnswer(platform::mrYes);  // default names
  vcl::testing::Click(form->ConvertFile);
  EXPECT_EQ(prompts.Messages()[prompts.Messages().size() - 2].text,
            "Use Names from Database is checked but no file is selected.  Proceed using default names?");
  EXPECT_EQ(LastText(), "Buffer overflow - a phrase length is too long.");
  EXPECT_EQ(Written(), QStringList({"Alarm1.phr"}));
  EXPECT_FALSE(form->ConversionDone);
}

TEST_F(Rb7ConverterTest, PromptsAlternateUntilTheConversionIsDone) {
  ChooseSource(Rb6File({}));
  std::vector<std::string> texts;
  for (int tick = 0; tick < 18; ++tick) {
    form->Timer1Timer(form.get());
    if (texts.empty() || texts.back() != form->StatusText->Caption()) texts.push_back(form->StatusText->Caption());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Select a message file to extract the phrases from.", "Select phrase names from a database.",
                       "Or use default names and start conversion.", "Select phrase names from a database."}));
  prompts.QueueAnswer(platform::mrYes);
  vcl::testing::Click(form->ConvertFile);
  EXPECT_EQ(form->StatusText->Caption(), "Conversion done.");
  for (int tick = 0; tick < 4; ++tick) form->Timer1Timer(form.get());
  EXPECT_EQ(form->StatusText->Caption(), "Conversion Done.");
  EXPECT_FALSE(form->ConvertPrompt->Visible());
  EXPECT_TRUE(Written().isEmpty());
}

}  // namespace
