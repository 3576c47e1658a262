// A default database with a recording host and scripted prompts, created
// and freed around each test of the Callout view.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"

namespace rb7test {

class CalloutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rb7::CreateDatabase();
    rb7::DefaultDatabase();
    host.Changed = 0;
  }
  void TearDown() override { rb7::DestroyDatabase(); }

  // Sets the lines of a directory (each given with its line feed).
  static void SetLines(rb7::DirectoryDbaseObject& d, std::initializer_list<std::string> lines) {
    for (std::string& l : d.Lines) l.clear();
    int i = 0;
    for (const std::string& l : lines) d.Lines[i++] = l;
  }
  // The stored record's text, up to its closing zero.
  static std::string RecordText(const rb7::DirectoryDbaseObject& d) {
    return std::string(reinterpret_cast<const char*>(d.Record));
  }
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().text;
  }

  rb7::ScopedRecordingHost host;
  platform::ScopedScriptedPrompts prompts;
};

}  // namespace rb7test
