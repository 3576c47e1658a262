// The e-mail as it goes out: header lines and a quoted-printable body, every
// line ended by CR LF. The texts of the job are Windows-1252 bytes.
#pragma once
#include <ctime>
#include <string>
#include <vector>

namespace bmail {

struct MailJob;

// Date, From, To, Subject, Message-ID, MIME-Version and the content lines,
// a blank line, then the body. A subject of printable ASCII is sent as it
// is, any other as encoded words; control characters never reach a header.
std::string ComposeMessage(const MailJob& job, const std::vector<std::string>& recipients, time_t now,
                           const std::string& messageId);

// Quoted-printable (RFC 2045) of a text whose lines end with LF, CR LF or
// CR: lines of at most 76 characters, CR LF line ends.
std::string QuotedPrintable(const std::string& text);

// "Subject: " and the subject, folded into encoded words where needed.
std::string SubjectHeader(const std::string& subject);

// The date as mail headers write it ("Tue, 05 Mar 2024 07:08:09 +0100").
std::string MailDate(time_t when);

}  // namespace bmail
