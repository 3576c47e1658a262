// COM port numbers of the editors mapped to device paths. By default COM n is
// /dev/ttyS{n-1} for 1-20. The environment variable VESK_COM_PORTS holds
// "COMn=path" pairs separated by commas or semicolons and maps any number to
// any path; tests may also set a mapping in code. A USB serial port that the
// USB search finds through sysfs gets a number above 20 in the same mapping
// (UsbTtyComPort).
#pragma once
#include <string>

namespace platform {

// The device path of COM n, or an empty text when n has no device. A
// mapping set in code comes first, then VESK_COM_PORTS, then a USB serial
// port found through sysfs, then the default.
std::string ComPortDevicePath(int n);
// Maps COM n to a path for this process (an empty path removes the mapping).
void SetComPortPath(int n, const std::string& path);
void ClearComPortPaths();

// The COM number of a USB serial tty found through sysfs ("ttyUSB2") whose
// device opens at devicePath; ComPortDevicePath of that number gives the
// path from then on. A number that a mapping of its own already gives that
// path keeps it (VESK_COM_PORTS="COM7=/dev/ttyUSB0" reports the port as COM
// 7). Otherwise ttyUSBn is COM 21 + n, or, when that number is mapped to
// another device, the lowest free number above 20; a tty keeps its number
// for the run. 0 when the name is not that of a USB serial tty.
int UsbTtyComPort(const std::string& ttyName, const std::string& devicePath);

}  // namespace platform
