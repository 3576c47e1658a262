#include "rb7/shell/VoiceMessageFile.h"

#include <QDir>
#include <filesystem>

#include "common/voice/MuLaw.h"
#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "common/voice/Wave.h"
#include "platform/core/SafeFile.h"

namespace rb7 {

namespace {

constexpr const char* kPhraseOrWaveFilter = "Phrase file (*.phr) OR Wave File (*.wav)|*.phr; *.wav";
constexpr const char* kPhraseFilter = "Individual Phrase files (*.phr)|*.phr";

float Duration(unsigned count) { return count == 0 ? 0.0f : float(count - 1) * 0.0625f; }

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The characters between the last folder separator and the last "." of a
// path.
std::string BaseName(const std::string& path) {
  std::string name = voice::FileNamePart(path);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

std::string VoiceFileOfDatabase(const std::string& databaseFile) {
  return (databaseFile.size() >= 3 ? databaseFile.substr(0, databaseFile.size() - 3) : std::string()) + "msg";
}

VoiceMessageFile::VoiceMessageFile() : work_(QString::fromStdString(voice::WorkFolderTemplate())) { NewMessageImage(); }

VoiceMessageFile::~VoiceMessageFile() = default;

bool VoiceMessageFile::EntriesChanged() const {
  for (int e = 0; e < kMessageEntries; ++e)
    if (Entries[e].BlockCount != SavedEntries[e].BlockCount || Entries[e].Name != SavedEntries[e].Name) return true;
  return false;
}

void VoiceMessageFile::TakeSnapshot() {
  for (int e = 0; e < kMessageEntries; ++e) SavedEntries[e] = SavedEntry{Entries[e].BlockCount, Entries[e].Name};
}

void VoiceMessageFile::PrepareFolders() {
  for (std::string* folder : {&PhraseFolder, &MessageFolder}) {
    if (IsFolder(*folder)) continue;
    *folder = QDir::currentPath().toStdString() + "/voices";
    platform::MakeFolders(*folder);
  }
  NewMessageImage();
}

void VoiceMessageFile::NewMessageImage() {
  MessageImage.Clear();
  for (MessageEntry& e : Entries) e = MessageEntry{};
}

std::string VoiceMessageFile::WorkFile(const std::string& name) const {
  // Without its private folder a work file has no place (and is never
  // taken from the root folder).
  if (!work_.isValid()) return {};
  return work_.path().toStdString() + "/" + name;
}

std::optional<std::string> VoiceMessageFile::ChooseFile(platform::FileDialogKind kind, const std::string& filter,
                                                        const std::string& ext, const std::string& folder,
                                                        const std::string& fileName) {
  std::optional<std::string> chosen = voice::ChooseFile(kind, filter, ext, folder, fileName);
  if (chosen) {
    const std::string at = voice::FolderPart(*chosen);
    if (!at.empty()) CurrentFolder = at.size() > 1 ? at.substr(0, at.size() - 1) : at;
  }
  return chosen;
}

// ---- reading and writing ----

VoiceMessageFile::LoadResult VoiceMessageFile::LoadImage(std::vector<uint8_t> file, bool takeNames) {
  voice::MessageImage image(voice::Rb7VoiceFile);
  switch (image.Load(std::move(file))) {
    case voice::MessageImage::LoadResult::NotMessageFile: return LoadResult::NotMessageFile;
    case voice::MessageImage::LoadResult::NoMemory: return LoadResult::NoMemory;
    default: break;
  }
  // Every entry's blocks must lie inside the file, so that no operation
  // reads or moves bytes beyond the image.
  if (!image.Complete()) return LoadResult::NotMessageFile;
  MessageImage = std::move(image);
  for (int e = 0; e < kMessageEntries; ++e) {
    MessageEntry& entry = Entries[e];
    entry.BlockCount = MessageImage.Count(e);
    entry.Duration = Duration(entry.BlockCount);
    if (entry.BlockCount == 0) entry.Name = "empty";
    else if (takeNames) entry.Name = MessageImage.StoredName(e);
  }
  return LoadResult::Loaded;
}

VoiceMessageFile::ReadOutcome VoiceMessageFile::ReadMessageFile(const std::string& path) {
  CurrentFile = path;
  if (!CurrentFolder.empty()) MessageFolder = CurrentFolder;
  ReadOutcome outcome = ReadOutcome::CannotOpen;
  std::vector<uint8_t> file;
  if (platform::ReadWholeFile(path, file)) {
    switch (LoadImage(std::move(file), true)) {
      case LoadResult::NotMessageFile: return ReadOutcome::NotMessageFile;
      case LoadResult::NoMemory:
        voice::ErrorBox("Not enought memory available to open the message file!");
        return ReadOutcome::NoMemory;
      case LoadResult::Loaded:
        EditorChanged = false;
        MessageFileShown(path);
        outcome = ReadOutcome::Read;
        break;
    }
  }
  CurrentFile = AssociatedFile;
  AssociatedFileShown();
  return outcome;
}

bool VoiceMessageFile::WriteMessageFile(const std::string& target) {
  LockFileButtons(true);
  for (int e = 0; e < kMessageEntries; ++e)
    if (Entries[e].BlockCount != 0) MessageImage.StoreName(e, Entries[e].Name);
  const bool written = platform::WriteFileAtomically(target, MessageImage.FileBytes());
  if (written) {
    if (!CurrentFolder.empty()) MessageFolder = CurrentFolder;
    TakeSnapshot();
    EditorChanged = false;
    MessageFileShown(target);
  } else {
    voice::ErrorBox("Error opening " + voice::FileNamePart(target));
  }
  LockFileButtons(false);
  return written;
}

bool VoiceMessageFile::SaveAssociatedFile() {
  CurrentFile = AssociatedFile;
  return WriteMessageFile(AssociatedFile);
}

bool VoiceMessageFile::CreateMessageFile(const std::string& path) {
  if (platform::WriteFileAtomically(path, MessageImage.FileBytes())) return true;
  voice::ErrorBox("Error opening " + voice::FileNamePart(path));
  return false;
}

// ---- phrases ----

bool VoiceMessageFile::InsertPhrase(int kind) {
  EditorChanged = true;
  LockFileButtons(true);
  const bool done = kind == kRemove ? RemovePhrase() : PutPhraseFile();
  LockFileButtons(false);
  return done;
}

bool VoiceMessageFile::PutPhraseFile() {
  const int j = SelectedEntry;
  const std::optional<std::string> chosen =
      ChooseFile(platform::FileDialogKind::Open, kPhraseOrWaveFilter, "", PhraseFolder);
  if (!chosen) return false;
  const std::string& path = *chosen;
  const std::string kind = path.size() >= 3 ? path.substr(path.size() - 3) : std::string();
  std::string phrasePath;
  if (kind == "phr") {
    PhraseFolder = CurrentFolder;
    phrasePath = path;
  } else if (kind == "wav") {
    // The mono copy of a stereo file never replaces a file without asking.
    const std::optional<std::string> wave = voice::AcceptWaveFile(path, voice::MonoCopyRules{false, true});
    if (!wave) return false;
    PhraseFolder = CurrentFolder;
    phrasePath = WorkFile("phrase.tmp");
    if (!voice::WaveToPhrase(phrasePath, *wave, "")) return false;
  } else {
    return false;
  }

  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(phrasePath, ec);
  // A count the 16-bit table cannot hold is refused, before the file is read.
  if (!ec && size / voice::kPhraseBlock > voice::MessageImage::MaxBlocks) {
    voice::ErrorBox("The selected phrase file is too long for one message!");
    return false;
  }
  std::vector<uint8_t> phrase;
  if (ec || !platform::ReadWholeFile(phrasePath, phrase)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(phrasePath));
    return false;
  }
  if (phrase.empty() &&
      platform::MessageBox("Warning", "The selected phrase file is empty.  Do you still want to open it?",
                           platform::MsgIcon::Warning, platform::mbYesNo) != platform::mrYes)
    return false;
  // Whole blocks only; a trailing part block is dropped.
  const size_t blocks = phrase.size() / voice::kPhraseBlock;
  if (blocks > voice::MessageImage::MaxBlocks) {  // grew since its size was read
    voice::ErrorBox("The selected phrase file is too long for one message!");
    return false;
  }
  const unsigned before = MessageImage.Count(j);
  std::string name = voice::PhraseName(phrase);
  if (blocks > before && name.empty()) {
    // A phrase without a name takes the WAV file's base name, filled with
    // spaces to 16 characters.
    name = kind == "wav" ? BaseName(path).substr(0, voice::kNameSize) : std::string();
    name.resize(voice::kNameSize, ' ');
  }
  if (MessageImage.Put(j, phrase.data(), blocks) != voice::MessageImage::EditResult::Done) {
    voice::ErrorBox("Not enought memory available to add this phrase!");
    return false;
  }
  Entries[j] = MessageEntry{uint16_t(blocks), name, Duration(unsigned(blocks))};
  ShowEntryDuration(j);
  PhraseCommandsAvailable();
  return true;
}

bool VoiceMessageFile::RemovePhrase() {
  const int j = SelectedEntry;
  if (MessageImage.Count(j) != 0) {
    MessageImage.Erase(j);
    Entries[j] = MessageEntry{};
  }
  ShowEntryDuration(j);
  PhraseCommandsAvailable();
  return true;
}

bool VoiceMessageFile::ExportPhrase(bool toWorkFile) {
  LockFileButtons(true);
  std::string target = WorkFile("ULAW.tmp");
  if (!toWorkFile) {
    const std::optional<std::string> chosen =
        ChooseFile(platform::FileDialogKind::Save, kPhraseFilter, "phr", PhraseFolder);
    if (!chosen) {
      LockFileButtons(false);
      return false;
    }
    PhraseFolder = CurrentFolder;
    target = *chosen;
  }
  const int j = SelectedEntry;
  std::vector<uint8_t> blocks;
  if (Entries[j].BlockCount != 0) {
    MessageImage.StoreName(j, Entries[j].Name);
    MessageImage.Message(j, blocks);
  }
  const bool written = platform::WriteFileAtomically(target, blocks);
  if (!written) voice::ErrorBox("Error opening " + voice::FileNamePart(target));
  LockFileButtons(false);
  return written;
}

// ---- conversions ----

uint8_t VoiceMessageFile::MuLawEncode(int16_t sample) { return voice::EncodeMuLaw(sample); }

int16_t VoiceMessageFile::MuLawDecode(uint8_t byte) { return voice::DecodeMuLaw(byte); }

bool VoiceMessageFile::WaveToPhrase(const std::string& phrasePath, const std::string& wavePath,
                                    const std::string& name) {
  return voice::WaveToPhrase(phrasePath, wavePath, name);
}

std::string VoiceMessageFile::PhraseToWave(const std::string& wavePath, const std::string& phrasePath) {
  return voice::PhraseToWave(wavePath, phrasePath).value_or("bad");
}

// ---- the main window's side ----

bool FindVoiceFile(VoiceMessageFile& editor, const std::string& databaseFile, std::string& voiceFileName) {
  std::error_code ec;
  if (databaseFile.empty() || !std::filesystem::is_regular_file(databaseFile, ec)) return false;
  const std::string name = VoiceFileOfDatabase(databaseFile);
  if (!std::filesystem::exists(name, ec)) editor.CreateMessageFile(name);
  voiceFileName = name;
  editor.AssociatedFile = name;
  editor.CurrentFile = name;
  return true;
}

}  // namespace rb7
