// Test PLCs for the Modbus masters: a pair of linked pseudo-terminals (both
// sides get a device path, optionally paced at a line rate; or joined by
// socat), Modbus RTU and
// TCP servers built on libmodbus that record every request and can stay
// silent, answer late or answer with an exception, and the npm package
// modbus-serial's TCP server run under node.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "tests/bench/mainmodule/GatewayHarness.h"

typedef struct _modbus modbus_t;
typedef struct _modbus_mapping_t modbus_mapping_t;

namespace plcbench {

// A TCP port of 127.0.0.1 that nobody listens on at the moment, for a server
// under test that is told its port.
using mainmodule::FreeLoopbackPort;

// Two pseudo-terminals whose master sides a relay thread joins. With a
// rate, each direction carries at most bytesPerSecond bytes a second
// (baud / 10 for 8N1).
class PtyLink {
 public:
  explicit PtyLink(int bytesPerSecond = 0);
  ~PtyLink();
  PtyLink(const PtyLink&) = delete;
  PtyLink& operator=(const PtyLink&) = delete;
  bool ok() const { return ok_; }
  const std::string& PathA() const { return path_[0]; }
  const std::string& PathB() const { return path_[1]; }

 private:
  void Relay();
  int master_[2] = {-1, -1};
  int hold_[2] = {-1, -1};  // keeps each side open while the program reopens it
  std::string path_[2];
  int rate_;
  int stop_[2] = {-1, -1};
  bool ok_ = false;
  std::thread thread_;
};

// Two pseudo-terminals joined by socat (Debian's), each with a device path
// in the folder given. Both sides are held open, so that a program closing
// and opening its side again, as the masters do after a time-out, finds the
// link standing.
class SocatLink {
 public:
  explicit SocatLink(const std::string& folder);
  ~SocatLink();
  SocatLink(const SocatLink&) = delete;
  SocatLink& operator=(const SocatLink&) = delete;
  bool ok() const { return ok_; }
  const std::string& PathA() const { return path_[0]; }
  const std::string& PathB() const { return path_[1]; }

 private:
  mainmodule::GatewayProcess socat_;  // killed when this ends
  std::string path_[2];
  int hold_[2] = {-1, -1};
  bool ok_ = false;
};

struct ModbusRequest {
  int connection = 0;  // TCP: the number of the connection it came on
  int unit = 0;
  int function = 0;
  int address = 0;
  int quantity = 0;  // or the value of a single write
  std::vector<uint16_t> values;  // written registers
};

// What the RTU and TCP servers share: 1000 coils, discrete inputs, holding
// and input registers from address 0, and a record of the requests.
class ModbusServerBase {
 public:
  ModbusServerBase();
  virtual ~ModbusServerBase();

  void SetHolding(int address, uint16_t value);
  uint16_t Holding(int address);
  void SetInputRegister(int address, uint16_t value);
  void SetCoil(int address, bool on);
  bool Coil(int address);
  void SetDiscreteInput(int address, bool on);
  // Requests get no answer while silent.
  void SetSilent(bool silent) { silent_ = silent; }
  void SetReplyDelayMs(int ms) { delayMs_ = ms; }
  // Answers every request with this function code with the exception.
  void SetException(int function, int code) {
    exceptionFunction_ = function;
    exceptionCode_ = code;
  }

  std::vector<ModbusRequest> Requests();
  size_t RequestCount();
  void ClearRequests();
  // Waits until at least n requests were received; false after timeoutMs.
  bool WaitForRequests(size_t n, int timeoutMs);
  // Waits until a request matching the function (and address, unless -1) arrived.
  bool WaitForRequest(int function, int address, int timeoutMs);

 protected:
  // One received request: record it, then answer as configured.
  void Handle(modbus_t* ctx, const uint8_t* query, int length, int connection);

 private:
  std::mutex mutex_;  // the mapping and the record
  std::condition_variable changed_;
  modbus_mapping_t* mapping_ = nullptr;
  std::vector<ModbusRequest> requests_;
  std::atomic<bool> silent_{false};
  std::atomic<int> delayMs_{0};
  std::atomic<int> exceptionFunction_{0};
  std::atomic<int> exceptionCode_{0};
};

class RtuServer : public ModbusServerBase {
 public:
  RtuServer(const std::string& device, int baud, int unit);
  ~RtuServer() override;
  bool Start();
  void Stop();

 private:
  std::string device_;
  int baud_, unit_;
  std::atomic<bool> running_{false};
  std::thread thread_;
};

// Listens on 127.0.0.1; port 0 picks a free one. Stop and Start again keep the port.
class TcpServer : public ModbusServerBase {
 public:
  explicit TcpServer(int port = 0);
  ~TcpServer() override;
  bool Start();
  void Stop();
  int Port() const { return port_; }
  // Connections accepted so far (the reachability test's included).
  int Accepted() const { return accepted_.load(); }

 private:
  void AcceptLoop();
  void Serve(int fd, int connection);
  int port_;
  int listen_ = -1;
  std::atomic<bool> running_{false};
  std::atomic<int> accepted_{0};
  std::thread acceptThread_;
  std::mutex connMutex_;
  std::vector<int> connFds_;
  std::vector<std::thread> connThreads_;
};

// modbus-serial's ServerTCP under node, from a folder holding node_modules
// and the server script. Holding register a of unit u reads a * 10 + u;
// writes are printed by the script.
class NodeModbusServer {
 public:
  explicit NodeModbusServer(const std::string& folder) : folder_(folder) {}
  static bool Available(const std::string& folder);
  bool Start(int timeoutMs = 10000);
  int Port() const { return port_; }
  // True once the script has printed the line; waits up to timeoutMs.
  bool WaitForLine(const std::string& line, int timeoutMs);

 private:
  std::string folder_;
  mainmodule::GatewayProcess process_;  // killed when this ends
  int port_ = 0;
};

// modbus-serial's TCP client under node, from a folder holding node_modules
// and the client script: the requests of one run go in order on one
// connection (client.js names the request texts).
class NodeModbusClient {
 public:
  explicit NodeModbusClient(const std::string& folder) : folder_(folder) {}
  static bool Available(const std::string& folder);
  // The script's lines, one per request ("rh:64:2 = 640 650", "wc:3:1 ! 2"),
  // once it has made them all; empty when it could not connect or did not
  // finish within timeoutMs.
  std::vector<std::string> Run(const std::string& host, int port, int unit, const std::vector<std::string>& requests,
                               int timeoutMs = 20000);

 private:
  std::string folder_;
};

}  // namespace plcbench
