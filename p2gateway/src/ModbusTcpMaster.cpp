#include "p2gateway/src/ModbusTcpMaster.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/io.h"

using namespace vesk_dbase;

const char* const tcpMasterStateString[kModbusMasterStates] = {
    "sTCPm_RESET",        "sTCPm_WaitForRun",    "sTCPm_NotUsed",     "sTCPm_WaitForRestart", "sTCPm_Startup",
    "sTCPm_Loop",         "sTCPm_Poll",          "sTCPm_PollResume",  "sTCPm_PollWaitForRx",  "sTCPm_PollExtract",
    "sTCPm_PollRetry",    "sTCPm_Write",         "sTCPm_WriteResume", "sTCPm_WriteWaitForRx", "sTCPm_WriteExtract",
    "sTCPm_WriteRetry",   "sTCPm_Read",          "sTCPm_ReadResume",  "sTCPm_ReadWaitForRx",  "sTCPm_ReadExtract",
    "sTCPm_ReadRetry",    "sTCPm_Terminate"};

ModbusServerEntry socketList[32];
int blockUsesSocketTable[32] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int usingSocketIndex = -1;

namespace {
constexpr int kTcpLed = 3;
constexpr int kReachabilityMs = 2000;

void AddressText(const ModbusServerEntry& e, char* text, size_t n) {
  snprintf(text, n, "%d.%d.%d.%d", e.ip[0], e.ip[1], e.ip[2], e.ip[3]);
}

// The server answers a TCP connection within 2 s: the test that stands in
// for one ping before every connection (no program, no shell).
bool Reachable(const char* address, int port) {
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  if (inet_pton(AF_INET, address, &sa.sin_addr) != 1) return false;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    pollfd p = {fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    if (poll(&p, 1, kReachabilityMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0) ok = err == 0;
  }
  close(fd);
  return ok;
}

class TcpMaster : public ModbusMaster {
 public:
  TcpMaster()
      : ModbusMaster("ModbusTcpMasterManager", tcpMasterStateString, kRestartTcpMaster, protocol::TcpMaster,
                     tcpControlQ, tcpPollLengthTable, RemoveControlFromModbusTcpQ, TcpMasterCommThread) {}

 protected:
  bool ConfigCallsForMaster() override { return generalDbase.tcpMasterEnabled != 0; }
  void PrintNotUsed() override { printf("- - - TCP MASTER not used\n"); }
  void PrintShutdown() override { printf("# # # TCP master shutting down\n"); }

  void OpenTransport() override {
    printf("# # # TCP MASTER STARTING UP\n");
    LedControl(kTcpLed, 0x11, 0);
    ModbusTcpBuildSocketList();
    pollTime = generalDbase.tcpMasterPollTime;
    retryLimit = 0;  // the configuration's retry count is not used
    timeout = generalDbase.tcpMasterTimeout;
  }

  void CloseTransport() override { ModbusTcpFreeSocketList(); }

  // Every request goes to the server of the block it is for: a poll, a
  // control or a read-back of that block, or block 0's exchange.
  void SelectLink() override { usingSocketIndex = blockUsesSocketTable[pollBlk]; }

  void RecoverLink() override {
    if (usingSocketIndex < 0) return;
    ModbusServerEntry& e = socketList[usingSocketIndex];
    if (e.context == nullptr) return;
    modbus_close(e.context);
    e.connectionState = kServerClosed;
  }

  bool MarkPointsWhenWriteFails() override { return false; }

  void Request() override {
    threadErrno = 0;
    rxRegCount = -1;
    if (usingSocketIndex < 0) {
      threadErrno = kErrorNoAnswer;
      return;
    }
    ModbusServerEntry& e = socketList[usingSocketIndex];
    if (e.connectionState == kServerClosed) {
      ModbusSetByteTimeout(e.context, -1, 0);
      ModbusSetResponseTimeout(e.context, 0, long(timeout) * 10000L);
      ModbusSetSlave(e.context, almblockDbase[pollBlk].unitId);
      ModbusSetErrorRecovery(e.context);
      modbus_set_debug(e.context, FALSE);
      if (ModbusServerConnect(e.context, usingSocketIndex) == 0) e.connectionState = kServerConnected;
    }
    if (e.connectionState != kServerConnected) {
      threadErrno = kErrorNoAnswer;
      return;
    }
    if (!Call(e.context)) {
      modbus_close(e.context);  // the next request connects again
      e.connectionState = kServerClosed;
    }
  }
};

TcpMaster tcpMasterInstance;
const ManagerStateReset reset([] { tcpMasterInstance.Reset(); });
}  // namespace

ModbusMaster& tcpMaster = tcpMasterInstance;

void ModbusTcpMasterManagerInit() {
  printf("= = = ModbusTcpMasterManagerInit.\n");
  tcpMasterInstance.Init();
}

void ModbusTcpMasterManager() { tcpMasterInstance.Step(); }

void* TcpMasterCommThread(void* self) { return static_cast<TcpMaster*>(self)->WorkerLoop(); }

void ModbusTcpResumeThread() { tcpMasterInstance.Resume(); }

void TCPmLEDControl(int code, int delay) { tcpMasterInstance.LedControl(kTcpLed, code, delay); }

void ModbusTcpBuildSocketList() {
  ModbusTcpFreeSocketList();
  int used = 0;
  for (int b = 0; b < kAlarmBlocks; ++b) {
    if (tcpPollLengthTable[b] == 0) continue;
    const AlmblockDbaseEntry& blk = almblockDbase[b];
    int found = -1;
    for (int i = 0; i < used && found < 0; ++i)
      if (memcmp(socketList[i].ip, blk.ip, sizeof blk.ip) == 0 && socketList[i].unitId == blk.unitId) found = i;
    if (found < 0) {
      ModbusServerEntry& e = socketList[used];
      memcpy(e.ip, blk.ip, sizeof e.ip);
      e.unitId = blk.unitId;
      char text[16];
      AddressText(e, text, sizeof text);
      e.context = modbus_new_tcp(text, generalDbase.modbusTcpPort);
      e.connectionState = e.context ? kServerClosed : kServerNoContext;
      found = used++;
    }
    blockUsesSocketTable[b] = found;
  }
}

void ModbusTcpFreeSocketList() {
  for (auto& e : socketList) {
    memset(e.ip, 0, sizeof e.ip);
    e.unitId = 0;
    if (e.connectionState == kServerConnected && e.context) modbus_close(e.context);
    e.connectionState = kServerFree;
    if (e.context) {
      modbus_close(e.context);
      modbus_free(e.context);
      e.context = nullptr;
    }
  }
  for (int& b : blockUsesSocketTable) b = -1;
}

int ModbusServerConnect(modbus_t* ctx, int serverIndex) {
  char text[16];
  AddressText(socketList[serverIndex], text, sizeof text);
  int port = generalDbase.modbusTcpPort;
  printf("Connecting to PLC %s port %d\n", text, port);
  if (!Reachable(text, port)) return 1;
  return ModbusConnect(ctx) == 0 ? 0 : 1;
}
