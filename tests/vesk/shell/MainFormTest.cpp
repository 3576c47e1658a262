// The main window starts, loads the default database and shuts down cleanly.
#include "vesk/shell/Main.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <QMenuBar>
#include <QStackedWidget>

#include "platform/core/Prompt.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/Fileio.h"

namespace {

TEST(MainForm, StartsWithTheDefaultDatabaseAndShutsDownCleanly) {
  platform::ScopedScriptedPrompts prompts;
  {
    TMainForm form;
    EXPECT_EQ(MainForm, static_cast<EditorState*>(&form));
    EXPECT_EQ(MainWindow, &form);
    EXPECT_EQ(ObjectTable[ObjectIndex::General], nullptr);  // created on first showing
    form.show();
    QApplication::processEvents();
    ASSERT_NE(ObjectTable[ObjectIndex::General], nullptr);
    const auto* slot0 = static_cast<const ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule]);
    EXPECT_EQ(slot0->Record[0], 16);  // the M1 main module of the default database
    EXPECT_EQ(form.windowTitle().toStdString(), "Vantrel VESK Database Editor - ");
    EXPECT_EQ(prompts.MessageCount(), 0u);
    ASSERT_NE(form.menuBar(), nullptr);
    EXPECT_EQ(form.MenuFile->title().toStdString(), "&File");
    EXPECT_EQ(form.PageArea, form.centralWidget());
    // A second showing does not create the objects again.
    void* general = ObjectTable[ObjectIndex::General];
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(ObjectTable[ObjectIndex::General], general);
    form.MenuFileExitClick();
    EXPECT_FALSE(form.isVisible());
  }
  EXPECT_EQ(ObjectTable[ObjectIndex::General], nullptr);
  EXPECT_EQ(MainForm, &StandaloneEditorState());
  EXPECT_EQ(MainWindow, nullptr);
}

TEST(MainForm, CaptionNamesTheLoadedFile) {
  platform::ScopedScriptedPrompts prompts;
  const std::string file = std::filesystem::temp_directory_path() / ("vesk_shell_" + std::to_string(getpid()) + ".dat");
  {
    TMainForm first;
    first.show();
    QApplication::processEvents();
    ASSERT_TRUE(WriteDatabaseFile(file));
  }
  TMainForm form;
  form.DatabaseFile = file;
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.windowTitle().toStdString(), "Vantrel VESK Database Editor - " + file);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  std::filesystem::remove(file);
}

TEST(MainForm, UnreadableFileLeavesTheCaptionWithoutName) {
  platform::ScopedScriptedPrompts prompts;
  TMainForm form;
  form.DatabaseFile = "/no/such/folder/site.dat";
  form.show();
  QApplication::processEvents();
  // The file cannot be read: its message, the default database, no name.
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "File Read");
  EXPECT_EQ(form.windowTitle().toStdString(), "Vantrel VESK Database Editor - ");
  EXPECT_EQ(form.DatabaseFile, "/no/such/folder/site.dat");
}

}  // namespace
