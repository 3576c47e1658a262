#include "platform/core/Text.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

// Each trim takes away exactly its own idea of what surrounds a text, and
// nothing from its inside.
TEST(TextTrim, EachTrimTakesOnlyItsOwnCharacters) {
  using Fn = std::string (*)(const std::string&);
  const std::string nul(1, '\0');
  struct Case {
    const char* name;
    Fn trim;
    std::string in, out;
  } cases[] = {
      {"Trim", Trim, "\x01 \ta b\x1F ", "a b"},
      {"TrimLeft", TrimLeft, " \x02x ", "x "},
      {"TrimRight", TrimRight, " x\x7F\x03", " x\x7F"},
      {"TrimWhiteSpace", TrimWhiteSpace, " \t\v\fkey = v\r\n", "key = v"},
      {"TrimWhiteSpace keeps other control characters", TrimWhiteSpace, "\x01 x \x02", "\x01 x \x02"},
      {"TrimBlanks", TrimBlanks, "  a\tb  ", "a\tb"},
      {"TrimBlanks keeps tabs", TrimBlanks, "\t a \t", "\t a \t"},
      {"TrimTrailingBlanks", TrimTrailingBlanks, "  name  ", "  name"},
      {"TrimFieldPadding", TrimFieldPadding, " Site" + nul + " " + nul + nul, " Site"},
      {"TrimFieldPadding keeps a zero inside", TrimFieldPadding, "a" + nul + "b ", "a" + nul + "b"},
      {"all blanks", TrimBlanks, "   ", ""},
      {"empty", TrimWhiteSpace, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.trim(c.in), c.out) << c.name;
}
