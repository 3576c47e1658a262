// The adapter's objects, services and connections, apart from its sockets:
// the network handler hands each complete encapsulation message and each
// datagram to these functions and sends what they answer. They take any
// bytes (a fuzz target calls CipProcessEncapsulation and CipProcessIoDatagram
// directly) and read only what the message holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/cip/CipApi.h"
#include "platform/cip/CipCodec.h"

namespace cip {

// Bytes of encapsulation data the adapter takes in one message; a longer
// message is skipped and answered with an invalid-length status.
constexpr size_t kMaxEncapData = 1024;

// One TCP connection of a scanner and the session registered on it.
struct Session {
  int id = 0;            // the network handler's number for it, not 0
  uint32_t peerIp = 0;   // host order
  uint32_t handle = 0;   // the registered session handle, 0 before RegisterSession
};

// Processes one encapsulation message (the header and its data) and appends
// the reply, if it has one, to reply. False when the TCP connection is to be
// closed (UnRegisterSession).
bool CipProcessEncapsulation(Session& session, const uint8_t* message, size_t size, std::vector<uint8_t>& reply);
// A datagram that came to the I/O port from fromIp (host order).
void CipProcessIoDatagram(uint32_t fromIp, const uint8_t* data, size_t size);
// Runs the connection time-outs, the productions and the application's
// 10 ms step up to now; returns the microseconds until the next is due
// (at most 10 ms).
int64_t CipRunTimers(int64_t nowUs);
// The TCP connection of a session closed: its explicit connections end.
void CipSessionClosed(const Session& session);
// Whether a connection is open that the peer at ip originated.
bool CipPeerHasConnections(uint32_t ip);

// How produced datagrams leave (set by the network handler; without one
// they are dropped).
using DatagramSender = void (*)(uint32_t ip, uint16_t port, const uint8_t* data, size_t size);
void CipSetDatagramSender(DatagramSender sender);

// The listen address (host order), 0 when none was configured.
uint32_t CipListenIp();
// CIP_Init has built the objects (and shutdownCIP not yet released them).
bool CipObjectsBuilt();

}  // namespace cip
