// The Modbus TCP master: the Modbus master on the PLC network, one
// connection per distinct PLC server and unit id, each made on demand after
// a reachability test and closed after any failed request.
#pragma once
#include <modbus/modbus.h>

#include "p2gateway/src/ModbusMaster.h"

constexpr int kServerFree = 0;
constexpr int kServerClosed = 1;     // connect before the next request
constexpr int kServerNoContext = 2;  // making its context failed
constexpr int kServerConnected = 4;

struct ModbusServerEntry {
  int ip[4];
  int unitId;
  int connectionState;
  modbus_t* context;
};

extern const char* const tcpMasterStateString[kModbusMasterStates];
extern ModbusMaster& tcpMaster;
extern ModbusServerEntry socketList[32];
extern int blockUsesSocketTable[32];
extern int usingSocketIndex;

void ModbusTcpMasterManagerInit();
void ModbusTcpMasterManager();
void* TcpMasterCommThread(void*);
void ModbusTcpResumeThread();
void TCPmLEDControl(int code, int delay);
void ModbusTcpBuildSocketList();
void ModbusTcpFreeSocketList();
// 0 connected, 1 not connected.
int ModbusServerConnect(modbus_t* ctx, int serverIndex);
