// Delivery of one mail job over SMTP with libcurl, and the sender's exit
// codes. Codes are negative and leave the program as signed bytes; the
// module reads them in groups (see p2gateway's e-mail port):
//
//   code  meaning                                    group
//    -2   the job file cannot be read                message not accepted
//    -3   a line of the job file is missing or bad   message not accepted
//    -4   the sender or a recipient is no address    message not accepted
//    -5   the mail library cannot be set up          message not accepted
//    -6   the job asks for an attachment (none is    message not accepted
//         ever sent)
//    -7   any other failure of the mail library      message not accepted
//    -8   the server name is not resolved            server connection failure
//    -9   connecting timed out                       server timeout
//   -10   the connection is refused or lost          server connection failure
//   -11   no greeting in time                        server timeout
//   -12   the greeting refuses the session           message not accepted
//   -13   no answer to EHLO in time                  server timeout
//   -14   EHLO refused                               message not accepted
//   -15   no answer to STARTTLS in time              server timeout
//   -16   STARTTLS refused                           message not accepted
//   -17   the TLS handshake timed out                server timeout
//   -18   no TLS: handshake failed, certificate not  server connection failure
//         verified, or STARTTLS not offered where it is required
//   -19   the login is refused, the server wants a   server account failure
//         login, or the password is not Base64
//   -20   no answer to the login in time             server timeout
//   -21   the sender address is refused              message not accepted
//   -22   no answer to MAIL FROM in time             server timeout
//   -23   a recipient is refused                     message not accepted
//   -24   no answer to RCPT TO in time               server timeout
//   -25   DATA refused                               message not accepted
//   -26   no answer to DATA in time                  server timeout
//   -27   the message is refused after its end       message not accepted
//   -28   no answer after the message in time        server timeout
#pragma once
#include <string>

namespace bmail {

struct MailJob;

constexpr int kSent = 0;
constexpr int kJobUnreadable = -2;
constexpr int kJobIncomplete = -3;
constexpr int kBadAddress = -4;
constexpr int kLibrarySetup = -5;
constexpr int kAttachment = -6;
constexpr int kLibraryFailure = -7;
constexpr int kNotResolved = -8;
constexpr int kConnectTimeout = -9;
constexpr int kConnectRefused = -10;
constexpr int kGreetingTimeout = -11;
constexpr int kGreetingRefused = -12;
constexpr int kEhloTimeout = -13;
constexpr int kEhloRefused = -14;
constexpr int kStartTlsTimeout = -15;
constexpr int kStartTlsRefused = -16;
constexpr int kTlsTimeout = -17;
constexpr int kTlsFailed = -18;
constexpr int kLoginRefused = -19;
constexpr int kLoginTimeout = -20;
constexpr int kSenderRefused = -21;
constexpr int kSenderTimeout = -22;
constexpr int kRecipientRefused = -23;
constexpr int kRecipientTimeout = -24;
constexpr int kDataRefused = -25;
constexpr int kDataTimeout = -26;
constexpr int kMessageRefused = -27;
constexpr int kMessageTimeout = -28;

// How far the dialogue with the server got when it ended.
enum class Phase { Connect, Tls, Greeting, Ehlo, StartTls, Auth, Mail, Rcpt, Data, End };

// The exit code of a libcurl result (CURLcode) at that phase.
int ExitCodeFor(int curlCode, Phase phase);

struct SendOptions {
  // The port that speaks TLS from the first byte; the port where STARTTLS is
  // required. On any other port STARTTLS is used when the server offers it,
  // and required as soon as the job carries an account to log in with.
  int implicitTlsPort = 465;
  int startTlsPort = 587;
  // Certificates trusted besides the system's (a private mail server's CA).
  std::string caFile;
  int connectTimeoutS = 15;
  int responseTimeoutS = 20;
  int totalTimeoutS = 55;
};

// Delivers the job; the exit code, with a line saying what happened (never
// the password) in *diagnostic.
int SendMail(const MailJob& job, const SendOptions& options, std::string* diagnostic);

}  // namespace bmail
