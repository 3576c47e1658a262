// The screen the editors' tests and pictures run on: the offscreen platform
// with one 1280 x 1024 screen at 96 dpi, a technician's screen (the
// platform's own default is 800 x 800, smaller than the editors' windows).
#pragma once
#include <cstdlib>
#include <cstring>
#include <string>

// Call before the QApplication is made. An explicit platform other than
// plain "offscreen" is left alone.
inline void UseTechnicianScreen() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "offscreen") != 0) return;
  const std::string value = std::string("offscreen:configfile=") + TEST_SCREEN_CONFIG;
  setenv("QT_QPA_PLATFORM", value.c_str(), 1);
}
