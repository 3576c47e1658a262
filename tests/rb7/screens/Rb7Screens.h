// The Rb7 editor's screens: its main window started in a sandbox with the
// default database, and the catalogue of its views and dialogs.
#pragma once
#include <memory>

#include "rb7/shell/Main.h"
#include "rb7/shell/Sensoreditor.h"
#include "tests/support/EditorSandbox.h"
#include "tests/support/ScreenCatalogue.h"

class Rb7Screens {
 public:
  Rb7Screens();
  ~Rb7Screens();

  // Starts the main window at its default size (the features list switched
  // off in the settings).
  rb7::TMainForm& Start();
  rb7::TMainForm& Window() { return *form_; }
  EditorSandbox& Sandbox() { return *sandbox_; }

  // Every screen of the editor; the main window must be started.
  ScreenCatalogue Catalogue();

 private:
  std::unique_ptr<EditorSandbox> sandbox_;
  std::unique_ptr<rb7::TMainForm> form_;
  // The input device selector, made after the main window as the program
  // makes it.
  std::unique_ptr<rb7::TSensorForm> sensorForm_;
};
