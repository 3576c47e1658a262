// Replaces a file without ever leaving it half written: the content goes to
// a temporary file in the same folder, is flushed to disk and renamed over
// the target. A failure leaves the previous file as it was.
#pragma once
#include <cstddef>
#include <string>
#include <sys/types.h>

bool WriteFileReplacing(const std::string& path, const void* data, size_t size, mode_t mode);
