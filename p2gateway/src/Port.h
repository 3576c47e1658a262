// Network functions: interface state, MAC and IPv4 address by interface name.
#pragma once
#include <cstddef>

// 1 when the interface is up and running, 0 when not, -1 on error.
int CheckInterfaceRunning(const char* name);
// The MAC address text as the system shows it (with its line end); its
// length, or -1.
int GetMacAddress(const char* name, char* buffer, size_t size);
// The dotted IPv4 address; its length (0 when the interface has none), or -1.
int GetIpAddress(const char* name, char* buffer, size_t size);
