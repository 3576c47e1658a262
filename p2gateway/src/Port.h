// The e-mail port: the callout port that sends e-mail for the main module
// (port state, port commands, callout text parts, the mail job file and the
// mail sender), the carrier watch of the two Ethernet interfaces, and the
// network functions the other managers use.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

enum PortMgrState {
  sPortReset,
  sPort_WaitForRun,
  sPortInitializing,
  sPortIdle,
  sPortRelease,
  sPortReleasing,
  sPortAnswer,
  sPortAnswering,
  sPortCallout,
  sPortCalling,
  sPortConversation,
  sPortSignalling,
  sPortGetEmailPortNo,
  sPortWaitForPortNo,
  sPortWriteEmailFile,
  sPortSendEmail,
  sPortWaitForChildExit,
  sPortGetChildExitStatus,
  sPortProcessEmailReply,
  sPortError,
  sPortErrorEthDown,
  kPortMgrStateCount
};
extern const char* const portMgrStateString[kPortMgrStateCount];

// The mail message buffer; each field's size is its capacity with the
// terminating zero.
struct MailMessage {
  char serverName[128];
  char serverPort[8];
  char attachment[128];
  char user[128];
  char password[128];
  char sender[128];
  char recipients[256];
  char subject[128];
  char message[19200];
};
static_assert(sizeof(MailMessage) == 20232, "the mail buffer's layout");

// The mail job file the sender reads (below the root in host mode).
constexpr const char* kMailJobFile = "/media/ram/mailfile.txt";
// A message part is appended only while the message holds at most this many
// characters.
constexpr size_t kMessageAppendLimit = 18943;

extern int portMgrState;
extern int port0State;
extern int port0StateCmdValue;
extern MailMessage mailMessage;
extern bool newEmailMsg;
extern bool newWriteCalloutInfoCmd;
extern bool emailMsgComplete;
extern bool mailAttachment;
// The SMTP port in use once known; written by the probe thread too.
extern std::atomic<int> emailServerPortNum;
extern int emailErrorCode;
extern bool plcNetworkUp;
extern bool wwwNetworkUp;

void PortManagerInit();
void PortManager();
// The backplane handler: the frame in backplaneRx, the reply in backplaneTx.
int PortManagerCommandHandler(int command);
// The same for a frame handed over directly (the autonomous e-mail), with
// the reply written to the caller's buffer.
int PortManagerHandleFrame(int command, const uint8_t* frame, uint8_t* reply);
void InitEmailBuffers();
// The mail-server port probe (a detached thread); arg is its request.
void* GetMailServerPort(void* arg);

// 1 when the interface is up and running, 0 when not, -1 on error.
int CheckInterfaceRunning(const char* name);
// The MAC address text as the system shows it (with its line end); its
// length, or -1.
int GetMacAddress(const char* name, char* buffer, size_t size);
// The dotted IPv4 address; its length (0 when the interface has none), or -1.
int GetIpAddress(const char* name, char* buffer, size_t size);
// A TCP connection to host:port made within the given seconds: the
// connected (blocking) socket, -1 on an error, -2 when the time ran out.
int OpenConnection(const char* host, int port, int seconds);

// The three SMTP ports the probe tries, in order (settings
// "mail.port.submission", "mail.port.smtps", "mail.port.smtp"; 587, 465, 25).
int MailProbePort(int index);
