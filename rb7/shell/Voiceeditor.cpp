#include "rb7/shell/Voiceeditor.h"

namespace rb7 {

TVoiceEditForm* VoiceEditForm = nullptr;

TVoiceEditForm::TVoiceEditForm(QWidget* owner) : TForm(owner, "VoiceEditForm") { SetCaption("Voice Editor"); }

TVoiceEditForm::~TVoiceEditForm() {
  if (VoiceEditForm == this) VoiceEditForm = nullptr;
}

void TVoiceEditForm::PrepareFolders() {}

bool TVoiceEditForm::CreateMessageFile(const std::string&) { return false; }

}  // namespace rb7
