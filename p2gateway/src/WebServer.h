// The web server's side of the module: the manager that keeps the web
// server's login and port in line with the configuration (restart-mask bit
// 0x40), and the back end that feeds the module's web pages over a Unix
// socket, fetching what only the main module knows through the web tunnel
// (frames at address 0xD0 | the module's address, announced by status bit 11).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "p2gateway/src/WebPageData.h"
#include "p2gateway/src/Worker.h"

enum WebsvrMgrState {
  sWebsvrMgrRESET,
  sWebsvrMgrWaitForRun,
  sWebsvrMgrCreateWebsvrConfigThread,
  sWebsvrMgrWaitForWebsvrConfigThreadExit,
  sWebsvrMgrCreateWebsvrDataThread,
  sWebsvrMgrLoop,
  sWebsvrMgrTerminate,
  sWebsvrMgrCleanup,  // never entered
  kWebsvrMgrStateCount
};
extern const char* const websvrMgrStateString[kWebsvrMgrStateCount];
extern int websvrMgrState;

// 100 ms ticks: the time left for a reconfiguration, and for the main
// module's answer to a web tunnel request.
extern std::atomic<int> websvrMgrStateTimer;
extern std::atomic<int> dataThreadTimer;

// The reconfiguration worker and the back end.
extern Worker websvrConfigThread;
extern Worker websvrDataThread;
// 0, or -1 when the configuration script could not be run or the server's
// configuration file could not be replaced.
extern std::atomic<int> websvrConfigThreadRetval;

constexpr uint8_t kWebServerAddressBase = 0xD0;
// Board paths: the web server's configuration file and the pages' socket.
extern const char* const kLighttpdConfFile;
extern const char* const kWebSocketPath;

void WebServerManagerInit();
void WebServerManager();
// A new configuration changed the web login or port: the web server is
// configured again before the module enters RUN.
void UpdateWebserverConfig();
bool IsUpdateWebserverConfigDone();
int WebsvrCommandHandler(int command);
void* WebsvrConfigThread(void*);
void* WebsvrDataThread(void*);

// One request through the web tunnel, from the back end: sets status bit 11
// and waits (5 s, counted by the manager) for the main module to fetch the
// request and send its answer. True with the answer's 1024 data bytes in
// data. A stop of the back end ends the wait at once.
bool WebBackplaneRequest(uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t* data);

// The server configuration text with every line that contains
// "server.port" replaced by "server.port = <port>\n"; lines of any length.
std::string ReplaceServerPortLines(const std::string& text, int port);

// The bytes a page sends on its connection, gathered into 8-byte requests:
// each complete request is handed on as soon as its last byte arrives, bytes
// of the next one are kept, and a new connection starts from nothing.
class WebRequestGatherer {
 public:
  void Reset() { index_ = 0; }
  size_t Pending() const { return index_; }
  template <class OnRequest>
  void Feed(const uint8_t* bytes, size_t n, OnRequest onRequest) {
    for (size_t i = 0; i < n; ++i) {
      buffer_[index_++] = bytes[i];
      if (index_ == kWebRequestSize) {
        index_ = 0;
        onRequest(static_cast<const uint8_t*>(buffer_));
      }
    }
  }

 private:
  uint8_t buffer_[kWebRequestSize] = {};
  size_t index_ = 0;
};
