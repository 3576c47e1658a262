#include "p2gateway/src/ManagerReset.h"

#include <vector>

namespace {
// Made on first use, so registrations from any file's static set-up find it.
std::vector<void (*)()>& Resets() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

ManagerStateReset::ManagerStateReset(void (*reset)()) { Resets().push_back(reset); }

void ResetAllManagerState() {
  for (auto reset : Resets()) reset();
}
