#include "platform/vcl/EditorFont.h"

#include <QApplication>

namespace vcl {

QFont EditorFont() {
  QFont font(QString::fromLatin1(EditorFontFamily), EditorFontPoints);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

bool IsDialogFontName(const std::string& name) {
  for (const char* n : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma"})
    if (name == n) return true;
  return false;
}

void UseEditorFont() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setFont(EditorFont());
}

}  // namespace vcl
