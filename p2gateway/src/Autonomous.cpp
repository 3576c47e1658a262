#include "p2gateway/src/Autonomous.h"

#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/DebugPrint.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ManagerReset.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/VeskProtocol.h"

const char* const autonomousMgrStateString[kAutonomousMgrStateCount] = {
    "sAutonomousMgrReset", "sAutomonousMgrCheckAutoMode", "sAutonomousMgrIdle",
    "sAutonomousMgrWait1", "sAutonomousMgrWait2",         "sAutonomousMgrSendEmail"};

int autonomousManagerState = sAutonomousMgrReset;
int autonomousStateTimer = 0;
int constructMailState = 0;
char recipientBuffer[kRecipientBufferSize];

namespace {
constexpr int kEveryHalfHour = 1800;
constexpr int kNoNetworkRetry = 10;
// The frame size of a part longer than one data unit.
constexpr int kLongPartUnits = 8;

int autonomousManagerStateOld = -1;
int autonomousStateTimerId = -1;
// The parts are built here, never in the backplane's receive buffer, and the
// e-mail port's acknowledgement goes to a buffer of its own too.
uint8_t partFrame[unitproto::kMaxFrameLength];
uint8_t partReply[unitproto::kMaxFrameLength];

void SetAutonomousState(int next) {
  if (next == autonomousManagerState) return;
  autonomousManagerState = next;
  MainLoopWake();
}

void ResetAutonomous() {
  autonomousManagerState = sAutonomousMgrReset;
  autonomousManagerStateOld = -1;
  autonomousStateTimerId = -1;
  autonomousStateTimer = 0;
  constructMailState = 0;
  memset(recipientBuffer, 0, sizeof recipientBuffer);
}
const ManagerStateReset reset(ResetAutonomous);

// Hands one WriteCalloutText part to the e-mail port; true when it took it.
bool HandOver(int part, const char* text) {
  // DataUnits 1, or 0 for the last part; a recipient list that does not fit
  // one unit with its zero goes in a frame of 8 units rather than being cut.
  uint8_t data[128 * kLongPartUnits] = {};
  size_t length = text ? strnlen(text, sizeof data - 1) : 0;
  uint8_t units = text ? (length + 1 > 128 ? kLongPartUnits : 1) : 0;
  if (text) memcpy(data, text, length);
  unitproto::BuildFrame(partFrame, myHwAddress.load(), UnitCommand::WriteCalloutText, uint8_t(part), 0, units, data);
  return PortManagerHandleFrame(UnitCommand::WriteCalloutText, partFrame, partReply) == kReplied;
}

// One part per step, each once the port is in the state it needs.
void SendEmailStep() {
  char recipients[1 + kRecipientBufferSize];
  switch (constructMailState) {
    case 0:
      if (port0State != 1) return;
      snprintf(recipients, sizeof recipients, "Y%s", recipientBuffer);
      constructMailState = HandOver(0, recipients) ? 1 : 5;
      break;
    case 1:
      if (port0State != 9) return;
      constructMailState = HandOver(1, generalDbase.siteName) ? 2 : 5;
      break;
    case 2:
      if (port0State != 9) return;
      constructMailState = HandOver(2, kAutonomousMessage) ? 3 : 5;
      break;
    case 3:
      if (port0State != 9) return;
      constructMailState = HandOver(255, nullptr) ? 4 : 5;
      break;
    case 4:
      autonomousStateTimer = kEveryHalfHour;
      SetAutonomousState(sAutonomousMgrWait2);
      return;
    default:
      autonomousStateTimer = kEveryHalfHour;
      SetAutonomousState(sAutonomousMgrIdle);
      return;
  }
  MainLoopWake();
}
}  // namespace

bool isRecipients(char* buffer) {
  buffer[0] = 0;
  size_t used = 0;
  // The record is read as at most 255 characters.
  const char* record = dirDbase;
  size_t length = strnlen(record, 255);
  bool found = false;
  for (size_t i = 0; i < length; ++i) {
    if (record[i] != 'Y' || (i > 0 && record[i - 1] != '\n')) continue;
    size_t end = i + 1;
    while (end < length && record[end] != '\n') ++end;
    if (found && used + 1 < kRecipientBufferSize) buffer[used++] = ';';
    for (size_t k = i + 1; k < end && used + 1 < kRecipientBufferSize; ++k) buffer[used++] = record[k];
    buffer[used] = 0;
    found = true;
  }
  return found;
}

void AutonomousManagerInit() {
  printf("= = = AutonomousManagerInit.\n");
  autonomousStateTimerId = CreateSystemTimer(kTimer1Sec);
  SetAutonomousState(sAutonomousMgrReset);
}

void AutonomousManager() {
  if (CheckSystemTimer(autonomousStateTimerId) && autonomousStateTimer > 0) {
    --autonomousStateTimer;
    if (autonomousStateTimer % 10 == 0) printf("tock, tock, tock --- %d\n", autonomousStateTimer);
  }
  PrintStateChange("AutonomousManager", autonomousManagerState, &autonomousManagerStateOld, autonomousMgrStateString,
                   kAutonomousMgrStateCount);
  bool autoMode = moduleMode.load() == kModeAuto;
  switch (autonomousManagerState) {
    case sAutonomousMgrReset:
      printf("+ + + Autonomous Manager Reset State\n");
      autonomousStateTimer = 0;
      SetAutonomousState(sAutonomousMgrIdle);
      break;
    case sAutonomousMgrIdle:
      if (!autoMode) break;
      if (!wwwNetworkUp) {
        printf("Autonomous Mode but no ethernet connection\n");
        autonomousStateTimer = kNoNetworkRetry;
        SetAutonomousState(sAutonomousMgrWait1);
      } else if (generalDbase.autonomousEmail && isRecipients(recipientBuffer)) {
        SetAutonomousState(sAutonomousMgrWait2);  // the timer is 0: the first e-mail goes at once
      } else {
        autonomousStateTimer = kEveryHalfHour;
        SetAutonomousState(sAutonomousMgrWait1);
      }
      break;
    case sAutonomousMgrWait1:
      if (autonomousStateTimer == 0 || !autoMode) SetAutonomousState(sAutonomousMgrReset);
      break;
    case sAutonomousMgrWait2:
      if (!autoMode || !wwwNetworkUp) {
        SetAutonomousState(sAutonomousMgrReset);
      } else if (autonomousStateTimer == 0) {
        constructMailState = 0;
        SetAutonomousState(sAutonomousMgrSendEmail);
      }
      break;
    case sAutonomousMgrSendEmail:
      SendEmailStep();
      break;
    default:
      break;
  }
}
