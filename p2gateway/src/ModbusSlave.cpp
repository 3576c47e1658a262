#include "p2gateway/src/ModbusSlave.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"

using namespace vesk_dbase;

namespace {
constexpr int kBitBlock = 0, kAnalogBlock = 1, kBitArrayBlock = 2;
constexpr int kAnsweredLed = 0x22, kRefusedLed = 0x33, kIdleLed = 0x11;
constexpr int kLedHoldTicks = 100;  // a request's LED code shows for 1 s
constexpr int kFatalSlaveFailed = 5;

int PointValue(int point) {
  AlarmDataLock lock;
  return alarmData[point].value;
}

// One request may cover at most table[address] addresses from address.
bool Fits(const int* table, int address, int quantity) {
  return address >= 0 && address < kAlarmDataEntries && quantity >= 1 && quantity <= table[address];
}
}  // namespace

int BuildSlaveAccelTable(const ModbusSlaveTables& t, int blockProtocol) {
  int digitalRead = 0, analogRead = 0, digitalWrite = 0, analogWrite = 0;
  // One side's running counts at point a of its block, by the side's range.
  auto count = [](const AlmblockDbaseEntry& blk, bool served, int offset, int first, int last, int& digital,
                  int& analog) {
    if (!served || offset < first || offset > last) {
      digital = analog = 0;
      return;
    }
    switch (blk.kind) {
      case kBitBlock:
        ++digital;
        analog = 0;
        break;
      case kAnalogBlock:
        ++analog;
        digital = 0;
        break;
      case kBitArrayBlock:
        // Only the first address is a register; a run of an analog block
        // before it continues into it.
        digital = 0;
        analog = offset == 0 ? 1 : 0;
        break;
      default:
        digital = analog = 0;
        break;
    }
  };
  for (int a = kPointCount - 1; a >= 0; --a) {
    const AlmblockDbaseEntry& blk = almblockDbase[a / kPointsPerBlock];
    bool served = blk.protocol == blockProtocol;
    int k = a % kPointsPerBlock;
    count(blk, served, k, blk.readFirst, blk.readLast, digitalRead, analogRead);
    count(blk, served, k, blk.writeFirst, blk.writeLast, digitalWrite, analogWrite);
    t.digitalRead[a] = digitalRead;
    t.analogRead[a] = analogRead;
    t.digitalWrite[a] = digitalWrite;
    t.analogWrite[a] = analogWrite;
  }
  int words = 0;
  for (int b = kAlarmBlocks - 1; b >= 0; --b) {
    words = almblockDbase[b].protocol == blockProtocol && almblockDbase[b].kind == kBitArrayBlock ? words + 1 : 0;
    int a = kBitArrayWordEntry + b;
    t.analogRead[a] = t.analogWrite[a] = words;
    t.digitalRead[a] = t.digitalWrite[a] = 0;
  }
  int largest = 0;
  for (int a = 0; a < kPointCount; ++a)
    largest = std::max({largest, t.digitalRead[a], t.analogRead[a], t.digitalWrite[a], t.analogWrite[a]});
  return largest;
}

uint16_t GetWordFromBitAlarms(int first) {
  uint16_t word = 0;
  for (int k = 0; k < kPointsPerBlock && first + k < kPointCount; ++k)
    if (PointValue(first + k) > 0) word = uint16_t(word | (1u << k));
  return word;
}

void OverlayBitArrayRegisters(modbus_mapping_t* mapping, int first, int n) {
  for (int x = first; x < first + n && x < kAlarmDataEntries; ++x) {
    uint16_t word = GetWordFromBitAlarms((x - kBitArrayWordEntry) * kPointsPerBlock);
    AlarmDataLock lock;
    mapping->tab_registers[x] = word;
    alarmData[x].value = word;
  }
}

void ModbusSlave::ExtractOverlayedBitArrayRegisters(int first, int n) {
  for (int x = first; x < first + n && x < kAlarmDataEntries; ++x) {
    int word = PointValue(x);
    int block = x - kBitArrayWordEntry;
    for (int k = 0; k < kPointsPerBlock; ++k) {
      int p = block * kPointsPerBlock + k;
      UpdateRegisterValue(p, view.commWatch[p] ? 0 : (word >> k) & 1);
    }
  }
}

bool ModbusSlave::IsBitArrayWordAddress(int address) const {
  return address < kPointCount && address % kPointsPerBlock == 0 && view.bitArray[address / kPointsPerBlock];
}

// A point a client wrote: a comm-watch point only restarts its count; a
// point the module may change itself takes the value; any other becomes a
// request for the main module.
void ModbusSlave::ApplyWrittenPoint(int point, int value, bool direct) {
  if (view.commWatch[point]) UpdateRegisterValue(point, 0);
  else if (direct) UpdateRegisterValue(point, value);
  else PlcAddRequest2Q(point % 256, value % 256);
}

ModbusSlave::ModbusSlave(const char* manager, const char* const* names, int count, int bit, int protocolCode,
                         const ModbusSlaveTables& accel, int header, int exception, void* (*thread)(void*))
    : managerName(manager),
      worker(manager),
      stateNames(names),
      stateCount(count),
      restartBit(bit),
      blockProtocol(protocolCode),
      tables(accel),
      headerLength(header),
      exceptionLength(exception),
      threadMain(thread) {}

void ModbusSlave::Reset() {
  if (!worker.Running()) worker.Reset();
  state = sS_RESET;
  timerId = -1;
  led = DelayedLed();
  ledState = 0;
  ledShown = 0;
  cannotServe = false;
}

void ModbusSlave::Init() {
  Reset();
  timerId = CreateSystemTimer(kTimer10Ms);
  mgrRestartBitsPresent |= restartBit;
}

void ModbusSlave::SetState(int next) {
  if (next == state) return;
  state = next;
  printf("%s state = { %s }\n", managerName, next >= 0 && next < stateCount ? stateNames[next] : "?");
  MainLoopWake();
}

void ModbusSlave::Step() {
  if (CheckSystemTimer(timerId)) led.Tick();
  const bool restart = (mgrRestartMask.load() & restartBit) != 0;
  switch (state) {
    case sS_RESET:
      mgrRestartMask &= ~restartBit;
      SetState(sS_WaitForRun);
      break;
    case sS_WaitForRun:
      if (moduleMode.load() == kModeRun) {
        bool used = ConfigCallsForSlave() && BuildSlaveAccelTable(tables, blockProtocol) > 0;
        SetState(used ? sS_Startup : sS_NotUsed);
      } else if (restart) {
        SetState(sS_RESET);
      }
      break;
    case sS_NotUsed:
      PrintNotUsed();
      SetState(sS_WaitForRestart);
      break;
    case sS_WaitForRestart:
      if (restart) SetState(sS_RESET);
      break;
    case sS_Startup:
      Startup();
      break;
    case sS_Loop: {
      // The restart bit stays set until the worker has let go of the port,
      // so that a new configuration never finds it still held.
      if (restart) SetState(sS_Terminate);
      else if (!worker.Running()) SetState(FailsWhenWorkerEnds() && worker.Needed() ? sS_Failed : sS_Terminate);
      int code = ledState.exchange(0);
      if (code != 0) {
        led.Set(assignedLed, code, 0);
        led.Set(assignedLed, kIdleLed, kLedHoldTicks);
        shownCode = code;
      }
      ledShown = led.Pending() ? shownCode : kIdleLed;
      break;
    }
    case sS_Terminate:
      Terminate();
      break;
    case sS_Failed:
      Close();
      modbus_mapping_free(mapping);
      mapping = nullptr;
      worker.Stop();
      AssertFatalError(kFatalSlaveFailed);
      SetState(sS_RESET);
      break;
    default:
      SetState(sS_RESET);
      break;
  }
}

void ModbusSlave::Startup() {
  PrintStartup();
  cannotServe = false;
  ledState = 0;
  ledShown = kIdleLed;
  for (int b = 0; b < kAlarmBlocks; ++b) {
    view.bitArray[b] = almblockDbase[b].kind == kBitArrayBlock;
    view.owned[b] = almblockDbase[b].owner == myHwAddress.load();
  }
  for (int p = 0; p < kPointCount; ++p) view.commWatch[p] = commWatchLocation[p] != 0;
  mapping = modbus_mapping_new(kPointCount, 0, kAlarmDataEntries, 0);
  if (mapping == nullptr) {
    printf("%s: modbus_mapping_new: %s\n", managerName, modbus_strerror(errno));
    cannotServe = true;
  } else if (!Open()) {
    cannotServe = true;
  }
  if (cannotServe) {
    SetState(sS_Terminate);
    return;
  }
  led.Set(assignedLed, kIdleLed, 0);
  SetState(worker.Start(threadMain, this) ? sS_Loop : sS_Terminate);
}

void ModbusSlave::Terminate() {
  if (worker.Needed()) {
    worker.Stop();  // the worker sees it within its bounded wait
    return;
  }
  if (worker.Running()) return;
  Close();
  modbus_mapping_free(mapping);
  mapping = nullptr;
  PrintShutdown();
  SetState(cannotServe ? sS_WaitForRestart : sS_RESET);
  led.Set(assignedLed, 0, 0);
}

void ModbusSlave::Answer(modbus_t* ctx, const uint8_t* request, int length) {
  // The fields after the function code: address and quantity, and for
  // function 23 the write range after the read range. A request too short
  // for them is refused by the library; the buffer is always long enough.
  const uint8_t* f = request + headerLength;
  const int function = f[0];
  const int address = (f[1] << 8) | f[2];
  const int quantity = function == MODBUS_FC_WRITE_SINGLE_COIL || function == MODBUS_FC_WRITE_SINGLE_REGISTER
                           ? 1
                           : (f[3] << 8) | f[4];
  int writeAddress = address, writeQuantity = quantity;
  if (function == MODBUS_FC_WRITE_AND_READ_REGISTERS) {
    writeAddress = (f[5] << 8) | f[6];
    writeQuantity = (f[7] << 8) | f[8];
  }
  const bool allowed = Prepare(function, address, quantity, writeAddress, writeQuantity);
  const bool answered = modbus_reply(ctx, request, length, mapping) > exceptionLength;
  const int code = answered ? kAnsweredLed : kRefusedLed;
  ledState.store(code);
  // The manager takes a code that the LED already shows at its next pass
  // (within one timer period); only a change needs it at once.
  if (code != ledShown.load()) MainLoopWake();
  if (!answered || !allowed) return;
  switch (function) {
    case MODBUS_FC_READ_COILS:
      for (int p = address; p < address + quantity; ++p)
        if (view.commWatch[p]) UpdateRegisterValue(p, 0);
      break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
      ResetReadCommWatch(address, quantity);
      break;
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
      for (int p = address; p < address + quantity; ++p) ApplyWrittenPoint(p, mapping->tab_bits[p], Owned(p));
      break;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
      ApplyRegisterWrites(address, quantity);
      break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
      ResetReadCommWatch(address, quantity);
      ApplyRegisterWrites(writeAddress, writeQuantity);
      break;
    default:
      break;
  }
}

// Sets the mapping's coil or register count so that the library's own range
// check accepts exactly the allowed requests and answers every other one
// with exception 2, and fills the values a read returns. Functions outside
// the map (and the ones the library answers itself) find no coil and no
// register, so nothing is written to the mapping that the points would not
// see.
bool ModbusSlave::Prepare(int function, int address, int quantity, int writeAddress, int writeQuantity) {
  bool ok = false;
  mapping->nb_bits = 0;
  mapping->nb_registers = 0;
  switch (function) {
    case MODBUS_FC_READ_COILS:
      ok = Fits(tables.digitalRead, address, quantity);
      if (!ok) break;
      mapping->nb_bits = address + quantity;
      for (int p = address; p < address + quantity; ++p) mapping->tab_bits[p] = uint8_t(PointValue(p) & 1);
      break;
    case MODBUS_FC_READ_HOLDING_REGISTERS:
      ok = Fits(tables.analogRead, address, quantity);
      if (!ok) break;
      mapping->nb_registers = address + quantity;
      FillRegisters(address, quantity);
      break;
    case MODBUS_FC_WRITE_SINGLE_COIL:
    case MODBUS_FC_WRITE_MULTIPLE_COILS:
      ok = Fits(tables.digitalWrite, address, quantity);
      if (ok) mapping->nb_bits = address + quantity;
      break;
    case MODBUS_FC_WRITE_SINGLE_REGISTER:
    case MODBUS_FC_WRITE_MULTIPLE_REGISTERS:
      ok = Fits(tables.analogWrite, address, quantity);
      if (ok) mapping->nb_registers = address + quantity;
      break;
    case MODBUS_FC_WRITE_AND_READ_REGISTERS:
      // The library checks both ranges against one register count: each is
      // checked here against its own table.
      ok = Fits(tables.analogRead, address, quantity) && Fits(tables.analogWrite, writeAddress, writeQuantity);
      if (!ok) break;
      mapping->nb_registers = std::max(address + quantity, writeAddress + writeQuantity);
      FillRegisters(address, quantity);
      break;
    default:
      break;
  }
  return ok;
}

void ModbusSlave::FillRegisters(int address, int quantity) {
  if (address >= kBitArrayWordEntry) {
    OverlayBitArrayRegisters(mapping, address, quantity);
    return;
  }
  for (int x = address; x < address + quantity; ++x)
    mapping->tab_registers[x] = IsBitArrayWordAddress(x) ? GetWordFromBitAlarms(x) : uint16_t(PointValue(x));
}

// A read is a sign of life for the comm-watch points it covers: the
// registers' points, all 16 of a bit-array block whose word was read.
void ModbusSlave::ResetReadCommWatch(int address, int quantity) {
  int first = address, last = address + quantity - 1;
  if (address >= kBitArrayWordEntry) {
    first = (address - kBitArrayWordEntry) * kPointsPerBlock;
    last = (address - kBitArrayWordEntry + quantity) * kPointsPerBlock - 1;
  } else if (view.bitArray[last / kPointsPerBlock]) {
    last += kPointsPerBlock - 1;
  }
  for (int p = first; p <= last && p < kPointCount; ++p)
    if (view.commWatch[p]) UpdateRegisterValue(p, 0);
}

void ModbusSlave::ApplyRegisterWrites(int address, int quantity) {
  if (address >= kBitArrayWordEntry) {
    {
      AlarmDataLock lock;
      for (int x = address; x < address + quantity; ++x) alarmData[x].value = mapping->tab_registers[x];
    }
    ExtractOverlayedBitArrayRegisters(address, quantity);
    return;
  }
  for (int x = address; x < address + quantity; ++x) {
    uint16_t value = mapping->tab_registers[x];
    // The first address of a bit-array block is its word wherever it
    // stands in the written run.
    if (IsBitArrayWordAddress(x)) ApplyBitArrayWord(x / kPointsPerBlock, value);
    // Block 0's registers are the exchange with the main module: requests.
    else ApplyWrittenPoint(x, value, Owned(x) && x >= kPointsPerBlock);
  }
}

// A bit-array block's word written at the block's first address: each bit
// into its point as through the block's alternate register, or as a request
// for a block of another module.
void ModbusSlave::ApplyBitArrayWord(int block, uint16_t word) {
  for (int k = 0; k < kPointsPerBlock; ++k) {
    int p = block * kPointsPerBlock + k;
    ApplyWrittenPoint(p, (word >> k) & 1, Owned(p));
  }
}
