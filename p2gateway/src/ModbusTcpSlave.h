// The Modbus TCP slave: lets up to two Modbus TCP clients on the PLC network
// read and write the points of every protocol-129 block, with the address
// map of the RTU slave. It listens only on the PLC interface's own address.
#pragma once
#include <modbus/modbus.h>

#include "p2gateway/src/ModbusSlave.h"
#include "p2gateway/src/io.h"

constexpr int kTsClients = 2;

extern const char* const tcpSlaveStateString[8];
extern ModbusSlave& tcpSlave;
extern modbus_t* ts_ctx;
extern int ts_listenSd;
extern int ts_socketList[kTsClients];
extern char ipString[16];
extern int tcpDigitalReadAccelTable[kAlarmDataEntries];
extern int tcpAnalogReadAccelTable[kAlarmDataEntries];
extern int tcpDigitalWriteAccelTable[kAlarmDataEntries];
extern int tcpAnalogWriteAccelTable[kAlarmDataEntries];

void ModbusTcpSlaveManagerInit();
void ModbusTcpSlaveManager();
void* ModbusTcpSlaveThread(void*);
int BuildTcpSlaveAccelTable();

void InitTsSocketList();
// Nothing when the socket is listed already or the list is full.
void AddTsSocket(int socket);
void RemoveTsSocket(int socket);
// Closes every listed client; the entries keep their values.
void CloseAllTsSockets();
