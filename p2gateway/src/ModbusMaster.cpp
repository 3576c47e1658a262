#include "p2gateway/src/ModbusMaster.h"

#include <cerrno>
#include <cstdio>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ModbusApi.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"

using namespace vesk_dbase;

namespace {
constexpr int kRequestLedDelay = 25;  // 250 ms without an answer shows 0x11
constexpr int kMasterRegisters = 9;   // points 7-15 of block 0
constexpr int kFirstMasterPoint = 7;
}  // namespace

int ModbusMasterCall(modbus_t* ctx, int code, int address, int quantity, int controlValue, uint16_t* words,
                     uint8_t* bytes) {
  switch (code) {
    case kReqReadCoilBack: return modbus_read_bits(ctx, address, 1, bytes);
    case kReqWriteCoil: return modbus_write_bit(ctx, address, controlValue);
    case kReqClearRequestReg: return modbus_write_register(ctx, address, 0);
    case kReqWriteMasterRegs: return modbus_write_registers(ctx, address, quantity, words);
    case kReqReadCoils: return modbus_read_bits(ctx, address, quantity, bytes);
    case kReqReadInputs: return modbus_read_input_bits(ctx, address, quantity, bytes);
    case kReqReadInputRegs: return modbus_read_input_registers(ctx, address, quantity, words);
    case kReqReadHoldingRegs: return modbus_read_registers(ctx, address, quantity, words);
    default: return 0;
  }
}

ModbusMaster::ModbusMaster(const char* manager, const char* const* names, int bit, int protocolCode,
                           uint32_t* queue, int* table, void (*remove)(), void* (*thread)(void*))
    : managerName(manager),
      stateNames(names),
      worker(manager),
      restartBit(bit),
      blockProtocol(protocolCode),
      controlQ(queue),
      pollLengthTable(table),
      removeControl(remove),
      threadMain(thread) {}

void ModbusMaster::Reset() {
  if (!worker.Running()) worker.Reset();
  state = sM_RESET;
  lastPrinted = -1;
  timerId = -1;
  led = DelayedLed();
  pollTimer = timeoutTimer = retryCounter = 0;
}

void ModbusMaster::Init() {
  Reset();
  timerId = CreateSystemTimer(kTimer10Ms);
  mgrRestartBitsPresent |= restartBit;
}

void ModbusMaster::SetState(int next) {
  if (next == state) return;
  bool inCycle = state >= sM_Loop && state <= sM_ReadRetry && next >= sM_Loop && next <= sM_ReadRetry;
  state = next;
  if (!inCycle && next != lastPrinted) {
    lastPrinted = next;
    printf("%s state = { %s }\n", managerName, next >= 0 && next < kModbusMasterStates ? stateNames[next] : "?");
  }
  MainLoopWake();
}

void ModbusMaster::Resume() {
  messageReceived.store(false, std::memory_order_relaxed);
  worker.Resume();
}

void* ModbusMaster::WorkerLoop() {
  while (worker.Needed()) {
    if (!worker.Suspend()) break;
    Request();
    messageReceived.store(true, std::memory_order_relaxed);
  }
  return nullptr;  // the worker then clears its running flag and suspends
}

void ModbusMaster::LedControl(int index, int code, int delay) { led.Set(index, code, delay); }

void ModbusMaster::Tick() {
  if (!CheckSystemTimer(timerId)) return;
  if (pollTimer > 0) --pollTimer;
  if (timeoutTimer > 0) --timeoutTimer;
  led.Tick();
}

bool ModbusMaster::MustStop() const { return (mgrRestartMask.load() & restartBit) || !worker.Running(); }

// A retry state: stop, send the request again, or give up (false) and
// return to Loop.
bool ModbusMaster::Retry(int resumeState) {
  if (MustStop()) {
    SetState(sM_Terminate);
  } else if (retryCounter > 0) {
    --retryCounter;
    SetState(resumeState);
  } else {
    SetState(sM_Loop);
    return false;
  }
  return true;
}

bool ModbusMaster::Call(modbus_t* ctx) {
  rxRegCount = ModbusMasterCall(ctx, masterMessage, masterMessageAddr, masterMessageLength, controlValue,
                                masterWordBuffer, masterByteBuffer);
  if (rxRegCount >= 0) return true;
  threadErrno = ModbusErrorCode(errno);
  return false;
}

void ModbusMaster::Step() {
  Tick();
  if (Busy()) return;
  switch (state) {
    case sM_RESET:
      ClearControlQ(controlQ);
      mgrRestartMask &= ~restartBit;
      SetState(sM_WaitForRun);
      break;
    case sM_WaitForRun:
      if (moduleMode.load() == kModeRun) {
        bool used = ConfigCallsForMaster() && BuildPollLengthTable(pollLengthTable, blockProtocol) > 0;
        SetState(used ? sM_Startup : sM_NotUsed);
      } else if (mgrRestartMask.load() & restartBit) {
        SetState(sM_RESET);
      }
      break;
    case sM_NotUsed:
      PrintNotUsed();
      SetState(sM_WaitForRestart);
      break;
    case sM_WaitForRestart:
      if (mgrRestartMask.load() & restartBit) SetState(sM_RESET);
      break;
    case sM_Startup:
      Startup();
      break;
    case sM_Loop:
      Loop();
      break;
    case sM_Poll:
      Poll();
      break;
    case sM_PollResume:
    case sM_WriteResume:
    case sM_ReadResume:
      StartRequest(state + 1);
      break;
    case sM_PollWaitForRx:
      PollWaitForRx();
      break;
    case sM_PollExtract:
      PollExtract();
      break;
    case sM_PollRetry:
      if (!Retry(sM_PollResume)) FailBlockPoints(BlockPointCount(pollBlk), threadErrno);
      pollTimer = pollTime;
      break;
    case sM_Write:
      Write();
      break;
    case sM_WriteWaitForRx:
    case sM_ReadWaitForRx: {
      bool write = state == sM_WriteWaitForRx;
      if (!messageReceived.load()) {
        RecoverLink();
        threadErrno = kErrorNoAnswer;
        SetState(write ? sM_WriteRetry : sM_ReadRetry);
      } else if (rxRegCount > 0) {
        LedControl(led.index, 0x22, 0);
        SetState(write ? sM_WriteExtract : sM_ReadExtract);
      } else {
        LedControl(led.index, 0x33, 0);
        SetState(write ? sM_WriteRetry : sM_ReadRetry);
      }
      break;
    }
    case sM_WriteExtract:
      WriteExtract();
      break;
    case sM_WriteRetry:
      if (Retry(sM_WriteResume)) pollTimer = pollTime;
      else if (MarkPointsWhenWriteFails()) FailBlockPoints(pollLengthTable[pollBlk], threadErrno);
      break;  // a write that finally failed is not tried again
    case sM_Read:
      controlRead = false;
      masterMessage = kReqReadCoilBack;
      masterMessageAddr = almblockDbase[pollBlk].startRegister + controlReg % kPointsPerBlock;
      masterMessageLength = 1;
      SetState(sM_ReadResume);
      break;
    case sM_ReadExtract:
      ExtractDigitalValues8(controlReg, masterByteBuffer, 1);
      IOProcessUpdatedRegisters(controlReg, 1);
      pollTimer = pollTime;
      SetState(sM_Loop);
      break;
    case sM_ReadRetry:
      Retry(sM_ReadResume);  // nothing is stored when it finally fails
      break;
    case sM_Terminate:
      Terminate();
      break;
    default:
      SetState(sM_RESET);
      break;
  }
}

void ModbusMaster::Startup() {
  OpenTransport();
  resetMasterReg = writeMasterRegs = controlWrite = controlRead = false;
  controlValue = 0;
  controlReg = 0;
  pollBlk = 0;  // the first poll is the first polled block after block 0
  // Busy until the worker waits for its first request, so that no request
  // can be handed over before it listens.
  SetState(worker.Start(threadMain, this) ? sM_Loop : sM_Terminate);
  pollTimer = pollTime;
}

void ModbusMaster::Loop() {
  if (MustStop()) {
    SetState(sM_Terminate);
    return;
  }
  if (pollTimer != 0) return;
  if (!resetMasterReg && !writeMasterRegs && !controlWrite && !controlRead) {
    uint32_t head = controlQ[0];
    if (head != 0) {
      controlReg = int(head & 0x1FF);
      pollBlk = controlReg / kPointsPerBlock;
      const AlarmDbaseEntry& cfg = alarmDbase[controlReg];
      if (almblockDbase[pollBlk].protocol == blockProtocol && cfg.enabled != 0 && cfg.type == point_type::PlcBit) {
        controlValue = (head & 0x8000) ? 1 : 0;
        controlWrite = true;  // the head stays queued until the write is prepared
      } else {
        removeControl();
      }
    } else {
      controlReg = 0;
    }
  }
  if (resetMasterReg || writeMasterRegs) {
    SetState(sM_Write);
  } else if (controlRead) {
    SetState(sM_Read);
  } else if (controlWrite) {
    SetState(sM_Write);
  } else {
    pollBlk = FindNextPoll(pollLengthTable, pollBlk);
    SetState(sM_Poll);
  }
  retryCounter = retryLimit;
}

void ModbusMaster::Poll() {
  if (pollBlk == 0) writeMasterRegs = true;  // after every poll of block 0, whatever its result
  pollTimer = pollTime;
  const AlmblockDbaseEntry& blk = almblockDbase[pollBlk];
  switch (blk.registerType) {
    case 0: masterMessage = kReqReadCoils; break;
    case 1: masterMessage = kReqReadInputs; break;
    case 3: masterMessage = kReqReadInputRegs; break;
    case 4: masterMessage = kReqReadHoldingRegs; break;
    default:
      SetState(sM_Loop);  // a register type that cannot be polled
      return;
  }
  masterMessageAddr = blk.startRegister;
  masterMessageLength = pollLengthTable[pollBlk];
  SetState(sM_PollResume);
}

void ModbusMaster::StartRequest(int next) {
  timeoutTimer = timeout;
  LedControl(led.index, 0x11, kRequestLedDelay);
  SelectLink();
  SetState(next);
  Resume();
}

void ModbusMaster::PollWaitForRx() {
  if (!messageReceived.load()) {
    RecoverLink();
    threadErrno = kErrorNoAnswer;
    SetState(sM_PollRetry);
  } else if (threadErrno == kErrorNoAnswer) {
    RecoverLink();
    SetState(sM_PollRetry);
  } else if (rxRegCount > 0) {
    LedControl(led.index, 0x22, 0);
    SetState(sM_PollExtract);
  } else {
    // An exception (or another error) is not retried.
    LedControl(led.index, 0x33, 0);
    SetExceptionResponse(pollBlk * kPointsPerBlock, BlockPointCount(pollBlk), threadErrno);
    SetState(sM_Loop);
  }
}

void ModbusMaster::PollExtract() {
  const AlmblockDbaseEntry& blk = almblockDbase[pollBlk];
  int first = pollBlk * kPointsPerBlock;
  int count = blk.kind == 2 ? rxRegCount * 16 : rxRegCount;
  switch (blk.kind) {
    case 1:
      ExtractAnalogValues(first, masterWordBuffer, count);
      break;
    case 2:
      // The register's low byte holds points 0-7, its high byte points 8-15.
      masterArrayBuffer[0] = uint8_t(masterWordBuffer[0]);
      masterArrayBuffer[1] = uint8_t(masterWordBuffer[0] >> 8);
      modbus_set_bits_from_bytes(masterByteBuffer, 0, 16, masterArrayBuffer);
      ExtractDigitalValues8(first, masterByteBuffer, 16);
      break;
    case 0:
      ExtractDigitalValues8(first, masterByteBuffer, count);
      break;
    default:
      break;
  }
  if (pollBlk == 0) {
    int request;
    {
      AlarmDataLock lock;
      request = alarmData[0].value;
    }
    if (request != 0) {
      PlcQueueExchangeRequest(request);
      resetMasterReg = true;
    }
  } else {
    IOProcessUpdatedRegisters(first, count);
  }
  pollTimer = pollTime;
  SetState(sM_Loop);
}

void ModbusMaster::Write() {
  const AlmblockDbaseEntry& blk = almblockDbase[pollBlk];
  if (resetMasterReg) {
    resetMasterReg = false;
    lastWrite = kWroteRequestReg;
    masterMessage = kReqClearRequestReg;
    masterMessageAddr = almblockDbase[0].startRegister;
    masterMessageLength = 1;
  } else if (writeMasterRegs) {
    writeMasterRegs = false;
    lastWrite = kWroteMasterRegs;
    masterMessage = kReqWriteMasterRegs;
    {
      AlarmDataLock lock;
      for (int i = 0; i < kMasterRegisters; ++i) masterWordBuffer[i] = uint16_t(alarmData[kFirstMasterPoint + i].value);
    }
    masterMessageAddr = almblockDbase[0].startRegister + kFirstMasterPoint;
    masterMessageLength = kMasterRegisters;
  } else {
    controlWrite = false;
    lastWrite = kWroteControl;
    masterMessage = kReqWriteCoil;
    masterMessageAddr = blk.startRegister + controlReg % kPointsPerBlock;
    masterMessageLength = 1;
    removeControl();
  }
  SetState(sM_WriteResume);
}

void ModbusMaster::WriteExtract() {
  AlarmDataLock lock;
  switch (lastWrite) {
    case kWroteControl:
      alarmData[controlReg].errorCode = 0;
      controlRead = true;  // the coil is read back next
      break;
    case kWroteRequestReg:
      alarmData[0].errorCode = 0;
      break;
    case kWroteMasterRegs:
      for (int i = 0; i < kMasterRegisters; ++i) alarmData[kFirstMasterPoint + i].errorCode = 0;
      break;
  }
  pollTimer = pollTime;
  SetState(sM_Loop);
}

int ModbusMaster::BlockPointCount(int block) const {
  return almblockDbase[block].kind == 2 ? kPointsPerBlock : pollLengthTable[block];
}

// A request that finally failed: the block's points carry the error code,
// and its comm-watch points count one more failed poll.
void ModbusMaster::FailBlockPoints(int count, int errorCode) {
  MarkFailedPoints(pollBlk * kPointsPerBlock, count, errorCode);
}

void ModbusMaster::Terminate() {
  if (worker.Needed()) {
    worker.Stop();  // resumed once, it sees the flag and leaves its loop
    return;
  }
  if (worker.Running()) return;
  CloseTransport();
  SetState(sM_RESET);
  PrintShutdown();
  LedControl(led.index, 0, 0);
}
