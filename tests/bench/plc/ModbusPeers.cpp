#include "tests/bench/plc/ModbusPeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace plcbench {

using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- PtyLink

PtyLink::PtyLink(int bytesPerSecond) : rate_(bytesPerSecond) {
  for (int i = 0; i < 2; ++i) {
    int slave = -1;
    char name[128];
    struct termios raw;
    cfmakeraw(&raw);
    if (openpty(&master_[i], &slave, name, &raw, nullptr) != 0) return;
    path_[i] = name;
    hold_[i] = slave;
    fcntl(master_[i], F_SETFL, fcntl(master_[i], F_GETFL) | O_NONBLOCK);
  }
  if (pipe2(stop_, O_CLOEXEC) != 0) return;
  ok_ = true;
  thread_ = std::thread([this] { Relay(); });
}

PtyLink::~PtyLink() {
  if (thread_.joinable()) {
    char c = 0;
    (void)!write(stop_[1], &c, 1);
    thread_.join();
  }
  for (int fd : {master_[0], master_[1], hold_[0], hold_[1], stop_[0], stop_[1]})
    if (fd >= 0) close(fd);
}

void PtyLink::Relay() {
  // Paced: a byte is delivered once its time on the wire has passed, the
  // wire being busy from the moment the first byte of a burst arrived. The
  // waits for those moments are not stretched by timer slack, so that the
  // link keeps to its line rate as a serial line does.
  prctl(PR_SET_TIMERSLACK, 1UL);
  const auto byteTime = std::chrono::nanoseconds(rate_ > 0 ? 1000000000LL / rate_ : 0);
  Clock::time_point nextDone[2], busyUntil[2];
  std::vector<uint8_t> pending[2];
  for (;;) {
    pollfd fds[3] = {{master_[0], POLLIN, 0}, {master_[1], POLLIN, 0}, {stop_[0], POLLIN, 0}};
    int64_t waitNs = 20000000;
    for (int d = 0; d < 2; ++d) {
      if (pending[d].empty()) continue;
      auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(nextDone[d] - Clock::now()).count();
      waitNs = std::min<int64_t>(waitNs, left <= 0 ? 0 : left);
    }
    timespec ts = {time_t(waitNs / 1000000000), long(waitNs % 1000000000)};
    ppoll(fds, 3, &ts, nullptr);
    if (fds[2].revents) return;
    for (int d = 0; d < 2; ++d) {
      if (fds[d].revents & POLLIN) {
        uint8_t buf[4096];
        ssize_t n = read(master_[d], buf, sizeof buf);
        if (n > 0) {
          if (pending[d].empty()) nextDone[d] = std::max(busyUntil[d], Clock::now()) + byteTime;
          pending[d].insert(pending[d].end(), buf, buf + n);
        }
      }
      if (pending[d].empty()) continue;
      size_t n = pending[d].size();
      if (rate_ > 0) {
        auto now = Clock::now();
        if (now < nextDone[d]) continue;
        n = std::min(n, size_t(1 + (now - nextDone[d]) / byteTime));
      }
      ssize_t w = write(master_[1 - d], pending[d].data(), n);
      if (w <= 0) continue;
      pending[d].erase(pending[d].begin(), pending[d].begin() + w);
      nextDone[d] += byteTime * int64_t(w);
      busyUntil[d] = nextDone[d] - byteTime;
    }
  }
}

// -------------------------------------------------------------- SocatLink

SocatLink::SocatLink(const std::string& folder) {
  path_[0] = folder + "/pty-a";
  path_[1] = folder + "/pty-b";
  const std::string socat = mainmodule::FindInPath("socat");
  if (socat.empty() ||
      !socat_.Start(socat, {"pty,raw,echo=0,link=" + path_[0], "pty,raw,echo=0,link=" + path_[1]}))
    return;
  auto deadline = Clock::now() + std::chrono::seconds(10);
  while (access(path_[0].c_str(), F_OK) != 0 || access(path_[1].c_str(), F_OK) != 0) {
    if (Clock::now() >= deadline || !socat_.Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 2; ++i) {
    hold_[i] = open(path_[i].c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (hold_[i] < 0) return;
  }
  ok_ = true;
}

SocatLink::~SocatLink() {
  socat_.Kill();
  for (int fd : hold_)
    if (fd >= 0) close(fd);
}

// ------------------------------------------------------- ModbusServerBase

ModbusServerBase::ModbusServerBase() { mapping_ = modbus_mapping_new(1000, 1000, 1000, 1000); }

ModbusServerBase::~ModbusServerBase() { modbus_mapping_free(mapping_); }

void ModbusServerBase::SetHolding(int a, uint16_t v) {
  std::lock_guard<std::mutex> lock(mutex_);
  mapping_->tab_registers[a] = v;
}
uint16_t ModbusServerBase::Holding(int a) {
  std::lock_guard<std::mutex> lock(mutex_);
  return mapping_->tab_registers[a];
}
void ModbusServerBase::SetInputRegister(int a, uint16_t v) {
  std::lock_guard<std::mutex> lock(mutex_);
  mapping_->tab_input_registers[a] = v;
}
void ModbusServerBase::SetCoil(int a, bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  mapping_->tab_bits[a] = on ? 1 : 0;
}
bool ModbusServerBase::Coil(int a) {
  std::lock_guard<std::mutex> lock(mutex_);
  return mapping_->tab_bits[a] != 0;
}
void ModbusServerBase::SetDiscreteInput(int a, bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  mapping_->tab_input_bits[a] = on ? 1 : 0;
}

std::vector<ModbusRequest> ModbusServerBase::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}
size_t ModbusServerBase::RequestCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}
void ModbusServerBase::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

bool ModbusServerBase::WaitForRequests(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= n; });
}

bool ModbusServerBase::WaitForRequest(int function, int address, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    for (auto& r : requests_)
      if (r.function == function && (address < 0 || r.address == address)) return true;
    return false;
  });
}

void ModbusServerBase::Handle(modbus_t* ctx, const uint8_t* q, int length, int connection) {
  int h = modbus_get_header_length(ctx);
  ModbusRequest r;
  r.connection = connection;
  r.unit = q[h - 1];
  r.function = q[h];
  if (length >= h + 5) {
    r.address = (q[h + 1] << 8) | q[h + 2];
    r.quantity = (q[h + 3] << 8) | q[h + 4];
  }
  if (r.function == 0x10)
    for (int i = 0; i < r.quantity && h + 6 + 2 * i + 1 < length; ++i)
      r.values.push_back(uint16_t((q[h + 6 + 2 * i] << 8) | q[h + 7 + 2 * i]));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(r);
  }
  changed_.notify_all();
  if (silent_) return;
  if (int ms = delayMs_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  if (exceptionFunction_.load() == r.function) {
    modbus_reply_exception(ctx, q, exceptionCode_.load());
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  modbus_reply(ctx, q, length, mapping_);
}

// -------------------------------------------------------------- RtuServer

RtuServer::RtuServer(const std::string& device, int baud, int unit) : device_(device), baud_(baud), unit_(unit) {}

RtuServer::~RtuServer() { Stop(); }

bool RtuServer::Start() {
  modbus_t* ctx = modbus_new_rtu(device_.c_str(), baud_, 'N', 8, 1);
  if (!ctx) return false;
  modbus_set_slave(ctx, unit_);
  if (modbus_connect(ctx) != 0) {
    modbus_free(ctx);
    return false;
  }
  modbus_set_indication_timeout(ctx, 0, 50000);  // to see the stop flag
  running_ = true;
  thread_ = std::thread([this, ctx] {
    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    while (running_) {
      int rc = modbus_receive(ctx, query);
      if (rc > 0) Handle(ctx, query, rc, 0);
      else if (rc < 0 && errno != ETIMEDOUT) modbus_flush(ctx);
    }
    modbus_close(ctx);
    modbus_free(ctx);
  });
  return true;
}

void RtuServer::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

// -------------------------------------------------------------- TcpServer

TcpServer::TcpServer(int port) : port_(port) {}

TcpServer::~TcpServer() { Stop(); }

bool TcpServer::Start() {
  listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_ < 0) return false;
  int one = 1;
  setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa = {};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(port_));
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(listen_, 16) != 0) {
    close(listen_);
    listen_ = -1;
    return false;
  }
  socklen_t len = sizeof sa;
  getsockname(listen_, reinterpret_cast<sockaddr*>(&sa), &len);
  port_ = ntohs(sa.sin_port);
  running_ = true;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void TcpServer::AcceptLoop() {
  while (running_) {
    pollfd p = {listen_, POLLIN, 0};
    if (poll(&p, 1, 50) != 1) continue;
    int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    int connection = ++accepted_;
    std::lock_guard<std::mutex> lock(connMutex_);
    connFds_.push_back(fd);
    connThreads_.emplace_back([this, fd, connection] { Serve(fd, connection); });
  }
}

void TcpServer::Serve(int fd, int connection) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", port_);
  modbus_set_socket(ctx, fd);
  modbus_set_indication_timeout(ctx, 0, 50000);
  uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
  while (running_) {
    int rc = modbus_receive(ctx, query);
    if (rc > 0) Handle(ctx, query, rc, connection);
    else if (rc < 0 && errno != ETIMEDOUT) break;  // closed by the client
  }
  modbus_free(ctx);  // the socket is closed by Stop
}

void TcpServer::Stop() {
  if (!running_.exchange(false)) return;
  if (acceptThread_.joinable()) acceptThread_.join();
  close(listen_);
  listen_ = -1;
  std::lock_guard<std::mutex> lock(connMutex_);
  for (int fd : connFds_) shutdown(fd, SHUT_RDWR);
  for (auto& t : connThreads_) t.join();
  for (int fd : connFds_) close(fd);
  connFds_.clear();
  connThreads_.clear();
}

// ------------------------------------------------------- NodeModbusServer

namespace {
bool HasNodeScript(const std::string& folder, const char* script) {
  struct stat st;
  return stat((folder + "/node_modules/modbus-serial/package.json").c_str(), &st) == 0 &&
         stat((folder + "/" + script).c_str(), &st) == 0;
}

}  // namespace

bool NodeModbusServer::Available(const std::string& folder) { return HasNodeScript(folder, "server.js"); }

bool NodeModbusServer::Start(int timeoutMs) {
  port_ = mainmodule::StartListeningPeer(process_, mainmodule::FindInPath("node"), {folder_ + "/server.js"}, timeoutMs);
  return port_ > 0;
}

bool NodeModbusServer::WaitForLine(const std::string& line, int timeoutMs) {
  return process_.WaitFor(line + "\n", timeoutMs) != std::string::npos;
}

// ------------------------------------------------------- NodeModbusClient

bool NodeModbusClient::Available(const std::string& folder) { return HasNodeScript(folder, "client.js"); }

std::vector<std::string> NodeModbusClient::Run(const std::string& host, int port, int unit,
                                               const std::vector<std::string>& requests, int timeoutMs) {
  std::string node = mainmodule::FindInPath("node");
  std::vector<std::string> args = {folder_ + "/client.js", host, std::to_string(port), std::to_string(unit)};
  args.insert(args.end(), requests.begin(), requests.end());
  mainmodule::GatewayProcess process;  // killed when this ends
  if (node.empty() || !process.Start(node, args)) return {};
  if (process.WaitFor("DONE\n", timeoutMs) == std::string::npos) return {};
  std::vector<std::string> lines;
  std::string out = process.Output();
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = out.substr(at, end - at);
    if (line == "DONE") break;
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace plcbench
