#include "p2gateway/src/host/ProcessExit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<void (*)(int)> exitHook{nullptr};
}

void HostSetExitHook(void (*hook)(int)) { exitHook = hook; }

void HostExit(int status) {
  fflush(stdout);
  fflush(stderr);
  if (auto hook = exitHook.load()) hook(status);
  exit(status);
}
