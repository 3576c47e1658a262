// What the Modbus RTU and TCP slaves share: the address map and its accel
// tables, the preparation of the mapping before each answer, the effects of
// a request on the point table and the request queue (comm-watch resets
// included), and the manager's state machine with its request LED. The
// transports differ in where the settings come from, how the worker waits
// for requests, and how many header bytes stand before a request's function.
//
// Address map, for the blocks of the slave's protocol (point p = 16 * block
// + offset): coils 0-511 are bit 0 of the points' values; holding registers
// 0-511 the low 16 bits of the values, except that the first address of a
// bit-array block is the block's word (bit k = point 16 * block + k above 0)
// and its other 15 addresses are not registers; holding registers 512-543
// are the words of blocks 0-31. Discrete inputs and input registers do not
// exist.
#pragma once
#include <atomic>
#include <cstdint>
#include <modbus/modbus.h>

#include "p2gateway/src/Worker.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"

// The four accel tables of a slave, kAlarmDataEntries integers each: entry a
// is the number of consecutive addresses from a that one request of that
// kind may cover, 0 when a is not accessible.
struct ModbusSlaveTables {
  int* digitalRead;   // coils
  int* analogRead;    // holding registers
  int* digitalWrite;
  int* analogWrite;
};

// Fills the tables from the blocks of the protocol; returns the largest
// entry for addresses 0-511 over the four tables (0: nothing accessible).
int BuildSlaveAccelTable(const ModbusSlaveTables& tables, int blockProtocol);

// Bit k is 1 when point first + k has a value above 0.
uint16_t GetWordFromBitAlarms(int first);
// For registers first..first+n-1 (512 and above): the word of their block
// into the mapping and into the point table's word entry.
void OverlayBitArrayRegisters(modbus_mapping_t* mapping, int first, int n);

// Manager states; the printable names carry the slave's prefix.
enum ModbusSlaveState {
  sS_RESET,
  sS_WaitForRun,
  sS_NotUsed,
  sS_WaitForRestart,
  sS_Startup,
  sS_Loop,
  sS_Terminate,
  sS_Failed,  // the TCP slave only
};

class ModbusSlave {
 public:
  // headerLength: the bytes before the function code (1 RTU, 7 TCP);
  // exceptionLength: the length of an exception answer (5 RTU, 9 TCP).
  ModbusSlave(const char* managerName, const char* const* stateNames, int stateCount, int restartBit,
              int blockProtocol, const ModbusSlaveTables& tables, int headerLength, int exceptionLength,
              void* (*threadMain)(void*));
  virtual ~ModbusSlave() = default;

  void Init();   // Reset, then a 10 ms timer and the restart bit
  void Reset();  // state RESET (the worker's flags too once it has ended)
  void Step();   // one pass of the main loop
  // Every change of state goes through here: printed, and the main loop woken.
  void SetState(int next);

  // Worker: answers one received request of length bytes and applies its
  // effects; the answer's LED code becomes pending for the manager.
  void Answer(modbus_t* ctx, const uint8_t* request, int length);
  // For registers first..first+n-1 (512 and above): the 16 bits of each word
  // entry into the points of its block (0 into a comm-watch point).
  void ExtractOverlayedBitArrayRegisters(int first, int n);

  int state = sS_RESET;
  const char* managerName;
  Worker worker;
  // Made at Startup, freed at shutdown; used by the worker alone meanwhile.
  modbus_mapping_t* mapping = nullptr;
  // The LED code of the last request (0x22 answered, 0x33 refused), 0 when
  // none is pending: written by the worker, shown and cleared by the manager.
  std::atomic<int> ledState{0};
  // The code the LED shows for this slave: written by the manager.
  std::atomic<int> ledShown{0};
  int assignedLed = 0;

 protected:
  virtual bool ConfigCallsForSlave() = 0;  // in RUN: the settings call for this slave
  virtual void PrintNotUsed() = 0;
  virtual void PrintStartup() = 0;
  // Startup: the transport's settings and resources, and assignedLed; false
  // when the slave cannot serve with this configuration.
  virtual bool Open() = 0;
  virtual void Close() = 0;  // Terminate, once the worker has ended
  virtual void PrintShutdown() = 0;
  // A worker that ends while still needed: the TCP slave fails.
  virtual bool FailsWhenWorkerEnds() const { return false; }

 private:
  bool Prepare(int function, int address, int quantity, int writeAddress, int writeQuantity);
  void FillRegisters(int address, int quantity);
  void ResetReadCommWatch(int address, int quantity);
  void ApplyRegisterWrites(int address, int quantity);
  void ApplyBitArrayWord(int block, uint16_t word);
  void ApplyWrittenPoint(int point, int value, bool direct);
  bool IsBitArrayWordAddress(int address) const;
  bool Owned(int point) const { return view.owned[point / 16]; }
  void Startup();
  void Terminate();

  const char* const* stateNames;
  int stateCount;
  int restartBit;
  int blockProtocol;
  ModbusSlaveTables tables;
  int headerLength;
  int exceptionLength;
  void* (*threadMain)(void*);
  int timerId = -1;
  DelayedLed led;
  int shownCode = 0;
  // What the worker reads of the configuration, taken at Startup: in
  // PROGRAM the main loop rewrites the configuration while a worker may
  // still answer a last request.
  struct {
    bool bitArray[32];
    bool owned[32];
    bool commWatch[kPointCount];
  } view = {};
  // The configuration in force cannot be served (no context or mapping):
  // wait for the next one instead of trying again on every pass.
  bool cannotServe = false;
};
