#include "platform/vcl/Timers.h"

#include <QTimer>

#include "platform/vcl/Application.h"

namespace vcl {

TTimer::TTimer(QObject* owner, const std::string& name) : QObject(owner), TComponent(this) {
  SetName(name);
  timer_ = new QTimer(this);
  QObject::connect(timer_, &QTimer::timeout, this, [this] {
    // A new start is a new Qt timer, which a nested event loop may fire.
    if (reentrant_ && timer_->isActive()) timer_->start(interval_);
    FireGuarded(OnTimer, this);
  });
  Update();
}

void TTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void TTimer::SetInterval(int ms) {
  interval_ = ms;
  Update();
}

bool TTimer::Running() const { return timer_->isActive(); }

void TTimer::Update() {
  // Changing either property restarts the count, as the class library does.
  timer_->stop();
  if (enabled_ && interval_ > 0) timer_->start(interval_);
}

}  // namespace vcl
