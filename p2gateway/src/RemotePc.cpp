#include "p2gateway/src/RemotePc.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"

const char* const remotePcStateString[kRemotePcStateCount] = {
    "sREMOTEPC_RESET", "sREMOTEPC_WaitForRun", "sREMOTEPC_NotUsed", "sREMOTEPC_Startup",
    "sREMOTEPC_Loop",  "sREMOTEPC_RxedCmd",    "sREMOTEPC_Terminate"};

uint8_t pcRxBuffer[kPcBufferSize];
uint8_t pcTxBuffer[kPcBufferSize];
std::atomic<int> bufIndex{0};
std::atomic<int> pcRxBufferFull{0};
std::atomic<int> pcTxBufferFull{0};
std::atomic<int> remotePcListenSd{-1};
std::atomic<int> remotePcAcceptSd{-1};
std::atomic<int> remotePcSendSd{-1};
std::atomic<int> remotePcSocketFailed{0};
std::atomic<int> remotePcSocketTimer{40};
int remotePcCommandTimer = 0;
int remotePcState = sREMOTEPC_RESET;
Worker remotePcThread("RemotePc");
std::atomic<bool>& remotePcThreadNeeded = remotePcThread.needed;
std::atomic<bool>& remotePcCommThreadRunning = remotePcThread.running;

namespace {
constexpr int kIdleTimeouts = 40;       // 3 s each: a silent client is dropped after 120 s
constexpr int kAnswerTicks = 50;        // 500 ms for the main module's answer
constexpr int kListenRetryTicks = 100;  // look for the web interface's address once a second

int remotePcStateOld = -1;
int remotePcTimerId = -1;
int listenRetryTicks = 0;
// The request the thread handed over has not been answered or dropped yet:
// the thread does not read its client meanwhile.
std::atomic<bool> requestOutstanding{false};
// The main module has fetched the outstanding request; only then is a frame
// from it taken as the answer, and only once.
bool requestFetched = false;
// Wakes the thread when the outstanding request is done.
int wakeFd = -1;
// pcRxBuffer is written by the thread and read by the handler.
std::mutex pcRxMutex;
// Decisions about the listening socket: made once per start-up, retried
// until the web interface has an address, never again once closed.
std::mutex listenMutex;
bool listenWanted = false;
bool addressMissingSaid = false;
bool listenFailureSaid = false;

void SetRemotePcState(int next) {
  if (next == remotePcState) return;
  remotePcState = next;
  MainLoopWake();
}

void WakeThread() {
  uint64_t one = 1;
  if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
}

void DrainWake() {
  uint64_t count = 0;
  if (wakeFd >= 0) (void)!read(wakeFd, &count, sizeof count);
}

void CloseListeningSocket() {
  int fd;
  {
    std::lock_guard<std::mutex> lock(listenMutex);
    fd = remotePcListenSd.exchange(-1);
  }
  if (fd >= 0) {
    // No more connections from this moment, even while the thread's wait
    // still holds the socket.
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }
  WakeThread();
}

void ResetRemotePc() {
  if (remotePcThread.Running()) {
    remotePcThread.Stop();
    for (int i = 0; i < 500 && remotePcThread.Running(); ++i) usleep(10000);
  }
  if (!remotePcThread.Running()) remotePcThread.Reset();
  CloseListeningSocket();
  {
    std::lock_guard<std::mutex> lock(listenMutex);
    listenWanted = false;
  }
  addressMissingSaid = listenFailureSaid = false;
  memset(pcRxBuffer, 0, sizeof pcRxBuffer);
  memset(pcTxBuffer, 0, sizeof pcTxBuffer);
  bufIndex = 0;
  pcRxBufferFull = 0;
  pcTxBufferFull = 0;
  remotePcAcceptSd = -1;
  remotePcSendSd = -1;
  remotePcSocketFailed = 0;
  remotePcSocketTimer = kIdleTimeouts;
  remotePcCommandTimer = 0;
  remotePcState = sREMOTEPC_RESET;
  remotePcStateOld = -1;
  remotePcTimerId = -1;
  listenRetryTicks = 0;
  requestOutstanding = false;
  requestFetched = false;
}
const ManagerStateReset reset(ResetRemotePc);

// The listening socket on the web interface's address. An interface without
// an address gives no socket (never one on every address); the manager
// tries again.
void MakeListeningSocket() {
  char ip[32];
  if (GetIpAddress(wwwNetwork, ip, sizeof ip) <= 0 || strcmp(ip, "0.0.0.0") == 0) {
    if (!addressMissingSaid) printf("RemotePC: %s has no address yet; the tunnel listens once it has one\n", wwwNetwork);
    addressMissingSaid = true;
    return;
  }
  struct sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(RemotePcPort()));
  if (inet_pton(AF_INET, ip, &address.sin_addr) != 1) return;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  int one = 1;
  if (fd < 0 || setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      bind(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0 || listen(fd, 1) != 0) {
    if (!listenFailureSaid) printf("RemotePC: cannot listen on %s port %d: %s\n", ip, RemotePcPort(), strerror(errno));
    listenFailureSaid = true;
    if (fd >= 0) close(fd);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(listenMutex);
    if (!listenWanted) {
      close(fd);
      return;
    }
    remotePcListenSd = fd;
  }
  printf("RemotePC listening on %s port %d\n", ip, RemotePcPort());
  WakeThread();
}

// The outstanding request is answered or given up: the buffer is cleared
// and the thread reads its client again.
void EndRequest() {
  FlushPcRxBuf();
  pcTxBufferFull = 0;
  requestFetched = false;
  requestOutstanding = false;
  WakeThread();
}

void SendAnswer() {
  int fd = remotePcSendSd.load();
  size_t length = 7 + 128 * size_t(pcTxBuffer[4]);
  if (fd < 0 || length > sizeof pcTxBuffer) return;
  // The main loop never blocks on a slow client: an answer that does not
  // go out at once is lost, and the editor asks again.
  ssize_t sent = send(fd, pcTxBuffer, length, MSG_NOSIGNAL | MSG_DONTWAIT);
  if (sent != ssize_t(length)) printf("RemotePC: answer not sent (%s)\n", sent < 0 ? strerror(errno) : "short");
}

// ---- the thread -------------------------------------------------------------

void CloseClient(int* client, int* index) {
  if (*client < 0) return;
  int expected = *client;
  remotePcSendSd.compare_exchange_strong(expected, -1);
  remotePcAcceptSd = -1;
  close(*client);
  *client = -1;
  *index = 0;
  bufIndex = 0;
}

// Takes a complete frame from the bytes collected; false while it is not
// complete yet.
bool TakeFrame(uint8_t* frame, int* index, int client) {
  if (*index < 5) return false;
  // A header announcing more than 8 data units starts no frame: what was
  // collected is dropped at once, and the next bytes begin a frame again
  // (instead of 1031 bytes of the requests that follow being swallowed).
  if (frame[4] > 8) {
    memset(frame, 0, kPcBufferSize);
    *index = 0;
    return false;
  }
  int length = 7 + 128 * frame[4];
  if (*index < length) return false;
  // Bytes after the frame in the same read are dropped with it.
  bool good = unitproto::CheckFrameCrc(frame, size_t(length));
  if (good) {
    {
      std::lock_guard<std::mutex> lock(pcRxMutex);
      memcpy(pcRxBuffer, frame, size_t(length));
      memset(pcRxBuffer + length, 0, size_t(kPcBufferSize - length));
    }
    remotePcSendSd = client;
    requestOutstanding = true;
    pcRxBufferFull.store(1, std::memory_order_release);
    MainLoopWake();
  }
  memset(frame, 0, kPcBufferSize);
  *index = 0;
  return good;
}
}  // namespace

int RemotePcPort() { return HostSettingInt("remotepc.port", 60000); }

void FlushPcRxBuf() {
  {
    std::lock_guard<std::mutex> lock(pcRxMutex);
    memset(pcRxBuffer, 0, sizeof pcRxBuffer);
  }
  bufIndex = 0;
}

void ResetRemotePcListeningSocket() {
  {
    std::lock_guard<std::mutex> lock(listenMutex);
    listenWanted = false;
  }
  CloseListeningSocket();
}

void* RemotePcThread(void*) {
  FlushPcRxBuf();
  uint8_t frame[kPcBufferSize] = {};
  int index = 0;
  int client = -1;
  while (remotePcThread.Needed() && !remotePcSocketFailed.load()) {
    struct pollfd fds[3];
    int n = 0;
    fds[n++] = {remotePcThread.StopFd(), POLLIN, 0};
    fds[n++] = {wakeFd, POLLIN, 0};
    // One client at a time (others wait in the backlog), and its bytes are
    // not read while its request is with the main module.
    int listening = -1;
    bool watching = false;
    if (client >= 0) {
      if (!requestOutstanding.load()) {
        fds[n++] = {client, POLLIN, 0};
        watching = true;
      }
    } else if ((listening = remotePcListenSd.load()) >= 0) {
      fds[n++] = {listening, POLLIN, 0};
      watching = true;
    }
    int rc = poll(fds, nfds_t(n), 3000);
    if (rc < 0) {
      if (errno == EINTR) continue;
      perror("RemotePC: poll");
      remotePcSocketFailed = 1;
      break;
    }
    if (fds[1].revents & POLLIN) DrainWake();
    if (rc == 0) {
      int left = remotePcSocketTimer.load();
      if (left > 0) remotePcSocketTimer = --left;
      if (left == 0 && client >= 0 && !requestOutstanding.load()) {
        printf("RemotePC: client silent for 120 s, closed\n");
        CloseClient(&client, &index);
      }
      continue;
    }
    if (!watching || !(fds[2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    remotePcSocketTimer = kIdleTimeouts;
    if (client < 0) {
      int accepted = -1;
      {
        // The socket may have been closed meanwhile; its number is then no
        // longer this socket.
        std::lock_guard<std::mutex> lock(listenMutex);
        if (listening == remotePcListenSd.load()) accepted = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
      }
      if (accepted < 0) continue;
      int one = 1;
      setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      client = accepted;
      remotePcAcceptSd = accepted;
      index = 0;
      bufIndex = 0;
      continue;
    }
    ssize_t got = recv(client, frame + index, size_t(kPcBufferSize - index), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      CloseClient(&client, &index);  // closed or failed: a partial frame goes with it
      continue;
    }
    index += int(got);
    bufIndex = index;
    TakeFrame(frame, &index, client);
    bufIndex = index;
  }
  CloseClient(&client, &index);
  return nullptr;
}

void RemotePcManagerInit() {
  printf("= = = RemotePcManagerInit.\n");
  remotePcTimerId = CreateSystemTimer(kTimer10Ms);
  SetRemotePcState(sREMOTEPC_RESET);
  remotePcSocketTimer = kIdleTimeouts;
  mgrRestartBitsPresent |= kRestartRemotePc;
  SerialActivateCommandReceiver(RemotePcCommandHandler);
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  {
    std::lock_guard<std::mutex> lock(listenMutex);
    listenWanted = true;
  }
  MakeListeningSocket();
}

int RemotePcCommandHandler(int command) {
  if (backplaneRx[0] != (kRemotePcAddressBase | (myHwAddress.load() & 0x1F))) return kNotMine;
  if (command == UnitCommand::FetchTunnelFrame) {
    systemStatusFlags[kStatusRemotePcRequest] = 0;
    {
      std::lock_guard<std::mutex> lock(pcRxMutex);
      memcpy(backplaneTx, pcRxBuffer, sizeof pcRxBuffer);
    }
    if (remotePcState == sREMOTEPC_RxedCmd) requestFetched = true;
    return kReplied;
  }
  // The main module's answer. It is taken only for the request it fetched
  // and that is still waiting: a late answer never goes to a later request.
  if (remotePcState == sREMOTEPC_RxedCmd && requestFetched && !pcTxBufferFull.load()) {
    memcpy(pcTxBuffer, backplaneRx, sizeof pcTxBuffer);
    requestFetched = false;
    pcTxBufferFull = 1;
  } else {
    printf("RemotePC: answer with no request waiting, dropped\n");
  }
  return SerialSendResponse(unitproto::kAcknowledge, 1, 0, 0);
}

void RemotePcManager() {
  if (CheckSystemTimer(remotePcTimerId)) {
    if (remotePcCommandTimer > 0) --remotePcCommandTimer;
    bool retry;
    {
      std::lock_guard<std::mutex> lock(listenMutex);
      retry = listenWanted && remotePcListenSd.load() < 0;
    }
    if (retry && ++listenRetryTicks >= kListenRetryTicks) {
      listenRetryTicks = 0;
      MakeListeningSocket();
    }
  }
  PrintStateChange("RemotePcManager", remotePcState, &remotePcStateOld, remotePcStateString, kRemotePcStateCount);
  bool restart = (mgrRestartMask.load() & kRestartRemotePc) != 0;
  switch (remotePcState) {
    case sREMOTEPC_RESET:
      mgrRestartMask &= ~kRestartRemotePc;
      SetRemotePcState(sREMOTEPC_WaitForRun);
      break;
    case sREMOTEPC_WaitForRun:
      if (moduleMode.load() == kModeRun) SetRemotePcState(sREMOTEPC_Startup);
      else if (restart) SetRemotePcState(sREMOTEPC_RESET);
      break;
    case sREMOTEPC_Startup:
      remotePcSocketFailed = 0;
      pcRxBufferFull = 0;
      pcTxBufferFull = 0;
      requestOutstanding = false;
      requestFetched = false;
      DrainWake();
      SetRemotePcState(remotePcThread.Start(RemotePcThread, nullptr) ? sREMOTEPC_Loop : sREMOTEPC_Terminate);
      break;
    case sREMOTEPC_Loop:
      if (moduleMode.load() != kModeRun || !remotePcThread.Running()) {
        SetRemotePcState(sREMOTEPC_Terminate);
      } else if (pcRxBufferFull.load(std::memory_order_acquire)) {
        remotePcCommandTimer = kAnswerTicks;
        pcRxBufferFull = 0;
        pcTxBufferFull = 0;
        requestFetched = false;
        systemStatusFlags[kStatusRemotePcRequest] = 1;
        SetRemotePcState(sREMOTEPC_RxedCmd);
      } else if (restart) {
        SetRemotePcState(sREMOTEPC_Terminate);
      }
      break;
    case sREMOTEPC_RxedCmd:
      if (pcTxBufferFull.load()) {
        SendAnswer();
        EndRequest();
        SetRemotePcState(sREMOTEPC_Loop);
      } else if (remotePcCommandTimer == 0) {
        // No answer within 500 ms: the request is dropped; status bit 3
        // stays set until the main module fetches.
        EndRequest();
        SetRemotePcState(sREMOTEPC_Loop);
      } else if (restart) {
        EndRequest();
        SetRemotePcState(sREMOTEPC_Terminate);
      }
      break;
    case sREMOTEPC_Terminate:
      if (remotePcThread.Needed()) {
        remotePcThread.Stop();
      } else if (!remotePcThread.Running()) {
        EndRequest();
        SetRemotePcState(sREMOTEPC_RESET);
      }
      break;
    default:
      SetRemotePcState(sREMOTEPC_RESET);
      break;
  }
}
