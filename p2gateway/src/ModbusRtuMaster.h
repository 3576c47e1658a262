// The Modbus RTU master: polls the PLCs on the field port set to protocol 8
// for the points of every protocol-8 block, writes the main module's
// controls to them and exchanges block 0 with its PLC.
#pragma once
#include <modbus/modbus.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/ModbusMaster.h"

extern const char* const rtuMasterStateString[kModbusMasterStates];
extern ModbusMaster& rtuMaster;
extern modbus_t* masterRTU;
extern SerialPortConfig RM_serialPort;

void ModbusRtuMasterManagerInit();
void ModbusRtuMasterManager();
void* ModbusRtuMasterThread(void*);
void ModbusRtuResumeThread();
void RTUmLEDControl(int led, int code, int delay);
