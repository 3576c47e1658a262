// The DF1 master: when a field serial port is set to protocol 14 it polls
// the PLC-5 and SLC 500 controllers on that line for the points of every
// block of protocol 14 or 15, writes the main module's controls to them
// (a read of the word that holds the bit, then a write) and exchanges
// block 0 with its PLC. The line itself belongs to the DF1 daemon df1d: the
// master writes the daemon's configuration file, starts it, and sends PCCC
// commands to it through the PCCC client.
#pragma once
#include <atomic>
#include <cstdint>

#include "p2gateway/src/Worker.h"
#include "platform/pccc/Pccc.h"

enum Df1MasterState {
  sDF1_RESET,
  sDF1_WaitForRun,
  sDF1_NotUsed,
  sDF1_WaitForRestart,
  sDF1_Startup,
  sDF1_Loop,
  sDF1_Poll,
  sDF1_PollResume,
  sDF1_PollWaitForRx,
  sDF1_PollExtract,
  sDF1_PollRetry,
  sDF1_Read,
  sDF1_ReadResume,
  sDF1_ReadWaitForRx,
  sDF1_ReadExtract,
  sDF1_ReadRetry,
  sDF1_Write,
  sDF1_WriteResume,
  sDF1_WriteWaitForRx,
  sDF1_WriteExtract,
  sDF1_WriteRetry,
  sDF1_Terminate,
  kDf1MasterStates
};

// Message codes of df1MasterMessage.
enum Df1Message {
  kDf1ReadBits = 0,         // bit reads (also 4, 5, 6): 1 word, or 2 when the bits cross a word
  kDf1WriteControl = 1,     // the control's word
  kDf1ClearRequestReg = 2,  // block 0's request register = 0
  kDf1WriteMasterRegs = 3,  // points 7-15 to block 0's element + 7
  kDf1ReadInputBits = 4,
  kDf1ReadOutputBits = 5,
  kDf1ReadBitFileBits = 6,
  kDf1ReadWords = 7,        // word reads of count words
};

extern int df1MasterState;
extern const char* const df1MasterStateString[kDf1MasterStates];
extern int df1MasterPollBlk;
extern int df1ControlReg;
extern int df1ControlBlk;
extern uint16_t df1ControlValue;
extern uint16_t df1ControlValueAND;
extern uint16_t df1ControlValueOR;
extern bool df1ResetMasterReg, df1WriteMasterRegs, df1ControlWrite, df1ControlRead;
extern bool df1DaemonRunning;

// Hand-over to the worker, written only while it is suspended.
extern int df1MasterMessage;
extern int df1_dnode, df1_file_type, df1_file, df1_element, df1_subele, df1_count, df1_blk_protocol;
extern uint16_t df1WordBuffer[512];
// Results, read only after it has suspended again.
extern int df1ThreadErrno;
extern std::atomic<bool> df1MessageReceived;
extern Worker df1Worker;
extern pccc_conn* df1conn;

void Df1MasterManagerInit();
void Df1MasterManager();
void* df1Thread(void*);
void Df1ResumeThread();
// The data table file type of a block's letter (byte 1).
int PCCC_FileType(int letter);
void Df1LEDControl(int led, int code, int delay);
// Writes the daemon's configuration file: 0 written, -1 not.
int WriteDf1dConfigFile(int speed, int checksumCrc, int port, int enqRetries, int nakRetries, int duplicateDetect,
                        int timeoutMs, const char* device);
// Starts the daemon's program without waiting for it: 0 started (see
// PollProcess_df1d), -1 when it was not run.
int StartProcess_df1d();
// The started program: 1 while it runs, 0 when it ended with status 0, -1
// when it ended otherwise.
int PollProcess_df1d();
// Ends the daemon ("killall df1d"); 1.
int StopProcess_df1d();
int DF1_InitConnection(pccc_conn* conn);
int DF1_CloseConnection(pccc_conn* conn);
// The TCP port the daemon serves and the client connects to (setting
// "df1d.port", 10505 by default).
int Df1dPort();
