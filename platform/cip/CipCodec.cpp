#include "platform/cip/CipCodec.h"

#include <cstring>

namespace cip {

// ------------------------------------------------------------------ Reader, Writer

uint8_t Reader::U8() {
  if (!ok_ || n_ < 1) {
    ok_ = false;
    return 0;
  }
  uint8_t v = p_[0];
  ++p_;
  --n_;
  return v;
}

uint16_t Reader::U16() {
  if (!ok_ || n_ < 2) {
    ok_ = false;
    return 0;
  }
  uint16_t v = uint16_t(p_[0] | (p_[1] << 8));
  p_ += 2;
  n_ -= 2;
  return v;
}

uint32_t Reader::U32() {
  if (!ok_ || n_ < 4) {
    ok_ = false;
    return 0;
  }
  uint32_t v = uint32_t(p_[0]) | (uint32_t(p_[1]) << 8) | (uint32_t(p_[2]) << 16) | (uint32_t(p_[3]) << 24);
  p_ += 4;
  n_ -= 4;
  return v;
}

bool Reader::Skip(size_t n) {
  if (!ok_ || n_ < n) {
    ok_ = false;
    return false;
  }
  p_ += n;
  n_ -= n;
  return true;
}

Reader Reader::Take(size_t n) {
  if (!ok_ || n_ < n) {
    ok_ = false;
    Reader failed;
    failed.ok_ = false;
    return failed;
  }
  Reader part(p_, n);
  p_ += n;
  n_ -= n;
  return part;
}

void Writer::U16(uint16_t v) {
  out_.push_back(uint8_t(v));
  out_.push_back(uint8_t(v >> 8));
}

void Writer::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(v >> (8 * i)));
}

void Writer::Bytes(const uint8_t* data, size_t n) {
  if (n) out_.insert(out_.end(), data, data + n);
}

void Writer::PatchU16(size_t at, uint16_t v) {
  if (at + 2 > out_.size()) return;
  out_[at] = uint8_t(v);
  out_[at + 1] = uint8_t(v >> 8);
}

// ----------------------------------------------------------------- encapsulation

bool ParseEncapHeader(const uint8_t* data, size_t size, EncapHeader* out) {
  if (size < kEncapHeaderSize) return false;
  Reader r(data, kEncapHeaderSize);
  out->command = r.U16();
  out->length = r.U16();
  out->session = r.U32();
  out->status = r.U32();
  memcpy(out->context, r.Here(), sizeof out->context);
  r.Skip(sizeof out->context);
  out->options = r.U32();
  return r.ok();
}

void PutEncapHeader(Writer& w, const EncapHeader& h) {
  w.U16(h.command);
  w.U16(h.length);
  w.U32(h.session);
  w.U32(h.status);
  w.Bytes(h.context, sizeof h.context);
  w.U32(h.options);
}

EncapHeader ReplyHeader(const EncapHeader& request, uint32_t status) {
  EncapHeader h;
  h.command = request.command;
  h.session = request.session;
  h.status = status;
  memcpy(h.context, request.context, sizeof h.context);
  return h;
}

// ------------------------------------------------------------------------- CPF

const CpfItem* Cpf::Find(uint16_t type) const {
  for (int i = 0; i < count; ++i)
    if (items[i].type == type) return &items[i];
  return nullptr;
}

bool ParseCpf(const uint8_t* data, size_t size, Cpf* out) {
  Reader r(data, size);
  uint16_t count = r.U16();
  if (!r.ok() || count > cpf::MaxItems) return false;
  out->count = 0;
  for (int i = 0; i < count; ++i) {
    CpfItem item;
    item.type = r.U16();
    item.length = r.U16();
    item.data = r.Here();
    if (!r.Skip(item.length)) return false;
    out->items[out->count++] = item;
  }
  return r.ok();
}

// ----------------------------------------------------------------------- EPATH

namespace {

// Reads a logical value of the format in bits 0-1 of the segment byte
// (8 bits; 16 bits after a pad byte; 32 bits after a pad byte).
bool LogicalValue(Reader& r, uint8_t segment, bool allow32, int64_t* value) {
  switch (segment & 0x03) {
    case 0:
      *value = r.U8();
      break;
    case 1:
      r.Skip(1);
      *value = r.U16();
      break;
    case 2:
      if (!allow32) return false;
      r.Skip(1);
      *value = r.U32();
      break;
    default:
      return false;
  }
  return r.ok();
}

bool PortSegment(Reader& r, uint8_t segment, Epath* out) {
  size_t used = 1;
  bool extendedLink = segment & 0x10;
  size_t linkSize = 1;
  if (extendedLink) {
    linkSize = r.U8();
    ++used;
  }
  int port = segment & 0x0F;
  if (port == 0x0F) {
    port = r.U16();
    used += 2;
  }
  if (!r.ok() || linkSize == 0 || r.Left() < linkSize) return false;
  out->port = port;
  out->linkAddress = linkSize == 1 ? r.Here()[0] : -2;  // -2: a link address of several bytes
  r.Skip(linkSize);
  used += linkSize;
  if (used % 2) r.Skip(1);  // pad to a word
  return r.ok();
}

}  // namespace

bool ParseEpath(const uint8_t* data, size_t size, Epath* out) {
  *out = Epath();
  Reader r(data, size);
  while (r.Left() > 0) {
    uint8_t segment = r.U8();
    int64_t value = 0;
    switch (segment & 0xFC) {
      case 0x20:  // class
        if (!LogicalValue(r, segment, false, &value)) return false;
        out->classId = int32_t(value);
        break;
      case 0x24:  // instance
        if (!LogicalValue(r, segment, true, &value)) return false;
        out->instance = value;
        break;
      case 0x2C:  // connection point
        if (!LogicalValue(r, segment, false, &value)) return false;
        if (out->connectionPointCount >= 2) return false;
        out->connectionPoints[out->connectionPointCount++] = int32_t(value);
        break;
      case 0x30:  // attribute
        if (!LogicalValue(r, segment, false, &value)) return false;
        out->attribute = int32_t(value);
        break;
      case 0x34:  // electronic key (format 4)
        if (segment != 0x34 || r.U8() != 4) return false;
        out->key.vendor = r.U16();
        out->key.deviceType = r.U16();
        out->key.productCode = r.U16();
        out->key.majorRevision = r.U8();
        out->key.minorRevision = r.U8();
        if (!r.ok()) return false;
        out->hasKey = true;
        break;
      case 0x80: {  // simple data segment
        if (segment != 0x80) return false;
        size_t words = r.U8();
        out->data = r.Here();
        out->dataSize = 2 * words;
        if (!r.Skip(out->dataSize)) return false;
        break;
      }
      default:
        if ((segment & 0xE0) != 0x00 || (segment & 0x0F) == 0) return false;  // not a port segment
        if (!PortSegment(r, segment, out)) return false;
        break;
    }
    ++out->segments;
  }
  return r.ok();
}

void PutLogicalPath(Writer& w, uint32_t classId, uint32_t instance, int attribute) {
  auto put = [&w](uint8_t type, uint32_t v) {
    if (v <= 0xFF) {
      w.U8(type);
      w.U8(uint8_t(v));
    } else {
      w.U8(uint8_t(type | 1));
      w.U8(0);
      w.U16(uint16_t(v));
    }
  };
  put(0x20, classId);
  put(0x24, instance);
  if (attribute >= 0) put(0x30, uint32_t(attribute));
}

// -------------------------------------------------------------- Message Router

bool ParseMrRequest(const uint8_t* data, size_t size, MrRequest* out) {
  Reader r(data, size);
  out->service = r.U8();
  size_t pathBytes = 2 * size_t(r.U8());
  Reader path = r.Take(pathBytes);
  if (!r.ok()) return false;
  if (!ParseEpath(path.Here(), path.Left(), &out->path)) return false;
  out->data = r.Here();
  out->dataSize = r.Left();
  return true;
}

void PutMrReplyHeader(Writer& w, uint8_t requestService, uint8_t generalStatus, const uint16_t* additional,
                      int additionalCount) {
  w.U8(uint8_t(requestService | service::ReplyBit));
  w.U8(0);
  w.U8(generalStatus);
  w.U8(uint8_t(additionalCount));
  for (int i = 0; i < additionalCount; ++i) w.U16(additional[i]);
}

bool ParseMrReply(const uint8_t* data, size_t size, MrReply* out) {
  Reader r(data, size);
  out->service = r.U8();
  r.U8();
  out->generalStatus = r.U8();
  int words = r.U8();
  if (!r.ok() || words > 4) return false;
  out->additionalCount = words;
  for (int i = 0; i < words; ++i) out->additional[i] = r.U16();
  if (!r.ok()) return false;
  out->data = r.Here();
  out->dataSize = r.Left();
  return true;
}

// ---------------------------------------------------------- Connection Manager

NetworkParams DecodeNetworkParams(uint16_t raw) {
  NetworkParams p;
  p.size = raw & 0x1FF;
  p.variable = raw & 0x200;
  p.priority = (raw >> 10) & 0x3;
  p.type = (raw >> 13) & 0x3;
  p.redundantOwner = raw & 0x8000;
  return p;
}

bool ParseForwardOpen(const uint8_t* data, size_t size, ForwardOpenRequest* out) {
  Reader r(data, size);
  out->priorityTick = r.U8();
  out->timeoutTicks = r.U8();
  out->otConnectionId = r.U32();
  out->toConnectionId = r.U32();
  out->connectionSerial = r.U16();
  out->originatorVendor = r.U16();
  out->originatorSerial = r.U32();
  out->timeoutMultiplier = r.U8();
  r.Skip(3);
  out->otRpi = r.U32();
  out->otParams = r.U16();
  out->toRpi = r.U32();
  out->toParams = r.U16();
  out->transport = r.U8();
  size_t pathBytes = 2 * size_t(r.U8());
  out->path = r.Here();
  out->pathSize = pathBytes;
  return r.Skip(pathBytes);
}

bool ParseForwardClose(const uint8_t* data, size_t size, ForwardCloseRequest* out) {
  Reader r(data, size);
  out->priorityTick = r.U8();
  out->timeoutTicks = r.U8();
  out->connectionSerial = r.U16();
  out->originatorVendor = r.U16();
  out->originatorSerial = r.U32();
  size_t pathBytes = 2 * size_t(r.U8());
  r.U8();  // reserved
  out->path = r.Here();
  out->pathSize = pathBytes;
  return r.Skip(pathBytes);
}

bool ParseUnconnectedSend(const uint8_t* data, size_t size, UnconnectedSendRequest* out) {
  Reader r(data, size);
  out->priorityTick = r.U8();
  out->timeoutTicks = r.U8();
  size_t messageSize = r.U16();
  out->message = r.Here();
  out->messageSize = messageSize;
  if (!r.Skip(messageSize)) return false;
  if (messageSize % 2) r.Skip(1);  // pad byte
  size_t routeBytes = 2 * size_t(r.U8());
  r.U8();  // reserved
  out->route = r.Here();
  out->routeSize = routeBytes;
  return r.Skip(routeBytes);
}

// --------------------------------------------------------------- class-1 I/O

bool ParseIoPacket(const uint8_t* data, size_t size, IoPacket* out) {
  Cpf c;
  if (!ParseCpf(data, size, &c) || c.count != 2) return false;
  const CpfItem& address = c.items[0];
  const CpfItem& payload = c.items[1];
  if (address.type != cpf::SequencedAddress || address.length != 8 || payload.type != cpf::ConnectedData) return false;
  Reader a(address.data, address.length);
  out->connectionId = a.U32();
  out->sequence = a.U32();
  out->data = payload.data;
  out->size = payload.length;
  return a.ok();
}

void PutIoPacket(Writer& w, uint32_t connectionId, uint32_t sequence, uint16_t sequenceCount, const uint8_t* data,
                 size_t size) {
  w.U16(2);
  w.U16(cpf::SequencedAddress);
  w.U16(8);
  w.U32(connectionId);
  w.U32(sequence);
  w.U16(cpf::ConnectedData);
  w.U16(uint16_t(size + 2));
  w.U16(sequenceCount);
  w.Bytes(data, size);
}

}  // namespace cip
