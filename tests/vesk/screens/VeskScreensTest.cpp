// Every screen of the VESK editor as a technician sees it at its default
// size: controls whole and in view, captions that fit, dialogs where they
// belong. SCREEN_AREA names the area whose screens this executable checks.
#include <gtest/gtest.h>

#include "tests/support/ScreenChecks.h"
#include "tests/vesk/screens/VeskScreens.h"

namespace {

class VeskScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { screens.Start(); }
  VeskScreens screens;
};

TEST_F(VeskScreensTest, EveryScreenShowsItsControlsWholeWithCaptionsThatFit) {
  ExpectSoundLayouts(screens.Catalogue(), "vesk", SCREEN_AREA);
}

TEST_F(VeskScreensTest, EveryDialogOpensWhereItBelongsFullyOnTheScreen) {
  ExpectPlacements(screens.Catalogue(), SCREEN_AREA);
}

}  // namespace
