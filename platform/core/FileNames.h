// Parts of a file name with '/' folders, and the extension rule of the
// editors' database files. Plain C++.
#pragma once
#include <string>

namespace platform {

// The folder of a file name with its trailing '/' (the class library's
// ExtractFilePath); empty without a folder.
std::string FilePathOf(const std::string& name);
// The name without its folder.
std::string FileNameOf(const std::string& name);
// The name with the extension `ext` (".DAT"): kept when the name already
// ends in exactly it (a case-sensitive comparison, so ".dat" is replaced),
// replaced when it has another, added when it has none. A dot in a folder
// name is not an extension.
std::string WithExactExtension(const std::string& name, const std::string& ext);
// True when the name is an existing file (links followed); false for a
// folder, a missing name and an empty one.
bool IsFile(const std::string& name);

}  // namespace platform
