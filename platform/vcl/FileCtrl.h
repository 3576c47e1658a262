// The folder chooser pair: a drive box and the folder list it is joined to.
// The list shows the current folder's path, one folder a line from the root
// down (indented), followed by the folders in it; a double click on a line
// opens that folder. Paths are the editors' 8-bit path texts.
//   TDirectoryListBox::OnChange  the current folder changed (by a double
//                                click, by its drive box or by code)
// Choosing a drive moves the joined list to its root.
#pragma once
#include <string>
#include <vector>

#include "platform/vcl/Lists.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TDirectoryListBox : public TListBox {
 public:
  TDirectoryListBox(QWidget* parent, const std::string& name);
  // The current folder, without a trailing '/' (the root is "/").
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);
  // The folder shown on line i.
  const std::string& PathOf(int i) const { return paths_.at(size_t(i)); }
  // Opens the folder of line i (as a double click on it does).
  void OpenItem(int i);
  TNotifyEvent OnChange;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  std::string directory_;
  std::vector<std::string> paths_;
};

class TDriveComboBox : public TComboBox {
 public:
  TDriveComboBox(QWidget* parent, const std::string& name);
  // The folder list whose folder follows the drive chosen here.
  void SetDirList(TDirectoryListBox* list);
  std::string Drive() const { return Text(); }

 private:
  TDirectoryListBox* list_ = nullptr;
};

}  // namespace vcl
