// Every screen of the VESK editor as a technician sees it at its default
// size: controls whole and in view, captions that fit, dialogs where they
// belong. SCREEN_AREA names the area whose screens this executable checks;
// SCREEN_SUITE names its suite, so that each area's tests have names of
// their own.
#include <gtest/gtest.h>

#include "tests/support/ScreenChecks.h"
#include "tests/vesk/screens/VeskScreens.h"

namespace {

class SCREEN_SUITE : public ::testing::Test {
 protected:
  void SetUp() override { screens.Start(); }
  VeskScreens screens;
};

TEST_F(SCREEN_SUITE, EveryScreenShowsItsControlsWholeWithCaptionsThatFit) {
  ExpectSoundLayouts(screens.Catalogue(), "vesk", SCREEN_AREA);
}

TEST_F(SCREEN_SUITE, EveryEditComboSpinAndButtonHasAnAccessibleName) {
  ExpectNamedControls(screens.Catalogue(), SCREEN_AREA);
}

TEST_F(SCREEN_SUITE, EveryDialogOpensWhereItBelongsFullyOnTheScreen) {
  ExpectPlacements(screens.Catalogue(), SCREEN_AREA);
}

}  // namespace
