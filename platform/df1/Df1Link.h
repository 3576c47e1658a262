// The DF1 full-duplex link layer: a message framed as DLE STX, the message
// with every DLE doubled, DLE ETX and a block check (BCC or CRC), the
// two-character link responses DLE ACK, DLE NAK and DLE ENQ, and a receiver
// that turns the bytes of a serial line into link events. Used by the DF1
// daemon and by the simulated PLC of the tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace df1 {

constexpr uint8_t kDle = 0x10;
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kEtx = 0x03;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kEnq = 0x05;

// The longest message a frame carries (DST to the last data byte).
constexpr size_t kMaxMessage = 264;

enum class Check { Bcc, Crc };

// The two's complement of the 8-bit sum of the message bytes.
uint8_t Bcc(const uint8_t* message, size_t n);
// CRC-16 (polynomial 0xA001 reflected, preset 0) over bytes.
uint16_t Crc16(const uint8_t* bytes, size_t n, uint16_t crc = 0);
// The frame's CRC: over the message bytes and the ETX that ends them.
uint16_t FrameCrc(const uint8_t* message, size_t n);

// DLE STX, the message with DLE doubled, DLE ETX, then the BCC, or the CRC
// low byte first.
std::vector<uint8_t> EncodeFrame(const std::vector<uint8_t>& message, Check check);
// DLE and the response character (kAck, kNak or kEnq).
std::vector<uint8_t> Response(uint8_t code);

struct Event {
  enum Kind { Ack, Nak, Enq, Message, BadMessage };
  Kind kind;
  std::vector<uint8_t> message;  // Message: the message without framing
};

// Reads a line byte by byte. Link responses are recognised between frames
// and embedded within a frame being received (full duplex: the other side
// answers while it sends). A frame whose check fails, that is longer than
// kMaxMessage, that is empty or that holds a DLE followed by a character with
// no meaning there gives BadMessage. Bytes outside any frame that are no
// response are skipped.
class Receiver {
 public:
  explicit Receiver(Check check) : check_(check) {}
  void Feed(const uint8_t* bytes, size_t n, std::vector<Event>& events);
  void Reset();
  // A frame is being received (its DLE STX came, its check has not).
  bool InFrame() const { return state_ != kIdle && state_ != kIdleDle; }

 private:
  enum State { kIdle, kIdleDle, kData, kDataDle, kCheck };
  void EndFrame(std::vector<Event>& events);
  Check check_;
  State state_ = kIdle;
  std::vector<uint8_t> message_;
  bool overflow_ = false;
  uint8_t checkBytes_[2] = {};
  size_t checkCount_ = 0;
};

}  // namespace df1
