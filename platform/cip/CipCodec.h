// The wire formats of EtherNet/IP and CIP: the encapsulation header, the
// common packet format, padded EPATHs, Message Router requests and replies,
// Forward Open, Forward Close, Unconnected Send and class-1 I/O datagrams.
//
// Every parser takes a pointer and a size and reads nothing outside them:
// each length or count from the network is checked against the bytes that
// are there before it is used. A parser that meets too few bytes, or a
// length that reaches past the end, returns false. The parsers keep no state,
// so each can be handed arbitrary bytes (a fuzz target needs nothing more
// than a call of one of them, or of CipProcessEncapsulation in CipDevice.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cip {

// Little-endian fields from a byte range. A read past the end yields 0 and
// marks the reader failed; it never touches a byte outside the range.
class Reader {
 public:
  Reader() = default;
  Reader(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  // Skips n bytes; false (and failed) when they are not there.
  bool Skip(size_t n);
  // The next n bytes as a reader of their own; an empty, failed reader when
  // they are not there.
  Reader Take(size_t n);
  const uint8_t* Here() const { return p_; }
  size_t Left() const { return n_; }
  bool ok() const { return ok_; }

 private:
  const uint8_t* p_ = nullptr;
  size_t n_ = 0;
  bool ok_ = true;
};

// Appends little-endian fields to a byte vector.
class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Bytes(const uint8_t* data, size_t n);
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  void PatchU16(size_t at, uint16_t v);
  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

// ---------------------------------------------------------------- encapsulation

constexpr uint16_t kEipTcpPort = 44818;
constexpr uint16_t kEipIoPort = 2222;
constexpr size_t kEncapHeaderSize = 24;

namespace encap {
constexpr uint16_t Nop = 0x0000;
constexpr uint16_t ListServices = 0x0004;
constexpr uint16_t ListIdentity = 0x0063;
constexpr uint16_t RegisterSession = 0x0065;
constexpr uint16_t UnRegisterSession = 0x0066;
constexpr uint16_t SendRRData = 0x006F;
constexpr uint16_t SendUnitData = 0x0070;
// Status of a reply.
constexpr uint32_t StatusSuccess = 0x0000;
constexpr uint32_t StatusInvalidCommand = 0x0001;
constexpr uint32_t StatusIncorrectData = 0x0003;
constexpr uint32_t StatusInvalidSession = 0x0064;
constexpr uint32_t StatusInvalidLength = 0x0065;
constexpr uint32_t StatusUnsupportedProtocol = 0x0069;
constexpr uint16_t ProtocolVersion = 1;
}  // namespace encap

struct EncapHeader {
  uint16_t command = 0;
  uint16_t length = 0;  // bytes of data after the header
  uint32_t session = 0;
  uint32_t status = 0;
  uint8_t context[8] = {};
  uint32_t options = 0;
};

// The 24-byte header; false when fewer bytes are there. The length field is
// only read here: the caller checks it against what it holds.
bool ParseEncapHeader(const uint8_t* data, size_t size, EncapHeader* out);
void PutEncapHeader(Writer& w, const EncapHeader& h);
// A reply header for a request: same command, session and context.
EncapHeader ReplyHeader(const EncapHeader& request, uint32_t status);

// ---------------------------------------------------------- common packet format

namespace cpf {
constexpr uint16_t NullAddress = 0x0000;
constexpr uint16_t ListIdentity = 0x000C;
constexpr uint16_t ConnectedAddress = 0x00A1;
constexpr uint16_t ConnectedData = 0x00B1;
constexpr uint16_t UnconnectedData = 0x00B2;
constexpr uint16_t ListServices = 0x0100;
constexpr uint16_t SockaddrOT = 0x8000;
constexpr uint16_t SockaddrTO = 0x8001;
constexpr uint16_t SequencedAddress = 0x8002;
constexpr int MaxItems = 4;
}  // namespace cpf

struct CpfItem {
  uint16_t type = 0;
  uint16_t length = 0;
  const uint8_t* data = nullptr;
};

struct Cpf {
  int count = 0;
  CpfItem items[cpf::MaxItems];
  // The first item of a type, or nullptr.
  const CpfItem* Find(uint16_t type) const;
};

// Item count, then the items; false when the count is above cpf::MaxItems or
// an item's length reaches past the range.
bool ParseCpf(const uint8_t* data, size_t size, Cpf* out);

// ------------------------------------------------------------------------ EPATH

struct ElectronicKey {
  uint16_t vendor = 0, deviceType = 0, productCode = 0;
  uint8_t majorRevision = 0;  // bit 7: compatibility
  uint8_t minorRevision = 0;
};

// A padded path, as far as this adapter understands paths: logical class,
// instance, attribute and connection point segments (8 and 16 bits, and 32
// bits for an instance), an electronic key, one port segment and a simple
// data segment. -1 marks a value the path does not hold.
struct Epath {
  int32_t classId = -1;
  int64_t instance = -1;
  int32_t attribute = -1;
  int32_t connectionPoints[2] = {-1, -1};
  int connectionPointCount = 0;
  bool hasKey = false;
  ElectronicKey key;
  int port = -1;  // port segment: port number and link address
  int linkAddress = -1;
  const uint8_t* data = nullptr;  // simple data segment
  size_t dataSize = 0;
  int segments = 0;
};

// False on a segment type it does not know, a segment cut short, or more
// than two connection points.
bool ParseEpath(const uint8_t* data, size_t size, Epath* out);
// A padded path to class/instance (and attribute when >= 0).
void PutLogicalPath(Writer& w, uint32_t classId, uint32_t instance, int attribute = -1);

// ------------------------------------------------------------- Message Router

namespace status {
constexpr uint8_t Success = 0x00;
constexpr uint8_t ConnectionFailure = 0x01;
constexpr uint8_t ResourceUnavailable = 0x02;
constexpr uint8_t PathSegmentError = 0x04;
constexpr uint8_t PathDestinationUnknown = 0x05;
constexpr uint8_t ServiceNotSupported = 0x08;
constexpr uint8_t InvalidAttributeValue = 0x09;
constexpr uint8_t ObjectStateConflict = 0x0C;
constexpr uint8_t AttributeNotSettable = 0x0E;
constexpr uint8_t DeviceStateConflict = 0x10;
constexpr uint8_t ReplyDataTooLarge = 0x11;
constexpr uint8_t NotEnoughData = 0x13;
constexpr uint8_t AttributeNotSupported = 0x14;
constexpr uint8_t TooMuchData = 0x15;
constexpr uint8_t ObjectDoesNotExist = 0x16;
constexpr uint8_t InvalidParameter = 0x20;
}  // namespace status

namespace service {
constexpr uint8_t GetAttributesAll = 0x01;
constexpr uint8_t Reset = 0x05;
constexpr uint8_t GetAttributeSingle = 0x0E;
constexpr uint8_t SetAttributeSingle = 0x10;
constexpr uint8_t ForwardClose = 0x4E;
constexpr uint8_t UnconnectedSend = 0x52;
constexpr uint8_t ForwardOpen = 0x54;
constexpr uint8_t LargeForwardOpen = 0x5B;
constexpr uint8_t ReplyBit = 0x80;
}  // namespace service

namespace cls {
constexpr uint32_t Identity = 0x01;
constexpr uint32_t MessageRouter = 0x02;
constexpr uint32_t Assembly = 0x04;
constexpr uint32_t ConnectionManager = 0x06;
constexpr uint32_t TcpIp = 0xF5;
constexpr uint32_t EthernetLink = 0xF6;
}  // namespace cls

struct MrRequest {
  uint8_t service = 0;
  Epath path;
  const uint8_t* data = nullptr;  // request data after the path
  size_t dataSize = 0;
};

// Service, path size in words, the path, then the data; false when the path
// size reaches past the range or the path does not parse.
bool ParseMrRequest(const uint8_t* data, size_t size, MrRequest* out);
// Reply service, reserved byte, general status, additional status size in
// words, the additional status words; the caller appends the reply data.
void PutMrReplyHeader(Writer& w, uint8_t requestService, uint8_t generalStatus, const uint16_t* additional = nullptr,
                      int additionalCount = 0);

struct MrReply {
  uint8_t service = 0;
  uint8_t generalStatus = 0;
  uint16_t additional[4] = {};
  int additionalCount = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
};
// False when the header or its additional status reaches past the range or
// holds more than four words.
bool ParseMrReply(const uint8_t* data, size_t size, MrReply* out);

// -------------------------------------------------------------- Connection Manager

// Connection parameters of a (16-bit) Forward Open.
struct NetworkParams {
  unsigned size = 0;       // bytes, bits 0-8
  bool variable = false;   // bit 9
  unsigned priority = 0;   // bits 10-11
  unsigned type = 0;       // bits 13-14: 0 null, 1 multicast, 2 point to point
  bool redundantOwner = false;  // bit 15
};
NetworkParams DecodeNetworkParams(uint16_t raw);
namespace conntype {
constexpr unsigned Null = 0, Multicast = 1, PointToPoint = 2;
}

struct ForwardOpenRequest {
  uint8_t priorityTick = 0, timeoutTicks = 0;
  uint32_t otConnectionId = 0, toConnectionId = 0;
  uint16_t connectionSerial = 0, originatorVendor = 0;
  uint32_t originatorSerial = 0;
  uint8_t timeoutMultiplier = 0;
  uint32_t otRpi = 0;
  uint16_t otParams = 0;
  uint32_t toRpi = 0;
  uint16_t toParams = 0;
  uint8_t transport = 0;  // bit 7 direction, bits 4-6 trigger, bits 0-3 class
  const uint8_t* path = nullptr;
  size_t pathSize = 0;  // bytes
};
bool ParseForwardOpen(const uint8_t* data, size_t size, ForwardOpenRequest* out);

struct ForwardCloseRequest {
  uint8_t priorityTick = 0, timeoutTicks = 0;
  uint16_t connectionSerial = 0, originatorVendor = 0;
  uint32_t originatorSerial = 0;
  const uint8_t* path = nullptr;
  size_t pathSize = 0;
};
bool ParseForwardClose(const uint8_t* data, size_t size, ForwardCloseRequest* out);

struct UnconnectedSendRequest {
  uint8_t priorityTick = 0, timeoutTicks = 0;
  const uint8_t* message = nullptr;
  size_t messageSize = 0;
  const uint8_t* route = nullptr;
  size_t routeSize = 0;  // bytes
};
bool ParseUnconnectedSend(const uint8_t* data, size_t size, UnconnectedSendRequest* out);

// Extended status of a failed connection request (general status 0x01).
namespace connstatus {
constexpr uint16_t DuplicateForwardOpen = 0x0100;
constexpr uint16_t TransportNotSupported = 0x0103;
constexpr uint16_t OwnershipConflict = 0x0106;
constexpr uint16_t ConnectionNotFound = 0x0107;
constexpr uint16_t InvalidNetworkParams = 0x0108;
constexpr uint16_t InvalidConnectionSize = 0x0109;
constexpr uint16_t RpiNotSupported = 0x0111;
constexpr uint16_t OutOfConnections = 0x0113;
constexpr uint16_t VendorOrProductMismatch = 0x0114;
constexpr uint16_t DeviceTypeMismatch = 0x0115;
constexpr uint16_t RevisionMismatch = 0x0116;
constexpr uint16_t InvalidConfigurationPath = 0x0129;
constexpr uint16_t InvalidConsumingPath = 0x012A;
constexpr uint16_t InvalidProducingPath = 0x012B;
constexpr uint16_t InvalidPort = 0x0311;
constexpr uint16_t InvalidSegment = 0x0315;
}  // namespace connstatus

// --------------------------------------------------------------- class-1 I/O

struct IoPacket {
  uint32_t connectionId = 0;
  uint32_t sequence = 0;  // the encapsulation sequence number
  const uint8_t* data = nullptr;  // the connected data item: sequence count, header, data
  size_t size = 0;
};
// A CPF of a sequenced address item and a connected data item.
bool ParseIoPacket(const uint8_t* data, size_t size, IoPacket* out);
// The datagram of one production: sequenced address item (connection id,
// encapsulation sequence number), connected data item (the 16-bit sequence
// count, the data).
void PutIoPacket(Writer& w, uint32_t connectionId, uint32_t sequence, uint16_t sequenceCount, const uint8_t* data,
                 size_t size);

// Serial-number arithmetic of 16- and 32-bit counts: a is newer than b.
inline bool SequenceNewer16(uint16_t a, uint16_t b) { return int16_t(uint16_t(a - b)) > 0; }
inline bool SequenceNewer32(uint32_t a, uint32_t b) { return int32_t(uint32_t(a - b)) > 0; }

}  // namespace cip
