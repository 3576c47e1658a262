// The backplane port: 9-bit characters carried as (data, flag) byte pairs,
// flag bit 0 set on the address character that starts every frame.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

constexpr int kBackplaneBufferSize = 4103;  // 32 data units
constexpr int kBackplaneMaxUnits = 8;       // a frame announcing more is dropped

extern uint8_t backplaneRx[kBackplaneBufferSize];
extern uint8_t backplaneTx[kBackplaneBufferSize];
extern std::atomic<bool> backplaneTxReady;
extern int backplaneFD;
extern std::atomic<int> codeUpdateReceived;

// The frame reader as a pure parser of the pair stream. Feed it whatever a
// read returned; a byte that ends a read inside a pair is kept for the next.
// Feeding stops right after a complete frame, so that the caller can take it
// before the frame that follows it in the same read.
struct BackplaneFrameReader {
  enum State { kIdle, kCollecting, kComplete };
  uint8_t frame[kBackplaneBufferSize];
  uint8_t last[kBackplaneBufferSize];  // the last complete frame
  int lastLength = 0;
  int position = 0;
  int expected = 7;
  State state = kIdle;
  int oddByte = -1;

  // Start of a read call: nothing collected yet (a carried odd byte stays).
  void Restart();
  // Returns the number of bytes taken.
  size_t Feed(const uint8_t* bytes, size_t n);
  void Character(uint8_t data, bool address);
  bool Complete() const { return state == kComplete; }
  bool Collecting() const { return state == kCollecting; }
};

// True when a frame asks this module (address) for an answer: it passes its
// CRC check, it is addressed to the module's slot, its remote-PC tunnel or
// its web tunnel, and it is not one of the frames that are never answered
// (a register-block answer on the bus, SyncLedFlash).
bool BackplaneFrameWantsAnswer(const uint8_t* frame, int length, uint8_t address);

// The frames of one read, handed to the main loop one at a time. Of the
// frames that ask this module for an answer only the newest is handed on:
// the older ones are requests the main module has already given up and sent
// again, and answering them would make it take each answer for the reply to
// its next request. Every other frame (register-block answers of the other
// modules, SetClock, SyncLedFlash) is handed on, in order, so that nothing
// the main module announces is lost.
class BackplaneFrameQueue {
 public:
  void Add(const uint8_t* frame, int length);
  // Copies the next frame to hand on into out; false when none is left.
  bool Next(uint8_t address, uint8_t* out, int* length);
  bool Empty() const { return frames_.empty(); }

 private:
  std::deque<std::vector<uint8_t>> frames_;
};

// Writes a frame as pairs into out (2 * length bytes); returns the count.
size_t BackplaneEncodePairs(const uint8_t* frame, size_t length, uint8_t* out);

int BackplaneOpen();
int BackplaneRead();
int BackplaneWrite();
void set_realtime_priority();
int ValueOfDipswitch();
