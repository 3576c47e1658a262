// The backplane port: 9-bit characters carried as (data, flag) byte pairs,
// flag bit 0 set on the address character that starts every frame.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

constexpr int kBackplaneBufferSize = 4103;  // 32 data units
constexpr int kBackplaneMaxUnits = 8;       // a frame announcing more is dropped

extern uint8_t backplaneRx[kBackplaneBufferSize];
extern uint8_t backplaneTx[kBackplaneBufferSize];
extern std::atomic<bool> backplaneTxReady;
extern int backplaneFD;
extern std::atomic<int> codeUpdateReceived;

// The frame reader as a pure parser of the pair stream. Feed it whatever a
// read returned; a byte that ends a read inside a pair is kept for the next.
// Feeding stops right after a complete frame, so that a frame that follows
// it in the same read is kept for the next call instead of replacing it.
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
};

// Writes a frame as pairs into out (2 * length bytes); returns the count.
size_t BackplaneEncodePairs(const uint8_t* frame, size_t length, uint8_t* out);

int BackplaneOpen();
int BackplaneRead();
int BackplaneWrite();
void set_realtime_priority();
int ValueOfDipswitch();
