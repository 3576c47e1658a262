// The widget application of the targets that build forms.
#include <QApplication>
#include <cstdlib>

#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

void StartQtApplication() {
  if (qApp) return;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

}  // namespace fuzz
