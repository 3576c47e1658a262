#include "tests/p2gateway/MailTestSupport.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mailtest {

namespace {
int Listener(int backlog, int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, backlog) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  *port = ntohs(a.sin_port);
  return fd;
}

int ConnectTo(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}
}  // namespace

bool SmtpSink::Available() {
  struct stat st;
  return !mainmodule::FindInPath("node").empty() &&
         stat(SMTP_SINK_DIR "/node_modules/smtp-server/package.json", &st) == 0 &&
         stat(SMTP_SINK_DIR "/node_modules/mailparser/package.json", &st) == 0 &&
         stat(SMTP_SINK_DIR "/sink.js", &st) == 0;
}

bool SmtpSink::Start(const std::vector<std::string>& options) {
  std::vector<std::string> args = {SMTP_SINK_DIR "/sink.js", "--certs", SMTP_SINK_CERTS};
  args.insert(args.end(), options.begin(), options.end());
  port_ = mainmodule::StartListeningPeer(process_, mainmodule::FindInPath("node"), args, 15000);
  return port_ > 0;
}

int SmtpSink::MailCount() {
  std::string out = process_.Output();
  int n = 0;
  for (size_t at = out.find("\nEND "); at != std::string::npos; at = out.find("\nEND ", at + 1)) ++n;
  return n;
}

std::optional<ReceivedMail> SmtpSink::WaitForMail(int n, int timeoutMs) {
  std::string begin = "MAIL " + std::to_string(n) + "\n";
  std::string end = "END " + std::to_string(n) + "\n";
  size_t start = process_.WaitFor(begin, timeoutMs);
  if (start == std::string::npos) return std::nullopt;
  size_t stop = process_.WaitFor(end, timeoutMs, start);
  if (stop == std::string::npos) return std::nullopt;
  std::string block = process_.Output().substr(start, stop - end.size() - start);
  ReceivedMail mail;
  std::istringstream in(block);
  std::string line;
  while (std::getline(in, line)) {
    size_t blank = line.find(' ');
    std::string key = line.substr(0, blank), value = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (key == "ENVELOPE-FROM") mail.envelopeFrom = value;
    else if (key == "ENVELOPE-TO") mail.envelopeTo.push_back(value);
    else if (key == "SECURE") mail.secure = value == "1";
    else if (key == "USER") mail.user = value;
    else if (key == "FROM") mail.from = value;
    else if (key == "TO") mail.to = value;
    else if (key == "SUBJECT") mail.subject = value;
    else if (key == "LINE") mail.lines.push_back(value);
  }
  return mail;
}

std::string TestCertificate() { return SMTP_SINK_CERTS "/test-cert.pem"; }
std::string SenderProgram() { return BMAIL_BIN; }

SilentListener::SilentListener(bool fillBacklog) : fill_(fillBacklog) {
  fd_ = Listener(0, &port_);
  if (fd_ < 0 || !fill_) return;
  // A backlog of 0 holds one connection nobody accepts; a second attempt
  // then gets no answer to its SYN.
  int held = ConnectTo(port_);
  held_.push_back(held);
  pollfd p = {held, POLLOUT, 0};
  poll(&p, 1, 5000);  // the handshake is done: the backlog is full
}

SilentListener::~SilentListener() {
  for (int fd : held_) close(fd);
  if (fd_ >= 0) close(fd_);
}

int SilentListener::Accepted() {
  if (fill_) return 0;
  for (;;) {
    int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (c < 0) break;
    held_.push_back(c);
  }
  return int(held_.size());
}

std::string WriteStubSender(const std::string& folder, const std::string& body) {
  std::string path = folder + "/stub-sender";
  std::string script =
      "#!/bin/sh\n"
      "job=/media/ram/mailfile.txt\n"
      "args=\"$*\"\n"
      "while [ $# -gt 0 ]; do [ \"$1\" = --job ] && job=$2; shift; done\n"
      "i=1\n"
      "while [ -e '" + folder + "'/args$i.txt ]; do i=$((i+1)); done\n"
      "cp \"$job\" '" + folder + "'/job$i.txt\n"
      "stat -c %a \"$job\" > '" + folder + "'/mode$i.txt\n"
      "echo \"$args\" > '" + folder + "'/args$i.txt\n" + body + "\n";
  mainmodule::WriteFileText(path, script);
  chmod(path.c_str(), 0755);
  return path;
}

std::string StubFile(const std::string& folder, const std::string& name, int n) {
  return mainmodule::ReadFileText(folder + "/" + name + std::to_string(n) + ".txt");
}

std::string StubJob(const std::string& folder, int n) { return StubFile(folder, "job", n); }

int StubRuns(const std::string& folder) {
  int n = 0;
  struct stat st;
  while (stat((folder + "/args" + std::to_string(n + 1) + ".txt").c_str(), &st) == 0) ++n;
  return n;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace mailtest
