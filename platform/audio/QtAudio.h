// The program's audio back end: Qt Multimedia's default output and input
// devices. Sound that the device cannot take as 16-bit mono at the asked
// rate is converted to and from the device's own format.
#pragma once

namespace platform {

// Installs the Qt Multimedia back end for the rest of the run (call after the
// QApplication exists). Qt Multimedia itself is loaded when a sound is first
// played or recorded.
void InstallQtAudio();

}  // namespace platform
