// TTimer: runs OnTimer every Interval milliseconds while Enabled (both set
// by default: enabled, 1000 ms). Tests call OnTimer (or the form's handler)
// directly instead of waiting.
#pragma once
#include <QObject>

#include "platform/vcl/Types.h"

class QTimer;

namespace vcl {

class TTimer : public QObject, public TComponent {
 public:
  TTimer(QObject* owner, const std::string& name);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  // Whether the Qt timer is running (Enabled and a positive Interval).
  bool Running() const;
  // Whether the timer ticks on while a modal form or message box that its
  // own handler opened is showing, as the class library's timers do. Qt
  // holds a timer back while its handler runs; a reentrant timer is started
  // anew before each call of its handler, so that it ticks inside such a
  // modal form, and its handler must allow being called again while it
  // runs. Off by default.
  bool Reentrant() const { return reentrant_; }
  void SetReentrant(bool on) { reentrant_ = on; }
  TNotifyEvent OnTimer;

 private:
  void Update();
  QTimer* timer_;
  bool enabled_ = true;
  bool reentrant_ = false;
  int interval_ = 1000;
};

}  // namespace vcl
