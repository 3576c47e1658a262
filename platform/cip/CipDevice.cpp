#include "platform/cip/CipDevice.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <ctime>

#include "platform/cip/DeviceData.h"

using namespace cip;

// ----------------------------------------------------------------- the objects

namespace {

constexpr unsigned kMaxAssemblies = 64;
constexpr unsigned kMaxExplicitConnections = 8;
constexpr unsigned kMaxConnections = kCipConnectionPoints + kMaxExplicitConnections;
constexpr uint32_t kMinRpiUs = 1000;
constexpr uint32_t kMaxRpiUs = 10000000;
constexpr int64_t kFirstWatchdogUs = 10000000;  // a new connection's first time-out is at least 10 s
constexpr int64_t kApplicationTickUs = 10000;
constexpr int kMostApplicationTicksPerRun = 10;
constexpr size_t kMaxExplicitConnectionSize = 504;

struct Assembly {
  unsigned instance;
  uint8_t* data;
  unsigned size;
};

struct ConnectionPoint {
  bool configured;
  unsigned output, input, config;
};

}  // namespace

struct CipConnection {
  bool open;
  unsigned transportClass;  // 1 I/O, 3 explicit
  unsigned consumingInstance, producingInstance;
  uint32_t otId, toId;
  uint16_t connectionSerial, originatorVendor;
  uint32_t originatorSerial;
  uint32_t originatorIp;
  int sessionId;  // explicit connections: the session they belong to
  uint32_t otRpiUs, toRpiUs;
  int64_t timeoutUs;
  int64_t watchdogUs;
  int64_t nextProductionUs;
  bool sequenceSeen;  // encapsulation sequence number of consumed datagrams
  uint32_t sequence;
  bool countSeen;     // 16-bit sequence count of consumed data
  uint16_t count;
  uint32_t runIdle;
  uint32_t producedSequence;
  uint16_t producedCount;
};

namespace {

// Everything CIP_Init builds and shutdownCIP releases, in one allocation of
// the application's allocator.
struct CipObjects {
  Assembly assemblies[kMaxAssemblies];
  unsigned assemblyCount;
  ConnectionPoint points[kCipConnectionPoints];
  CipConnection connections[kMaxConnections];
  uint32_t nextConnectionId;
  uint32_t nextSessionHandle;
  int64_t lastApplicationTickUs;
  bool ticking;
};

CipObjects* objects = nullptr;

// Configuration given before CIP_Init; kept across CIP_Init and shutdownCIP.
struct Configuration {
  uint32_t address = 0, netmask = 0, gateway = 0;  // host order
  uint32_t listenIp = 0;
  uint8_t mac[6] = {};
  uint32_t serialNumber = 0;
} config;

DatagramSender datagramSender = nullptr;

int64_t SystemNowUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}
std::atomic<int64_t (*)()> clockFunction{SystemNowUs};

bool ParseAddress(const char* text, uint32_t* out) {
  in_addr a{};
  if (text == nullptr || inet_pton(AF_INET, text, &a) != 1) return false;
  *out = ntohl(a.s_addr);
  return true;
}

Assembly* FindAssembly(unsigned instance) {
  if (!objects) return nullptr;
  for (unsigned i = 0; i < objects->assemblyCount; ++i)
    if (objects->assemblies[i].instance == instance) return &objects->assemblies[i];
  return nullptr;
}

unsigned HighestAssembly() {
  unsigned highest = 0;
  for (unsigned i = 0; objects && i < objects->assemblyCount; ++i)
    if (objects->assemblies[i].instance > highest) highest = objects->assemblies[i].instance;
  return highest;
}

template <typename F>
void ForEachOpen(F f) {
  if (!objects) return;
  for (auto& c : objects->connections)
    if (c.open) f(c);
}

int OpenIoConnections() {
  int n = 0;
  ForEachOpen([&n](CipConnection& c) { n += c.transportClass == 1; });
  return n;
}

uint16_t IdentityStatus() {
  bool run = false;
  int io = 0;
  ForEachOpen([&](CipConnection& c) {
    if (c.transportClass != 1) return;
    ++io;
    run = run || (c.runIdle & 1);
  });
  uint16_t extended = io == 0 ? 3 : run ? 6 : 7;  // none, one in run mode, all idle
  return uint16_t((io ? 0x0001 : 0) | 0x0004 | (extended << 4));
}

void CloseConnection(CipConnection& c, IoConnectionEvent event) {
  bool io = c.transportClass == 1;
  unsigned out = c.consumingInstance, in = c.producingInstance;
  c = CipConnection{};
  if (io) IApp_IOConnectionEvent(out, in, event);
}

uint32_t NewConnectionId() {
  for (;;) {
    uint32_t id = objects->nextConnectionId++;
    if (id == 0) continue;
    bool used = false;
    ForEachOpen([&](CipConnection& c) { used = used || c.otId == id; });
    if (!used) return id;
  }
}

// ----------------------------------------------------------------- replies

// What a request came with: the peer, its session, and whether it arrived
// unconnected (SendRRData) or inside an Unconnected Send.
struct RequestContext {
  uint32_t peerIp;
  int sessionId;
  bool unconnected;
  bool routed;
};

void ReplyStatus(Writer& w, uint8_t serviceCode, uint8_t general) { PutMrReplyHeader(w, serviceCode, general); }

void PutShortString(Writer& w, const char* text) {
  size_t n = strlen(text);
  w.U8(uint8_t(n));
  w.Bytes(reinterpret_cast<const uint8_t*>(text), n);
}

// ------------------------------------------------------------------ Identity

void PutIdentityAttribute(Writer& w, int attribute) {
  switch (attribute) {
    case 1: w.U16(kVendorId); break;
    case 2: w.U16(kDeviceType); break;
    case 3: w.U16(kProductCode); break;
    case 4: w.U8(kMajorRevision); w.U8(kMinorRevision); break;
    case 5: w.U16(IdentityStatus()); break;
    case 6: w.U32(config.serialNumber); break;
    case 7: PutShortString(w, kProductName); break;
  }
}

void Identity(const MrRequest& rq, Writer& w) {
  int64_t inst = rq.path.instance;
  if (inst != 0 && inst != 1) return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  switch (rq.service) {
    case service::GetAttributesAll:
      if (inst == 0) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
      ReplyStatus(w, rq.service, status::Success);
      for (int a = 1; a <= 7; ++a) PutIdentityAttribute(w, a);
      return;
    case service::GetAttributeSingle: {
      int a = rq.path.attribute;
      if (inst == 0) {
        if (a != 1 && a != 2) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
        ReplyStatus(w, rq.service, status::Success);
        w.U16(1);  // revision 1; maximum instance 1
        return;
      }
      if (a < 1 || a > 7) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
      ReplyStatus(w, rq.service, status::Success);
      PutIdentityAttribute(w, a);
      return;
    }
    case service::Reset: {
      if (inst != 1) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
      int type = rq.dataSize ? rq.data[0] : 0;
      if (rq.dataSize > 1) return ReplyStatus(w, rq.service, status::TooMuchData);
      int rc;
      if (type == 0) rc = IApp_ResetDevice();
      else if (type == 1) rc = IApp_ResetDeviceToInitialConfiguration();
      else return ReplyStatus(w, rq.service, status::InvalidParameter);
      return ReplyStatus(w, rq.service, rc == 0 ? status::Success : status::DeviceStateConflict);
    }
    default:
      return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  }
}

// ------------------------------------------------------------ Message Router

void MessageRouter(const MrRequest& rq, Writer& w) {
  int64_t inst = rq.path.instance;
  if (inst != 0 && inst != 1) return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  if (rq.service != service::GetAttributeSingle) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  if (inst == 0) {
    if (rq.path.attribute != 1) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
    ReplyStatus(w, rq.service, status::Success);
    w.U16(1);
    return;
  }
  if (rq.path.attribute != 1) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
  static const uint16_t kClasses[] = {cls::Identity, cls::MessageRouter, cls::Assembly, cls::ConnectionManager,
                                      cls::TcpIp, cls::EthernetLink};
  ReplyStatus(w, rq.service, status::Success);
  w.U16(uint16_t(sizeof kClasses / sizeof kClasses[0]));
  for (uint16_t c : kClasses) w.U16(c);
}

// ------------------------------------------------------------------ Assembly

bool ConsumedByOpenConnection(unsigned instance) {
  bool consumed = false;
  ForEachOpen([&](CipConnection& c) { consumed = consumed || (c.transportClass == 1 && c.consumingInstance == instance); });
  return consumed;
}

void AssemblyObject(const MrRequest& rq, Writer& w) {
  int64_t inst = rq.path.instance;
  int a = rq.path.attribute;
  if (inst == 0) {
    if (rq.service != service::GetAttributeSingle) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
    if (a != 1 && a != 2) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
    ReplyStatus(w, rq.service, status::Success);
    w.U16(a == 1 ? 2 : uint16_t(HighestAssembly()));
    return;
  }
  Assembly* as = inst > 0 && inst <= 0xFFFF ? FindAssembly(unsigned(inst)) : nullptr;
  if (!as) return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  switch (rq.service) {
    case service::GetAttributeSingle:
      if (a == 3) {
        IApp_BeforeAssemblyDataSend(as->instance);
        ReplyStatus(w, rq.service, status::Success);
        w.Bytes(as->data, as->size);
      } else if (a == 4) {
        ReplyStatus(w, rq.service, status::Success);
        w.U16(uint16_t(as->size));
      } else {
        ReplyStatus(w, rq.service, status::AttributeNotSupported);
      }
      return;
    case service::SetAttributeSingle:
      if (a == 4) return ReplyStatus(w, rq.service, status::AttributeNotSettable);
      if (a != 3) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
      // The data of an assembly that a connection consumes belongs to its originator.
      if (ConsumedByOpenConnection(as->instance)) return ReplyStatus(w, rq.service, status::ObjectStateConflict);
      if (rq.dataSize < as->size) return ReplyStatus(w, rq.service, status::NotEnoughData);
      if (rq.dataSize > as->size) return ReplyStatus(w, rq.service, status::TooMuchData);
      memcpy(as->data, rq.data, as->size);
      ReplyStatus(w, rq.service,
                  IApp_AfterAssemblyDataReceived(as->instance) == 0 ? status::Success : status::InvalidAttributeValue);
      return;
    default:
      return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  }
}

// ------------------------------------------------------- TCP/IP and Ethernet Link

void PutTcpIpAttribute(Writer& w, int attribute) {
  switch (attribute) {
    case 1: w.U32(1); break;  // a valid configuration
    case 2: w.U32(0); break;  // not configurable through the network
    case 3: w.U32(0); break;  // the configuration is stored
    case 4:  // the Ethernet Link object
      w.U16(2);
      w.U8(0x20);
      w.U8(uint8_t(cls::EthernetLink));
      w.U8(0x24);
      w.U8(1);
      break;
    case 5:
      w.U32(config.address);
      w.U32(config.netmask);
      w.U32(config.gateway);
      w.U32(0);  // name servers
      w.U32(0);
      w.U16(0);  // domain name
      break;
    case 6: w.U16(0); break;  // host name
  }
}

void PutEthernetLinkAttribute(Writer& w, int attribute) {
  switch (attribute) {
    case 1: w.U32(100); break;   // Mbit/s
    case 2: w.U32(0x0F); break;  // link up, full duplex, negotiated
    case 3: w.Bytes(config.mac, 6); break;
  }
}

void InterfaceObject(const MrRequest& rq, Writer& w, int lastAttribute, void (*put)(Writer&, int)) {
  int64_t inst = rq.path.instance;
  if (inst != 0 && inst != 1) return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  int a = rq.path.attribute;
  switch (rq.service) {
    case service::GetAttributesAll:
      if (inst == 0) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
      ReplyStatus(w, rq.service, status::Success);
      for (int i = 1; i <= lastAttribute; ++i) put(w, i);
      return;
    case service::GetAttributeSingle:
      if (inst == 0) {
        if (a != 1 && a != 2) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
        ReplyStatus(w, rq.service, status::Success);
        w.U16(1);
        return;
      }
      if (a < 1 || a > lastAttribute) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
      ReplyStatus(w, rq.service, status::Success);
      put(w, a);
      return;
    case service::SetAttributeSingle:
      // The interface is configured by the module, not through the network.
      if (inst == 1 && a >= 1 && a <= lastAttribute) return ReplyStatus(w, rq.service, status::AttributeNotSettable);
      return ReplyStatus(w, rq.service, status::AttributeNotSupported);
    default:
      return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  }
}

// -------------------------------------------------------- Connection Manager

void ConnectionFailureReply(Writer& w, uint8_t serviceCode, uint16_t extended, int additional, uint16_t serial,
                            uint16_t vendor, uint32_t originatorSerial) {
  uint16_t words[2] = {extended, uint16_t(additional)};
  PutMrReplyHeader(w, serviceCode, status::ConnectionFailure, words, additional >= 0 ? 2 : 1);
  w.U16(serial);
  w.U16(vendor);
  w.U32(originatorSerial);
  w.U8(0);  // remaining path size
  w.U8(0);
}

// 0 when the key fits this device (zero fields match anything), else the
// extended status of the mismatch.
uint16_t CheckKey(const ElectronicKey& k) {
  if ((k.vendor && k.vendor != kVendorId) || (k.productCode && k.productCode != kProductCode))
    return connstatus::VendorOrProductMismatch;
  if (k.deviceType && k.deviceType != kDeviceType) return connstatus::DeviceTypeMismatch;
  unsigned major = k.majorRevision & 0x7F;
  bool compatible = k.majorRevision & 0x80;
  if (major && major != kMajorRevision) return connstatus::RevisionMismatch;
  if (k.minorRevision) {
    bool ok = compatible ? k.minorRevision <= kMinorRevision : k.minorRevision == kMinorRevision;
    if (!ok) return connstatus::RevisionMismatch;
  }
  return 0;
}

CipConnection* FreeSlot(unsigned transportClass) {
  unsigned explicitOpen = 0;
  ForEachOpen([&](CipConnection& c) { explicitOpen += c.transportClass == 3; });
  if (transportClass == 3 && explicitOpen >= kMaxExplicitConnections) return nullptr;
  for (auto& c : objects->connections)
    if (!c.open) return &c;
  return nullptr;
}

bool SizeFits(const NetworkParams& p, size_t needed) { return p.variable ? p.size >= needed && p.size > 0 : p.size == needed; }

void ForwardOpen(const MrRequest& rq, const RequestContext& ctx, Writer& w) {
  ForwardOpenRequest fo;
  if (!ParseForwardOpen(rq.data, rq.dataSize, &fo)) return ReplyStatus(w, rq.service, status::NotEnoughData);
  auto fail = [&](uint16_t extended, int additional = -1) {
    ConnectionFailureReply(w, rq.service, extended, additional, fo.connectionSerial, fo.originatorVendor,
                           fo.originatorSerial);
  };
  bool duplicate = false;
  ForEachOpen([&](CipConnection& c) {
    duplicate = duplicate || (c.connectionSerial == fo.connectionSerial && c.originatorVendor == fo.originatorVendor &&
                              c.originatorSerial == fo.originatorSerial);
  });
  if (duplicate) return fail(connstatus::DuplicateForwardOpen);
  unsigned transportClass = fo.transport & 0x0F;
  if (transportClass != 1 && transportClass != 3) return fail(connstatus::TransportNotSupported);
  if (fo.timeoutMultiplier > 7) return fail(connstatus::InvalidNetworkParams);
  Epath path;
  if (!ParseEpath(fo.path, fo.pathSize, &path) || path.port >= 0) return fail(connstatus::InvalidSegment);
  if (path.hasKey) {
    uint16_t mismatch = CheckKey(path.key);
    if (mismatch) return fail(mismatch);
  }
  NetworkParams ot = DecodeNetworkParams(fo.otParams), to = DecodeNetworkParams(fo.toParams);
  if (ot.type != conntype::PointToPoint || to.type != conntype::PointToPoint || ot.redundantOwner || to.redundantOwner)
    return fail(connstatus::InvalidNetworkParams);
  if (fo.otRpi < kMinRpiUs || fo.toRpi < kMinRpiUs || fo.otRpi > kMaxRpiUs || fo.toRpi > kMaxRpiUs)
    return fail(connstatus::RpiNotSupported);

  CipConnection c{};
  c.transportClass = transportClass;
  if (transportClass == 3) {
    if (path.classId != int(cls::MessageRouter) || (path.instance != 1 && path.instance != -1) ||
        path.connectionPointCount != 0)
      return fail(connstatus::InvalidSegment);
    if (ot.size > kMaxExplicitConnectionSize || to.size > kMaxExplicitConnectionSize || ot.size < 2 || to.size < 2)
      return fail(connstatus::InvalidConnectionSize);
    c.sessionId = ctx.sessionId;
  } else {
    if (path.classId != int(cls::Assembly) || path.instance < 0 || path.connectionPointCount != 2)
      return fail(connstatus::InvalidSegment);
    unsigned consumed = unsigned(path.connectionPoints[0]), produced = unsigned(path.connectionPoints[1]);
    unsigned configuration = unsigned(path.instance);
    const ConnectionPoint* point = nullptr;
    uint16_t missing = connstatus::InvalidConsumingPath;
    for (const auto& p : objects->points) {
      if (!p.configured || p.output != consumed) continue;
      if (missing == connstatus::InvalidConsumingPath) missing = connstatus::InvalidProducingPath;
      if (p.input != produced) continue;
      missing = connstatus::InvalidConfigurationPath;
      if (p.config != configuration) continue;
      point = &p;
      break;
    }
    if (!point) return fail(missing);
    Assembly* in = FindAssembly(consumed);
    Assembly* out = FindAssembly(produced);
    Assembly* cfg = FindAssembly(configuration);
    if (!in) return fail(connstatus::InvalidConsumingPath);
    if (!out) return fail(connstatus::InvalidProducingPath);
    if (!cfg || (path.dataSize && path.dataSize != cfg->size)) return fail(connstatus::InvalidConfigurationPath);
    // O->T carries the sequence count and the run/idle header; T->O the count.
    if (!SizeFits(ot, in->size + 6)) return fail(connstatus::InvalidConnectionSize, int(in->size + 6));
    if (!SizeFits(to, out->size + 2)) return fail(connstatus::InvalidConnectionSize, int(out->size + 2));
    if (ConsumedByOpenConnection(consumed)) return fail(connstatus::OwnershipConflict);
    if (path.dataSize) memcpy(cfg->data, path.data, cfg->size);
    c.consumingInstance = consumed;
    c.producingInstance = produced;
  }
  CipConnection* slot = FreeSlot(transportClass);
  if (!slot) return fail(connstatus::OutOfConnections);

  int64_t now = CipNowUs();
  c.open = true;
  c.otId = NewConnectionId();
  c.toId = fo.toConnectionId;
  c.connectionSerial = fo.connectionSerial;
  c.originatorVendor = fo.originatorVendor;
  c.originatorSerial = fo.originatorSerial;
  c.originatorIp = ctx.peerIp;
  c.otRpiUs = fo.otRpi;
  c.toRpiUs = fo.toRpi;
  c.timeoutUs = int64_t(fo.otRpi) * (4 << fo.timeoutMultiplier);
  c.watchdogUs = now + (c.timeoutUs > kFirstWatchdogUs ? c.timeoutUs : kFirstWatchdogUs);
  c.nextProductionUs = now + fo.toRpi;
  *slot = c;

  ReplyStatus(w, rq.service, status::Success);
  w.U32(c.otId);
  w.U32(c.toId);
  w.U16(c.connectionSerial);
  w.U16(c.originatorVendor);
  w.U32(c.originatorSerial);
  w.U32(c.otRpiUs);  // actual packet intervals
  w.U32(c.toRpiUs);
  w.U8(0);  // application reply size
  w.U8(0);
  if (transportClass == 1) IApp_IOConnectionEvent(c.consumingInstance, c.producingInstance, kIoConnectionEventOpened);
}

void ForwardClose(const MrRequest& rq, const RequestContext& ctx, Writer& w) {
  ForwardCloseRequest fc;
  if (!ParseForwardClose(rq.data, rq.dataSize, &fc)) return ReplyStatus(w, rq.service, status::NotEnoughData);
  CipConnection* found = nullptr;
  ForEachOpen([&](CipConnection& c) {
    // Only the originator closes its connection.
    if (c.connectionSerial == fc.connectionSerial && c.originatorVendor == fc.originatorVendor &&
        c.originatorSerial == fc.originatorSerial && c.originatorIp == ctx.peerIp)
      found = &c;
  });
  if (!found)
    return ConnectionFailureReply(w, rq.service, connstatus::ConnectionNotFound, -1, fc.connectionSerial,
                                  fc.originatorVendor, fc.originatorSerial);
  CloseConnection(*found, kIoConnectionEventClosed);
  ReplyStatus(w, rq.service, status::Success);
  w.U16(fc.connectionSerial);
  w.U16(fc.originatorVendor);
  w.U32(fc.originatorSerial);
  w.U8(0);
  w.U8(0);
}

void Execute(const uint8_t* request, size_t size, const RequestContext& ctx, Writer& w);

// A request for this adapter itself: the route is its own backplane port
// (port 1, link 0); any other route would need a router it does not have.
void UnconnectedSend(const MrRequest& rq, const RequestContext& ctx, Writer& w) {
  UnconnectedSendRequest us;
  if (!ParseUnconnectedSend(rq.data, rq.dataSize, &us)) return ReplyStatus(w, rq.service, status::NotEnoughData);
  Epath route;
  bool local = ParseEpath(us.route, us.routeSize, &route) && route.segments == 1 && route.port == 1 &&
               route.linkAddress == 0;
  if (!local) {
    uint16_t extended = connstatus::InvalidPort;
    PutMrReplyHeader(w, rq.service, status::ConnectionFailure, &extended, 1);
    w.U8(uint8_t(us.routeSize / 2));
    w.U8(0);
    return;
  }
  RequestContext inner = ctx;
  inner.routed = true;
  Execute(us.message, us.messageSize, inner, w);
}

void ConnectionManager(const MrRequest& rq, const RequestContext& ctx, Writer& w) {
  int64_t inst = rq.path.instance;
  if (inst != 0 && inst != 1) return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  switch (rq.service) {
    case service::ForwardOpen:
    case service::ForwardClose:
    case service::UnconnectedSend:
      if (inst != 1 || !ctx.unconnected || (rq.service == service::UnconnectedSend && ctx.routed))
        return ReplyStatus(w, rq.service, status::ServiceNotSupported);
      if (rq.service == service::ForwardOpen) return ForwardOpen(rq, ctx, w);
      if (rq.service == service::ForwardClose) return ForwardClose(rq, ctx, w);
      return UnconnectedSend(rq, ctx, w);
    case service::GetAttributeSingle:
      if (inst != 0 || rq.path.attribute != 1) return ReplyStatus(w, rq.service, status::AttributeNotSupported);
      ReplyStatus(w, rq.service, status::Success);
      w.U16(1);
      return;
    default:
      return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  }
}

// One Message Router request; appends its reply.
void Execute(const uint8_t* request, size_t size, const RequestContext& ctx, Writer& w) {
  MrRequest rq;
  if (!ParseMrRequest(request, size, &rq)) return ReplyStatus(w, size ? request[0] : 0, status::PathSegmentError);
  if (rq.service & service::ReplyBit) return ReplyStatus(w, rq.service, status::ServiceNotSupported);
  if (rq.path.classId < 0 || rq.path.instance < 0 || rq.path.connectionPointCount || rq.path.hasKey ||
      rq.path.port >= 0 || rq.path.data)
    return ReplyStatus(w, rq.service, status::PathSegmentError);
  switch (uint32_t(rq.path.classId)) {
    case cls::Identity: return Identity(rq, w);
    case cls::MessageRouter: return MessageRouter(rq, w);
    case cls::Assembly: return AssemblyObject(rq, w);
    case cls::ConnectionManager: return ConnectionManager(rq, ctx, w);
    case cls::TcpIp: return InterfaceObject(rq, w, 6, PutTcpIpAttribute);
    case cls::EthernetLink: return InterfaceObject(rq, w, 3, PutEthernetLinkAttribute);
    default: return ReplyStatus(w, rq.service, status::PathDestinationUnknown);
  }
}

// ------------------------------------------------------------- encapsulation

void FinishReply(std::vector<uint8_t>& reply, size_t start) {
  size_t length = reply.size() - start - kEncapHeaderSize;
  reply[start + 2] = uint8_t(length);
  reply[start + 3] = uint8_t(length >> 8);
}

void ListIdentityItem(Writer& w) {
  size_t lengthAt = w.Size() + 2;
  w.U16(cpf::ListIdentity);
  w.U16(0);
  size_t start = w.Size();
  w.U16(encap::ProtocolVersion);
  // The socket address, big-endian as in sockaddr_in.
  auto be16 = [&w](uint16_t v) {
    w.U8(uint8_t(v >> 8));
    w.U8(uint8_t(v));
  };
  be16(AF_INET);
  be16(kEipTcpPort);
  be16(uint16_t(config.listenIp >> 16));
  be16(uint16_t(config.listenIp));
  w.Zeros(8);
  for (int a = 1; a <= 7; ++a) PutIdentityAttribute(w, a);
  w.U8(0xFF);  // state: not implemented
  w.PatchU16(lengthAt, uint16_t(w.Size() - start));
}

// The start of a SendRRData or SendUnitData reply: the header, interface
// handle and timeout, two items: the address item (with the connection id
// when there is one) and the header of the data item. Returns where the data
// item's length goes.
size_t BeginDataReply(Writer& w, const EncapHeader& h, uint16_t addressType, const uint32_t* connectionId,
                      uint16_t dataType) {
  PutEncapHeader(w, ReplyHeader(h, encap::StatusSuccess));
  w.U32(0);
  w.U16(0);
  w.U16(2);
  w.U16(addressType);
  w.U16(connectionId ? 4 : 0);
  if (connectionId) w.U32(*connectionId);
  w.U16(dataType);
  size_t lengthAt = w.Size();
  w.U16(0);
  return lengthAt;
}

void SendRRData(Session& s, const EncapHeader& h, Reader body, std::vector<uint8_t>& reply) {
  size_t start = reply.size();
  Writer w(reply);
  body.U32();  // interface handle
  body.U16();  // timeout
  Cpf c;
  const CpfItem* data = nullptr;
  if (body.ok() && ParseCpf(body.Here(), body.Left(), &c)) data = c.Find(cpf::UnconnectedData);
  if (!data || !c.Find(cpf::NullAddress)) {
    PutEncapHeader(w, ReplyHeader(h, encap::StatusIncorrectData));
    return;
  }
  size_t lengthAt = BeginDataReply(w, h, cpf::NullAddress, nullptr, cpf::UnconnectedData);
  size_t dataStart = w.Size();
  RequestContext ctx{s.peerIp, s.id, true, false};
  Execute(data->data, data->length, ctx, w);
  w.PatchU16(lengthAt, uint16_t(w.Size() - dataStart));
  FinishReply(reply, start);
}

void SendUnitData(Session& s, const EncapHeader& h, Reader body, std::vector<uint8_t>& reply) {
  body.U32();
  body.U16();
  Cpf c;
  if (!body.ok() || !ParseCpf(body.Here(), body.Left(), &c)) return;
  const CpfItem* address = c.Find(cpf::ConnectedAddress);
  const CpfItem* data = c.Find(cpf::ConnectedData);
  if (!address || !data || address->length != 4 || data->length < 2) return;
  Reader a(address->data, 4);
  uint32_t id = a.U32();
  CipConnection* conn = nullptr;
  ForEachOpen([&](CipConnection& x) {
    if (x.transportClass == 3 && x.otId == id && x.sessionId == s.id) conn = &x;
  });
  if (!conn) return;  // no such connection on this session: dropped, as connected data has no error reply
  conn->watchdogUs = CipNowUs() + conn->timeoutUs;
  Reader d(data->data, data->length);
  uint16_t count = d.U16();
  size_t start = reply.size();
  Writer w(reply);
  size_t lengthAt = BeginDataReply(w, h, cpf::ConnectedAddress, &conn->toId, cpf::ConnectedData);
  size_t dataStart = w.Size();
  w.U16(count);
  RequestContext ctx{s.peerIp, s.id, false, false};
  Execute(d.Here(), d.Left(), ctx, w);
  w.PatchU16(lengthAt, uint16_t(w.Size() - dataStart));
  FinishReply(reply, start);
}

}  // namespace

// ------------------------------------------------------------ the stack's calls

int configureNetworkInterface(const char* address, const char* netmask, const char* gateway) {
  Configuration c = config;
  if (!ParseAddress(address, &c.address) || !ParseAddress(netmask, &c.netmask) || !ParseAddress(gateway, &c.gateway))
    return -1;
  config = c;
  return 0;
}

int configureListenAddress(const char* address) {
  uint32_t ip = 0;
  config.listenIp = 0;
  if (!ParseAddress(address, &ip)) return -1;
  config.listenIp = ip;
  return ip ? 0 : -1;
}

void configureMACAddress(const uint8_t* mac) { memcpy(config.mac, mac, sizeof config.mac); }

void setDeviceSerialNumber(uint32_t serialNumber) { config.serialNumber = serialNumber; }

int CIP_Init(uint16_t uniqueConnectionId) {
  shutdownCIP();
  objects = static_cast<CipObjects*>(IApp_CipCalloc(1, sizeof(CipObjects)));
  if (!objects) return -1;
  objects->nextConnectionId = uint32_t(uniqueConnectionId) << 16;
  objects->nextSessionHandle = (uint32_t(uniqueConnectionId) << 16) | 1;
  if (IApp_Init() != 0) {
    shutdownCIP();
    return -1;
  }
  return 0;
}

void shutdownCIP() {
  if (!objects) return;
  for (auto& c : objects->connections)
    if (c.open) CloseConnection(c, kIoConnectionEventClosed);
  IApp_CipFree(objects);
  objects = nullptr;
}

bool createAssemblyObject(unsigned instance, uint8_t* data, unsigned size) {
  if (!objects || instance == 0 || instance > 0xFFFF || data == nullptr || FindAssembly(instance) ||
      objects->assemblyCount >= kMaxAssemblies)
    return false;
  objects->assemblies[objects->assemblyCount++] = {instance, data, size};
  return true;
}

void configureExclusiveOwnerConnectionPoint(unsigned number, unsigned outputAssembly, unsigned inputAssembly,
                                            unsigned configAssembly) {
  if (!objects || number >= kCipConnectionPoints) return;
  objects->points[number] = {true, outputAssembly, inputAssembly, configAssembly};
}

int handleReceivedIOConnData(CipConnection* connection, const uint8_t* data, size_t length) {
  Reader r(data, length);
  uint16_t count = r.U16();
  if (!r.ok()) return -1;
  // A packet whose count is not newer carries no new data. The first packet
  // of a connection is always new, whatever its count.
  if (connection->countSeen && !SequenceNewer16(count, connection->count))
    return IApp_AssemblyUnmodifiedDataReceived(connection->consumingInstance);
  connection->count = count;
  connection->countSeen = true;
  if (r.Left() == 0) return 0;
  uint32_t header = r.U32();
  if (!r.ok()) return -1;
  if (header != connection->runIdle) IApp_RunIdleChanged(header);
  connection->runIdle = header;
  if (r.Left() == 0) return 0;  // a header without data (idle)
  Assembly* as = FindAssembly(connection->consumingInstance);
  if (!as || r.Left() != as->size) return -1;
  memcpy(as->data, r.Here(), as->size);
  return IApp_AfterAssemblyDataReceived(as->instance) == 0 ? 0 : -1;
}

int CipAssemblySize(unsigned instance) {
  Assembly* as = FindAssembly(instance);
  return as ? int(as->size) : -1;
}

uint8_t* CipAssemblyData(unsigned instance) {
  Assembly* as = FindAssembly(instance);
  return as ? as->data : nullptr;
}

int CipOpenIoConnections() { return OpenIoConnections(); }

void CipSetClock(int64_t (*nowUs)()) { clockFunction.store(nowUs ? nowUs : SystemNowUs); }

int64_t CipNowUs() { return clockFunction.load()(); }

// ------------------------------------------------------- for the network handler

namespace cip {

bool CipProcessEncapsulation(Session& s, const uint8_t* message, size_t size, std::vector<uint8_t>& reply) {
  EncapHeader h;
  if (!ParseEncapHeader(message, size, &h)) return true;
  Reader body(message + kEncapHeaderSize, size - kEncapHeaderSize);
  if (h.length < body.Left()) body = Reader(message + kEncapHeaderSize, h.length);
  Writer w(reply);
  if (h.length != body.Left()) {
    PutEncapHeader(w, ReplyHeader(h, encap::StatusInvalidLength));
    return true;
  }
  if (h.options != 0) return true;  // a receiver discards a message with options it does not know
  bool registered = s.handle != 0 && h.session == s.handle;
  switch (h.command) {
    case encap::Nop:
      return true;
    case encap::ListIdentity:
    case encap::ListServices: {
      size_t start = reply.size();
      PutEncapHeader(w, ReplyHeader(h, encap::StatusSuccess));
      w.U16(1);
      if (h.command == encap::ListIdentity) {
        ListIdentityItem(w);
      } else {
        w.U16(cpf::ListServices);
        w.U16(20);
        w.U16(encap::ProtocolVersion);
        w.U16(0x0120);  // CIP over TCP, class 0/1 over UDP
        uint8_t name[16] = {'C', 'o', 'm', 'm', 'u', 'n', 'i', 'c', 'a', 't', 'i', 'o', 'n', 's', 0, 0};
        w.Bytes(name, sizeof name);
      }
      FinishReply(reply, start);
      return true;
    }
    case encap::RegisterSession: {
      uint16_t version = body.U16();
      uint16_t options = body.U16();
      size_t start = reply.size();
      uint32_t status = encap::StatusSuccess;
      if (!body.ok() || body.Left() != 0) status = encap::StatusInvalidLength;
      else if (version != encap::ProtocolVersion || options != 0) status = encap::StatusUnsupportedProtocol;
      else if (s.handle != 0 || !objects) status = encap::StatusInvalidCommand;
      EncapHeader rh = ReplyHeader(h, status);
      if (status == encap::StatusSuccess) {
        s.handle = objects->nextSessionHandle++;
        if (s.handle == 0) s.handle = objects->nextSessionHandle++;
        rh.session = s.handle;
      }
      PutEncapHeader(w, rh);
      w.U16(encap::ProtocolVersion);
      w.U16(0);
      FinishReply(reply, start);
      return true;
    }
    case encap::UnRegisterSession:
      return !registered;  // no reply; the connection closes
    case encap::SendRRData:
    case encap::SendUnitData:
      if (!registered || !objects) {
        PutEncapHeader(w, ReplyHeader(h, encap::StatusInvalidSession));
        return true;
      }
      if (h.command == encap::SendRRData) SendRRData(s, h, body, reply);
      else SendUnitData(s, h, body, reply);
      return true;
    default:
      PutEncapHeader(w, ReplyHeader(h, encap::StatusInvalidCommand));
      return true;
  }
}

void CipProcessIoDatagram(uint32_t fromIp, const uint8_t* data, size_t size) {
  if (!objects) return;
  IoPacket packet;
  if (!ParseIoPacket(data, size, &packet)) return;
  CipConnection* conn = nullptr;
  ForEachOpen([&](CipConnection& c) {
    if (c.transportClass == 1 && c.otId == packet.connectionId) conn = &c;
  });
  // Only the originator's datagrams count, and only newer ones: a datagram
  // repeated by the network neither feeds the watchdog nor the assembly.
  if (!conn || fromIp != conn->originatorIp) return;
  if (conn->sequenceSeen && !SequenceNewer32(packet.sequence, conn->sequence)) return;
  conn->sequence = packet.sequence;
  conn->sequenceSeen = true;
  conn->watchdogUs = CipNowUs() + conn->timeoutUs;
  handleReceivedIOConnData(conn, packet.data, packet.size);
}

int64_t CipRunTimers(int64_t now) {
  int64_t next = now + kApplicationTickUs;
  if (!objects) return kApplicationTickUs;
  for (auto& c : objects->connections) {
    if (!c.open) continue;
    if (now >= c.watchdogUs) {
      CloseConnection(c, kIoConnectionEventTimedOut);
      continue;
    }
    if (c.watchdogUs < next) next = c.watchdogUs;
    if (c.transportClass != 1) continue;
    if (now >= c.nextProductionUs) {
      Assembly* as = FindAssembly(c.producingInstance);
      if (as) {
        if (IApp_BeforeAssemblyDataSend(as->instance)) ++c.producedCount;
        ++c.producedSequence;
        std::vector<uint8_t> packet;
        Writer w(packet);
        PutIoPacket(w, c.toId, c.producedSequence, c.producedCount, as->data, as->size);
        if (datagramSender) datagramSender(c.originatorIp, kEipIoPort, packet.data(), packet.size());
      }
      c.nextProductionUs += c.toRpiUs;
      if (c.nextProductionUs <= now) c.nextProductionUs = now + c.toRpiUs;
    }
    if (c.open && c.nextProductionUs < next) next = c.nextProductionUs;
  }
  if (!objects->ticking) {
    objects->ticking = true;
    objects->lastApplicationTickUs = now;
  }
  for (int i = 0; i < kMostApplicationTicksPerRun && now - objects->lastApplicationTickUs >= kApplicationTickUs; ++i) {
    objects->lastApplicationTickUs += kApplicationTickUs;
    IApp_HandleApplication();
  }
  if (now - objects->lastApplicationTickUs >= kApplicationTickUs) objects->lastApplicationTickUs = now;
  int64_t tick = objects->lastApplicationTickUs + kApplicationTickUs;
  if (tick < next) next = tick;
  return next > now ? next - now : 0;
}

void CipSessionClosed(const Session& s) {
  ForEachOpen([&](CipConnection& c) {
    if (c.transportClass == 3 && c.sessionId == s.id) CloseConnection(c, kIoConnectionEventClosed);
  });
}

bool CipPeerHasConnections(uint32_t ip) {
  bool any = false;
  ForEachOpen([&](CipConnection& c) { any = any || c.originatorIp == ip; });
  return any;
}

void CipSetDatagramSender(DatagramSender sender) { datagramSender = sender; }

uint32_t CipListenIp() { return config.listenIp; }

bool CipObjectsBuilt() { return objects != nullptr; }

}  // namespace cip
