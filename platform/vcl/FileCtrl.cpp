#include "platform/vcl/FileCtrl.h"

#include <QDir>
#include <QMouseEvent>
#include <algorithm>
#include <filesystem>

#include "platform/core/CodePage.h"

namespace vcl {

namespace fs = std::filesystem;

TDirectoryListBox::TDirectoryListBox(QWidget* parent, const std::string& name) : TListBox(parent, name) {
  SetDirectory(platform::ToCp1252(QDir::currentPath()));
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(directory), ec), ec);
  if (ec || !fs::is_directory(folder, ec)) return;
  std::string text = folder.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  const bool changed = text != directory_;
  directory_ = text;

  // The path from the root down, then the folders inside.
  paths_.clear();
  Items().Clear();
  std::vector<fs::path> chain;
  for (fs::path p = folder; !p.empty(); p = p.parent_path()) {
    chain.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(chain.begin(), chain.end());
  int depth = 0;
  for (const fs::path& p : chain) {
    const std::string label = p == p.root_path() ? p.string() : p.filename().string();
    Items().Add(std::string(size_t(2 * depth++), ' ') + label);
    paths_.push_back(p.string());
  }
  std::vector<std::string> inside;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
       it.increment(ec))
    if (it->is_directory(ec) && it->path().filename().string()[0] != '.') inside.push_back(it->path().filename().string());
  std::sort(inside.begin(), inside.end());
  for (const std::string& name : inside) {
    Items().Add(std::string(size_t(2 * depth), ' ') + name);
    paths_.push_back((folder / name).string());
  }
  SetItemIndex(int(chain.size()) - 1);
  if (changed) Fire(OnChange, this);
}

void TDirectoryListBox::OpenItem(int i) {
  if (i >= 0 && i < int(paths_.size())) SetDirectory(paths_[size_t(i)]);
}

void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  TListBox::mouseDoubleClickEvent(e);
  if (QListWidgetItem* item = itemAt(e->position().toPoint())) Application().Guard([&] { OpenItem(row(item)); });
}

TDriveComboBox::TDriveComboBox(QWidget* parent, const std::string& name) : TComboBox(parent, name, csDropDownList) {
  for (const QFileInfo& drive : QDir::drives()) Items().Add(platform::ToCp1252(drive.absolutePath()));
  SetItemIndex(0);
  OnChange = [this](TObject*) {
    if (list_) list_->SetDirectory(Drive());
  };
}

void TDriveComboBox::SetDirList(TDirectoryListBox* list) { list_ = list; }

}  // namespace vcl
