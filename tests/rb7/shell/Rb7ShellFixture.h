// The Rb7 main window started the way the program starts it, with its
// settings base, program folder and current folder in a temporary folder,
// every message box and file dialog scripted and every modal window
// answered.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/core/FileNames.h"
#include "platform/core/Prompt.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/RecentFiles.h"
#include "platform/vcl/Settings.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Main.h"

class Rb7ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    vcl::SetSettingsBase(Path("config"));
    QDir().mkpath(QString::fromStdString(Path("program")));
    vcl::SetProgramFolder(Path("program") + "/");
    vcl::SetHelpFolder("");
    help = std::make_unique<vcl::ScopedRecordingHelp>();
    // The USB search sees an empty fake sysfs tree, and the user chose
    // never to see its form ("usbInfo.usi" in the current folder).
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(root_.path());
    WriteFile(Path("usbInfo.usi"), std::string("\x01\0\0\0\0\0\0\0\0\0", 10));
    cp210x::Configure({Path("usb/sys"), Path("usb/dev"), {"CP210xManufacturing1.DLL", "CP210xManufacturing2.DLL"}});
  }
  void TearDown() override {
    form.reset();
    help.reset();
    rb7::SetSettingsRoot("");
    vcl::SetSettingsBase("");
    vcl::SetProgramFolder("");
    cp210x::ResetConfig();
    QDir::setCurrent(previousFolder_);
  }

  std::string Path(const std::string& relative) const { return root_.path().toStdString() + "/" + relative; }
  std::string ProgramFolder() const { return Path("program") + "/"; }

  // Starts the editor: creates the main window and shows it (first showing
  // and activation). Without settings the features list is shown: answer
  // it with modal.Queue... before, or start with settings that switch it
  // off.
  rb7::TMainForm& Start() {
    form = std::make_unique<rb7::TMainForm>();
    vcl::testing::ShowForm(*form);
    return *form;
  }
  // Ends the editor: the window closes and is destroyed (settings written).
  void Quit() {
    if (!form) return;
    form->Close();
    form.reset();
  }

  // A settings file with the features list switched off and the lines given.
  void WriteSettings(const std::string& text) {
    WriteFile(rb7::TMainForm::SettingsFile(), "[Form]\nFeatureSplash=0\n" + text);
  }
  std::string Setting(const std::string& section, const std::string& key) const {
    return vcl::TIniFile(rb7::TMainForm::SettingsFile()).ReadString(section, key, "<absent>");
  }

  // The open database gets a change the way an edit makes one: the site
  // name changes and the database is encoded (Changed set, caption
  // refreshed).
  static void ChangeSite(const std::string& site) {
    rb7::General()->SiteName = site;
    rb7::EncodeDatabase();
  }

  // A database file written without a window, with the site name given.
  std::string SavedDatabase(const std::string& relative, const std::string& site) {
    rb7::ScopedRecordingHost host;
    rb7::CreateDatabase();
    rb7::DefaultDatabase();
    rb7::General()->SiteName = site;
    rb7::EncodeDatabase();
    const std::string file = Path(relative);
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
    EXPECT_TRUE(rb7::WriteDatabaseFile(file));
    rb7::DestroyDatabase();
    return file;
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
  std::unique_ptr<rb7::TMainForm> form;

 private:
  QTemporaryDir root_;
  QString previousFolder_;
};
