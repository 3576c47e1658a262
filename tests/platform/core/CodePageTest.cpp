#include "platform/core/CodePage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage, RoundTripsEveryDefinedByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(char(b));
  EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(CodePage, MapsTheHighRangeToUnicode) {
  EXPECT_EQ(FromCp1252(std::string("\x80", 1)), QString(QChar(0x20AC)));
  EXPECT_EQ(FromCp1252(std::string("\xE9", 1)), QString(QChar(0xE9)));
  EXPECT_EQ(ToCp1252(QString(QChar(0x4E2D))), "?");
}
