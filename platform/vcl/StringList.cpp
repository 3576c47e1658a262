#include "platform/vcl/StringList.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vcl {

void TStrings::Check(int index, int limit) const {
  if (index < 0 || index >= limit)
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

std::string TStrings::Get(int index) const {
  Check(index, Count());
  return DoGet(index);
}

void TStrings::Put(int index, const std::string& line) {
  Check(index, Count());
  DoPut(index, line);
}

int TStrings::Add(const std::string& line) { return DoAdd(line); }

int TStrings::DoAdd(const std::string& line) {
  int n = Count();
  DoInsert(n, line);
  return n;
}

void TStrings::Insert(int index, const std::string& line) {
  Check(index, Count() + 1);
  DoInsert(index, line);
}

void TStrings::Delete(int index) {
  Check(index, Count());
  DoDelete(index);
}

int TStrings::IndexOf(const std::string& line) const {
  for (int i = 0, n = Count(); i < n; ++i)
    if (DoGet(i) == line) return i;
  return -1;
}

std::string TStrings::Text() const {
  std::string out;
  for (int i = 0, n = Count(); i < n; ++i) {
    out += DoGet(i);
    out += "\r\n";
  }
  return out;
}

void TStrings::SetText(const std::string& text) {
  Clear();
  AddStrings(platform::SplitLines(text));
}

void TStrings::AddStrings(const std::vector<std::string>& lines) {
  if (!lines.empty()) DoInsertMany(Count(), lines);
}

void TStrings::DoInsertMany(int index, const std::vector<std::string>& lines) {
  for (const auto& l : lines) DoInsert(index++, l);
}

void TStrings::Assign(const TStrings& other) {
  if (&other == this) return;
  std::vector<std::string> lines = other.ToVector();
  Clear();
  AddStrings(lines);
}

void TStrings::Assign(const platform::Strings& other) {
  Clear();
  AddStrings(other.Lines());
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> out;
  for (int i = 0, n = Count(); i < n; ++i) out.push_back(DoGet(i));
  return out;
}

bool TStrings::SaveToFile(const std::string& path) const {
  platform::Strings s;
  for (int i = 0, n = Count(); i < n; ++i) s.Add(DoGet(i));
  return s.SaveToFile(path);
}

bool TStrings::LoadFromFile(const std::string& path) {
  platform::Strings s;
  if (!s.LoadFromFile(path)) return false;
  Assign(s);
  return true;
}

namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

}  // namespace

int CompareListText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = uint8_t(FoldCase(a[i])), y = uint8_t(FoldCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// The first index whose entry does not come before line (after: whose entry
// comes after it), in a list sorted by CompareListText.
int SortedBound(const TStrings& list, const std::string& line, bool after) {
  int low = 0, high = list.Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    const int order = CompareListText(list[mid], line);
    if (order < 0 || (after && order == 0)) low = mid + 1;
    else high = mid;
  }
  return low;
}

}  // namespace

int SortedIndexOf(const TStrings& list, const std::string& line, bool& found) {
  const int index = SortedBound(list, line, false);
  found = index < list.Count() && CompareListText(list[index], line) == 0;
  return index;
}

int SortedAddIndex(const TStrings& list, const std::string& line) { return SortedBound(list, line, true); }

void SortListText(std::vector<std::string>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return CompareListText(a, b) < 0; });
}

// ---- TStringList ----

void TStringList::CheckUnsorted() const {
  if (sorted_) throw std::logic_error("Operation not allowed on sorted list");
}

void TStringList::SetSorted(bool on) {
  if (on && !sorted_) SortListText(lines_);
  sorted_ = on;
}

bool TStringList::Find(const std::string& line, int& index) const {
  bool found = false;
  index = SortedIndexOf(*this, line, found);
  return found;
}

void TStringList::DoPut(int i, const std::string& s) {
  CheckUnsorted();
  lines_[size_t(i)] = s;
}

void TStringList::DoInsert(int i, const std::string& s) {
  CheckUnsorted();
  lines_.insert(lines_.begin() + i, s);
}

void TStringList::DoInsertMany(int index, const std::vector<std::string>& lines) {
  if (!sorted_) {
    lines_.insert(lines_.begin() + index, lines.begin(), lines.end());
    return;
  }
  for (const std::string& l : lines) DoAdd(l);
}

int TStringList::DoAdd(const std::string& line) {
  if (!sorted_) {
    lines_.push_back(line);
    return Count() - 1;
  }
  int index = 0;
  if (Find(line, index)) {
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw std::logic_error("String list does not allow duplicates");
    index = SortedAddIndex(*this, line);
  }
  lines_.insert(lines_.begin() + index, line);
  return index;
}

}  // namespace vcl
