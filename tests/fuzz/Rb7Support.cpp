#include "tests/fuzz/Rb7Support.h"

#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Host.h"
#include "tests/fuzz/FuzzSupport.h"

namespace rb7_fuzz {
namespace {

class QuietHost : public rb7::Host {
 public:
  void UpdateCaption() override { rb7::NameDatabaseAfterSite(*this); }
  void LoadEmailAccount() override {}
  char WirelessCarrierCode(int preset) override { return rb7::StandardCarrierCode(preset); }
};

platform::ScriptedPrompts prompts;
QuietHost host;

}  // namespace

void ForgetMessages() { prompts.Clear(); }

}  // namespace rb7_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetPromptService(&rb7_fuzz::prompts);
  rb7::SetHost(&rb7_fuzz::host);
  rb7_fuzz::host.DatabasePath = fuzz::TempFolder() + "/";
  rb7_fuzz::host.ProgramFolder = fuzz::TempFolder() + "/program/";
  rb7::SetSettingsRoot(fuzz::TempFolder() + "/");
  rb7::CreateDatabase();
  return 0;
}
