// What the Callout view and the directory line editor need of the main
// window besides the database's Host (the changed flag, GroupsInUse): the
// count of groups in use and the two remembered command lists that the
// settings file keeps. The main window derives from it; tests use
// StandaloneCalloutHost.
#pragma once
#include <cstdint>

namespace rb7 {

class CalloutHost {
 public:
  virtual ~CalloutHost() = default;
  // Number of the highest enabled group, 1-6 (1 when no group after the
  // first is enabled).
  virtual int CountGroupsInUse() const = 0;

  // Command letters the directory line editor proposes for a new DIAL and a
  // new RADIO line: position 0 the function, 1-9 the activities, a 0 ends
  // the list.
  uint8_t PhoneDefaults[10] = {'P', 'V'};
  uint8_t RadioDefaults[10] = {'R', 'N', 'V'};
};

// The host of a Callout view used without the main window: counts the
// groups of the database the way the main window does.
class StandaloneCalloutHost : public CalloutHost {
 public:
  int CountGroupsInUse() const override;
};

}  // namespace rb7
