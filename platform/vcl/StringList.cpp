#include "platform/vcl/StringList.h"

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

int TStrings::Add(const std::string& line) {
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

}  // namespace vcl
