// The Help menu: the operating manuals beside the program, the context help
// of the window, and the hidden start-up screen switch.
#include "platform/core/FileNames.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Help.h"
#include "rb7/shell/Main.h"

namespace rb7 {

void TMainForm::MenuShowManualClick(vcl::TObject*) {
  for (const std::string& manual : {HardwareManualFile, HspaManualFile})
    if (platform::IsFile(manual)) {
      vcl::HelpService().OpenDocument(manual);
      return;
    }
  platform::MessageBox("File not found",
                       "Cannot find the \"" + platform::FileNameOf(HardwareManualFile) + "\" file in the \"" +
                           ProgramFolder +
                           "\" directory.  Obtain a copy of the file from the installation disk or at " +
                           ManualsWebPage + " and place it in this directory.",
                       platform::MsgIcon::Warning, platform::mbOK);
}

bool TMainForm::FormHelp(uint16_t Command, int Data, bool& CallHelp) {
  return vcl::ShowHelpRequest(Command, Data, CallHelp);
}

void TMainForm::MenuEnableStartupClick(vcl::TObject*) {
  StartupSplash = StartupSplash ? 0 : 1;
  MenuEnableStartup->SetChecked(StartupSplash != 0);
}

}  // namespace rb7
