#include "p2gateway/src/Port.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/CommandRunner.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/host/NetInfo.h"

const char* const portMgrStateString[kPortMgrStateCount] = {
    "sPortReset",         "sPort_WaitForRun",       "sPortInitializing",       "sPortIdle",
    "sPortRelease",       "sPortReleasing",         "sPortAnswer",             "sPortAnswering",
    "sPortCallout",       "sPortCalling",           "sPortConversation",       "sPortSignalling",
    "sPortGetEmailPortNo", "sPortWaitForPortNo",    "sPortWriteEmailFile",     "sPortSendEmail",
    "sPortWaitForChildExit", "sPortGetChildExitStatus", "sPortProcessEmailReply", "sPortError",
    "sPortErrorEthDown"};

int portMgrState = sPortReset;
int port0State = 0;
int port0StateCmdValue = 255;
MailMessage mailMessage;
bool newEmailMsg = false;
bool newWriteCalloutInfoCmd = false;
bool emailMsgComplete = false;
bool mailAttachment = false;
std::atomic<int> emailServerPortNum{0};
int emailErrorCode = 0;
bool plcNetworkUp = false;
bool wwwNetworkUp = false;

namespace {
constexpr int kNoCommand = 255;
constexpr int kLastResultUnknown = 255;

int oldportMgrState = -1;
int portMgrStateTimerId = -1, portSyncTimerId = -1, portCarrierTimerId = -1;
int portMgrStateTimer = 0, portSyncTimer = 0, portCarrierTimer = 0;
int plcLastResult = kLastResultUnknown, wwwLastResult = kLastResultUnknown;
pid_t mailSenderPid = -1;
int mailSenderStatus = 0;

// The probes started so far and the newest one that has ended: a probe
// given up on (code -52) that ends later is not taken for a newer one.
std::atomic<int> probeStarted{0};
std::atomic<int> probeDone{0};
std::atomic<int> probesRunning{0};
int probeWaitingFor = 0;

struct ProbeRequest {
  std::string host;
  int ports[3];
  int generation;
};

// Each state change wakes the main loop, so that the next state's action
// runs in the pass that follows.
void SetPortMgrState(int next) {
  if (next == portMgrState) return;
  portMgrState = next;
  MainLoopWake();
}

// Reports a port state to the main module (ReadPortState reads it).
void Report(int state) {
  port0State = state;
  systemStatusFlags[kStatusPortStateChanged] = 1;
}

void RemoveJobFile() { unlink(HostPath(kMailJobFile).c_str()); }

void ResetPortManager() {
  // A probe still trying its ports writes only atomics; wait a little for it
  // so that it does not outlive the state it belongs to (tests).
  for (int i = 0; i < 400 && probesRunning.load() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (mailSenderPid > 0) StopHelper(mailSenderPid);
  mailSenderPid = -1;
  mailSenderStatus = 0;
  portMgrState = sPortReset;
  oldportMgrState = -1;
  port0State = 0;
  port0StateCmdValue = kNoCommand;
  memset(&mailMessage, 0, sizeof mailMessage);
  newEmailMsg = newWriteCalloutInfoCmd = emailMsgComplete = mailAttachment = false;
  emailServerPortNum = 0;
  emailErrorCode = 0;
  plcNetworkUp = wwwNetworkUp = false;
  portMgrStateTimerId = portSyncTimerId = portCarrierTimerId = -1;
  portMgrStateTimer = portSyncTimer = portCarrierTimer = 0;
  plcLastResult = wwwLastResult = kLastResultUnknown;
  probeStarted = 0;
  probeDone = 0;
  probeWaitingFor = 0;
}
const ManagerStateReset reset(ResetPortManager);

// One interface's carrier result, with its module error raised or cleared
// when the result changed.
void ApplyCarrier(int r, int* last, bool* up, int error, const char* failure) {
  if (r == *last) return;
  *last = r;
  if (r == 1) {
    *up = true;
    SerialProcessMajorMinor(error, false);
    return;
  }
  if (r != 0) printf("%s\n", failure);
  *up = false;
  SerialProcessMajorMinor(error, true);
}

void CheckCarriers() {
  int plc = CheckInterfaceRunning(plcNetwork);
  ApplyCarrier(plc, &plcLastResult, &plcNetworkUp, kModuleErrorPlcNetwork, "eth0 interface error");
  int www = generalDbase.oneNetwork ? plc : CheckInterfaceRunning(wwwNetwork);
  ApplyCarrier(www, &wwwLastResult, &wwwNetworkUp, kModuleErrorWebNetwork, "eth1 interface error");
}

void Timers() {
  if (CheckSystemTimer(portMgrStateTimerId) && portMgrStateTimer > 0) --portMgrStateTimer;
  if (CheckSystemTimer(portSyncTimerId)) {
    if (portSyncTimer > 0) {
      --portSyncTimer;
    } else {
      // The main module is asked to read the port state at least every 5.1 s.
      portSyncTimer = 50;
      systemStatusFlags[kStatusPortStateChanged] = 1;
    }
  }
  if (CheckSystemTimer(portCarrierTimerId)) {
    if (portCarrierTimer > 0) {
      --portCarrierTimer;
    } else {
      portCarrierTimer = 100;
      CheckCarriers();
    }
  }
}

// A text of the frame's data (up to its zero, within the data units the
// frame carries) into a field, cut to the field's capacity.
void TakeText(const uint8_t* text, size_t available, char* field, size_t capacity) {
  size_t n = strnlen(reinterpret_cast<const char*>(text), available);
  if (n > capacity - 1) n = capacity - 1;
  memcpy(field, text, n);
  field[n] = 0;
}

void AppendText(const uint8_t* text, size_t available, char* field, size_t capacity) {
  size_t have = strnlen(field, capacity);
  if (have + 1 >= capacity) return;
  field[have] = '\n';
  TakeText(text, available, field + have + 1, capacity - have - 1);
}

int WriteCalloutText(const uint8_t* frame, uint8_t* reply) {
  newWriteCalloutInfoCmd = true;
  int part = frame[2];
  const uint8_t* data = frame + 5;
  size_t available = 128 * size_t(frame[4]);
  MailMessage& m = mailMessage;
  if (part == 0) {
    if (available > 0 && data[0] == 'Y') {
      TakeText(data + 1, available - 1, m.recipients, sizeof m.recipients);
      newEmailMsg = true;
    }
  } else if (part == 1) {
    TakeText(data, available, m.subject, sizeof m.subject);
  } else if (part == 2) {
    TakeText(data, available, m.message, sizeof m.message);
  } else if (part < 255) {
    if (strnlen(m.message, sizeof m.message) <= kMessageAppendLimit) AppendText(data, available, m.message, sizeof m.message);
  } else {
    emailMsgComplete = true;
  }
  MainLoopWake();
  return FillResponse(reply, unitproto::kAcknowledge, 1, 0, 0);
}

// ---- mail job and sender ----------------------------------------------

// A configuration text into a field of the mail buffer, cut to its capacity.
void CopyField(char* field, size_t capacity, const char* text) {
  size_t n = strnlen(text, capacity - 1);
  memcpy(field, text, n);
  field[n] = 0;
}

// A field that is one line of the job file: control characters would end it
// early or smuggle in another line, so they are left out.
std::string OneLine(const char* field, size_t capacity) {
  std::string out;
  for (size_t i = 0; i < capacity && field[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(field[i]);
    if (c >= 0x20 && c != 0x7F) out += char(c);
  }
  return out;
}

void FillMailBuffer() {
  MailMessage& m = mailMessage;
  const GeneralDbase& g = generalDbase;
  CopyField(m.serverName, sizeof m.serverName, g.emailServer);
  snprintf(m.serverPort, sizeof m.serverPort, "%d", emailServerPortNum.load());
  m.attachment[0] = 0;
  CopyField(m.user, sizeof m.user, g.emailUser);
  CopyField(m.password, sizeof m.password, g.emailPassword);
  CopyField(m.sender, sizeof m.sender, g.emailSender);
  size_t n = strnlen(m.recipients, sizeof m.recipients);
  if (n > 0 && m.recipients[n - 1] == '\n') m.recipients[n - 1] = 0;
}

// Writes the job file afresh, readable by this program's user only; false
// when it cannot be created.
bool WriteMailJobFile() {
  const MailMessage& m = mailMessage;
  std::string text;
  text += "ServerName:" + OneLine(m.serverName, sizeof m.serverName) + "\n";
  text += "ServerPort:" + OneLine(m.serverPort, sizeof m.serverPort) + "\n";
  text += "Attachment:" + OneLine(m.attachment, sizeof m.attachment) + "\n";
  text += "XU:" + OneLine(m.user, sizeof m.user) + "\n";
  text += "XP:" + OneLine(m.password, sizeof m.password) + "\n";
  text += "From:" + OneLine(m.sender, sizeof m.sender) + "\n";
  text += "To:" + OneLine(m.recipients, sizeof m.recipients) + "\n";
  text += "Subject:" + OneLine(m.subject, sizeof m.subject) + "\n";
  text += "Message:\n" + std::string(m.message, strnlen(m.message, sizeof m.message)) + "\n";
  std::string path = HostPath(kMailJobFile);
  // A file left from before (another owner, other permissions) is removed
  // first, so that the new one is always made with mode 0600.
  unlink(path.c_str());
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    perror(path.c_str());
    return false;
  }
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    done += size_t(w);
  }
  if (fsync(fd) != 0) ok = false;
  close(fd);
  sync();
  if (!ok) {
    perror(path.c_str());
    RemoveJobFile();
  }
  return ok;
}

// The sender's arguments: none on the board; in host mode where to find the
// job file and what the settings change.
std::vector<std::string> SenderArguments() {
  std::vector<std::string> args;
  std::string job = HostPath(kMailJobFile);
  if (job != kMailJobFile) args.insert(args.end(), {"--job", job});
  std::string ca = HostSetting("mail.cafile", "");
  if (!ca.empty()) args.insert(args.end(), {"--cafile", ca});
  if (MailProbePort(1) != 465) args.insert(args.end(), {"--tls-port", std::to_string(MailProbePort(1))});
  if (MailProbePort(0) != 587) args.insert(args.end(), {"--starttls-port", std::to_string(MailProbePort(0))});
  return args;
}

// Returns the next state.
int StartMailSender() {
  int error = 0;
  pid_t pid = StartHelper("bmail", SenderArguments(), &error);
  if (pid > 0) {
    mailSenderPid = pid;
    portMgrStateTimer = 600;
    return sPortWaitForChildExit;
  }
  RemoveJobFile();
  if (error == EAGAIN || error == ENOMEM) {
    errno = error;
    perror("fork failed");
    emailErrorCode = -53;
  } else {
    errno = error;
    perror("Child Process: execv failed");
    emailErrorCode = -56;
  }
  return sPortProcessEmailReply;
}

// ---- e-mail result ------------------------------------------------------

enum class Outcome { Sent, Connection, Timeout, Account, NotAccepted, SoftwareFault, Other };

Outcome OutcomeOf(int code) {
  switch (code) {
    case 0:
      return Outcome::Sent;
    // -52 (no probe result in time) and -54 (the sender outlived its limit)
    // are what an unreachable server looks like: the main module is told,
    // the program goes on.
    case -8: case -10: case -18: case -57: case -52: case -54:
      return Outcome::Connection;
    case -9: case -11: case -13: case -15: case -17: case -20: case -22: case -24: case -26: case -28:
      return Outcome::Timeout;
    case -19:
      return Outcome::Account;
    case -2: case -3: case -4: case -5: case -6: case -7: case -12: case -14: case -16: case -21: case -23:
    case -25: case -27:
      return Outcome::NotAccepted;
    case -1: case -50: case -51: case -53: case -55: case -56:
      return Outcome::SoftwareFault;
    default:
      return Outcome::Other;
  }
}

// Returns the next state.
int ProcessEmailReply() {
  int code = emailErrorCode;
  const char* format = nullptr;
  Outcome outcome = OutcomeOf(code);
  switch (outcome) {
    case Outcome::Sent:
      emailUndeliverableErrorMessage[0] = 0;
      SerialProcessMajorMinor(kModuleErrorEmailUndeliverable, false);
      Report(2);
      return sPortRelease;
    case Outcome::Connection: format = "   - Server Connection Failure (%d)"; break;
    case Outcome::Timeout: format = "   - Server Timeout (%d)"; break;
    case Outcome::Account: format = "   - Server Account Failure (%d)"; break;
    case Outcome::NotAccepted: format = "   - Message Not Accepted (%d)"; break;
    case Outcome::SoftwareFault: format = "   - Software Fault (%d)"; break;
    case Outcome::Other: break;
  }
  if (format) {
    snprintf(emailUndeliverableErrorMessage, sizeof emailUndeliverableErrorMessage, format, code);
    SerialProcessMajorMinor(kModuleErrorEmailUndeliverable, true);
  } else {
    emailUndeliverableErrorMessage[0] = 0;
  }
  Report(12);
  portMgrStateTimer = 3000;
  if (outcome == Outcome::SoftwareFault) AssertFatalError(2);
  return sPortError;
}

// ---- the SMTP port ------------------------------------------------------

// Returns the next state.
int GetEmailPortNo() {
  if (generalDbase.emailPort != 0) {
    emailServerPortNum = generalDbase.emailPort;
    return sPortWriteEmailFile;
  }
  if (emailServerPortNum.load() != 0) return sPortWriteEmailFile;
  // The probe owns its request and frees it when it ends, which may be
  // before pthread_create returns here: its generation is kept apart.
  const int generation = probeStarted.load() + 1;
  auto* request = new ProbeRequest{generalDbase.emailServer, {MailProbePort(0), MailProbePort(1), MailProbePort(2)},
                                   generation};
  pthread_t thread;
  ++probesRunning;
  int rc = pthread_create(&thread, nullptr, GetMailServerPort, request);
  if (rc != 0) {
    --probesRunning;
    delete request;
    printf("Failed to create getMailServerPort thread\n");
    emailErrorCode = -50;
    return sPortProcessEmailReply;
  }
  probeStarted = generation;
  probeWaitingFor = probeStarted.load();
  if (pthread_detach(thread) != 0) {
    printf("Could not detach getMailServerPortThread\n");
    emailErrorCode = -51;
    return sPortProcessEmailReply;
  }
  portMgrStateTimer = 200;
  return sPortWaitForPortNo;
}

// Returns the next state.
int WaitForPortNo() {
  if (portMgrStateTimer == 0) {
    emailErrorCode = -52;
    return sPortProcessEmailReply;
  }
  if (probeDone.load() < probeWaitingFor) return sPortWaitForPortNo;
  if (emailServerPortNum.load() == 0) {
    emailErrorCode = -57;
    return sPortProcessEmailReply;
  }
  return sPortWriteEmailFile;
}

// Returns the next state.
int WaitForChildExit() {
  if (portMgrStateTimer == 0) {
    // Still running after 60 s: it is stopped, so that no sender is left
    // behind, and the attempt counts as an unreachable server.
    printf("Mail sender still running after 60 s, stopped\n");
    StopHelper(mailSenderPid);
    mailSenderPid = -1;
    RemoveJobFile();
    emailErrorCode = -54;
    return sPortProcessEmailReply;
  }
  if (!ReapHelper(mailSenderPid, &mailSenderStatus)) return sPortWaitForChildExit;
  mailSenderPid = -1;
  RemoveJobFile();
  return sPortGetChildExitStatus;
}
}  // namespace

int MailProbePort(int index) {
  static const char* const keys[] = {"mail.port.submission", "mail.port.smtps", "mail.port.smtp"};
  static const int defaults[] = {587, 465, 25};
  index = index < 0 ? 0 : index > 2 ? 2 : index;
  return HostSettingInt(keys[index], defaults[index]);
}

void InitEmailBuffers() { memset(&mailMessage, 0, sizeof mailMessage); }

void* GetMailServerPort(void* arg) {
  auto* request = static_cast<ProbeRequest*>(arg);
  int found = 0;
  for (int port : request->ports) {
    int fd = OpenConnection(request->host.c_str(), port, 10);
    if (fd >= 0) {
      close(fd);
      found = port;
      break;
    }
  }
  if (found != 0) emailServerPortNum = found;
  int seen = probeDone.load();
  while (seen < request->generation && !probeDone.compare_exchange_weak(seen, request->generation)) {
  }
  delete request;
  --probesRunning;
  MainLoopWake();
  return nullptr;
}

void PortManagerInit() {
  printf("= = = PortManagerInit.\n");
  SetPortMgrState(sPortReset);
  mgrRestartBitsPresent |= kRestartEmailPort;
  SerialActivateCommandReceiver(PortManagerCommandHandler);
  portMgrStateTimerId = CreateSystemTimer(kTimer100Ms);
  portSyncTimerId = CreateSystemTimer(kTimer100Ms);
  portCarrierTimerId = CreateSystemTimer(kTimer100Ms);
  emailServerPortNum = 0;
  mailAttachment = false;
  plcLastResult = wwwLastResult = kLastResultUnknown;
  portCarrierTimer = 0;
  emailUndeliverableErrorMessage[0] = 0;
}

int PortManagerCommandHandler(int command) { return PortManagerHandleFrame(command, backplaneRx, backplaneTx); }

int PortManagerHandleFrame(int command, const uint8_t* frame, uint8_t* reply) {
  if (frame[0] != myHwAddress.load()) return kNotMine;
  switch (command) {
    case UnitCommand::ReadPortState:
      systemStatusFlags[kStatusPortStateChanged] = 0;
      return FillResponse(reply, 0xA2, frame[2], port0State, 0);
    case UnitCommand::SetPortState:
      port0StateCmdValue = frame[3];
      MainLoopWake();
      return FillResponse(reply, unitproto::kAcknowledge, 1, 0, 0);
    case UnitCommand::WriteCalloutText:
      return WriteCalloutText(frame, reply);
    default:
      return kNotMine;
  }
}

void PortManager() {
  Timers();
  PrintStateChange("PortManager", portMgrState, &oldportMgrState, portMgrStateString, kPortMgrStateCount);
  bool restart = (mgrRestartMask.load() & kRestartEmailPort) != 0;
  int mode = moduleMode.load();
  switch (portMgrState) {
    case sPortReset:
      printf("+ + + Port Manager Reset State\n");
      mgrRestartMask &= ~kRestartEmailPort;
      SetPortMgrState(sPort_WaitForRun);
      break;
    case sPort_WaitForRun:
      if (mode == kModeRun || mode == kModeAuto) {
        // The networks are checked afresh for the configuration now in
        // force before the port says it is ready: a check made while the
        // blocks were written judged the interfaces (and error masks) of the
        // configuration before, and recipients taken before the first check
        // would be dropped when it found the network and restarted the port.
        plcLastResult = wwwLastResult = kLastResultUnknown;
        CheckCarriers();
        port0StateCmdValue = kNoCommand;
        Report(0);
        SetPortMgrState(sPortInitializing);
      } else if (restart) {
        SetPortMgrState(sPortReset);
      }
      break;
    case sPortInitializing:
      port0StateCmdValue = kNoCommand;
      InitEmailBuffers();
      portMgrStateTimer = 0;
      newEmailMsg = false;
      emailMsgComplete = false;
      Report(1);
      SetPortMgrState(sPortIdle);
      break;
    case sPortIdle:
      if (port0StateCmdValue != kNoCommand) {
        int command = port0StateCmdValue;
        port0StateCmdValue = kNoCommand;
        if (command == 2) {
          Report(2);
          SetPortMgrState(sPortRelease);
        }
      } else if (restart) {
        SetPortMgrState(sPortReset);
      } else if (!wwwNetworkUp) {
        Report(12);
        SetPortMgrState(sPortErrorEthDown);
      } else if (newEmailMsg) {
        newEmailMsg = false;
        Report(6);
        SetPortMgrState(sPortCallout);
      }
      break;
    case sPortRelease:
      Report(3);
      SetPortMgrState(sPortReleasing);
      break;
    case sPortReleasing:
      Report(0);
      SetPortMgrState(sPortInitializing);
      break;
    case sPortAnswer:
      Report(5);
      SetPortMgrState(sPortAnswering);
      break;
    case sPortAnswering:
      Report(2);
      SetPortMgrState(sPortRelease);
      break;
    case sPortCallout:
      Report(7);
      SetPortMgrState(sPortCalling);
      break;
    case sPortCalling:
      portMgrStateTimer = 100;
      Report(9);
      SetPortMgrState(sPortConversation);
      break;
    case sPortConversation:
      if (portMgrStateTimer == 0) {
        Report(2);
        SetPortMgrState(sPortRelease);
      } else if (port0StateCmdValue != kNoCommand) {
        int command = port0StateCmdValue;
        port0StateCmdValue = kNoCommand;
        if (command == 2) SetPortMgrState(sPortRelease);
      } else if (newWriteCalloutInfoCmd) {
        newWriteCalloutInfoCmd = false;
        Report(11);
        SetPortMgrState(sPortSignalling);
      } else if (emailMsgComplete) {
        Report(11);
        SetPortMgrState(sPortGetEmailPortNo);
      }
      break;
    case sPortSignalling:
      portMgrStateTimer = 100;
      Report(9);
      SetPortMgrState(sPortConversation);
      break;
    case sPortGetEmailPortNo:
      SetPortMgrState(GetEmailPortNo());
      break;
    case sPortWaitForPortNo:
      SetPortMgrState(WaitForPortNo());
      break;
    case sPortWriteEmailFile:
      FillMailBuffer();
      if (WriteMailJobFile()) {
        SetPortMgrState(sPortSendEmail);
      } else {
        emailErrorCode = -1;
        SetPortMgrState(sPortProcessEmailReply);
      }
      break;
    case sPortSendEmail:
      SetPortMgrState(StartMailSender());
      break;
    case sPortWaitForChildExit:
      SetPortMgrState(WaitForChildExit());
      break;
    case sPortGetChildExitStatus:
      emailErrorCode = mailSenderStatus < 0 ? -55 : int(int8_t(uint8_t(mailSenderStatus)));
      SetPortMgrState(sPortProcessEmailReply);
      break;
    case sPortProcessEmailReply:
      SetPortMgrState(ProcessEmailReply());
      break;
    case sPortError:
      if (restart) {
        SetPortMgrState(sPortReset);
      } else if (portMgrStateTimer == 0) {
        Report(2);
        SetPortMgrState(sPortRelease);
      }
      break;
    case sPortErrorEthDown:
      if (restart) {
        SetPortMgrState(sPortReset);
      } else if (wwwNetworkUp) {
        Report(2);
        SetPortMgrState(sPortRelease);
      }
      break;
    default:
      SetPortMgrState(sPortReset);
      break;
  }
}

// ---- network functions ----------------------------------------------------

int CheckInterfaceRunning(const char* name) {
  if (NetFakeActive()) return NetFakeRunning(name);
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    printf("Socket failed. Errno = %d\n", errno);
    return -1;
  }
  struct ifreq ifr = {};
  snprintf(ifr.ifr_name, sizeof ifr.ifr_name, "%s", name);
  int rc = ioctl(fd, SIOCGIFFLAGS, &ifr);
  int err = errno;
  close(fd);
  if (rc < 0) {
    printf("Ioctl failed. Errno = %d\n", err);
    return -1;
  }
  return (ifr.ifr_flags & IFF_UP) && (ifr.ifr_flags & IFF_RUNNING) ? 1 : 0;
}

int GetMacAddress(const char* name, char* buffer, size_t size) {
  if (size >= 3) memset(buffer, 0, 3);
  std::string path = std::string("/sys/class/net/") + name + "/address";
  if (size <= 12) {
    printf("Port: Buffer Size is too small\n");
    return -1;
  }
  if (NetFakeActive()) {
    std::string mac;
    if (!NetFakeMac(name, mac)) {
      printf("Port: Cannot open file %s.\n", path.c_str());
      return -1;
    }
    snprintf(buffer, size, "%s\n", mac.c_str());
    return int(strlen(buffer));
  }
  FILE* f = fopen(path.c_str(), "r");
  if (!f) {
    printf("Port: Cannot open file %s.\n", path.c_str());
    perror("");
    return -1;
  }
  if (!fgets(buffer, int(size), f)) buffer[0] = 0;
  fclose(f);
  return int(strlen(buffer));
}

int GetIpAddress(const char* name, char* buffer, size_t size) {
  if (size >= 3) memset(buffer, 0, 3);
  if (size <= 8) {
    printf("Port: Buffer Size is too small\n");
    return -1;
  }
  buffer[0] = 0;
  if (NetFakeActive()) {
    std::string ip;
    if (NetFakeIp(name, ip)) snprintf(buffer, size, "%s", ip.c_str());
    return int(strlen(buffer));
  }
  struct ifaddrs* list = nullptr;
  if (getifaddrs(&list) == -1) {
    printf("Port: getifaddrs failed\n");
    perror("");
    return -1;
  }
  for (struct ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || strcmp(a->ifa_name, name) != 0) continue;
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &reinterpret_cast<struct sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
    snprintf(buffer, size, "%s", text);
  }
  freeifaddrs(list);
  return int(strlen(buffer));
}

int OpenConnection(const char* host, int port, int seconds) {
  struct addrinfo hints = {};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  struct addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
    errno = ENOENT;
    perror(host);
    printf("OpenConnection: No host info available\n");
    return -1;
  }
  struct sockaddr_in address = *reinterpret_cast<struct sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  address.sin_port = htons(uint16_t(port));
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    perror("socket");
    return -1;
  }
  int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) {
    printf("Could not get flags for socket\n");
    close(fd);
    return -1;
  }
  if (fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    printf("Could not set socket to NONBLOCK\n");
    close(fd);
    return -1;
  }
  if (connect(fd, reinterpret_cast<struct sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EINPROGRESS) {
      fprintf(stderr, "Error connecting %d - %s\n", errno, strerror(errno));
      close(fd);
      return -1;
    }
    fprintf(stderr, "EINPROGRESS in connect() - selecting\n");
    struct pollfd p = {fd, POLLOUT, 0};
    int rc = poll(&p, 1, seconds * 1000);
    if (rc < 0 && errno != EINTR) {
      fprintf(stderr, "Error connecting %d - %s\n", errno, strerror(errno));
      close(fd);
      return -1;
    }
    if (rc <= 0) {
      fprintf(stderr, "Timeout in select() - Cancelling!\n");
      close(fd);
      return -2;
    }
    int pending = 0;
    socklen_t length = sizeof pending;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) < 0) {
      fprintf(stderr, "Error in getsockopt() %d - %s\n", errno, strerror(errno));
      close(fd);
      return -1;
    }
    if (pending != 0) {
      fprintf(stderr, "Error in delayed connection() %d - %s\n", pending, strerror(pending));
      close(fd);
      return -1;
    }
  }
  flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) {
    fprintf(stderr, "Error fcntl(..., F_GETFL) (%s)\n", strerror(errno));
    close(fd);
    return -1;
  }
  if (fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    fprintf(stderr, "Error fcntl(..., F_SETFL) (%s)\n", strerror(errno));
    close(fd);
    return -1;
  }
  return fd;
}
