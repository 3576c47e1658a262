// The program's audio back end as it is installed: Qt Multimedia and the
// sound libraries behind it are a module of their own that is loaded the
// first time a sound is played or recorded, not at every start. The module
// is looked for beside the program, then where the build put it; without
// it (or without a sound device) nothing plays or records.
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <cstdio>
#include <dlfcn.h>

#include "platform/audio/Audio.h"
#include "platform/audio/QtAudio.h"

namespace platform {

namespace {

AudioBackend* LoadQtAudio() {
  const QString besideProgram = QCoreApplication::applicationDirPath() + "/" + QT_AUDIO_MODULE_NAME;
  for (const QString& path : {besideProgram, QString(QT_AUDIO_MODULE)}) {
    if (!QFile::exists(path)) continue;
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      std::fprintf(stderr, "audio: %s\n", dlerror());
      continue;
    }
    // Kept loaded for the rest of the run, as the back end it makes is.
    using Create = AudioBackend* (*)();
    if (auto create = reinterpret_cast<Create>(dlsym(module, "CreateQtAudioBackend"))) return create();
  }
  std::fprintf(stderr, "audio: the Qt Multimedia back end (%s) was not found\n", QT_AUDIO_MODULE_NAME);
  return nullptr;
}

// Forwards to the Qt Multimedia back end, loading it when a sound is first
// started; until then nothing plays or records.
class DeferredQtAudio : public AudioBackend {
 public:
  bool StartPlayback(const std::vector<int16_t>& samples, int sampleRate) override {
    AudioBackend* b = Loaded();
    return b && b->StartPlayback(samples, sampleRate);
  }
  bool StartRecording(int sampleRate) override {
    AudioBackend* b = Loaded();
    return b && b->StartRecording(sampleRate);
  }
  void Stop() override {
    if (backend_) backend_->Stop();
  }
  bool Running() override { return backend_ && backend_->Running(); }
  int64_t PlayedSamples() override { return backend_ ? backend_->PlayedSamples() : 0; }
  std::vector<int16_t> TakeRecorded() override { return backend_ ? backend_->TakeRecorded() : std::vector<int16_t>{}; }

 private:
  AudioBackend* Loaded() {
    if (!tried_) {
      tried_ = true;
      backend_ = LoadQtAudio();
    }
    return backend_;
  }
  bool tried_ = false;
  AudioBackend* backend_ = nullptr;
};

}  // namespace

void InstallQtAudio() {
  static DeferredQtAudio* audio = nullptr;
  if (!audio) {
    audio = new DeferredQtAudio;
    // Released before the application object goes, with the devices.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] {
      SetAudioBackend(nullptr);
      audio->Stop();
    });
  }
  SetAudioBackend(audio);
}

}  // namespace platform
