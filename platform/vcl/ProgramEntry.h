// What the editors' program entries share: the hint timing of the class
// library's application object, and the display of an exception that left
// the message loop.
#pragma once
#include <functional>

namespace vcl {

// Hints appear pauseMs after the pointer rests on a control, and at once
// when it moves on to another control within shortPauseMs of a hint (a
// negative value keeps the style's own delay); each stays up hidePauseMs.
// Installs a style and an event filter on the running QApplication, which
// keeps them until it ends. The style's standard pictures that the editors
// show are read without loading the image plugins (the same pictures).
void InstallHintPauses(int pauseMs, int shortPauseMs, int hidePauseMs);

// Runs the body (which creates the main window and runs the message loop)
// and returns its result. An exception that leaves it is shown by the
// application's exception display, and the result is then 1.
int RunProgram(const std::function<int()>& body);

}  // namespace vcl
