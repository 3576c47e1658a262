// The database file (".dat"): a 16-byte header ("M7340DAT", two version
// digits, six blanks) followed by the 44032-byte database image.
#pragma once
#include <string>

constexpr int DatabaseFileSize = 44048;
constexpr int DatabaseHeaderSize = 16;

// Loads the named file into the database objects. An empty name gives the
// default database and nothing else. Any other failure shows its "File Read"
// box and loads the default database. The records are decoded, the PLC
// module members of MainForm are set and MainForm->Changed is cleared.
// True only when the header was accepted and the records were read.
bool ReadDatabaseFile(const std::string& name);

// Saves the database under the name (version "11"). When the folder does not
// exist and cannot be created (one level), throws std::runtime_error
// "Cannot create " + folder + "." and writes nothing. The file is written
// to a temporary file beside it and renamed over it, so a failed save leaves
// the previous file whole; a failure shows a "File Write" box and keeps
// MainForm->Changed. True when the file was saved (Changed is then cleared).
bool WriteDatabaseFile(const std::string& name);
