// A database in memory (the factory defaults), every message box and help
// topic recorded, and every modal window answered; the point dialogs edit
// the database's edit copy EditAlarm.
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"

class EditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
    MainForm->ResetEditorState();
  }
  void TearDown() override {
    DestroyDatabase();
    MainForm->ResetEditorState();
  }

  // The last message box shown ("" when none).
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().text;
  }
  std::string LastCaption() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().caption;
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::ScopedRecordingHelp help;
  vcl::testing::ModalResponder modal;
};
