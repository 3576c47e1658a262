// The summary report's general settings section.
#include "rb7/database/Database.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

std::string TextOrEmpty(const std::string& text) { return text.empty() ? "empty" : text; }

// The first line of a report e-mail list, emptied when it is not an e-mail
// command; true when the list is set.
bool EmailListSet(int directory) {
  DirectoryDbaseObject* d = Directory(directory);
  if (!d) return false;
  std::string& first = d->Lines[0];
  if (!first.empty() && first[0] != 'Y') first.clear();
  return !first.empty();
}

// The text between the command letter and the terminator; empty when the
// terminator is missing.
std::string Between(const std::string& command, const std::string& terminator) {
  const size_t end = command.find(terminator, 1);
  return end == std::string::npos ? std::string() : command.substr(1, end - 1);
}

std::string Addresses(int directory) { return Between(Directory(directory)->Lines[0], "\n"); }

bool Starts(const std::string& text, char letter) { return !text.empty() && text[0] == letter; }

std::string Level(int stored) { return std::to_string(-stored); }

}  // namespace

void GeneralDbaseObject::Summary(platform::Strings& lines) {
  // Shifts.
  if (ShiftCount != 0) {
    lines.Add("\tChange shifts manually");
    lines.Add("\t\tShifts Used: " + std::to_string(ShiftCount));
    lines.Add("\t\tShift Change Code: " + TextOrEmpty(ShiftChangeCode));
    const int input = ShiftInput & 0x7F;
    if (input != 0)
      lines.Add("\t\tInput " + std::to_string(input) +
                ((ShiftInput & 0x80) ? " specifies current shift" : " advances current shift"));
  } else {
    lines.Add("\tBegin shifts at the following times:");
    for (int s = 0; s < 4; ++s) {
      const std::string shift = "\t\tShift " + std::to_string(s + 1) + ": ";
      if (ShiftDays[s] == 0)
        lines.Add(shift + "not used");
      else
        lines.Add(shift + "starts at " + BcdTimeText(uint8_t(ShiftHour[s]), uint8_t(ShiftMinute[s])) +
                  ShiftDaysText(ShiftDays[s]));
    }
  }
  lines.Add("");

  // Radio.
  if (Options & kNoRadio) {
    lines.Add("\tRadio or PA system not used");
  } else {
    lines.Add("\tRadio:");
    lines.Add("\t\tPTT warmup: " + std::to_string(PttWarmup * 10) + " msec");
    switch (CosInput) {
      case 0: lines.Add("\t\tCOS Input: not used"); break;
      case 1: lines.Add("\t\tCOS Input: Busy when Open"); break;
      case 2: lines.Add("\t\t COS Input: Busy when Ground"); break;
      default: break;
    }
    lines.Add("\t\tTx Tone Level: " + Level(TxToneLevel) + " dBm");
    lines.Add("\t\tTx DTMF Level: " + Level(TxDtmfLevel) + " dBm");
    lines.Add("\t\tTx Voice Level: " + Level(TxVoiceLevel) + " dBm");
    lines.Add("\t\tRx DTMF Level: " + Level(RxDtmfLevel) + " dBm");
  }
  lines.Add("");

  // Power options.
  lines.Add("\tPower Option:");
  lines.Add((Options & kIndicatorsOff) ? "\t\tTurn indicators and speaker OFF" : "\t\tPower Option: Leave indicators and speaker ON");
  lines.Add((Options & kLowPowerMode) ? "\t\tTest alarm inputs once per second" : "\t\tContinuously monitor alarm inputs");
  lines.Add((Options & kDtmfWithCosOnly) ? "\t\tDetect DTMF digits from radio only when COS is active"
                          : "\t\tContinuously detect DTMF digits from radio audio");
  lines.Add("");

  // Security.
  lines.Add("\tSecurity:");
  lines.Add("\t\tPhone Level: " + std::to_string(PhoneLevel + 1));
  lines.Add("\t\tText Level: " + std::to_string(TextLevel + 1));
  lines.Add("\t\tAccess Code: " + TextOrEmpty(AccessCode));
  lines.Add("");

  // E-mail; the password itself is never written.
  if (EmailUsed != 0) {
    lines.Add("\tEmail:");
    lines.Add("\t\tAPN Server: " + TextOrEmpty(ApnServer));
    lines.Add("\t\tMail Server: " + TextOrEmpty(MailServer));
    lines.Add("\t\tMail Username: " + TextOrEmpty(MailUser));
    lines.Add(MailPassword.empty() ? "\t\tMail Password: empty" : "\t\tMail Password: ********");
    lines.Add("\t\tSender Address: " + TextOrEmpty(SenderAddress));
  } else {
    lines.Add("\tEmail not used");
  }
  lines.Add("");

  // General operation.
  lines.Add("\tGeneral Operation:");
  lines.Add(NewAlarmsOnly != 0 ? "\t\tAlarm Announcement: New alarms only" : "\t\tAlarm Announcement: All alarms");
  lines.Add(RelayVoices != 0 ? "\t\tRelay Voices: Announce activity" : "\t\tRelay Voices: Mute voices");
  lines.Add(CallProgress != 0 ? "\t\tCall Progress: Recognize ringing and busy tones"
                              : "\t\tCall Progress: Ignored.  Delay 5 seconds before speaking");
  lines.Add(TempAckMinutes == 0 ? "\t\tTemporary Ack Time: OFF"
                                : "\t\tTemporary Ack Time: " + std::to_string(TempAckMinutes) + " min");
  lines.Add("");

  // Reports.
  lines.Add("\tReports:");
  const bool statusEmail = EmailListSet(kStatusEmailDirectory);
  const bool statusPhone = Starts(StatusPhoneDest, 'P');
  const bool statusText = Starts(StatusTextDest, 'G');
  if ((!statusPhone && !statusText && !statusEmail) || (StatusRepeat == 0 && StatusDays == 0)) {
    lines.Add("\tStatus reports are not sent");
  } else {
    std::string time = BcdTimeText(uint8_t(StatusHour), uint8_t(StatusMinute));
    switch (StatusRepeat) {
      case 0: time += ShiftDaysText(StatusDays); break;
      case 0x06: time += " then every 6 Hours"; break;
      case 0x08: time += " then every 8 Hours"; break;
      case 0x12: time += " then every 12 Hours"; break;
      default: break;
    }
    lines.Add("\tSend Status Report at " + time + " to");
    if (statusEmail) lines.Add("\t\tEmail: " + Addresses(kStatusEmailDirectory));
    if (statusText) lines.Add("\t\tText:  " + FormatPhoneNumber(Between(StatusTextDest, "\n")));
    if (statusPhone) lines.Add("\t\tPhone: " + FormatPhoneNumber(Between(StatusPhoneDest, "V\n")));
  }

  static const char* const kConditions[8] = {
      "",
      "alarms are called out to",
      "alarms are cleared to",
      "alarms are called out or cleared to",
      "alarms are acknowledged to",
      "alarms are called out or acknowledged to",
      "alarms are cleared or acknowledged to",
      "alarms are called out, cleared, or acknowledged to",
  };
  const bool notifyEmail = EmailListSet(kNotifyEmailDirectory);
  const bool notifyText = Starts(NotifyTextDest, 'G');
  if (NotifyConditions == 0 || (!notifyEmail && !notifyText)) {
    lines.Add("\n\tNotifications are not sent");
  } else {
    lines.Add(std::string("\n\tSend notification when ") + kConditions[NotifyConditions & 7]);
    if (notifyEmail) lines.Add("\t\tEmail: " + Addresses(kNotifyEmailDirectory));
    if (notifyText) lines.Add("\t\tText:  " + FormatPhoneNumber(Between(NotifyTextDest, "\n")));
  }

  if (EmailListSet(kActivityEmailDirectory)) {
    lines.Add("\n\tSend Activity Summary Report at " + BcdTimeText(uint8_t(ActivityHour), uint8_t(ActivityMinute)) +
              ShiftDaysText(ActivityDays) + " to");
    lines.Add("\t\tEmail: " + Addresses(kActivityEmailDirectory));
  } else {
    Directory(kActivityEmailDirectory)->Lines[0].clear();
    lines.Add("\n\tActivity Summary Reports not sent");
  }
  lines.Add("");
}

}  // namespace rb7
