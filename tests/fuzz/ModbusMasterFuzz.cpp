// The Modbus master's state machine fed what libmodbus hands back: for every
// request it makes, the input decides whether an answer came, the call's
// result (a failure with its errno, or the quantity) and the registers or
// bits returned. The blocks it polls, their points and the controls queued
// for it come from the input too. The steps run as the main loop runs them,
// the worker's request answered in between.
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <modbus/modbus.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/ModbusMaster.h"
#include "p2gateway/src/ModbusRtuMaster.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/io.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GatewaySupport.h"

using namespace vesk_dbase;

namespace {

// The worker's thread does no requests here: it only waits to be stopped,
// and the driver answers each request in its place.
void* NoWorker(void* self);

class FedMaster : public ModbusMaster {
 public:
  FedMaster()
      : ModbusMaster("ModbusRtuMasterManager", rtuMasterStateString, kRestartRtuMaster, protocol::RtuMaster, rtuControlQ, rtuPollLengthTable,
                     RemoveControlFromModbusRtuQ, NoWorker) {}
  fuzz::Input* in = nullptr;
  bool markWhenWriteFails = false;
  uint8_t settings[3] = {};  // poll time, retries, time-out (10 ms ticks)

  // One request as the worker makes it; false when no answer comes.
  bool Answer() {
    const uint8_t kind = in->Byte();
    if (kind % 5 == 0) return false;
    Request();
    return true;
  }

 protected:
  bool ConfigCallsForMaster() override { return true; }
  void PrintNotUsed() override {}
  void OpenTransport() override {
    led.index = 5;
    pollTime = settings[0] % 4;
    retryLimit = settings[1] % 4;
    timeout = settings[2] % 8;
  }
  void CloseTransport() override {}
  void PrintShutdown() override {}
  void RecoverLink() override {}
  bool MarkPointsWhenWriteFails() override { return markWhenWriteFails; }
  void Request() override {
    static const int kErrnos[] = {ETIMEDOUT, EMBXILFUN, EMBXILADD, EMBXILVAL, EMBBADCRC, EMBXSFAIL, ECONNRESET, EIO};
    const uint8_t result = in->Byte();
    const bool bits = masterMessage == kReqReadCoils || masterMessage == kReqReadInputs ||
                      masterMessage == kReqReadCoilBack;
    if (result % 4 == 0) {
      rxRegCount = -1;
      threadErrno = ModbusErrorCode(kErrnos[result / 4 % 8]);
      return;
    }
    // A read fills the quantity asked for: bits as 0 and 1, registers with
    // any value; a write returns its quantity.
    const int quantity = std::clamp(masterMessageLength, 0, 512);
    rxRegCount = result % 4 == 1 ? in->Byte() % (quantity + 1) : quantity;
    for (int i = 0; i < quantity; ++i) {
      if (bits) masterByteBuffer[i] = in->Byte() & 1;
      else masterWordBuffer[i] = in->Word();
    }
  }
};

void* NoWorker(void* self) {
  Worker& w = static_cast<FedMaster*>(self)->worker;
  while (w.WaitUnlessStopped(1000)) {
  }
  return nullptr;
}

// A stopped worker's thread ends on its own time; the next start needs it
// gone.
void AwaitWorkerEnd(FedMaster& master) {
  if (master.worker.Needed()) return;
  for (int i = 0; i < 2000 && master.worker.Running(); ++i) usleep(500);
}

FedMaster& Master() {
  static FedMaster master;
  return master;
}

void ConfigureBlocks(fuzz::Input& in) {
  static const int kRegisterTypes[] = {0, 1, 3, 4, 2, 255};
  static const int kPointTypes[] = {160, 144, 224, 225, 255, 16};
  const int blocks = 1 + in.Byte() % 4;
  for (int b = 0; b < blocks; ++b) {
    AlmblockDbaseEntry& block = almblockDbase[b];
    const uint8_t how = in.Byte();
    block.protocol = how & 0x80 ? protocol::RtuMaster : how & 0x40 ? protocol::TcpMaster : protocol::None;
    block.kind = how % 3;
    block.registerType = kRegisterTypes[(how >> 2) % 6];
    block.startRegister = in.Word();
    block.unitId = in.Byte();
    block.bitOffset = in.Byte() % 16;
    for (int i = 0; i < kPointsPerBlock; ++i) {
      AlarmDbaseEntry& point = alarmDbase[b * kPointsPerBlock + i];
      const uint8_t p = in.Byte();
      point.type = kPointTypes[p % 6];
      point.enabled = (p >> 3) & 1;
      point.isSigned = (p >> 4) & 1;
      point.latching = (p >> 5) & 1;
      point.highLimit = int16_t(in.Word());
      point.lowLimit = int16_t(in.Word());
      point.highReset = point.highLimit - 1;
      point.lowReset = point.lowLimit + 1;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  gateway_fuzz::ResetModule();
  IOManagerInit();
  ResetCommWatchTable();
  PlcClearRequestQ();
  ClearControlQ(rtuControlQ);
  FedMaster& master = Master();
  master.in = &in;
  master.markWhenWriteFails = in.Byte() & 1;
  for (uint8_t& v : master.settings) v = in.Byte();
  ConfigureBlocks(in);
  BuildCommWatchTable();
  master.Init();
  moduleMode = kModeRun;

  for (int pass = 0; pass < 2000 && !in.Empty(); ++pass) {
    const uint8_t event = in.Byte();
    if (event == 0xC1) AddControl2ModbusRtuQ(uint32_t(in.Word()) << 8 | in.Byte());
    if (event == 0xC2) mgrRestartMask |= kRestartRtuMaster;
    SystemTimerTick();
    IOManager();
    master.Step();
    AwaitWorkerEnd(master);
    if (master.worker.Running() && !master.worker.suspended.load()) {
      // A request was handed to the worker (or, after start-up, the
      // worker is ready): answer it the way the input says.
      const int s = master.state;
      const bool request = s == sM_PollWaitForRx || s == sM_WriteWaitForRx || s == sM_ReadWaitForRx;
      if (request && master.Answer()) master.messageReceived = true;
      master.worker.suspended = true;
    }
  }
  // The master stops as it does when the module leaves RUN.
  mgrRestartMask |= kRestartRtuMaster;
  moduleMode = kModeReset;
  for (int pass = 0; pass < 8; ++pass) {
    master.Step();
    AwaitWorkerEnd(master);
  }
  return 0;
}
