// Small text rules shared by the voice editors and the message converters:
// path parts, the error box, and the names held in 16-byte fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace voice {

// The file name part of a path (the text after the last '/').
std::string FileNamePart(const std::string& path);
// The folder of a path with its trailing '/'; empty when the path has none.
std::string FolderPart(const std::string& path);
// An error box: caption "Error", the error icon, one OK button.
void ErrorBox(const std::string& text);
// A 16-byte name field as read: the bytes up to the first zero byte, at most
// 16 and never beyond the n bytes that are there.
std::string FieldName(const uint8_t* bytes, size_t n);
// A record's name as the editors offer it: its first 16 characters (up to
// a zero byte), with trailing blanks removed.
std::string DatabaseNameText(const std::string& text);

}  // namespace voice
