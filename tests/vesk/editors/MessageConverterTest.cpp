#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "common/voice/Adpcm.h"
#include "common/voice/LegacyMessages.h"
#include "common/voice/Phrase.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/common/voice/VoiceTestFiles.h"
#include "vesk/editors/Messageconverter.h"

namespace {

using voicetest::ZtqData;
using voicetest::ZtqEnd;
using voicetest::ZtwFile;

class ConverterTest : public ::testing::Test {
 protected:
  ConverterTest() {
    out = dir.Path("out");
    QDir().mkpath(QString::fromStdString(out));
    form = std::make_unique<TConvertForm>(nullptr);
    form->Timer1->SetEnabled(false);  // the tests run its ticks
    vcl::testing::ShowForm(*form);
  }
  void ChooseSource(const std::vector<uint8_t>& bytes, int type) {
    if (type != form->FileTypeGroup->ItemIndex()) form->FileTypeGroup->SetItemIndex(type);
    prompts.QueueFile(dir.Write("source.msg", bytes));
    vcl::testing::Click(form->Button1);
    form->DirectoryListBox1->SetDirectory(out);
  }
  // Starts the conversion and answers its folder question with Yes.
  void Convert() {
    form->Timer1Timer(form.get());
    ASSERT_TRUE(form->ConvertFile->Enabled());
    prompts.QueueAnswer(platform::mrYes);
    vcl::testing::Click(form->ConvertFile);
  }
  std::vector<uint8_t> Phrase(const std::string& name) const { return dir.Read(out + "/" + name); }
  QStringList Written() const { return QDir(QString::fromStdString(out)).entryList(QDir::Files, QDir::Name); }
  std::string LastText() const { return prompts.Messages().empty() ? "" : prompts.Messages().back().text; }

  platform::ScopedScriptedPrompts prompts;
  vcl::ScopedRecordingHelp help;
  voicetest::Folder dir;
  std::string out;
  std::unique_ptr<TConvertForm> form;
};

TEST_F(ConverterTest, ZtqFileBecomesPhraseFilesNamedAfterItsMessages) {
  std::vector<uint8_t> ztq;
  ZtqEnd(ztq);
  ZtqEnd(ztq);
  ZtqEnd(ztq);
  ZtqData(ztq, 100, 0x10);
  ZtqEnd(ztq);
  EXPECT_FALSE(form->ConvertFile->Enabled());
  ChooseSource(ztq, 0);
  EXPECT_EQ(form->SourceMessageText->Caption(), "Source Message File: " + dir.Path("source.msg"));
  EXPECT_EQ(form->DestinationFolderText->Caption(), "Destination Folder: " + out);
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Voice Message files (*.msg)|*.msg");
  Convert();
  EXPECT_EQ(prompts.Messages()[0].text, "The phrase files will be placed in the folder " + out + "/     Is this OK?");
  EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Confirmation);
  EXPECT_EQ(Written(), QStringList{"Alarm_4.phr"});
  const std::vector<uint8_t> phrase = Phrase("Alarm_4.phr");
  // 100 records: 63499 resampled samples, all but the last encoded: 1 + 125 blocks.
  ASSERT_EQ(phrase.size(), 512u * 126);
  EXPECT_EQ(voice::PhraseName(phrase), "Alarm 4");
  for (size_t i = 7; i < 512; ++i) ASSERT_EQ(phrase[i], 0) << i;  // the converter's name block is zero-filled
  EXPECT_EQ(phrase.back(), 0xFF);
  EXPECT_EQ(form->StatusText->Caption(), "Conversion done.");
  EXPECT_TRUE(form->ConversionDone);
  EXPECT_FALSE(form->ConvertPrompt->Visible());
}

TEST_F(ConverterTest, NothingIsWrittenWhenTheFolderIsNotConfirmed) {
  std::vector<uint8_t> ztq;
  ZtqData(ztq, 2, 0x10);
  ZtqEnd(ztq);
  ChooseSource(ztq, 0);
  form->Timer1Timer(form.get());
  prompts.QueueAnswer(platform::mrNo);
  vcl::testing::Click(form->ConvertFile);
  EXPECT_TRUE(Written().isEmpty());
  EXPECT_FALSE(form->ConversionDone);
}

TEST_F(ConverterTest, FileOfTheOtherTypeIsRefused) {
  std::vector<uint8_t> ztq;
  ZtqData(ztq, 2, 0x10);
  ZtqEnd(ztq);
  ChooseSource(ztq, 1);
  Convert();
  EXPECT_EQ(LastText(), "The selected file is not an ZTW message file.");
  EXPECT_FALSE(form->SourceSelected);
  EXPECT_FALSE(form->TypeSelected);
  EXPECT_FALSE(form->DatabasePrompt->Visible());
  EXPECT_TRUE(Written().isEmpty());

  ChooseSource(ZtwFile({{0, {0x12, 0x34}}}), 0);
  Convert();
  EXPECT_EQ(LastText(), "The selected file is not an ZTQ message file.");
  EXPECT_TRUE(Written().isEmpty());
}

TEST_F(ConverterTest, DatabaseNamesBecomeSafeFileNamesOfTheirOwn) {
  std::vector<uint8_t> db(23424, 0);
  auto field = [&](size_t at, const std::string& text) { std::copy(text.begin(), text.end(), db.begin() + ptrdiff_t(at)); };
  field(2048, "Pump/1          ");
  field(2048 + 80, "Pump/1");
  field(2048 + 160, "..");
  field(21248, "Plant");
  const std::string dbPath = dir.Write("names.dat", db);
  dir.Write("out/Plant.phr", std::vector<uint8_t>(5, 1));  // there before: replaced

  ChooseSource(ZtwFile({{0, {0x11}}, {1, {0x22}}, {2, {0x33}}, {3, {0x44}}, {240, {0x55}}}), 1);
  // A database of the other product is refused.
  prompts.QueueFile(dir.Write("ztq.dat", std::vector<uint8_t>(10960, 0)));
  vcl::testing::Click(form->UseDatabase);
  EXPECT_EQ(LastText(), "The file conversion type is set for ZTW but this is not an ZTW database!");
  EXPECT_FALSE(form->DatabaseSelected);
  prompts.QueueFile(dbPath);
  vcl::testing::Click(form->DatabaseNames);
  EXPECT_TRUE(form->DatabaseSelected);
  EXPECT_EQ(form->SourceTagText->Caption(), "Database Selected for Names: " + dbPath);
  Convert();
  EXPECT_EQ(Written(), (QStringList{"Alarm_3.phr", "Alarm_4.phr", "Plant.phr", "Pump_1.phr", "Pump_1_2.phr"}));
  EXPECT_EQ(voice::PhraseName(Phrase("Pump_1.phr")), "Pump/1");
  EXPECT_EQ(voice::PhraseName(Phrase("Pump_1_2.phr")), "Pump/1");
  EXPECT_EQ(voice::PhraseName(Phrase("Alarm_3.phr")), "..");
  EXPECT_EQ(voice::PhraseName(Phrase("Alarm_4.phr")), "Alarm_4");  // no name in the database
  EXPECT_EQ(Phrase("Plant.phr").size(), 1024u);
}

TEST_F(ConverterTest, NamesAskedForWithoutADatabaseFallBackToDefaults) {
  ChooseSource(ZtwFile({{241, {0x11, 0x22}}}), 1);
  prompts.QueueFile(std::nullopt);
  vcl::testing::Click(form->UseDatabase);
  EXPECT_TRUE(form->UseDatabaseNames);
  EXPECT_EQ(form->SourceTagText->Caption(), "Database Selected for Names: none - default names");
  prompts.QueueAnswer(platform::mrYes);
  Convert();
  EXPECT_EQ(LastText(), "Use Names from Database is checked but no file is selected.  Proceed using default names?");
  EXPECT_EQ(Written(), QStringList{"Group_1.phr"});
  EXPECT_EQ(voice::PhraseName(Phrase("Group_1.phr")), "Group 1");
  EXPECT_FALSE(form->UseDatabaseNames);
}

TEST_F(ConverterTest, TheDecoderCarriesItsPredictorFromMessageToMessage) {
  std::vector<uint8_t> first(300, 0x77), second(300, 0x12);
  form->LevelEnable->SetChecked(false);
  EXPECT_FALSE(form->LevelAdjust);
  ChooseSource(ZtwFile({{0, first}, {5, second}}), 1);
  Convert();
  voice::OkiAdpcmDecoder shared, fresh;
  std::vector<int32_t> a, b, c;
  voice::DecodeAdpcm(shared, first.data(), first.size(), false, a);
  shared.StartMessage();
  voice::DecodeAdpcm(shared, second.data(), second.size(), false, b);
  voice::DecodeAdpcm(fresh, second.data(), second.size(), false, c);
  const std::vector<uint8_t> expected = voice::BuildPhrase("Alarm 6", 0, voice::FinishZtwPhrase(b, -1));
  ASSERT_NE(expected, voice::BuildPhrase("Alarm 6", 0, voice::FinishZtwPhrase(c, -1)));
  EXPECT_EQ(Phrase("Alarm_6.phr"), expected);
}

TEST_F(ConverterTest, TooLongAMessageEndsTheConversionAfterTheFilesBeforeIt) {
  ChooseSource(ZtwFile({{0, {0x11, 0x22}}, {1, std::vector<uint8_t>(voice::kMaxLegacyMessageBytes + 1, 0x12)}}), 1);
  Convert();
  EXPECT_EQ(LastText(), "Buffer overflow - a phrase length is too long.");
  EXPECT_EQ(Written(), QStringList{"Alarm_1.phr"});
  EXPECT_FALSE(form->ConversionDone);
}

TEST_F(ConverterTest, GuidanceFlashesThePromptOfTheNextStep) {
  EXPECT_EQ(form->StatusText->Caption(), "Select the correct message file type.");
  EXPECT_TRUE(form->FileTypePrompt->Visible());
  EXPECT_FALSE(form->SourceMessagePrompt->Visible());
  // The guidance runs on every second tick; its alternating texts change
  // after four runs (2 seconds).
  std::vector<std::string> texts;
  for (int tick = 0; tick < 16; ++tick) {
    form->Timer1Timer(form.get());
    if (tick == 1) {
      EXPECT_EQ(form->SourceMessagePrompt->Font().Color(), vcl::clRed);
    } else if (tick == 3) {
      EXPECT_EQ(form->SourceMessagePrompt->Font().Color(), vcl::clBlack);
    }
    if (texts.empty() || texts.back() != form->StatusText->Caption()) texts.push_back(form->StatusText->Caption());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Select the correct message file type.",
                                             "If the file type is correct,\nselect a message file to extract the phrases from.",
                                             "Select the correct message file type."}));

  struct Step {
    bool type, source, folder, database, done;
    const char* text;
  };
  const Step steps[] = {
      {true, false, false, false, false, "Select a message file to extract the phrases from."},
      {true, true, false, false, false, "Select a folder for the output phrases."},
      {true, true, true, true, false, "Ready to convert."},
      {true, true, true, true, true, "Conversion Done."},
      {true, true, true, false, false, "Select phrase names from a database."},
      {true, true, true, false, true, "Conversion Done."},
  };
  for (const Step& s : steps) {
    form->TypeSelected = s.type;
    form->SourceSelected = s.source;
    form->FolderSelected = s.folder;
    form->DatabaseSelected = s.database;
    form->ConversionDone = s.done;
    form->GuidanceStep = 0;
    form->UpdateGuidance();
    EXPECT_EQ(form->StatusText->Caption(), s.text);
  }
  form->LevelSet->SetPosition(50);
  EXPECT_EQ(form->LevelPercentText->Caption(), "50%");
  vcl::testing::Click(form->HelpBtn);
  EXPECT_EQ(help.Topics(), std::vector<int>{934});
}

}  // namespace
