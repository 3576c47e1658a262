#include "platform/bmail/MailJob.h"

#include "platform/core/Text.h"

#include <cstdlib>

namespace bmail {

namespace {
// Takes the line that begins with key from text at *at; false when the next
// line does not begin with it.
bool TakeLine(const std::string& text, size_t* at, const char* key, std::string* value) {
  std::string k = key;
  if (text.compare(*at, k.size(), k) != 0) return false;
  size_t end = text.find('\n', *at);
  if (end == std::string::npos) return false;
  *value = text.substr(*at + k.size(), end - *at - k.size());
  if (!value->empty() && value->back() == '\r') value->pop_back();
  *at = end + 1;
  return true;
}

}  // namespace

bool ParseMailJob(const std::string& text, MailJob* job, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  MailJob j;
  size_t at = 0;
  std::string port, message;
  struct Line {
    const char* key;
    std::string* value;
  } lines[] = {{"ServerName:", &j.serverName}, {"ServerPort:", &port},   {"Attachment:", &j.attachment},
               {"XU:", &j.user},               {"XP:", &j.passwordBase64}, {"From:", &j.from},
               {"To:", &j.to},                 {"Subject:", &j.subject},  {"Message:", &message}};
  for (auto& line : lines)
    if (!TakeLine(text, &at, line.key, line.value)) return fail(std::string("no ") + line.key + " line");
  if (!message.empty()) return fail("text after Message:");
  // The writer ends the message with one line feed of its own.
  j.message = text.substr(at);
  if (!j.message.empty() && j.message.back() == '\n') j.message.pop_back();
  j.serverName = platform::TrimWhiteSpace(j.serverName);
  if (j.serverName.empty()) return fail("no server name");
  char* end = nullptr;
  long n = std::strtol(port.c_str(), &end, 10);
  if (port.empty() || *end != 0 || n < 1 || n > 65535) return fail("server port not 1-65535");
  j.serverPort = int(n);
  j.from = platform::TrimWhiteSpace(j.from);
  *job = j;
  return true;
}

std::vector<std::string> SplitRecipients(const std::string& to) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= to.size()) {
    size_t end = to.find_first_of(";,", at);
    if (end == std::string::npos) end = to.size();
    std::string one = platform::TrimWhiteSpace(to.substr(at, end - at));
    if (!one.empty()) out.push_back(one);
    at = end + 1;
  }
  return out;
}

bool ValidAddress(const std::string& address) {
  size_t atSign = address.find('@');
  if (atSign == std::string::npos || atSign == 0 || atSign + 1 == address.size()) return false;
  if (address.find('@', atSign + 1) != std::string::npos) return false;
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7F) return false;
    if (c == '"' || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' || c == ';' || c == '\\' ||
        c == '[' || c == ']' || c == ':')
      return false;
  }
  return true;
}

bool ValidServerName(const std::string& name) {
  if (name.empty() || name.size() > 253) return false;
  bool colon = name.find(':') != std::string::npos;
  for (unsigned char c : name) {
    bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (colon) {
      if (!hex && c != ':') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                 c == '-')) {
      return false;
    }
  }
  return name.front() != '-' && name.front() != '.';
}

}  // namespace bmail
