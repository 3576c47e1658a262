// What the PLC masters, the slaves, the EtherNet/IP adapter and the web back
// end share: the control queues of the masters, the queue of requests for the
// main module, the poll length tables, and the extraction of values read into
// the point table.
#pragma once
#include <cstdint>

constexpr int kQueueEntries = 16;

// Control words (bit 15 the wanted value, bits 0-8 the point), oldest at
// entry 0, 0 marks a free entry. Used by the main loop only.
extern uint32_t rtuControlQ[kQueueEntries];
extern uint32_t tcpControlQ[kQueueEntries];
extern uint32_t df1ControlQ[kQueueEntries];

// Request words for the main module (high byte a value, low byte a point or
// request number), oldest at entry 0; taken under its own mutex.
extern uint32_t plcRequestQ[kQueueEntries];

// Per block: 0 not polled, otherwise the number of items to read.
extern int rtuPollLengthTable[32];
extern int tcpPollLengthTable[32];
extern int df1PollLengthTable[32];

// 1 when the control went to a master's queue (even if that queue was full),
// 0 when no master polls the point's block.
int PlcAddControl2Q(uint32_t word);
int AddControl2ModbusRtuQ(uint32_t word);
int AddControl2ModbusTcpQ(uint32_t word);
int AddControl2Df1Q(uint32_t word);
int AddControl2CipQ(uint32_t word);
void RemoveControlFromModbusRtuQ();
void RemoveControlFromModbusTcpQ();
void RemoveControlFromDf1Q();
// Empties a control queue.
void ClearControlQ(uint32_t* queue);

// Queues second * 256 + first (both modulo 256); a word of 0 is not queued.
void PlcAddRequest2Q(int first, int second);
// The oldest request word, or 0 when none is queued.
int PlcRemoveRequestFromQ();
// Empties the request queue (start-up; tests).
void PlcClearRequestQ();
// The request word that a PLC's block-0 request register asks for: the
// register's low byte less one (modulo 256), its high byte as the value.
void PlcQueueExchangeRequest(int requestRegister);

// Fills a poll length table for a protocol; returns the number of blocks.
int BuildPollLengthTable(int* table, int protocolCode);
// The next polled block after current (31 is followed by 0).
int FindNextPoll(const int* table, int current);
void printProtocolString(const int* table, int block);

void ExtractAnalogValues(int first, const uint16_t* words, int count);
void ExtractDigitalValues8(int first, const uint8_t* bytes, int count);
void ExtractDigitalValues16(int first, const uint16_t* words, int count, int bitOffset);
int ValueOfBitInWord(int word, int bit);
void SetExceptionResponse(int first, int count, int errorCode);
// A request that finally failed: the points first to first + count - 1
// carry its error code, and their comm-watch points count one more failed
// request (and are evaluated).
void MarkFailedPoints(int first, int count, int errorCode);
