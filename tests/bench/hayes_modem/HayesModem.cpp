#include "tests/bench/hayes_modem/HayesModem.h"
#include "tests/bench/unit_peer/UnitPeer.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace bench {

HayesModem::HayesModem() { wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

HayesModem::~HayesModem() {
  {
    std::lock_guard<std::mutex> lock(m_);
    stop_ = true;
  }
  Wake();
  if (thread_.joinable()) thread_.join();
  for (int fd : {master_, slave_, remote_, wakeFd_})
    if (fd >= 0) ::close(fd);
}

void HayesModem::Wake() {
  uint64_t one = 1;
  ssize_t r = ::write(wakeFd_, &one, sizeof one);
  (void)r;
}

bool HayesModem::Start() {
  char name[128];
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return false;
  termios t{};
  tcgetattr(slave_, &t);
  cfmakeraw(&t);
  tcsetattr(slave_, TCSANOW, &t);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  path_ = name;
  thread_ = std::thread([this] { Run(); });
  return true;
}

void HayesModem::SetRemote(const std::string& devicePath) {
  std::lock_guard<std::mutex> lock(m_);
  remotePath_ = devicePath;
}

void HayesModem::SetDialAnswer(DialAnswer answer) {
  std::lock_guard<std::mutex> lock(m_);
  dial_ = answer;
}

void HayesModem::SplitNextOk(int bytes) {
  std::lock_guard<std::mutex> lock(m_);
  splitOk_ = bytes;
}

void HayesModem::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(m_);
    release_ = true;
  }
  Wake();
}

void HayesModem::HangUp() {
  {
    std::lock_guard<std::mutex> lock(m_);
    hangUp_ = true;
  }
  Wake();
}

std::vector<std::string> HayesModem::Commands() const {
  std::lock_guard<std::mutex> lock(m_);
  return commands_;
}

bool HayesModem::WaitForCommands(size_t n, int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return commands_.size() >= n; });
}

bool HayesModem::InCall() const {
  std::lock_guard<std::mutex> lock(m_);
  return remote_ >= 0;
}

bool HayesModem::WaitForCall(int boundMs) const {
  std::unique_lock<std::mutex> lock(m_);
  return cv_.wait_for(lock, std::chrono::milliseconds(boundMs), [&] { return remote_ >= 0; });
}

size_t HayesModem::BytesCarried() const {
  std::lock_guard<std::mutex> lock(m_);
  return carried_;
}

void HayesModem::WriteMaster(const std::string& bytes) { WriteFully(master_, bytes.data(), bytes.size()); }

// An answer in the modem's verbose form; an "OK" may be split (held part
// kept until released). Called with the lock held.
void HayesModem::Answer(const std::string& text) {
  std::string out = "\r\n" + text + "\r\n";
  if (text == "OK" && splitOk_ >= 0) {
    size_t first = std::min(out.size(), size_t(splitOk_));
    held_ = out.substr(first);
    out.resize(first);
    splitOk_ = -1;
  }
  WriteMaster(out);
}

// One command line (called with the lock held).
void HayesModem::Line(const std::string& raw) {
  std::string line;
  for (char c : raw)
    if (c != '\n' && c != ' ') line += char(std::toupper(static_cast<unsigned char>(c)));
  if (line.empty()) return;
  commands_.push_back(raw);
  cv_.notify_all();
  if (line.rfind("AT", 0) != 0) return;
  if (line.rfind("ATD", 0) != 0) {
    Answer("OK");
    return;
  }
  switch (dial_) {
    case DialAnswer::Busy: Answer("BUSY"); return;
    case DialAnswer::NoCarrier: Answer("NO CARRIER"); return;
    case DialAnswer::Silent: return;
    case DialAnswer::Connect: break;
  }
  int fd = remotePath_.empty() ? -1 : ::open(remotePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    Answer("NO CARRIER");
    return;
  }
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  tcsetattr(fd, TCSANOW, &t);
  Answer("CONNECT 9600");
  remote_ = fd;
  cv_.notify_all();
}

void HayesModem::Run() {
  for (;;) {
    int remote;
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stop_) return;
      if (release_) {
        WriteMaster(held_);
        held_.clear();
        release_ = false;
      }
      if (hangUp_) {
        if (remote_ >= 0) ::close(remote_);
        remote_ = -1;
        hangUp_ = false;
        cv_.notify_all();
      }
      remote = remote_;
    }
    pollfd fds[3] = {{wakeFd_, POLLIN, 0}, {master_, POLLIN, 0}, {remote, POLLIN, 0}};
    int n = remote >= 0 ? 3 : 2;
    if (::poll(fds, nfds_t(n), -1) < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) {
      uint64_t v;
      ssize_t r = ::read(wakeFd_, &v, sizeof v);
      (void)r;
    }
    char buf[2048];
    if (fds[1].revents & POLLIN) {
      ssize_t got = ::read(master_, buf, sizeof buf);
      if (got > 0) {
        std::lock_guard<std::mutex> lock(m_);
        if (remote_ >= 0) {
          // In a call every byte goes to the far end unchanged.
          WriteFully(remote_, buf, size_t(got));
          carried_ += size_t(got);
          cv_.notify_all();
        } else {
          for (ssize_t i = 0; i < got; ++i) {
            if (buf[i] == '\r') {
              std::string line = line_;
              line_.clear();
              Line(line);
            } else if (line_.size() < 256) {
              line_ += buf[i];
            }
          }
        }
      }
    }
    if (n == 3 && (fds[2].revents & POLLIN)) {
      ssize_t got = ::read(remote, buf, sizeof buf);
      if (got > 0) WriteFully(master_, buf, size_t(got));
    }
  }
}

}  // namespace bench
