#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "platform/vcl/FileCtrl.h"
#include "platform/vcl/testing/VclTesting.h"

namespace {

using namespace vcl;

class FolderList : public ::testing::Test {
 protected:
  FolderList() : form(nullptr, "Host") {
    root = dir.path().toStdString();
    QDir(dir.path()).mkpath("a/inner");
    QDir(dir.path()).mkpath("b");
    QDir(dir.path()).mkpath(".hidden");
    auto* layout = new QVBoxLayout(&form);
    drives = new TDriveComboBox(&form, "Drives");
    list = new TDirectoryListBox(&form, "Folders");
    drives->SetDirList(list);
    layout->addWidget(drives);
    layout->addWidget(list);
    list->OnChange = [this](TObject*) { changes.push_back(list->Directory()); };
    vcl::testing::ShowForm(form);
  }
  QTemporaryDir dir;
  std::string root;
  TForm form;
  TDriveComboBox* drives;
  TDirectoryListBox* list;
  std::vector<std::string> changes;
};

TEST_F(FolderList, ShowsThePathDownToTheFolderAndTheFoldersInIt) {
  list->SetDirectory(root + "/a/");
  EXPECT_EQ(list->Directory(), root + "/a");
  EXPECT_EQ(changes, std::vector<std::string>{root + "/a"});
  const int n = list->Items().Count();
  ASSERT_GE(n, 3);
  EXPECT_EQ(list->Items()[0], "/");
  EXPECT_EQ(list->PathOf(n - 1), root + "/a/inner");
  EXPECT_EQ(list->PathOf(n - 2), root + "/a");
  EXPECT_EQ(list->ItemIndex(), n - 2);  // the current folder
  // Indented one step deeper than the folder itself.
  EXPECT_EQ(list->Items()[n - 1].substr(0, list->Items()[n - 2].find('a') + 2),
            std::string(list->Items()[n - 2].find('a') + 2, ' '));

  // A folder that is not there changes nothing.
  list->SetDirectory(root + "/missing");
  EXPECT_EQ(list->Directory(), root + "/a");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(FolderList, DoubleClickOpensAFolderAndHiddenOnesAreNotListed) {
  list->SetDirectory(root);
  std::vector<std::string> inside;
  for (int i = list->ItemIndex() + 1; i < list->Items().Count(); ++i) inside.push_back(list->PathOf(i));
  EXPECT_EQ(inside, (std::vector<std::string>{root + "/a", root + "/b"}));
  const int b = list->Items().Count() - 1;
  const QRect r = list->visualItemRect(list->item(b));
  vcl::testing::DoubleClickAt(list, r.center().x(), r.center().y());
  EXPECT_EQ(list->Directory(), root + "/b");
  EXPECT_EQ(changes.back(), root + "/b");
  // Opening a line of the path goes up.
  list->OpenItem(0);
  EXPECT_EQ(list->Directory(), "/");
}

TEST_F(FolderList, ChoosingADriveMovesTheListToItsRoot) {
  list->SetDirectory(root);
  ASSERT_GE(drives->Items().Count(), 1);
  EXPECT_EQ(drives->Items()[0], "/");
  vcl::testing::Choose(drives, 0);
  drives->OnChange(drives);  // choosing the item that is shown raises nothing by itself
  EXPECT_EQ(list->Directory(), "/");
}

}  // namespace
