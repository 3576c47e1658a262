#include "p2gateway/src/ModbusTcpSlave.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/Port.h"

using namespace vesk_dbase;

const char* const tcpSlaveStateString[8] = {"sTCPs_RESET",   "sTCPs_WaitForRun", "sTCPs_NotUsed",   "sTCPs_WaitForRestart",
                                            "sTCPs_Startup", "sTCPs_Loop",       "sTCPs_Terminate", "sTCPs_Failed"};

modbus_t* ts_ctx = nullptr;
int ts_listenSd = -1;
int ts_socketList[kTsClients];
char ipString[16];
int tcpDigitalReadAccelTable[kAlarmDataEntries];
int tcpAnalogReadAccelTable[kAlarmDataEntries];
int tcpDigitalWriteAccelTable[kAlarmDataEntries];
int tcpAnalogWriteAccelTable[kAlarmDataEntries];

namespace {
constexpr int kTcpLed = 3;
constexpr int kWaitMs = 500;        // the worker's longest wait for a socket
constexpr int kTcpHeader = 7;       // transaction, protocol, length, unit
constexpr int kTcpException = 9;    // header, function, code
constexpr int kBacklog = 2;

const ModbusSlaveTables kTcpTables = {tcpDigitalReadAccelTable, tcpAnalogReadAccelTable, tcpDigitalWriteAccelTable,
                                      tcpAnalogWriteAccelTable};

uint8_t tcpSlaveRxBuffer[MODBUS_TCP_MAX_ADU_LENGTH];

// The interface's IPv4 address into ipString; false while it has none.
bool ReadInterfaceAddress(const char* interface) {
  char text[16] = {};
  in_addr address;
  if (GetIpAddress(interface, text, sizeof text) <= 0 || inet_pton(AF_INET, text, &address) != 1 ||
      address.s_addr == htonl(INADDR_ANY))
    return false;
  snprintf(ipString, sizeof ipString, "%s", text);
  return true;
}

class TcpSlave : public ModbusSlave {
 public:
  TcpSlave()
      : ModbusSlave("ModbusTcpSlaveManager", tcpSlaveStateString, 8, kRestartTcpSlave, protocol::TcpSlave, kTcpTables,
                    kTcpHeader, kTcpException, ModbusTcpSlaveThread) {}

  void* WorkerLoop() {
    ts_ctx = nullptr;
    ts_listenSd = -1;
    InitTsSocketList();
    int clients = 0;
    bool waitedForAddress = false;
    while (worker.Needed()) {
      if (ts_ctx == nullptr) {
        // Never on every address: without the interface's own address
        // nothing listens, and the slave looks again until it has one.
        if (!ReadInterfaceAddress(interface_)) {
          if (!waitedForAddress) printf("TCP slave: %s has no address yet; not listening\n", interface_);
          waitedForAddress = true;
          worker.WaitUnlessStopped(kWaitMs);
          continue;
        }
        if (!Listen()) break;  // the manager then fails
      }
      pollfd fds[2 + kTsClients];
      int n = 0;
      fds[n++] = {worker.StopFd(), POLLIN, 0};
      if (clients < kTsClients) fds[n++] = {ts_listenSd, POLLIN, 0};
      int firstClient = n;
      for (int s : ts_socketList)
        if (s > 0) fds[n++] = {s, POLLIN, 0};
      int rc = poll(fds, nfds_t(n), kWaitMs);
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0) {
        printf("TCP slave: poll: %s\n", strerror(errno));
        break;
      }
      if (rc == 0 || !worker.Needed()) continue;
      if (firstClient == 2 && (fds[1].revents & POLLIN)) {
        int s = accept4(ts_listenSd, nullptr, nullptr, SOCK_CLOEXEC);
        if (s > 0) {
          AddTsSocket(s);
          ++clients;
        }
      }
      for (int i = firstClient; i < n; ++i) {
        if (fds[i].revents == 0) continue;
        modbus_set_socket(ts_ctx, fds[i].fd);
        int length = modbus_receive(ts_ctx, tcpSlaveRxBuffer);
        if (length > 0) {
          Answer(ts_ctx, tcpSlaveRxBuffer, length);
        } else {
          // Closed by the client, or a broken request: that client goes.
          modbus_close(ts_ctx);
          RemoveTsSocket(fds[i].fd);
          --clients;
        }
      }
    }
    if (ts_ctx != nullptr) {
      if (ts_listenSd >= 0) {
        modbus_set_socket(ts_ctx, ts_listenSd);
        modbus_close(ts_ctx);
      }
      CloseAllTsSockets();
      modbus_free(ts_ctx);
      ts_ctx = nullptr;
    }
    ts_listenSd = -1;
    return nullptr;
  }

 protected:
  bool ConfigCallsForSlave() override { return generalDbase.tcpSlaveEnabled != 0; }
  void PrintNotUsed() override { printf("- - - TCP SLAVE not used\n"); }
  void PrintStartup() override { printf("# # # TCP SLAVE STARTING UP\n"); }
  void PrintShutdown() override { printf("# # # TCP slave shutting down\n"); }
  // The settings the worker uses, taken while it does not run.
  bool Open() override {
    assignedLed = kTcpLed;
    ipString[0] = 0;
    snprintf(interface_, sizeof interface_, "%s", plcNetwork);
    port_ = generalDbase.modbusTcpPort;
    unitId_ = generalDbase.tcpSlaveUnitId;
    return true;
  }
  void Close() override {}  // the worker closes its sockets and context itself
  bool FailsWhenWorkerEnds() const override { return true; }

 private:
  // The context on ipString and the Modbus TCP port, and its listening
  // socket; false, printed, when either cannot be made.
  bool Listen() {
    ts_ctx = modbus_new_tcp(ipString, port_);
    if (ts_ctx == nullptr) {
      printf("modbus_new_tcp %s: %s\n", ipString, modbus_strerror(errno));
      return false;
    }
    modbus_set_debug(ts_ctx, FALSE);
    if (ModbusSetSlave(ts_ctx, unitId_) != 0) return false;
    ts_listenSd = ModbusCheck(modbus_tcp_listen(ts_ctx, kBacklog), "modbus_tcp_listen");
    if (ts_listenSd < 0) return false;
    printf("TCP slave listening on %s port %d\n", ipString, port_);
    return true;
  }

  char interface_[16] = {};
  int port_ = 0;
  int unitId_ = 0;
};

TcpSlave tcpSlaveInstance;
const ManagerStateReset reset([] { tcpSlaveInstance.Reset(); });
}  // namespace

ModbusSlave& tcpSlave = tcpSlaveInstance;

void ModbusTcpSlaveManagerInit() {
  printf("= = = ModbusTcpSlaveManagerInit.\n");
  tcpSlaveInstance.Init();
}

void ModbusTcpSlaveManager() { tcpSlaveInstance.Step(); }

void* ModbusTcpSlaveThread(void* self) { return static_cast<TcpSlave*>(self)->WorkerLoop(); }

int BuildTcpSlaveAccelTable() { return BuildSlaveAccelTable(kTcpTables, protocol::TcpSlave); }

void InitTsSocketList() {
  for (int& s : ts_socketList) s = 0;
}

void AddTsSocket(int socket) {
  for (int s : ts_socketList)
    if (s == socket) return;
  for (int& s : ts_socketList) {
    if (s < 1) {
      s = socket;
      return;
    }
  }
}

void RemoveTsSocket(int socket) {
  for (int i = 0; i < kTsClients; ++i) {
    if (ts_socketList[i] != socket) continue;
    for (int j = i; j + 1 < kTsClients; ++j) ts_socketList[j] = ts_socketList[j + 1];
    ts_socketList[kTsClients - 1] = 0;
    return;
  }
}

void CloseAllTsSockets() {
  for (int s : ts_socketList) {
    if (s <= 0) continue;
    modbus_set_socket(ts_ctx, s);
    modbus_close(ts_ctx);
  }
}
