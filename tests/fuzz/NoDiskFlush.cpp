// Stand-ins for sync() and fsync() in the fuzz targets of the gateway: its
// identity and block writers flush the disks after every file, which at
// thousands of inputs a second would load every disk of the machine and
// tell nothing about the parsers under test. The files are still written.
#include <unistd.h>

extern "C" {
void sync(void) {}
int fsync(int) { return 0; }
}
