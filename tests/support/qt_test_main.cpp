// Test main for tests that need widgets: one QApplication on the offscreen
// platform, with a technician's screen, for the whole run.
#include <QApplication>
#include <gtest/gtest.h>

#include "tests/support/OffscreenScreen.h"

int main(int argc, char** argv) {
  UseTechnicianScreen();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
