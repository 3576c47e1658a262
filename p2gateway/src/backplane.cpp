#include "p2gateway/src/backplane.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/host/HostSettings.h"

uint8_t backplaneRx[kBackplaneBufferSize];
uint8_t backplaneTx[kBackplaneBufferSize];
std::atomic<bool> backplaneTxReady{false};
int backplaneFD = -1;
std::atomic<int> codeUpdateReceived{0};

namespace {
BackplaneFrameReader reader;
uint8_t readBuffer[2 * kBackplaneBufferSize];
size_t readStart = 0, readEnd = 0;  // bytes of the last read not yet taken
uint8_t writeBuffer[2 * kBackplaneBufferSize];

void SleepMs(long ms) {
  struct timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}
}  // namespace

void BackplaneFrameReader::Restart() {
  position = 0;
  expected = 7;
  state = kIdle;
}

void BackplaneFrameReader::Character(uint8_t data, bool address) {
  if (address) {
    // An address character always starts a frame; anything collected is dropped.
    frame[unitproto::fbAddress] = data;
    position = 1;
    expected = 7;
    state = kCollecting;
    return;
  }
  if (state != kCollecting) return;  // outside a frame
  frame[position++] = data;
  if (position == unitproto::kHeaderLength) {
    if (frame[unitproto::fbDataUnits] > kBackplaneMaxUnits) {
      position = 0;
      state = kIdle;
      return;
    }
    expected = unitproto::FrameLengthFor(frame[unitproto::fbDataUnits]);
  }
  if (position == expected) {
    memcpy(last, frame, size_t(expected));
    lastLength = expected;
    state = kComplete;
  }
}

size_t BackplaneFrameReader::Feed(const uint8_t* bytes, size_t n) {
  size_t i = 0;
  if (oddByte >= 0 && n > 0) {
    Character(uint8_t(oddByte), bytes[0] & 1);
    oddByte = -1;
    i = 1;
  }
  for (; i + 1 < n && !Complete(); i += 2) Character(bytes[i], bytes[i + 1] & 1);
  if (i < n && !Complete()) {
    oddByte = bytes[i];
    ++i;
  }
  return i;
}

size_t BackplaneEncodePairs(const uint8_t* frame, size_t length, uint8_t* out) {
  for (size_t i = 0; i < length; ++i) {
    out[2 * i] = frame[i];
    out[2 * i + 1] = i == 0 ? 1 : 0;
  }
  return 2 * length;
}

int BackplaneOpen() {
  backplaneFD = Board().OpenBackplane(hostOptions.backplane);
  return backplaneFD < 0 ? -1 : 1;
}

int BackplaneRead() {
  reader.Restart();
  long backoffMs = 0;
  for (;;) {
    if (readStart < readEnd) {
      readStart += reader.Feed(readBuffer + readStart, readEnd - readStart);
      if (reader.Complete()) {
        memcpy(backplaneRx, reader.last, size_t(reader.lastLength));
        return 1;
      }
    }
    readStart = readEnd = 0;
    ssize_t n = read(backplaneFD, readBuffer, sizeof readBuffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The port is unusable (closed, hung up, never opened): wait and try
      // again rather than spin.
      if (backoffMs == 0) {
        fprintf(stderr, "Backplane port %s not readable (%s); retrying\n", hostOptions.backplane.c_str(),
                n == 0 ? "no data" : strerror(errno));
        backoffMs = 10;
      } else if (backoffMs < 1000) {
        backoffMs *= 2;
      }
      SleepMs(backoffMs);
      continue;
    }
    if (backoffMs) {
      fprintf(stderr, "Backplane port %s readable again\n", hostOptions.backplane.c_str());
      backoffMs = 0;
    }
    readEnd = size_t(n);
  }
}

int BackplaneWrite() {
  int units = backplaneTx[unitproto::fbDataUnits];
  if (units > kBackplaneMaxUnits) {
    fprintf(stderr, "Backplane reply with %d data units not sent\n", units);
    return -1;
  }
  size_t total = BackplaneEncodePairs(backplaneTx, size_t(unitproto::FrameLengthFor(uint8_t(units))), writeBuffer);
  usleep(200);
  size_t done = 0;
  while (done < total) {
    ssize_t n = write(backplaneFD, writeBuffer + done, total - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      perror(hostOptions.backplane.c_str());
      return -1;
    }
    done += size_t(n);
  }
  return 1;
}

void set_realtime_priority() { Board().RaiseThreadPriority(); }

int ValueOfDipswitch() { return Board().ReadAddressSwitch(); }
