// The upgrade failure report without its window: from the firmware
// dialog's upgrade history it writes the page of a terminated upgrade (every
// command and reply with its timings), below it the diagnosis of what went
// wrong and what the user should do, and saves the diagnosis in a numbered
// error log file ("errorlog0.log" ... "errorlog9.log", the oldest of ten
// reused) in the per-user error log folder. TUpgradeFailureSummary
// (vesk/unitcomm/UpgradeFailureSummary.h) is the window that shows the page;
// the page itself is reached through the few operations a rich edit offers
// (lines added in the insertion style of the moment, tab stops of the
// current paragraph).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vesk/unitcomm/engine/UpgradeHistory.h"

// Whom the diagnosis tells the user to contact (it ends its sentence).
extern const char* const SupportContact;

class UpgradeFailureReport {
 public:
  static constexpr int kLogFiles = 10;
  // Colours of the page (red, green, blue); kTextColour is the page's own.
  static constexpr uint32_t kTextColour = 0xFFFFFFFF;
  static constexpr uint32_t kReplyColour = 0x0000FF;    // blue
  static constexpr uint32_t kHeadingColour = 0xFF0000;  // red

  // history: the firmware dialog's record of the upgrade; fileType: the
  // ModuleType of its upgrade file; logFolder: where the error log files go
  // (created when missing; with a trailing separator). Sets the program-wide
  // long time format to "hh:nn:ss dddd" for the rest of the run.
  UpgradeFailureReport(const UpgradeHistory& history, int fileType, std::string logFolder);
  virtual ~UpgradeFailureReport();
  UpgradeFailureReport(const UpgradeFailureReport&) = delete;
  UpgradeFailureReport& operator=(const UpgradeFailureReport&) = delete;

  // Builds the page: chooses and opens the log file, the history table,
  // then the diagnosis (which closes the log file).
  void BuildPage();

  // The "Direction" and "Action" columns of a history row.
  static std::string HistoryLineText(uint16_t event, uint8_t count, uint8_t block);
  static bool IsCommandEvent(uint16_t event);
  // The start and interval columns (ms).
  static std::string StartText(uint32_t elapsedMs);
  static std::string IntervalText(uint32_t intervalMs);
  // The log file to write in the folder: the first of the ten that does not
  // exist; with all ten there, the first whose modification time is earlier
  // than that of every file after it (the oldest when they were written in
  // turn), else the last.
  static std::string ChooseLogFile(const std::string& folder);

  // The line writers of the diagnosis.
  void WriteLine(const std::string& text);
  void WriteHeading(const std::string& text);
  void WriteDetail(const std::string& text);
  void WriteStep(const std::string& text);
  void WriteRecommendationHeading();
  void WriteRecoverySteps();
  // The diagnosis below the history, its closing line, and the log file closed.
  void WriteDiagnosis();
  // Tab stops of the current paragraph: layout 1 or 2.
  void SetTabStops(int layout);

  // The chosen log file's full path ("" before the page is built).
  const std::string& LogFileName() const { return logFileName_; }
  bool LogOpen() const { return logFile_ != nullptr; }

 protected:
  // ---- the page ----
  virtual void PageClear() = 0;
  // One line at the end; a line feed in it starts a further line.
  virtual void PageAddLine(const std::string& text) = 0;
  // The insertion style of the lines added from now on.
  virtual void PageSetBold(bool on) = 0;
  virtual void PageSetColour(uint32_t rgb) = 0;  // kTextColour: the page's own
  virtual void PageSetSize(int points) = 0;      // 0: the page's own size
  // Tab stops of the current paragraph (and of those added after it), in
  // widths of the letter "O" in the form's font.
  virtual void PageSetTabStops(const std::vector<int>& stops) = 0;

 private:
  // A line of two blanks in a 1-point font: a little space (page only).
  void Spacer();
  void CloseLog();
  // The recurring groups of lines.
  void NotSuccessful();
  void CommunicationsFailure();
  void Again();
  void ContinueGroup();
  void CheckVersionGroup();
  void BootGroup();
  void BootLines();
  void BlockLine(uint8_t a, uint8_t b);
  void SuccessList();
  void PossibleProblemResult();

  const UpgradeHistory& history_;
  int fileType_;
  std::string logFolder_;
  std::string logFileName_;
  FILE* logFile_ = nullptr;
  // The reply events the diagnosis looks at.
  std::vector<uint16_t> responseEvents_;
};
