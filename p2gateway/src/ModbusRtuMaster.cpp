#include "p2gateway/src/ModbusRtuMaster.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/io.h"

using namespace vesk_dbase;

const char* const rtuMasterStateString[kModbusMasterStates] = {
    "sRTUm_RESET",        "sRTUm_WaitForRun",    "sRTUm_NotUsed",     "sRTUm_WaitForRestart", "sRTUm_Startup",
    "sRTUm_Loop",         "sRTUm_Poll",          "sRTUm_PollResume",  "sRTUm_PollWaitForRx",  "sRTUm_PollExtract",
    "sRTUm_PollRetry",    "sRTUm_Write",         "sRTUm_WriteResume", "sRTUm_WriteWaitForRx", "sRTUm_WriteExtract",
    "sRTUm_WriteRetry",   "sRTUm_Read",          "sRTUm_ReadResume",  "sRTUm_ReadWaitForRx",  "sRTUm_ReadExtract",
    "sRTUm_ReadRetry",    "sRTUm_Terminate"};

modbus_t* masterRTU = nullptr;
SerialPortConfig RM_serialPort;

namespace {
class RtuMaster : public ModbusMaster {
 public:
  RtuMaster()
      : ModbusMaster("ModbusRtuMasterManager", rtuMasterStateString, kRestartRtuMaster, protocol::RtuMaster,
                     rtuControlQ, rtuPollLengthTable, RemoveControlFromModbusRtuQ, ModbusRtuMasterThread) {}

 protected:
  bool ConfigCallsForMaster() override {
    return generalDbase.port[0].protocol == protocol::RtuMaster || generalDbase.port[1].protocol == protocol::RtuMaster;
  }
  void PrintNotUsed() override { printf("- - - RTU MASTER not used\n"); }
  void PrintShutdown() override { printf("# # # RTU master shutting down\n"); }

  void OpenTransport() override {
    printf("# # # RTU MASTER STARTING UP\n");
    int port = generalDbase.port[0].protocol == protocol::RtuMaster ? 0 : 1;
    RM_serialPort = generalDbase.port[port];
    led.index = port == 0 ? 5 : 6;
    pollTime = RM_serialPort.pollTime;
    retryLimit = RM_serialPort.retryLimit;
    timeout = RM_serialPort.timeout;
    std::string device = Board().FieldPortDevice(port);
    int baud = FieldPortBaudRate(RM_serialPort.baudIndex);
    char parity = FieldPortParity(RM_serialPort.parityIndex);
    // Settings outside the tables leave the master without a port: every
    // request then fails with 255.
    if (baud == 0 || parity == 0) {
      printf("RTU master: baud index %d or parity index %d not known\n", RM_serialPort.baudIndex,
             RM_serialPort.parityIndex);
      masterRTU = nullptr;
      return;
    }
    masterRTU = modbus_new_rtu(device.c_str(), baud, parity, 8, 1);
    if (masterRTU == nullptr) {
      printf("modbus_new_rtu %s: %s\n", device.c_str(), modbus_strerror(errno));
      return;
    }
    ModbusSetSerialModeRs232(masterRTU);
    ModbusSetByteTimeout(masterRTU, -1, 0);
    ModbusSetResponseTimeout(masterRTU, 0, long(timeout) * 10000L);
    ModbusSetErrorRecovery(masterRTU);
    ModbusConnect(masterRTU);  // a port that does not open shows up as failing requests
  }

  void CloseTransport() override {
    if (masterRTU == nullptr) return;
    modbus_close(masterRTU);
    modbus_free(masterRTU);
    masterRTU = nullptr;
  }

  // The port is closed and opened again after a request that got no answer.
  void RecoverLink() override {
    if (masterRTU == nullptr) return;
    modbus_close(masterRTU);
    ModbusConnect(masterRTU);
  }

  bool MarkPointsWhenWriteFails() override { return true; }

  void Request() override {
    threadErrno = 0;
    if (masterRTU == nullptr) {
      rxRegCount = -1;
      threadErrno = kErrorNoAnswer;
      return;
    }
    if (ModbusSetSlave(masterRTU, almblockDbase[pollBlk].unitId) != 0) {
      rxRegCount = -1;
      threadErrno = ModbusErrorCode(errno);
      return;
    }
    modbus_set_debug(masterRTU, FALSE);
    Call(masterRTU);
  }
};

RtuMaster rtuMasterInstance;
const ManagerStateReset reset([] { rtuMasterInstance.Reset(); });
}  // namespace

ModbusMaster& rtuMaster = rtuMasterInstance;

void ModbusRtuMasterManagerInit() {
  printf("= = = ModbusRtuMasterManagerInit.\n");
  rtuMasterInstance.Init();
}

void ModbusRtuMasterManager() { rtuMasterInstance.Step(); }

void* ModbusRtuMasterThread(void* self) { return static_cast<RtuMaster*>(self)->WorkerLoop(); }

void ModbusRtuResumeThread() { rtuMasterInstance.Resume(); }

void RTUmLEDControl(int led, int code, int delay) { rtuMasterInstance.LedControl(led, code, delay); }
