#include "p2gateway/src/CipManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sys/types.h>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "platform/cip/CipApi.h"

using namespace vesk_dbase;

const char* const cipManagerStateString[kCipManagerStates] = {
    "sCIP_RESET",     "sCIP_WaitForRun",     "sCIP_NotUsed",         "sCIP_WaitForRestart", "sCIP_Startup",
    "sCIP_Loop",      "sCIP_Terminate",      "sCIP_CleanupNetwork",  "sCIP_CleanupSessions", "sCIP_Cleanup"};
int cipManagerState = sCIP_RESET;
int oldCipManagerState = -1;

uint8_t alarmDataNI[32];
uint8_t configData[10];
uint8_t heartbeatData[2];
uint8_t explicitData[32];
uint8_t alarmDataB[kAlarmDataBBlockBytes + 62];
uint8_t alarmDataN[kAlarmDataNBlockBytes + 448];
uint8_t alarmDataC[1024];

int assemblyMapB[20];
int assemblyMapN[20];
int almblockUpdated[32];

Worker cipWorker("CipThread");
std::atomic<int> cipNewLedState{0xF000};
int cipLedTimer = 0;
int cipLedTimerId = -1;

namespace {

constexpr int kCipLed = 4;
constexpr int kNoLedChange = 0xF000;
constexpr int kLedDataTicks = 100;  // 0x22 for one second after the last data
constexpr int kSerialNumberBase = 850000000;
constexpr int kDefaultInputInstance = 101;
constexpr int kConfigInstance = 102;
constexpr int kFixedInstances = 16;
// A network start-up that failed is tried again 2 s after the last began,
// and the ping of the gateway before it is given 3 s.
constexpr int kStartupRetryTicks = 200;
constexpr int kPingLimitTicks = 300;

// Blocks covered by instances 301 + k and 201 + k; a bit assembly has 2
// bytes per block, an INT assembly 32.
constexpr int kCoveredB[kFixedInstances] = {1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 8, 8, 12, 12, 16, 32};
constexpr int kCoveredN[kFixedInstances] = {1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 8, 8, 12, 12, 15, 15};
constexpr int kBytesPerBlockB = 2;
constexpr int kBytesPerBlockN = 32;
static_assert(kBytesPerBlockB * 31 + kBytesPerBlockB * 32 <= int(sizeof alarmDataB), "room for 316 at block 31");
static_assert(kBytesPerBlockN * 31 + kBytesPerBlockN * 15 <= int(sizeof alarmDataN), "room for 215 at block 31");
constexpr int kDynamicWords = int(sizeof alarmDataC) / 2;

// A fixed instance without a block keeps its data here, apart from
// everything else; nothing reads it.
uint8_t scratchB[kFixedInstances][kBytesPerBlockB * 32];
uint8_t scratchN[kFixedInstances][kBytesPerBlockN * 15];

// Start-up: the ping of the gateway runs while the main loop goes on.
enum StartupPhase { kStartupBegin, kStartupPinging };
int startupPhase = kStartupBegin;
pid_t pingPid = -1;
int pingTicks = 0;
int startupHoldoff = 0;
char addressText[16], netmaskText[16], gatewayText[16];

int nextApplicationBlock = 0;  // the application step's block, EtherNet/IP thread only

bool IsCipBlock(int b) { return almblockDbase[b].protocol == protocol::Cip; }
bool Within(int v, int low, int high) { return v >= low && v <= high; }

void SetState(int next) {
  if (next == cipManagerState) return;
  cipManagerState = next;
  MainLoopWake();
}

void FormatAddress(char* text, const uint8_t* a) { snprintf(text, 16, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]); }

// Words of a dynamic instance: the start register of the last block naming
// it, + 16 for an analog block, + 1 otherwise; 0 when no block names it.
int DynamicAssemblyWords(int instance) {
  int words = 0;
  for (int b = 0; b < kCipBlocks; ++b) {
    const AlmblockDbaseEntry& blk = almblockDbase[b];
    if (!IsCipBlock(b) || blk.fileNumber != instance) continue;
    words = blk.startRegister + (blk.kind == 1 ? 16 : 1);
  }
  return words;
}

uint16_t WordAt(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Sets almblockUpdated (received data) or clears the comm-watch points
// (unmodified data) of the blocks an instance covers.
template <typename F>
void ForEachBlockOfInstance(int instance, F f) {
  int first = kNoBlock, count = 0;
  GetBlocksAllocatedToThisAssembly(instance, &first, &count);
  if (first > 31 || count <= 0 || !ValidInstanceNumber(instance)) return;
  for (int b = first; b < first + count && b < kCipBlocks; ++b)
    if (IsCipBlock(b) && almblockDbase[b].fileNumber == instance) f(b);
}

void PingGatewayStopped() {
  if (pingPid > 0) StopHelper(pingPid, 0);
  pingPid = -1;
}

// Steps 4-8 of the start-up: the stack's configuration, its objects and its
// sockets. False when the sockets could not be opened (the interface has no
// address yet, or the ports are taken); the objects are then released.
bool StartNetwork() {
  configureNetworkInterface(addressText, netmaskText, gatewayText);
  uint8_t mac[6] = {};  // all zero when the interface's address file cannot be read
  char text[64];
  unsigned m[6];
  if (GetMacAddress(plcNetwork, text, sizeof text) > 0 &&
      sscanf(text, "%2x:%2x:%2x:%2x:%2x:%2x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]) == 6)
    for (int i = 0; i < 6; ++i) mac[i] = uint8_t(m[i]);
  configureMACAddress(mac);
  setDeviceSerialNumber(moduleHwFwInfo.serialNumber + uint32_t(kSerialNumberBase));
  static std::mt19937 random{std::random_device{}()};
  if (CIP_Init(uint16_t(random())) != 0) return false;
  // The sockets listen on the interface's own address, never on every address.
  char ip[32];
  bool ok = GetIpAddress(plcNetwork, ip, sizeof ip) > 0 && configureListenAddress(ip) == 0 && NetworkHandler_Init() == 0;
  if (!ok) shutdownCIP();
  return ok;
}

void Startup() {
  if (mgrRestartMask.load() & kRestartCip) {  // PROGRAM while the network would not start
    PingGatewayStopped();
    startupPhase = kStartupBegin;
    SetState(sCIP_CleanupNetwork);
    return;
  }
  if (startupPhase == kStartupBegin) {
    if (startupHoldoff > 0) return;
    printf("# # # CIP STARTING UP\n");
    CipLedControl(0x11);
    FormatAddress(addressText, generalDbase.eth0Address);
    FormatAddress(netmaskText, generalDbase.eth0Netmask);
    FormatAddress(gatewayText, generalDbase.eth0Gateway);
    pingPid = StartHelper("ping", {"-c1", "-s8", "-W2", gatewayText});
    pingTicks = kPingLimitTicks;
    startupHoldoff = kStartupRetryTicks;
    startupPhase = kStartupPinging;
  }
  if (pingPid > 0 && !ReapHelper(pingPid)) {
    if (pingTicks > 0) return;  // looked at again in the next pass
    PingGatewayStopped();
  }
  pingPid = -1;
  startupPhase = kStartupBegin;
  if (!StartNetwork()) return;  // again once the hold-off has passed
  startupHoldoff = 0;           // only a failed start-up waits before the next
  SetState(cipWorker.Start(CipThread, nullptr) ? sCIP_Loop : sCIP_Terminate);
}

void LedTick() {
  if (!CheckSystemTimer(cipLedTimerId)) return;
  if (pingTicks > 0) --pingTicks;
  if (startupHoldoff > 0) --startupHoldoff;
  int code = cipNewLedState.exchange(kNoLedChange);
  if (code != kNoLedChange) {
    LEDControl(kCipLed, code);
    cipLedTimer = kLedDataTicks;
  }
  if (cipLedTimer > 0 && --cipLedTimer == 0 && cipWorker.Running()) LEDControl(kCipLed, 0x11);
}

void ResetCipManager() {
  if (!cipWorker.Running()) {
    cipWorker.Reset();
    NetworkHandler_Finish();
    shutdownCIP();
  }
  PingGatewayStopped();
  cipManagerState = sCIP_RESET;
  oldCipManagerState = -1;
  cipNewLedState = kNoLedChange;
  cipLedTimer = 0;
  cipLedTimerId = -1;
  startupPhase = kStartupBegin;
  pingTicks = startupHoldoff = 0;
  nextApplicationBlock = 0;
  for (int& m : assemblyMapB) m = kNoBlock;
  for (int& m : assemblyMapN) m = kNoBlock;
  memset(almblockUpdated, 0, sizeof almblockUpdated);
  memset(alarmDataNI, 0, sizeof alarmDataNI);
  memset(alarmDataB, 0, sizeof alarmDataB);
  memset(alarmDataN, 0, sizeof alarmDataN);
  memset(alarmDataC, 0, sizeof alarmDataC);
}
const ManagerStateReset reset(ResetCipManager);

}  // namespace

// ------------------------------------------------------------------- manager

void CipManagerInit() {
  printf("= = = CipManagerInit.\n");
  cipLedTimerId = CreateSystemTimer(kTimer10Ms);
  cipNewLedState = kNoLedChange;
  mgrRestartBitsPresent |= kRestartCip;
}

void CipManager() {
  LedTick();
  if (cipManagerState != oldCipManagerState) {
    oldCipManagerState = cipManagerState;
    bool known = cipManagerState >= 0 && cipManagerState < kCipManagerStates;
    printf("CipManager state = { %s }\n", known ? cipManagerStateString[cipManagerState] : "?");
  }
  switch (cipManagerState) {
    case sCIP_RESET:
      mgrRestartMask &= ~kRestartCip;
      SetState(sCIP_WaitForRun);
      break;
    case sCIP_WaitForRun:
      if (moduleMode.load() == kModeRun) {
        bool used = generalDbase.cipInputAssembly != 0 && BuildAssyToBlockMap() > 0;
        SetState(used ? sCIP_Startup : sCIP_NotUsed);
      } else if (mgrRestartMask.load() & kRestartCip) {
        SetState(sCIP_RESET);
      }
      break;
    case sCIP_NotUsed:
      printf("- - - CIP not used\n");
      CipLedControl(0);
      SetState(sCIP_WaitForRestart);
      break;
    case sCIP_WaitForRestart:
      if (mgrRestartMask.load() & kRestartCip) SetState(sCIP_RESET);
      break;
    case sCIP_Startup:
      Startup();
      break;
    case sCIP_Loop:
      if ((mgrRestartMask.load() & kRestartCip) || !cipWorker.Running()) {
        cipWorker.Stop();  // clears cipThreadNeeded
        SetState(sCIP_Terminate);
      }
      break;
    case sCIP_Terminate:
      if (cipWorker.Needed()) cipWorker.Stop();
      else if (!cipWorker.Running()) SetState(sCIP_CleanupNetwork);
      break;
    case sCIP_CleanupNetwork:
      NetworkHandler_Finish();
      SetState(sCIP_CleanupSessions);
      break;
    case sCIP_CleanupSessions:
      shutdownCIP();
      printf("# # # CIP shutting down\n");
      CipLedControl(0);
      SetState(sCIP_RESET);
      break;
    default:
      SetState(sCIP_RESET);
      break;
  }
}

void* CipThread(void*) {
  while (cipWorker.Needed() && NetworkHandler_ProcessOnce() == 0) {
  }
  return nullptr;  // the worker then clears cipThreadRunning
}

void CipLedControl(int code) { cipNewLedState.store(code); }

// ------------------------------------------------------------ assembly layout

int BuildAssyToBlockMap() {
  for (int& m : assemblyMapB) m = kNoBlock;
  for (int& m : assemblyMapN) m = kNoBlock;
  int count = 0;
  // Downward, so that the lowest block naming an instance is the one mapped.
  for (int b = 31; b >= 1; --b) {
    if (!IsCipBlock(b)) continue;
    const AlmblockDbaseEntry& blk = almblockDbase[b];
    if (blk.kind == 0 && Within(blk.fileNumber, 301, 320)) {
      assemblyMapB[blk.fileNumber - 301] = b;
      ++count;
    } else if (blk.kind == 1 && Within(blk.fileNumber, 201, 220)) {
      assemblyMapN[blk.fileNumber - 201] = b;
      ++count;
    }
  }
  if (IsCipBlock(0)) {
    const AlmblockDbaseEntry& blk = almblockDbase[0];
    if (blk.kind == 1 && Within(blk.fileNumber, 201, 220)) {
      assemblyMapN[blk.fileNumber - 201] = 0;
      ++count;
    }
    ++count;
  }
  return count;
}

void GetBlocksAllocatedToThisAssembly(int instance, int* firstBlock, int* blockCount) {
  *firstBlock = kNoBlock;
  *blockCount = 0;
  if (Within(instance, 301, 300 + kFixedInstances)) {
    *firstBlock = assemblyMapB[instance - 301];
    *blockCount = kCoveredB[instance - 301];
  } else if (Within(instance, 201, 200 + kFixedInstances)) {
    *firstBlock = assemblyMapN[instance - 201];
    *blockCount = kCoveredN[instance - 201];
  } else if (instance == 401 || instance == 402) {
    *firstBlock = 0;
    *blockCount = kCipBlocks;
  }
}

bool ValidInstanceNumber(int instance) {
  return Within(instance, 201, 220) || Within(instance, 301, 320) || instance == 401 || instance == 402;
}

// ------------------------------------------------------------ received data

int ExtractBitFromByte(uint8_t byte, int n) { return n < 0 || n > 7 ? 0 : (byte >> n) & 1; }

int ExtractBitFromWord(uint16_t word, int n) { return n < 0 || n > 15 ? 0 : (word >> n) & 1; }

void ExtractCipDataB(int block) {
  if (block < 0 || block >= kCipBlocks) return;
  const AlmblockDbaseEntry& blk = almblockDbase[block];
  uint16_t word = WordAt(alarmDataB + kBytesPerBlockB * block);
  for (int i = 0; i < kPointsPerBlock; ++i) {
    int p = block * kPointsPerBlock + i;
    const AlarmDbaseEntry& cfg = alarmDbase[p];
    if (cfg.enabled == 0) continue;
    int bit = ExtractBitFromWord(word, i);
    if (cfg.type == point_type::CommWatchBits) UpdateRegisterValue(p, 0);  // restarts its count
    else if (Within(blk.fileNumber, 301, 320)) UpdateRegisterValue(p, bit);
    else PlcAddRequest2Q(p, bit);
  }
}

void ExtractCipDataN(int block) {
  if (block < 0 || block >= kCipBlocks) return;
  const AlmblockDbaseEntry& blk = almblockDbase[block];
  for (int i = 0; i < kPointsPerBlock; ++i) {
    int p = block * kPointsPerBlock + i;
    const AlarmDbaseEntry& cfg = alarmDbase[p];
    if (cfg.enabled == 0) continue;
    if (cfg.type == point_type::CommWatchRegisters) UpdateRegisterValue(p, 0);
    else if (Within(blk.fileNumber, 201, 220)) UpdateRegisterValue(p, WordAt(alarmDataN + kBytesPerBlockN * block + 2 * i));
  }
}

void ExtractCipDataC(int block) {
  if (block < 0 || block >= kCipBlocks) return;
  const AlmblockDbaseEntry& blk = almblockDbase[block];
  bool analog = blk.kind == 1;
  for (int i = 0; i < kPointsPerBlock; ++i) {
    int p = block * kPointsPerBlock + i;
    const AlarmDbaseEntry& cfg = alarmDbase[p];
    if (cfg.enabled == 0) continue;
    // Words past the shared buffer hold nothing this module received.
    int word = blk.startRegister + (analog ? i : 0);
    if (word < 0 || word >= kDynamicWords) continue;
    if (cfg.type == (analog ? point_type::CommWatchRegisters : point_type::CommWatchBits)) {
      UpdateRegisterValue(p, 0);
      continue;
    }
    uint16_t value = WordAt(alarmDataC + 2 * word);
    UpdateRegisterValue(p, analog ? value : ExtractBitFromWord(value, i));
  }
}

void ExtractCipRequest(int instance) {
  if (instance != 401 && instance != 402) return;
  // Word 7 the active shift, words 8-15 the status of groups 1-8.
  for (int p = 7; p <= 15; ++p) {
    int requested = alarmDataC[2 * p];
    int current;
    {
      AlarmDataLock lock;
      current = alarmData[p].value;
    }
    if (requested != current && requested != 0) PlcAddRequest2Q(p, requested);
  }
}

void ClearCommWatchPoints(int block) {
  if (block < 0 || block >= kCipBlocks) return;
  for (int i = 0; i < kPointsPerBlock; ++i) {
    int p = block * kPointsPerBlock + i;
    if (commWatchLocation[p] == 0) continue;
    AlarmDataLock lock;
    alarmData[p].value = 0;
    alarmData[p].errorCode = 0;
  }
}

// ---------------------------------------------------- callbacks of the stack

int IApp_Init() {
  createAssemblyObject(101, alarmDataNI, sizeof alarmDataNI);
  createAssemblyObject(102, configData, sizeof configData);
  createAssemblyObject(103, heartbeatData, sizeof heartbeatData);
  createAssemblyObject(104, heartbeatData, sizeof heartbeatData);
  createAssemblyObject(105, explicitData, sizeof explicitData);
  int setting = generalDbase.cipInputAssembly;
  int input = Within(setting, 101, 199) ? setting : kDefaultInputInstance;
  for (int k = 0; k < kFixedInstances; ++k) {
    int b = assemblyMapB[k];
    bool mapped = Within(b, 0, 31);
    uint8_t* data = mapped ? alarmDataB + kBytesPerBlockB * b : scratchB[k];
    createAssemblyObject(unsigned(301 + k), data, unsigned(kBytesPerBlockB * kCoveredB[k]));
    configureExclusiveOwnerConnectionPoint(unsigned(k), unsigned(301 + k), unsigned(input), kConfigInstance);
    if (mapped)
      printf("Assembly B%d with I%d assigned to block %d with connection number %d\n", 301 + k, input, b, k);
  }
  for (int k = 0; k < kFixedInstances; ++k) {
    int b = assemblyMapN[k];
    bool mapped = Within(b, 0, 31);
    uint8_t* data = mapped ? alarmDataN + kBytesPerBlockN * b : scratchN[k];
    createAssemblyObject(unsigned(201 + k), data, unsigned(kBytesPerBlockN * kCoveredN[k]));
    configureExclusiveOwnerConnectionPoint(unsigned(16 + k), unsigned(201 + k), unsigned(input), kConfigInstance);
    if (mapped)
      printf("Assembly N%d with I%d assigned to block %d with connection number %d\n", 201 + k, input, b, 16 + k);
  }
  int connection = 32;
  for (int instance : {401, 402}) {
    int words = DynamicAssemblyWords(instance);
    if (words <= 0) continue;
    // A start register past the shared buffer cannot be served: the instance
    // is as large as the buffer, and no more.
    int bytes = 2 * words < int(sizeof alarmDataC) ? 2 * words : int(sizeof alarmDataC);
    createAssemblyObject(unsigned(instance), alarmDataC, unsigned(bytes));
    configureExclusiveOwnerConnectionPoint(unsigned(connection), unsigned(instance), unsigned(input), kConfigInstance);
    printf("Assembly C%d with I%d assigned with connection number %d size %d\n", instance, input, connection, bytes);
    ++connection;
  }
  return 0;
}

void IApp_HandleApplication() {
  int b = nextApplicationBlock;
  nextApplicationBlock = (b + 1) % kCipBlocks;
  if (!almblockUpdated[b]) return;
  almblockUpdated[b] = 0;
  if (!IsCipBlock(b)) return;
  const AlmblockDbaseEntry& blk = almblockDbase[b];
  if (b == 0) ExtractCipRequest(blk.fileNumber);
  else if (blk.fileNumber == 401 || blk.fileNumber == 402) ExtractCipDataC(b);
  else if (blk.kind == 0) ExtractCipDataB(b);
  else ExtractCipDataN(b);
}

void IApp_IOConnectionEvent(unsigned, unsigned, IoConnectionEvent) {}

int IApp_AfterAssemblyDataReceived(unsigned instance) {
  CipLedControl(0x22);
  ForEachBlockOfInstance(int(instance), [](int b) { almblockUpdated[b] = 1; });
  return 0;
}

int IApp_AssemblyUnmodifiedDataReceived(unsigned instance) {
  CipLedControl(0x22);
  ForEachBlockOfInstance(int(instance), ClearCommWatchPoints);
  return 0;
}

int IApp_BeforeAssemblyDataSend(unsigned instance) {
  CipLedControl(0x22);
  if (instance == 101) {
    AlarmDataLock lock;
    for (int k = 0; k < 16; ++k) {
      uint16_t v = uint16_t(alarmData[k].value);
      alarmDataNI[2 * k] = uint8_t(v);
      alarmDataNI[2 * k + 1] = uint8_t(v >> 8);
    }
  }
  return 1;
}

void IApp_RunIdleChanged(uint32_t) {}

int IApp_ResetDevice() { return 0; }

int IApp_ResetDeviceToInitialConfiguration() { return 0; }

void* IApp_CipCalloc(size_t count, size_t size) { return calloc(count, size); }

void IApp_CipFree(void* data) { free(data); }
