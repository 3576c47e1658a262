#include <gtest/gtest.h>

#include <string>

#include "platform/core/Codec.h"

namespace {

TEST(Codec, DecodeBase64UndoesTheEncoderAndRefusesWhatItCannotHaveMade) {
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("pass word\xE9", 10), std::string("\0\xFF\x10", 3)}) {
    std::string back = "unchanged";
    ASSERT_TRUE(platform::DecodeBase64(platform::EncodeBase64(bytes), &back)) << bytes;
    EXPECT_EQ(back, bytes);
  }
  const char* const refused[] = {"YWJ",    // not a multiple of four
                                 "YW=j",   // fill inside a group
                                 "YQ==YQ==",  // fill before the end
                                 "YW Jj",  // a blank
                                 "YWJj\n", "Y*Jj"};
  for (const char* text : refused) {
    std::string out = "unchanged";
    EXPECT_FALSE(platform::DecodeBase64(text, &out)) << text;
    EXPECT_EQ(out, "unchanged") << text;
  }
}

}  // namespace
