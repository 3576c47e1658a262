// The mail job file: one field per line, written by p2gateway for each
// e-mail, read by the sender.
//
//   ServerName:<host>        Attachment:<always empty>   From:<sender>
//   ServerPort:<decimal>     XU:<account user name>      To:<a;b;...>
//                            XP:<account password, Base64 as configured>
//   Subject:<subject>
//   Message:
//   <message text, any number of lines>
#pragma once
#include <string>
#include <vector>

namespace bmail {

struct MailJob {
  std::string serverName;
  int serverPort = 0;
  std::string attachment;
  std::string user;
  std::string passwordBase64;
  std::string from;
  std::string to;
  std::string subject;
  std::string message;
};

// Reads the job from its text. False, with the reason in *error, when a line
// is missing, out of order or holds no usable value (an empty server name,
// a port outside 1-65535).
bool ParseMailJob(const std::string& text, MailJob* job, std::string* error);

// The recipients of a "To" text: addresses separated by ";" or ",", blanks
// around them removed, empty entries skipped.
std::vector<std::string> SplitRecipients(const std::string& to);

// A plain mailbox address: one "@" with text on both sides, printable ASCII
// without blanks, quotes, angle brackets, parentheses, commas or semicolons.
bool ValidAddress(const std::string& address);

// A host name or dotted IPv4 address (letters, digits, "." and "-"), or an
// IPv6 address (hex digits and ":").
bool ValidServerName(const std::string& name);

}  // namespace bmail
