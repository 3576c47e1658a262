#include "platform/df1/Df1Link.h"

namespace df1 {

uint8_t Bcc(const uint8_t* message, size_t n) {
  uint8_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum = uint8_t(sum + message[i]);
  return uint8_t(-sum);
}

uint16_t Crc16(const uint8_t* bytes, size_t n, uint16_t crc) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

uint16_t FrameCrc(const uint8_t* message, size_t n) {
  const uint8_t etx = kEtx;
  return Crc16(&etx, 1, Crc16(message, n));
}

std::vector<uint8_t> EncodeFrame(const std::vector<uint8_t>& message, Check check) {
  std::vector<uint8_t> out{kDle, kStx};
  for (uint8_t b : message) {
    out.push_back(b);
    if (b == kDle) out.push_back(kDle);
  }
  out.push_back(kDle);
  out.push_back(kEtx);
  if (check == Check::Bcc) {
    out.push_back(Bcc(message.data(), message.size()));
  } else {
    uint16_t crc = FrameCrc(message.data(), message.size());
    out.push_back(uint8_t(crc));
    out.push_back(uint8_t(crc >> 8));
  }
  return out;
}

std::vector<uint8_t> Response(uint8_t code) { return std::vector<uint8_t>{kDle, code}; }

void Receiver::Reset() {
  state_ = kIdle;
  message_.clear();
  overflow_ = false;
  checkCount_ = 0;
}

void Receiver::EndFrame(std::vector<Event>& events) {
  bool good = !overflow_ && !message_.empty();
  if (good && check_ == Check::Bcc) {
    good = checkBytes_[0] == Bcc(message_.data(), message_.size());
  } else if (good) {
    uint16_t crc = FrameCrc(message_.data(), message_.size());
    good = checkBytes_[0] == uint8_t(crc) && checkBytes_[1] == uint8_t(crc >> 8);
  }
  if (good) events.push_back({Event::Message, message_});
  else events.push_back({Event::BadMessage, {}});
  Reset();
}

void Receiver::Feed(const uint8_t* bytes, size_t n, std::vector<Event>& events) {
  for (size_t i = 0; i < n; ++i) {
    uint8_t b = bytes[i];
    switch (state_) {
      case kIdle:
        if (b == kDle) state_ = kIdleDle;
        break;
      case kIdleDle:
        state_ = kIdle;
        if (b == kAck) events.push_back({Event::Ack, {}});
        else if (b == kNak) events.push_back({Event::Nak, {}});
        else if (b == kEnq) events.push_back({Event::Enq, {}});
        else if (b == kStx) {
          Reset();
          state_ = kData;
        } else if (b == kDle) {
          state_ = kIdleDle;  // noise before a DLE that may begin something
        }
        break;
      case kData:
        if (b == kDle) {
          state_ = kDataDle;
        } else if (message_.size() < kMaxMessage) {
          message_.push_back(b);
        } else {
          overflow_ = true;
        }
        break;
      case kDataDle:
        state_ = kData;
        if (b == kDle) {
          if (message_.size() < kMaxMessage) message_.push_back(kDle);
          else overflow_ = true;
        } else if (b == kEtx) {
          state_ = kCheck;
          checkCount_ = 0;
        } else if (b == kAck) {
          events.push_back({Event::Ack, {}});
        } else if (b == kNak) {
          events.push_back({Event::Nak, {}});
        } else if (b == kEnq) {
          events.push_back({Event::Enq, {}});
        } else if (b == kStx) {
          // A new frame begins: the sender gave up the one before.
          events.push_back({Event::BadMessage, {}});
          Reset();
          state_ = kData;
        } else {
          events.push_back({Event::BadMessage, {}});
          Reset();
        }
        break;
      case kCheck:
        checkBytes_[checkCount_++] = b;
        if (checkCount_ == (check_ == Check::Bcc ? 1u : 2u)) EndFrame(events);
        break;
    }
  }
}

}  // namespace df1
