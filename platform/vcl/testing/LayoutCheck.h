// What a user sees of a window, checked from outside: every visible control
// lies inside the visible area of its parent, no two visible sibling
// controls overlap unless the layout stacks them on purpose, and the caption
// of every label, button, check box, radio button, group box and string
// grid column header fits its control in the font in use. And where a
// window opens: centred on its owner's window, on the main window or on the
// screen, always fully on the screen.
#pragma once
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace vcl::testing {

// The path of object names from the window down to the widget
// ("MainForm/HardwarePanel/ModulePropertiesLabel"); unnamed widgets show
// their class.
std::string WidgetPath(const QWidget* widget);

// Tells whether two sibling controls are stacked on purpose (first, second:
// the two controls; the order is the one of their parent's children).
using StackedOnPurpose = std::function<bool(const QWidget& first, const QWidget& second)>;

// One line per fault found in the window as it shows now, empty when none.
std::vector<std::string> LayoutProblems(const QWidget& window, const StackedOnPurpose& stacked = {});

// One line per visible edit, combo box, spin box or button of the window
// that has no accessible name: what a screen reader, or a tool driving the
// program by name, calls it. An edit, combo or spin box is named by the
// label linked to it; a button by its caption or hint.
std::vector<std::string> UnnamedControls(const QWidget& window);

enum class Placement {
  None,        // a view inside a window: not a window of its own
  OwnerWindow, // centred on the window of the widget that owns it
  MainWindow,  // centred on the main window (the outermost owner)
  Screen,      // centred on its screen
};
const char* PlacementName(Placement p);

// The window that owns a dialog (its owner widget's window), the main
// window (the outermost window of the chain of owners) and the area of the
// screen the dialog shows on.
QWidget* OwnerWindowOf(const QWidget& dialog);
QWidget* MainWindowOf(const QWidget& dialog);
QRect ScreenAreaOf(const QWidget& dialog);

// Empty when the shown window is where the placement puts it (its centre
// within 2 pixels of the centre it should have, unless keeping it on the
// screen moved it) and fully on the screen; else what is wrong.
std::string PlacementProblem(const QWidget& window, Placement placement);

// Writes the window's picture as a PNG file (its folders made), through a
// private name and a rename, so a reader never sees half a picture.
bool SavePicture(QWidget& window, const QString& file);

}  // namespace vcl::testing
