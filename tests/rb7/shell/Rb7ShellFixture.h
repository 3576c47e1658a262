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
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/RecentFiles.h"
#include "platform/vcl/Settings.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Main.h"
#include "tests/support/EditorShellFixture.h"

// Started without settings, the editor shows its features list: answer it
// with modal.Queue... before Start, or write settings that switch it off.
class Rb7ShellTest : public EditorShellTest<rb7::TMainForm> {
 protected:
  void TearDown() override {
    form.reset();
    rb7::SetSettingsRoot("");
    EditorShellTest::TearDown();
  }

  std::string ProgramFolder() const { return Path("program") + "/"; }

  // A settings file with the features list switched off and the lines given.
  void WriteSettings(const std::string& text) {
    WriteFile(rb7::TMainForm::SettingsFile(), "[Form]\nFeatureSplash=0\n" + text);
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
};
