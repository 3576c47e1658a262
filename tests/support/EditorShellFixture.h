// An editor's main window started the way its program starts it, in the
// surroundings of an EditorSandbox (temporary folders, scripted prompts,
// answered modal windows).
#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <optional>
#include <string>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/testing/VclTesting.h"
#include "tests/support/EditorSandbox.h"

template <class MainForm>
class EditorShellTest : public ::testing::Test {
 protected:
  EditorShellTest() : prompts(sandbox_->prompts), modal(sandbox_->modal), help(sandbox_->help) {}
  void SetUp() override { ASSERT_TRUE(sandbox_->Valid()); }
  void TearDown() override { form.reset(); }

  // A path below the temporary folder.
  std::string Path(const std::string& relative) const { return sandbox_->Path(relative); }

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
    ASSERT_TRUE(EditorSandbox::WriteFile(name, bytes));
  }

 private:
  // Made first and gone last: the window lives inside it.
  std::unique_ptr<EditorSandbox> sandbox_ = std::make_unique<EditorSandbox>();

 protected:
  platform::ScopedScriptedPrompts& prompts;
  vcl::testing::ModalResponder& modal;
  std::unique_ptr<vcl::ScopedRecordingHelp>& help;
  std::unique_ptr<MainForm> form;
};
