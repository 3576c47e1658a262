#include "p2gateway/src/Df1Master.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/host/Board.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "platform/df1/Df1dConfig.h"

using namespace vesk_dbase;

const char* const df1MasterStateString[kDf1MasterStates] = {
    "sDF1_RESET",       "sDF1_WaitForRun",    "sDF1_NotUsed",        "sDF1_WaitForRestart", "sDF1_Startup",
    "sDF1_Loop",        "sDF1_Poll",          "sDF1_PollResume",     "sDF1_PollWaitForRx",  "sDF1_PollExtract",
    "sDF1_PollRetry",   "sDF1_Read",          "sDF1_ReadResume",     "sDF1_ReadWaitForRx",  "sDF1_ReadExtract",
    "sDF1_ReadRetry",   "sDF1_Write",         "sDF1_WriteResume",    "sDF1_WriteWaitForRx", "sDF1_WriteExtract",
    "sDF1_WriteRetry",  "sDF1_Terminate"};

int df1MasterState = sDF1_RESET;
int df1MasterPollBlk = 31;
int df1ControlReg = 0;
int df1ControlBlk = 0;
uint16_t df1ControlValue = 0;
uint16_t df1ControlValueAND = 0;
uint16_t df1ControlValueOR = 0;
bool df1ResetMasterReg = false, df1WriteMasterRegs = false, df1ControlWrite = false, df1ControlRead = false;
bool df1DaemonRunning = false;
int df1MasterMessage = 0;
int df1_dnode = 0, df1_file_type = 0, df1_file = 0, df1_element = 0, df1_subele = 0, df1_count = 0,
    df1_blk_protocol = 0;
uint16_t df1WordBuffer[512];
int df1ThreadErrno = 0;
std::atomic<bool> df1MessageReceived{false};
Worker df1Worker("Df1MasterManager");
pccc_conn* df1conn = nullptr;

namespace {
constexpr const char* kDaemonFolder = "/home/Vesk/Df1/";
constexpr const char* kDaemonConfigFile = "df1d_init.cfg";
constexpr const char* kClientName = "P2_DF1";
constexpr int kRequestLedDelay = 25;   // 250 ms without an answer shows 0x11
constexpr int kDaemonRetryTicks = 500;  // 5 s between starts of the daemon
// A start of the daemon's program that has not ended by then is given up:
// the program is stopped and the start counts as failed.
constexpr int kDaemonStartLimitTicks = 500;
constexpr int kKillallLimitMs = 2000;
constexpr int kMasterRegisters = 9;  // points 7-15 of block 0
constexpr int kFirstMasterPoint = 7;

int df1TimerId = -1;
int df1PrevState = -1;
int df1PollTimer = 0, df1TimeoutTimer = 0, df1RetryCounter = 0;
int df1PollTime = 0, df1RetryLimit = 0, df1Timeout = 0;
DelayedLed df1Led;  // the request LED of the port in use (5 or 6)
int df1Port = df1::kDefaultDaemonPort;
pid_t df1dStartPid = -1;
int df1dStartTicks = 0;
char errBuff[256];

// What the last write wrote, for the error codes of its points.
enum LastWrite { kWroteControl, kWroteRequestReg, kWroteMasterRegs };
int df1LastWrite = kWroteControl;

// Every change of state goes through here: it wakes the main loop for the
// next step and prints the change, except between the states of one
// transaction (Loop to WriteRetry), which the master runs through many
// times a second.
void SetDf1State(int next) {
  if (next == df1MasterState) return;
  bool inCycle = df1MasterState >= sDF1_Loop && df1MasterState <= sDF1_WriteRetry && next >= sDF1_Loop &&
                 next <= sDF1_WriteRetry;
  df1MasterState = next;
  if (!inCycle && next != df1PrevState) {
    df1PrevState = next;
    printf("Df1MasterManager state = { %s }\n", next >= 0 && next < kDf1MasterStates ? df1MasterStateString[next] : "?");
  }
  MainLoopWake();
}

void Df1Tick() {
  if (!CheckSystemTimer(df1TimerId)) return;
  if (df1PollTimer > 0) --df1PollTimer;
  if (df1TimeoutTimer > 0) --df1TimeoutTimer;
  if (df1dStartTicks > 0) --df1dStartTicks;
  df1Led.Tick();
}

bool MustStop() { return (mgrRestartMask.load() & kRestartDf1Master) || !df1Worker.Running(); }

bool PortIsDf1(int port) { return generalDbase.port[port].protocol == protocol::Df1Plc5; }

int PollMessage(int letter) {
  switch (letter) {
    case 'B': return kDf1ReadBitFileBits;
    case 'I': return kDf1ReadInputBits;
    case 'N': return kDf1ReadWords;
    case 'O': return kDf1ReadOutputBits;
    default: return kDf1ReadBits;
  }
}

// The block's station, file type, file and protocol into the command fields.
void AddressBlock(int block) {
  const AlmblockDbaseEntry& blk = almblockDbase[block];
  df1_dnode = blk.unitId & 0xFF;
  df1_file_type = PCCC_FileType(blk.registerType);
  df1_file = blk.fileNumber & 0xFFFF;
  df1_blk_protocol = blk.protocol;
}

// A request that failed: the points carry its error code, and their
// comm-watch points count one more failed request.
void MarkPoints(int first, int count) { MarkFailedPoints(first, count, df1ThreadErrno); }

// The worker's one command, by the message code; its error code.
int Df1Command() {
  if (df1conn == nullptr) return PCCC_ERR_DISCONNECTED;
  if (df1conn->connected == 0) {
    int rc = pccc_connect(df1conn, "localhost", df1Port, kClientName);
    if (rc != 0) return rc;
  }
  bool plc5 = df1_blk_protocol == protocol::Df1Plc5;
  switch (df1MasterMessage) {
    case kDf1ReadBits:
    case kDf1ReadInputBits:
    case kDf1ReadOutputBits:
    case kDf1ReadBitFileBits:
    case kDf1ReadWords: {
      int words = df1MasterMessage == kDf1ReadWords ? df1_count : (df1_subele + df1_count + 15) / 16;
      if (plc5)
        return pccc_cmd_WordRangeRead(df1conn, 0, df1_dnode, df1WordBuffer, df1_file_type, df1_file, df1_element, 0,
                                      words);
      return pccc_cmd_ProtectedTypedLogicalRead3AddressFields(df1conn, 0, df1_dnode, df1WordBuffer, df1_file_type,
                                                              df1_file, df1_element, 0, words);
    }
    case kDf1WriteControl:
      if (plc5) {
        pccc_plc5_address address;
        address.levels = 3;
        address.level[0] = 0;
        address.level[1] = df1_file;
        address.level[2] = df1_element;
        return pccc_cmd_ReadModifyWrite(df1conn, 0, df1_dnode, &address, &df1ControlValueAND, &df1ControlValueOR, 1);
      }
      return pccc_cmd_ProtectedTypedLogicalWrite3AddressFields(df1conn, 0, df1_dnode, &df1ControlValue, df1_file_type,
                                                               df1_file, df1_element, 0, 1);
    case kDf1ClearRequestReg:
    case kDf1WriteMasterRegs:
      if (plc5)
        return pccc_cmd_WordRangeWrite(df1conn, 0, df1_dnode, df1WordBuffer, df1_file_type, df1_file, df1_element, 0,
                                       df1_count);
      return pccc_cmd_ProtectedTypedLogicalWrite3AddressFields(df1conn, 0, df1_dnode, df1WordBuffer, df1_file_type,
                                                               df1_file, df1_element, 0, df1_count);
    default:
      return 4;  // no command
  }
}

void StartRequest(int next) {
  df1TimeoutTimer = df1Timeout;
  Df1LEDControl(df1Led.index, 0x11, kRequestLedDelay);
  SetDf1State(next);
  Df1ResumeThread();
}

// A wait state, once the worker has suspended again: good → extract, else
// retry, with 255 when it reported nothing.
void WaitForRx(int extract, int retry) {
  if (!df1MessageReceived.load()) {
    df1ThreadErrno = kErrorNoAnswer;
    SetDf1State(retry);
  } else if (df1ThreadErrno == 0) {
    Df1LEDControl(df1Led.index, 0x22, 0);
    SetDf1State(extract);
  } else {
    Df1LEDControl(df1Led.index, 0x33, 0);
    SetDf1State(retry);
  }
}

void Startup() {
  printf("# # # DF1 STARTING UP\n");
  df1ResetMasterReg = df1WriteMasterRegs = df1ControlWrite = df1ControlRead = false;
  df1ControlValue = 0;
  df1ControlReg = 0;
  df1ControlBlk = 0;
  int port = PortIsDf1(0) ? 0 : 1;
  df1Led.index = port == 0 ? 5 : 6;
  const SerialPortConfig& cfg = generalDbase.port[port];
  df1PollTime = cfg.pollTime;
  df1RetryLimit = cfg.retryLimit;
  df1Timeout = cfg.timeout;
  df1Port = Df1dPort();
  df1conn = pccc_new(cfg.stationId & 0xFF, cfg.timeout > 99 ? cfg.timeout / 100 : 1, 3);
  std::string device = Board().FieldPortDevice(port);
  WriteDf1dConfigFile(FieldPortSpeed(cfg.baudIndex), cfg.modeBits == 0 ? 1 : 0, df1Port, cfg.retryLimit,
                      cfg.retryLimit, 1, cfg.timeout * 10, device.c_str());
  // Busy until the worker waits for its first command.
  if (df1Worker.Start(df1Thread, nullptr)) {
    df1PollTimer = df1PollTime;
    SetDf1State(sDF1_Loop);
  } else {
    pccc_free(df1conn);  // the next pass starts over
    df1conn = nullptr;
  }
}

// Loop while the daemon has not been started: one start every 5 s. The
// start returns at once; the passes that follow look for its end.
void StartDaemon() {
  if (df1dStartPid > 0) {
    int rc = PollProcess_df1d();
    if (rc == 1 && df1dStartTicks > 0) return;
    if (rc == 1) {
      printf("df1d start did not end in time, stopped\n");
      StopHelper(df1dStartPid, 100);
      df1dStartPid = -1;
      rc = -1;
    }
    if (rc == 0) {
      df1DaemonRunning = true;
      DF1_InitConnection(df1conn);  // the worker connects by itself when this fails
    } else {
      StopProcess_df1d();  // ends a daemon that may be half started
    }
    df1PollTimer = kDaemonRetryTicks;
    MainLoopWake();
    return;
  }
  if (df1PollTimer != 0) return;
  if (StartProcess_df1d() != 0) {
    StopProcess_df1d();
    df1PollTimer = kDaemonRetryTicks;
  }
}

void Loop() {
  if (MustStop()) {
    SetDf1State(sDF1_Terminate);
    return;
  }
  if (!df1DaemonRunning) {
    StartDaemon();
    return;
  }
  if (df1PollTimer != 0) return;
  if (!df1ControlWrite && !df1ControlRead) {
    uint32_t head = df1ControlQ[0];
    if (head != 0) {
      df1ControlReg = int(head & 0x1FF);
      df1ControlBlk = df1ControlReg / kPointsPerBlock;
      df1ControlValue = (head & 0x8000) ? 1 : 0;
      const AlarmDbaseEntry& cfg = alarmDbase[df1ControlReg];
      int p = almblockDbase[df1ControlBlk].protocol;
      if (cfg.enabled != 0 && cfg.type == point_type::PlcBit && (p == protocol::Df1Plc5 || p == protocol::Df1Slc500))
        df1ControlRead = true;
      RemoveControlFromDf1Q();  // a control that is not taken is dropped
    } else if (df1MasterPollBlk == 0) {
      // One write of the master registers follows a poll of block 0.
      df1WriteMasterRegs = !df1WriteMasterRegs;
    }
  }
  if (df1ControlWrite) {
    SetDf1State(sDF1_Write);
  } else if (df1ControlRead) {
    SetDf1State(sDF1_Read);
  } else if (df1ResetMasterReg || df1WriteMasterRegs) {
    SetDf1State(sDF1_Write);
  } else {
    df1MasterPollBlk = FindNextPoll(df1PollLengthTable, df1MasterPollBlk);
    SetDf1State(sDF1_Poll);
  }
  df1RetryCounter = df1RetryLimit;
}

void Poll() {
  df1PollTimer = df1PollTime;
  const AlmblockDbaseEntry& blk = almblockDbase[df1MasterPollBlk];
  AddressBlock(df1MasterPollBlk);
  // An analog block reads a word per point, whatever its letter: a bit read
  // takes only the words that its bits cover.
  df1MasterMessage = blk.kind == 1 ? kDf1ReadWords : PollMessage(blk.registerType);
  df1_count = df1PollLengthTable[df1MasterPollBlk];
  df1_element = blk.startRegister & 0xFFFF;
  df1_subele = blk.bitOffset & 0xFF;
  SetDf1State(sDF1_PollResume);
}

int PolledPoints() {
  return almblockDbase[df1MasterPollBlk].kind == 2 ? df1_count * 16 : df1_count;
}

void PollExtract() {
  const AlmblockDbaseEntry& blk = almblockDbase[df1MasterPollBlk];
  int first = df1MasterPollBlk * kPointsPerBlock;
  int count = PolledPoints();
  switch (blk.kind) {
    case 1: ExtractAnalogValues(first, df1WordBuffer, count); break;
    case 2: ExtractDigitalValues16(first, df1WordBuffer, count, 0); break;
    case 0: ExtractDigitalValues16(first, df1WordBuffer, count, df1_subele); break;
    default: break;
  }
  if (df1MasterPollBlk != 0) {
    IOProcessUpdatedRegisters(first, count);
  } else {
    int request;
    {
      AlarmDataLock lock;
      request = alarmData[0].value;
    }
    if ((request & 0xFF) != 0) {
      PlcQueueExchangeRequest(request);
      df1ResetMasterReg = true;
    }
  }
  df1PollTimer = df1PollTime;
  SetDf1State(sDF1_Loop);
}

void Read() {
  df1ControlRead = false;
  const AlmblockDbaseEntry& blk = almblockDbase[df1ControlBlk];
  AddressBlock(df1ControlBlk);
  int bit = blk.bitOffset + df1ControlReg % kPointsPerBlock;
  df1_element = (blk.startRegister + bit / 16) & 0xFFFF;
  df1_subele = bit % 16;
  uint16_t mask = uint16_t(1u << df1_subele);
  if (df1ControlValue) {
    df1ControlValueAND = 0xFFFF;
    df1ControlValueOR = mask;
  } else {
    df1ControlValueAND = uint16_t(~mask);
    df1ControlValueOR = 0;
  }
  df1_count = 1;
  df1MasterMessage = kDf1ReadBits;
  SetDf1State(sDF1_ReadResume);
}

void ReadExtract() {
  ExtractDigitalValues16(df1ControlReg, df1WordBuffer, 1, df1_subele);  // its error code becomes 0
  IOProcessUpdatedRegisters(df1ControlReg, 1);
  df1ControlWrite = true;
  df1ControlValue = uint16_t((df1WordBuffer[0] & df1ControlValueAND) | df1ControlValueOR);
  df1PollTimer = df1PollTime;
  SetDf1State(sDF1_Loop);
}

void Write() {
  df1PollTimer = df1PollTime;
  if (df1ControlWrite) {
    df1ControlWrite = false;
    df1LastWrite = kWroteControl;
    df1MasterMessage = kDf1WriteControl;  // at the address the read left
  } else if (df1ResetMasterReg) {
    df1ResetMasterReg = false;
    df1LastWrite = kWroteRequestReg;
    AddressBlock(0);
    df1_element = almblockDbase[0].startRegister & 0xFFFF;
    df1_count = 1;
    df1WordBuffer[0] = 0;
    df1MasterMessage = kDf1ClearRequestReg;
  } else if (df1WriteMasterRegs) {
    df1LastWrite = kWroteMasterRegs;  // the flag stays: Loop clears it
    AddressBlock(0);
    df1_element = (almblockDbase[0].startRegister + kFirstMasterPoint) & 0xFFFF;
    df1_count = kMasterRegisters;
    AlarmDataLock lock;
    for (int i = 0; i < kMasterRegisters; ++i) df1WordBuffer[i] = uint16_t(alarmData[kFirstMasterPoint + i].value);
    df1MasterMessage = kDf1WriteMasterRegs;
  } else {
    SetDf1State(sDF1_Loop);
    return;
  }
  SetDf1State(sDF1_WriteResume);
}

// The points a write wrote: the control's point, the request register
// (point 0) or the master registers (points 7-15).
void WrittenPoints(int* first, int* count) {
  switch (df1LastWrite) {
    case kWroteControl: *first = df1ControlReg, *count = 1; break;
    case kWroteRequestReg: *first = 0, *count = 1; break;
    default: *first = kFirstMasterPoint, *count = kMasterRegisters; break;
  }
}

void WriteExtract() {
  int first, count;
  WrittenPoints(&first, &count);
  {
    AlarmDataLock lock;
    for (int p = first; p < first + count; ++p) alarmData[p].errorCode = 0;
  }
  df1PollTimer = df1PollTime;
  SetDf1State(sDF1_Loop);
}

void Terminate() {
  if (df1Worker.Needed()) {
    df1Worker.Stop();  // resumed once, it sees the flag and leaves its loop
    return;
  }
  if (df1Worker.Running()) return;
  if (df1dStartPid > 0) {
    StopHelper(df1dStartPid, 100);
    df1dStartPid = -1;
  }
  StopProcess_df1d();
  df1DaemonRunning = false;
  SetDf1State(sDF1_RESET);
  Df1LEDControl(df1Led.index, 0, 0);
  printf("# # # Df1 shutting down\n");
}

void ResetDf1Master() {
  if (!df1Worker.Running()) df1Worker.Reset();
  df1MasterState = sDF1_RESET;
  df1PrevState = -1;
  df1TimerId = -1;
  df1MasterPollBlk = 31;
  df1PollTimer = df1TimeoutTimer = df1RetryCounter = 0;
  df1Led = DelayedLed{};
  df1Led.index = 5;
  df1ResetMasterReg = df1WriteMasterRegs = df1ControlWrite = df1ControlRead = false;
  df1DaemonRunning = false;
  df1dStartPid = -1;
}
const ManagerStateReset reset(ResetDf1Master);

}  // namespace

int Df1dPort() { return HostSettingInt("df1d.port", df1::kDefaultDaemonPort); }

int PCCC_FileType(int letter) {
  switch (letter) {
    case 'B': return PCCC_FILE_BIT;
    case 'I': return PCCC_FILE_INPUT;
    case 'N': return PCCC_FILE_INTEGER;
    case 'O': return PCCC_FILE_OUTPUT;
    default: return PCCC_FILE_INTEGER;
  }
}

void Df1LEDControl(int led, int code, int delay) {
  df1Led.Set(led, code, delay);
}

int WriteDf1dConfigFile(int speed, int checksumCrc, int port, int enqRetries, int nakRetries, int duplicateDetect,
                        int timeoutMs, const char* device) {
  df1::DaemonConfig c;
  c.speed = speed;
  c.crc = checksumCrc;
  c.port = port;
  c.enqRetries = enqRetries;
  c.nakRetries = nakRetries;
  c.duplicateDetect = duplicateDetect;
  c.timeoutMs = timeoutMs;
  c.device = device;
  std::string text = df1::FormatDaemonConfig(c);
  // The daemon reads its configuration beside its own program: on a fresh
  // root that folder is made first, as the block files' folder is.
  std::string folder = HostPath(kDaemonFolder);
  std::string path = folder + kDaemonConfigFile;
  if (platform::MakeFolders(folder, 0755) &&
      platform::WriteFileAtomically(path, text.data(), text.size(), 0644))
    return 0;
  printf("Cannot write file %s: %s\n", path.c_str(), strerror(errno));
  return -1;
}

int StartProcess_df1d() {
  df1dStartPid = StartHelper("df1d", {});
  if (df1dStartPid < 0) return -1;
  df1dStartTicks = kDaemonStartLimitTicks;
  return 0;
}

int PollProcess_df1d() {
  if (df1dStartPid <= 0) return -1;
  int status = -1;
  if (!ReapHelper(df1dStartPid, &status)) return 1;
  df1dStartPid = -1;
  return status == 0 ? 0 : -1;
}

int StopProcess_df1d() {
  RunHelperBounded("killall", {"df1d"}, kKillallLimitMs);
  return 1;
}

int DF1_InitConnection(pccc_conn* conn) {
  int rc = pccc_connect(conn, "localhost", df1Port, kClientName);
  if (rc <= 0) return 1;
  pccc_errstr(conn, rc, errBuff, 255);
  printf("DF1 connection: %s\n", errBuff);
  return -1;
}

int DF1_CloseConnection(pccc_conn* conn) {
  int rc = pccc_close(conn);
  if (rc < 1) return 1;
  pccc_errstr(conn, rc, errBuff, 255);
  printf("DF1 close: %s\n", errBuff);
  return -1;
}

void Df1ResumeThread() {
  df1MessageReceived.store(false, std::memory_order_relaxed);
  df1Worker.Resume();
}

void* df1Thread(void*) {
  while (df1Worker.Needed()) {
    if (!df1Worker.Suspend()) break;
    df1ThreadErrno = Df1Command();
    df1MessageReceived.store(true, std::memory_order_relaxed);
  }
  DF1_CloseConnection(df1conn);
  pccc_free(df1conn);
  df1conn = nullptr;
  return nullptr;  // the worker then clears its running flag and suspends
}

void Df1MasterManagerInit() {
  printf("= = = Df1MasterManagerInit.\n");
  ResetDf1Master();
  df1TimerId = CreateSystemTimer(kTimer10Ms);
  RemoveStaleTemporaryFiles(std::string(kDaemonFolder) + kDaemonConfigFile);
  StopProcess_df1d();  // a daemon left from an earlier run
  df1DaemonRunning = false;
  mgrRestartBitsPresent |= kRestartDf1Master;
}

void Df1MasterManager() {
  Df1Tick();
  if (df1Worker.Busy()) return;
  switch (df1MasterState) {
    case sDF1_RESET:
      ClearControlQ(df1ControlQ);
      mgrRestartMask &= ~kRestartDf1Master;
      SetDf1State(sDF1_WaitForRun);
      break;
    case sDF1_WaitForRun:
      if (mgrRestartMask.load() & kRestartDf1Master) {
        SetDf1State(sDF1_RESET);
      } else if (moduleMode.load() == kModeRun) {
        bool used = (PortIsDf1(0) || PortIsDf1(1)) && BuildPollLengthTable(df1PollLengthTable, protocol::Df1Plc5) > 0;
        if (used) df1MasterPollBlk = 31;
        SetDf1State(used ? sDF1_Startup : sDF1_NotUsed);
      }
      break;
    case sDF1_NotUsed:
      printf("- - - DF1 not used\n");
      SetDf1State(sDF1_WaitForRestart);
      break;
    case sDF1_WaitForRestart:
      if (mgrRestartMask.load() & kRestartDf1Master) SetDf1State(sDF1_RESET);
      break;
    case sDF1_Startup:
      Startup();
      break;
    case sDF1_Loop:
      Loop();
      break;
    case sDF1_Poll:
      Poll();
      break;
    case sDF1_PollResume:
    case sDF1_ReadResume:
    case sDF1_WriteResume:
      StartRequest(df1MasterState + 1);
      break;
    case sDF1_PollWaitForRx:
      WaitForRx(sDF1_PollExtract, sDF1_PollRetry);
      break;
    case sDF1_PollExtract:
      PollExtract();
      break;
    case sDF1_PollRetry:
      // A failed poll is not repeated.
      if (MustStop()) {
        SetDf1State(sDF1_Terminate);
        break;
      }
      MarkPoints(df1MasterPollBlk * kPointsPerBlock, PolledPoints());
      df1PollTimer = df1PollTime;
      SetDf1State(sDF1_Loop);
      break;
    case sDF1_Read:
      Read();
      break;
    case sDF1_ReadWaitForRx:
      WaitForRx(sDF1_ReadExtract, sDF1_ReadRetry);
      break;
    case sDF1_ReadExtract:
      ReadExtract();
      break;
    case sDF1_ReadRetry:
      if (MustStop()) {
        SetDf1State(sDF1_Terminate);
        break;
      }
      df1PollTimer = df1PollTime;
      if (df1RetryCounter > 0) {
        --df1RetryCounter;
        SetDf1State(sDF1_ReadResume);
      } else {
        SetDf1State(sDF1_Loop);  // the control is given up; no point is marked
      }
      break;
    case sDF1_Write:
      Write();
      break;
    case sDF1_WriteWaitForRx:
      WaitForRx(sDF1_WriteExtract, sDF1_WriteRetry);
      break;
    case sDF1_WriteExtract:
      WriteExtract();
      break;
    case sDF1_WriteRetry: {
      // A failed write is not repeated.
      if (MustStop()) {
        SetDf1State(sDF1_Terminate);
        break;
      }
      int first, count;
      WrittenPoints(&first, &count);
      MarkPoints(first, count);
      df1PollTimer = df1PollTime;
      SetDf1State(sDF1_Loop);
      break;
    }
    case sDF1_Terminate:
      Terminate();
      break;
    default:
      SetDf1State(sDF1_RESET);
      break;
  }
}
