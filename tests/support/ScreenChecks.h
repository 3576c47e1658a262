// The checks every screen of a catalogue goes through (the layout tests of
// both editors use them).
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LayoutExceptions.h"
#include "tests/support/ScreenCatalogue.h"

// Shows the screen and runs check on its window; fails when the screen did
// not show.
template <class Check>
void OnScreen(const Screen& screen, Check&& check) {
  int shown = 0;
  screen.show([&](QWidget& window) {
    ++shown;
    check(window);
  });
  EXPECT_EQ(shown, 1) << screen.name << " did not show once";
}

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += "  " + l + "\n";
  return text;
}

// Shows each screen of the area that `wanted` accepts and runs check on its
// window; fails when the area has no such screen (a misnamed area checks
// nothing).
template <class Wanted, class Check>
void ForEachScreen(const ScreenCatalogue& catalogue, const std::string& area, Wanted&& wanted, Check&& check) {
  int checked = 0;
  for (const Screen& screen : catalogue) {
    if (screen.area != area || !wanted(screen)) continue;
    ++checked;
    SCOPED_TRACE(screen.name);
    OnScreen(screen, [&](QWidget& window) { check(screen, window); });
  }
  EXPECT_GT(checked, 0) << "no screen of the area " << area;
}

inline bool AnyScreen(const Screen&) { return true; }

// Every screen of the area: its controls whole and in view, no sibling over
// another unless stacked on purpose, every caption fitting its control. A
// view inside a main window is checked at the window's default size and
// again at its minimum size.
inline void ExpectSoundLayouts(const ScreenCatalogue& catalogue, const std::string& program, const std::string& area) {
  ForEachScreen(catalogue, area, AnyScreen, [&](const Screen& screen, QWidget& window) {
    auto expectSound = [&](const std::string& at) {
      std::vector<std::string> problems;
      for (const std::string& p : vcl::testing::LayoutProblems(window, IsStackedOnPurpose))
        if (!IsKnownLayoutProblem(program, screen.name, p)) problems.push_back(p);
      EXPECT_TRUE(problems.empty()) << screen.name << at << ":\n" << Lines(problems);
    };
    expectSound("");
    const QSize size = window.size(), minimum = window.minimumSize();
    if (screen.placement != vcl::testing::Placement::None || minimum.isEmpty() || minimum == size) return;
    window.resize(minimum);
    vcl::testing::ProcessEvents();
    expectSound(" at the minimum size");
    window.resize(size);
    vcl::testing::ProcessEvents();
  });
}

// Every edit, combo box, spin box and button of every screen of the area
// has an accessible name.
inline void ExpectNamedControls(const ScreenCatalogue& catalogue, const std::string& area) {
  ForEachScreen(catalogue, area, AnyScreen, [&](const Screen& screen, QWidget& window) {
    const std::vector<std::string> unnamed = vcl::testing::UnnamedControls(window);
    EXPECT_TRUE(unnamed.empty()) << screen.name << ":\n" << Lines(unnamed);
  });
}

// Every dialog of the area opens where it belongs, fully on the screen.
inline void ExpectPlacements(const ScreenCatalogue& catalogue, const std::string& area) {
  ForEachScreen(
      catalogue, area, [](const Screen& screen) { return screen.placement != vcl::testing::Placement::None; },
      [&](const Screen& screen, QWidget& window) {
        const std::string problem = vcl::testing::PlacementProblem(window, screen.placement);
        EXPECT_TRUE(problem.empty()) << screen.name << " " << problem;
      });
}
