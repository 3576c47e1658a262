// An editor's main window started the way its program starts it: the
// settings base, program folder and current folder in a temporary folder,
// the help service recording, the USB search seeing an empty fake sysfs
// tree (and told never to show its form), every message box and file
// dialog scripted and every modal window answered.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"

template <class MainForm>
class EditorShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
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
  void TearDown() override {
    form.reset();
    help.reset();
    vcl::SetSettingsBase("");
    vcl::SetProgramFolder("");
    cp210x::ResetConfig();
    QDir::setCurrent(previousFolder_);
  }

  // A path below the temporary folder.
  std::string Path(const std::string& relative) const { return root_.path().toStdString() + "/" + relative; }

  // Starts the editor: creates the main window and shows it (first showing
  // and activation).
  MainForm& Start() {
    form = std::make_unique<MainForm>();
    vcl::testing::ShowForm(*form);
    return *form;
  }
  // Ends the editor: the window closes and is destroyed (settings written).
  void Quit() {
    if (!form) return;
    form->Close();
    form.reset();
  }

  std::string Setting(const std::string& section, const std::string& key) const {
    return vcl::TIniFile(MainForm::SettingsFile()).ReadString(section, key, "<absent>");
  }

  static bool IsFile(const std::string& name) { return QFileInfo(QString::fromStdString(name)).isFile(); }
  static std::string ReadFile(const std::string& name) {
    QFile f(QString::fromStdString(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
  }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    QDir().mkpath(QFileInfo(QString::fromStdString(name)).absolutePath());
    QFile f(QString::fromStdString(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), qint64(bytes.size()));
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::unique_ptr<vcl::ScopedRecordingHelp> help;
  std::unique_ptr<MainForm> form;

 private:
  QTemporaryDir root_;
  QString previousFolder_;
};
