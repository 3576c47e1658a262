// Compares text with a golden file line by line, so that a failure names
// the first line that differs.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Entries that hold line feeds count as several lines.
inline std::string JoinEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& entry : entries) text += entry + "\n";
  return text;
}

inline ::testing::AssertionResult MatchesFile(const std::string& text, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return ::testing::AssertionFailure() << "cannot read " << path;
  const std::string expected((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::string> got = SplitLines(text), want = SplitLines(expected);
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string g = i < got.size() ? got[i] : "<no line>";
    const std::string w = i < want.size() ? want[i] : "<no line>";
    if (g != w)
      return ::testing::AssertionFailure() << path << " line " << i + 1 << ":\n  written:  \"" << g
                                           << "\"\n  expected: \"" << w << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace golden
