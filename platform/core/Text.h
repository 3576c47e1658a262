// Trimming a text, one function for each idea of what may surround it. Plain
// C++ (no Qt), so the gateway uses the same helpers as the editors.
#pragma once
#include <string>

namespace platform {

// The class library's Trim: every character up to and including the blank
// (control characters too) goes from both ends; TrimLeft and TrimRight take
// it from one end.
std::string Trim(const std::string& text);
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);

// C white space (blank, tab, line feed, vertical tab, form feed, carriage
// return) goes from both ends: lines of settings files and texts of the unit.
std::string TrimWhiteSpace(const std::string& text);

// Blanks (' ') only go from both ends; TrimTrailingBlanks takes them from
// the end alone. Other characters, control characters included, stay.
std::string TrimBlanks(const std::string& text);
std::string TrimTrailingBlanks(const std::string& text);

// The padding of a fixed-width record field goes from its end: blanks and
// zero bytes.
std::string TrimFieldPadding(const std::string& text);

}  // namespace platform
