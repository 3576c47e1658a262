#include "platform/core/Text.h"

#include <cstdint>

namespace platform {
namespace {

// The text without the characters at either end for which drop holds.
template <class Drop>
std::string Stripped(const std::string& text, bool front, bool back, Drop drop) {
  size_t begin = 0, end = text.size();
  if (front)
    while (begin < end && drop(uint8_t(text[begin]))) ++begin;
  if (back)
    while (end > begin && drop(uint8_t(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool UpToBlank(uint8_t c) { return c <= ' '; }
bool WhiteSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool Blank(uint8_t c) { return c == ' '; }
bool Padding(uint8_t c) { return c == ' ' || c == 0; }

}  // namespace

std::string Trim(const std::string& text) { return Stripped(text, true, true, UpToBlank); }
std::string TrimLeft(const std::string& text) { return Stripped(text, true, false, UpToBlank); }
std::string TrimRight(const std::string& text) { return Stripped(text, false, true, UpToBlank); }
std::string TrimWhiteSpace(const std::string& text) { return Stripped(text, true, true, WhiteSpace); }
std::string TrimBlanks(const std::string& text) { return Stripped(text, true, true, Blank); }
std::string TrimTrailingBlanks(const std::string& text) { return Stripped(text, false, true, Blank); }
std::string TrimFieldPadding(const std::string& text) { return Stripped(text, false, true, Padding); }

}  // namespace platform
