// Record texts are Windows-1252 bytes; they become QString only at the
// widget boundary.
#pragma once
#include <QString>
#include <string>

namespace platform {
QString FromCp1252(const std::string& bytes);
QString FromCp1252(const char* data, size_t length);
// Characters outside Windows-1252 become '?'.
std::string ToCp1252(const QString& text);
}  // namespace platform
