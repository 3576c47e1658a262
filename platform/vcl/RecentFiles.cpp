#include "platform/vcl/RecentFiles.h"

namespace vcl {
namespace {

constexpr size_t kPrefixLength = 3;  // "&1 "

std::string Key(int n) { return "File" + std::to_string(n); }

}  // namespace

void CreateHistoryItems(TMenuItem* menu, std::span<TMenuItem*> items, const TNotifyEvent& onClick) {
  for (size_t i = 0; i < items.size(); ++i) {
    const int n = int(i) + 1;
    items[i] = new TMenuItem(menu, "MenuHistory" + std::to_string(n), "&" + std::to_string(n) + " ");
    items[i]->SetTag(n);
    items[i]->OnClick = onClick;
  }
}

std::string HistoryEntry(const TMenuItem& item) {
  const std::string caption = item.Caption();
  return caption.size() > kPrefixLength ? caption.substr(kPrefixLength) : std::string();
}

void SetHistoryEntry(TMenuItem& item, int n, const std::string& file) {
  item.SetCaption("&" + std::to_string(n) + " " + file);
}

void AddToHistory(HistoryItems items, const std::string& file) {
  std::string carried = file;
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string old = HistoryEntry(*items[i]);
    SetHistoryEntry(*items[i], int(i) + 1, carried);
    if (old == file) break;  // the file has moved up from here
    carried = old;
  }
}

void RemoveFromHistory(HistoryItems items, const std::string& file) {
  if (items.empty()) return;
  const size_t last = items.size() - 1;
  size_t k = last;
  for (size_t i = 0; i < last; ++i)
    if (HistoryEntry(*items[i]) == file) {
      k = i;
      break;
    }
  for (size_t i = k; i < last; ++i) SetHistoryEntry(*items[i], int(i) + 1, HistoryEntry(*items[i + 1]));
  items[last]->SetCaption(" ");
}

void ShowHistoryItems(HistoryItems items) {
  for (TMenuItem* item : items) item->SetVisible(item->Caption().size() > kPrefixLength);
}

void ReadHistory(const TIniFile& ini, HistoryItems items) {
  for (size_t i = 0; i < items.size(); ++i)
    SetHistoryEntry(*items[i], int(i) + 1, ini.ReadString("History", Key(int(i) + 1), ""));
}

void WriteHistory(TIniFile& ini, HistoryItems items) {
  for (size_t i = 0; i < items.size(); ++i) ini.WriteString("History", Key(int(i) + 1), HistoryEntry(*items[i]));
}

}  // namespace vcl
