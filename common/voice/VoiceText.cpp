#include "common/voice/VoiceText.h"

#include <filesystem>

#include "platform/core/Prompt.h"

namespace voice {

std::string FileNamePart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void ErrorBox(const std::string& text) {
  platform::MessageBox("Error", text, platform::MsgIcon::Error, platform::mbOK);
}

std::optional<std::string> ChooseFile(platform::FileDialogKind kind, const std::string& filter, const std::string& ext,
                                      const std::string& folder, const std::string& fileName) {
  platform::FileDialogRequest request;
  request.kind = kind;
  request.filter = filter;
  request.defaultExt = ext;
  request.initialDir = folder;
  request.fileName = fileName;
  request.overwritePrompt = kind == platform::FileDialogKind::Save;
  return platform::Prompts().FileDialog(request);
}

bool ConfirmConversion(const std::string& folder, bool& useNames, bool namesLoaded) {
  if (platform::MessageBox("Confirm", "The phrase files will be placed in the folder " + folder + "     Is this OK?",
                           platform::MsgIcon::Confirmation, platform::mbYesNo) != platform::mrYes)
    return false;
  if (useNames && !namesLoaded) {
    if (platform::MessageBox("Error",
                             "Use Names from Database is checked but no file is selected.  Proceed using default names?",
                             platform::MsgIcon::Error, platform::mbYesNo) != platform::mrYes)
      return false;
    useNames = false;
  }
  return true;
}

std::string WorkFolderTemplate() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec || folder.empty() || !std::filesystem::is_directory(folder, ec)) folder = "/tmp";
  return (folder / "voice-editor-XXXXXX").string();
}

std::string FieldName(const uint8_t* bytes, size_t n) {
  if (n > 16) n = 16;
  size_t len = 0;
  while (len < n && bytes[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(bytes), len);
}

std::string DatabaseNameText(const std::string& text) {
  std::string name = FieldName(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace voice
