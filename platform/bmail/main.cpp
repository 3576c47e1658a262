// bmail: delivers the e-mail of the mail job file over SMTP and ends with
// the exit code the module reads (0 sent; see SmtpSender.h for the others).
//
//   bmail [--job FILE] [--cafile FILE] [--tls-port N] [--starttls-port N]
//         [--connect-timeout S] [--response-timeout S] [--timeout S]
//
// Without options it reads the module's job file "/media/ram/mailfile.txt".
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bmail/MailJob.h"
#include "platform/bmail/SmtpSender.h"

namespace {
bool Number(const char* text, int low, int high, int* out) {
  char* end = nullptr;
  long n = strtol(text, &end, 10);
  if (!*text || *end || n < low || n > high) return false;
  *out = int(n);
  return true;
}

int Usage() {
  fprintf(stderr,
          "usage: bmail [--job FILE] [--cafile FILE] [--tls-port N] [--starttls-port N]\n"
          "             [--connect-timeout S] [--response-timeout S] [--timeout S]\n");
  return bmail::kJobIncomplete;
}
}  // namespace

int main(int argc, char** argv) {
  std::string jobFile = "/media/ram/mailfile.txt";
  bmail::SendOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string opt = argv[i];
    if (i + 1 >= argc) return Usage() & 0xFF;
    const char* value = argv[++i];
    bool ok = true;
    if (opt == "--job") jobFile = value;
    else if (opt == "--cafile") options.caFile = value;
    else if (opt == "--tls-port") ok = Number(value, 1, 65535, &options.implicitTlsPort);
    else if (opt == "--starttls-port") ok = Number(value, 1, 65535, &options.startTlsPort);
    else if (opt == "--connect-timeout") ok = Number(value, 1, 3600, &options.connectTimeoutS);
    else if (opt == "--response-timeout") ok = Number(value, 1, 3600, &options.responseTimeoutS);
    else if (opt == "--timeout") ok = Number(value, 1, 3600, &options.totalTimeoutS);
    else ok = false;
    if (!ok) return Usage() & 0xFF;
  }
  std::ifstream in(jobFile, std::ios::binary);
  if (!in) {
    fprintf(stderr, "bmail: cannot read %s (%d)\n", jobFile.c_str(), bmail::kJobUnreadable);
    return bmail::kJobUnreadable & 0xFF;
  }
  std::stringstream text;
  text << in.rdbuf();
  bmail::MailJob job;
  std::string error;
  if (!bmail::ParseMailJob(text.str(), &job, &error)) {
    fprintf(stderr, "bmail: %s: %s (%d)\n", jobFile.c_str(), error.c_str(), bmail::kJobIncomplete);
    return bmail::kJobIncomplete & 0xFF;
  }
  std::string diagnostic;
  int code = bmail::SendMail(job, options, &diagnostic);
  fprintf(stderr, "bmail: %s\n", diagnostic.c_str());
  return code & 0xFF;
}
