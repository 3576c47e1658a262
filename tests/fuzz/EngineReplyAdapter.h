// The VESK transfer engine as the reply fuzz target sees it: one engine,
// bytes delivered the way the serial port hands them over, and the check of
// the reply the engine then holds. Only this adapter knows where the engine
// lives and how it is built.
#pragma once
#include <cstdint>
#include <vector>

namespace engine_adapter {

// Builds the engine once (with the widget application it needs).
void Start();
// Sets what the engine waits for: the reply length of the request in
// flight, and whether the modem is in use (connected or still dialling)
// with the reply length it expects through it.
void Expect(int replyLength, bool modem, bool modemConnected, int modemReplyLength);
// Empties the receive buffer and takes back any reply handed over.
void Reset();
// One read of the serial port: up to the port's buffer size. True when a
// complete reply was handed over.
bool Deliver(const uint8_t* bytes, int length);
// Judges the reply handed over as the machines do (0 bad, 1 good, 2 last
// block) and returns the frame the engine now holds.
int CheckReply(uint8_t request, std::vector<uint8_t>* frame);
// The port's read buffer size.
int ReadSize();

}  // namespace engine_adapter
