// The Qt Multimedia back end, built as a module of its own that the
// programs load the first time sound is asked for (QtAudioLoader.cpp).
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/audio/Audio.h"

namespace platform {

namespace {

// The asked format, or the device's own when it does not take it.
QAudioFormat FormatFor(const QAudioDevice& device, int sampleRate) {
  QAudioFormat format;
  format.setSampleRate(sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isFormatSupported(format)) return format;
  return device.preferredFormat();
}

// Mono 16-bit samples at `rate` to the bytes of a device format.
QByteArray ToDevice(const std::vector<int16_t>& samples, int rate, const QAudioFormat& format) {
  const std::vector<int16_t> resampled = ResampleLinear(samples, rate, format.sampleRate());
  const int channels = std::max(1, format.channelCount());
  const int bytes = format.bytesPerSample();
  QByteArray out(qsizetype(resampled.size()) * channels * bytes, '\0');
  char* p = out.data();
  for (int16_t s : resampled)
    for (int c = 0; c < channels; ++c, p += bytes) {
      switch (format.sampleFormat()) {
        case QAudioFormat::UInt8: *reinterpret_cast<uint8_t*>(p) = uint8_t((s >> 8) + 128); break;
        case QAudioFormat::Int32: {
          const int32_t v = int32_t(s) << 16;
          std::memcpy(p, &v, 4);
          break;
        }
        case QAudioFormat::Float: {
          const float v = float(s) / 32768.0f;
          std::memcpy(p, &v, 4);
          break;
        }
        default: std::memcpy(p, &s, 2); break;
      }
    }
  return out;
}

// Device bytes to mono 16-bit samples at `rate` (the first channel).
std::vector<int16_t> FromDevice(const QByteArray& data, const QAudioFormat& format, int rate) {
  const int frame = format.bytesPerFrame();
  if (frame <= 0) return {};
  std::vector<int16_t> samples(size_t(data.size() / frame));
  const char* p = data.constData();
  for (size_t i = 0; i < samples.size(); ++i, p += frame) {
    switch (format.sampleFormat()) {
      case QAudioFormat::UInt8: samples[i] = int16_t((int(uint8_t(*p)) - 128) << 8); break;
      case QAudioFormat::Int32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        samples[i] = int16_t(v >> 16);
        break;
      }
      case QAudioFormat::Float: {
        float v;
        std::memcpy(&v, p, 4);
        samples[i] = int16_t(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        break;
      }
      default: std::memcpy(&samples[i], p, 2); break;
    }
  }
  return ResampleLinear(samples, format.sampleRate(), rate);
}

class QtAudio : public AudioBackend {
 public:
  bool StartPlayback(const std::vector<int16_t>& samples, int sampleRate) override {
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return false;
    const QAudioFormat format = FormatFor(device, sampleRate);
    playData_ = ToDevice(samples, sampleRate, format);
    playBuffer_ = std::make_unique<QBuffer>(&playData_);
    playBuffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    playRate_ = sampleRate;
    sink_->start(playBuffer_.get());
    if (sink_->error() != QAudio::NoError) {
      Stop();
      return false;
    }
    return true;
  }

  bool StartRecording(int sampleRate) override {
    Stop();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return false;
    recordFormat_ = FormatFor(device, sampleRate);
    recordRate_ = sampleRate;
    source_ = std::make_unique<QAudioSource>(device, recordFormat_);
    input_ = source_->start();
    if (!input_ || source_->error() != QAudio::NoError) {
      Stop();
      return false;
    }
    return true;
  }

  void Stop() override {
    if (sink_) {
      sink_->stop();
      sink_.reset();
    }
    playBuffer_.reset();
    if (source_) {
      ReadInput();
      source_->stop();
      source_.reset();
      input_ = nullptr;
    }
  }

  bool Running() override {
    if (source_) return true;
    if (!sink_) return false;
    // Idle: the buffer has been played to its end.
    return sink_->state() == QAudio::ActiveState && sink_->error() == QAudio::NoError;
  }

  int64_t PlayedSamples() override {
    return sink_ ? int64_t(sink_->processedUSecs()) * playRate_ / 1000000 : 0;
  }

  std::vector<int16_t> TakeRecorded() override {
    ReadInput();
    std::vector<int16_t> out = FromDevice(pending_, recordFormat_, recordRate_);
    pending_.clear();
    return out;
  }

 private:
  void ReadInput() {
    if (input_) pending_.append(input_->readAll());
  }

  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<QBuffer> playBuffer_;
  QByteArray playData_;
  int playRate_ = 8000;
  std::unique_ptr<QAudioSource> source_;
  QIODevice* input_ = nullptr;
  QAudioFormat recordFormat_;
  int recordRate_ = 8000;
  QByteArray pending_;
};

}  // namespace

}  // namespace platform

// The module's one entry: a new back end (the loader keeps it for the run).
extern "C" Q_DECL_EXPORT platform::AudioBackend* CreateQtAudioBackend() { return new platform::QtAudio; }
