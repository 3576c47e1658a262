// The point table: live value, alarm state, flags and error code of the
// system's 512 points (and the bit-array word of each of the 32 blocks), the
// alarm evaluation of the module's own points, the main module's point
// commands, the block LEDs and the comm-watch counters.
#pragma once
#include <cstdint>
#include <pthread.h>

constexpr int kPointCount = 512;
constexpr int kAlarmDataEntries = 544;  // points, then one bit-array word per block
constexpr int kBitArrayWordEntry = 512;  // entry of block b's word: 512 + b

// State bits.
constexpr uint32_t kStateHighSide = 0x01;  // with 0x10: high, bit or comm-watch alarm
constexpr uint32_t kStateInAlarm = 0x10;
constexpr uint32_t kStateAcknowledged = 0x20;
constexpr uint32_t kStateReleased = 0x40;
constexpr uint32_t kStateNoData = 0x80;

// Error codes of a point.
constexpr int kErrorNone = 0;
constexpr int kErrorBadCrc = 254;
constexpr int kErrorNoAnswer = 255;

// commWatchLocation values.
constexpr int kCommWatchMaster = 128;
constexpr int kCommWatchSeconds = 129;
constexpr int kCommWatchMinutes = 130;

struct AlarmDataEntry {
  int32_t value;
  uint32_t state;
  uint32_t flags;
  uint32_t errorCode;
};

extern AlarmDataEntry alarmData[kAlarmDataEntries];
// Guards alarmData; held for one entry (or a short run) at a time.
extern pthread_mutex_t alarmDataMutex;
extern int commWatchLocation[kPointCount];

// Takes alarmDataMutex for a scope.
class AlarmDataLock {
 public:
  AlarmDataLock() { pthread_mutex_lock(&alarmDataMutex); }
  ~AlarmDataLock() { pthread_mutex_unlock(&alarmDataMutex); }
  AlarmDataLock(const AlarmDataLock&) = delete;
  AlarmDataLock& operator=(const AlarmDataLock&) = delete;
};

extern int commWatchSecondTimeout;
extern int commWatchMinuteTimer;
extern int commWatchMinuteTimeout;
extern int commWatchBlock;
extern int blockLedState[32];
extern int blockLedTimer;

// A process-shared, error-checking mutex (the point table's, the workers').
void MakeSharedCheckedMutex(pthread_mutex_t* mutex);

void IOManagerInit();
void IOManager();
int IOCommandHandler(int command);

// Stores a 16-bit register value (sign-extended for a signed point), clears
// the error code and evaluates the point. Points 0-511.
void UpdateRegisterValue(int point, int value);
// Adds 1 to the value (not beyond 65535) and evaluates the point.
void IncrementRegisterValue(int point);
// Evaluates the alarm state of points first to first + count - 1.
void IOProcessUpdatedRegisters(int first, int count);
// Resets the 16 entries of a block: no data yet.
void InitBlockOfAlarms(int block);
void ResetCommWatchTable();
void BuildCommWatchTable();
