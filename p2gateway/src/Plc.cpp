#include "p2gateway/src/Plc.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/io.h"

using namespace vesk_dbase;

uint32_t rtuControlQ[kQueueEntries];
uint32_t tcpControlQ[kQueueEntries];
uint32_t df1ControlQ[kQueueEntries];
uint32_t plcRequestQ[kQueueEntries];
int rtuPollLengthTable[32];
int tcpPollLengthTable[32];
int df1PollLengthTable[32];

namespace {
std::mutex plcRequestMutex;

void AddToQueue(uint32_t* q, uint32_t word) {
  for (int i = 0; i < kQueueEntries; ++i) {
    if (q[i] == word) return;  // the same control is already waiting
    if (q[i] == 0) {
      q[i] = word;
      return;
    }
  }
}

void RemoveHead(uint32_t* q) {
  memmove(q, q + 1, sizeof(uint32_t) * (kQueueEntries - 1));
  q[kQueueEntries - 1] = 0;
}

bool Matches(int blockProtocol, int wanted) {
  if (blockProtocol == wanted) return true;
  bool df1 = wanted == protocol::Df1Plc5 || wanted == protocol::Df1Slc500;
  return df1 && (blockProtocol == protocol::Df1Plc5 || blockProtocol == protocol::Df1Slc500);
}

const char* ProtocolName(int p) {
  switch (p) {
    case 0: return "RTU_S";
    case 8: return "RTU_M";
    case 14: return "PLC 5";
    case 15: return "SLC500";
    case 129: return "TCP_S";
    case 134: return "CIP_A";
    case 135: return "CIP_T";
    case 137: return "TCP_M";
    default: return "unknown";
  }
}

// Runs store(entry, i) for the points first + i that lie in the table, each
// under the lock, and clears their error codes; a comm-watch point gets 0,
// so a good read restarts its count of failed polls.
template <typename Store>
void Extract(int first, int count, Store store) {
  for (int i = 0; i < count; ++i) {
    int p = first + i;
    if (p < 0 || p >= kPointCount) continue;
    AlarmDataLock lock;
    if (commWatchLocation[p] != 0) alarmData[p].value = 0;
    else alarmData[p].value = store(p, i);
    alarmData[p].errorCode = 0;
  }
}
}  // namespace

int AddControl2ModbusRtuQ(uint32_t word) {
  AddToQueue(rtuControlQ, word);
  return 1;
}
int AddControl2ModbusTcpQ(uint32_t word) {
  AddToQueue(tcpControlQ, word);
  return 1;
}
int AddControl2Df1Q(uint32_t word) {
  AddToQueue(df1ControlQ, word);
  return 1;
}
// EtherNet/IP blocks take the value directly.
int AddControl2CipQ(uint32_t) { return 0; }
void RemoveControlFromModbusRtuQ() { RemoveHead(rtuControlQ); }
void RemoveControlFromModbusTcpQ() { RemoveHead(tcpControlQ); }
void RemoveControlFromDf1Q() { RemoveHead(df1ControlQ); }
void ClearControlQ(uint32_t* queue) { memset(queue, 0, sizeof(uint32_t) * kQueueEntries); }

int PlcAddControl2Q(uint32_t word) {
  int block = int(word & 0x1FF) / kPointsPerBlock;
  switch (almblockDbase[block].protocol) {
    case protocol::RtuMaster: return AddControl2ModbusRtuQ(word);
    case protocol::TcpMaster: return AddControl2ModbusTcpQ(word);
    case protocol::Df1Plc5:
    case protocol::Df1Slc500: return AddControl2Df1Q(word);
    case protocol::Cip: return AddControl2CipQ(word);
    default: return 0;
  }
}

void PlcAddRequest2Q(int first, int second) {
  uint32_t word = uint32_t(second & 0xFF) * 256 + uint32_t(first & 0xFF);
  if (word == 0) return;
  std::lock_guard<std::mutex> lock(plcRequestMutex);
  for (auto& entry : plcRequestQ) {
    if (entry == 0) {
      entry = word;
      systemStatusFlags[kStatusPlcRequestQueued] = 1;
      return;
    }
  }
}

int PlcRemoveRequestFromQ() {
  std::lock_guard<std::mutex> lock(plcRequestMutex);
  uint32_t word = plcRequestQ[0];
  if (word != 0) RemoveHead(plcRequestQ);
  if (plcRequestQ[0] == 0) systemStatusFlags[kStatusPlcRequestQueued] = 0;
  return int(word);
}

void PlcClearRequestQ() {
  std::lock_guard<std::mutex> lock(plcRequestMutex);
  memset(plcRequestQ, 0, sizeof plcRequestQ);
  systemStatusFlags[kStatusPlcRequestQueued] = 0;
}

void PlcQueueExchangeRequest(int requestRegister) {
  PlcAddRequest2Q(((requestRegister & 0xFF) - 1) & 0xFF, (requestRegister >> 8) & 0xFF);
}

int BuildPollLengthTable(int* table, int protocolCode) {
  memset(table, 0, sizeof(int) * kAlarmBlocks);
  int blocks = 0;
  if (Matches(almblockDbase[0].protocol, protocolCode)) {
    table[0] = 1;  // the request register, whatever the points
    ++blocks;
  }
  for (int b = 1; b < kAlarmBlocks; ++b) {
    if (!Matches(almblockDbase[b].protocol, protocolCode)) continue;
    int highest = -1;
    for (int i = 0; i < kPointsPerBlock; ++i)
      if (alarmDbase[b * kPointsPerBlock + i].enabled != 0) highest = i;
    if (highest < 0) continue;
    table[b] = almblockDbase[b].kind == 2 ? 1 : highest + 1;
    ++blocks;
  }
  for (int b = 1; b < kAlarmBlocks; ++b)
    if (table[b] != 0) printProtocolString(table, b);
  return blocks;
}

void printProtocolString(const int* table, int block) {
  printf("Block %d length %d uses protocol %s\n", block, table[block], ProtocolName(almblockDbase[block].protocol));
}

int FindNextPoll(const int* table, int current) {
  int b = current;
  for (int step = 0; step < kAlarmBlocks; ++step) {
    b = (b + 1) % kAlarmBlocks;
    if (table[b] != 0) return b;
  }
  return current;
}

void ExtractAnalogValues(int first, const uint16_t* words, int count) {
  Extract(first, count, [words](int p, int i) {
    int w = words[i];
    return alarmDbase[p].isSigned == 1 && (w & 0x8000) ? w - 65536 : w;
  });
}

void ExtractDigitalValues8(int first, const uint8_t* bytes, int count) {
  Extract(first, count, [bytes](int, int i) { return int(bytes[i]); });
}

void ExtractDigitalValues16(int first, const uint16_t* words, int count, int bitOffset) {
  Extract(first, count, [words, bitOffset](int, int i) {
    int bit = bitOffset + i;
    return ValueOfBitInWord(words[bit / 16], bit % 16);
  });
}

int ValueOfBitInWord(int word, int bit) { return bit < 0 || bit > 15 ? 0 : (word >> bit) & 1; }

void SetExceptionResponse(int first, int count, int errorCode) {
  for (int p = first; p < first + count; ++p) {
    if (p < 0 || p >= kPointCount) continue;
    AlarmDataLock lock;
    alarmData[p].errorCode = commWatchLocation[p] != 0 ? 0 : uint32_t(errorCode);
  }
}

void MarkFailedPoints(int first, int count, int errorCode) {
  for (int p = first; p < first + count; ++p) {
    if (p < 0 || p >= kPointCount) continue;
    {
      AlarmDataLock lock;
      alarmData[p].errorCode = uint32_t(errorCode);
    }
    if (commWatchLocation[p] != 0) IncrementRegisterValue(p);
  }
}
