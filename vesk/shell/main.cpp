// Program entry of the VESK editor.
//
//   vesk                  starts the editor
//   vesk --startup-time   starts it, prints the milliseconds from the start of
//                         the program to the end of the main window's first
//                         showing (default database unless the settings name
//                         a file), and ends
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/audio/QtAudio.h"
#include "platform/core/Clock.h"
#include "platform/vcl/FontWarmUp.h"
#include "platform/vcl/ProgramEntry.h"
#include "platform/vcl/Vcl.h"
#include "vesk/shell/Dbaseimport.h"
#include "vesk/shell/Main.h"
#include "vesk/shell/Moduleformnew.h"
#include "vesk/unitcomm/Pgm.h"

namespace {

// Hints appear 150 ms after the pointer rests on a control and stay up for
// 8 seconds.
constexpr int kHintPauseMs = 150;
constexpr int kHintHidePauseMs = 8000;

}  // namespace

int main(int argc, char** argv) {
  const int64_t startMs = platform::TickMs();
  bool reportStartup = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--startup-time") == 0) reportStartup = true;

  QApplication app(argc, argv);
  // The font database is filled beside the building of the main window.
  vcl::FontWarmUp fonts;
  vcl::InstallHintPauses(kHintPauseMs, -1, kHintHidePauseMs);
  vcl::Application().SetTitle("M7340 Configuration Utility");
  QApplication::setApplicationDisplayName("M7340 Configuration Utility");
  // The help topics are the pages of the help book beside the program.
  vcl::SetHelpBook("M7340Help");
  // The voice editor plays and records through Qt Multimedia.
  platform::InstallQtAudio();

  PgmUnitStartup();
  const int result = vcl::RunProgram([&] {
    // The windows that live for the whole run: the main window, the alarm
    // name import form and the Add / Remove Modules dialog. The two forms
    // are made when their pointers are first read.
    auto mainForm = std::make_unique<TMainForm>();
    std::unique_ptr<TImportForm> importForm;
    ImportForm.SetBuilder([&] {
      importForm = std::make_unique<TImportForm>(mainForm.get());
      return importForm.get();
    });
    std::unique_ptr<TModuleFormNew> moduleForm;
    ModuleFormNew.SetBuilder([&] {
      moduleForm = std::make_unique<TModuleFormNew>(mainForm.get());
      return moduleForm.get();
    });
    // Closing the main window ends the run.
    mainForm->OnHide = [](vcl::TObject*) { QCoreApplication::quit(); };
    mainForm->Show();
    if (reportStartup) {
      std::printf("vesk: main window shown %lld ms after start\n",
                  static_cast<long long>(mainForm->FirstShownMs() - startMs));
      std::fflush(stdout);
      // It only measures the start: it ends without the save question.
      QTimer::singleShot(0, mainForm.get(), [&] {
        mainForm->Changed = 0;
        mainForm->Close();
      });
    }
    const int exitCode = app.exec();
    // (Neither form is made now: the main window is going away.)
    if (ModuleFormNew.Built() == moduleForm.get()) ModuleFormNew = nullptr;
    moduleForm.reset();
    if (ImportForm.Built() == importForm.get()) ImportForm = nullptr;
    importForm.reset();
    mainForm.reset();
    return exitCode;
  });
  // After an exception that left the message loop the forms are gone with
  // it: nothing may reach them through the pointers.
  ImportForm = nullptr;
  ModuleFormNew = nullptr;
  PgmUnitShutdown();
  return result;
}
