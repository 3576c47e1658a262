// The Modbus master that the RTU and TCP masters share: the manager's state
// machine of 22 states (stepped once per main-loop pass), the worker thread
// that makes exactly one Modbus request per resume, the request codes, the
// poll, control, read-back and block-0 rules, retries and the request LED.
// The transports differ only in where the settings come from, how a link is
// opened and recovered, and which context a request goes to.
#pragma once
#include <atomic>
#include <cstdint>
#include <modbus/modbus.h>

#include "p2gateway/src/Worker.h"
#include "p2gateway/src/leds.h"

// States; the printable names carry the master's prefix (sRTUm_, sTCPm_).
enum ModbusMasterState {
  sM_RESET,
  sM_WaitForRun,
  sM_NotUsed,
  sM_WaitForRestart,
  sM_Startup,
  sM_Loop,
  sM_Poll,
  sM_PollResume,
  sM_PollWaitForRx,
  sM_PollExtract,
  sM_PollRetry,
  sM_Write,
  sM_WriteResume,
  sM_WriteWaitForRx,
  sM_WriteExtract,
  sM_WriteRetry,
  sM_Read,
  sM_ReadResume,
  sM_ReadWaitForRx,
  sM_ReadExtract,
  sM_ReadRetry,
  sM_Terminate,
  kModbusMasterStates
};

// Request codes of masterMessage.
enum ModbusRequestCode {
  kReqReadCoilBack = 0,     // modbus_read_bits (address, 1)
  kReqWriteCoil = 1,        // modbus_write_bit (address, controlValue)
  kReqClearRequestReg = 2,  // modbus_write_register (address, 0)
  kReqWriteMasterRegs = 3,  // modbus_write_registers (address, quantity)
  kReqReadCoils = 4,        // register type 0, function 1
  kReqReadInputs = 5,       // register type 1, function 2
  kReqReadInputRegs = 6,    // register type 3, function 4
  kReqReadHoldingRegs = 7,  // register type 4, function 3
};

// Makes the call of a request code; the quantity, or -1 (errno set). A code
// outside the table gives 0.
int ModbusMasterCall(modbus_t* ctx, int code, int address, int quantity, int controlValue, uint16_t* words,
                     uint8_t* bytes);

class ModbusMaster {
 public:
  ModbusMaster(const char* managerName, const char* const* stateNames, int restartBit, int blockProtocol,
               uint32_t* controlQ, int* pollLengthTable, void (*removeControl)(), void* (*threadMain)(void*));
  virtual ~ModbusMaster() = default;

  void Init();   // Reset, then a 10 ms timer and the restart bit
  void Reset();  // state RESET, worker suspended and not running (once it has ended)
  void Step();  // one pass of the main loop
  void Resume();
  void* WorkerLoop();
  // Every change of state goes through here: it wakes the main loop for the
  // next step and prints the change, except between the states of one
  // request cycle (Loop to ReadRetry), which a poll runs through many
  // times a second.
  void SetState(int next);
  // Sets the request LED: at once with delay 0, else after delay 10 ms ticks.
  void LedControl(int led, int code, int delay);
  bool Busy() const { return worker.Busy(); }

  // Manager state.
  int state = sM_RESET;
  const char* managerName;
  const char* const* stateNames;
  int pollBlk = 0;
  int controlReg = 0;
  int controlValue = 0;
  bool resetMasterReg = false, writeMasterRegs = false, controlWrite = false, controlRead = false;
  int pollTimer = 0, timeoutTimer = 0, retryCounter = 0;
  int pollTime = 0, retryLimit = 0, timeout = 0;  // 10 ms ticks
  DelayedLed led;

  // Hand-over to the worker, written only while it is suspended.
  int masterMessage = 0, masterMessageAddr = 0, masterMessageLength = 0;
  uint16_t masterWordBuffer[512] = {};
  uint8_t masterByteBuffer[512] = {};
  uint8_t masterArrayBuffer[2] = {};
  // Results, read only after it has suspended again.
  int rxRegCount = 0;
  int threadErrno = 0;
  std::atomic<bool> messageReceived{false};

  // The worker: one request per resume (needed, running and suspended flags).
  Worker worker;

 protected:
  // Transport.
  virtual bool ConfigCallsForMaster() = 0;      // in RUN: the settings enable this master
  virtual void PrintNotUsed() = 0;
  virtual void OpenTransport() = 0;             // Startup: settings, context(s), LED index
  virtual void CloseTransport() = 0;            // Terminate
  virtual void PrintShutdown() = 0;
  virtual void SelectLink() {}                  // before each resume
  virtual void RecoverLink() = 0;               // after a request that got no answer
  virtual bool MarkPointsWhenWriteFails() = 0;
  virtual void Request() = 0;                   // worker: one request, results stored
  // Worker: the call of the request code on ctx; stores the quantity and,
  // on failure, the error code.
  bool Call(modbus_t* ctx);

  int restartBit;
  int blockProtocol;
  uint32_t* controlQ;
  int* pollLengthTable;
  void (*removeControl)();
  void* (*threadMain)(void*);

 private:
  enum LastWrite { kWroteRequestReg, kWroteMasterRegs, kWroteControl };
  void Tick();
  bool MustStop() const;
  bool Retry(int resumeState);
  void Loop();
  void Poll();
  void StartRequest(int next);
  void PollWaitForRx();
  void PollExtract();
  void Write();
  void WriteExtract();
  int BlockPointCount(int block) const;
  void FailBlockPoints(int count, int errorCode);
  void Startup();
  void Terminate();

  int timerId = -1;
  int lastWrite = kWroteControl;
  int lastPrinted = -1;
};
