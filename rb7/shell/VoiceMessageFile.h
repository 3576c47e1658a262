// The Rb7 voice message file as the voice editor holds it: the whole file in
// one image (header, the table of 512 block counts, the phrases of the 23
// entries and any fill read with it), the 23 entries with their counts,
// names and durations, the snapshot that tells whether they changed, and the
// operations on them: an empty file, reading, writing, putting a phrase file
// or a WAV recording into an entry, removing it and exporting it. No widget:
// the editor dialog derives from it and shows what the hooks report.
//
// Work files (the phrase made from a WAV file, the selected phrase and its
// WAV for the player) live in a private temporary folder that goes with the
// object.
#pragma once
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/voice/MessageImage.h"
#include "platform/core/Prompt.h"

namespace rb7 {

// Entries 0-9 inputs 1-10, 10 the supply input, 11 the system alarm, 12-15
// outputs 1-4, 16 the site, 17-22 groups 1-6.
constexpr int kMessageEntries = 23;
constexpr int kSiteMessage = 16;
constexpr int kFirstGroupMessage = 17;

struct MessageEntry {
  uint16_t BlockCount = 0;
  std::string Name;  // at most 16 characters
  float Duration = 0;
};

struct SavedEntry {
  uint16_t BlockCount = 0;
  std::string Name;
};

// The voice message file beside a database file: its path with the last
// three characters replaced by "msg" (Site.DAT gives Site.msg).
std::string VoiceFileOfDatabase(const std::string& databaseFile);

class VoiceMessageFile {
 public:
  // The kinds of InsertPhrase.
  enum { kRemove = 0, kChooseFile = 1 };

  VoiceMessageFile();
  virtual ~VoiceMessageFile();
  VoiceMessageFile(const VoiceMessageFile&) = delete;
  VoiceMessageFile& operator=(const VoiceMessageFile&) = delete;

  voice::MessageImage MessageImage{voice::Rb7VoiceFile};
  size_t ImageSize() const { return MessageImage.Size(); }
  std::array<MessageEntry, kMessageEntries> Entries;
  std::array<SavedEntry, kMessageEntries> SavedEntries;
  bool EditorChanged = false;
  std::string AssociatedFile, CurrentFile, PhraseFolder, MessageFolder;
  // The folder the last file dialog was left at; the folders above follow it.
  std::string CurrentFolder;
  int SelectedEntry = kSiteMessage;

  // True when a count or a name differs from the snapshot.
  bool EntriesChanged() const;
  void TakeSnapshot();

  // Makes the missing phrase and message folders ("voices" in the current
  // folder), then an empty image.
  void PrepareFolders();
  // The empty file: the header and 1024 zero bytes; every entry cleared.
  void NewMessageImage();

  enum class LoadResult { Loaded, NotMessageFile, NoMemory };
  // Takes a whole file as the image: the entries get its counts and
  // durations, "empty" for an entry without blocks, and, with takeNames,
  // the names in their first blocks (else the entries with blocks keep
  // theirs). A file without the header, shorter than its table or whose
  // counts need more blocks than it holds is not a message file; the image
  // and the entries stay as they were.
  LoadResult LoadImage(std::vector<uint8_t> file, bool takeNames);
  // Reads a voice message file, silent when it cannot be opened or is not a
  // message file; then (unless it was not a message file) the associated
  // file becomes the current one again.
  enum class ReadOutcome { Read, CannotOpen, NotMessageFile, NoMemory };
  ReadOutcome ReadMessageFile(const std::string& path);
  // Writes the image with the entries' names (and fill) to the target;
  // false after "Error opening ...".
  bool WriteMessageFile(const std::string& target);
  bool SaveAssociatedFile();
  // Writes the image as it is (with fill); false after its error box.
  bool CreateMessageFile(const std::string& path);
  // kRemove takes the selected entry's phrase out; kChooseFile asks for a
  // phrase file or a WAV file and puts it into the selected entry.
  bool InsertPhrase(int kind);
  // Writes the selected entry's blocks as a phrase file: to the work file
  // "ULAW.tmp" or to a file the user chooses.
  bool ExportPhrase(bool toWorkFile);

  // A file of the private work folder; empty when that folder could not be
  // made (then every work file fails to open).
  std::string WorkFile(const std::string& name) const;
  // A file dialog through the prompt service, starting in folder; the
  // current folder follows the choice.
  std::optional<std::string> ChooseFile(platform::FileDialogKind kind, const std::string& filter,
                                        const std::string& ext, const std::string& folder,
                                        const std::string& fileName = {});

  // The conversions of a WAV recording and a phrase (shared with the other
  // editor's voice code).
  static uint8_t MuLawEncode(int16_t sample);
  static int16_t MuLawDecode(uint8_t byte);
  static bool WaveToPhrase(const std::string& phrasePath, const std::string& wavePath, const std::string& name);
  // The phrase's name, or "bad" when a file cannot be opened.
  static std::string PhraseToWave(const std::string& wavePath, const std::string& phrasePath);

 protected:
  // What the dialog shows of the operations.
  virtual void LockFileButtons(bool lock) {}
  virtual void ShowEntryDuration(int entry) {}
  // A file was read into or written from the image.
  virtual void MessageFileShown(const std::string& path) {}
  // The associated file is the current one again: caption and colours.
  virtual void AssociatedFileShown() {}
  // A phrase was put in or removed: the export, player and clear commands
  // come back enabled when the file buttons are unlocked.
  virtual void PhraseCommandsAvailable() {}

 private:
  bool PutPhraseFile();
  bool RemovePhrase();
  QTemporaryDir work_;  // made from voice::WorkFolderTemplate
};

// What the main window's "&Voice Editor" command does to find the database's
// voice message file: false when the database file does not exist;
// otherwise the voice file's name goes to voiceFileName and becomes the
// editor's associated and current file, written as an empty voice message
// file when it is missing.
bool FindVoiceFile(VoiceMessageFile& editor, const std::string& databaseFile, std::string& voiceFileName);

}  // namespace rb7
