// The database image sent to the unit, and the database file on the PC: a
// 16-byte header ("M7352DAT", the version as two digits, six blanks) and the
// 9216-byte image.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace rb7 {

inline constexpr int kImageSize = 9216;
inline constexpr int kFileHeaderSize = 16;
inline constexpr int kDatabaseFileSize = kFileHeaderSize + kImageSize;
inline constexpr int kDatabaseFileVersion = 11;

// Image layout: 24 directories, 16 points, 6 groups, the general record, zeros.
inline constexpr int kImagePointsOffset = 6144;
inline constexpr int kImageGroupsOffset = 7168;
inline constexpr int kImageGeneralOffset = 7552;

extern std::array<uint8_t, kImageSize> DatabaseImage;

// Copies the stored records (as they are, not encoded) into DatabaseImage.
void BuildDatabaseImage();

// Writes header and image through a temporary file that replaces the old
// file only when complete. Success clears TMainForm::Changed; a failure is
// reported ("File Write"), keeps the flag and leaves the old file as it was.
bool WriteDatabaseFile(const std::string& fileName);

}  // namespace rb7
