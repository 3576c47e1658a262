// Where the two editors' shared helpers differ by design, side by side, so
// that making one editor's helper serve both cannot pass unnoticed.
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "rb7/database/Utilities.h"
#include "vesk/database/Utilities.h"

namespace {

// The VESK number edits take what the class library's integer reader takes
// (hexadecimal and leading blanks included); the Rb7 ones take a decimal
// integer with an optional sign only.
TEST(EditorDifferences, IntegerEditsReadDifferentTexts) {
  struct Case {
    const char* text;
    bool vesk, rb7;
  } cases[] = {
      {"42", true, true},   {"+7", true, true},  {"-0", true, true},  {"$1F", true, false},
      {"0x1F", true, false}, {"12x", false, false}, {"", false, false},
  };
  platform::ScopedScriptedPrompts prompts;
  for (const Case& c : cases) {
    EXPECT_EQ(CheckIntegerEdit(c.text, -100, 100, false), c.vesk) << "VESK: " << c.text;
    EXPECT_EQ(rb7::CheckIntegerEdit(c.text, -100, 100, false), c.rb7) << "Rb7: " << c.text;
  }
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

}  // namespace
