// The one list of what the layout checks let pass: sibling controls that a
// layout stacks on purpose, and problems known and not yet mended (each
// with the note of who is to mend it).
#pragma once
#include <QWidget>
#include <string>

// True when the two sibling controls are stacked on purpose.
bool IsStackedOnPurpose(const QWidget& first, const QWidget& second);

// True when the problem found on the program's screen is a known one.
bool IsKnownLayoutProblem(const std::string& program, const std::string& screen, const std::string& problem);
