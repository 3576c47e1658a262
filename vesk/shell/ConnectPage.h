// Pieces of the connect page that stand apart from the main window: the
// USB search as the USB watch uses it, the grid link the transfer engine
// fills, and the rules of the port list, the Internet address and the
// monitor grid's drawing. The handlers themselves are members of TMainForm
// (ConnectPage.cpp, MonitorGrid.cpp).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "common/usb/UsbWatch.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Types.h"
#include "vesk/unitcomm/Pgm.h"

// The COM number where the last USB check found the unit (0 = none).
extern int FoundUsbComPort;

// Port choice codes and port box items: items 0-19 are COM 1-20, 20
// "Internet" (501), 21 "Modem" (500), 22 the unit's USB port above COM 20.
constexpr int kInternetItem = 20, kModemItem = 21, kUsbItem = 22;
int PortItemOfCode(int code);
// The code of an item from its text ("COM 27 (lost)" gives 27).
int PortCodeOfItemText(const std::string& text);

// The Internet address without leading zeros in its groups (each later
// group keeps at least one digit): 192.168.001.010 gives 192.168.1.10.
std::string TrimmedInternetAddress(std::string text);

// The colours of a monitor grid row by the status text of its point.
struct CellColours {
  vcl::TColor brush, font;
};
CellColours MonitorRowColours(const std::string& status);
// The lines drawn for one status text of the system information grid: the
// text trimmed, cut at line feeds into at most 10 lines (at most 128
// characters looked at after each line feed), each prefixed by a blank;
// lines of one character are left out.
std::vector<std::string> StatusCellLines(const std::string& text);
