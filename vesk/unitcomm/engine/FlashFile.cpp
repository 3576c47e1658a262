// The firmware dialog's loader: the chosen upgrade file is read into memory
// and checked against the module selected in the dialog; padding and the
// NEWCOLDGO block go to that copy, never to the file.
#include <cstdio>

#include "platform/core/Prompt.h"
#include "vesk/unitcomm/engine/FlashEngine.h"

namespace {

int Version(int major, int minor) { return major * 100 + minor; }

bool FileExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

constexpr const char* kNoStart = "Can't find correct start location.";
constexpr const char* kNotForModule = "The upgrade file is not for the selected hardware module.";

}  // namespace

void FlashEngine::RejectLoad(const std::string& caption, const std::string& text, platform::MsgIcon icon,
                             bool emptyCaption) {
  platform::MessageBox(caption, text, icon, platform::mbOK);
  WriteFirmware.Enabled = false;
  SendAllowed = 0;
  if (emptyCaption) WindowCaption = "";
}

void FlashEngine::AcceptLoad() {
  fileOpen_ = true;
  ShowFileInfo();
  SendAllowed = 1;
  WriteFirmware.Enabled = true;
}

void FlashEngine::FileOpen1Accept() {
  const int slot = SelectedModule < 16 ? SelectedModule : 0;
  if (slot != 0 && FirmwareTable[0].Major < 2) {
    RejectLoad("Compatibility Error", "The M1 module must be upgraded first", platform::MsgIcon::Warning, true);
    return;
  }
  FileName = OpenFileDialog1.FileName;
  WindowCaption = "Firmware File Loaded: " + FileName;
  // The copy of an earlier load goes; nothing of it is sent any more.
  fileOpen_ = false;
  fileCopy_.Clear();
  if (fileCopy_.Read(FileName) != upgrade::UpgradeFileCopy::ReadResult::Ok) {
    RejectLoad("File Error", "Unable to Open Source File", platform::MsgIcon::Warning, true);
    return;
  }
  HeaderBlock = 0;
  const bool p2 = FirmwareTable[slot].Type == kP2ModuleType;
  const UpgradeFileCheck check = p2 ? ReadP2ArchiveVersion(fileCopy_, *this) : PrepareModuleUpgradeFile(fileCopy_, *this);
  if (check == UpgradeFileCheck::NoHeader) {
    RejectLoad("File Error", std::string(kNoStart) + "\nIncorrect or corrupt file.", platform::MsgIcon::Warning, true);
    return;
  }
  if (check == UpgradeFileCheck::TooLarge) {
    RejectLoad("File Error", "Upgrade File error - it is too large!", platform::MsgIcon::Error, false);
    return;
  }
  // A file that leaves no block to send (an archive shorter than a block, a
  // header too far on for its own boot code) would send whatever the block
  // buffer held last.
  if (TransferTotal() < 1) {
    RejectLoad("File Error", std::string(kNoStart) + "\nIncorrect or corrupt file.", platform::MsgIcon::Warning, true);
    return;
  }
  if (FirmwareTable[slot].Type != FileType) {
    RejectLoad("File Selection Error", kNotForModule, platform::MsgIcon::None, true);
    return;
  }
  const int file = Version(FileFirmwareMajor, FileFirmwareMinor);
  const int module = Version(FirmwareTable[slot].Major, FirmwareTable[slot].Minor);
  // 126 blocks or more after padding and extension.
  if (FileType == kMainModuleType && fileCopy_.Length() > 129023 && module < 204) {
    RejectLoad("File Selection Error",
               "The module must be first upgraded to version 2.04 before this upgrade can be used.",
               platform::MsgIcon::None, true);
    return;
  }
  if (p2 && module < 200 && file > 200) {
    LoadP2StepOne(FileName);
    return;
  }
  const bool older = FileFirmwareMajor < FirmwareTable[slot].Major ||
                     (FileFirmwareMajor == FirmwareTable[slot].Major && FileFirmwareMinor < FirmwareTable[slot].Minor);
  if (older)
    platform::MessageBox("Warning", "The upgrade file version is older than the current module firmware version.",
                         platform::MsgIcon::None, platform::mbOK);
  else if (file == module)
    platform::MessageBox("Warning", "The upgrade file version is the same as the current module firmware version.",
                         platform::MsgIcon::None, platform::mbOK);
  AcceptLoad();
}

// A P2 module below 2.00 is first given the step-one archive, looked for
// beside the chosen file and then in the program folder.
bool FlashEngine::LoadP2StepOne(const std::string& chosen) {
  const std::string stepOne = kP2StepOneArchive;
  if (platform::MessageBox("Upgrade Step 1",
                           "This upgrade must be done in two parts.\nA " + stepOne +
                               " file will be loaded first.\n\nProceed with this step?",
                           platform::MsgIcon::None, platform::mbOKCancel) != platform::mrOk) {
    WriteFirmware.Enabled = false;
    SendAllowed = 0;
    return false;
  }
  FileName = FolderOf(chosen) + stepOne;
  if (!FileExists(FileName)) FileName = ProgramFolder + stepOne;
  if (!FileExists(FileName)) {
    RejectLoad("Upgrade Step 1",
               "The upgrade file " + stepOne + " was not found.\nThe P2 module must be upgraded to this version " +
                   "before proceeding.",
               platform::MsgIcon::None, false);
    return false;
  }
  if (fileCopy_.Read(FileName) != upgrade::UpgradeFileCopy::ReadResult::Ok) {
    RejectLoad("File Error", "Unable to open " + stepOne, platform::MsgIcon::Warning, true);
    return false;
  }
  if (ReadP2ArchiveVersion(fileCopy_, *this) != UpgradeFileCheck::Accepted || TransferTotal() < 1) {
    RejectLoad("File Error", kNoStart, platform::MsgIcon::Warning, true);
    return false;
  }
  const int slot = SelectedModule < 16 ? SelectedModule : 0;
  if (FirmwareTable[slot].Type != FileType) {
    RejectLoad("File Selection Error", kNotForModule, platform::MsgIcon::None, true);
    return false;
  }
  AcceptLoad();
  return true;
}
