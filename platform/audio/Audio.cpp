#include "platform/audio/Audio.h"

#include <atomic>
#include <cmath>

namespace platform {

namespace {

NullAudio& Silence() {
  static NullAudio silence;
  return silence;
}

std::atomic<AudioBackend*> g_backend{nullptr};

}  // namespace

AudioBackend& Audio() {
  AudioBackend* b = g_backend.load(std::memory_order_acquire);
  return b ? *b : Silence();
}

void SetAudioBackend(AudioBackend* backend) { g_backend.store(backend, std::memory_order_release); }

bool NullAudio::StartPlayback(const std::vector<int16_t>& samples, int sampleRate) {
  Stop();
  if (!available_) return false;
  lastPlayed_ = samples;
  lastRate_ = sampleRate;
  ++playbacks_;
  playing_ = hold_;
  played_ = hold_ ? 0 : int64_t(samples.size());
  return true;
}

bool NullAudio::StartRecording(int sampleRate) {
  Stop();
  if (!available_) return false;
  lastRate_ = sampleRate;
  ++recordings_;
  recording_ = true;
  recorded_ = std::move(queued_);
  queued_.clear();
  return true;
}

void NullAudio::Stop() {
  playing_ = false;
  recording_ = false;
}

bool NullAudio::Running() { return playing_ || recording_; }

int64_t NullAudio::PlayedSamples() { return played_; }

std::vector<int16_t> NullAudio::TakeRecorded() {
  std::vector<int16_t> out;
  out.swap(recorded_);
  return out;
}

void NullAudio::FinishPlayback() {
  if (!playing_) return;
  playing_ = false;
  played_ = int64_t(lastPlayed_.size());
}

std::vector<int16_t> ResampleLinear(const std::vector<int16_t>& samples, int fromRate, int toRate) {
  if (fromRate == toRate || samples.empty() || fromRate <= 0 || toRate <= 0) return samples;
  const size_t n = size_t((uint64_t(samples.size()) * uint64_t(toRate)) / uint64_t(fromRate));
  std::vector<int16_t> out(n);
  const double step = double(fromRate) / double(toRate);
  for (size_t i = 0; i < n; ++i) {
    const double pos = double(i) * step;
    const size_t a = size_t(pos);
    const size_t b = a + 1 < samples.size() ? a + 1 : a;
    const double t = pos - double(a);
    out[i] = int16_t(std::lround(samples[a] * (1.0 - t) + samples[b] * t));
  }
  return out;
}

}  // namespace platform
