#include "rb7/database/FileIo.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"

namespace rb7 {

std::array<uint8_t, kImageSize> DatabaseImage{};

namespace {

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void FileReadError(const std::string& text) {
  platform::MessageBox("File Read", text, platform::MsgIcon::Error, platform::mbOK);
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The records of the database in file order.
template <typename Visit>
void ForEachRecord(Visit visit) {
  for (int d = 0; d < kDirectoryCount; ++d) visit(Directory(d)->Record, size_t(DirectoryDbaseObject::kRecordSize));
  for (int p = 0; p < kPointCount; ++p) visit(Point(p)->Record, size_t(AlarmDbaseObject::kRecordSize));
  for (int g = 0; g < kGroupCount; ++g) visit(Group(g)->Record, size_t(GroupDbaseObject::kRecordSize));
  visit(General()->Record, size_t(GeneralDbaseObject::kRecordSize));
}

std::string g_settingsRoot;

const char kSensorHeader[] = "M7352 Sensors";  // 13 characters, then a blank and the version

void SensorFileMessage(const char* caption, const char* what, const std::string& path) {
  platform::MessageBox(caption,
                       std::string(what) + path + "\nThis may be because the directory or the file is write protected.",
                       platform::MsgIcon::Error, platform::mbOK);
}

// Reads the image of a database file into image (when given); the text of
// the failure when the file cannot be taken, else an empty text. Read into a
// buffer first, so a short read never leaves records half set.
std::string ReadDatabaseImage(const std::string& fileName, std::string* image) {
  std::ifstream in;
  if (IsRegularFile(fileName)) in.open(fileName, std::ios::binary);
  if (!in.is_open() || !in) return "Cannot open\n" + fileName;
  char header[kFileHeaderSize] = {};
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec || size != uintmax_t(kDatabaseFileSize)) return "File is not the correct size";
  if (!in.read(header, kFileHeaderSize) || std::memcmp(header, "M7352DAT", 8) != 0) return "Invalid file format";
  // The version as two decimal digits; anything else is no version.
  const bool number = header[8] >= '0' && header[8] <= '9' && header[9] >= '0' && header[9] <= '9';
  const int version = number ? (header[8] - '0') * 10 + (header[9] - '0') : -1;
  if (version != 10 && version != 11) return "Incompatible file version";
  std::string bytes(size_t(kImageSize), '\0');
  if (!in.read(bytes.data(), kImageSize)) return "File is not the correct size";
  if (image) *image = std::move(bytes);
  return std::string();
}

}  // namespace

void BuildDatabaseImage() {
  DatabaseImage.fill(0);
  if (!DatabaseExists()) return;
  size_t offset = 0;
  ForEachRecord([&](const uint8_t* record, size_t size) {
    std::memcpy(DatabaseImage.data() + offset, record, size);
    offset += size;
  });
}

bool WriteDatabaseFile(const std::string& fileName) {
  BuildDatabaseImage();
  std::string content = "M7352DAT" + std::to_string(kDatabaseFileVersion) + "      ";
  content.append(reinterpret_cast<const char*>(DatabaseImage.data()), DatabaseImage.size());
  // The general record holds the mail password: the file is its owner's only.
  if (fileName.empty() || !platform::WriteFileAtomically(fileName, content, 0600)) {
    platform::MessageBox("File Write", "Cannot write\n" + fileName, platform::MsgIcon::Error, platform::mbOK);
    return false;
  }
  MainForm().Changed = 0;
  return true;
}

std::string DatabaseFileFault(const std::string& fileName) { return ReadDatabaseImage(fileName, nullptr); }

bool ReadDatabaseFile(const std::string& fileName) {
  if (!DatabaseExists()) return false;
  Host& host = MainForm();
  if (fileName.empty()) {
    DefaultDatabase();
    return false;
  }

  bool result = false;
  std::string image;
  const std::string failure = ReadDatabaseImage(fileName, &image);
  if (failure.empty()) {
    size_t offset = 0;
    ForEachRecord([&](uint8_t* record, size_t n) {
      std::memcpy(record, image.data() + offset, n);
      offset += n;
    });
    result = true;
    host.FileNamed = 1;
  } else {
    FileReadError(failure);
    DefaultDatabase();
  }

  DecodeDatabase(result ? fileName : std::string());
  host.Changed = General()->RepairUnsaved ? 1 : 0;

  if (Point(12)->Period == 0) {
    const int answer = platform::MessageBox(
        "File Error",
        "This file appears to be created from a wiped device and may have empty sections. Use it anyway?\n\n"
        "Select YES to use this file.\n"
        "Select NO to abort this file and start with a default database.",
        platform::MsgIcon::Warning, platform::mbYesNo);
    if (answer == platform::mrYes) {
      for (int p = 12; p < 16; ++p) Point(p)->Period = 30;
      host.FileNamed = 1;
      host.Changed = 1;
    } else {
      DefaultDatabase();
      DecodeDatabase();
    }
  }
  host.LoadEmailAccount();
  ClearEmptyReportDestinations();
  return result;
}

void ClearEmptyReportDestinations() {
  if (!DatabaseExists()) return;
  GeneralDbaseObject& general = *General();
  std::string* texts[] = {
      &Directory(kStatusEmailDirectory)->Lines[0], &general.StatusTextDest, &general.StatusPhoneDest,
      &Directory(kNotifyEmailDirectory)->Lines[0], &general.NotifyTextDest, &Directory(kActivityEmailDirectory)->Lines[0],
  };
  for (std::string* text : texts)
    if (text->size() == 1 || text->size() == 2) text->clear();
}

std::string SettingsRoot() {
  if (!g_settingsRoot.empty()) return g_settingsRoot;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else base = ".";
  return base + "/Tolvane Engineering Ltd/M7352/";
}

void SetSettingsRoot(const std::string& folder) { g_settingsRoot = folder; }

std::string SensorListFile() { return JoinPath(SettingsRoot(), kSensorListName); }

std::string WriteSensorList() {
  std::string bytes = std::string(kSensorHeader) + " 11";
  for (SensorCategoryObject* c : SensorCategoryTable) {
    c->Encode();
    bytes.append(reinterpret_cast<const char*>(c->Record), SensorCategoryObject::kRecordSize);
  }
  for (SensorObject* s : SensorTable) {
    s->Encode();
    bytes.append(reinterpret_cast<const char*>(s->Record), SensorObject::kRecordSize);
  }
  return bytes;
}

void ReadSensorList(const std::string& bytes) {
  size_t offset = 16;
  for (SensorCategoryObject* c : SensorCategoryTable) {
    if (offset + SensorCategoryObject::kRecordSize > bytes.size()) return;
    std::memcpy(c->Record, bytes.data() + offset, SensorCategoryObject::kRecordSize);
    c->Decode();
    offset += SensorCategoryObject::kRecordSize;
  }
  for (SensorObject* s : SensorTable) {
    if (offset + SensorObject::kRecordSize > bytes.size()) return;
    std::memcpy(s->Record, bytes.data() + offset, SensorObject::kRecordSize);
    s->Decode();
    offset += SensorObject::kRecordSize;
  }
}

bool WriteSensorFile() {
  if (!DatabaseExists()) return false;
  const std::string path = SensorListFile();
  if (!IsRegularFile(path) || !platform::WriteFileAtomically(path, WriteSensorList())) {
    SensorFileMessage("Write Sensor File", "Cannot write sensor file: ", path);
    return false;
  }
  return true;
}

void ReadSensorFile() {
  if (!DatabaseExists()) return;
  const std::string path = SensorListFile();
  const std::string seed = JoinPath(MainForm().ProgramFolder, kSensorSeedName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // Failures here are silent: the read below reports a missing file.
    std::string bytes;
    if (IsRegularFile(seed)) {
      if (platform::ReadWholeFile(seed, bytes) && !std::filesystem::exists(path, ec))
        platform::WriteFileAtomically(path, bytes);
    } else {
      platform::WriteFileAtomically(path, WriteSensorList());
    }
  }

  std::string bytes;
  if (!IsRegularFile(path) || !platform::ReadWholeFile(path, bytes)) {
    SensorFileMessage("Read Sensor File", "Cannot read sensor file: ", path);
    return;
  }
  if (bytes.size() < 16 || bytes.compare(0, 13, kSensorHeader) != 0) return;
  const char a = bytes[14], b = bytes[15];
  const int version = a >= '0' && a <= '9' && b >= '0' && b <= '9' ? (a - '0') * 10 + (b - '0') : 0;
  if (version != 10 && version != 11) return;
  ReadSensorList(bytes);
  if (version == 10)
    for (int n : {14, 17, 19}) SensorTable[size_t(n)]->SetDefaults(n);
}

}  // namespace rb7
