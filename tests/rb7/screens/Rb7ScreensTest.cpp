// Every screen of the Rb7 editor as a technician sees it at its default
// size: controls whole and in view, captions that fit, dialogs where they
// belong.
#include <gtest/gtest.h>

#include "tests/rb7/screens/Rb7Screens.h"
#include "tests/support/ScreenChecks.h"

namespace {

class Rb7ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { screens.Start(); }
  Rb7Screens screens;
};

TEST_F(Rb7ScreensTest, EveryScreenShowsItsControlsWholeWithCaptionsThatFit) {
  ExpectSoundLayouts(screens.Catalogue(), "rb7", "shell");
}

TEST_F(Rb7ScreensTest, EveryFieldAndButtonHasTheNameAScreenReaderCallsItBy) {
  ExpectNamedControls(screens.Catalogue(), "shell");
}

TEST_F(Rb7ScreensTest, EveryDialogOpensWhereItBelongsFullyOnTheScreen) {
  ExpectPlacements(screens.Catalogue(), "shell");
}

}  // namespace
