// The player and recorder window of the voice editors: play, record and
// stop under the user's control, a position bar and the name of the sound it
// holds. It holds 16-bit mono sound in memory and plays and records through
// the audio back end (Audio.h); the editors open sound in it and take its
// sound out as samples.
#pragma once
#include <QFrame>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timers.h"

namespace platform {

class TWaveWindow : public QFrame, public vcl::TControl {
 public:
  enum TMode { mpNotReady, mpStopped, mpPlaying, mpRecording };

  TWaveWindow(QWidget* parent, const std::string& name);
  ~TWaveWindow() override;

  // A new empty recording in the record format.
  void NewRecording();
  // The format recordings are made in: 16-bit mono PCM at the rate.
  void SetRecordFormat(int sampleRate);
  int RecordRate() const { return recordRate_; }
  // Opens sound under a name (shown in the window).
  void Open(std::vector<int16_t> samples, int sampleRate, const std::string& name);
  // Closes the device: no sound until a new recording or an open.
  void CloseDevice();

  void Play();
  void Record();
  void Stop();

  TMode Mode() const { return mode_; }
  const std::vector<int16_t>& Samples() const { return samples_; }
  int SampleRate() const { return rate_; }
  int64_t Position() const { return position_; }
  void SetPosition(int64_t position);
  const std::string& SoundName() const { return name_; }
  // True when the last play or record found no sound device.
  bool DeviceMissing() const { return deviceMissing_; }

  // How often the window follows the playback and takes recorded sound.
  void SetActiveTimer(int ms) { ActiveTimer->SetInterval(ms); }
  void ActiveTimerTimer(vcl::TObject* Sender = nullptr);

  vcl::TButton *PlayBtn, *RecordBtn, *StopBtn;
  vcl::TTrackBar* PositionBar;
  vcl::TLabel *NameLabel, *ModeLabel;
  vcl::TTimer* ActiveTimer;

 private:
  void Refresh();
  // Tells the user that nothing plays or records: there is no sound device.
  void SayNoDevice();
  void PositionBarChange(vcl::TObject* Sender);
  void TakeRecorded();
  std::vector<int16_t> samples_;
  int rate_ = 8000, recordRate_ = 8000;
  int64_t position_ = 0, playStart_ = 0;
  TMode mode_ = mpNotReady;
  std::string name_;
  bool deviceMissing_ = false;
  bool refreshing_ = false;
};

}  // namespace platform
