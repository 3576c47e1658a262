// COM port numbers of the editors mapped to device paths. By default COM n is
// /dev/ttyS{n-1} for 1-20. The environment variable VESK_COM_PORTS holds
// "COMn=path" pairs separated by commas or semicolons and maps any number to
// any path; tests may also set a mapping in code.
#pragma once
#include <string>

namespace platform {

// The device path of COM n, or an empty text when n has no device.
std::string ComPortDevicePath(int n);
// Maps COM n to a path for this process (an empty path removes the mapping).
void SetComPortPath(int n, const std::string& path);
void ClearComPortPaths();

}  // namespace platform
