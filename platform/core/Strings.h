// A line list with the class library's TStrings rules: Text joins lines with
// CR LF, setting Text splits at CR LF, LF or CR, and a trailing line break
// adds no empty line. Lines are Windows-1252 bytes.
#pragma once
#include <string>
#include <vector>

namespace platform {

class Strings {
 public:
  Strings() = default;
  int Count() const { return int(lines_.size()); }
  const std::string& operator[](int i) const { return lines_.at(size_t(i)); }
  std::string& operator[](int i) { return lines_.at(size_t(i)); }
  int Add(const std::string& line) { lines_.push_back(line); return Count() - 1; }
  void Insert(int index, const std::string& line) { lines_.insert(lines_.begin() + index, line); }
  void Delete(int index) { lines_.erase(lines_.begin() + index); }
  void Clear() { lines_.clear(); }
  int IndexOf(const std::string& line) const;
  // Lines joined, each followed by CR LF.
  std::string Text() const;
  void SetText(const std::string& text);
  // Adds the lines of a text (split as SetText does).
  void AddText(const std::string& text);
  const std::vector<std::string>& Lines() const { return lines_; }
  bool SaveToFile(const std::string& path) const;  // written safely (temp + rename)
  bool LoadFromFile(const std::string& path);

 private:
  std::vector<std::string> lines_;
};

// Splits a text into lines by the TStrings rules.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace platform
