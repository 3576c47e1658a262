// Sound output and input through one interface. Sound is 16-bit signed mono
// samples at a sample rate. The program installs the Qt Multimedia back end
// (QtAudio.h); everything else, the tests included, uses the null back end,
// so nothing depends on a sound device.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts playing the samples; false when no sound can be played.
  virtual bool StartPlayback(const std::vector<int16_t>& samples, int sampleRate) = 0;
  // Starts recording; false when no sound can be recorded.
  virtual bool StartRecording(int sampleRate) = 0;
  // Ends playing or recording.
  virtual void Stop() = 0;
  // True while playing (until the last sample has been played) or recording.
  virtual bool Running() = 0;
  // Samples played since the playback started.
  virtual int64_t PlayedSamples() = 0;
  // The samples recorded since the last call (during or after a recording).
  virtual std::vector<int16_t> TakeRecorded() = 0;
};

// The back end in use.
AudioBackend& Audio();
// Installs one (nullptr: the null back end again).
void SetAudioBackend(AudioBackend* backend);

// The back end without sound: a playback is over at once (unless held), a
// recording delivers what was queued for it. Tests script it.
class NullAudio : public AudioBackend {
 public:
  bool StartPlayback(const std::vector<int16_t>& samples, int sampleRate) override;
  bool StartRecording(int sampleRate) override;
  void Stop() override;
  bool Running() override;
  int64_t PlayedSamples() override;
  std::vector<int16_t> TakeRecorded() override;

  // No device: every start fails.
  void SetAvailable(bool on) { available_ = on; }
  // What the next recording delivers.
  void QueueRecording(std::vector<int16_t> samples) { queued_ = std::move(samples); }
  // A held playback runs until FinishPlayback or Stop.
  void SetHoldPlayback(bool on) { hold_ = on; }
  void FinishPlayback();
  const std::vector<int16_t>& LastPlayed() const { return lastPlayed_; }
  int LastSampleRate() const { return lastRate_; }
  int Playbacks() const { return playbacks_; }
  int Recordings() const { return recordings_; }

 private:
  bool available_ = true, hold_ = false, playing_ = false, recording_ = false;
  std::vector<int16_t> queued_, recorded_, lastPlayed_;
  int64_t played_ = 0;
  int lastRate_ = 0, playbacks_ = 0, recordings_ = 0;
};

// A NullAudio installed for the lifetime of the object.
class ScopedNullAudio : public NullAudio {
 public:
  ScopedNullAudio() { SetAudioBackend(this); }
  ~ScopedNullAudio() override { SetAudioBackend(nullptr); }
};

// Sound from one sample rate to another, by linear interpolation.
std::vector<int16_t> ResampleLinear(const std::vector<int16_t>& samples, int fromRate, int toRate);

}  // namespace platform
