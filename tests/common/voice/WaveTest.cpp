#include <gtest/gtest.h>

#include "common/voice/MuLaw.h"
#include "common/voice/Wave.h"
#include "platform/core/Prompt.h"
#include "tests/common/voice/VoiceTestFiles.h"

namespace {

using namespace voicetest;

std::vector<int16_t> Ramp(size_t n, int step = 37) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t((int(i) * step) % 60000 - 30000);
  return s;
}

class WaveTest : public ::testing::Test {
 protected:
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : prompts.Messages()) out.push_back(m.text);
    return out;
  }
  platform::ScopedScriptedPrompts prompts;
  Folder dir;
};

TEST_F(WaveTest, PhraseOfAWaveFileIsItsNameBlockTheCodesAndFill) {
  WaveSpec w;
  w.samples = Ramp(1000);
  const std::string wav = dir.Write("in.wav", MakeWave(w));
  ASSERT_TRUE(voice::WaveToPhrase(dir.Path("out.phr"), wav, "Pump 3"));
  const std::vector<uint8_t> phrase = dir.Read(dir.Path("out.phr"));
  ASSERT_EQ(phrase.size(), 1536u);
  EXPECT_EQ(std::string(phrase.begin(), phrase.begin() + 6), "Pump 3");
  for (size_t i = 6; i < 16; ++i) EXPECT_EQ(phrase[i], 0) << i;
  for (size_t i = 16; i < 512; ++i) ASSERT_EQ(phrase[i], 0xFF) << i;
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(phrase[512 + i], voice::EncodeMuLaw(w.samples[i])) << i;
  for (size_t i = 1512; i < 1536; ++i) EXPECT_EQ(phrase[i], 0xFF) << i;
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(WaveTest, WaveOfAPhraseFileDecodesEveryByteAfterTheNameBlock) {
  std::vector<uint8_t> phrase(1536, 0xFF);
  std::memcpy(phrase.data(), "Sixteen chars ok", 16);  // no terminator
  for (size_t i = 512; i < 1536; ++i) phrase[i] = uint8_t(i * 7);
  const std::string phr = dir.Write("p.phr", phrase);
  const std::optional<std::string> name = voice::PhraseToWave(dir.Path("p.wav"), phr);
  ASSERT_TRUE(name);
  EXPECT_EQ(*name, "Sixteen chars ok");
  const std::vector<uint8_t> wav = dir.Read(dir.Path("p.wav"));
  ASSERT_EQ(wav.size(), 44u + 2048);
  EXPECT_EQ(ReadLe32(wav, 4), 2084u);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(ReadLe32(wav, 40), 2048u);
  EXPECT_EQ(ReadLe32(wav, 24), 8000u);
  for (size_t i = 0; i < 1024; ++i) ASSERT_EQ(ReadLe16(wav, 44 + 2 * i), voice::DecodeMuLaw(phrase[512 + i])) << i;
  // Read back as the player takes it.
  std::vector<int16_t> samples;
  ASSERT_TRUE(voice::ReadWaveSamples(dir.Path("p.wav"), samples));
  EXPECT_EQ(samples.size(), 1024u);
}

TEST_F(WaveTest, PhraseFileShorterThanItsNameBlockGivesNoWave) {
  const std::string phr = dir.Write("short.phr", std::vector<uint8_t>(100, 0x41));
  EXPECT_FALSE(voice::PhraseToWave(dir.Path("x.wav"), phr));
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
  EXPECT_TRUE(dir.Read(dir.Path("x.wav")).empty());
  EXPECT_FALSE(voice::PhraseToWave(dir.Path("x.wav"), dir.Path("missing.phr")));
  EXPECT_EQ(prompts.Messages()[1].text, "Error opening missing.phr");
}

TEST_F(WaveTest, FilesThatAreNotEightKilohertzSixteenBitPcmAreRefused) {
  WaveSpec notRiff, notWave, adpcm, rate, bits;
  notRiff.riff = "RIFX";
  notWave.wave = "AVI ";
  adpcm.tag = 2;
  rate.rate = 11025;
  bits.bits = 8;
  const struct {
    WaveSpec spec;
    const char* text;
  } cases[] = {
      {notRiff, "This is not a wave file!"},
      {notWave, "This is not a wave file!"},
      {adpcm, "The format is not PCM!"},
      {rate, "The sample rate is 11025, it should be 8000 per second!"},
      {bits, "The bits per sample is 8, it should be 16!"},
  };
  for (const auto& c : cases) {
    prompts.Clear();
    WaveSpec s = c.spec;
    s.samples = Ramp(10);
    EXPECT_FALSE(voice::AcceptWaveFile(dir.Write("bad.wav", MakeWave(s)))) << c.text;
    ASSERT_EQ(prompts.MessageCount(), 1u) << c.text;
    EXPECT_EQ(prompts.Messages()[0].text, c.text);
    EXPECT_EQ(prompts.Messages()[0].caption, "Error");
  }
  prompts.Clear();
  EXPECT_FALSE(voice::AcceptWaveFile(dir.Path("nowhere.wav")));
  EXPECT_EQ(Texts(), std::vector<std::string>{"Error opening nowhere.wav"});
  // A mono file is used as it is, without a word.
  prompts.Clear();
  WaveSpec mono;
  mono.samples = Ramp(10);
  const std::string path = dir.Write("ok.wav", MakeWave(mono));
  EXPECT_EQ(voice::AcceptWaveFile(path), path);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(WaveTest, StereoFileIsCopiedBesideItAsItsLeftChannel) {
  WaveSpec stereo;
  stereo.channels = 2;
  stereo.fact = true;
  for (int i = 0; i < 8000; ++i) {
    stereo.samples.push_back(int16_t(i));       // left
    stereo.samples.push_back(int16_t(-i - 1));  // right
  }
  const std::string path = dir.Write("talk.new.wav", MakeWave(stereo));
  const std::optional<std::string> used = voice::AcceptWaveFile(path);
  ASSERT_TRUE(used);
  EXPECT_EQ(*used, dir.Path("talk.new_mono.wav"));
  EXPECT_EQ(Texts(), std::vector<std::string>{"The file is in stereo format - should be mono!\nThe file will be saved in "
                                              "mono format: \n" + dir.Path("talk.new_mono.wav")});
  const std::vector<uint8_t> copy = dir.Read(*used);
  ASSERT_EQ(copy.size(), 56u + 16000);  // with the source's fact chunk
  EXPECT_EQ(ReadLe32(copy, 4), copy.size() - 8);
  EXPECT_EQ(std::string(copy.begin() + 36, copy.begin() + 40), "fact");
  EXPECT_EQ(ReadLe32(copy, 44), 1234u);
  voice::WaveInfo info = voice::ParseWave(copy);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.byteRate, 16000u);
  EXPECT_EQ(info.dataSize, 16000u);
  for (int i = 0; i < 8000; ++i) ASSERT_EQ(ReadLe16(copy, info.dataOffset + 2 * size_t(i)), i);

  // Without a fact chunk the copy is the plain 44-byte header and the data;
  // a name without a point gets the ending beside it.
  stereo.fact = false;
  const std::string bare = dir.Write("talk", MakeWave(stereo));
  ASSERT_EQ(voice::AcceptWaveFile(bare), dir.Path("talk_mono.wav"));
  EXPECT_EQ(dir.Read(dir.Path("talk_mono.wav")).size(), 16044u);
  EXPECT_EQ(voice::MonoCopyPath("/home/a.b/talk"), "/home/a.b/talk_mono.wav");
}

TEST_F(WaveTest, HeaderReaderFindsTheDataChunkAndStopsAtTheEndOfTheFile) {
  WaveSpec listFirst;
  listFirst.formatExtra = 2;
  listFirst.chunksBeforeData = {{"LIST", std::vector<uint8_t>(26, 'x')}, {"junk", std::vector<uint8_t>(3, 0)}};
  listFirst.samples = Ramp(100);
  listFirst.trailing = std::vector<uint8_t>(40, 0x55);  // a chunk after the data
  // "junk" has an odd size: the chunk after it starts on the next even byte.
  std::vector<uint8_t> bytes = MakeWave(listFirst);
  voice::WaveInfo info = voice::ParseWave(bytes);
  EXPECT_EQ(info.dataSize, 200u);
  EXPECT_EQ(ReadLe16(bytes, info.dataOffset), listFirst.samples[0]);

  // A data size beyond the end of the file is cut to what is there.
  WaveSpec longer;
  longer.samples = Ramp(50);
  longer.declaredExtra = 100000;
  info = voice::ParseWave(MakeWave(longer));
  EXPECT_EQ(info.dataOffset, 44u);
  EXPECT_EQ(info.dataSize, 100u);

  // A data chunk named otherwise right after the format chunk (or its fact
  // chunk) is still the data.
  WaveSpec named;
  named.fact = true;
  named.dataId = "DATA";
  named.samples = Ramp(20);
  info = voice::ParseWave(MakeWave(named));
  EXPECT_TRUE(info.hasFact);
  EXPECT_EQ(info.dataOffset, 56u);
  EXPECT_EQ(info.dataSize, 40u);

  // Too short to hold anything.
  info = voice::ParseWave(std::vector<uint8_t>{'R', 'I', 'F', 'F'});
  EXPECT_TRUE(info.riff);
  EXPECT_FALSE(info.wave);
  EXPECT_EQ(info.dataSize, 0u);
}

TEST_F(WaveTest, PhraseOfAWaveUsesOnlyItsDataChunk) {
  WaveSpec w;
  w.chunksBeforeData = {{"LIST", std::vector<uint8_t>(12, 'y')}};
  w.samples = Ramp(512);
  w.trailing = std::vector<uint8_t>(64, 0x11);
  ASSERT_TRUE(voice::WaveToPhrase(dir.Path("x.phr"), dir.Write("x.wav", MakeWave(w)), ""));
  const std::vector<uint8_t> phrase = dir.Read(dir.Path("x.phr"));
  ASSERT_EQ(phrase.size(), 1024u);  // 512 samples: no fill
  EXPECT_EQ(phrase[512], voice::EncodeMuLaw(w.samples[0]));
  EXPECT_EQ(phrase[1023], voice::EncodeMuLaw(w.samples[511]));
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(phrase[i], 0);
}

}  // namespace
