// The application side of the stack tests: the callbacks the stack calls,
// recorded, and a small set of assemblies and connection points.
//
// Assemblies: 100 produced (4 bytes), 150 consumed (8 bytes), 151 consumed
// (2 bytes), 102 configuration (10 bytes). Connection points: 0 = 150 with
// 100, 1 = 151 with 100, both with configuration 102.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ciptest {

struct Event {
  std::string kind;  // "received", "unmodified", "opened", "timedout", "closed", "runidle", "reset"
  uint32_t value;    // the instance (the consumed one for connection events), the header, the reset type
};

extern uint8_t produced[4];
extern uint8_t consumed[8];
extern uint8_t consumedSmall[2];
extern uint8_t configuration[10];

// Fresh buffers and records, the default assemblies.
void ResetApp();
std::vector<Event> Events();
int CountOf(const std::string& kind, uint32_t value);
int HandleCalls();
int BeforeSendCalls();
// Live allocations of the stack (callocs less frees).
int LiveAllocations();
// What the next IApp_Init does instead of the default set-up (nullptr: the
// default); its result is IApp_Init's.
void SetInit(std::function<int()> init);

// Sets a byte of assembly 100 as the next IApp_BeforeAssemblyDataSend (on
// the stack's thread, before it reads the assembly) puts it there.
void SetProduced(size_t at, uint8_t value);
// Assembly 150's data as the application's thread saw it at an application
// tick that began after this call (empty when none came within 3 s): the
// test thread never reads the buffer the stack's thread writes, and every
// datagram the stack had taken before the call has been dealt with.
std::vector<uint8_t> ConsumedSeen();

// Waits until done() or timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 3000);

// A clock the tests move (installed with Install, removed with Remove).
struct FakeClock {
  static void Install(int64_t startUs = 1000000000);
  static void Remove();
  static void Advance(int64_t us);
  static int64_t Now();
};

// The stack on a loopback address, its network handler called on a thread of
// its own until Stop.
class StackRunner {
 public:
  explicit StackRunner(const std::string& address) : address_(address) {}
  ~StackRunner() { Stop(); }
  bool Start();
  void Stop();
  // The result of the last NetworkHandler_ProcessOnce that was not 0.
  int Failure() const { return failure_.load(); }
  bool Running() const { return running_.load(); }

 private:
  std::string address_;
  std::atomic<bool> running_{false};
  std::atomic<int> failure_{0};
  std::thread thread_;
};

}  // namespace ciptest
