// What the e-mail tests share: the npm smtp-server sink under node, stub
// mail senders that keep what they were given, and loopback listeners that
// answer nothing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "tests/bench/mainmodule/GatewayHarness.h"

namespace mailtest {

// A message as the sink received it.
struct ReceivedMail {
  std::string envelopeFrom;
  std::vector<std::string> envelopeTo;
  bool secure = false;
  std::string user;  // "-" without a login
  std::string from, to, subject;
  std::vector<std::string> lines;  // the text, line by line
};

// smtp-server (with mailparser) on 127.0.0.1 at a free port. Options as the
// sink script takes them: --starttls, --secure, --auth USER:PASSWORD,
// --reject-from A, --reject-rcpt A, --reject-data.
class SmtpSink {
 public:
  // node and the pinned packages are there.
  static bool Available();
  bool Start(const std::vector<std::string>& options = {});
  int Port() const { return port_; }
  // The n-th message (from 1) once it has arrived.
  std::optional<ReceivedMail> WaitForMail(int n, int timeoutMs = 15000);
  int MailCount();

 private:
  mainmodule::GatewayProcess process_;
  int port_ = 0;
};

// The certificate the sink's TLS uses (self-signed, kept with the tests).
std::string TestCertificate();
// The mail sender program built here.
std::string SenderProgram();

// A TCP listener on 127.0.0.1 that never says a word. With fillBacklog it
// accepts nobody and its backlog is full, so that a connection attempt
// hangs until its own time-out.
class SilentListener {
 public:
  explicit SilentListener(bool fillBacklog = false);
  ~SilentListener();
  int Port() const { return port_; }
  // Connections accepted and held open (without fillBacklog).
  int Accepted();

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> held_;
  bool fill_;
};

// A stub sender in folder: each run copies the job file it is given (the
// "--job" argument) to job<n>.txt, its mode to mode<n>.txt and its
// arguments to args<n>.txt in folder, then runs body (default "exit 0").
std::string WriteStubSender(const std::string& folder, const std::string& body = "exit 0");
// What the n-th run of the stub kept ("" when there was none).
std::string StubJob(const std::string& folder, int n);
std::string StubFile(const std::string& folder, const std::string& name, int n);
int StubRuns(const std::string& folder);

// The lines of a job file text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace mailtest
