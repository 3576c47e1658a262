#include "platform/core/Strings.h"

#include <gtest/gtest.h>

using platform::SplitLines;
using platform::Strings;

TEST(Strings, SplitFollowsTheLineListRules) {
  struct Case { std::string text; std::vector<std::string> lines; } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},          // trailing break adds no line
      {"a\r\n\r\n", {"a", ""}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n", {""}},
  };
  for (auto& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(Strings, TextJoinsWithCrLf) {
  Strings s;
  s.Add("one");
  s.Add("");
  s.Insert(0, "zero");
  EXPECT_EQ(s.Text(), "zero\r\none\r\n\r\n");
  s.SetText(s.Text());
  EXPECT_EQ(s.Count(), 3);
  s.Delete(1);
  EXPECT_EQ(s.IndexOf(""), 1);
}
