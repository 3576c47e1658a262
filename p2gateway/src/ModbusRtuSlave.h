// The Modbus RTU slave: lets a Modbus master on the field port set to
// protocol 0 read and write the points of every protocol-0 block.
#pragma once
#include <modbus/modbus.h>

#include "p2gateway/src/ModbusSlave.h"
#include "p2gateway/src/io.h"

extern const char* const rtuSlaveStateString[7];
extern ModbusSlave& rtuSlave;
extern modbus_t* slaveRTU;
extern int rtuDigitalReadAccelTable[kAlarmDataEntries];
extern int rtuAnalogReadAccelTable[kAlarmDataEntries];
extern int rtuDigitalWriteAccelTable[kAlarmDataEntries];
extern int rtuAnalogWriteAccelTable[kAlarmDataEntries];

void ModbusRtuSlaveManagerInit();
void ModbusRtuSlaveManager();
void* ModbusRtuSlaveThread(void*);
int BuildRtuSlaveAccelTable();
