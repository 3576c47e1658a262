// Writing a file so that a failure never destroys the previous one: the data
// goes to a temporary file in the same folder, is flushed to disk, and is
// renamed over the target only when complete. Plain C++ (no Qt): the editors
// and the gateway write their files through it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Returns true when the whole content reached the target file; on failure
// errno holds the cause and the previous file is untouched. mode is the
// permission the file gets (0600 for files holding secrets).
bool WriteFileAtomically(const std::string& path, const void* data, size_t size, unsigned mode = 0644);
bool WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode = 0644);
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& content, unsigned mode = 0644);

// Removes the temporary files that WriteFileAtomically leaves beside path
// when the process ends between creating and renaming one (a crash, a power
// cut): regular files named as path with ".tmp" and six letters or digits
// added. Only for a time when nothing writes the file. Returns the names
// removed.
std::vector<std::string> RemoveStaleTemporaries(const std::string& path);

// Creates a folder and the folders above it that are missing, each with the
// mode given; true when the folder exists afterwards (errno tells why not).
bool MakeFolders(const std::string& path, unsigned mode = 0775);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);
bool ReadWholeFile(const std::string& path, std::string& out);

// Creates a new, empty file for reading and writing in the user's temporary
// folder (TMPDIR, else /tmp), named after pattern: its six X's become unique
// and the text after them stays as the file's suffix ("rb7-voice-XXXXXX.tmp").
// The file is its owner's only and never one that existed before, so no other
// file of that name is opened or replaced. Returns the open file and its path
// in path; on failure nullptr, with path the name it tried and errno the cause.
FILE* CreateTempFile(const std::string& pattern, std::string& path);

// The folder part of a path, without its last slash; empty without one.
std::string FolderOf(const std::string& path);

}  // namespace platform
