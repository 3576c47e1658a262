// Draws every screen of both editors at its default size, offscreen, as
// PNG files: <folder>/vesk/<screen>.png and <folder>/rb7/<screen>.png.
//
//   screenshots <folder> [vesk|rb7]
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <string>

#include "tests/rb7/screens/Rb7Screens.h"
#include "tests/support/OffscreenScreen.h"
#include "tests/vesk/screens/VeskScreens.h"

namespace {

int Draw(const ScreenCatalogue& catalogue, const QString& folder) {
  QDir(folder).removeRecursively();
  int failed = 0, drawn = 0;
  for (const Screen& screen : catalogue) {
    bool saved = false;
    screen.show([&](QWidget& window) {
      saved = vcl::testing::SavePicture(window, folder + "/" + QString::fromStdString(screen.name) + ".png");
    });
    if (saved) {
      ++drawn;
    } else {
      ++failed;
      std::fprintf(stderr, "screenshots: %s was not drawn\n", screen.name.c_str());
    }
  }
  std::printf("screenshots: %d pictures in %s\n", drawn, qPrintable(folder));
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  UseTechnicianScreen();
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: screenshots <folder> [vesk|rb7]\n");
    return 2;
  }
  const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  const std::string only = argc > 2 ? argv[2] : "";
  int failed = 0;
  if (only.empty() || only == "vesk") {
    VeskScreens vesk;
    vesk.Start();
    failed += Draw(vesk.Catalogue(), folder + "/vesk");
  }
  if (only.empty() || only == "rb7") {
    Rb7Screens rb7;
    rb7.Start();
    failed += Draw(rb7.Catalogue(), folder + "/rb7");
  }
  return failed ? 1 : 0;
}
