// The autonomous failure e-mail: in AUTO mode (the main module has stopped
// polling) the module sends the failure e-mail itself through its e-mail
// port, at once and every 1800 s, to the e-mail lines of the directory.
#pragma once
#include <cstddef>

enum AutonomousMgrState {
  sAutonomousMgrReset,
  sAutomonousMgrCheckAutoMode,
  sAutonomousMgrIdle,
  sAutonomousMgrWait1,
  sAutonomousMgrWait2,
  sAutonomousMgrSendEmail,
  kAutonomousMgrStateCount
};
extern const char* const autonomousMgrStateString[kAutonomousMgrStateCount];

constexpr size_t kRecipientBufferSize = 256;
// The message of the failure e-mail (its subject is the site name).
constexpr const char* kAutonomousMessage = "M7340 Vesk System Failure\n";

extern int autonomousManagerState;
extern int autonomousStateTimer;
extern int constructMailState;
extern char recipientBuffer[kRecipientBufferSize];

void AutonomousManagerInit();
void AutonomousManager();
// The addresses of the directory's e-mail lines, joined by ";" (at most
// kRecipientBufferSize - 1 characters); true when there is at least one.
bool isRecipients(char* buffer);
