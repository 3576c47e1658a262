// What the PCCC client and the DF1 daemon say to each other on their TCP
// connection. Each frame is a 16-bit big-endian length (of what follows),
// a kind byte and its payload:
//   kHello    client -> daemon: the client's name
//   kMessage  client -> daemon: a PCCC command message (DST, SRC, CMD, STS,
//             TNS low, TNS high, FNC, data) to send on the line;
//             daemon -> client: the PLC's reply message to it
//   kFailure  daemon -> client: TNS low, TNS high and the error code of a
//             command that got no reply on the line
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace df1 {

constexpr uint8_t kWireHello = 1;
constexpr uint8_t kWireMessage = 2;
constexpr uint8_t kWireFailure = 3;
constexpr size_t kWireMaxPayload = 512;

std::vector<uint8_t> WireFrame(uint8_t kind, const uint8_t* payload, size_t n);

// Milliseconds of the monotonic clock, for the deadlines of both sides.
long long MonotonicMs();

// Collects the frames of a byte stream.
class WireReader {
 public:
  void Feed(const uint8_t* bytes, size_t n) { buffer_.insert(buffer_.end(), bytes, bytes + n); }
  // Takes the next whole frame: true with its kind and payload. A frame
  // announcing more than kWireMaxPayload bytes, or none, makes the stream
  // unusable: Broken() is then true and nothing more is taken.
  bool Next(uint8_t* kind, std::vector<uint8_t>* payload);
  bool Broken() const { return broken_; }

 private:
  std::vector<uint8_t> buffer_;
  bool broken_ = false;
};

}  // namespace df1
