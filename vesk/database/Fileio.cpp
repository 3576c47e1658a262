#include "vesk/database/Fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/DirectoryDbaseObject.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/GeneralDbaseObject.h"
#include "vesk/database/GroupDbaseObject.h"

namespace {

constexpr char kModelTag[] = "M7340DAT";

void ReadError(const std::string& text) {
  platform::MessageBox("File Read", text, platform::MsgIcon::Error, platform::mbOK);
}

// The version digits of the header; a text that is not a number is 99999.
int HeaderVersion(const char* digits) {
  if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9') return 99999;
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

// Distributes the image bytes of a file over the objects' stored records, in
// file order.
void LoadRecords(const uint8_t* image, bool version10) {
  const uint8_t* at = image;
  auto take = [&at](uint8_t* record, size_t size) {
    std::memcpy(record, at, size);
    at += size;
  };
  using namespace ObjectIndex;
  for (int d = 0; d < DirectoryCount; ++d) {
    take(static_cast<DirectoryDbaseObject*>(ObjectTable[FirstDirectory + d])->Record, DirectoryDbaseObject::RecordSize);
    if (version10) ConvertVersion10Directory(FirstDirectory + d);
  }
  for (int p = 0; p < PointCount; ++p)
    take(static_cast<AlarmDbaseObject*>(ObjectTable[FirstPoint + p])->Record, AlarmDbaseObject::RecordSize);
  for (int s = 0; s < ModuleCount; ++s)
    take(static_cast<ExpandDbaseObject*>(ObjectTable[FirstModule + s])->Record, ExpandDbaseObject::RecordSize);
  for (int b = 0; b < BlockCount; ++b)
    take(static_cast<AlmBlockDbaseObject*>(ObjectTable[FirstBlock + b])->Record, AlmBlockDbaseObject::RecordSize);
  for (int g = 0; g < GroupCount; ++g)
    take(static_cast<GroupDbaseObject*>(ObjectTable[FirstGroup + g])->Record, GroupDbaseObject::RecordSize);
  take(static_cast<GeneralDbaseObject*>(ObjectTable[General])->Record, GeneralDbaseObject::RecordSize);
}

// Reads and checks the file; false (with its box shown and the default
// database loaded) when it is refused.
bool LoadFile(const std::string& name) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) {
    ReadError("Cannot open " + name + ". A default database will be used.");
    DefaultDatabase();
    return false;
  }
  bool read = false;
  std::vector<uint8_t> bytes(DatabaseFileSize);
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  if (length != DatabaseFileSize) {
    ReadError("File is not the correct size. A default database will be used.");
    DefaultDatabase();
  } else if (std::fseek(file, 0, SEEK_SET) != 0 ||
             std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    // The file shrank or could not be read after its size was taken.
    ReadError("Cannot open " + name + ". A default database will be used.");
    DefaultDatabase();
  } else if (std::memcmp(bytes.data(), kModelTag, 8) != 0) {
    ReadError("Invalid file format. A default database will be used.");
    DefaultDatabase();
  } else {
    const int version = HeaderVersion(reinterpret_cast<const char*>(bytes.data()) + 8);
    if (version < 10 || version > 11) {
      ReadError("Incompatible file version. A default database will be used.");
      DefaultDatabase();
    } else {
      read = true;
      LoadRecords(bytes.data() + DatabaseHeaderSize, version == 10);
    }
  }
  std::fclose(file);
  return read;
}

// The folder part of a file name, without a trailing separator; empty for a
// name without folder.
std::string FolderOf(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

bool FolderExists(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool ReadDatabaseFile(const std::string& name) {
  if (name.empty()) {
    DefaultDatabase();
    return false;
  }
  const bool read = LoadFile(name);

  // The general settings' decode may save a repaired database, but only
  // under the name of the file its records came from.
  DatabaseFileBeingDecoded = read ? name : std::string();
  DecodeDatabase();
  DatabaseFileBeingDecoded.clear();

  // The PLC module of the loaded database; the last P1 or P2 slot wins.
  // Without one both members say "none", so that no slot of an earlier
  // database is taken for a PLC module of this one.
  EditorState& state = *MainForm;
  state.PlcProtocol = 255;
  state.PlcModuleSlot = 255;
  for (int s = 0; s < ObjectIndex::ModuleCount; ++s) {
    const auto& module = *static_cast<const ExpandDbaseObject*>(ObjectTable[ObjectIndex::FirstModule + s]);
    if (module.Record[0] == ModuleTypes::P1 || module.Record[0] == ModuleTypes::P2) {
      state.PlcProtocol = module.Record[9];
      state.PlcModuleSlot = s;
    }
  }
  state.Changed = 0;
  return read;
}

bool WriteDatabaseFile(const std::string& name) {
  static const char kHeader[] = "M7340DAT11      ";
  static_assert(sizeof kHeader - 1 == DatabaseHeaderSize, "header is 16 bytes");
  BuildDatabaseImage();

  const std::string folder = FolderOf(name);
  if (!folder.empty() && !FolderExists(folder) && ::mkdir(folder.c_str(), 0755) != 0)
    throw std::runtime_error("Cannot create " + folder + ".");

  std::vector<uint8_t> bytes(DatabaseFileSize);
  std::memcpy(bytes.data(), kHeader, DatabaseHeaderSize);
  std::memcpy(bytes.data() + DatabaseHeaderSize, DatabaseImage, DatabaseImageSize);
  // The records hold the e-mail and web passwords: the file is for its owner only.
  if (!platform::WriteFileAtomically(name, bytes, 0600)) {
    platform::MessageBox("File Write", "Cannot write " + name + ". The database was not saved.",
                         platform::MsgIcon::Error, platform::mbOK);
    return false;
  }
  MainForm->Changed = 0;
  return true;
}
