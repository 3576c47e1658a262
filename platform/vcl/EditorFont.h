// The one font of the editors' windows. Their layouts were drawn for a
// narrow 8-point dialog font; Liberation Sans at 8 points (Debian's
// fonts-liberation2) draws text of the same widths, where Qt's own default
// (DejaVu Sans, 9 points) is a fifth wider and cuts captions. The forms layer
// makes it the application's font as the application object is made, so the
// programs and the offscreen tests measure text in the same font.
#pragma once
#include <QFont>
#include <string>

namespace vcl {

inline constexpr const char* EditorFontFamily = "Liberation Sans";
inline constexpr int EditorFontPoints = 8;

// The editors' font (regular, 8 points).
QFont EditorFont();

// True for the names the class library gives its dialog font ("MS Sans
// Serif", "Microsoft Sans Serif", "MS Shell Dlg", "Tahoma"): a control that
// names one of them gets the editors' font.
bool IsDialogFontName(const std::string& name);

// Makes the editors' font the application's font (once a QApplication exists).
void UseEditorFont();

}  // namespace vcl
