#include "p2gateway/src/WebServer.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "common/unitframe/UnitCommand.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"

const char* const websvrMgrStateString[kWebsvrMgrStateCount] = {"sWebsvrMgrRESET",
                                                                "sWebsvrMgrWaitForRun",
                                                                "sWebsvrMgrCreateWebsvrConfigThread",
                                                                "sWebsvrMgrWaitForWebsvrConfigThreadExit",
                                                                "sWebsvrMgrCreateWebsvrDataThread",
                                                                "sWebsvrMgrLoop",
                                                                "sWebsvrMgrTerminate",
                                                                "sWebsvrMgrCleanup"};

int websvrMgrState = sWebsvrMgrRESET;
std::atomic<int> websvrMgrStateTimer{0};
std::atomic<int> dataThreadTimer{0};
Worker websvrConfigThread("Web server configuration");
Worker websvrDataThread("Web back end");
std::atomic<int> websvrConfigThreadRetval{0};
const char* const kLighttpdConfFile = "/etc/lighttpd.conf";
const char* const kWebSocketPath = "/var/volatile/wsIpcDataSocket";

namespace {

constexpr int kConfigWaitTicks = 150;  // 15 s for a reconfiguration
constexpr int kAnswerWaitTicks = 50;   // 5 s for the main module's answer
constexpr int kIdleMs = 5000;          // a page that sends nothing for this long is closed
constexpr int kHelperLimitMs = 60000;  // the configuration and init scripts
constexpr int kConnectionQueue = 8;
constexpr int kReceiveSize = unitproto::kMaxFrameLength;
// The pages run under the web server's own user; with owner and group only,
// no other user of the module can read the points or acknowledge a group.
constexpr mode_t kSocketMode = 0660;

int oldwebsvrMgrState = -1;
int websvrMgrStateTimerId = -1;
// 100 ms ticks before a back end that ended on its own (its socket could not
// be made) is started again: not on every pass of the main loop.
constexpr int kBackendRetryTicks = 10;
int backendRetryTimer = 0;
int dataThreadTimerId = -1;

// A reconfiguration is asked for by counting up `requested`; the worker
// reports the count it applied, so a change that arrives while one runs is
// applied by the next one instead of being lost.
std::atomic<unsigned> configRequested{0};
std::atomic<unsigned> configApplied{0};

// What the worker applies, taken by the manager before it starts it.
struct WebConfigJob {
  std::string user, password;
  int port = 0;
  unsigned generation = 0;
} configJob;

// The configuration the back end builds its replies from.
WebPageConfig webPageConfig;

// The web tunnel: the request for the main module and its answer, shared
// by the back end and the backplane handler.
std::mutex tunnelMutex;
std::condition_variable tunnelAnswered;
uint8_t webRxBuffer[unitproto::kMaxFrameLength];
uint8_t webTxBuffer[unitproto::kMaxFrameLength];
bool webRequestOpen = false;     // the back end waits for the answer to webRxBuffer
bool webRequestFetched = false;  // the main module has fetched it since
bool webTxBufferFull = false;    // its answer has arrived

void FlushWebRxBuffer() { memset(webRxBuffer, 0, sizeof webRxBuffer); }
void FlushWebTxBuffer() { memset(webTxBuffer, 0, sizeof webTxBuffer); }

// Module time as real milliseconds: the timer's period is shortened by the
// time scale of a test.
int ModuleMs(int ms) { return int((long long)ms * SystemTimerIntervalNs() / 10000000LL); }

long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void SetWebsvrMgrState(int next) {
  if (next == websvrMgrState) return;
  websvrMgrState = next;
  MainLoopWake();
}

void CountDown(std::atomic<int>& timer) {
  int left = timer.load();
  if (left > 0) timer.compare_exchange_strong(left, left - 1);
}

void ResetWebServer() {
  websvrMgrState = sWebsvrMgrRESET;
  oldwebsvrMgrState = -1;
  websvrMgrStateTimerId = dataThreadTimerId = -1;
  backendRetryTimer = 0;
  websvrMgrStateTimer = 0;
  dataThreadTimer = 0;
  configRequested = 0;
  configApplied = 0;
  websvrConfigThreadRetval = 0;
  if (!websvrConfigThread.Running()) websvrConfigThread.Reset();
  if (!websvrDataThread.Running()) websvrDataThread.Reset();
  std::lock_guard<std::mutex> lock(tunnelMutex);
  FlushWebRxBuffer();
  FlushWebTxBuffer();
  webRequestOpen = webRequestFetched = webTxBufferFull = false;
}
const ManagerStateReset reset(ResetWebServer);

// ---- Reconfiguration ----

bool RewriteServerPort(int port) {
  const std::string path = HostPath(kLighttpdConfFile);
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    printf("Cannot open file %s.\n", path.c_str());
    return true;  // the port line stays as it is; the server is still restarted
  }
  struct stat st;
  unsigned mode = stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0644;
  if (platform::WriteFileAtomically(path, ReplaceServerPortLines(text, port), mode)) return true;
  perror(path.c_str());
  return false;
}

// ---- Back end ----

class ConnectionQueue {
 public:
  bool Empty() const { return count_ == 0; }
  bool Full() const { return count_ == kConnectionQueue; }
  bool Put(int fd) {
    if (Full()) return false;
    q_[tail_] = fd;
    tail_ = (tail_ + 1) % kConnectionQueue;
    ++count_;
    return true;
  }
  int Get() {
    if (Empty()) return -1;
    int fd = q_[head_];
    head_ = (head_ + 1) % kConnectionQueue;
    --count_;
    return fd;
  }

 private:
  int q_[kConnectionQueue] = {};
  int head_ = 0, tail_ = 0, count_ = 0;
};

int OpenListeningSocket(const std::string& path) {
  unlink(path.c_str());
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    printf("webserver socket path too long: %s\n", path.c_str());
    return -1;
  }
  memcpy(address.sun_path, path.c_str(), path.size());
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) platform::MakeFolders(path.substr(0, slash), 0755);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    perror("webserver listening socket creation failed");
    return -1;
  }
  const char* failed = nullptr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + path.size())) != 0)
    failed = "bind";
  else if (chmod(path.c_str(), kSocketMode) != 0) failed = "chmod";
  else if (listen(fd, 1) != 0) failed = "listen";
  if (failed) {
    perror(failed);
    close(fd);
    return -1;
  }
  return fd;
}

// Sends a whole reply; false when the page does not take it within the idle
// time or has gone (it is then closed), or when the back end is stopped.
bool SendReply(int fd, const std::string& reply, int idleMs) {
  size_t done = 0;
  while (done < reply.size()) {
    ssize_t n = send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {websvrDataThread.StopFd(), POLLIN, 0}};
    int rc = poll(fds, 2, idleMs);
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0 || !websvrDataThread.Needed()) return false;
  }
  return true;
}

}  // namespace

std::string ReplaceServerPortLines(const std::string& text, int port) {
  const std::string portLine = "server.port = " + std::to_string(port) + "\n";
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text.substr(at, end - at).find("server.port") != std::string::npos) out += portLine;
    else out.append(text, at, end - at);
    at = end;
  }
  return out;
}

void* WebsvrConfigThread(void*) {
  const WebConfigJob& job = configJob;
  int retval = 0;
  // The login goes to the script as two arguments, whatever they hold.
  if (RunHelperBounded("configLighttpd", {job.user, job.password}, ModuleMs(kHelperLimitMs)) < 0) retval = -1;
  if (!RewriteServerPort(job.port)) retval = -1;
  const pid_t restart = StartHelper("lighttpdInit", {"restart"});
  websvrConfigThreadRetval = retval;
  // Done for the module: the restart runs beside it, and so does the flush,
  // which a busy disk could make outlast the 10 s that RUN allows.
  configApplied.store(job.generation);
  MainLoopWake();
  sync();
  if (restart > 0 && !WaitHelper(restart, ModuleMs(kHelperLimitMs))) StopHelper(restart);
  return nullptr;
}

bool WebBackplaneRequest(uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t* data) {
  std::unique_lock<std::mutex> lock(tunnelMutex);
  FlushWebRxBuffer();
  FlushWebTxBuffer();
  webRxBuffer[unitproto::fbCommand] = command;
  webRxBuffer[unitproto::fbArg1] = arg1;
  webRxBuffer[unitproto::fbArg2] = arg2;
  webTxBufferFull = false;
  webRequestFetched = false;
  webRequestOpen = true;
  systemStatusFlags[kStatusWebRequest] = 1;
  dataThreadTimer = kAnswerWaitTicks;
  while (!webTxBufferFull && dataThreadTimer.load() > 0 && websvrDataThread.Needed())
    tunnelAnswered.wait_for(lock, std::chrono::milliseconds(5));
  webRequestOpen = false;
  const bool answered = webTxBufferFull;
  if (answered) memcpy(data, webTxBuffer + unitproto::fbData, unitproto::kMaxDataLength);
  webTxBufferFull = false;
  lock.unlock();
  if (!answered) {
    printf("*** NO EVENTLOG RESPONSE");
    fflush(stdout);
  }
  return answered;
}

int WebsvrCommandHandler(int command) {
  if (backplaneRx[fbAddress] != (kWebServerAddressBase | myHwAddress.load())) return kNotMine;
  std::lock_guard<std::mutex> lock(tunnelMutex);
  if (command == UnitCommand::FetchTunnelFrame) {
    systemStatusFlags[kStatusWebRequest] = 0;
    if (webRequestOpen) webRequestFetched = true;
    memcpy(backplaneTx, webRxBuffer, sizeof webRxBuffer);
    return kReplied;
  }
  // The main module's answer. Taken only for the request that waits and
  // was fetched, with that request's reply code and its data: an answer that
  // comes after its request gave up is not taken for the next one.
  const uint8_t request = webRxBuffer[fbCommand];
  const int wanted = unitproto::ReplyDataLength(request);
  if (webRequestOpen && webRequestFetched && !webTxBufferFull &&
      command == unitproto::ReplyCodeOf(UnitCommand(request)) &&
      unitproto::kDataUnitSize * backplaneRx[fbDataUnits] >= wanted) {
    memcpy(webTxBuffer, backplaneRx, sizeof webTxBuffer);
    webTxBufferFull = true;
    tunnelAnswered.notify_all();
  }
  return SerialSendResponse(unitproto::kAcknowledge, 1, 0, 0);
}

void* WebsvrDataThread(void*) {
  Worker& self = websvrDataThread;
  const std::string path = HostPath(kWebSocketPath);
  const int listenFd = OpenListeningSocket(path);
  if (listenFd < 0) return nullptr;
  const int idleMs = ModuleMs(kIdleMs);
  const WebTunnel tunnel = WebBackplaneRequest;
  ConnectionQueue queue;
  WebRequestGatherer gatherer;
  int served = -1;
  long long idleDeadline = 0;
  auto closeServed = [&served] {
    close(served);
    served = -1;
  };
  while (self.Needed()) {
    if (served < 0 && !queue.Empty()) {
      served = queue.Get();
      gatherer.Reset();
      idleDeadline = NowMs() + idleMs;
    }
    pollfd fds[3];
    nfds_t n = 0;
    fds[n++] = {self.StopFd(), POLLIN, 0};
    int listenAt = -1, servedAt = -1;
    if (!queue.Full()) {
      listenAt = int(n);
      fds[n++] = {listenFd, POLLIN, 0};
    }
    if (served >= 0) {
      servedAt = int(n);
      fds[n++] = {served, POLLIN, 0};
    }
    const long long left = served >= 0 ? idleDeadline - NowMs() : idleMs;
    int rc = poll(fds, n, int(left < 0 ? 0 : left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) {
      perror("webserver select");
      break;
    }
    if (!self.Needed()) break;
    if (listenAt >= 0 && (fds[listenAt].revents & POLLIN)) {
      int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0 && !queue.Put(fd)) close(fd);
    }
    if (served < 0) continue;
    if (servedAt < 0 || fds[servedAt].revents == 0) {
      if (NowMs() >= idleDeadline) closeServed();
      continue;
    }
    uint8_t bytes[kReceiveSize];
    ssize_t got = recv(served, bytes, sizeof bytes, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      closeServed();
      continue;
    }
    bool connected = true;
    gatherer.Feed(bytes, size_t(got), [&](const uint8_t* request) {
      if (!connected) return;
      const std::string reply = BuildWebReply(request, webPageConfig, tunnel);
      if (!reply.empty()) connected = SendReply(served, reply, idleMs);
    });
    if (!connected) closeServed();
    else idleDeadline = NowMs() + idleMs;
  }
  close(listenFd);
  if (served >= 0) close(served);
  while (!queue.Empty()) close(queue.Get());
  return nullptr;
}

void UpdateWebserverConfig() {
  ++configRequested;
  MainLoopWake();
}

bool IsUpdateWebserverConfigDone() { return configApplied.load() == configRequested.load(); }

void WebServerManagerInit() {
  printf("= = = WebServerManagerInit.\n");
  SerialActivateCommandReceiver(WebsvrCommandHandler);
  websvrMgrStateTimerId = CreateSystemTimer(kTimer100Ms);
  dataThreadTimerId = CreateSystemTimer(kTimer100Ms);
  websvrMgrStateTimer = 0;
  dataThreadTimer = 0;
  SetWebsvrMgrState(sWebsvrMgrRESET);
  configApplied = configRequested.load();
  {
    std::lock_guard<std::mutex> lock(tunnelMutex);
    FlushWebRxBuffer();
    FlushWebTxBuffer();
    webRequestOpen = webRequestFetched = webTxBufferFull = false;
  }
  mgrRestartBitsPresent |= kRestartWebServer;
}

void WebServerManager() {
  if (CheckSystemTimer(websvrMgrStateTimerId)) {
    CountDown(websvrMgrStateTimer);
    if (backendRetryTimer > 0) --backendRetryTimer;
  }
  if (CheckSystemTimer(dataThreadTimerId)) CountDown(dataThreadTimer);
  PrintStateChange("WebServerManager", websvrMgrState, &oldwebsvrMgrState, websvrMgrStateString, kWebsvrMgrStateCount);
  const bool restartBit = (mgrRestartMask.load() & kRestartWebServer) != 0;
  switch (websvrMgrState) {
    case sWebsvrMgrRESET:
      printf("+ + + Webserver Manager Reset State\n");
      mgrRestartMask &= ~kRestartWebServer;
      SetWebsvrMgrState(sWebsvrMgrWaitForRun);
      break;
    case sWebsvrMgrWaitForRun:
      if (restartBit) {
        SetWebsvrMgrState(sWebsvrMgrRESET);
      } else if (!IsUpdateWebserverConfigDone()) {
        // A reconfiguration that outlasted its wait may still be running:
        // the next one starts when it has ended.
        if (!websvrConfigThread.Running()) SetWebsvrMgrState(sWebsvrMgrCreateWebsvrConfigThread);
      } else if (moduleMode.load() == kModeRun && backendRetryTimer == 0) {
        SetWebsvrMgrState(sWebsvrMgrCreateWebsvrDataThread);
      }
      break;
    case sWebsvrMgrCreateWebsvrConfigThread:
      // The worker gets its own copy: a new block may change the tables
      // while it runs.
      configJob.user = generalDbase.webUser;
      configJob.password = generalDbase.webPassword;
      configJob.port = generalDbase.webPort;
      configJob.generation = configRequested.load();
      if (!websvrConfigThread.Start(WebsvrConfigThread, nullptr)) {
        SetWebsvrMgrState(sWebsvrMgrTerminate);
        break;
      }
      websvrMgrStateTimer = kConfigWaitTicks;
      SetWebsvrMgrState(sWebsvrMgrWaitForWebsvrConfigThreadExit);
      break;
    case sWebsvrMgrWaitForWebsvrConfigThreadExit:
      if (websvrMgrStateTimer.load() == 0) SetWebsvrMgrState(sWebsvrMgrTerminate);
      else if (IsUpdateWebserverConfigDone()) SetWebsvrMgrState(sWebsvrMgrWaitForRun);
      break;
    case sWebsvrMgrCreateWebsvrDataThread:
      TakeWebPageConfig(&webPageConfig);
      SetWebsvrMgrState(websvrDataThread.Start(WebsvrDataThread, nullptr) ? sWebsvrMgrLoop : sWebsvrMgrTerminate);
      break;
    case sWebsvrMgrLoop:
      if (restartBit || !websvrDataThread.Running()) {
        if (!restartBit) backendRetryTimer = kBackendRetryTicks;
        mgrRestartMask &= ~kRestartWebServer;
        websvrDataThread.Stop();
        SetWebsvrMgrState(sWebsvrMgrTerminate);
      }
      break;
    case sWebsvrMgrTerminate:
      if (websvrDataThread.Needed()) websvrDataThread.Stop();
      else if (!websvrDataThread.Running()) SetWebsvrMgrState(sWebsvrMgrRESET);
      break;
    default: SetWebsvrMgrState(sWebsvrMgrRESET); break;
  }
}
