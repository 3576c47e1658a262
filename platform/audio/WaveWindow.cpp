#include "platform/audio/WaveWindow.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QVBoxLayout>

#include "platform/audio/Audio.h"
#include "platform/core/Prompt.h"

namespace platform {

TWaveWindow::TWaveWindow(QWidget* parent, const std::string& name) : QFrame(parent), TControl(this, name) {
  setFrameShape(QFrame::StyledPanel);
  PlayBtn = new vcl::TButton(this, name + "Play", "Play");
  RecordBtn = new vcl::TButton(this, name + "Record", "Record");
  StopBtn = new vcl::TButton(this, name + "Stop", "Stop");
  PositionBar = new vcl::TTrackBar(this, name + "Position");
  PositionBar->SetTickStyle(vcl::tsNone);
  NameLabel = new vcl::TLabel(this, name + "Name");
  ModeLabel = new vcl::TLabel(this, name + "Mode");
  ActiveTimer = new vcl::TTimer(this, name + "Timer");
  ActiveTimer->SetInterval(100);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  for (vcl::TButton* b : {PlayBtn, RecordBtn, StopBtn}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addWidget(PositionBar, 1);
  auto* labels = new QHBoxLayout;
  labels->setContentsMargins(0, 0, 0, 0);
  labels->addWidget(NameLabel, 1);
  labels->addWidget(ModeLabel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  layout->addLayout(buttons);
  layout->addLayout(labels);

  PlayBtn->OnClick = [this](vcl::TObject*) { Play(); };
  RecordBtn->OnClick = [this](vcl::TObject*) { Record(); };
  StopBtn->OnClick = [this](vcl::TObject*) { Stop(); };
  PositionBar->OnChange = vcl::Bind(this, &TWaveWindow::PositionBarChange);
  ActiveTimer->OnTimer = vcl::Bind(this, &TWaveWindow::ActiveTimerTimer);
  Refresh();
}

TWaveWindow::~TWaveWindow() {
  if (mode_ == mpPlaying || mode_ == mpRecording) Audio().Stop();
}

void TWaveWindow::NewRecording() {
  Stop();
  samples_.clear();
  rate_ = recordRate_;
  position_ = 0;
  name_.clear();
  mode_ = mpStopped;
  deviceMissing_ = false;
  Refresh();
}

void TWaveWindow::SetRecordFormat(int sampleRate) {
  recordRate_ = sampleRate;
  if (mode_ == mpStopped && samples_.empty()) rate_ = sampleRate;
}

void TWaveWindow::Open(std::vector<int16_t> samples, int sampleRate, const std::string& name) {
  Stop();
  samples_ = std::move(samples);
  rate_ = sampleRate;
  position_ = 0;
  name_ = name;
  mode_ = mpStopped;
  deviceMissing_ = false;
  Refresh();
}

void TWaveWindow::CloseDevice() {
  Stop();
  samples_.clear();
  position_ = 0;
  name_.clear();
  mode_ = mpNotReady;
  Refresh();
}

void TWaveWindow::Play() {
  if (mode_ != mpStopped) return;
  if (position_ >= int64_t(samples_.size())) position_ = 0;
  playStart_ = position_;
  const std::vector<int16_t> rest(samples_.begin() + ptrdiff_t(position_), samples_.end());
  deviceMissing_ = !Audio().StartPlayback(rest, rate_);
  if (!deviceMissing_) mode_ = mpPlaying;
  Refresh();
  if (deviceMissing_) SayNoDevice();
}

void TWaveWindow::Record() {
  if (mode_ != mpStopped) return;
  // A recording replaces the sound from the position on; a sound in another
  // format is replaced whole.
  if (rate_ != recordRate_) {
    samples_.clear();
    position_ = 0;
    rate_ = recordRate_;
  }
  samples_.resize(size_t(position_));
  deviceMissing_ = !Audio().StartRecording(rate_);
  if (!deviceMissing_) mode_ = mpRecording;
  Refresh();
  if (deviceMissing_) SayNoDevice();
}

void TWaveWindow::SayNoDevice() {
  // The player's own error box, as a multimedia window shows one.
  platform::MessageBox("Player", "No sound device is available.", platform::MsgIcon::Error, platform::mbOK);
}

void TWaveWindow::Stop() {
  if (mode_ == mpPlaying) {
    position_ = std::min<int64_t>(playStart_ + Audio().PlayedSamples(), int64_t(samples_.size()));
    Audio().Stop();
    mode_ = mpStopped;
  } else if (mode_ == mpRecording) {
    Audio().Stop();
    TakeRecorded();
    mode_ = mpStopped;
  }
  Refresh();
}

void TWaveWindow::SetPosition(int64_t position) {
  if (mode_ != mpStopped) return;
  position_ = std::clamp<int64_t>(position, 0, int64_t(samples_.size()));
  Refresh();
}

void TWaveWindow::TakeRecorded() {
  std::vector<int16_t> more = Audio().TakeRecorded();
  samples_.insert(samples_.end(), more.begin(), more.end());
  position_ = int64_t(samples_.size());
}

void TWaveWindow::ActiveTimerTimer(vcl::TObject*) {
  if (mode_ == mpPlaying) {
    position_ = std::min<int64_t>(playStart_ + Audio().PlayedSamples(), int64_t(samples_.size()));
    if (!Audio().Running()) {
      position_ = int64_t(samples_.size());
      mode_ = mpStopped;
    }
  } else if (mode_ == mpRecording) {
    TakeRecorded();
  }
  Refresh();
}

void TWaveWindow::PositionBarChange(vcl::TObject*) {
  if (!refreshing_) SetPosition(int64_t(PositionBar->Position()) * rate_ / 10);
}

void TWaveWindow::Refresh() {
  refreshing_ = true;
  // The bar counts tenths of a second.
  const int64_t tenths = rate_ > 0 ? int64_t(samples_.size()) * 10 / rate_ : 0;
  PositionBar->SetRange(0, int(std::max<int64_t>(tenths, 0)));
  PositionBar->SetPosition(rate_ > 0 ? int(position_ * 10 / rate_) : 0);
  refreshing_ = false;
  NameLabel->SetCaption(name_);
  static const char* const kModes[] = {"Not ready", "Stopped", "Playing", "Recording"};
  ModeLabel->SetCaption(deviceMissing_ && mode_ == mpStopped ? "No sound device" : kModes[mode_]);
  PlayBtn->SetEnabled(mode_ == mpStopped && !samples_.empty());
  RecordBtn->SetEnabled(mode_ == mpStopped);
  StopBtn->SetEnabled(mode_ == mpPlaying || mode_ == mpRecording);
  PositionBar->SetEnabled(mode_ == mpStopped && !samples_.empty());
  ActiveTimer->SetEnabled(mode_ == mpPlaying || mode_ == mpRecording);
}

}  // namespace platform
