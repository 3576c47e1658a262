#include "rb7/database/FileIo.h"

#include <cstring>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "rb7/database/Database.h"

namespace rb7 {

std::array<uint8_t, kImageSize> DatabaseImage{};

void BuildDatabaseImage() {
  DatabaseImage.fill(0);
  if (!DatabaseExists()) return;
  uint8_t* p = DatabaseImage.data();
  for (int d = 0; d < kDirectoryCount; ++d, p += DirectoryDbaseObject::kRecordSize)
    std::memcpy(p, Directory(d)->Record, DirectoryDbaseObject::kRecordSize);
  for (int i = 0; i < kPointCount; ++i, p += AlarmDbaseObject::kRecordSize)
    std::memcpy(p, Point(i)->Record, AlarmDbaseObject::kRecordSize);
  for (int g = 0; g < kGroupCount; ++g, p += GroupDbaseObject::kRecordSize)
    std::memcpy(p, Group(g)->Record, GroupDbaseObject::kRecordSize);
  std::memcpy(p, General()->Record, GeneralDbaseObject::kRecordSize);
}

bool WriteDatabaseFile(const std::string& fileName) {
  BuildDatabaseImage();
  std::string content = "M7352DAT" + std::to_string(kDatabaseFileVersion) + "      ";
  content.append(reinterpret_cast<const char*>(DatabaseImage.data()), DatabaseImage.size());
  if (fileName.empty() || !platform::WriteFileAtomically(fileName, content)) {
    platform::MessageBox("File Write", "Cannot write\n" + fileName, platform::MsgIcon::Error, platform::mbOK);
    return false;
  }
  MainForm().Changed = 0;
  return true;
}

}  // namespace rb7
