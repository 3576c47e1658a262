// The voice editor dialog as the main window's "Voice Editor" command uses
// it: created, given its phrase and message folders, prepared, told the
// voice message file of the open database (created when missing), shown
// modally, its folders taken back, freed. The editor itself is still to
// come; until then it is an empty window that writes no file.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

namespace rb7 {

class TVoiceEditForm : public vcl::TForm {
 public:
  explicit TVoiceEditForm(QWidget* owner);
  ~TVoiceEditForm() override;

  // Makes sure both folders exist and starts an empty message image.
  void PrepareFolders();
  // Writes the message image to the path; false when it cannot be written.
  bool CreateMessageFile(const std::string& path);

  std::string PhraseFolder, MessageFolder;
  std::string AssociatedFile;  // the voice message file of the open database
  std::string CurrentFile;     // the file last read or written
};

// The voice editor while it is shown (nullptr otherwise).
extern TVoiceEditForm* VoiceEditForm;

}  // namespace rb7
