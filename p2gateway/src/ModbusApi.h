// The one place where the module meets libmodbus 3.1's conventions: time-outs
// are given as the module states them (seconds, -1 for none, and a count of
// microseconds that may exceed a second) and converted to the library's
// seconds plus microseconds below 1,000,000; every call's result is checked;
// errno values become the error codes that the points carry.
#pragma once
#include <cstdint>
#include <modbus/modbus.h>

struct ModbusTimeout {
  uint32_t sec;
  uint32_t usec;  // below 1,000,000
};

// -1 (or any negative) seconds: no time-out, which the library takes as 0, 0.
ModbusTimeout ModbusNormaliseTimeout(long sec, long usec);

// Each returns 0, or -1 after printing what failed and why.
int ModbusSetByteTimeout(modbus_t* ctx, long sec, long usec);
// A time-out of 0 is refused by the library: the context keeps its time-out.
int ModbusSetResponseTimeout(modbus_t* ctx, long sec, long usec);
// How long a server's modbus_receive waits for the first byte of a request
// before it returns -1 with ETIMEDOUT; a negative or zero time waits for ever.
int ModbusSetIndicationTimeout(modbus_t* ctx, long sec, long usec);
int ModbusSetSlave(modbus_t* ctx, int unitId);
int ModbusSetErrorRecovery(modbus_t* ctx);  // link and protocol recovery
int ModbusConnect(modbus_t* ctx);
int ModbusSetSerialModeRs232(modbus_t* ctx);
// Prints "<what>: <library's text>" for a call that returned -1; returns rc.
int ModbusCheck(int rc, const char* what);

// The error code of a failed call: 255 time-out, 1-3 the Modbus exceptions
// illegal function, address and value, 254 bad CRC, any other errno as it is.
int ModbusErrorCode(int err);
