// Small text rules shared by the voice editors and the message converters:
// path parts, the error box, and the names held in 16-byte fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Prompt.h"

namespace voice {

// The file name part of a path (the text after the last '/').
std::string FileNamePart(const std::string& path);
// The folder of a path with its trailing '/'; empty when the path has none.
std::string FolderPart(const std::string& path);
// An error box: caption "Error", the error icon, one OK button.
void ErrorBox(const std::string& text);
// A file dialog of the voice editors and converters, starting in folder; a
// save dialog asks before a file is overwritten.
std::optional<std::string> ChooseFile(platform::FileDialogKind kind, const std::string& filter, const std::string& ext,
                                      const std::string& folder = {}, const std::string& fileName = {});
// The converters' two questions before a conversion: the destination folder
// (Yes goes on), and, when names from a database are asked for but none is
// loaded, whether to go on with the default names (Yes clears useNames).
bool ConfirmConversion(const std::string& folder, bool& useNames, bool namesLoaded);
// The template of a voice editor's private work folder: in the user's
// temporary folder, or in /tmp when that is not a folder (never in the root
// folder, where a template of an empty temporary folder would put it).
std::string WorkFolderTemplate();
// A 16-byte name field as read: the bytes up to the first zero byte, at most
// 16 and never beyond the n bytes that are there.
std::string FieldName(const uint8_t* bytes, size_t n);
// A record's name as the editors offer it: its first 16 characters (up to
// a zero byte), with trailing blanks removed.
std::string DatabaseNameText(const std::string& text);

}  // namespace voice
