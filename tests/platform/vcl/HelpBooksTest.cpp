// The editors' help books: every help topic that an editor's code passes
// has its page "<topic>.html" in that editor's book, every link of every
// page leads to a page (and anchor) of the same book, and the contents page
// leads to every page.
//
// The topics are read from the code itself, so that a topic added to a form
// is missed by no copied list. The reader knows the forms the code gives a
// topic in: the argument of SetHelpContext and ShowContext, int variables
// and constants whose name says "help" (with their later assignments), int
// functions whose name says "help" (their returns), int parameters whose
// name says "help" (the arguments of every call), and tables of structs with
// such a member (that member in every row). Of a conditional it takes the
// results. A topic it cannot read (a name that does not say "help", a sum)
// fails the test at its place in the code: give such a topic a help-named
// constant or table.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using Topics = std::map<int, std::string>;  // topic -> first place in the code

struct Reading {
  Topics topics;
  std::vector<std::string> unreadable;  // "place: expression"
};

// The code without comments, and string and character literals emptied (the
// quotes stay), so that brackets balance and no text reads as code.
std::string CodeOnly(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    if (s.compare(i, 2, "//") == 0) {
      i = s.find('\n', i);
      if (i == std::string::npos) i = n;
    } else if (s.compare(i, 2, "/*") == 0) {
      size_t e = s.find("*/", i + 2);
      for (size_t k = i; k < (e == std::string::npos ? n : e + 2); ++k)
        if (s[k] == '\n') out += '\n';
      i = e == std::string::npos ? n : e + 2;
    } else if (s[i] == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !(std::isalnum(uint8_t(s[i - 1])) || s[i - 1] == '_'))) {
      size_t open = s.find('(', i + 2);
      std::string end = ")" + s.substr(i + 2, open - i - 2) + "\"";
      size_t e = s.find(end, open);
      e = e == std::string::npos ? n : e + end.size();
      out += "\"\"";
      for (size_t k = i; k < e; ++k)
        if (s[k] == '\n') out += '\n';
      i = e;
    } else if (s[i] == '"' || (s[i] == '\'' && !(i > 0 && std::isxdigit(uint8_t(s[i - 1])) && i + 1 < n &&
                                                  std::isxdigit(uint8_t(s[i + 1]))))) {
      const char q = s[i++];
      while (i < n && s[i] != q) i += s[i] == '\\' ? 2 : 1;
      out += q;
      out += q;
      ++i;
    } else {
      out += s[i++];
    }
  }
  return out;
}

bool IsOpen(char c) { return c == '(' || c == '[' || c == '{'; }
bool IsClose(char c) { return c == ')' || c == ']' || c == '}'; }

// The position of the bracket that closes the one at `open`.
size_t Closing(const std::string& s, size_t open) {
  int depth = 0;
  for (size_t i = open; i < s.size(); ++i) {
    if (IsOpen(s[i])) ++depth;
    if (IsClose(s[i]) && --depth == 0) return i;
  }
  return std::string::npos;
}

// The parts of a list separated by `sep` outside brackets.
std::vector<std::string> TopLevelSplit(const std::string& s, char sep = ',') {
  std::vector<std::string> parts(1);
  int depth = 0;
  for (char c : s) {
    if (IsOpen(c)) ++depth;
    if (IsClose(c)) --depth;
    if (c == sep && depth == 0)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The expression from `from` to the end of its initialiser, assignment or
// argument: the next ',' or ';' outside brackets, or a bracket it did not open.
std::string ExpressionAt(const std::string& s, size_t from) {
  int depth = 0;
  size_t i = from;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (IsOpen(c)) ++depth;
    if (IsClose(c) && --depth < 0) break;
    if ((c == ',' || c == ';') && depth == 0) break;
  }
  return s.substr(from, i - from);
}

// The values an expression can give: both results of a conditional, else
// the expression itself.
std::vector<std::string> Results(const std::string& e) {
  int depth = 0;
  for (size_t k = 0; k < e.size(); ++k) {
    if (IsOpen(e[k])) ++depth;
    if (IsClose(e[k])) --depth;
    if (e[k] != '?' || depth != 0) continue;
    int d = 0, nested = 0;
    for (size_t m = k + 1; m < e.size(); ++m) {
      const char c = e[m];
      if (IsOpen(c)) ++d;
      if (IsClose(c)) --d;
      if (d != 0) continue;
      if (c == '?') ++nested;
      if (c != ':') continue;
      if ((m + 1 < e.size() && e[m + 1] == ':') || e[m - 1] == ':') continue;  // a scope
      if (nested-- > 0) continue;
      std::vector<std::string> r = Results(e.substr(k + 1, m - k - 1));
      for (const std::string& x : Results(e.substr(m + 1))) r.push_back(x);
      return r;
    }
    break;
  }
  return {e};
}

bool SaysHelp(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("help") != std::string::npos;
}

class Reader {
 public:
  explicit Reader(Reading& out) : out_(out) {}

  void Add(const std::string& place, const std::string& text) { files_.push_back({place, CodeOnly(text)}); }

  void Read() {
    CollectHelpParameters();
    for (const File& f : files_) {
      ReadCalls(f);
      ReadIntDeclarations(f);
      ReadTables(f);
    }
    for (const File& f : files_) ReadAssignments(f);
  }

 private:
  struct File {
    std::string place, code;
  };
  struct Parameter {
    std::string function;
    size_t index;
    const File* only;  // calls in this file only (nullptr: in every file)
  };

  static std::string Place(const File& f, size_t at) {
    return f.place + ":" + std::to_string(std::count(f.code.begin(), f.code.begin() + at, '\n') + 1);
  }

  // Takes the topics of an expression that gives a topic.
  void Take(const std::string& expression, const std::string& place) {
    static const std::regex subscript(R"(\[[^\]]*\])");
    static const std::regex number(R"(\b\d+\b)");
    // A name that is not followed by "->", "." or "::" is the one read.
    static const std::regex name(R"(([A-Za-z_]\w*)(?!\s*(->|\.|::|\w)))");
    for (const std::string& r : Results(expression)) {
      const std::string e = std::regex_replace(r, subscript, "");
      for (std::sregex_iterator it(e.begin(), e.end(), number), end; it != end; ++it)
        if (int v = std::stoi(it->str())) out_.topics.emplace(v, place);
      bool readable = !std::all_of(e.begin(), e.end(), [](unsigned char c) { return std::isspace(c); });
      for (std::sregex_iterator it(e.begin(), e.end(), name), end; it != end; ++it) {
        const std::string id = it->str(1);
        // A help request's own topic is passed on as it came.
        if (!SaysHelp(id) && id != "Data" && id != "data") readable = false;
      }
      static const std::regex arithmetic(R"([-+*/%](?!>))");
      if (std::regex_search(e, arithmetic)) readable = false;
      if (!readable) out_.unreadable.push_back(place + ": " + std::regex_replace(r, std::regex(R"(\s+)"), " "));
    }
  }

  // SetHelpContext(topic), ShowContext(topic).
  void ReadCalls(const File& f) {
    static const std::regex call(R"(\b(SetHelpContext|ShowContext)\s*\()");
    for (std::sregex_iterator it(f.code.begin(), f.code.end(), call), end; it != end; ++it) {
      const size_t open = it->position() + it->length() - 1;
      const size_t close = Closing(f.code, open);
      Take(f.code.substr(open + 1, close - open - 1), Place(f, it->position()));
    }
  }

  // int declarations: help-named variables and constants with their
  // initialisers (one declaration may name several), and the returns of
  // help-named int functions.
  void ReadIntDeclarations(const File& f) {
    static const std::regex declarator(R"(^\s*((\w+::)*(\w+))\s*)");
    static const std::regex intType(R"(\bint\s+)");
    const std::string& s = f.code;
    for (std::sregex_iterator it(s.begin(), s.end(), intType), end; it != end; ++it) {
      size_t at = it->position() + it->length();
      for (;;) {
        std::smatch m;
        const std::string rest = s.substr(at, 200);
        if (!std::regex_search(rest, m, declarator)) break;
        const std::string id = m.str(3);
        size_t next = at + m.length();
        if (next < s.size() && s[next] == '(') {
          if (SaysHelp(id)) ReadFunction(f, next);
          break;
        }
        if (SaysHelp(id)) intNames_.insert(id);
        while (next < s.size() && s[next] == '[') next = Closing(s, next) + 1;
        while (next < s.size() && std::isspace(uint8_t(s[next]))) ++next;
        if (next >= s.size()) break;
        std::string value;
        if (s[next] == '=' && s.compare(next, 2, "==") != 0) {
          value = ExpressionAt(s, next + 1);
          next += 1 + value.size();
        } else if (s[next] == '{') {
          const size_t close = Closing(s, next);
          value = s.substr(next, close - next + 1);
          next = close + 1;
        }
        if (!value.empty() && SaysHelp(id)) {
          // A brace list gives each of its items.
          const size_t b = value.find_first_not_of(" \t\n");
          if (b != std::string::npos && value[b] == '{') {
            for (const std::string& item : TopLevelSplit(value.substr(b + 1, value.rfind('}') - b - 1)))
              Take(item, Place(f, at));
          } else {
            Take(value, Place(f, at));
          }
        }
        if (next >= s.size() || s[next] != ',') break;
        at = next + 1;
      }
    }
  }

  // The returns of an int function whose name says "help", when its body
  // follows (`open` is its parameter list).
  void ReadFunction(const File& f, size_t open) {
    const std::string& s = f.code;
    size_t i = Closing(s, open) + 1;
    static const std::regex qualifiers(R"(^(\s|const\b|override\b|noexcept\b|final\b)*)");
    std::smatch m;
    const std::string rest = s.substr(i, 100);
    if (std::regex_search(rest, m, qualifiers)) i += m.length();
    if (i >= s.size() || s[i] != '{') return;
    const size_t close = Closing(s, i);
    static const std::regex ret(R"(\breturn\b([^;]*);)");
    const std::string body = s.substr(i, close - i);
    for (std::sregex_iterator it(body.begin(), body.end(), ret), end; it != end; ++it)
      Take(it->str(1), Place(f, i + it->position()));
  }

  // Later assignments to the help-named int variables.
  void ReadAssignments(const File& f) {
    static const std::regex assign(R"(\b(\w+)\s*=(?!=))");
    const std::string& s = f.code;
    for (std::sregex_iterator it(s.begin(), s.end(), assign), end; it != end; ++it) {
      if (!intNames_.count(it->str(1))) continue;
      const size_t from = it->position() + it->length();
      Take(ExpressionAt(s, from), Place(f, it->position()));
    }
  }

  // Functions, constructors and lambdas with a help-named int parameter.
  void CollectHelpParameters() {
    static const std::regex declaration(R"((?:\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*|\b(\w+)\s*)\(([^()]*)\))");
    static const std::regex parameter(R"(^\s*(?:const\s+)?int\s+(\w+)\s*(?:=\s*([^,]*))?\s*$)");
    for (const File& f : files_) {
      const bool header = f.place.size() > 2 && f.place.compare(f.place.size() - 2, 2, ".h") == 0;
      for (std::sregex_iterator it(f.code.begin(), f.code.end(), declaration), end; it != end; ++it) {
        const bool lambda = (*it)[1].matched;
        const std::string function = lambda ? it->str(1) : it->str(2);
        const std::vector<std::string> params = TopLevelSplit(it->str(3));
        for (size_t k = 0; k < params.size(); ++k) {
          std::smatch m;
          if (!std::regex_match(params[k], m, parameter) || !SaysHelp(m.str(1))) continue;
          if (m[2].matched) Take(m.str(2), Place(f, it->position()));
          parameters_.push_back({function, k, header && !lambda ? nullptr : &f});
        }
      }
    }
    for (const Parameter& p : parameters_)
      for (const File& f : files_) {
        if (p.only && p.only != &f) continue;
        const std::regex call("\\b" + p.function + "\\s*\\(");
        for (std::sregex_iterator it(f.code.begin(), f.code.end(), call), end; it != end; ++it) {
          const size_t open = it->position() + it->length() - 1;
          const std::vector<std::string> args =
              TopLevelSplit(f.code.substr(open + 1, Closing(f.code, open) - open - 1));
          if (p.index >= args.size()) continue;
          if (std::regex_search(args[p.index], std::regex(R"(^\s*(const\s+)?int\s+\w+)"))) continue;  // itself
          Take(args[p.index], Place(f, it->position()));
        }
      }
  }

  // Rows of tables of a struct with a help-named int member.
  void ReadTables(const File& f) {
    static const std::regex structure(R"(\bstruct\s*\w*\s*\{([^{}]*)\})");
    static const std::regex member(R"(^\s*(?:const\s+)?int\s+(\w+)\s*(?:=.*)?$)");
    const std::string& s = f.code;
    for (std::sregex_iterator it(s.begin(), s.end(), structure), end; it != end; ++it) {
      std::vector<std::string> members;
      for (const std::string& m : TopLevelSplit(it->str(1), ';'))
        if (m.find_first_not_of(" \t\n") != std::string::npos) members.push_back(m);
      size_t help = members.size();
      for (size_t k = 0; k < members.size(); ++k) {
        std::smatch m;
        if (std::regex_match(members[k], m, member) && SaysHelp(m.str(1))) help = k;
      }
      if (help == members.size()) continue;
      for (size_t b = s.find('{'); b != std::string::npos; b = s.find('{', b + 1)) {
        const size_t close = Closing(s, b);
        if (close == std::string::npos) break;
        const std::vector<std::string> items = TopLevelSplit(s.substr(b + 1, close - b - 1));
        if (items.size() != members.size()) continue;
        static const std::regex literal(R"(^\s*\d+\s*$)");
        if (std::regex_match(items[help], literal)) Take(items[help], Place(f, b));
      }
    }
  }

  Reading& out_;
  std::vector<File> files_;
  std::vector<Parameter> parameters_;
  std::set<std::string> intNames_;
};

std::string ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// The topics the code below `folder` passes (its own help book aside).
Reading ReadEditor(const std::string& folder) {
  Reading reading;
  Reader reader(reading);
  const QString root = QString::fromStdString(std::string(SOURCE_ROOT) + "/");
  QDirIterator it(root + QString::fromStdString(folder), {"*.cpp", "*.h"}, QDir::Files,
                  QDirIterator::Subdirectories);
  std::vector<QString> files;
  while (it.hasNext()) files.push_back(it.next());
  std::sort(files.begin(), files.end());
  for (const QString& path : files) {
    const QString relative = QDir(root).relativeFilePath(path);
    if (relative.startsWith(QString::fromStdString(folder) + "/help/")) continue;
    reader.Add(relative.toStdString(), ReadText(path));
  }
  reader.Read();
  return reading;
}

Reading ReadSnippet(const std::string& code) {
  Reading reading;
  Reader reader(reading);
  reader.Add("snippet.cpp", code);
  reader.Read();
  return reading;
}

std::set<int> TopicNumbers(const Reading& r) {
  std::set<int> n;
  for (const auto& [topic, place] : r.topics) n.insert(topic);
  return n;
}

// ---- the reader itself: each form the code gives a topic in ----

struct SnippetCase {
  const char* form;
  const char* code;
  std::set<int> topics;
  bool readable;
};

class HelpTopicReader : public ::testing::TestWithParam<SnippetCase> {};

TEST_P(HelpTopicReader, FindsTheTopicsOfEachForm) {
  const SnippetCase& c = GetParam();
  const Reading r = ReadSnippet(c.code);
  EXPECT_EQ(TopicNumbers(r), c.topics) << c.form;
  EXPECT_EQ(r.unreadable.empty(), c.readable) << c.form << ": " << ::testing::PrintToString(r.unreadable);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HelpTopicReader,
    ::testing::Values(
        SnippetCase{"literal", "void F() { box->SetHelpContext(401); }", {401}, true},
        SnippetCase{"conditional results, not its conditions",
                    "void F() { b->SetHelpContext(i == 0 ? 136 : i == 1 ? 165 : 105); }", {105, 136, 165}, true},
        SnippetCase{"constants of one declaration",
                    "constexpr int kHelpA = 222, kHelpB = 302;\nvoid F() { x->SetHelpContext(kHelpA); }", {222, 302},
                    true},
        SnippetCase{"table constant by subscript",
                    "void F() { static constexpr int TabHelp[] = {918, 919, 920};\n"
                    "  t->SetHelpContext(TabHelp[std::clamp(tab, 0, 2)]); }",
                    {918, 919, 920}, true},
        SnippetCase{"help function's returns",
                    "int TForm::HelpTopic() const {\n switch (k) { case A: return 810; default: return 808; }\n}\n"
                    "void TForm::HelpBtnClick() { vcl::HelpService().ShowContext(HelpTopic()); }",
                    {808, 810}, true},
        SnippetCase{"help parameter of a function", "QLabel* Label(QWidget* p, const char* n, int help = 0) {\n"
                                                     "  l->SetHelpContext(help); return l; }\n"
                                                     "void F() { Label(this, \"a\", 222); Label(this, \"b\"); }",
                    {222}, true},
        SnippetCase{"help parameter of a lambda",
                    "void F() { auto grid = [&](const std::string& n, int rows, int help) {\n"
                    "  g->SetHelpContext(help); };\n  grid(\"Site\", 2, 922); grid(\"Groups\", 9, 923); }",
                    {922, 923}, true},
        SnippetCase{"help member of a table",
                    "struct Row { TButton*& b; const char* name; int help; };\n"
                    "void F() { for (const Row& s : {Row{A, \"A\", 703}, Row{B, \"B\", 704}}) "
                    "s.b->SetHelpContext(s.help); }",
                    {703, 704}, true},
        SnippetCase{"assignment to a help variable",
                    "void F() { int help = 58;\n if (x) help = 23;\n p->SetHelpContext(help); }", {23, 58}, true},
        SnippetCase{"a request's own topic", "bool F(int Command, int Data) { HelpService().ShowContext(Data); }", {},
                    true},
        SnippetCase{"comments and texts are not code",
                    "// SetHelpContext(999)\nvoid F() { s = \"ShowContext(998)\"; b->SetHelpContext(77); }", {77},
                    true},
        SnippetCase{"a sum is unreadable", "void F() { t->SetHelpContext(918 + tab); }", {918}, false},
        SnippetCase{"a name that does not say help is unreadable", "void F() { t->SetHelpContext(topic); }", {},
                    false}));

// ---- the books ----

// The parameter is the editor's code folder; its book is <folder>/help.
class HelpBook : public ::testing::TestWithParam<std::string> {
 protected:
  std::string Folder() const { return std::string(SOURCE_ROOT) + "/" + GetParam() + "/help/"; }
  static bool Exists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }
  std::vector<std::string> Pages() const {
    QStringList names = QDir(QString::fromStdString(Folder())).entryList({"*.html"}, QDir::Files, QDir::Name);
    std::vector<std::string> pages;
    for (const QString& n : names) pages.push_back(n.toStdString());
    return pages;
  }
  std::string Page(const std::string& name) const { return ReadText(QString::fromStdString(Folder() + name)); }
  static std::vector<std::string> Links(const std::string& html) {
    static const std::regex href(R"re((?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase);
    std::vector<std::string> links;
    for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) links.push_back(it->str(1));
    return links;
  }
};

TEST_P(HelpBook, HasAPageForEveryTopicItsEditorPasses) {
  const Reading r = ReadEditor(GetParam());
  EXPECT_TRUE(r.unreadable.empty()) << "help topics the test cannot read:\n  "
                                    << ::testing::PrintToString(r.unreadable);
  ASSERT_FALSE(r.topics.empty());
  std::vector<std::string> missing;
  for (const auto& [topic, place] : r.topics)
    if (!Exists(Folder() + std::to_string(topic) + ".html")) missing.push_back(std::to_string(topic) + " (" + place + ")");
  EXPECT_TRUE(missing.empty()) << "topics without a page: " << ::testing::PrintToString(missing);
  EXPECT_TRUE(Exists(Folder() + "100.html")) << "the contents page";
}

TEST_P(HelpBook, EveryLinkLeadsToAPageAndAnchorOfTheBook) {
  std::vector<std::string> broken;
  for (const std::string& name : Pages()) {
    const std::string html = Page(name);
    for (const std::string& link : Links(html)) {
      const size_t hash = link.find('#');
      const std::string file = link.substr(0, hash);
      const std::string anchor = hash == std::string::npos ? std::string() : link.substr(hash + 1);
      const bool local = file.find(':') == std::string::npos && file.find('/') == std::string::npos;
      const std::string target = file.empty() ? html : Page(file);
      bool ok = local && (file.empty() || Exists(Folder() + file));
      if (ok && !anchor.empty())
        ok = target.find("id=\"" + anchor + "\"") != std::string::npos ||
             target.find("name=\"" + anchor + "\"") != std::string::npos;
      if (!ok) broken.push_back(name + " -> " + link);
    }
  }
  EXPECT_TRUE(broken.empty()) << ::testing::PrintToString(broken);
}

TEST_P(HelpBook, TheContentsPageLeadsToEveryPage) {
  std::set<std::string> reached{"100.html"};
  std::vector<std::string> queue{"100.html"};
  while (!queue.empty()) {
    const std::string page = queue.back();
    queue.pop_back();
    for (const std::string& link : Links(Page(page))) {
      const std::string file = link.substr(0, link.find('#'));
      if (!file.empty() && Exists(Folder() + file) && reached.insert(file).second) queue.push_back(file);
    }
  }
  std::vector<std::string> unreached;
  for (const std::string& name : Pages()) {
    if (!reached.count(name)) unreached.push_back(name);
    // A page names itself in the window's title and at its head.
    const std::string html = Page(name);
    EXPECT_TRUE(std::regex_search(html, std::regex("<title>[^<]+</title>"))) << name << " has no title";
    EXPECT_NE(html.find("<h1>"), std::string::npos) << name << " has no heading";
  }
  EXPECT_TRUE(unreached.empty()) << "pages the contents do not lead to: " << ::testing::PrintToString(unreached);
}

INSTANTIATE_TEST_SUITE_P(Editors, HelpBook, ::testing::Values("vesk", "rb7"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
