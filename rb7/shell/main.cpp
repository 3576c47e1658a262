// The Rb7 editor's program entry: the application's title and help file,
// the main window and the input device selector for the whole run, the
// hint pauses, and the message loop. An exception that leaves the loop is
// shown and ends the program with exit code 1.
#include <QApplication>
#include <memory>

#include "platform/audio/QtAudio.h"
#include "platform/vcl/ProgramEntry.h"
#include "platform/vcl/Vcl.h"
#include "rb7/shell/Main.h"
#include "rb7/shell/Sensoreditor.h"
#include "rb7/unitcomm/Pgm.h"

namespace {

// Hints appear 50 ms after the pointer rests on a control, at once when it
// moves on within 50 ms of one, and stay up for 10 seconds.
constexpr int kHintPauseMs = 50;
constexpr int kHintShortPauseMs = 50;
constexpr int kHintHidePauseMs = 10000;

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vcl::Application().SetTitle("Rb7 Configuration Utility");
  // No display name: the window system would add it to the main window's
  // caption, which names the database file only.
  // Context help shows the pages of the help book beside the program.
  vcl::SetHelpBook("M7352Help");
  platform::InstallQtAudio();

  rb7::PgmUnitStartup();
  // The style is in place before the first window is made, which then
  // needs no second polish.
  vcl::InstallHintPauses(kHintPauseMs, kHintShortPauseMs, kHintHidePauseMs);
  const int result = vcl::RunProgram([&] {
    auto mainForm = std::make_unique<rb7::TMainForm>();
    // Closing the main window ends the run.
    mainForm->OnHide = [](vcl::TObject*) { QCoreApplication::quit(); };
    // The main window shows from its creation: its first showing loads the
    // database and the sensor library, which the input device selector
    // lists when it is made.
    mainForm->Show();
    auto sensorForm = std::make_unique<rb7::TSensorForm>(mainForm.get());
    const int exitCode = app.exec();
    sensorForm.reset();
    mainForm.reset();
    return exitCode;
  });
  rb7::PgmUnitShutdown();
  return result;
}
