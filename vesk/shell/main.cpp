// Program entry of the VESK editor.
#include <QApplication>
#include <exception>

#include "platform/core/Prompt.h"
#include "vesk/shell/Main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("M7340 Configuration Utility");
  QApplication::setApplicationDisplayName("M7340 Configuration Utility");
  try {
    TMainForm form;
    form.show();
    return app.exec();
  } catch (const std::exception& e) {
    // An exception that leaves the message loop is shown, and the program ends.
    platform::MessageBox("M7340 Configuration Utility", e.what(), platform::MsgIcon::Error);
    return 1;
  }
}
