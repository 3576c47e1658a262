// Replaces a file without ever leaving it half written: the content goes to
// a temporary file in the same folder, is flushed to disk and renamed over
// the target. A failure leaves the previous file as it was.
#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

bool WriteFileReplacing(const std::string& path, const void* data, size_t size, mode_t mode);

// Creates a folder and the folders above it that are missing, each with the
// mode given; true when the folder exists afterwards (errno tells why not).
bool MakeFolders(const std::string& path, mode_t mode);
