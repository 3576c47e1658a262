// TIniFile: a settings file in the private-profile format: "[Section]"
// lines, then "key=value" lines, no escaping. Section and key names match
// without regard to case; values are read trimmed, and one pair of
// surrounding quotes is removed. Every call reads the file, and every write
// rewrites it at once (safely: temporary file and rename), so two objects on
// one file always agree. A write that fails throws std::runtime_error
// ("Unable to write to <file>").
//
// TMemIniFile batches a change: it reads the file once, reads and writes the
// lines in memory, and UpdateFile writes the batch to the file once (safely),
// and only when it differs from what was read.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/StringList.h"

namespace vcl {

class TIniFile {
 public:
  explicit TIniFile(std::string fileName);
  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Decimal, or hexadecimal written "$1F" or "0x1F"; anything else gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // An integer other than 0 is true.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);  // "1" or "0"

  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);
  // A section exists while it holds at least one key.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;

  void ReadSection(const std::string& section, TStrings& keys) const;
  void ReadSections(TStrings& sections) const;
  void ReadSectionValues(const std::string& section, TStrings& lines) const;  // "key=value"
  // Writes are immediate here; a TMemIniFile writes its batch.
  void UpdateFile();

 protected:
  // Holds the lines in memory from now on (what TMemIniFile does).
  void HoldInMemory();

 private:
  std::vector<std::string> Load() const;
  void Save(const std::vector<std::string>& lines);
  void WriteLines(const std::vector<std::string>& lines) const;
  std::string fileName_;
  // The lines held in memory, and the lines as last read or written.
  std::optional<std::vector<std::string>> held_;
  std::vector<std::string> onFile_;
};

class TMemIniFile : public TIniFile {
 public:
  explicit TMemIniFile(std::string fileName);
};

}  // namespace vcl
