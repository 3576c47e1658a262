#include "vesk/unitcomm/engine/UpgradeReport.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/core/Formatting.h"
#include "platform/core/SafeFile.h"
#include "vesk/unitcomm/engine/UpgradeFile.h"

const char* const SupportContact = "your Vesk supplier for technical support.";

namespace {

// Tab stops of the page, in widths of the letter "O".
const std::vector<int> kHistoryTabs = {5, 12, 20, 50};
const std::vector<int> kTabLayout1 = {3, 5, 30, 50};
const std::vector<int> kTabLayout2 = {3, 5, 8, 50};

constexpr int kSpacerPoints = 1;

bool IsDiagnosedReply(uint16_t e) {
  return (e >= 2 && e <= 11) || (e >= 14 && e <= 21) || (e >= 23 && e <= 27) || (e >= 32 && e <= 34) ||
         (e >= 38 && e <= 48) || (e >= 51 && e <= 70);
}

std::string Padded(uint32_t value, int width) {
  std::string text = std::to_string(value);
  if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), '0');
  return text;
}

// Text written to the log file: every line feed stored as CR LF.
std::string LogBytes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::string NumberedLogFile(const std::string& folder, int n) { return folder + "errorlog" + std::to_string(n) + ".log"; }

}  // namespace

UpgradeFailureReport::UpgradeFailureReport(const UpgradeHistory& history, int fileType, std::string logFolder)
    : history_(history), fileType_(fileType), logFolder_(std::move(logFolder)) {
  // From now on the activity log's time stamps carry the weekday.
  platform::SetLongTimeFormat("hh:nn:ss dddd");
}

UpgradeFailureReport::~UpgradeFailureReport() { CloseLog(); }

// ---------------------------------------------------------------------------
// The history table

bool UpgradeFailureReport::IsCommandEvent(uint16_t event) {
  switch (event) {
    case evWriteCommandSent:
    case evFirstBlockSent:
    case evLastBlockSent:
    case evProgramModeSent:
    case evMiddleBlockSent:
    case evBootProgramModeSent:
    case evFirstBootBlockSent:
    case evLastBootBlockSent:
    case evMiddleBootBlockSent:
    case evErrorConditionRequested:
      return true;
    default:
      return false;
  }
}

std::string UpgradeFailureReport::HistoryLineText(uint16_t event, uint8_t count, uint8_t block) {
  const std::string packet = std::to_string(int(block) + 1);
  switch (event) {
    case evWriteCommandSent: return "Command:\tStart flash process";
    case evFirstBlockSent: return "Command:\tSend first data packet";
    case evLastBlockSent: return "Command:\tSend last data packet";
    case evProgramModeSent: return "Command:\tEnter program mode";
    case evMiddleBlockSent: return "Command:\tSend data packet " + packet;
    case evBootProgramModeSent: return "Command:\tEnter boot code program mode";
    case evFirstBootBlockSent: return "Command:\tSend first boot data packet";
    case evLastBootBlockSent: return "Command:\tSend last boot data packet";
    case evMiddleBootBlockSent: return "Command:\tSend boot data packet " + packet;
    case evErrorConditionRequested: return "Command:\tRequest errors";
    default: break;
  }
  std::string text;
  switch (event) {
    case 2: case 18: case 19: case 25: case 33: case 42: case 43: case 59: case 60:
      text = "CRC error in returned message";
      break;
    case 3: case 5:
      text = "Reply returned too quickly";
      break;
    case 6: case 16: case 17: case 23: case 24: case 44: case 45: case 46: case 47: case 53: case 54:
      text = "Timeout - no response";
      break;
    case 57: case 58: text = "Invalid message returned"; break;
    case 10: text = "Error in flash process"; break;
    case 14: text = "First data block has been accepted"; break;
    case 15: text = "Last data block has been accepted"; break;
    case 20: case 21: text = "Block transfer error"; break;
    case 27: text = "Program mode command accepted"; break;
    case 29: case 30: text = "The block transfer process is out of sync"; break;
    case 32: text = "Program boot mode command accepted"; break;
    case 38: text = "First boot block has been accepted"; break;
    case 39: text = "Last boot block has been accepted"; break;
    case 40: case 41: text = "Boot block transfer error"; break;
    case 51: case 52: text = "Block write fallure"; break;
    case 55: case 56: text = "Checksum error on transferred blocks"; break;
    case 61: text = "No errors reported and flashing time is valid"; break;
    case 62: text = "No errors reported but flashing time is invalid"; break;
    case 65: case 66: text = "No errors reported"; break;
    case 67: text = "No errors reported and the number of flashed blocks is valid"; break;
    case 68: text = "No errors reported but not enough blocks written"; break;
    default: text = "???"; break;
  }
  static const char* const kOccurrence[] = {"", " - first occurance", " - second occurance", " - third occurance"};
  return "Response:\t" + text + (count >= 1 && count <= 3 ? kOccurrence[count] : "");
}

std::string UpgradeFailureReport::StartText(uint32_t ms) { return Padded(ms / 1000, 3) + "." + Padded(ms % 1000, 3); }

std::string UpgradeFailureReport::IntervalText(uint32_t ms) { return Padded(ms / 1000, 2) + "." + Padded(ms % 1000, 3); }

std::string UpgradeFailureReport::ChooseLogFile(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_time_type times[kLogFiles];
  for (int n = 0; n < kLogFiles; ++n) {
    const std::string name = NumberedLogFile(folder, n);
    if (!fs::exists(name, ec)) return name;
    times[n] = fs::last_write_time(name, ec);
  }
  // Two times closer than 1 ms count as equal; an equal time is not earlier.
  const auto ms = std::chrono::milliseconds(1);
  for (int n = 0; n < kLogFiles - 1; ++n) {
    bool earliest = true;
    for (int m = n + 1; m < kLogFiles && earliest; ++m) earliest = times[m] - times[n] >= ms;
    if (earliest) return NumberedLogFile(folder, n);
  }
  return NumberedLogFile(folder, kLogFiles - 1);
}

void UpgradeFailureReport::BuildPage() {
  CloseLog();
  platform::MakeFolders(logFolder_);
  logFileName_ = ChooseLogFile(logFolder_);
  // A file that cannot be written: the page as usual, nothing on disk.
  logFile_ = std::fopen(logFileName_.c_str(), "wb");

  PageClear();
  PageSetTabStops(kHistoryTabs);
  PageSetBold(true);
  PageAddLine("Time (seconds)\tDirection\tAction\t");
  PageSetBold(false);
  PageAddLine("Start\tInterval\tDirection\tAction\t");

  uint32_t first = 0, previous = 0;
  for (int i = 0; i < history_.HistoryCount; ++i) {
    const UpgradeHistoryEntry& e = history_.History[i];
    const bool command = IsCommandEvent(e.Event);
    PageSetColour(command ? kTextColour : kReplyColour);
    const std::string action = HistoryLineText(e.Event, e.Count, e.Block);
    if (i == 0) first = previous = e.TickCount;
    const uint32_t elapsed = e.TickCount - first;
    const uint32_t interval = e.TickCount - previous;
    previous = e.TickCount;
    const std::string intervalText = !command && i > 0 ? IntervalText(interval) : std::string(7, ' ');
    PageAddLine(StartText(elapsed) + "\t" + intervalText + "\t" + action);
  }
  PageSetColour(kTextColour);
  WriteDiagnosis();
}

void UpgradeFailureReport::CloseLog() {
  if (logFile_) std::fclose(logFile_);
  logFile_ = nullptr;
}

// ---------------------------------------------------------------------------
// Line writers

void UpgradeFailureReport::WriteLine(const std::string& text) {
  PageAddLine(text);
  if (logFile_) {
    const std::string bytes = LogBytes(text + "\n");
    std::fwrite(bytes.data(), 1, bytes.size(), logFile_);
  }
}

void UpgradeFailureReport::Spacer() {
  PageSetSize(kSpacerPoints);
  PageAddLine("  ");
  PageSetSize(0);
}

void UpgradeFailureReport::SetTabStops(int layout) { PageSetTabStops(layout == 2 ? kTabLayout2 : kTabLayout1); }

void UpgradeFailureReport::WriteHeading(const std::string& text) {
  PageSetColour(kHeadingColour);
  PageSetBold(true);
  WriteLine(text);
  PageSetColour(kTextColour);
  PageSetBold(false);
  Spacer();
  SetTabStops(1);
}

void UpgradeFailureReport::WriteDetail(const std::string& text) {
  WriteLine(text);
  Spacer();
}

void UpgradeFailureReport::WriteStep(const std::string& text) {
  WriteLine(text);
  Spacer();
}

void UpgradeFailureReport::WriteRecommendationHeading() {
  PageSetBold(true);
  WriteLine("\nRecommendation:");
  PageSetBold(false);
  Spacer();
}

void UpgradeFailureReport::WriteRecoverySteps() {
  WriteRecommendationHeading();
  WriteLine("Follow these steps:\n");
  SetTabStops(2);
  for (const char* step : {"\t1.\tRemove power from the Vesk.", "\t2.\tShut this program down and then restart it.",
                           "\t3.\tSelect 'Upgrade Module Firmware' from the File menu again.",
                           "\t4.\tConfirm that the serial port is correct.",
                           "\t\t\tIf it connected using a USB port and the selection does not show (USB)",
                           "\t\t\tunplug the USB cable for 5 seconds then plug it back in.",
                           "\t5.\tIn the upgrade utility press the 'Connect' button.",
                           "\t6.\tApply power to the Vesk and proceed."})
    WriteStep(step);
}

// ---------------------------------------------------------------------------
// The diagnosis

void UpgradeFailureReport::NotSuccessful() { WriteHeading("\nThe upgrade was not successsful."); }

void UpgradeFailureReport::CommunicationsFailure() {
  WriteDetail("\tA communications failure has occurred at this step.");
}

void UpgradeFailureReport::Again() { WriteStep(std::string("\tIf this failure happens again contact ") + SupportContact); }

void UpgradeFailureReport::ContinueGroup() {
  WriteStep("\n\tDepending on where the failure occurred the Vesk may not function at this point.");
  WriteStep(std::string("\tIf this is the case contact ") + SupportContact);
  WriteStep("\tOtherwise try to continue with the upgrade.");
  Again();
}

void UpgradeFailureReport::CheckVersionGroup() {
  WriteStep("\tIf the Vesk responds check the firmware version to see if it has been upgraded.");
  WriteStep("\tIf the new firmware version is shown the upgrade was a success - exit the utility.");
  WriteStep("\tIf the new firmware version is not shown proceed with the upgrade.");
  WriteStep(std::string("\tIf the Vesk does not respond contact ") + SupportContact);
}

void UpgradeFailureReport::BootGroup() {
  WriteStep("\tIf the Vesk responds the firmware version will indicate the new version even though the upgrade is not "
            "complete.");
  WriteStep("\tRepeat the upgrade.");
  Again();
}

void UpgradeFailureReport::BootLines() {
  WriteDetail("\tThe unit will not function properly unless the boot code is upgraded as well.");
  WriteDetail("\tThe upgrade process must be repeated to allow the boot section to be done");
}

void UpgradeFailureReport::BlockLine(uint8_t a, uint8_t b) {
  if (a == b)
    WriteDetail("\tThe failures occured at block " + std::to_string(a) + " both times.");
  else
    WriteDetail("\tThe failures occured at block " + std::to_string(a) + " and block " + std::to_string(b) + ".");
}

void UpgradeFailureReport::SuccessList() {
  const UpgradeHistory& h = history_;
  const struct {
    uint8_t count;
    const char* line;
  } kErrors[] = {
      {h.WriteCrcErrors, "\t\tA message CRC error in the response to a write flash command."},
      {h.ErrorReplyCrcErrors, "\t\tA message CRC error in the response to a request errors command."},
      {h.WriteTimeouts, "\t\tNo response to a write flash command."},
      {h.ErrorRequestTimeouts, "\t\tNo response to a request errors command."},
      {h.ChecksumFailures, "\t\tA failure in the data checksum."},
      {h.FlashWriteFailures, "\t\tA failure writing a block to flash."},
      {h.UnknownErrorReplies, "\t\tAn invalid response to a request errors command."},
      {h.WriteEarlyReplies, "\t\tAn unexpected response the write flash command."},
      {h.BlockCrcErrors, "\t\tA message CRC error in the response to a transfer block command."},
      {h.BlockTimeouts, "\t\tNo response to a transfer block command."},
      {h.BlockFailures, "\t\tAn error in the checksum on the transferred blocks."},
      {h.ProgramModeTimeouts, "\t\tNo response to an enter program mode command."},
      {h.ProgramModeCrcErrors, "\t\tA message CRC error in the response to an enter program mode command."},
  };
  const bool any = std::any_of(std::begin(kErrors), std::end(kErrors), [](const auto& e) { return e.count != 0; });
  WriteHeading(any ? "\tThe upgrade was successful but some errors occurred:" : "\tThe upgrade was successful.");
  for (const auto& e : kErrors)
    if (e.count != 0) WriteLine(e.line);
}

void UpgradeFailureReport::PossibleProblemResult() {
  switch (history_.UpgradeResult) {
    case 0:
      WriteLine("\tCommunications were lost before the upgrade status could be confirmed.");
      WriteRecoverySteps();
      WriteStep("\tIf the Vesk responds it may show the new firmware version even though the boot code");
      WriteStep("\thas not been upgraded.");
      WriteStep("\tProceed with the upgrade.");
      WriteStep(std::string("\tIf the Vesk does not respond contact ") + SupportContact);
      break;
    case 1:
      WriteHeading("\tThe upgrade has failed.");
      WriteRecoverySteps();
      WriteLine(std::string("\t5.\ttIf the Vesk does not respond contact ") + SupportContact);
      break;
    case 2:
      WriteHeading("\tThe upgrade was successful.");
      break;
    default:
      break;
  }
}

void UpgradeFailureReport::WriteDiagnosis() {
  const UpgradeHistory& h = history_;
  responseEvents_.clear();
  for (const UpgradeHistoryEntry& e : h.History)
    if (IsDiagnosedReply(e.Event)) responseEvents_.push_back(e.Event);
  if (responseEvents_.empty()) {
    CloseLog();
    return;
  }
  const std::string unknownStatus =
      "\tThe status of the upgrade is unkown because the error request does not return any information.";
  const std::string possiblyCompleted = "\tIt is possible that the upgrade completed before the communications failure.";
  const std::string terminatedEarly = "\tThe upgrade process was terminated before all of the data was sent.";
  switch (responseEvents_.back()) {
    case evWriteBadCrcEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many CRC errors in the response messages after the write flash command.");
      if (h.ErrorReplyCrcErrors)
        WriteDetail("\tAnd there were CRC errors in the response messages after the request errors command.");
      WriteRecoverySteps();
      ContinueGroup();
      break;
    case evWriteTimedOutEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many failures where there was no response message after the write flash command.");
      if (h.ErrorRequestTimeouts)
        WriteDetail(
            "\tAnd there were also failures where there was no response message after the request errors command.");
      WriteRecoverySteps();
      ContinueGroup();
      break;
    case evWriteAccepted:
      SuccessList();
      break;
    case evBlockTimedOutEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many failures where there was no response message after the transfer data block command.");
      WriteDetail(terminatedEarly);
      WriteRecoverySteps();
      Again();
      break;
    case evBlockBadCrcEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many CRC errors in the response messages after the transfer data block command.");
      WriteDetail(terminatedEarly);
      WriteRecoverySteps();
      Again();
      break;
    case evWrongBlockEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many errors indicating the wrong block was sent during the transfer data block command.");
      WriteDetail(terminatedEarly);
      BlockLine(h.RestartBlock, h.AbortBlock);
      WriteRecoverySteps();
      Again();
      break;
    case evProgramModeTimedOutEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\tToo many failures where there was no response message after the enter program mode command.");
      WriteDetail("\tThe upgrade process was terminated before any data was sent.");
      WriteRecoverySteps();
      Again();
      break;
    case evBootProgramModeBadCrcEnds:
      NotSuccessful();
      WriteDetail("\tThe upgrade is partially completed - the response to the command to enter the boot code upgrade");
      WriteDetail("\thas checksum errors.");
      BootLines();
      WriteRecoverySteps();
      BootGroup();
      break;
    case evWrongBootBlockEnds:
      NotSuccessful();
      WriteDetail(
          "\tThe upgrade is partially completed - the response to one of the boot code block transfers is invalid.");
      BootLines();
      WriteRecoverySteps();
      BootGroup();
      break;
    case evBootBlockBadCrcEnds:
      NotSuccessful();
      WriteDetail("\tThe upgrade is partially completed - the response to one of the boot code block transfers has "
                  "checksum errors.");
      BootLines();
      WriteRecoverySteps();
      BootGroup();
      break;
    case evBootProgramModeTimedOutEnds:
      NotSuccessful();
      WriteDetail("\tThe upgrade is partially completed - there is no response to the command to enter the boot code "
                  "upgrade.");
      BootLines();
      WriteRecoverySteps();
      BootGroup();
      break;
    case evBootBlockTimedOutEnds:
      NotSuccessful();
      WriteDetail(
          "\tThe upgrade is partially completed - there is no response to one of the boot code block transfers.");
      BootLines();
      WriteRecoverySteps();
      BootGroup();
      break;
    case evFlashWriteFailedEnds:
      NotSuccessful();
      SetTabStops(1);
      WriteDetail("\tToo many failures indicating that one of the flash memory blocks did not program properly.");
      BlockLine(h.LastFailedWriteBlock, h.FinalFailedWriteBlock);
      WriteRecoverySteps();
      ContinueGroup();
      break;
    case evErrorRequestTimedOutEnds:
      NotSuccessful();
      CommunicationsFailure();
      WriteDetail("\n\tToo many failures where there was no response message after the request errors command.");
      if (h.WriteTimeouts)
        WriteDetail("\tAnd there were failures where there was no response message after the write flash command.");
      WriteDetail(unknownStatus);
      WriteDetail(possiblyCompleted);
      WriteRecoverySteps();
      CheckVersionGroup();
      break;
    case evChecksumFailedEnds:
      NotSuccessful();
      WriteDetail("\tA communication failure or hardware failure has occurred.");
      WriteDetail("\tToo many checksum failures on transferred data.");
      WriteRecoverySteps();
      Again();
      break;
    case evUnknownErrorReplyEnds:
      NotSuccessful();
      WriteDetail(
          "\tToo many failures where there was an invalid response message after the request errors command.");
      WriteDetail(unknownStatus);
      WriteDetail(possiblyCompleted);
      WriteRecoverySteps();
      CheckVersionGroup();
      break;
    case evErrorReplyBadCrcEnds:
      NotSuccessful();
      WriteDetail("\tA communication failure has occurred.");
      WriteDetail("\tToo many CRC errors in the response messages after the request errors command.");
      if (h.WriteCrcErrors)
        WriteDetail("\tAnd there were also CRC errors in the response messages after the write flash command.");
      WriteDetail(unknownStatus);
      WriteDetail(possiblyCompleted);
      WriteRecoverySteps();
      CheckVersionGroup();
      break;
    case evPossibleProblemAccepted:
      WriteHeading("Possible problem detected during the upgrade process.");
      WriteDetail("\tThe response to the write flash command had a CRC error but the time taken ");
      WriteDetail("\tto respond was long enough that the upgrade may have occurred.");
      if (fileType_ == kMainModuleType) WriteDetail("\tAlso, the number of reported flash blocks is correct.");
      WriteDetail("\tNo other errors were reported so the upgrade process was allowed to continue.");
      PossibleProblemResult();
      break;
    default:
      // An event without a diagnosis of its own: only the closing line.
      break;
  }
  if (logFile_) {
    WriteLine("\nThe results shown on this page have been saved in the file " + logFileName_);
    CloseLog();
  }
}
