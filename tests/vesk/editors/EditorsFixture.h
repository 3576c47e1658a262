// A database in memory (the factory defaults), every message box and help
// topic recorded, and every modal window answered; the point dialogs edit
// the database's edit copy EditAlarm.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

  // Clicks the button (OK) after queueing the answers to the questions it
  // may ask; the texts of the message boxes it showed, in order.
  std::vector<std::string> Press(vcl::TControl* button, const std::vector<int>& answers = {}) {
    prompts.Clear();
    for (int a : answers) prompts.QueueAnswer(a);
    vcl::testing::Click(button);
    std::vector<std::string> shown;
    for (const auto& m : prompts.Messages()) shown.push_back(m.text);
    return shown;
  }
  // The name of the control that holds the form's focus ("" for none).
  static std::string FocusName(const vcl::TForm& form) {
    const vcl::TControl* c = form.ActiveControl();
    return c ? c->Name() : std::string();
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::ScopedRecordingHelp help;
  vcl::testing::ModalResponder modal;
};
