// A default database for the check and summary tests, with small helpers to
// edit it the way the editor's pages do (fields changed, then encoded).
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"

class SummaryDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    MainForm->Changed = 0;
    DefaultDatabase();
    DecodeDatabase();
  }
  void TearDown() override { DestroyDatabase(); }

  static void SetDirectory(int d, std::initializer_list<const char*> commands) {
    DirectoryDbaseObject& directory = table::Directory(d);
    for (auto& line : directory.Lines) line.clear();
    int j = 0;
    for (const char* c : commands) directory.Lines[j++] = c;
    directory.Encode(&MainForm->Changed);
  }
  static void SetModule(int slot, int type) { table::Module(slot).SetModuleType(type); }

  static std::vector<std::string> LinesOf(const platform::Strings& list) { return list.Lines(); }
};
