// An editor's surroundings as its program has them, inside a temporary
// folder: the settings base, program folder and current folder there, the
// help service recording, the USB search seeing an empty fake sysfs tree
// (and told never to show its form), every message box and file dialog
// scripted and every modal window answered. Tests make one per test; the
// picture program makes one per editor.
#pragma once
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/HelpWindow.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"

class EditorSandbox {
 public:
  EditorSandbox() {
    vcl::SetSettingsBase(Path("config"));
    QDir().mkpath(QString::fromStdString(Path("program")));
    vcl::SetProgramFolder(Path("program") + "/");
    vcl::SetHelpFolder("");
    help = std::make_unique<vcl::ScopedRecordingHelp>();
    // The current folder (the window's program folder) holds "usbInfo.usi"
    // saying the user chose never to see the USB search's form.
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(root_.path());
    WriteFile(Path("usbInfo.usi"), std::string("\x01\0\0\0\0\0\0\0\0\0", 10));
    cp210x::Configure({Path("usb/sys"), Path("usb/dev"), {"CP210xManufacturing1.DLL", "CP210xManufacturing2.DLL"}});
  }
  ~EditorSandbox() {
    help.reset();
    // A help book a test named, and the help window it opened, go with it.
    vcl::SetHelpBook("");
    delete vcl::HelpWindow();
    vcl::SetSettingsBase("");
    vcl::SetProgramFolder("");
    cp210x::ResetConfig();
    QDir::setCurrent(previousFolder_);
  }
  EditorSandbox(const EditorSandbox&) = delete;
  EditorSandbox& operator=(const EditorSandbox&) = delete;

  bool Valid() const { return root_.isValid(); }
  // A path below the temporary folder.
  std::string Path(const std::string& relative) const { return root_.path().toStdString() + "/" + relative; }

  // Writes a file (and its folders); false when it cannot be written.
  static bool WriteFile(const std::string& name, const std::string& bytes) {
    QDir().mkpath(QFileInfo(QString::fromStdString(name)).absolutePath());
    QFile f(QString::fromStdString(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::unique_ptr<vcl::ScopedRecordingHelp> help;

 private:
  QTemporaryDir root_;
  QString previousFolder_;
};
