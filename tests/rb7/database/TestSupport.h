// Small fixtures for the Rb7 database tests: a temporary folder, a recording
// host and a scripted prompt service, and the database created and freed
// around each test.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "tests/support/TempFolder.h"

namespace rb7test {

struct TempFolder : testsupport::TempFolder {
  TempFolder() : testsupport::TempFolder("rb7db") {}
};

// The database created for the test, with a recording host and scripted
// prompts installed, and freed afterwards.
class DatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.DatabasePath = folder.Path() + "/";
    host.ProgramFolder = folder.Path() + "/program/";
    rb7::CreateDatabase();
  }
  void TearDown() override { rb7::DestroyDatabase(); }

  // Record bytes written straight into a stored record.
  static void PutText(uint8_t* record, size_t offset, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) record[offset + i] = uint8_t(text[i]);
  }

  TempFolder folder;
  rb7::ScopedRecordingHost host;
  platform::ScopedScriptedPrompts prompts;
};

}  // namespace rb7test
