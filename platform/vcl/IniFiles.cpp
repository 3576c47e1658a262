#include "platform/vcl/IniFiles.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/core/SafeFile.h"
#include "platform/core/Text.h"

namespace vcl {

namespace {

using platform::TrimWhiteSpace;

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// "[name]" lines open a section.
std::optional<std::string> SectionOf(const std::string& line) {
  std::string t = TrimWhiteSpace(line);
  if (t.size() >= 2 && t.front() == '[') {
    size_t close = t.find(']');
    if (close != std::string::npos) return TrimWhiteSpace(t.substr(1, close - 1));
  }
  return std::nullopt;
}

// "key=value" lines; comments (";") and other lines hold no key.
std::optional<std::pair<std::string, std::string>> EntryOf(const std::string& line) {
  std::string t = TrimWhiteSpace(line);
  if (t.empty() || t[0] == ';') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return std::make_pair(TrimWhiteSpace(t.substr(0, eq)), TrimWhiteSpace(t.substr(eq + 1)));
}

std::string Unquoted(const std::string& v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

struct Range {
  size_t header;  // line of "[section]"
  size_t end;     // first line after the section
};

std::optional<Range> Find(const std::vector<std::string>& lines, const std::string& section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto s = SectionOf(lines[i]);
    if (!s || !SameName(*s, TrimWhiteSpace(section))) continue;
    size_t j = i + 1;
    while (j < lines.size() && !SectionOf(lines[j])) ++j;
    return Range{i, j};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const std::vector<std::string>& lines, const Range& r, const std::string& key) {
  for (size_t i = r.header + 1; i < r.end; ++i) {
    auto e = EntryOf(lines[i]);
    if (e && SameName(e->first, TrimWhiteSpace(key))) return i;
  }
  return std::nullopt;
}

}  // namespace

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {}

std::vector<std::string> TIniFile::Load() const {
  if (held_) return *held_;
  std::string text;
  if (!platform::ReadWholeFile(fileName_, text)) return {};
  return platform::SplitLines(text);
}

void TIniFile::Save(const std::vector<std::string>& lines) {
  if (held_) held_ = lines;
  else WriteLines(lines);
}

void TIniFile::WriteLines(const std::vector<std::string>& lines) const {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  if (!platform::WriteFileAtomically(fileName_, text))
    throw std::runtime_error("Unable to write to " + fileName_);
}

void TIniFile::HoldInMemory() {
  onFile_ = Load();
  held_ = onFile_;
}

void TIniFile::UpdateFile() {
  if (!held_ || *held_ == onFile_) return;
  WriteLines(*held_);
  onFile_ = *held_;
}

TMemIniFile::TMemIniFile(std::string fileName) : TIniFile(std::move(fileName)) { HoldInMemory(); }

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  auto lines = Load();
  auto r = Find(lines, section);
  if (!r) return def;
  auto k = FindKey(lines, *r, key);
  if (!k) return def;
  return Unquoted(EntryOf(lines[*k])->second);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string s = ReadString(section, key, "");
  if (s.empty()) return def;
  bool negative = false;
  size_t i = 0;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return def;
  long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) d = std::tolower(c) - 'a' + 10;
    else return def;
    v = v * base + d;
    if (v > 0xFFFFFFFFLL) return def;
  }
  if (base == 10 && v > (negative ? 2147483648LL : 2147483647LL)) return def;
  return negative ? int(-v) : int(uint32_t(v));
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  auto lines = Load();
  std::string entry = TrimWhiteSpace(key) + "=" + value;
  auto r = Find(lines, section);
  if (!r) {
    lines.push_back("[" + TrimWhiteSpace(section) + "]");
    lines.push_back(entry);
  } else if (auto k = FindKey(lines, *r, key)) {
    lines[*k] = entry;
  } else {
    // After the section's last non-blank line.
    size_t at = r->end;
    while (at > r->header + 1 && TrimWhiteSpace(lines[at - 1]).empty()) --at;
    lines.insert(lines.begin() + long(at), entry);
  }
  Save(lines);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::EraseSection(const std::string& section) {
  auto lines = Load();
  auto r = Find(lines, section);
  if (!r) return;
  lines.erase(lines.begin() + long(r->header), lines.begin() + long(r->end));
  Save(lines);
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  auto lines = Load();
  auto r = Find(lines, section);
  if (!r) return;
  auto k = FindKey(lines, *r, key);
  if (!k) return;
  lines.erase(lines.begin() + long(*k));
  Save(lines);
}

bool TIniFile::SectionExists(const std::string& section) const {
  TStringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  auto lines = Load();
  auto r = Find(lines, section);
  return r && FindKey(lines, *r, key).has_value();
}

void TIniFile::ReadSection(const std::string& section, TStrings& keys) const {
  keys.Clear();
  auto lines = Load();
  auto r = Find(lines, section);
  if (!r) return;
  for (size_t i = r->header + 1; i < r->end; ++i)
    if (auto e = EntryOf(lines[i])) keys.Add(e->first);
}

void TIniFile::ReadSections(TStrings& sections) const {
  sections.Clear();
  for (const auto& l : Load())
    if (auto s = SectionOf(l)) sections.Add(*s);
}

void TIniFile::ReadSectionValues(const std::string& section, TStrings& out) const {
  out.Clear();
  auto lines = Load();
  auto r = Find(lines, section);
  if (!r) return;
  for (size_t i = r->header + 1; i < r->end; ++i)
    if (auto e = EntryOf(lines[i])) out.Add(e->first + "=" + Unquoted(e->second));
}

}  // namespace vcl
