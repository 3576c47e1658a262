#include "p2gateway/src/io.h"

#include <cstdio>
#include <cstring>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/leds.h"

using namespace vesk_dbase;

AlarmDataEntry alarmData[kAlarmDataEntries];
pthread_mutex_t alarmDataMutex = PTHREAD_ERRORCHECK_MUTEX_INITIALIZER_NP;
int commWatchLocation[kPointCount];

int commWatchSecondTimeout = 0;
int commWatchMinuteTimer = 59;
int commWatchMinuteTimeout = 0;
int commWatchBlock = 0;
int blockLedState[32];
int blockLedTimer = 0;

namespace {
int ledTimerId = -1;
int secondTimerId = -1;
bool mutexMade = false;

constexpr int kBlockLeds = 16;
constexpr int kFirstBlockLed = 8;

bool ServedBySlave(int block) {
  int p = almblockDbase[block].protocol;
  return p == protocol::RtuSlave || p == protocol::TcpSlave || p == protocol::Cip;
}

// The decision of one point, under the lock: the new state, or -1 to keep it.
int Decide(const AlarmDbaseEntry& cfg, const AlarmDataEntry& e) {
  const uint32_t s = e.state;
  const int v = e.value;
  const uint32_t side = s & (kStateInAlarm | kStateHighSide);
  const uint32_t endNeeds = cfg.latching == 1 ? kStateAcknowledged : kStateReleased;
  switch (cfg.type) {
    case point_type::PlcBit: {
      if (e.errorCode != 0 || cfg.coilOutput == 1) return -1;
      bool normal = (v == 0 && cfg.isSigned == 0) || (v != 0 && cfg.isSigned != 0);
      // A point holding only 0x20 or 0x40 does not go into alarm.
      if (!normal) return s == 0 ? 0x11 : -1;
      bool ended = (s & kStateInAlarm) && (s & kStateReleased) && (cfg.latching != 1 || (s & kStateAcknowledged));
      return ended ? 0 : -1;
    }
    case point_type::PlcRegister: {
      if (e.errorCode != 0) return -1;
      bool unacknowledgedLatch = cfg.latching == 1 && (s & kStateAcknowledged) == 0;
      if (v > cfg.highLimit) {
        if (side == 0x11) return -1;
        return unacknowledgedLatch && side == 0x10 ? -1 : 0x11;
      }
      if (v < cfg.lowLimit) {
        if (side == 0x10) return -1;
        return unacknowledgedLatch && side == 0x11 ? -1 : 0x10;
      }
      bool mayEnd = (v < cfg.highReset && side == 0x11) || (v > cfg.lowReset && side == 0x10);
      return mayEnd && (s & endNeeds) ? 0 : -1;
    }
    case point_type::CommWatchBits:
    case point_type::CommWatchRegisters:
      if (v > cfg.highLimit) return side != 0x11 ? 0x11 : -1;
      return side == 0x11 && (s & endNeeds) ? 0 : -1;
    default:
      return -1;
  }
}

void EvaluatePoint(int p) {
  const AlarmDbaseEntry& cfg = alarmDbase[p];
  AlarmDataLock lock;
  AlarmDataEntry& e = alarmData[p];
  if (cfg.enabled == 0) return;
  e.state &= ~kStateNoData;
  int next = Decide(cfg, e);
  if (next < 0) return;
  e.state = uint32_t(next);
  systemStatusFlags[kStatusNewRegisterValues] = 1;
}

void PutPointValueRecords(uint8_t* out, int block) {
  memset(out, 0, 128);
  for (int i = 0; i < kPointsPerBlock; ++i) {
    AlarmDataEntry e;
    {
      AlarmDataLock lock;
      e = alarmData[block * kPointsPerBlock + i];
    }
    uint8_t* r = out + 8 * i;
    uint16_t v = uint16_t(e.value);
    r[0] = uint8_t(v >> 8);
    r[1] = uint8_t(v);
    r[2] = uint8_t(e.state);
    r[3] = uint8_t(e.flags);
    r[4] = uint8_t(e.errorCode);
  }
}

// AcknowledgePoints and ReleasePoints: the marked points of a block.
void MarkPoints(int block, uint32_t bit) {
  const uint8_t* marks = backplaneRx + fbData;
  bool atOnce = ServedBySlave(block);
  for (int i = 0; i < kPointsPerBlock; ++i) {
    if (marks[i] == 0) continue;
    int p = block * kPointsPerBlock + i;
    bool inAlarm;
    {
      AlarmDataLock lock;
      AlarmDataEntry& e = alarmData[p];
      inAlarm = (e.state & kStateInAlarm) != 0;
      if (inAlarm) e.state |= bit;
      else if (bit == kStateAcknowledged) e.state = 0;
    }
    // Master-polled blocks are evaluated at their next poll.
    if (inAlarm && atOnce) EvaluatePoint(p);
  }
}

int ControlPoint() {
  SerialSendResponse(unitproto::kAcknowledge, 1, 0, 0);
  uint32_t word = uint32_t(backplaneRx[fbArg1]) * 256 + backplaneRx[fbArg2];
  if (PlcAddControl2Q(word) == 0) {
    int p = int(word & 0x1FF);
    {
      AlarmDataLock lock;
      alarmData[p].value = (word & 0x8000) ? 1 : 0;
    }
    EvaluatePoint(p);
  }
  return kReplied;
}

void UpdateBlockLeds() {
  for (int b = 0; b < kBlockLeds; ++b) {
    bool unacknowledged = false, acknowledged = false;
    for (int i = 0; i < kPointsPerBlock; ++i) {
      uint32_t s;
      {
        AlarmDataLock lock;
        s = alarmData[b * kPointsPerBlock + i].state;
      }
      if ((s & kStateInAlarm) == 0) continue;
      if (s & kStateAcknowledged) acknowledged = true;
      else unacknowledged = true;
    }
    int code = unacknowledged ? 0x10 : acknowledged ? 0x11 : 0;
    if (code != blockLedState[b]) {
      blockLedState[b] = code;
      LEDControl(kFirstBlockLed + b, code);
    }
  }
}

// One block per pass: its first point counting seconds (or minutes) while
// that mark is set.
void CountCommWatchBlock() {
  int first = commWatchBlock * kPointsPerBlock;
  auto countFirst = [first](int location) {
    for (int i = 0; i < kPointsPerBlock; ++i) {
      if (commWatchLocation[first + i] == location) {
        IncrementRegisterValue(first + i);
        return;
      }
    }
  };
  if (commWatchSecondTimeout) countFirst(kCommWatchSeconds);
  if (commWatchMinuteTimeout) countFirst(kCommWatchMinutes);
  if (++commWatchBlock >= kAlarmBlocks) {
    commWatchBlock = 0;
    commWatchSecondTimeout = 0;
    commWatchMinuteTimeout = 0;
  }
}
}  // namespace

void MakeSharedCheckedMutex(pthread_mutex_t* mutex) {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

namespace {
void ResetIOManager() {
  {
    AlarmDataLock lock;
    for (int p = 0; p < kPointCount; ++p) {
      alarmData[p].value = 0;
      alarmData[p].state = kStateNoData;
      alarmData[p].errorCode = kErrorNoAnswer;
    }
  }
  memset(blockLedState, 0, sizeof blockLedState);
  blockLedTimer = 0;
  commWatchSecondTimeout = 0;
  commWatchMinuteTimer = 59;
  commWatchMinuteTimeout = 0;
  commWatchBlock = 0;
  ledTimerId = secondTimerId = -1;
}
const ManagerStateReset reset(ResetIOManager);
}  // namespace

void IOManagerInit() {
  printf("= = = IOManagerInit.\n");
  if (!mutexMade) {
    MakeSharedCheckedMutex(&alarmDataMutex);
    mutexMade = true;
  }
  ResetIOManager();
  ledTimerId = CreateSystemTimer(kTimer100Ms);
  secondTimerId = CreateSystemTimer(kTimer1Sec);
  SerialActivateCommandReceiver(IOCommandHandler);
}

void IOManager() {
  if (CheckSystemTimer(ledTimerId) && ++blockLedTimer >= 10) {
    blockLedTimer = 0;
    UpdateBlockLeds();
  }
  if (CheckSystemTimer(secondTimerId)) {
    commWatchSecondTimeout = 1;
    if (++commWatchMinuteTimer >= 60) {
      commWatchMinuteTimer = 0;
      commWatchMinuteTimeout = 1;
    }
  }
  if (commWatchSecondTimeout || commWatchMinuteTimeout) CountCommWatchBlock();
}

int IOCommandHandler(int command) {
  if (backplaneRx[fbAddress] != myHwAddress.load()) return kNotMine;
  int block = backplaneRx[fbArg1];
  switch (command) {
    case UnitCommand::ReadPlcRequest: {
      int word = PlcRemoveRequestFromQ();
      return SerialSendResponse(0xA0, (word >> 8) & 0xFF, word & 0xFF, 0);
    }
    case UnitCommand::ReadRegisterBlock:
      // Block numbers beyond the table are refused.
      if (block >= kAlarmBlocks) return SerialSendResponse(unitproto::kAcknowledge, 0, 0, 0);
      PutPointValueRecords(backplaneTx + fbData, block);
      systemStatusFlags[kStatusNewRegisterValues] = 0;
      return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadRegisterBlock), block, backplaneRx[fbArg2], 1);
    case UnitCommand::ControlPoint:
      return ControlPoint();
    case UnitCommand::AcknowledgePoints:
    case UnitCommand::ReleasePoints: {
      bool ack = command == UnitCommand::AcknowledgePoints;
      // Refused: a block beyond the table, or a frame without the data unit
      // that holds the marks.
      if (block >= kAlarmBlocks || backplaneRx[fbDataUnits] == 0) return SerialSendResponse(unitproto::kAcknowledge, 0, 0, 0);
      MarkPoints(block, ack ? kStateAcknowledged : kStateReleased);
      return SerialSendResponse(ack ? 0x37 : 0x38, 0, 0, 0);
    }
    default:
      return kNotMine;
  }
}

void UpdateRegisterValue(int point, int value) {
  if (point < 0 || point >= kPointCount) return;
  {
    AlarmDataLock lock;
    bool negative = alarmDbase[point].isSigned == 1 && (value & 0x8000);
    alarmData[point].value = negative ? (value & 0xFFFF) - 65536 : value;
    alarmData[point].errorCode = 0;
  }
  EvaluatePoint(point);
}

void IncrementRegisterValue(int point) {
  if (point < 0 || point >= kPointCount) return;
  {
    AlarmDataLock lock;
    if (alarmData[point].value < 65535) ++alarmData[point].value;
  }
  EvaluatePoint(point);
}

void IOProcessUpdatedRegisters(int first, int count) {
  for (int p = first; p < first + count; ++p)
    if (p >= 0 && p < kPointCount) EvaluatePoint(p);
}

void InitBlockOfAlarms(int block) {
  if (block < 0 || block >= kAlarmBlocks) return;
  AlarmDataLock lock;
  for (int i = 0; i < kPointsPerBlock; ++i) alarmData[block * kPointsPerBlock + i] = {0, kStateNoData, 0, kErrorNoAnswer};
}

void ResetCommWatchTable() { memset(commWatchLocation, 0, sizeof commWatchLocation); }

void BuildCommWatchTable() {
  for (int p = 0; p < kPointCount; ++p) {
    const AlarmDbaseEntry& cfg = alarmDbase[p];
    if (!point_type::IsCommWatch(uint8_t(cfg.type)) || cfg.enabled == 0) continue;
    if (ServedBySlave(p / kPointsPerBlock)) commWatchLocation[p] = cfg.decimals == 2 ? kCommWatchMinutes : kCommWatchSeconds;
    else commWatchLocation[p] = kCommWatchMaster;
  }
}
