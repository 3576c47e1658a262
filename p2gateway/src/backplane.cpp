#include "p2gateway/src/backplane.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/RemotePc.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/host/HostSettings.h"

uint8_t backplaneRx[kBackplaneBufferSize];
uint8_t backplaneTx[kBackplaneBufferSize];
std::atomic<bool> backplaneTxReady{false};
int backplaneFD = -1;
std::atomic<int> codeUpdateReceived{0};

namespace {
BackplaneFrameReader reader;
BackplaneFrameQueue pending;  // frames of the last read not yet handed on
uint8_t readBuffer[2 * kBackplaneBufferSize];
size_t readStart = 0, readEnd = 0;  // bytes of the last read not yet taken
uint8_t writeBuffer[2 * kBackplaneBufferSize];

// A new module life starts with nothing read.
void ResetBackplaneReader() {
  reader = BackplaneFrameReader();
  pending = BackplaneFrameQueue();
  readStart = readEnd = 0;
}
const ManagerStateReset reset(ResetBackplaneReader);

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

bool BackplaneFrameWantsAnswer(const uint8_t* frame, int length, uint8_t address) {
  if (length < unitproto::FrameLengthFor(0) || !unitproto::CheckFrameCrc(frame, size_t(length))) return false;
  const uint8_t to = frame[unitproto::fbAddress], command = frame[unitproto::fbCommand];
  if (to != address && to != (kRemotePcAddressBase | address) && to != (kWebServerAddressBase | address)) return false;
  if (command == unitproto::UnitCommand::SyncLedFlash) return false;
  return command != unitproto::ReplyCodeOf(unitproto::UnitCommand::ReadRegisterBlock) || (to != 0 && to != 0x20);
}

void BackplaneFrameQueue::Add(const uint8_t* frame, int length) { frames_.emplace_back(frame, frame + length); }

bool BackplaneFrameQueue::Next(uint8_t address, uint8_t* out, int* length) {
  auto wants = [address](const std::vector<uint8_t>& f) {
    return BackplaneFrameWantsAnswer(f.data(), int(f.size()), address);
  };
  while (!frames_.empty()) {
    std::vector<uint8_t> frame = std::move(frames_.front());
    frames_.pop_front();
    if (wants(frame) && std::any_of(frames_.begin(), frames_.end(), wants)) continue;  // superseded
    memcpy(out, frame.data(), frame.size());
    *length = int(frame.size());
    return true;
  }
  return false;
}

int BackplaneRead() {
  long backoffMs = 0;
  for (;;) {
    int length = 0;
    if (pending.Next(myHwAddress.load(), backplaneRx, &length)) return 1;
    // One read: every frame that completes in it, and a frame that starts in
    // it completed by the reads that follow.
    reader.Restart();
    for (;;) {
      while (readStart < readEnd) {
        readStart += reader.Feed(readBuffer + readStart, readEnd - readStart);
        if (reader.Complete()) {
          pending.Add(reader.last, reader.lastLength);
          reader.Restart();
        }
      }
      if (!pending.Empty() && !reader.Collecting()) break;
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
