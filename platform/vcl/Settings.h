// Where the editors keep their files.
//  - The settings folder of a product: <base>/<maker>/<model>/, where base
//    is the folder given to SetSettingsBase, else $VESK_SETTINGS_ROOT, else
//    $XDG_CONFIG_HOME, else ~/.config.
//  - The program folder (factory and seed files beside the program):
//    SetProgramFolder, else $VESK_PROGRAM_DIR, else the executable's folder.
//  - The help folder (HTML topics): SetHelpFolder, else $VESK_HELP_DIR,
//    else the program's help book (SetHelpBook) in the program folder,
//    else none.
// Folder names end with "/".
#pragma once
#include <string>

namespace vcl {

std::string SettingsFolder(const std::string& maker, const std::string& model);
void SetSettingsBase(const std::string& base);  // empty: back to the default
std::string SettingsBase();

std::string ProgramFolder();
void SetProgramFolder(const std::string& folder);

std::string HelpFolder();  // empty when no help folder is configured
void SetHelpFolder(const std::string& folder);
// The folder name of the program's help book beside the program (the
// program entry names it; empty: none).
void SetHelpBook(const std::string& name);

// Creates a folder and its parents; true when it exists afterwards.
bool ForceDirectories(const std::string& folder);

}  // namespace vcl
