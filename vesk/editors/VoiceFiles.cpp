// The voice editor's file and phrase operations: open, save and save as of
// voice message files, putting a phrase file, a wave file or the player's
// sound into the selected entry, erasing it and extracting it.
#include <filesystem>

#include "common/voice/Phrase.h"
#include "common/voice/VoiceText.h"
#include "common/voice/Wave.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/editors/Voiceeditor.h"

namespace {

constexpr const char* kMessageFilter = "Voice Message files (*.msg)|*.msg";
constexpr const char* kPhraseFilter = "Individual Phrase files (*.phr)|*.phr";
constexpr const char* kCorrupt = "Cannot perform this operation - Corrupt message file error!";


}  // namespace

bool TVoiceEditForm::ChooseFile(platform::FileDialogKind kind, const std::string& filter, const std::string& ext,
                                const std::string& folder, const std::string& fileName, std::string& chosen) {
  std::optional<std::string> path = voice::ChooseFile(kind, filter, ext, folder, fileName);
  if (!path) return false;
  chosen = *path;
  return true;
}

// ---- voice message files ----

bool TVoiceEditForm::ReadMessageFile(const std::string& path, bool keepNames) {
  std::vector<uint8_t> file;
  if (!platform::ReadWholeFile(path, file)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(path));
    return false;
  }
  switch (Image.Load(std::move(file))) {
    case voice::MessageImage::LoadResult::NotMessageFile:
      voice::ErrorBox("The selected file is not a valid message file!");
      return false;
    case voice::MessageImage::LoadResult::NoMemory:
      voice::ErrorBox("Not enought memory available to open the message file!");
      return false;
    default:
      break;
  }
  for (int e = 0; e < EntryCount; ++e) {
    MessageEntry& entry = Entries[e];
    entry.BlockCount = Image.Count(e);
    entry.Duration = voice::DurationSeconds(entry.BlockCount);
    if (entry.BlockCount == 0) entry.Name.clear();
  }
  // Counts that add up to more than the file holds: the entries past its
  // end stay unusable (their names empty).
  if (!Image.Complete()) voice::ErrorBox("This file may have corrupt sections!");
  if (!keepNames)
    for (int e = 0; e < EntryCount; ++e)
      if (Entries[e].BlockCount > 0) Entries[e].Name = Image.StoredName(e);
  return true;
}

bool TVoiceEditForm::WriteMessageFile(const std::string& path) {
  for (int e = 0; e < EntryCount; ++e)
    if (Entries[e].BlockCount > 0) Image.StoreName(e, Entries[e].Name);
  if (!platform::WriteFileAtomically(path, Image.FileBytes())) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(path));
    return false;
  }
  return true;
}

void TVoiceEditForm::OpenMessageFileClick(vcl::TObject*) {
  if (HasChanges()) EditorChanged = true;
  if (EditorChanged &&
      platform::MessageBox("Warning",
                           "The Editor has changes. Opening a new message file will overwrite them. Do you want to "
                           "save any changes first?",
                           platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes)
    return;
  // The changed flag is cleared once a file has been read, not before.
  std::string path;
  if (!ChooseFile(platform::FileDialogKind::Open, kMessageFilter, "msg", VoiceMsgDir, "", path)) return;
  bool keepNames = false;
  for (const MessageEntry& e : Entries)
    if (!e.Name.empty()) {
      const int answer = platform::MessageBox(
          "Warning", "The Editor has existing phrase names.  Do you want to replace them with the phrase names in the file?",
          platform::MsgIcon::Warning, platform::mbYesNoCancel);
      if (answer == platform::mrCancel) return;
      keepNames = answer == platform::mrNo;
      break;
    }
  VoiceMsgDir = voice::FolderPart(path);
  {
    FileButtonsOff off(*this);
    if (ReadMessageFile(path, keepNames)) {
      MessageFilePath = path;
      EditorChanged = false;
      MessageFileName->SetCaption(voice::FileNamePart(path));
      RefreshGrids();
      TakeSnapshot();
    }
  }
  UpdateActions();
}

void TVoiceEditForm::SaveMessageFileClick(vcl::TObject*) {
  std::string path = MessageFilePath;
  if (path.empty() && !ChooseFile(platform::FileDialogKind::Save, kMessageFilter, "msg", VoiceMsgDir, "", path)) return;
  FileButtonsOff off(*this);
  if (!WriteMessageFile(path)) return;
  VoiceMsgDir = voice::FolderPart(path);
  MessageFilePath = path;
  MessageFileName->SetCaption(voice::FileNamePart(path));
  TakeSnapshot();
  EditorChanged = false;
}

void TVoiceEditForm::MessageFileSaveAs(vcl::TObject*) {
  std::string path;
  const std::string folder = MessageFilePath.empty() ? VoiceMsgDir : voice::FolderPart(MessageFilePath);
  if (!ChooseFile(platform::FileDialogKind::Save, kMessageFilter, "msg", folder, voice::FileNamePart(MessageFilePath),
                  path)) {
    SaveAsCancelled = true;
    return;
  }
  SaveAsCancelled = false;
  FileButtonsOff off(*this);
  if (!WriteMessageFile(path)) return;
  VoiceMsgDir = voice::FolderPart(path);
  TakeSnapshot();
  MessageFilePath = path;
  MessageFileName->SetCaption(voice::FileNamePart(path));
  EditorChanged = false;
}

// ---- putting phrases ----

bool TVoiceEditForm::PutPhraseFile(const std::string& path) {
  MessageEntry& entry = Entries[SelectedEntry];
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size >= (voice::MessageImage::MaxBlocks + 1) * voice::kPhraseBlock) {
    voice::ErrorBox("The selected phrase file is too long for one message!");
    return false;
  }
  std::vector<uint8_t> phrase;
  if (ec || !platform::ReadWholeFile(path, phrase)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(path));
    return false;
  }
  if (phrase.empty() && platform::MessageBox("Warning", "The selected phrase file is empty.  Do you still want to open it?",
                                             platform::MsgIcon::Warning, platform::mbYesNo) != platform::mrYes)
    return false;
  // Only whole blocks are used; a phrase shorter than one block puts none.
  const size_t blocks = phrase.size() / voice::kPhraseBlock;
  switch (Image.Put(SelectedEntry, phrase.data(), blocks)) {
    case voice::MessageImage::EditResult::Corrupt: voice::ErrorBox(kCorrupt); return false;
    case voice::MessageImage::EditResult::NoMemory:
      voice::ErrorBox("Not enought memory available to add this phrase!");
      return false;
    case voice::MessageImage::EditResult::TooLong:
      voice::ErrorBox("The selected phrase file is too long for one message!");
      return false;
    default: break;
  }
  entry.BlockCount = uint16_t(blocks);
  entry.Name = voice::PhraseName(phrase);
  entry.Duration = voice::DurationSeconds(entry.BlockCount);
  return true;
}

bool TVoiceEditForm::PutPhrase(int source) {
  EditorChanged = true;
  bool done = false;
  {
    FileButtonsOff off(*this);
    std::string path;
    switch (source) {
      case kErase:
        if (Image.Erase(SelectedEntry) != voice::MessageImage::EditResult::Done) {
          voice::ErrorBox(kCorrupt);
          break;
        }
        Entries[SelectedEntry] = MessageEntry{};
        done = true;
        break;
      case kPhraseFile:
        if (!ChooseFile(platform::FileDialogKind::Open, kPhraseFilter, "phr", VoicePhraseDir, "", path)) break;
        VoicePhraseDir = voice::FolderPart(path);
        done = PutPhraseFile(path);
        break;
      case kWaveFile: {
        if (!ChooseFile(platform::FileDialogKind::Open, "Individual wave files (*.wav)|*wav", "", VoicePhraseDir, "",
                        path))
          break;
        VoicePhraseDir = voice::FolderPart(path);
        const std::optional<std::string> wave = voice::AcceptWaveFile(path);
        if (!wave) break;
        // The entry gets no name: the user names it afterwards.
        const std::string phrase = WorkFile("phrase.tmp");
        if (voice::WaveToPhrase(phrase, *wave, "")) done = PutPhraseFile(phrase);
        break;
      }
      case kPlayer:
        if (PlayerToPhrase(WorkFile("ULAW.tmp"), WorkFile("PCM.tmp"))) done = PutPhraseFile(WorkFile("ULAW.tmp"));
        break;
    }
    ShowEntry(SelectedEntry);
  }
  UpdateActions();
  return done;
}

void TVoiceEditForm::LoadPhraseFileClick(vcl::TObject*) { PutPhrase(kPhraseFile); }
void TVoiceEditForm::InsertWaveFileClick(vcl::TObject*) { PutPhrase(kWaveFile); }
void TVoiceEditForm::LoadFromPlayerClick(vcl::TObject*) { PutPhrase(kPlayer); }
void TVoiceEditForm::ClearPhraseClick(vcl::TObject*) { PutPhrase(kErase); }

// ---- extracting ----

bool TVoiceEditForm::ExtractPhrase(bool toPlayer) {
  std::string target = WorkFile("ULAW.tmp");
  if (!toPlayer) {
    if (!ChooseFile(platform::FileDialogKind::Save, kPhraseFilter, "phr", VoicePhraseDir, "", target)) return false;
    VoicePhraseDir = voice::FolderPart(target);
  }
  Image.StoreName(SelectedEntry, Entries[SelectedEntry].Name);
  std::vector<uint8_t> blocks;
  if (!Image.Message(SelectedEntry, blocks)) {
    voice::ErrorBox(kCorrupt);
    return false;
  }
  if (!platform::WriteFileAtomically(target, blocks)) {
    voice::ErrorBox("Error opening " + voice::FileNamePart(target));
    return false;
  }
  return true;
}

void TVoiceEditForm::SavePhraseFileClick(vcl::TObject*) {
  {
    FileButtonsOff off(*this);
    ExtractPhrase(false);
  }
  UpdateActions();
}
