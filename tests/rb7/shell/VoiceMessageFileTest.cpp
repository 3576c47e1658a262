#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "platform/core/Prompt.h"
#include "rb7/shell/VoiceMessageFile.h"
#include "tests/common/voice/VoiceTestFiles.h"

namespace {

using rb7::VoiceMessageFile;

uint16_t CountIn(const std::vector<uint8_t>& file, int entry) {
  return uint16_t(file[16 + 2 * size_t(entry)] << 8 | file[17 + 2 * size_t(entry)]);
}

class VoiceMessageFileTest : public ::testing::Test {
 protected:
  // A phrase file of `blocks` blocks named `name`; sound block i holds fill + i.
  std::string PhraseFile(const std::string& file, const std::string& name, size_t blocks, uint8_t fill = 0x20) {
    std::vector<uint8_t> bytes(blocks * 512, 0xFF);
    for (size_t i = 512; i < bytes.size(); ++i) bytes[i] = uint8_t(fill + i / 512);
    if (blocks) {
      std::fill(bytes.begin(), bytes.begin() + 16, 0);
      std::copy(name.begin(), name.end(), bytes.begin());
    }
    return dir.Write(file, bytes);
  }
  // Puts a file into an entry as the user does through the open dialog.
  bool Insert(int entry, const std::string& path) {
    file.SelectedEntry = entry;
    prompts.QueueFile(path);
    return file.InsertPhrase(VoiceMessageFile::kChooseFile);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompts.Messages()) out.push_back(m.text);
    return out;
  }

  platform::ScopedScriptedPrompts prompts;
  voicetest::Folder dir;
  VoiceMessageFile file;
};

TEST_F(VoiceMessageFileTest, FileOfANewDatabaseIsTheEmptyImageAndReadsAsEmptyEntries) {
  const std::string db = dir.Write("Site.DAT", std::vector<uint8_t>(100, 1));
  std::string voiceName;
  ASSERT_TRUE(rb7::FindVoiceFile(file, db, voiceName));
  EXPECT_EQ(voiceName, dir.Path("Site.msg"));
  EXPECT_EQ(file.AssociatedFile, voiceName);
  std::vector<uint8_t> expected(1040, 0);
  std::memcpy(expected.data(), "M7352MSG10", 10);
  EXPECT_EQ(dir.Read(voiceName), expected);

  file.ReadMessageFile(voiceName);
  EXPECT_EQ(file.ImageSize(), 1040u);
  for (const rb7::MessageEntry& e : file.Entries) {
    EXPECT_EQ(e.Name, "empty");
    EXPECT_EQ(e.BlockCount, 0);
    EXPECT_EQ(e.Duration, 0.0f);
  }
  // An existing voice file is kept; a database that is not there has none.
  dir.Write("Site.msg", {1, 2, 3});
  ASSERT_TRUE(rb7::FindVoiceFile(file, db, voiceName));
  EXPECT_EQ(dir.Read(voiceName).size(), 3u);
  EXPECT_FALSE(rb7::FindVoiceFile(file, dir.Path("Other.DAT"), voiceName));
}

TEST_F(VoiceMessageFileTest, WrittenFileIsFilledToWholeTransferBlocksAndReadsBackWithItsFill) {
  ASSERT_TRUE(Insert(rb7::kSiteMessage, PhraseFile("gate.phr", "Main gate", 3)));
  EXPECT_EQ(file.ImageSize(), 2576u);
  EXPECT_TRUE(file.EditorChanged);
  EXPECT_TRUE(file.EntriesChanged());
  ASSERT_TRUE(file.WriteMessageFile(dir.Path("a.msg")));
  EXPECT_FALSE(file.EditorChanged);
  EXPECT_FALSE(file.EntriesChanged());
  const std::vector<uint8_t> written = dir.Read(dir.Path("a.msg"));
  ASSERT_EQ(written.size(), 3088u);
  EXPECT_EQ(CountIn(written, rb7::kSiteMessage), 3);
  EXPECT_TRUE(std::all_of(written.begin() + 2576, written.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(file.ImageSize(), 2576u);  // the fill goes to the file only

  VoiceMessageFile again;
  again.ReadMessageFile(dir.Path("a.msg"));
  EXPECT_EQ(again.ImageSize(), 3088u);
  EXPECT_EQ(again.Entries[rb7::kSiteMessage].Name, "Main gate");
  EXPECT_FLOAT_EQ(again.Entries[rb7::kSiteMessage].Duration, 0.125f);
  ASSERT_TRUE(again.WriteMessageFile(dir.Path("b.msg")));
  EXPECT_EQ(dir.Read(dir.Path("b.msg")), written);
}

TEST_F(VoiceMessageFileTest, PuttingAndReplacingPhrasesMovesTheLaterBlocks) {
  ASSERT_TRUE(Insert(7, PhraseFile("p7.phr", "Seven", 2, 0x40)));
  ASSERT_TRUE(Insert(16, PhraseFile("site.phr", "Site", 3, 0x60)));
  const std::vector<uint8_t> before = file.MessageImage.Bytes();
  ASSERT_TRUE(Insert(3, PhraseFile("p3.phr", "Three", 5, 0x10)));
  const std::vector<uint8_t>& after = file.MessageImage.Bytes();
  ASSERT_EQ(after.size(), before.size() + 2560);
  EXPECT_TRUE(std::equal(before.begin() + 1040, before.end(), after.begin() + 1040 + 2560));
  EXPECT_EQ(file.MessageImage.Count(7), 2);
  EXPECT_EQ(file.MessageImage.Count(16), 3);

  // Names changed in the entries reach the first blocks on the next write.
  file.Entries[7].Name = "Pump seven";
  file.Entries[16].Name = "Sixteen chars!!!";
  ASSERT_TRUE(file.WriteMessageFile(dir.Path("n.msg")));
  VoiceMessageFile back;
  back.ReadMessageFile(dir.Path("n.msg"));
  EXPECT_EQ(back.Entries[3].Name, "Three");
  EXPECT_EQ(back.Entries[7].Name, "Pump seven");
  EXPECT_EQ(back.Entries[16].Name, "Sixteen chars!!!");  // no terminator, read whole
  const std::vector<uint8_t> n = dir.Read(dir.Path("n.msg"));
  EXPECT_NE(n[1040 + 512 * 7 + 15], 0);

  // Replacing the 5-block phrase with a 10-block one and then a 4-block one.
  ASSERT_TRUE(Insert(3, PhraseFile("p3long.phr", "Long", 10)));
  const std::vector<uint8_t> ten = file.MessageImage.Bytes();
  ASSERT_TRUE(Insert(3, PhraseFile("p3short.phr", "Short", 4)));
  const std::vector<uint8_t>& four = file.MessageImage.Bytes();
  ASSERT_EQ(four.size(), ten.size() - 3072);
  const size_t later = 1040 + 512 * 10;
  EXPECT_TRUE(std::equal(ten.begin() + ptrdiff_t(later), ten.end(), four.begin() + ptrdiff_t(later - 3072)));
  EXPECT_EQ(file.Entries[3].Name, "Short");
  EXPECT_FLOAT_EQ(file.Entries[3].Duration, 0.1875f);

  // Removing it moves everything after it down again.
  file.SelectedEntry = 3;
  ASSERT_TRUE(file.InsertPhrase(VoiceMessageFile::kRemove));
  EXPECT_EQ(file.MessageImage.Count(3), 0);
  EXPECT_EQ(file.Entries[3].Name, "");
  EXPECT_EQ(file.ImageSize(), 1040u + 512 * 5);
}

TEST_F(VoiceMessageFileTest, FilesThatAreNotVoiceMessageFilesLeaveTheImageAsItWas) {
  ASSERT_TRUE(Insert(2, PhraseFile("two.phr", "Two", 2)));
  const std::vector<uint8_t> image = file.MessageImage.Bytes();
  std::vector<uint8_t> good(1040, 0);
  std::memcpy(good.data(), "M7352MSG10", 10);
  std::vector<uint8_t> otherByte = good;
  otherByte[10] = 'X';
  std::vector<uint8_t> tooManyBlocks = good;
  tooManyBlocks[17] = 3;  // entry 0 claims 3 blocks the file does not hold
  tooManyBlocks.resize(1040 + 1024, 0xFF);
  const std::vector<uint8_t> cases[] = {
      otherByte, tooManyBlocks, std::vector<uint8_t>(good.begin(), good.begin() + 500), {}};
  for (const auto& bytes : cases) {
    EXPECT_EQ(file.LoadImage(bytes, true), VoiceMessageFile::LoadResult::NotMessageFile) << bytes.size();
    EXPECT_EQ(file.MessageImage.Bytes(), image);
    EXPECT_EQ(file.Entries[2].Name, "Two");
  }
  // Read silently: the associated file becomes the current one again only
  // for a file that could not be opened.
  file.AssociatedFile = dir.Path("assoc.msg");
  file.ReadMessageFile(dir.Write("bad.msg", otherByte));
  EXPECT_EQ(file.CurrentFile, dir.Path("bad.msg"));
  file.ReadMessageFile(dir.Path("missing.msg"));
  EXPECT_EQ(file.CurrentFile, dir.Path("assoc.msg"));
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(VoiceMessageFileTest, PhraseFilesArePutAsWholeBlocksAndRefusedBeyondTheTable) {
  // A trailing part block is dropped; a one-block phrase has no sound.
  std::vector<uint8_t> odd(512 * 2 + 100, 0x55);
  std::memcpy(odd.data(), "Odd\0", 4);
  ASSERT_TRUE(Insert(5, dir.Write("odd.phr", odd)));
  EXPECT_EQ(file.Entries[5].BlockCount, 2);
  ASSERT_TRUE(Insert(6, PhraseFile("one.phr", "One", 1)));
  EXPECT_EQ(voice::DurationText(file.Entries[6].BlockCount), "0.000");

  // An empty phrase file is put only when the user wants it.
  const std::string empty = dir.Write("empty.phr", {});
  prompts.QueueAnswer(platform::mrNo);
  EXPECT_FALSE(Insert(8, empty));
  EXPECT_EQ(prompts.Messages().back().text, "The selected phrase file is empty.  Do you still want to open it?");

  // 65536 blocks do not fit the 16-bit count: refused, never wrapped.
  const std::vector<uint8_t> image = file.MessageImage.Bytes();
  const std::string huge = dir.Path("huge.phr");
  dir.Write("huge.phr", {0});
  std::filesystem::resize_file(huge, 65536u * 512u);
  EXPECT_FALSE(Insert(9, huge));
  EXPECT_EQ(prompts.Messages().back().text, "The selected phrase file is too long for one message!");
  EXPECT_EQ(file.MessageImage.Bytes(), image);

  // Only the lower-case extensions are taken; anything else is ignored silently.
  const size_t messages = prompts.MessageCount();
  EXPECT_FALSE(Insert(9, dir.Write("REC.WAV", voicetest::MakeWave({}))));
  EXPECT_EQ(prompts.MessageCount(), messages);
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Phrase file (*.phr) OR Wave File (*.wav)|*.phr; *.wav");
}

TEST_F(VoiceMessageFileTest, StereoRecordingBecomesAMonoCopyAndAPhraseNamedAfterIt) {
  voicetest::WaveSpec stereo;
  stereo.channels = 2;
  stereo.fact = true;
  for (int i = 0; i < 8000; ++i) {
    stereo.samples.push_back(int16_t(i * 3));  // left
    stereo.samples.push_back(int16_t(-i));     // right
  }
  const std::string wav = dir.Write("gate.wav", voicetest::MakeWave(stereo));
  ASSERT_TRUE(Insert(rb7::kSiteMessage, wav));
  EXPECT_EQ(prompts.Messages().at(0).text,
            "The file is in stereo format - should be mono!\nThe file will be saved in "
            "mono format: \n" +
                dir.Path("gate_mono.wav"));
  const std::vector<uint8_t> mono = dir.Read(dir.Path("gate_mono.wav"));
  ASSERT_EQ(mono.size(), 16044u);  // a plain 44-byte header: no fact chunk
  EXPECT_EQ(std::string(mono.begin() + 36, mono.begin() + 40), "data");
  EXPECT_EQ(voicetest::ReadLe16(mono, 44 + 2 * 1234), 1234 * 3);
  EXPECT_EQ(file.Entries[rb7::kSiteMessage].BlockCount, 17);
  EXPECT_EQ(voice::DurationText(17), "1.000");
  EXPECT_EQ(file.Entries[rb7::kSiteMessage].Name, "gate            ");
  std::vector<uint8_t> phrase;
  ASSERT_TRUE(file.MessageImage.Message(rb7::kSiteMessage, phrase));
  ASSERT_EQ(phrase.size(), 8704u);
  EXPECT_EQ(phrase[512 + 100], VoiceMessageFile::MuLawEncode(300));
  EXPECT_TRUE(std::all_of(phrase.end() - 192, phrase.end(), [](uint8_t b) { return b == 0xFF; }));

  // A second import finds the copy there and replaces it only when allowed.
  dir.Write("gate_mono.wav", {7, 7, 7});
  prompts.Clear();
  prompts.QueueAnswer(platform::mrOk);      // the stereo message
  prompts.QueueAnswer(platform::mrCancel);  // do not overwrite
  EXPECT_FALSE(Insert(rb7::kSiteMessage, wav));
  ASSERT_EQ(prompts.Messages().size(), 2u);
  EXPECT_EQ(prompts.Messages()[1].caption, "Save As...");
  EXPECT_EQ(prompts.Messages()[1].text, dir.Path("gate_mono.wav") + " exists - overwrite?");
  EXPECT_EQ(dir.Read(dir.Path("gate_mono.wav")).size(), 3u);
}

TEST_F(VoiceMessageFileTest, ExportWritesTheEntrysPhraseWithItsNameAndNothingForAnEmptyEntry) {
  ASSERT_TRUE(Insert(12, PhraseFile("out.phr", "Siren", 3, 0x30)));
  file.Entries[12].Name = "Horn";
  prompts.QueueFile(dir.Path("export.phr"));
  ASSERT_TRUE(file.ExportPhrase(false));
  EXPECT_EQ(prompts.FileDialogs().back().filter, "Individual Phrase files (*.phr)|*.phr");
  const std::vector<uint8_t> exported = dir.Read(dir.Path("export.phr"));
  ASSERT_EQ(exported.size(), 1536u);
  EXPECT_EQ(std::string(exported.begin(), exported.begin() + 5), std::string("Horn\0", 5));
  EXPECT_EQ(exported[512], 0x31);

  // For the player: the work file and its WAV with the decoded samples.
  ASSERT_TRUE(file.ExportPhrase(true));
  const std::string wave = file.WorkFile("pcm.wav");
  EXPECT_EQ(VoiceMessageFile::PhraseToWave(wave, file.WorkFile("ULAW.tmp")), "Horn");
  const std::vector<uint8_t> w = dir.Read(wave);
  ASSERT_EQ(w.size(), 44u + 2 * 1024);
  EXPECT_EQ(voicetest::ReadLe32(w, 40), 2048u);
  EXPECT_EQ(voicetest::ReadLe16(w, 44), VoiceMessageFile::MuLawDecode(0x31));
  EXPECT_EQ(VoiceMessageFile::PhraseToWave(wave, dir.Path("none.phr")), "bad");

  file.SelectedEntry = 13;
  prompts.QueueFile(dir.Path("nothing.phr"));
  ASSERT_TRUE(file.ExportPhrase(false));
  EXPECT_TRUE(dir.Read(dir.Path("nothing.phr")).empty());
  prompts.QueueFile(std::nullopt);
  EXPECT_FALSE(file.ExportPhrase(false));
}

TEST_F(VoiceMessageFileTest, FailedWriteKeepsTheChangesAndReportsTheFile) {
  ASSERT_TRUE(Insert(0, PhraseFile("in.phr", "In", 2)));
  EXPECT_FALSE(file.WriteMessageFile(dir.Path("no/such/folder/x.msg")));
  EXPECT_EQ(prompts.Messages().back().text, "Error opening x.msg");
  EXPECT_TRUE(file.EditorChanged);
  EXPECT_TRUE(file.EntriesChanged());
}

TEST_F(VoiceMessageFileTest, WorkFilesStayInAPrivateFolderWhenTheTemporaryFolderIsNotThere) {
  // An empty temporary folder would put the work folder in the root folder.
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(dir.Path("not-there")));
  auto editor = std::make_unique<VoiceMessageFile>();
  if (previous.isNull()) qunsetenv("TMPDIR");
  else qputenv("TMPDIR", previous);
  const std::string work = editor->WorkFile("ULAW.tmp");
  EXPECT_EQ(work.rfind("/tmp/voice-editor-", 0), 0u) << work;
  editor->SelectedEntry = 4;
  prompts.QueueFile(PhraseFile("four.phr", "Four", 2));
  ASSERT_TRUE(editor->InsertPhrase(VoiceMessageFile::kChooseFile));
  EXPECT_TRUE(editor->ExportPhrase(true));
  EXPECT_EQ(dir.Read(work).size(), 1024u);
  const std::string folder = voice::FolderPart(work);
  editor.reset();
  EXPECT_FALSE(std::filesystem::exists(folder));  // gone with the editor
}

}  // namespace
