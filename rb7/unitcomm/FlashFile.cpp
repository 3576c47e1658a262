// The firmware dialog's loader: the chosen upgrade file is only read, into
// memory; its padding to whole blocks goes to that copy, never to the file,
// so a write-protected file loads too and the transfer sends the same
// padded blocks. The copy is checked against the unit's hardware and
// firmware read before.
#include <cstring>

#include "platform/core/Prompt.h"
#include "rb7/unitcomm/FlashEngine.h"

namespace rb7 {

namespace {

constexpr const char* kNotCompatible = "The upgrade file is not compatible with the hardware. \nThe file is for ";

}  // namespace

void FlashEngine::OpenFirmwareClick() {
  OpenFileDialog1.Request.title = "Load Firmware File";
  OpenFileDialog1.Request.defaultExt = "upg";
  OpenFileDialog1.Request.filter = "*.upg";
  // A cancelled choice loads the name the dialog holds.
  (void)OpenFileDialog1.Execute();
  FileOpen1Accept();
  if (FirmwareBox.Items.Count() > 0) {
    platform::MessageBox("FYI", "This will overwrite the currently Loaded Firmware File",
                         platform::MsgIcon::Confirmation, platform::mbOK);
    WindowCaption = "";
  }
}

void FlashEngine::RefuseFile(const std::string& caption, const std::string& text, bool emptyCaption) {
  platform::MessageBox(caption, text, platform::MsgIcon::Warning, platform::mbOK);
  // Nothing of a refused file is ever sent.
  fileCopy_.Clear();
  WriteFirmware.Enabled = false;
  WriteAllowed = 0;
  if (emptyCaption) WindowCaption = "";
}

void FlashEngine::FileOpen1Accept() {
  FileName = OpenFileDialog1.FileName;
  WindowCaption = "Firmware File Loaded: " + FileName;
  CloseFile();
  FileAccepted = 0;
  const auto read = fileCopy_.Read(FileName, size_t(kMaxUpgradeBlocks) * upgrade::kBlockSize);
  if (read == upgrade::UpgradeFileCopy::ReadResult::CannotOpen) {
    RefuseFile("File Error", "Unable to Open Source File", true);
    return;
  }
  const UpgradeFileCheck check = read == upgrade::UpgradeFileCopy::ReadResult::TooLarge
                                     ? UpgradeFileCheck::TooLarge
                                     : PrepareUpgradeFile(fileCopy_, *this);
  if (check == UpgradeFileCheck::TooLarge) {
    RefuseFile("File Error", "Upgrade File error - it is too large!", true);
    return;
  }
  if (check == UpgradeFileCheck::NoHeader) {
    RefuseFile("File Error", "Can't find correct start location.", true);
    return;
  }
  switch (CheckHardwareFit(*this, UnitHwMajor, UnitHwMinor)) {
    case HardwareFit::ForNewerHardware:
      RefuseFile("Error", std::string(kNotCompatible) + "newer hardware.", false);
      return;
    case HardwareFit::ForOlderHardware:
      RefuseFile("Error", std::string(kNotCompatible) + "older hardware.", false);
      return;
    case HardwareFit::Fits:
      break;
  }
  WriteFirmware.Enabled = true;
  WriteAllowed = 1;
  WindowCaption = "Firmware File Loaded: " + FileName;
  const int newer = CompareFirmware(*this, UnitFwMajor, UnitFwMinor);
  if (newer < 0)
    platform::MessageBox("Warning", "The upgrade file version is older than the current module firmware version.",
                         platform::MsgIcon::None, platform::mbOK);
  else if (newer == 0)
    platform::MessageBox("Warning", "The upgrade file version is the same as the current module firmware version.",
                         platform::MsgIcon::None, platform::mbOK);
  ShowFileInfo();
  FileAccepted = 1;
}

void FlashEngine::ShowFileInfo() {
  FirmwareBox.Items.Clear();
  if (!InfoRead) return;
  FirmwareBox.Items.AddStrings(UpgradeFileLines(*this));
}

}  // namespace rb7
