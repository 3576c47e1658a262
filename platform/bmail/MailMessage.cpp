#include "platform/bmail/MailMessage.h"

#include "platform/bmail/MailJob.h"
#include "platform/core/Codec.h"

namespace bmail {

namespace {
const char kHex[] = "0123456789ABCDEF";

bool PlainHeaderText(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string Hex(unsigned char c) { return std::string("=") + kHex[c >> 4] + kHex[c & 15]; }

// One line (without its end) in quoted-printable, soft-broken at 76.
void EncodeLine(const std::string& line, std::string& out) {
  size_t width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    bool atEnd = i + 1 == line.size();
    std::string piece;
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !atEnd)) piece = std::string(1, char(c));
    else piece = Hex(c);
    // A soft break leaves room for its "=" within 76 characters.
    if (width + piece.size() > 75 && !(atEnd && width + piece.size() <= 76)) {
      out += "=\r\n";
      width = 0;
    }
    out += piece;
    width += piece.size();
  }
  out += "\r\n";
}
}  // namespace

std::string QuotedPrintable(const std::string& text) {
  std::string out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      if (at < text.size()) EncodeLine(text.substr(at), out);
      break;
    }
    EncodeLine(text.substr(at, end - at), out);
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return out;
}

std::string SubjectHeader(const std::string& subject) {
  if (PlainHeaderText(subject)) return "Subject: " + subject;
  // Encoded words of at most 75 characters, one per folded line.
  std::string out = "Subject:";
  for (size_t at = 0; at < subject.size(); at += 36)
    out += " =?windows-1252?B?" + platform::EncodeBase64(subject.substr(at, 36)) + "?=" +
           (at + 36 < subject.size() ? "\r\n" : "");
  return out;
}

std::string MailDate(time_t when) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  struct tm t;
  localtime_r(&when, &t);
  long offset = t.tm_gmtoff / 60;
  char sign = offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  char buf[64];
  snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[t.tm_wday], t.tm_mday,
           kMonths[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, sign, offset / 60, offset % 60);
  return buf;
}

std::string ComposeMessage(const MailJob& job, const std::vector<std::string>& recipients, time_t now,
                           const std::string& messageId) {
  std::string to;
  for (const auto& r : recipients) to += (to.empty() ? "" : ",\r\n ") + r;
  std::string out;
  out += "Date: " + MailDate(now) + "\r\n";
  out += "From: " + job.from + "\r\n";
  out += "To: " + to + "\r\n";
  out += SubjectHeader(job.subject) + "\r\n";
  out += "Message-ID: <" + messageId + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=windows-1252\r\n";
  out += "Content-Transfer-Encoding: quoted-printable\r\n";
  out += "\r\n";
  out += QuotedPrintable(job.message);
  return out;
}

}  // namespace bmail
