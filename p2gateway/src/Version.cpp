// The firmware version, read from the version file of the module's system.
#include <cstdio>
#include <cstring>

#include "p2gateway/src/Update.h"
#include "p2gateway/src/host/HostSettings.h"

void ReadVersionFile() {
  FILE* f = fopen(HostPath("/home/Vesk/currentVersion.txt").c_str(), "r");
  if (!f) return;
  // Only the first 256 bytes are searched, as a terminated text.
  char text[257];
  size_t n = fread(text, 1, 256, f);
  fclose(f);
  text[n] = 0;
  const char marker[] = "M7340P2";
  const size_t m = sizeof marker - 1;
  for (size_t i = 0; i + m <= n; ++i) {
    if (memcmp(text + i, marker, m) != 0) continue;
    int v[5] = {};
    if (sscanf(text + i + m, "%d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4]) >= 2) {
      moduleHwFwInfo.fwMajor = uint8_t(v[0]);
      moduleHwFwInfo.fwMinor = uint8_t(v[1]);
    }
    return;
  }
}

void ReadFirmwareInfo() {
  ReadVersionFile();
  printf("Firmware version %d.%02d\n", moduleHwFwInfo.fwMajor, moduleHwFwInfo.fwMinor);
}
