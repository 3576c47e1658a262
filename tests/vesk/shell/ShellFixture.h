// A main window started the way the program starts it, with its settings
// root, program folder and help folder in a temporary folder, every message
// box and file dialog scripted and every modal window answered.
#pragma once
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/cp210x/Manufacturing.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Main.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    vcl::SetSettingsBase(Path("config"));
    QDir().mkpath(QString::fromStdString(Path("program")));
    vcl::SetProgramFolder(Path("program") + "/");
    vcl::SetHelpFolder("");
    help = std::make_unique<vcl::ScopedRecordingHelp>();
    // The USB search sees an empty fake sysfs tree, and the user chose
    // never to see its form: the current folder (the window's program
    // folder) holds "usbInfo.usi" saying so.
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
  TMainForm& Start() {
    form = std::make_unique<TMainForm>();
    vcl::testing::ShowForm(*form);
    return *form;
  }
  // Ends the editor: the window closes and is destroyed (settings written).
  void Quit() {
    if (!form) return;
    form->Close();
    form.reset();
  }

  // Puts a module into a slot the way a loaded file has it (module record
  // and the general record's module list), leaving the changed flag alone.
  static void PlaceModule(int slot, int type) {
    uint8_t local = 0;
    table::Module(slot).SetModuleType(type);
    table::Module(slot).Encode(&local);
    table::General().ModuleList[slot] = type;
    table::General().Encode(&local);
  }
  // The user picks module types in Add / Remove (slot and item text) and
  // presses OK.
  void ChooseModules(std::vector<std::pair<int, const char*>> picks) {
    modal.Queue([picks](vcl::TForm& dialog) {
      for (auto [slot, text] : picks)
        vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox" + std::to_string(slot)), text);
      vcl::testing::Click(vcl::testing::Find<vcl::TButton>(&dialog, "OkBtn"));
    });
    form->ChangeModuleBtnClick(form->ChangeModuleBtn);
    ASSERT_EQ(modal.Unanswered(), 0);
  }
  // Encodes the general settings the way a loaded file has them.
  static void StoreGeneral() {
    uint8_t local = 0;
    table::General().Encode(&local);
  }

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
  // A picture of the widget in the screenshot folder, written under a
  // private name and renamed, so a reader (or another run of the suite in
  // the same build folder) never sees a half-written picture.
  static void SaveScreenshot(QWidget& widget, const QString& fileName, const QString& dir) {
    QDir().mkpath(dir);
    const QString file = dir + "/" + fileName;
    const QString part = file + QString(".%1.part").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(widget.grab().save(part, "PNG"));
    EXPECT_FALSE(QImage(part).isNull());
    QFile::remove(file);
    QFile::rename(part, file);
  }
  void WriteSettings(const std::string& text) { WriteFile(TMainForm::SettingsFile(), text); }
  std::string Setting(const std::string& section, const std::string& key) const {
    return vcl::TIniFile(TMainForm::SettingsFile()).ReadString(section, key, "<absent>");
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::unique_ptr<vcl::ScopedRecordingHelp> help;
  std::unique_ptr<TMainForm> form;

 private:
  QTemporaryDir root_;
  QString previousFolder_;
};
