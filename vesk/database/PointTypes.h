// Point type codes (point record byte 48). AlarmDbaseObject::SetType gives a
// point one of them together with that type's defaults.
#pragma once
#include "vesk/database/AlarmDbaseObject.h"

namespace PointTypes {
constexpr int DigitalInput = 16, RemoteDigital = 17, RemoteSite = 18, Watchdog = 32, Interval = 48,
              Totalizer = 64, VoltageInput = 80, CurrentLoop = 81, RemoteAnalog = 82, RemotePower = 83,
              RfInput = 96, RemoteRssi = 97, OpenCollector = 112, RemoteOutput = 113, Relay = 128,
              AutoRelay = 129, PlcBit = 144, PlcRegister = 160, Accumulator = 176, InternalStatus = 192,
              ShiftStatus = 193, GroupStatus = 194, PlcTotalizer = 208, PlcBitWatch = 224,
              PlcRegisterWatch = 225, RemoteComm = 226, Unused = 255;
}
