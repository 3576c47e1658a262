#include "tests/support/LayoutExceptions.h"

#include <array>

namespace {

// Sibling controls that lie over each other on purpose: the two controls'
// object names (in either order), and why.
struct Stacked {
  const char* first;
  const char* second;
  const char* why;
};
constexpr Stacked kStacked[] = {
    // Rb7 Inputs view, analog panel: the yellow marks of a refused setpoint
    // lie behind the setpoint edits.
    {"HiHighlight", "SetpointHi", "the mark of a refused high setpoint, behind its edit"},
    {"LoHighlight", "SetpointLo", "the mark of a refused low setpoint, behind its edit"},
};

// Problems known and not mended yet: the program, the screen's name (a
// prefix), a text the problem line contains, and who mends it. Neither
// editor has one now; a new entry names its screen and says why it waits.
struct Known {
  const char* program;
  const char* screen;
  const char* contains;
  const char* note;
};
constexpr std::array<Known, 0> kKnown{};

bool Named(const QWidget& w, const char* name) { return *name && w.objectName() == QLatin1String(name); }

}  // namespace

bool IsStackedOnPurpose(const QWidget& first, const QWidget& second) {
  for (const Stacked& s : kStacked)
    if ((Named(first, s.first) && Named(second, s.second)) || (Named(first, s.second) && Named(second, s.first)))
      return true;
  return false;
}

bool IsKnownLayoutProblem(const std::string& program, const std::string& screen, const std::string& problem) {
  for (const Known& k : kKnown)
    if (*k.program && program == k.program && screen.rfind(k.screen, 0) == 0 &&
        problem.find(k.contains) != std::string::npos)
      return true;
  return false;
}
