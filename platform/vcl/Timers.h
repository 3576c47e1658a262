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
  TNotifyEvent OnTimer;

 private:
  void Update();
  QTimer* timer_;
  bool enabled_ = true;
  int interval_ = 1000;
};

}  // namespace vcl
