// The recent-file list of the editors' File menus: five items, most recent
// first, moved by adding and removing files, and kept in the settings file.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RecentFiles.h"

namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  RecentFilesTest() : root(nullptr, "Root", "") {
    // The root owns the items.
    for (int i = 0; i < 5; ++i) items.push_back(new vcl::TMenuItem(&root, "MenuHistory" + std::to_string(i + 1), " "));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (vcl::TMenuItem* item : items) out.push_back(vcl::HistoryEntry(*item));
    return out;
  }
  void Open(std::initializer_list<const char*> files) {
    for (const char* f : files) vcl::AddToHistory(items, f);
  }

  vcl::TMenuItem root;
  std::vector<vcl::TMenuItem*> items;
};

using List = std::vector<std::string>;

TEST_F(RecentFilesTest, AddingMovesAFileFirstAndTheSixthDropsTheOldest) {
  struct Case {
    std::initializer_list<const char*> opened;
    List expected;
  } cases[] = {
      {{"A"}, {"A", "", "", "", ""}},
      {{"A", "B", "C", "A"}, {"A", "C", "B", "", ""}},
      {{"A", "B", "C", "C"}, {"C", "B", "A", "", ""}},
      {{"A", "B", "C", "D", "E", "F"}, {"F", "E", "D", "C", "B"}},
      {{"A", "B", "C", "D", "E", "A"}, {"A", "E", "D", "C", "B"}},
      {{"a", "A"}, {"A", "a", "", "", ""}},  // names compare exactly
  };
  for (const Case& c : cases) {
    for (vcl::TMenuItem* item : items) item->SetCaption(" ");
    Open(c.opened);
    EXPECT_EQ(Entries(), c.expected);
  }
  EXPECT_EQ(items[0]->Caption(), "&1 A");
  EXPECT_EQ(items[1]->Caption(), "&2 a");
}

TEST_F(RecentFilesTest, RemovingMovesTheLaterEntriesUpAndEmptiesTheLast) {
  struct Case {
    const char* removed;
    List expected;
  } cases[] = {
      {"D", {"E", "C", "B", "A", ""}},
      {"E", {"D", "C", "B", "A", ""}},
      {"A", {"E", "D", "C", "B", ""}},
      {"not listed", {"E", "D", "C", "B", ""}},  // the last item goes
  };
  for (const Case& c : cases) {
    for (vcl::TMenuItem* item : items) item->SetCaption(" ");
    Open({"A", "B", "C", "D", "E"});
    vcl::RemoveFromHistory(items, c.removed);
    EXPECT_EQ(Entries(), c.expected) << c.removed;
    EXPECT_EQ(items[4]->Caption(), " ");
  }
}

TEST_F(RecentFilesTest, TheListGoesThroughTheSettingsWithWholePathsAndShowsOnlyFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.path().toStdString() + "/Editor.ini";
  const std::string longPath = "/" + std::string(300, 'x') + "/Site.DAT";
  Open({"/data/B.DAT", longPath.c_str()});
  {
    vcl::TIniFile ini(file);
    vcl::WriteHistory(ini, items);
  }
  for (vcl::TMenuItem* item : items) item->SetCaption("&9 stale");
  vcl::ReadHistory(vcl::TIniFile(file), items);
  EXPECT_EQ(Entries(), (List{longPath, "/data/B.DAT", "", "", ""}));
  EXPECT_EQ(items[2]->Caption(), "&3 ");
  vcl::ShowHistoryItems(items);
  EXPECT_TRUE(items[1]->Visible());
  EXPECT_FALSE(items[2]->Visible());
}

}  // namespace
