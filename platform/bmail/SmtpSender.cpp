#include "platform/bmail/SmtpSender.h"

#include <curl/curl.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/bmail/MailJob.h"
#include "platform/bmail/MailMessage.h"
#include "platform/core/Codec.h"

namespace bmail {

namespace {

struct Refusal {
  int refused;
  int timeout;
};

// The codes of each phase of the dialogue.
Refusal CodesOf(Phase phase) {
  switch (phase) {
    case Phase::Connect: return {kConnectRefused, kConnectTimeout};
    case Phase::Tls: return {kTlsFailed, kTlsTimeout};
    case Phase::Greeting: return {kGreetingRefused, kGreetingTimeout};
    case Phase::Ehlo: return {kEhloRefused, kEhloTimeout};
    case Phase::StartTls: return {kStartTlsRefused, kStartTlsTimeout};
    case Phase::Auth: return {kLoginRefused, kLoginTimeout};
    case Phase::Mail: return {kSenderRefused, kSenderTimeout};
    case Phase::Rcpt: return {kRecipientRefused, kRecipientTimeout};
    case Phase::Data: return {kDataRefused, kDataTimeout};
    case Phase::End: return {kMessageRefused, kMessageTimeout};
  }
  return {kLibraryFailure, kLibraryFailure};
}

struct Transfer {
  Phase phase = Phase::Connect;
  std::string payload;
  size_t sent = 0;
  // The server's last reply before the session was being closed: the one
  // that ended it, when it failed.
  std::string lastReply;
  bool quitting = false;
};

bool StartsWith(const char* data, size_t size, const char* word) {
  size_t n = strlen(word);
  return size >= n && strncasecmp(data, word, n) == 0;
}

// Follows the commands libcurl sends to know how far the dialogue got. The
// login command carries the credentials: only its first word is looked at.
int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (type == CURLINFO_HEADER_OUT) {
    if (StartsWith(data, size, "EHLO") || StartsWith(data, size, "HELO")) t->phase = Phase::Ehlo;
    else if (StartsWith(data, size, "STARTTLS")) t->phase = Phase::StartTls;
    else if (StartsWith(data, size, "AUTH")) t->phase = Phase::Auth;
    else if (StartsWith(data, size, "MAIL FROM")) t->phase = Phase::Mail;
    else if (StartsWith(data, size, "RCPT TO")) t->phase = Phase::Rcpt;
    else if (StartsWith(data, size, "DATA")) t->phase = Phase::Data;
    else if (StartsWith(data, size, "QUIT")) t->quitting = true;
  } else if (type == CURLINFO_HEADER_IN && !t->quitting) {
    if (t->phase == Phase::Connect || t->phase == Phase::Tls) t->phase = Phase::Greeting;
    t->lastReply.assign(data, strnlen(data, size));
    while (!t->lastReply.empty() && (t->lastReply.back() == '\n' || t->lastReply.back() == '\r'))
      t->lastReply.pop_back();
  }
  return 0;
}

size_t Read(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = std::min(size * count, t->payload.size() - t->sent);
  memcpy(buffer, t->payload.data() + t->sent, n);
  t->sent += n;
  // The whole message is out: what follows is the server's verdict on it.
  if (t->sent == t->payload.size()) t->phase = Phase::End;
  return n;
}

std::string FileText(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  *ok = bool(in) || in.eof();
  return ss.str();
}

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !ValidServerName(name)) return "localhost";
  return name;
}

std::string DomainOf(const std::string& address) {
  size_t at = address.find('@');
  return at == std::string::npos ? "localhost" : address.substr(at + 1);
}

}  // namespace

int ExitCodeFor(int curlCode, Phase phase) {
  switch (curlCode) {
    case CURLE_OK:
      return kSent;
    case CURLE_COULDNT_RESOLVE_HOST:
      return kNotResolved;
    case CURLE_COULDNT_CONNECT:
      return kConnectRefused;
    case CURLE_OPERATION_TIMEDOUT:
      return CodesOf(phase).timeout;
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
      return kLoginRefused;
    case CURLE_USE_SSL_FAILED:
      // STARTTLS was refused, or the server did not offer it at all.
      return phase == Phase::StartTls ? kStartTlsRefused : kTlsFailed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return kTlsFailed;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
      // Lost before the greeting: the connection failed; later, the server
      // refused what was sent last.
      if (phase == Phase::Connect) return kConnectRefused;
      if (phase == Phase::Tls) return kTlsFailed;
      if (curlCode != CURLE_WEIRD_SERVER_REPLY && phase == Phase::Greeting) return kConnectRefused;
      return CodesOf(phase).refused;
    default:
      return kLibraryFailure;
  }
}

int SendMail(const MailJob& job, const SendOptions& options, std::string* diagnostic) {
  auto say = [&](int code, const std::string& what) {
    if (diagnostic) *diagnostic = what + " (" + std::to_string(code) + ")";
    return code;
  };
  if (!ValidServerName(job.serverName)) return say(kJobIncomplete, "server name is not a host name");
  if (!job.attachment.empty()) return say(kAttachment, "attachments are not sent");
  if (!ValidAddress(job.from)) return say(kBadAddress, "sender is not an address");
  std::vector<std::string> recipients = SplitRecipients(job.to);
  if (recipients.empty()) return say(kBadAddress, "no recipient");
  for (const auto& r : recipients)
    if (!ValidAddress(r)) return say(kBadAddress, "recipient is not an address");
  std::string password;
  if (!job.user.empty() && !platform::DecodeBase64(job.passwordBase64, &password))
    return say(kLoginRefused, "the account password is not Base64");

  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return say(kLibrarySetup, "mail library not set up");
  CURL* curl = curl_easy_init();
  if (!curl) return say(kLibrarySetup, "mail library not set up");

  bool implicitTls = job.serverPort == options.implicitTlsPort;
  std::string host = job.serverName.find(':') != std::string::npos ? "[" + job.serverName + "]" : job.serverName;
  std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(job.serverPort) +
                    "/" + HostName();
  Transfer t;
  t.payload = ComposeMessage(job, recipients, time(nullptr),
                             std::to_string(time(nullptr)) + "." + std::to_string(getpid()) + "@" + DomainOf(job.from));
  curl_slist* rcpt = nullptr;
  for (const auto& r : recipients) rcpt = curl_slist_append(rcpt, ("<" + r + ">").c_str());

  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + job.from + ">").c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, Read);
  curl_easy_setopt(curl, CURLOPT_READDATA, &t);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.payload.size()));
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Debug);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &t);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(options.connectTimeoutS));
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(options.responseTimeoutS));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(options.totalTimeoutS));
  // The server's certificate is always verified, also on a private server.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Credentials never travel unencrypted: a login needs TLS on any port.
  long useSsl = CURLUSESSL_TRY;
  if (job.serverPort == options.startTlsPort || !job.user.empty()) useSsl = CURLUSESSL_ALL;
  curl_easy_setopt(curl, CURLOPT_USE_SSL, useSsl);
  if (!job.user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, job.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.c_str());
  }
  std::string bundle;
  if (!options.caFile.empty()) {
    // The extra certificates are added to the system's, not put in their place.
    bool ok = false;
    std::string extra = FileText(options.caFile, &ok);
    if (!ok || extra.empty()) {
      curl_slist_free_all(rcpt);
      curl_easy_cleanup(curl);
      return say(kTlsFailed, "cannot read the CA file");
    }
    char* system = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &system) == CURLE_OK && system) {
      bool read = false;
      bundle = FileText(system, &read);
      if (!read) bundle.clear();
    }
    bundle += "\n" + extra;
    curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
  }

  CURLcode rc = curl_easy_perform(curl);
  Phase phase = t.phase;
  if (phase == Phase::Connect) {
    // Nothing heard yet: did the connection (and the TLS of port 465) come up?
    curl_off_t connected = 0, secured = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(curl, CURLINFO_APPCONNECT_TIME_T, &secured);
    if (connected > 0) phase = implicitTls && secured == 0 ? Phase::Tls : Phase::Greeting;
  }
  int code = ExitCodeFor(rc, phase);
  // A server that wants a login refuses the sender with 530: an account
  // matter, not the message's.
  if (code == kSenderRefused && t.lastReply.rfind("530", 0) == 0) code = kLoginRefused;
  std::string what = rc == CURLE_OK ? "sent" : std::string(error[0] ? error : curl_easy_strerror(rc));
  if (rc != CURLE_OK && !t.lastReply.empty() && phase != Phase::Auth) what += "; server: " + t.lastReply;
  password.assign(password.size(), '\0');
  curl_slist_free_all(rcpt);
  curl_easy_cleanup(curl);
  curl_global_cleanup();
  return say(code, what);
}

}  // namespace bmail
