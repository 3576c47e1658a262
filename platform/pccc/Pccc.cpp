#include "platform/pccc/Pccc.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t kCmdTyped = 0x0F;
constexpr uint8_t kReplyBit = 0x40;
constexpr uint8_t kFncWordRangeWrite = 0x00;
constexpr uint8_t kFncWordRangeRead = 0x01;
constexpr uint8_t kFncReadModifyWrite = 0x26;
constexpr uint8_t kFncTypedLogicalRead3 = 0xA2;
constexpr uint8_t kFncTypedLogicalWrite3 = 0xAA;
constexpr uint8_t kStsExtended = 0xF0;

void CloseSocket(pccc_conn* c) {
  if (c->fd >= 0) close(c->fd);
  c->fd = -1;
  c->connected = 0;
  c->reader = df1::WireReader();
}

bool SendAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// A level of a PLC-5 address or a field of an SLC address: one byte below
// 255, else 255 and the value low byte first.
bool PutField(std::vector<uint8_t>& out, int value) {
  if (value < 0 || value > 0xFFFF) return false;
  if (value < 0xFF) {
    out.push_back(uint8_t(value));
  } else {
    out.push_back(0xFF);
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
  }
  return true;
}

void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

// The file a data table letter is kept in: I and O have fixed files.
int FileOf(int fileType, int file) {
  if (fileType == PCCC_FILE_OUTPUT) return 0;
  if (fileType == PCCC_FILE_INPUT) return 1;
  return file;
}

bool KnownFileType(int fileType) {
  return fileType == PCCC_FILE_BIT || fileType == PCCC_FILE_INTEGER || fileType == PCCC_FILE_OUTPUT ||
         fileType == PCCC_FILE_INPUT;
}

// The SLC 500 file type code of the typed logical commands.
uint8_t SlcTypeCode(int fileType) {
  switch (fileType) {
    case PCCC_FILE_BIT: return 0x85;
    case PCCC_FILE_INTEGER: return 0x89;
    case PCCC_FILE_OUTPUT: return 0x8B;
    default: return 0x8C;  // input
  }
}

bool PutPlc5Address(std::vector<uint8_t>& out, const pccc_plc5_address& a) {
  if (a.levels < 1 || a.levels > 4) return false;
  out.push_back(uint8_t((1 << a.levels) - 1));  // levels 1 to n are given
  for (int i = 0; i < a.levels; ++i)
    if (!PutField(out, a.level[i])) return false;
  return true;
}

bool PutDataTableAddress(std::vector<uint8_t>& out, int fileType, int file, int element, int subElement) {
  pccc_plc5_address a;
  a.level[0] = 0;  // the data table
  a.level[1] = FileOf(fileType, file);
  a.level[2] = element;
  a.level[3] = subElement;
  a.levels = subElement != 0 ? 4 : 3;
  return PutPlc5Address(out, a);
}

bool PutSlcAddress(std::vector<uint8_t>& out, int byteCount, int fileType, int file, int element, int subElement) {
  out.push_back(uint8_t(byteCount));
  if (!PutField(out, FileOf(fileType, file))) return false;
  out.push_back(SlcTypeCode(fileType));
  return PutField(out, element) && PutField(out, subElement);
}

int StatusCode(uint8_t sts, const std::vector<uint8_t>& reply) {
  if (sts != kStsExtended) return sts;
  int ext = reply.size() > 6 ? reply[6] : 0;
  if (ext >= 0x01 && ext <= 0x0F) return 0xD0 + ext;
  if (ext >= 0x10 && ext <= 0x1B) return 0xE0 + (ext - 0x10);
  return kStsExtended;
}

// One command and its reply. On success *data holds the reply's data bytes.
int Transact(pccc_conn* c, int route, int station, uint8_t fnc, const std::vector<uint8_t>& body,
             std::vector<uint8_t>* data) {
  if (c == nullptr || route != 0 || station < 0 || station > 0xFF) return PCCC_ERR_ARGUMENT;
  if (!c->connected) return PCCC_ERR_DISCONNECTED;
  uint16_t tns = ++c->tns;
  std::vector<uint8_t> msg{uint8_t(station), uint8_t(c->station), kCmdTyped, 0, uint8_t(tns), uint8_t(tns >> 8), fnc};
  msg.insert(msg.end(), body.begin(), body.end());
  if (!SendAll(c->fd, df1::WireFrame(df1::kWireMessage, msg.data(), msg.size()))) {
    CloseSocket(c);
    return PCCC_ERR_DISCONNECTED;
  }
  const long long deadline = df1::MonotonicMs() + c->timeoutSeconds * 1000LL;
  for (;;) {
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    while (c->reader.Next(&kind, &payload)) {
      bool ours = payload.size() >= 6 && payload[4] == uint8_t(tns) && payload[5] == uint8_t(tns >> 8);
      if (kind == df1::kWireFailure && payload.size() >= 3 && payload[0] == uint8_t(tns) &&
          payload[1] == uint8_t(tns >> 8)) {
        c->unanswered = 0;
        return payload[2] != 0 ? payload[2] : PCCC_ERR_NO_RESPONSE;
      }
      // A reply to an earlier command that timed out here is passed over.
      if (kind != df1::kWireMessage || !ours || payload[2] != (kCmdTyped | kReplyBit) ||
          payload[0] != uint8_t(c->station) || payload[1] != uint8_t(station))
        continue;
      c->unanswered = 0;
      if (payload[3] != 0) return StatusCode(payload[3], payload);
      data->assign(payload.begin() + 6, payload.end());
      return PCCC_OK;
    }
    if (c->reader.Broken()) {
      CloseSocket(c);
      return PCCC_ERR_DISCONNECTED;
    }
    long long left = deadline - df1::MonotonicMs();
    if (left <= 0) {
      if (c->unansweredLimit > 0 && ++c->unanswered >= c->unansweredLimit) CloseSocket(c);
      return PCCC_ERR_NO_RESPONSE;
    }
    pollfd p = {c->fd, POLLIN, 0};
    int rc = poll(&p, 1, int(left));
    if (rc < 0 && errno != EINTR) {
      CloseSocket(c);
      return PCCC_ERR_DISCONNECTED;
    }
    if (rc <= 0) continue;
    uint8_t buf[1024];
    ssize_t n = recv(c->fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      CloseSocket(c);  // the daemon went away
      return PCCC_ERR_DISCONNECTED;
    }
    c->reader.Feed(buf, size_t(n));
  }
}

bool WordCountOk(const void* words, int count) { return words != nullptr && count >= 1 && count <= PCCC_MAX_WORDS; }

int CopyWords(const std::vector<uint8_t>& data, uint16_t* words, int count) {
  if (data.size() < size_t(count) * 2) return PCCC_ERR_SHORT;
  for (int i = 0; i < count; ++i) words[i] = uint16_t(data[size_t(2 * i)] | data[size_t(2 * i + 1)] << 8);
  return PCCC_OK;
}

// A read command: its reply's data into count words.
int ReadWords(pccc_conn* c, int route, int station, uint8_t fnc, const std::vector<uint8_t>& body, uint16_t* words,
              int count) {
  std::vector<uint8_t> data;
  int rc = Transact(c, route, station, fnc, body, &data);
  return rc != PCCC_OK ? rc : CopyWords(data, words, count);
}

// A write command: count words after its address.
int WriteWords(pccc_conn* c, int route, int station, uint8_t fnc, std::vector<uint8_t> body, const uint16_t* words,
               int count) {
  for (int i = 0; i < count; ++i) PutWord(body, words[i]);
  std::vector<uint8_t> data;
  return Transact(c, route, station, fnc, body, &data);
}

const char* LocalText(int nibble) {
  static const char* const texts[] = {"",
                                      "destination node is out of buffer space",
                                      "remote node did not acknowledge the message",
                                      "duplicate token holder detected",
                                      "local port is disconnected",
                                      "timed out waiting for a response",
                                      "duplicate node detected",
                                      "station is off-line",
                                      "hardware fault"};
  return nibble >= 1 && nibble <= 8 ? texts[nibble] : nullptr;
}

const char* RemoteText(int nibble) {
  static const char* const texts[] = {"",
                                      "illegal command or format",
                                      "host has a problem and will not communicate",
                                      "remote node host is missing, disconnected or shut down",
                                      "host could not complete the function due to a hardware fault",
                                      "addressing problem or memory protected",
                                      "function not allowed by command protection",
                                      "processor is in program mode",
                                      "compatibility mode file missing",
                                      "remote node cannot buffer the command",
                                      nullptr,
                                      "remote node problem due to download",
                                      "cannot execute the command due to active IPBs"};
  return nibble >= 1 && nibble <= 12 ? texts[nibble] : nullptr;
}

const char* ExtendedText(int ext) {
  static const char* const texts[] = {"",
                                      "a field has an illegal value",
                                      "fewer levels in the address than the minimum",
                                      "more levels in the address than the system supports",
                                      "symbol not found",
                                      "symbol is of improper format",
                                      "address does not point to something usable",
                                      "file is the wrong size",
                                      "cannot complete the request, the situation has changed",
                                      "data or file is too large",
                                      "transaction size plus word address is too large",
                                      "access denied, improper privilege",
                                      "condition cannot be generated, resource is not available",
                                      "condition already exists, resource is already available",
                                      "command cannot be executed",
                                      "histogram overflow",
                                      "no access",
                                      "illegal data type",
                                      "invalid parameter or invalid data",
                                      "address reference exists to a deleted area",
                                      "command execution failure for an unknown reason",
                                      "data conversion error",
                                      "scanner not able to communicate with the rack adapter",
                                      "adapter cannot communicate with the module",
                                      "module response was not valid",
                                      "duplicated label",
                                      "file is open, another node owns it",
                                      "another node is the program owner"};
  return ext >= 1 && ext <= 0x1B ? texts[ext] : nullptr;
}

}  // namespace

pccc_conn* pccc_new(int station, int timeoutSeconds, int unansweredLimit) {
  auto* c = new pccc_conn;
  c->station = station & 0xFF;
  c->timeoutSeconds = timeoutSeconds < 1 ? 1 : timeoutSeconds;
  c->unansweredLimit = unansweredLimit < 0 ? 0 : unansweredLimit;
  return c;
}

int pccc_connect(pccc_conn* c, const char* host, int port, const char* name) {
  if (c == nullptr || host == nullptr || port < 1 || port > 65535) return PCCC_ERR_ARGUMENT;
  if (c->connected) return PCCC_OK;
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port));
  // The daemon serves the loopback address; no name service is asked.
  if (strcmp(host, "localhost") == 0) sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  else if (inet_pton(AF_INET, host, &sa.sin_addr) != 1) return PCCC_ERR_ARGUMENT;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return PCCC_ERR_DISCONNECTED;
  int rc;
  do rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  while (rc < 0 && errno == EINTR);
  if (rc != 0) {
    close(fd);
    return PCCC_ERR_DISCONNECTED;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  c->fd = fd;
  c->connected = 1;
  c->unanswered = 0;
  c->reader = df1::WireReader();
  size_t n = name ? strnlen(name, 64) : 0;
  if (!SendAll(fd, df1::WireFrame(df1::kWireHello, reinterpret_cast<const uint8_t*>(name ? name : ""), n))) {
    CloseSocket(c);
    return PCCC_ERR_DISCONNECTED;
  }
  return PCCC_OK;
}

int pccc_close(pccc_conn* c) {
  if (c == nullptr) return PCCC_ERR_ARGUMENT;
  CloseSocket(c);
  return PCCC_OK;
}

void pccc_free(pccc_conn* c) {
  if (c == nullptr) return;
  CloseSocket(c);
  delete c;
}

char* pccc_errstr(pccc_conn*, int code, char* buf, int size) {
  if (buf == nullptr || size <= 0) return buf;
  const char* text = nullptr;
  switch (code) {
    case PCCC_OK: text = "success"; break;
    case PCCC_ERR_DISCONNECTED: text = "no connection to the DF1 daemon"; break;
    case PCCC_ERR_SHORT: text = "not enough characters in the reply"; break;
    case PCCC_ERR_CHECKSUM: text = "block check error on the line"; break;
    case PCCC_ERR_NO_RESPONSE: text = "no response"; break;
    default: break;
  }
  if (text == nullptr && code >= 0xD1 && code <= 0xDF) text = ExtendedText(code - 0xD0);
  if (text == nullptr && code >= 0xE0 && code <= 0xEB) text = ExtendedText(code - 0xE0 + 0x10);
  if (text == nullptr && code > 0 && code < 0xD0) text = (code & 0x0F) ? LocalText(code & 0x0F) : RemoteText(code >> 4);
  if (text != nullptr) snprintf(buf, size_t(size), "%s (0x%02X)", text, code);
  else snprintf(buf, size_t(size), "error 0x%02X", code);
  return buf;
}

int pccc_cmd_WordRangeRead(pccc_conn* c, int route, int station, uint16_t* words, int fileType, int file, int element,
                           int subElement, int count) {
  std::vector<uint8_t> body;
  if (!WordCountOk(words, count) || !KnownFileType(fileType)) return PCCC_ERR_ARGUMENT;
  PutWord(body, 0);      // packet offset
  PutWord(body, count);  // total transaction, in words
  if (!PutDataTableAddress(body, fileType, file, element, subElement)) return PCCC_ERR_ARGUMENT;
  body.push_back(uint8_t(count * 2));  // size in bytes
  return ReadWords(c, route, station, kFncWordRangeRead, body, words, count);
}

int pccc_cmd_WordRangeWrite(pccc_conn* c, int route, int station, const uint16_t* words, int fileType, int file,
                            int element, int subElement, int count) {
  std::vector<uint8_t> body;
  if (!WordCountOk(words, count) || !KnownFileType(fileType)) return PCCC_ERR_ARGUMENT;
  PutWord(body, 0);
  PutWord(body, count);
  if (!PutDataTableAddress(body, fileType, file, element, subElement)) return PCCC_ERR_ARGUMENT;
  return WriteWords(c, route, station, kFncWordRangeWrite, body, words, count);
}

int pccc_cmd_ProtectedTypedLogicalRead3AddressFields(pccc_conn* c, int route, int station, uint16_t* words,
                                                     int fileType, int file, int element, int subElement, int count) {
  std::vector<uint8_t> body;
  if (!WordCountOk(words, count) || !KnownFileType(fileType)) return PCCC_ERR_ARGUMENT;
  if (!PutSlcAddress(body, count * 2, fileType, file, element, subElement)) return PCCC_ERR_ARGUMENT;
  return ReadWords(c, route, station, kFncTypedLogicalRead3, body, words, count);
}

int pccc_cmd_ProtectedTypedLogicalWrite3AddressFields(pccc_conn* c, int route, int station, const uint16_t* words,
                                                      int fileType, int file, int element, int subElement, int count) {
  std::vector<uint8_t> body;
  if (!WordCountOk(words, count) || !KnownFileType(fileType)) return PCCC_ERR_ARGUMENT;
  if (!PutSlcAddress(body, count * 2, fileType, file, element, subElement)) return PCCC_ERR_ARGUMENT;
  return WriteWords(c, route, station, kFncTypedLogicalWrite3, body, words, count);
}

int pccc_cmd_ReadModifyWrite(pccc_conn* c, int route, int station, const pccc_plc5_address* addresses,
                             const uint16_t* andMasks, const uint16_t* orMasks, int count) {
  if (addresses == nullptr || andMasks == nullptr || orMasks == nullptr || count < 1 || count > 32)
    return PCCC_ERR_ARGUMENT;
  std::vector<uint8_t> body;
  for (int i = 0; i < count; ++i) {
    if (!PutPlc5Address(body, addresses[i])) return PCCC_ERR_ARGUMENT;
    PutWord(body, andMasks[i]);
    PutWord(body, orMasks[i]);
  }
  std::vector<uint8_t> data;
  return Transact(c, route, station, kFncReadModifyWrite, body, &data);
}
