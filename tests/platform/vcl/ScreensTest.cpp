// What the user sees of a window: the font its text is drawn in.
#include <QFontInfo>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/vcl/EditorFont.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;

namespace {

// Every control draws in the editors' font, the installed one and not a
// stand-in the font system picked, also where a layout names the class
// library's dialog font; a font the layout names otherwise stays.
TEST(EditorFontTest, ControlsDrawInTheInstalledEditorFont) {
  TForm form(nullptr, "Host");
  auto* layout = new QVBoxLayout(&form);
  auto* plain = new TLabel(&form, "Plain", "Module Properties");
  auto* named = new TLabel(&form, "Named", "Module Properties");
  named->Font().SetName("MS Sans Serif");
  auto* fixed = new TEdit(&form, "Fixed");
  fixed->Font().SetName("Courier New");
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(named), static_cast<QWidget*>(fixed)})
    layout->addWidget(w);
  for (TLabel* label : {plain, named}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontInfo info(label->font());
    EXPECT_EQ(info.family().toStdString(), EditorFontFamily);
    EXPECT_EQ(info.pointSize(), EditorFontPoints);
  }
  EXPECT_NE(QFontInfo(fixed->font()).family().toStdString(), EditorFontFamily);
  EXPECT_TRUE(QFontInfo(fixed->font()).fixedPitch());
}

}  // namespace
