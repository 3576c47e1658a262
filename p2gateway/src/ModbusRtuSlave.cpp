#include "p2gateway/src/ModbusRtuSlave.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/host/Board.h"

using namespace vesk_dbase;

const char* const rtuSlaveStateString[7] = {"sRTUs_RESET",   "sRTUs_WaitForRun", "sRTUs_NotUsed",  "sRTUs_WaitForRestart",
                                            "sRTUs_Startup", "sRTUs_Loop",       "sRTUs_Terminate"};

modbus_t* slaveRTU = nullptr;
int rtuDigitalReadAccelTable[kAlarmDataEntries];
int rtuAnalogReadAccelTable[kAlarmDataEntries];
int rtuDigitalWriteAccelTable[kAlarmDataEntries];
int rtuAnalogWriteAccelTable[kAlarmDataEntries];

namespace {
// The worker waits this long for a request before it looks at its stop
// flag again, and as long before it tries again to open a port that failed.
constexpr int kIndicationMs = 500;
constexpr int kRtuHeader = 1;     // the slave address
constexpr int kRtuException = 5;  // address, function, code, CRC

const ModbusSlaveTables kRtuTables = {rtuDigitalReadAccelTable, rtuAnalogReadAccelTable, rtuDigitalWriteAccelTable,
                                      rtuAnalogWriteAccelTable};

uint8_t rtuSlaveRxBuffer[MODBUS_RTU_MAX_ADU_LENGTH];

class RtuSlave : public ModbusSlave {
 public:
  RtuSlave()
      : ModbusSlave("ModbusRtuSlaveManager", rtuSlaveStateString, 7, kRestartRtuSlave, protocol::RtuSlave, kRtuTables,
                    kRtuHeader, kRtuException, ModbusRtuSlaveThread) {}

  void* WorkerLoop() {
    while (worker.Needed()) {
      // A port that is not open is opened again first: the library must
      // never wait on a closed descriptor.
      if (modbus_get_socket(slaveRTU) < 0 && !OpenPort()) {
        worker.WaitUnlessStopped(kIndicationMs);
        continue;
      }
      int rc = modbus_receive(slaveRTU, rtuSlaveRxBuffer);
      if (rc > 0) {
        Answer(slaveRTU, rtuSlaveRxBuffer, rc);
      } else if (rc < 0) {
        int err = errno;
        if (err == EBADF || err == ECONNRESET || err == EPIPE) {
          modbus_close(slaveRTU);  // opened again on the next turn
        } else if (err != ETIMEDOUT) {
          // A broken request (bad CRC): what is left of it is discarded. A
          // time-out is no request within the indication time-out, or the
          // rest of one that stopped; nothing is flushed then, so that the
          // start of a request that has just arrived is kept.
          modbus_flush(slaveRTU);
        }
      }
      // 0: a request for another slave, nothing to answer.
    }
    return nullptr;
  }

 protected:
  // Opens the port and discards what arrived while nobody served it: a
  // master has given up on those requests, and a late answer would be taken
  // for the answer to its next one.
  static bool OpenPort() {
    if (ModbusConnect(slaveRTU) != 0) return false;
    modbus_flush(slaveRTU);
    return true;
  }

  bool ConfigCallsForSlave() override {
    return generalDbase.port[0].protocol == protocol::RtuSlave || generalDbase.port[1].protocol == protocol::RtuSlave;
  }
  void PrintNotUsed() override { printf("- - - RTU SLAVE not used\n"); }
  void PrintStartup() override { printf("# # # RTU SLAVE STARTING UP\n"); }
  void PrintShutdown() override { printf("# # # RTU slave shutting down\n"); }

  // Port 1 when it is set to protocol 0 (also when both are), else port 2.
  bool Open() override {
    int port = generalDbase.port[0].protocol == protocol::RtuSlave ? 0 : 1;
    const SerialPortConfig& cfg = generalDbase.port[port];
    assignedLed = port == 0 ? 5 : 6;
    std::string device = Board().FieldPortDevice(port);
    int baud = FieldPortBaudRate(cfg.baudIndex);
    char parity = FieldPortParity(cfg.parityIndex);
    if (baud == 0 || parity == 0) {
      printf("RTU slave: baud index %d or parity index %d not known\n", cfg.baudIndex, cfg.parityIndex);
      return false;
    }
    slaveRTU = modbus_new_rtu(device.c_str(), baud, parity, 8, 1);
    if (slaveRTU == nullptr) {
      printf("modbus_new_rtu %s: %s\n", device.c_str(), modbus_strerror(errno));
      return false;
    }
    modbus_set_debug(slaveRTU, FALSE);
    if (ModbusSetSlave(slaveRTU, cfg.stationId) != 0) {
      modbus_free(slaveRTU);
      slaveRTU = nullptr;
      return false;
    }
    OpenPort();  // a port that does not open is retried by the worker
    ModbusSetResponseTimeout(slaveRTU, 0, 1000000);
    ModbusSetIndicationTimeout(slaveRTU, 0, long(kIndicationMs) * 1000L);
    ModbusCheck(modbus_set_error_recovery(slaveRTU, MODBUS_ERROR_RECOVERY_NONE), "modbus_set_error_recovery");
    return true;
  }

  void Close() override {
    if (slaveRTU == nullptr) return;
    modbus_close(slaveRTU);
    modbus_free(slaveRTU);
    slaveRTU = nullptr;
  }
};

RtuSlave rtuSlaveInstance;
const ManagerStateReset reset([] { rtuSlaveInstance.Reset(); });
}  // namespace

ModbusSlave& rtuSlave = rtuSlaveInstance;

void ModbusRtuSlaveManagerInit() {
  printf("= = = ModbusRtuSlaveManagerInit.\n");
  rtuSlaveInstance.Init();
}

void ModbusRtuSlaveManager() { rtuSlaveInstance.Step(); }

void* ModbusRtuSlaveThread(void* self) { return static_cast<RtuSlave*>(self)->WorkerLoop(); }

int BuildRtuSlaveAccelTable() { return BuildSlaveAccelTable(kRtuTables, protocol::RtuSlave); }
