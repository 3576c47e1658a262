#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "platform/audio/Audio.h"
#include "platform/audio/WaveWindow.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"

namespace {

using platform::TWaveWindow;
using vcl::testing::Click;

std::vector<int16_t> Tone(size_t n) {
  std::vector<int16_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = int16_t(i * 100);
  return s;
}

TEST(Audio, WithoutAnInstalledBackEndSoundGoesNowhere) {
  platform::AudioBackend& audio = platform::Audio();
  EXPECT_TRUE(audio.StartPlayback(Tone(10), 8000));
  EXPECT_FALSE(audio.Running());
  EXPECT_EQ(audio.PlayedSamples(), 10);
  EXPECT_TRUE(audio.StartRecording(8000));
  EXPECT_TRUE(audio.TakeRecorded().empty());
  audio.Stop();
}

TEST(Audio, LinearResamplingKeepsTheDurationAndInterpolates) {
  const std::vector<int16_t> s{0, 100, 200, 300};
  EXPECT_EQ(platform::ResampleLinear(s, 8000, 16000), (std::vector<int16_t>{0, 50, 100, 150, 200, 250, 300, 300}));
  EXPECT_EQ(platform::ResampleLinear(s, 16000, 8000), (std::vector<int16_t>{0, 200}));
  EXPECT_EQ(platform::ResampleLinear(s, 8000, 8000), s);
  EXPECT_EQ(platform::ResampleLinear(Tone(8000), 8000, 44100).size(), 44100u);
}

class WaveWindowTest : public ::testing::Test {
 protected:
  WaveWindowTest() : form(nullptr, "Host") {
    auto* layout = new QVBoxLayout(&form);
    window = new TWaveWindow(&form, "Player");
    layout->addWidget(window);
    vcl::testing::ShowForm(form);
  }
  platform::ScopedNullAudio audio;
  vcl::TForm form;
  TWaveWindow* window;
};

TEST_F(WaveWindowTest, RecordingFillsANewSoundThatThenPlays) {
  EXPECT_EQ(window->Mode(), TWaveWindow::mpNotReady);
  EXPECT_FALSE(window->RecordBtn->Enabled());
  window->NewRecording();
  EXPECT_EQ(window->Mode(), TWaveWindow::mpStopped);
  EXPECT_FALSE(window->PlayBtn->Enabled());  // nothing to play yet

  audio.QueueRecording(Tone(4000));
  Click(window->RecordBtn);
  EXPECT_EQ(window->Mode(), TWaveWindow::mpRecording);
  EXPECT_EQ(audio.LastSampleRate(), 8000);
  EXPECT_TRUE(window->ActiveTimer->Enabled());
  window->ActiveTimerTimer();  // the recorded sound arrives while recording
  EXPECT_EQ(window->Samples().size(), 4000u);
  Click(window->StopBtn);
  EXPECT_EQ(window->Mode(), TWaveWindow::mpStopped);
  EXPECT_EQ(window->Position(), 4000);
  EXPECT_EQ(window->ModeLabel->Caption(), "Stopped");

  // Playing from the end starts again at the beginning.
  audio.SetHoldPlayback(true);
  Click(window->PlayBtn);
  EXPECT_EQ(window->Mode(), TWaveWindow::mpPlaying);
  EXPECT_EQ(audio.LastPlayed(), Tone(4000));
  audio.FinishPlayback();
  window->ActiveTimerTimer();
  EXPECT_EQ(window->Mode(), TWaveWindow::mpStopped);
  EXPECT_EQ(window->Position(), 4000);
  EXPECT_FALSE(window->ActiveTimer->Enabled());
}

TEST_F(WaveWindowTest, PlayingAndRecordingStartAtThePosition) {
  window->Open(Tone(8000), 8000, "pcm.wav");
  EXPECT_EQ(window->NameLabel->Caption(), "pcm.wav");
  window->SetPosition(6000);
  audio.SetHoldPlayback(true);
  window->Play();
  EXPECT_EQ(audio.LastPlayed().size(), 2000u);
  EXPECT_EQ(audio.LastPlayed().front(), Tone(8000)[6000]);
  window->Stop();  // nothing played yet: the position stays
  EXPECT_EQ(window->Position(), 6000);

  // A recording replaces the sound after the position.
  audio.QueueRecording(std::vector<int16_t>(500, 7));
  window->Record();
  window->Stop();
  ASSERT_EQ(window->Samples().size(), 6500u);
  EXPECT_EQ(window->Samples()[5999], Tone(8000)[5999]);
  EXPECT_EQ(window->Samples()[6000], 7);

  // Sound at another rate is replaced whole by a recording.
  window->Open(Tone(100), 16000, "other.wav");
  audio.QueueRecording(std::vector<int16_t>(10, 1));
  window->Record();
  window->Stop();
  EXPECT_EQ(window->Samples(), std::vector<int16_t>(10, 1));
  EXPECT_EQ(window->SampleRate(), 8000);
}

TEST_F(WaveWindowTest, WithoutADeviceItSaysSoAndStaysStopped) {
  platform::ScopedScriptedPrompts prompts;
  audio.SetAvailable(false);
  window->Open(Tone(100), 8000, "x.wav");
  vcl::testing::Click(window->PlayBtn);
  EXPECT_EQ(window->Mode(), TWaveWindow::mpStopped);
  EXPECT_TRUE(window->DeviceMissing());
  EXPECT_EQ(window->ModeLabel->Caption(), "No sound device");
  vcl::testing::Click(window->RecordBtn);
  EXPECT_EQ(window->Mode(), TWaveWindow::mpStopped);
  // Each press is answered with a box that says why nothing happens.
  ASSERT_EQ(prompts.Messages().size(), 2u);
  for (const platform::MessageRequest& m : prompts.Messages()) {
    EXPECT_EQ(m.text, "No sound device is available.");
    EXPECT_EQ(m.icon, platform::MsgIcon::Error);
  }
  window->CloseDevice();
  EXPECT_EQ(window->Mode(), TWaveWindow::mpNotReady);
  EXPECT_TRUE(window->Samples().empty());
  for (vcl::TButton* b : {window->PlayBtn, window->RecordBtn, window->StopBtn}) EXPECT_FALSE(b->Enabled());
}

}  // namespace
