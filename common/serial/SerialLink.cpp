#include "common/serial/SerialLink.h"

#include <algorithm>
#include <cstring>

using unitlink::LinkState;

void SerialLink::SetDevice(std::string path, int baud) {
  path_ = std::move(path);
  baud_ = baud;
}

bool SerialLink::Open() {
  Tserial_event* port = Port();
  if (!port) return false;
  state_.store(LinkState::Opening, std::memory_order_release);
  if (port->Open(path_.empty() ? nullptr : path_.c_str(), baud_, 0, 8, false) == Tserial_event::OpenOk) return true;
  state_.store(LinkState::Closed, std::memory_order_release);
  return false;
}

void SerialLink::SendFrame(const uint8_t* frame, int length, int) { SendBytes(frame, length); }

void SerialLink::SendBytes(const uint8_t* bytes, int length) {
  if (Tserial_event* port = Port()) port->Send(bytes, length);
}

void SerialLink::Close() {
  if (Tserial_event* port = Port()) port->Close();
}

void SerialLink::PortEvent(Tserial_event* port, int code) {
  unitlink::LinkListener* listener = Listener();
  switch (code) {
    case Tserial_event::SerialOpened:
      state_.store(LinkState::Open, std::memory_order_release);
      if (listener) listener->LinkOpened(*this);
      break;
    case Tserial_event::SerialClosed:
      state_.store(LinkState::Closed, std::memory_order_release);
      if (listener) listener->LinkClosed(*this);
      break;
    case Tserial_event::SerialDataSent:
      if (listener) listener->LinkFrameSent(*this);
      break;
    case Tserial_event::SerialDataArrived: {
      // The bytes are taken and the next read started before they are
      // looked at.
      uint8_t chunk[Tserial_event::kRxBufferSize];
      const int n = std::max(0, std::min<int>(port->RxLength(), int(sizeof chunk)));
      std::memcpy(chunk, port->RxData(), size_t(n));
      port->RxDone();
      if (listener) listener->LinkBytes(*this, chunk, n);
      break;
    }
    default:
      break;  // ring and carrier: the links are opened without line events
  }
}
