#include "tests/platform/cip/TestApplication.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/cip/CipApi.h"

namespace ciptest {

uint8_t produced[4];
uint8_t consumed[8];
uint8_t consumedSmall[2];
uint8_t configuration[10];

namespace {
std::mutex mutex;
std::vector<Event> events;
int handleCalls = 0;
uint8_t consumedAtTick[sizeof consumed];  // consumed, as the last tick saw it
uint8_t producedNext[sizeof produced];    // what the next refresh of produced takes
int beforeSendCalls = 0;
std::atomic<int> live{0};
std::function<int()> initOverride;
std::atomic<int64_t> fakeNow{0};

void Record(const char* kind, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex);
  events.push_back({kind, value});
}

int64_t FakeNowUs() { return fakeNow.load(); }
}  // namespace

void ResetApp() {
  std::lock_guard<std::mutex> lock(mutex);
  events.clear();
  handleCalls = beforeSendCalls = 0;
  initOverride = nullptr;
  memset(produced, 0, sizeof produced);
  memset(producedNext, 0, sizeof producedNext);
  memset(consumed, 0, sizeof consumed);
  memset(consumedSmall, 0, sizeof consumedSmall);
  memset(configuration, 0, sizeof configuration);
}

std::vector<Event> Events() {
  std::lock_guard<std::mutex> lock(mutex);
  return events;
}

int CountOf(const std::string& kind, uint32_t value) {
  std::lock_guard<std::mutex> lock(mutex);
  int n = 0;
  for (const auto& e : events) n += e.kind == kind && e.value == value;
  return n;
}

void SetProduced(size_t at, uint8_t value) {
  std::lock_guard<std::mutex> lock(mutex);
  if (at < sizeof producedNext) producedNext[at] = value;
}

std::vector<uint8_t> ConsumedSeen() {
  const int calls = HandleCalls();
  if (!WaitFor([&] { return HandleCalls() > calls; })) return {};
  std::lock_guard<std::mutex> lock(mutex);
  return std::vector<uint8_t>(consumedAtTick, consumedAtTick + sizeof consumedAtTick);
}

int HandleCalls() {
  std::lock_guard<std::mutex> lock(mutex);
  return handleCalls;
}

int BeforeSendCalls() {
  std::lock_guard<std::mutex> lock(mutex);
  return beforeSendCalls;
}

int LiveAllocations() { return live.load(); }

void SetInit(std::function<int()> init) {
  std::lock_guard<std::mutex> lock(mutex);
  initOverride = std::move(init);
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(1000);
  }
  return true;
}

void FakeClock::Install(int64_t startUs) {
  fakeNow = startUs;
  CipSetClock(FakeNowUs);
}
void FakeClock::Remove() { CipSetClock(nullptr); }
void FakeClock::Advance(int64_t us) { fakeNow += us; }
int64_t FakeClock::Now() { return fakeNow.load(); }

bool StackRunner::Start() {
  if (configureListenAddress(address_.c_str()) != 0 || CIP_Init(0x1234) != 0) return false;
  if (NetworkHandler_Init() != 0) {
    shutdownCIP();
    return false;
  }
  running_ = true;
  thread_ = std::thread([this] {
    while (running_.load()) {
      int rc = NetworkHandler_ProcessOnce();
      if (rc != 0) {
        failure_ = rc;
        break;
      }
    }
  });
  return true;
}

void StackRunner::Stop() {
  bool was = running_.exchange(false);
  if (thread_.joinable()) thread_.join();
  if (was || failure_.load()) {
    NetworkHandler_Finish();
    shutdownCIP();
  }
}

}  // namespace ciptest

using namespace ciptest;

int IApp_Init() {
  std::function<int()> init;
  {
    std::lock_guard<std::mutex> lock(mutex);
    init = initOverride;
  }
  if (init) return init();
  createAssemblyObject(100, produced, sizeof produced);
  createAssemblyObject(150, consumed, sizeof consumed);
  createAssemblyObject(151, consumedSmall, sizeof consumedSmall);
  createAssemblyObject(102, configuration, sizeof configuration);
  configureExclusiveOwnerConnectionPoint(0, 150, 100, 102);
  configureExclusiveOwnerConnectionPoint(1, 151, 100, 102);
  return 0;
}

void IApp_HandleApplication() {
  std::lock_guard<std::mutex> lock(mutex);
  ++handleCalls;
  memcpy(consumedAtTick, consumed, sizeof consumed);
}

void IApp_IOConnectionEvent(unsigned outputAssembly, unsigned, IoConnectionEvent event) {
  Record(event == kIoConnectionEventOpened ? "opened" : event == kIoConnectionEventTimedOut ? "timedout" : "closed",
         outputAssembly);
}

int IApp_AfterAssemblyDataReceived(unsigned instance) {
  Record("received", instance);
  return 0;
}

int IApp_AssemblyUnmodifiedDataReceived(unsigned instance) {
  Record("unmodified", instance);
  return 0;
}

int IApp_BeforeAssemblyDataSend(unsigned instance) {
  std::lock_guard<std::mutex> lock(mutex);
  ++beforeSendCalls;
  // The stack's thread reads the assembly after this: only this thread
  // writes it, as the application does with its points.
  if (instance == 100) memcpy(produced, producedNext, sizeof produced);
  return 1;
}

void IApp_RunIdleChanged(uint32_t runIdle) { Record("runidle", runIdle); }

int IApp_ResetDevice() {
  Record("reset", 0);
  return 0;
}

int IApp_ResetDeviceToInitialConfiguration() {
  Record("reset", 1);
  return 0;
}

void* IApp_CipCalloc(size_t count, size_t size) {
  void* p = calloc(count, size);
  if (p) ++live;
  return p;
}

void IApp_CipFree(void* data) {
  if (data) --live;
  free(data);
}
