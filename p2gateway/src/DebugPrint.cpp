#include "p2gateway/src/DebugPrint.h"

#include <cstdio>

void PrintStateChange(const char* manager, int state, int* previous, const char* const* names, int count) {
  if (state == *previous) return;
  *previous = state;
  printf("%s state = { %s }\n", manager, (state >= 0 && state < count) ? names[state] : "?");
}
