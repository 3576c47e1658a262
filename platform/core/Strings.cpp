#include "platform/core/Strings.h"

#include "platform/core/SafeFile.h"

#include <fstream>
#include <sstream>

namespace platform {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++i;
      continue;
    }
    cur.push_back(c);
    ++i;
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

int Strings::IndexOf(const std::string& line) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i] == line) return int(i);
  return -1;
}

std::string Strings::Text() const {
  std::string out;
  for (const auto& l : lines_) { out += l; out += "\r\n"; }
  return out;
}

void Strings::SetText(const std::string& text) { lines_ = SplitLines(text); }

void Strings::AddText(const std::string& text) {
  for (auto& l : SplitLines(text)) lines_.push_back(std::move(l));
}

bool Strings::SaveToFile(const std::string& path) const { return WriteFileAtomically(path, Text()); }

bool Strings::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  SetText(ss.str());
  return true;
}

}  // namespace platform
