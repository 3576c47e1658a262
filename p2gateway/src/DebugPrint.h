// Console lines of the managers.
#pragma once

// Prints "<manager> state = { <name> }" when state differs from *previous,
// and remembers it. Names outside the table print as "?".
void PrintStateChange(const char* manager, int state, int* previous, const char* const* names, int count);
