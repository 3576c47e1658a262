// The yardstick of the editor's start-up: a minimal Qt 6 Widgets program
// that shows one window and, once it is shown, ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(840, 672);
  window.show();
  QTimer::singleShot(0, &window, [&window] { window.close(); });
  return app.exec();
}
