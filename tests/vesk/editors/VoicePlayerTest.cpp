#include <QFileInfo>

#include "common/voice/MuLaw.h"
#include "tests/vesk/editors/VoiceEditorFixture.h"

namespace {

TEST_F(VoiceEditorTest, OpenPhraseShowsItsEmbeddedNameAndSaveProposesItsFileName) {
  TVoiceEditForm& f = Open();
  EXPECT_EQ(f.Player->Mode(), platform::TWaveWindow::mpStopped);  // a new empty recording
  const std::string door = PhraseFile("phr/door.phr", "Pump 3", 4, 0x30);
  prompts.QueueFile(door);
  vcl::testing::Click(f.OpenRecorderPhrase);
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Voice Phrase files (*.phr)|*.phr");
  EXPECT_EQ(f.PlayerNameEdit->Text(), "Pump 3");
  EXPECT_EQ(f.PlayerFileText->Caption(), "door.phr");
  EXPECT_TRUE(f.PlayerOpen);
  ASSERT_EQ(f.Player->Samples().size(), 3u * 512);
  EXPECT_EQ(f.Player->Samples()[0], voice::DecodeMuLaw(0x31));

  // "Save" proposes the file's name as a phrase; the name goes inside.
  f.PlayerNameEdit->SetText("Pump 3 renamed");
  prompts.QueueFile(dir.Path("phr/saved.phr"));
  vcl::testing::Click(f.SaveRecorderPhrase);
  EXPECT_EQ(prompts.FileDialogs().back().fileName, "door.phr");
  EXPECT_TRUE(prompts.FileDialogs().back().overwritePrompt);
  EXPECT_EQ(f.PlayerFileText->Caption(), "saved.phr");
  const std::vector<uint8_t> saved = dir.Read(dir.Path("phr/saved.phr"));
  ASSERT_EQ(saved.size(), 4u * 512);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.data())), "Pump 3 renamed");
  EXPECT_EQ(saved[16], 0xFF);
  EXPECT_EQ(saved[512], voice::EncodeMuLaw(voice::DecodeMuLaw(0x31)));

  // After "Clear" it proposes the embedded name.
  vcl::testing::Click(f.ClearRecorderPhrase);
  EXPECT_EQ(f.PlayerFileText->Caption(), "");
  EXPECT_TRUE(f.Player->Samples().empty());
  vcl::testing::Retype(f.PlayerNameEdit, "Gate");
  prompts.QueueFile(std::nullopt);
  vcl::testing::Click(f.SaveRecorderPhrase);
  EXPECT_EQ(prompts.FileDialogs().back().fileName, "Gate.phr");
  prompts.QueueFile(std::nullopt);
  f.PlayerNameEdit->SetText("");
  vcl::testing::Click(f.SaveRecorderPhrase);
  EXPECT_EQ(prompts.FileDialogs().back().fileName, "");
}

TEST_F(VoiceEditorTest, RecordingGoesIntoTheSelectedEntryWithItsEmbeddedName) {
  TVoiceEditForm& f = Open();
  std::vector<int16_t> spoken(1000);
  for (size_t i = 0; i < spoken.size(); ++i) spoken[i] = int16_t(i * 30 - 15000);
  audio.QueueRecording(spoken);
  vcl::testing::Click(f.Player->RecordBtn);
  EXPECT_EQ(audio.LastSampleRate(), 8000);
  vcl::testing::Click(f.Player->StopBtn);
  vcl::testing::Retype(f.PlayerNameEdit, "Gate");
  SelectEntry(TVoiceEditForm::FirstGroupEntry + 3);
  vcl::testing::Click(f.LoadFromPlayer);
  const MessageEntry& e = f.Entries[TVoiceEditForm::FirstGroupEntry + 3];
  EXPECT_EQ(e.Name, "Gate");
  EXPECT_EQ(e.BlockCount, 3);
  EXPECT_EQ(f.GroupPhraseGrid->Cells(1, 4), "Gate");
  std::vector<uint8_t> blocks;
  ASSERT_TRUE(f.Image.Message(TVoiceEditForm::FirstGroupEntry + 3, blocks));
  for (size_t i = 0; i < spoken.size(); ++i) ASSERT_EQ(blocks[512 + i], voice::EncodeMuLaw(spoken[i])) << i;
  EXPECT_EQ(blocks.back(), 0xFF);
  // The work files stay in the editor's own folder.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(f.WorkFile("ULAW.tmp"))));
  EXPECT_EQ(QDir(QString::fromStdString(dir.Path("phr"))).entryList(QDir::Files), QStringList{});

  // Playing plays what was recorded.
  vcl::testing::Click(f.Player->PlayBtn);
  EXPECT_EQ(audio.LastPlayed(), spoken);
}

TEST_F(VoiceEditorTest, ExtractToPlayerPlaysTheEntrysMessage) {
  TVoiceEditForm& f = Open();
  SelectEntry(20);
  vcl::testing::Click(f.SendToPlayer);  // disabled: nothing there
  f.SendToPlayerClick(&f);
  EXPECT_EQ(LastText(), "There is no phrase for this location");
  EXPECT_EQ(f.PlayerFileText->Caption(), "");
  EXPECT_FALSE(f.PlayerOpen);

  InsertPhrase(PhraseFile("phr/seven.phr", "Seven", 3, 0x50));
  f.Entries[20].Name = "Point seven";
  vcl::testing::Click(f.SendToPlayer);
  EXPECT_EQ(f.PlayerFileText->Caption(), "Extracted from message file.");
  EXPECT_EQ(f.PlayerNameEdit->Text(), "Point seven");
  ASSERT_EQ(f.Player->Samples().size(), 1024u);
  EXPECT_EQ(f.Player->Samples()[600], voice::DecodeMuLaw(0x52));
  EXPECT_TRUE(f.PlayerOpen);
  vcl::testing::Click(f.Player->PlayBtn);
  EXPECT_EQ(audio.LastPlayed(), f.Player->Samples());
}

TEST_F(VoiceEditorTest, OpenWaveOfAStereoFilePlaysItsMonoCopy) {
  TVoiceEditForm& f = Open();
  voicetest::WaveSpec stereo;
  stereo.channels = 2;
  for (int i = 0; i < 400; ++i) {
    stereo.samples.push_back(int16_t(i));
    stereo.samples.push_back(int16_t(-1));
  }
  prompts.QueueFile(dir.Write("phr/talk.wav", voicetest::MakeWave(stereo)));
  vcl::testing::Click(f.ImportWaveFile);
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Wave files (*.wav)|*.wav");
  EXPECT_EQ(LastText(), "The file is in stereo format - should be mono!\nThe file will be saved in mono format: \n" +
                            dir.Path("phr/talk_mono.wav"));
  EXPECT_EQ(f.PlayerFileText->Caption(), "talk_mono.wav");
  EXPECT_EQ(f.PlayerNameEdit->Text(), "");
  ASSERT_EQ(f.Player->Samples().size(), 400u);
  EXPECT_EQ(f.Player->Samples()[399], 399);
  EXPECT_EQ(f.PlayerFile, dir.Path("phr/talk_mono.wav"));
}

}  // namespace
