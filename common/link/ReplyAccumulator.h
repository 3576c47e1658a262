// The reply accumulation and hand-over shared by the editors' engines. The
// link's worker thread gathers received bytes until the reply the engine
// waits for is complete and hands it over; the user-interface thread sees
// the ready flag on its tick and takes the reply. The reply bytes are
// published before the flag (release and acquire ordering).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace unitlink {

// The last complete reply, from a worker to the user-interface thread.
class ReplyHandover {
 public:
  static constexpr int kCapacity = 1050;
  // ready is the engine's own flag (its "reply ready" byte).
  explicit ReplyHandover(std::atomic<uint8_t>& ready) : ready_(ready) {}
  // Worker: the reply is stored, then the flag set.
  void HandOver(const uint8_t* bytes, int length);
  // User-interface thread: the flag cleared, then the reply copied into out
  // (room bytes; what the reply does not fill stays as the last reply left
  // it). Returns the length of the reply handed over last.
  int Take(uint8_t* out, size_t room);
  bool Ready() const { return ready_.load(std::memory_order_acquire) != 0; }
  void ClearReady() { ready_.store(0, std::memory_order_release); }

 private:
  std::atomic<uint8_t>& ready_;
  std::mutex m_;
  uint8_t reply_[kCapacity] = {};
  int length_ = 0;
};

// The receive accumulation: bytes gather (with a terminating zero after
// them) until the awaited reply length is reached.
class ReplyAccumulator {
 public:
  static constexpr int kCapacity = 1050;
  enum class Gathered { More, Overflow, Reply };

  int Length() const;
  // Zeroes the first 1031 bytes and empties it.
  void Empty();
  // Sets the fill length to 0 (what every send does).
  void Reset();
  std::vector<uint8_t> Bytes() const;
  // True when text occurs within the filled bytes.
  bool Contains(const char* text) const;

  // Worker: appends one delivery. Reaching the capacity without a reply
  // empties the accumulation (its bytes are lost): Overflow. When want (not
  // 0) bytes have gathered, the first want bytes go to the hand-over and the
  // accumulation is emptied: Reply. want is read once all bytes are in, so
  // it may depend on what the caller set meanwhile.
  template <class Want>
  Gathered Gather(const uint8_t* bytes, int length, Want want, ReplyHandover& handover) {
    uint8_t reply[kCapacity];
    int n = 0;
    {
      std::lock_guard<std::mutex> lock(m_);
      for (int i = 0; i < length; ++i) {
        buf_[length_++] = bytes[i];
        if (length_ >= kCapacity) {
          EmptyLocked(sizeof buf_);
          return Gathered::Overflow;
        }
      }
      buf_[length_] = 0;
      const int w = want();
      if (w <= 0 || length_ < w) return Gathered::More;
      n = w < kCapacity ? w : kCapacity;
      for (int i = 0; i < n; ++i) reply[i] = buf_[i];
      EmptyLocked(1031);
    }
    handover.HandOver(reply, n);
    return Gathered::Reply;
  }

 private:
  void EmptyLocked(size_t zeroed);
  mutable std::mutex m_;
  uint8_t buf_[kCapacity + 1] = {};
  int length_ = 0;
};

// True when text occurs within the first n bytes of buffer.
bool FindText(const char* text, int n, const uint8_t* buffer);

}  // namespace unitlink
