// PCCC client: sends PCCC commands to PLC-5 and SLC 500 data tables through
// the DF1 daemon, over a TCP connection to the daemon.
//
// Every call returns 0 on success and a non-zero error code otherwise. The
// codes fit in one byte:
//   - the PLC's status (STS) byte as it answered: remote errors in the high
//     nibble, local errors in the low nibble (0x10 illegal command, 0x50
//     addressing problem, 0x70 processor in program mode ...);
//   - with STS 0xF0, the extended status (EXT STS) 0x01-0x0F as 0xD1-0xDF
//     and 0x10-0x1B as 0xE0-0xEB (other extended codes as 0xF0);
//   - the line's failures: PCCC_ERR_SHORT, PCCC_ERR_CHECKSUM,
//     PCCC_ERR_NO_RESPONSE;
//   - PCCC_ERR_DISCONNECTED when no connection to the daemon is open, or it
//     broke (the handle then shows no open connection), and
//     PCCC_ERR_ARGUMENT for arguments the commands cannot carry.
// Commands wait at most the handle's time-out for the daemon's answer.
#pragma once
#include <cstdint>

#include "platform/df1/DaemonWire.h"

constexpr int PCCC_OK = 0;
constexpr int PCCC_ERR_DISCONNECTED = 0x04;  // local status: local port disconnected
constexpr int PCCC_ERR_ARGUMENT = 0xD1;      // a field has an illegal value
constexpr int PCCC_ERR_SHORT = 0xFD;         // the reply holds fewer bytes than asked for
constexpr int PCCC_ERR_CHECKSUM = 0xFE;      // the line kept failing its block check
constexpr int PCCC_ERR_NO_RESPONSE = 0xFF;   // the PLC (or the daemon) did not answer

// Data table file types.
constexpr int PCCC_FILE_BIT = 1;      // B
constexpr int PCCC_FILE_INTEGER = 5;  // N
constexpr int PCCC_FILE_OUTPUT = 7;   // O: always file 0
constexpr int PCCC_FILE_INPUT = 8;    // I: always file 1

// The most words one command reads or writes.
constexpr int PCCC_MAX_WORDS = 120;

// The handle of one client. Its first field is 0 while no connection to the
// daemon is open.
struct pccc_conn {
  int connected = 0;
  int fd = -1;
  int station = 0;          // own station number, the SRC of every command
  int timeoutSeconds = 1;
  int unansweredLimit = 0;  // commands in a row the daemon left unanswered before the connection is dropped
  int unanswered = 0;
  uint16_t tns = 0;
  df1::WireReader reader;
};

// A PLC-5 logical binary address: up to four levels (data table 0, file,
// element, sub-element).
struct pccc_plc5_address {
  int levels = 0;
  int level[4] = {};
};

// own station (0-254), time-out in seconds (at least 1), the number of
// commands in a row without any answer from the daemon after which the
// connection is dropped (0: never), so that the next command connects again.
pccc_conn* pccc_new(int station, int timeoutSeconds, int unansweredLimit);
// Connects to the daemon at host ("localhost" or a dotted IPv4 address) and
// port and introduces the client by name. Does not wait for the daemon.
int pccc_connect(pccc_conn* conn, const char* host, int port, const char* name);
int pccc_close(pccc_conn* conn);
void pccc_free(pccc_conn* conn);
// The text of an error code into buf (at most size bytes with its end); buf.
char* pccc_errstr(pccc_conn* conn, int code, char* buf, int size);

// The commands take: the handle, the route (0: the daemon's own line; no
// other route exists), the PLC's station, the words, the file type, the
// file number, the element, the sub-element and the number of words.
// PLC-5 word range read and write.
int pccc_cmd_WordRangeRead(pccc_conn* conn, int route, int station, uint16_t* words, int fileType, int file,
                           int element, int subElement, int count);
int pccc_cmd_WordRangeWrite(pccc_conn* conn, int route, int station, const uint16_t* words, int fileType, int file,
                            int element, int subElement, int count);
// SLC 500 protected typed logical read and write with three address fields.
int pccc_cmd_ProtectedTypedLogicalRead3AddressFields(pccc_conn* conn, int route, int station, uint16_t* words,
                                                     int fileType, int file, int element, int subElement, int count);
int pccc_cmd_ProtectedTypedLogicalWrite3AddressFields(pccc_conn* conn, int route, int station, const uint16_t* words,
                                                      int fileType, int file, int element, int subElement, int count);
// PLC-5 read-modify-write: for each of count addresses, the PLC clears the
// bits that are 0 in the AND mask and then sets the bits of the OR mask.
int pccc_cmd_ReadModifyWrite(pccc_conn* conn, int route, int station, const pccc_plc5_address* addresses,
                             const uint16_t* andMasks, const uint16_t* orMasks, int count);
