// The serial port behind the link interface: a link over the editor's one
// Tserial_event. The port's handler passes every code to PortEvent, which
// turns them into the link's reports (opened, closed, frame written, bytes
// arrived) and starts the next read.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "common/link/UnitLink.h"
#include "common/serial/SerialEvent.h"

class SerialLink : public unitlink::UnitLink {
 public:
  // port: where the link finds the port (the editor's global, which may be
  // built after the link).
  explicit SerialLink(Tserial_event* const* port) : port_(port) {}

  // What the next Open opens: the device (empty: none, which the port
  // refuses) at the baud rate, 8 data bits, no parity, no modem-line events.
  void SetDevice(std::string path, int baud);
  bool Open() override;
  void SendFrame(const uint8_t* frame, int length, int replyLength) override;
  // Writes bytes that are not a frame (the modem's commands).
  void SendBytes(const uint8_t* bytes, int length);
  void Close() override;
  unitlink::LinkState State() const override { return state_.load(std::memory_order_acquire); }
  int SendAttempts() const override { return 3; }

  // The port's handler codes, on the port's worker thread.
  void PortEvent(Tserial_event* port, int code);

 private:
  Tserial_event* Port() const { return port_ ? *port_ : nullptr; }
  Tserial_event* const* port_;
  std::string path_;
  int baud_ = 57600;
  std::atomic<unitlink::LinkState> state_{unitlink::LinkState::Closed};
};
