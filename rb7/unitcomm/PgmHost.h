// What the Rb7 transfer engine needs of the editor's main window and of its
// Program view, without any widget. The main window (the engine's owner)
// keeps the port choice, the voice and vocabulary folders and the calls
// after a database arrives; the Program view (TFrameConnect) has the
// operation controls the machines disable and enable, and the controls they
// write: the log box, the result label, the gauges, the device texts and the
// monitor grid. The controls are property wrappers that hold their values
// until the shell binds them to its widgets. The errors-only summary is a
// seam of its own. Recording fakes of all three serve the tests until the
// shell implements them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/controls/EngineControls.h"
#include "rb7/database/SummaryReport.h"

namespace rb7 {

// Globals of the main window's unit that the engine reads.
// A USB scan is due or running: the machines wait before opening the port.
extern uint8_t UsbScanPending;
// COM number of the unit's USB port found by the last scan (0 none).
extern int UnitUsbPort;

// Font colours of the result label, with the forms layer's colour values.
inline constexpr uint32_t kClWindowText = 0xFF000008;
inline constexpr uint32_t kClRed = 0x0000FF;

// A static text of the Program view.
struct ViewText {
  TextProperty Caption;
};

// A label whose font the engine sets: the communication result.
struct ViewLabel {
  TextProperty Caption;
  Property<uint32_t> FontColor{kClWindowText};
  Property<bool> Bold{false};
};

// A gauge (progress bar): its horizontal position, maximum, progress and
// visibility; its colours are the view's own.
struct ViewGauge {
  Property<int> Left{0}, MaxValue{100}, Progress{0};
  Property<bool> Visible{true};
};

// The Program view as the engine sees it. The defaults do nothing; the
// controls hold what the engine writes.
class ProgramView {
 public:
  virtual ~ProgramView() = default;
  // The unit operation buttons, the port list, the main window's page
  // buttons and menus off / on. Enabling also returns the monitor button to
  // "Start" and sets the engine's AbortRequest.
  virtual void DisableUnitOperations() {}
  virtual void EnableUnitOperations() {}
  // The list box of the activity log.
  virtual PgmLogList& LogBox() { return log_; }
  // The input monitor grid (none until the view provides one).
  virtual PgmGrid* MonitorInputGrid() { return nullptr; }

  ViewLabel CommLabel;
  ViewGauge XferProgressBar;
  ViewGauge WriteProgress;  // 0-120
  PgmLines VersionInfoBox;
  ViewText SerialNoText, HardwareText, FirmwareText;
  ViewText CountBad, CountGarbage;

 private:
  StringsLogList log_;
};

// The main window as the engine sees it: the engine's owner.
class PgmHost {
 public:
  virtual ~PgmHost() = default;

  // Members read and written in place.
  int SerialPortNumber = 0;  // COM port chosen for the unit (1-20, or the USB port above 20; 0 none)
  uint8_t UsbItemAdded = 0;  // the unit's USB port is above COM 20 and listed as the extra entry
  std::string VoicesFile;    // the last voice message file sent or saved
  std::string VoicesPath;    // its folder
  std::string VocabPath;     // the folder of the last vocabulary file

  // The Program view (the main window's ConnectView).
  virtual ProgramView& ConnectView() = 0;
  // The voice message file of the open database (its name with the
  // extension msg); empty without one.
  virtual std::string GetVoiceFile() { return std::string(); }
  // Reports inputs whose sensor no longer exists, after a database arrived.
  virtual void CheckSensorReferences() {}
  // Sets the window caption.
  virtual void SetCaption(const std::string& caption) {}
};

// The summary form in its errors-only mode, shown modally before a database
// is sent that has errors; returns when the form is closed.
class ErrorsOnlySummary {
 public:
  virtual ~ErrorsOnlySummary() = default;
  virtual void ShowErrors(const std::vector<ReportLine>& report) = 0;
};

// ---- Recording fakes ------------------------------------------------------

// A Program view that records the calls and what the engine writes to the
// result label, as the real view does to the engine when it enables the
// operations again (AbortRequest set).
class RecordingProgramView : public ProgramView {
 public:
  RecordingProgramView();
  void DisableUnitOperations() override;
  void EnableUnitOperations() override;
  PgmGrid* MonitorInputGrid() override { return &InputGrid; }
  PgmLogList& LogBox() override { return Log; }

  // "Disable" and "Enable" calls and every CommLabel caption, in order.
  std::vector<std::string> Events;
  int DisableCalls = 0, EnableCalls = 0;
  MemoryGrid InputGrid;
  // The log box, with the line it was last scrolled to.
  struct ShownLog : StringsLogList {
    void ShowLast() override { LastShown = Count() - 1; }
    int LastShown = -1;
  } Log;
  // The log lines without their time of day.
  std::vector<std::string> LogTexts();

 private:
  std::string commCaption_;
};

class RecordingPgmHost : public PgmHost {
 public:
  ProgramView& ConnectView() override { return View; }
  std::string GetVoiceFile() override { return VoiceFile; }
  void CheckSensorReferences() override { ++SensorChecks; }
  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }

  RecordingProgramView View;
  std::string VoiceFile;  // what GetVoiceFile returns
  int SensorChecks = 0;
  std::vector<std::string> Captions;
};

class RecordingSummary : public ErrorsOnlySummary {
 public:
  void ShowErrors(const std::vector<ReportLine>& report) override { Reports.push_back(report); }
  std::vector<std::vector<ReportLine>> Reports;
};

}  // namespace rb7
