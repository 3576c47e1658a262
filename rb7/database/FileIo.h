// The database image sent to the unit, the database file on the PC (a
// 16-byte header "M7352DAT", the version as two digits and six blanks, then
// the 9216-byte image), and the sensor list file of the sensor library.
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

// Loads a database file into the objects; true when the records were read
// from the file. Every failure is reported ("File Read") and loads the
// default database; an empty name loads it silently.
bool ReadDatabaseFile(const std::string& fileName);

// The failure ReadDatabaseFile would report for the file ("Cannot open",
// "File is not the correct size", "Invalid file format", "Incompatible file
// version"), or an empty text when it would take its records. Reads only.
std::string DatabaseFileFault(const std::string& fileName);

// Empties report destinations of one or two characters (decoded texts only).
void ClearEmptyReportDestinations();

// ---- Sensor list file -------------------------------------------------------

inline constexpr int kSensorListFileSize = 16 + 20 * 32 + 250 * 156;
inline constexpr const char* kSensorListName = "SensorList.lst";
inline constexpr const char* kSensorSeedName = "SensorList.ini";

// The folder of the sensor list (and of the editor's settings file): by
// default "Tolvane Engineering Ltd/M7352/" in the user's configuration folder.
std::string SettingsRoot();
// Sets the folder (tests use a temporary one); an empty text restores the default.
void SetSettingsRoot(const std::string& folder);
std::string SensorListFile();

// The library as file bytes: header "M7352 Sensors 11", the 20 categories and
// the 250 sensors, each encoded first.
std::string WriteSensorList();
// Takes the records after the 16-byte header into the library, decoding each;
// records beyond the end of a short file stay as they were.
void ReadSensorList(const std::string& bytes);

// Writes the library over the existing sensor list file; a missing file or a
// failed write is reported ("Write Sensor File") and leaves the file as it was.
bool WriteSensorFile();
// Loads the library at start-up: a missing list file is first copied from the
// seed in the program folder, or written from the library in memory.
void ReadSensorFile();

}  // namespace rb7
