#include "tests/bench/plc/Df1Peers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/df1/Df1Link.h"
#include "tests/bench/mainmodule/GatewayHarness.h"

namespace plcbench {

namespace {
constexpr uint8_t kStsExtended = 0xF0;
constexpr uint8_t kStsIllegalCommand = 0x10;
constexpr uint8_t kExtAddressUnusable = 0x06;
constexpr size_t kFileWords = 1000;

// One level or field: a byte below 255, else 255 and two bytes, low first.
bool TakeField(const std::vector<uint8_t>& m, size_t& at, int* value) {
  if (at >= m.size()) return false;
  if (m[at] != 0xFF) {
    *value = m[at++];
    return true;
  }
  if (at + 2 >= m.size()) return false;
  *value = m[at + 1] | m[at + 2] << 8;
  at += 3;
  return true;
}

bool TakeWord(const std::vector<uint8_t>& m, size_t& at, int* value) {
  if (at + 1 >= m.size()) return false;
  *value = m[at] | m[at + 1] << 8;
  at += 2;
  return true;
}

// A PLC-5 logical binary address: the mask of the levels given, then the
// levels (data table 0, file, element, sub-element).
bool TakeAddress(const std::vector<uint8_t>& m, size_t& at, Df1Command* c) {
  if (at >= m.size()) return false;
  int mask = m[at++];
  int level[4] = {};
  c->levels = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1 << i))) continue;
    if (i >= 4 || !TakeField(m, at, &level[i])) return false;
    c->levels = i + 1;
  }
  if (level[0] != 0) return false;
  c->file = level[1];
  c->element = level[2];
  c->subElement = level[3];
  return true;
}

void PutWords(std::vector<uint8_t>& out, const std::vector<uint16_t>& file, int element, int count) {
  for (int i = 0; i < count; ++i) {
    uint16_t w = file[size_t(element + i)];
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
}
}  // namespace

// ---------------------------------------------------------------- Df1Plc

Df1Plc::Df1Plc(const std::string& device, int station, Kind kind, bool crc)
    : device_(device), station_(station), kind_(kind), crc_(crc) {}

Df1Plc::~Df1Plc() { Stop(); }

bool Df1Plc::Start() {
  fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  termios tio{};
  tcgetattr(fd_, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd_, TCSANOW, &tio);
  if (pipe2(stop_, O_CLOEXEC) != 0) return false;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void Df1Plc::Stop() {
  if (thread_.joinable()) {
    char c = 0;
    (void)!write(stop_[1], &c, 1);
    thread_.join();
  }
  for (int* fd : {&fd_, &stop_[0], &stop_[1]}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void Df1Plc::SetWord(int file, int element, uint16_t value) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto& f = files_[file];
  f.resize(kFileWords);
  f[size_t(element)] = value;
}

uint16_t Df1Plc::Word(int file, int element) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(file);
  return it == files_.end() ? 0 : it->second[size_t(element)];
}

std::vector<Df1Command> Df1Plc::Commands() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

size_t Df1Plc::CommandCount() {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_.size();
}

void Df1Plc::ClearCommands() {
  std::lock_guard<std::mutex> lock(mutex_);
  commands_.clear();
}

bool Df1Plc::WaitForCommands(size_t n, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return commands_.size() >= n; });
}

void Df1Plc::Send(const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p = {fd_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

void Df1Plc::Run() {
  df1::Receiver receiver(crc_ ? df1::Check::Crc : df1::Check::Bcc);
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) return;
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    uint8_t buf[512];
    ssize_t n = read(fd_, buf, sizeof buf);
    if (n <= 0) continue;
    std::vector<df1::Event> events;
    receiver.Feed(buf, size_t(n), events);
    for (const auto& e : events) {
      if (silent_) continue;
      switch (e.kind) {
        case df1::Event::Ack:
          ++acks_;
          break;
        case df1::Event::Nak:
          // The daemon refused the reply: it goes again, a few times.
          if (!lastReply_.empty() && resends_++ < 3) {
            std::vector<uint8_t> frame = lastReply_;
            if (spoil_ > 0) {
              --spoil_;
              frame.back() ^= 0x5A;
            }
            Send(frame);
          }
          break;
        case df1::Event::Enq:
          Send(df1::Response(lastResponse_));
          break;
        case df1::Event::BadMessage:
          ++frames_;
          lastResponse_ = df1::kNak;
          Send(df1::Response(df1::kNak));
          break;
        case df1::Event::Message:
          ++frames_;
          if (refuse_ > 0) {
            --refuse_;
            lastResponse_ = df1::kNak;
            Send(df1::Response(df1::kNak));
            break;
          }
          lastResponse_ = df1::kAck;
          Send(df1::Response(df1::kAck));
          HandleMessage(e.message);
          break;
      }
    }
  }
}

void Df1Plc::SetStatus(uint8_t sts, uint8_t ext, std::function<bool(const Df1Command&)> match) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = sts;
  ext_ = ext;
  statusMatch_ = std::move(match);
}

bool Df1Plc::Decode(const std::vector<uint8_t>& m, Df1Command* c, std::vector<uint8_t>* data, uint8_t* sts,
                    uint8_t* ext) {
  size_t at = 7;
  auto fileFor = [&](int number) -> std::vector<uint16_t>* {
    auto it = files_.find(number);
    return it == files_.end() ? nullptr : &it->second;
  };
  auto unusable = [&] {
    *sts = kStsExtended;
    *ext = kExtAddressUnusable;
    return true;
  };
  bool plc5 = c->fnc == 0x00 || c->fnc == 0x01 || c->fnc == 0x26;
  bool slc = c->fnc == 0xA2 || c->fnc == 0xAA;
  if (c->cmd != 0x0F || (!plc5 && !slc) || (plc5 && kind_ != kPlc5) || (slc && kind_ != kSlc500)) {
    *sts = kStsIllegalCommand;
    return true;
  }
  int offset = 0, total = 0;
  if (c->fnc == 0x00 || c->fnc == 0x01) {
    if (!TakeWord(m, at, &offset) || !TakeWord(m, at, &total) || !TakeAddress(m, at, c)) return false;
    c->size = total;
    int bytes = 0;
    if (c->fnc == 0x01) {
      if (at >= m.size()) return false;
      bytes = m[at++];
      if (bytes != 2 * total) return false;
    }
  } else if (c->fnc == 0x26) {
    int andMask = 0, orMask = 0;
    if (!TakeAddress(m, at, c) || !TakeWord(m, at, &andMask) || !TakeWord(m, at, &orMask)) return false;
    c->andMask = uint16_t(andMask);
    c->orMask = uint16_t(orMask);
    c->size = 1;
  } else {
    if (at >= m.size()) return false;
    int bytes = m[at++];
    if (!TakeField(m, at, &c->file) || at >= m.size()) return false;
    c->typeCode = m[at++];
    if (!TakeField(m, at, &c->element) || !TakeField(m, at, &c->subElement)) return false;
    c->size = bytes / 2;
  }
  if (c->fnc == 0x00 || c->fnc == 0xAA) {
    for (int i = 0; i < c->size; ++i) {
      int w = 0;
      if (!TakeWord(m, at, &w)) return false;
      c->words.push_back(uint16_t(w));
    }
  }
  if (status_ != 0 && (!statusMatch_ || statusMatch_(*c))) {
    *sts = status_;
    *ext = ext_;
    return true;
  }
  std::vector<uint16_t>* file = fileFor(c->file);
  if (file == nullptr || c->element + c->size > int(kFileWords)) return unusable();
  switch (c->fnc) {
    case 0x01:
    case 0xA2: PutWords(*data, *file, c->element, c->size); break;
    case 0x00:
    case 0xAA:
      for (int i = 0; i < c->size; ++i) (*file)[size_t(c->element + i)] = c->words[size_t(i)];
      break;
    case 0x26: {
      uint16_t& w = (*file)[size_t(c->element)];
      w = uint16_t((w & c->andMask) | c->orMask);
      break;
    }
  }
  return true;
}

void Df1Plc::HandleMessage(const std::vector<uint8_t>& m) {
  if (m.size() < 7 || m[0] != station_) return;  // not for this station: no reply
  Df1Command c;
  c.dst = m[0];
  c.src = m[1];
  c.cmd = m[2];
  c.tns = m[4] | m[5] << 8;
  c.fnc = m[6];
  std::vector<uint8_t> data;
  uint8_t sts = 0, ext = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!Decode(m, &c, &data, &sts, &ext)) sts = kStsIllegalCommand;
    commands_.push_back(c);
  }
  changed_.notify_all();
  std::vector<uint8_t> reply{m[1], uint8_t(station_), uint8_t(m[2] | 0x40), sts, m[4], m[5]};
  if (sts == kStsExtended) reply.push_back(ext);
  if (sts == 0) reply.insert(reply.end(), data.begin(), data.end());
  if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_.load()));
  lastReply_ = df1::EncodeFrame(reply, crc_ ? df1::Check::Crc : df1::Check::Bcc);
  resends_ = 0;
  std::vector<uint8_t> frame = lastReply_;
  if (spoil_ > 0) {
    --spoil_;
    frame.back() ^= 0x5A;
  }
  Send(frame);
}

// ------------------------------------------------------------- helpers

void WriteKillallStub(const std::string& path, const std::string& logFile, const std::string& pidFile,
                      const std::string& marker) {
  mainmodule::WriteFileText(path, "#!/bin/sh\n"
                                  "echo \"$*\" >> '" + logFile + "'\n"
                                  "pid=$(cat '" + pidFile + "' 2>/dev/null) || exit 1\n"
                                  "grep -qaF '" + marker + "' /proc/\"$pid\"/cmdline 2>/dev/null || exit 1\n"
                                  "kill \"$pid\"\n");
  chmod(path.c_str(), 0755);
}

// ------------------------------------------------------- Df1DaemonProcess

Df1DaemonProcess::Df1DaemonProcess(const std::string& binary, const std::string& folder) : folder_(folder) {
  mkdir(folder.c_str(), 0755);
  (void)!symlink(binary.c_str(), Program().c_str());
}

Df1DaemonProcess::~Df1DaemonProcess() {
  Signal(SIGTERM);
  if (!WaitGone(3000)) Signal(SIGKILL);
}

void Df1DaemonProcess::WriteConfig(const df1::DaemonConfig& config) {
  mainmodule::WriteFileText(folder_ + "/df1d_init.cfg", df1::FormatDaemonConfig(config));
}

int Df1DaemonProcess::Start() {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    std::string program = Program();
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    int st = 0;
    if (waitpid(pid, &st, WNOHANG) == pid) {
      last_ = Pid();
      return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

pid_t Df1DaemonProcess::Pid() const {
  std::ifstream in(PidFile());
  long pid = 0;
  in >> pid;
  return pid_t(pid);
}

// Running (not a zombie) and the daemon of this folder.
bool Df1DaemonProcess::Alive() const {
  pid_t pid = last_ > 0 ? last_ : Pid();
  if (pid <= 0) return false;
  std::string stat = mainmodule::ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z') return false;
  return mainmodule::ReadFileText("/proc/" + std::to_string(pid) + "/cmdline").find(Program()) != std::string::npos;
}

void Df1DaemonProcess::Signal(int sig) {
  pid_t pid = last_ > 0 ? last_ : Pid();
  if (pid > 0 && Alive()) kill(pid, sig);
}

bool Df1DaemonProcess::WaitGone(int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Alive()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace plcbench
