#include "rb7/shell/CalloutHost.h"

#include "rb7/database/Database.h"

namespace rb7 {

int StandaloneCalloutHost::CountGroupsInUse() const {
  for (int g = kGroupCount - 1; g >= 1; --g)
    if (Group(g) && Group(g)->Enabled == 1) return g + 1;
  return 1;
}

}  // namespace rb7
