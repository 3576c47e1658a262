// The README's table of which code may include which, checked against the
// #include lines of the program folders, so that the rules and the code stay
// true together.
//
// The table has the header "| code | may include |". Each row names, in
// backticks, the paths it applies to (a folder, or a file without its
// extension) and the paths that code may include; the words "but not" start
// the paths taken out of those. A file follows the row with the longest path
// that covers it, and may always include the files that follow the same path
// of the same row (a part of its folder with a row of its own only where
// listed).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct Rule {
  std::string code;
  std::vector<std::string> allowed, denied;
};

// The folders of the programs and their libraries; tests/ and bench/ may
// include what they test.
const std::vector<std::string> kProgramFolders = {"platform", "common", "vesk", "rb7", "p2gateway"};

// True when the path is the prefix itself, lies below it, or is the file
// the prefix names with an extension ("a/Firmware" covers "a/Firmware.h").
bool Covers(const std::string& prefix, const std::string& path) {
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/' || path[prefix.size()] == '.';
}

// The paths written in backticks, without a trailing "/".
std::vector<std::string> Quoted(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('`'); open != std::string::npos; open = text.find('`', open)) {
    const size_t close = text.find('`', open + 1);
    if (close == std::string::npos) break;
    std::string path = text.substr(open + 1, close - open - 1);
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (!path.empty()) out.push_back(path);
    open = close + 1;
  }
  return out;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string t = line.substr(line.find('|') + 1);
  std::stringstream in(t);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  return cells;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads the rule table; empty with *error set when there is none or a row
// cannot be read.
std::vector<Rule> ReadRules(std::istream& in, std::string* error) {
  std::vector<Rule> rules;
  std::string line;
  bool inTable = false;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string t = Trim(line);
    if (!inTable) {
      const std::vector<std::string> cells = Cells(t);
      if (t.rfind('|', 0) == 0 && cells.size() >= 2 && Trim(cells[0]) == "code" && Trim(cells[1]) == "may include") {
        inTable = true;
        std::getline(in, line);  // the |---| line
        ++number;
      }
      continue;
    }
    if (t.rfind('|', 0) != 0) break;
    std::vector<std::string> cells = Cells(t);
    std::vector<std::string> codes = cells.empty() ? std::vector<std::string>{} : Quoted(cells[0]);
    if (cells.size() < 2 || codes.empty()) {
      *error = "README line " + std::to_string(number) + " is not a rule: " + line;
      return {};
    }
    size_t butNot = cells[1].find("but not");
    std::vector<std::string> allowed = Quoted(cells[1].substr(0, butNot));
    std::vector<std::string> denied =
        butNot == std::string::npos ? std::vector<std::string>{} : Quoted(cells[1].substr(butNot));
    for (const std::string& code : codes) rules.push_back({code, allowed, denied});
  }
  if (rules.empty()) *error = "the README has no table headed | code | may include |";
  return rules;
}

const Rule* RuleFor(const std::vector<Rule>& rules, const std::string& path) {
  const Rule* best = nullptr;
  for (const Rule& r : rules)
    if (Covers(r.code, path) && (!best || r.code.size() > best->code.size())) best = &r;
  return best;
}

bool Allows(const std::vector<Rule>& rules, const Rule& rule, const std::string& target) {
  const Rule* owner = RuleFor(rules, target);
  if (owner && owner->code == rule.code) return true;
  auto covers = [&](const std::string& p) { return Covers(p, target); };
  if (std::any_of(rule.denied.begin(), rule.denied.end(), covers)) return false;
  return std::any_of(rule.allowed.begin(), rule.allowed.end(), covers);
}

// The name an #include line gives (between <> or ""), or "" for a line
// that is no include.
std::string IncludedName(const std::string& line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string::npos || line[at] != '#') return {};
  at = line.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
  at = line.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return {};
  const size_t end = line.find(line[at] == '"' ? '"' : '>', at + 1);
  return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

bool IsSource(const fs::path& file) {
  static const char* const kinds[] = {".h", ".hpp", ".c", ".cc", ".cpp"};
  const std::string ext = file.extension().string();
  return std::find(std::begin(kinds), std::end(kinds), ext) != std::end(kinds);
}

// The header an include line names, relative to the root: a path that
// starts with a folder of the root is one, else a file beside the including
// one. Empty for a header that is not the project's (a system header, a
// generated one).
std::string IncludeTarget(const fs::path& root, const std::string& file, const std::string& named) {
  const size_t slash = named.find('/');
  if (slash != std::string::npos && slash > 0 && named.compare(0, 2, "..") != 0 &&
      fs::is_directory(root / named.substr(0, slash)))
    return named;
  const fs::path local = (root / file).parent_path() / named;
  if (!fs::exists(local)) return {};
  return fs::relative(fs::weakly_canonical(local), fs::weakly_canonical(root)).generic_string();
}

// One line per include that the rules do not allow, and per file that no
// rule covers.
std::vector<std::string> CheckTree(const fs::path& root, const std::vector<Rule>& rules,
                                   const std::vector<std::string>& folders) {
  std::vector<std::string> problems;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string file = fs::relative(entry.path(), root).generic_string();
      if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
      const Rule* rule = RuleFor(rules, file);
      if (!rule) {
        problems.push_back(file + ": no rule covers it");
        continue;
      }
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string named = IncludedName(line);
        if (named.empty()) continue;
        const std::string target = IncludeTarget(root, file, named);
        if (!target.empty() && !Allows(rules, *rule, target))
          problems.push_back(file + ":" + std::to_string(number) + ": includes " + target + ", which the rule of " +
                             rule->code + " does not allow");
      }
    }
  }
  std::sort(problems.begin(), problems.end());
  return problems;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

}  // namespace

TEST(IncludeRules, ProgramFoldersIncludeOnlyWhatTheReadmeAllows) {
  const fs::path root = SOURCE_ROOT;
  std::ifstream readme(root / "README.md");
  ASSERT_TRUE(readme) << "README.md not found in " << root;
  std::string error;
  const std::vector<Rule> rules = ReadRules(readme, &error);
  ASSERT_FALSE(rules.empty()) << error;
  EXPECT_EQ(Lines(CheckTree(root, rules, kProgramFolders)), "");
}

TEST(IncludeRules, TheCheckFindsEachKindOfBreach) {
  const std::string table =
      "Intro text with a stray | bar.\n"
      "\n"
      "| code | may include |\n"
      "|---|---|\n"
      "| `base` | nothing |\n"
      "| `lib` | `base` but not `base/Qt` |\n"
      "| `lib/widgets` | `lib`, `base` |\n"
      "| `app/` | `lib`, `base`, `app/engine` but not `lib/widgets` |\n"
      "| `app/Form` | `lib/widgets` |\n"
      "| `app/engine`, `app/tools` | `base` |\n"
      "\n"
      "| other | table |\n";
  std::istringstream in(table);
  std::string error;
  const std::vector<Rule> rules = ReadRules(in, &error);
  ASSERT_EQ(rules.size(), 7u) << error;

  testsupport::TempFolder tree("includerules");
  ASSERT_FALSE(tree.Path().empty());
  const fs::path root = tree.Path();
  for (const char* f : {"lib/B.h", "lib/Local.h", "lib/widgets/W.h", "base/Clock.h", "base/Qt.h", "base/QtExtra.h",
                        "app/Main.h", "app/engine/E.h", "tests/T.h"})
    WriteFile(root / f, "#pragma once\n");
  const std::vector<std::string> checked = {"lib", "base", "app", "other"};

  struct Case {
    const char* file;
    const char* line;
    const char* problem;  // "" when the include is allowed
  };
  const Case cases[] = {
      {"lib/A.cpp", "#include \"lib/B.h\"", ""},                                  // its own code
      {"lib/A.cpp", "#include \"base/Clock.h\"", ""},                             // a path its row allows
      {"lib/A.cpp", " \t#  include \"app/Main.h\"", "includes app/Main.h"},       // blanks and tabs
      {"lib/A.cpp", "#include \"lib/widgets/W.h\"", "includes lib/widgets/W.h"},  // a part with a row of its own
      {"lib/A.cpp", "#include \"base/Qt.h\"", "includes base/Qt.h"},              // "but not" names a file
      {"lib/A.cpp", "#include \"base/QtExtra.h\"", ""},                           // a name that only starts alike
      {"lib/A.cpp", "#include <app/Main.h>", "includes app/Main.h"},              // not allowed, angle brackets
      {"lib/A.cpp", "#include \"tests/T.h\"", "includes tests/T.h"},              // a folder that is not checked
      {"lib/A.cpp", "// #include \"app/Main.h\"", ""},                            // a comment
      {"lib/A.cpp", "#include <QString>", ""},                                    // not the project's
      {"lib/A.cpp", "#include \"Local.h\"", ""},                                  // beside it
      {"lib/A.cpp", "#include \"../app/Main.h\"", "includes app/Main.h"},         // a relative path leaving the folder
      {"lib/widgets/X.cpp", "#include \"lib/B.h\"", ""},                          // the longer row holds
      {"base/X.cpp", "#include \"lib/B.h\"", "includes lib/B.h"},                 // "nothing"
      {"app/engine/X.cpp", "#include \"lib/B.h\"", "includes lib/B.h"},           // a sub-folder's own row
      {"app/X.cpp", "#include \"app/engine/E.h\"", ""},                           // ... where listed
      {"app/X.cpp", "#include \"lib/widgets/W.h\"", "includes lib/widgets/W.h"},  // "but not" beats a listed path
      {"app/Form.cpp", "#include \"lib/widgets/W.h\"", ""},                       // a row for one file
      {"app/Form.h", "#include \"lib/B.h\"", "includes lib/B.h"},                 // ... holds for its header too
      {"app/tools/X.cpp", "#include \"base/Clock.h\"", ""},                       // the second path of a row
      {"app/tools/X.cpp", "#include \"lib/B.h\"", "includes lib/B.h"},
      {"other/X.cpp", "#include \"base/Clock.h\"", "no rule covers it"},  // a file no row covers
  };
  for (const Case& c : cases) {
    WriteFile(root / c.file, std::string("// one include\n") + c.line + "\n");
    const std::string found = Lines(CheckTree(root, rules, checked));
    if (*c.problem) {
      EXPECT_NE(found.find(std::string(c.file) + ":"), std::string::npos) << c.file << " " << c.line << "\n" << found;
      EXPECT_NE(found.find(c.problem), std::string::npos) << c.file << " " << c.line << "\n" << found;
    } else {
      EXPECT_EQ(found, "") << c.file << " " << c.line;
    }
    fs::remove(root / c.file);
  }
}

TEST(IncludeRules, AReadmeWithoutARuleTableOrWithABrokenRowIsAnError) {
  const char* const texts[] = {
      "# Title\n\nNo table here.\n",
      "| code | includes |\n|---|---|\n| `a` | `b` |\n",
      "| code | may include |\n|---|---|\n| a, without ticks | `b` |\n",
  };
  for (const char* text : texts) {
    std::istringstream in(text);
    std::string error;
    EXPECT_TRUE(ReadRules(in, &error).empty()) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}
