// What the Rb7 transfer engine needs of the editor's main window and of its
// Program view, without any widget. The main window (the engine's owner)
// keeps the port choice, the voice and vocabulary folders and the calls
// after a database arrives; the Program view (TFrameConnect) has the
// operation controls the machines disable and enable, and the controls they
// write: the log box, the result label, the gauges, the device texts, the
// monitor grids and battery, the cellphone page, the clock pickers and the
// event log; the main window also has the cellphone status images. The
// controls are property wrappers that hold their values
// until the shell binds them to its widgets. The errors-only summary is a
// seam of its own. Recording fakes of all three serve the tests until the
// shell implements them.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/controls/EngineControls.h"
#include "platform/core/Formatting.h"
#include "rb7/database/SummaryReport.h"

namespace rb7 {

// Globals of the main window's unit that the engine reads.
// A USB scan is due or running: the machines wait before opening the port.
extern uint8_t UsbScanPending;
// COM number of the unit's USB port found by the last scan (0 none).
extern int UnitUsbPort;

// The port box line of COM n with its marker.
std::string PortItemText(int n, const char* marker = "");
// The lines of a port box: COM 1 to COM 20, the unit's USB port marked
// " (USB)" and else the port it was last seen on " (lost)"; then a 21st
// line for a USB port above 20, else for a lost port above 20 (0: none).
std::vector<std::string> UnitPortLines(int usbPort, int lostPort);

// Font colours of the result label, with the forms layer's colour values.
inline constexpr uint32_t kClWindowText = 0xFF000008;
inline constexpr uint32_t kClRed = 0x0000FF;
// The battery display's colours (the class library's dark green).
inline constexpr uint32_t kClGreen = 0x008000;
inline constexpr uint32_t kClYellow = 0x00FFFF;
inline constexpr uint32_t kClBtnFace = 0xFF00000F;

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
  explicit ViewGauge(bool visible) : Visible(visible) {}
  Property<int> Left{0}, MaxValue{100}, Progress{0};
  Property<bool> Visible;
  Property<uint32_t> ForeColor{kClGreen};
};

// A panel, button, edit or image the machines show, hide, enable or fill.
struct ViewPanel {
  explicit ViewPanel(bool visible) : Visible(visible) {}
  Property<bool> Visible;
  Property<int> Height{0};
};
struct ViewButton {
  explicit ViewButton(std::string caption, bool enabled) : Caption(std::move(caption)), Enabled(enabled) {}
  TextProperty Caption;
  Property<bool> Enabled;
};
struct ViewEdit {
  TextProperty Text;
  Property<bool> Enabled{true};
};
// A radio group or combo box: the item chosen (-1 none) and its visibility.
struct ViewChoice {
  explicit ViewChoice(int index) : ItemIndex(index) {}
  Property<int> ItemIndex;
  Property<bool> Visible{true};
};
// A level mark of the battery display.
struct ViewShape {
  Property<uint32_t> BrushColor{kClBtnFace};
};
// A date or time picker: the date in the whole part, the time of day in the
// fraction (the class library's date and time value).
struct ViewDateTime {
  Property<platform::TDateTime> DateTime{0};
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
  // The input monitor grid (4 columns, rows 1-12) and the output grid (3
  // columns, rows 1-4); none until the view provides them.
  virtual PgmGrid* MonitorInputGrid() { return nullptr; }
  virtual PgmGrid* MonitorOutputGrid() { return nullptr; }

  // The view is shown in the main window (the device status poll then
  // opens the port chosen in it).
  Property<bool> Visible{false};
  ViewLabel CommLabel;
  // Both progress bars are hidden until an operation shows them.
  ViewGauge XferProgressBar{false};
  ViewGauge WriteProgress{false};  // 0-120
  PgmLines VersionInfoBox;
  ViewText SerialNoText, HardwareText, FirmwareText;
  ViewText CountBad, CountGarbage;
  // The port list (the firmware dialog selects the entry it selects).
  struct {
    Property<int> ItemIndex{-1};
  } PortSelectBox;

  // The monitor: its start button and the internal battery.
  ViewButton MonitorStartBtn{"Start", true};
  ViewPanel BatteryPanel{false};
  ViewGauge BatteryGauge{true};
  ViewText BattLevel;
  ViewShape BattLevel1, BattLevel2, BattLevel3, BattLevel4, BattLevel5, BattLevel6;

  // The cellphone page.
  TextProperty ModuleStatus;  // the module's status text
  ViewEdit CellMinEdit, CellMdnEdit;
  ViewButton WriteMinBtn{"Write", false};
  ViewPanel PhoneNumPanel{false}, StatusPanel{true}, IndicatorPanel{false};
  ViewChoice LedPattern{-1};
  ViewPanel LedText{true};

  // The clock pickers.
  ViewDateTime SysDate, SysTime;

  // The event log: the time frame chosen and the decoded lines.
  ViewChoice EventSelectBox{0};
  PgmLines EventLogMemo;

 private:
  StringsLogList log_;
};

// The main window's cellphone status images as the engine sees them. An
// image's Tag of 1 asks the main window's flashing timer to flash it.
struct ViewImage {
  Property<int> Tag{0};
  Property<bool> Visible{true};
};
class CellStatusImages {
 public:
  virtual ~CellStatusImages() = default;
  // Fills the 50 x 50 area of CellRssiImage with its canvas brush and draws
  // image index of RssiImageList at its top left corner.
  virtual void DrawRssiImage(int index) {}
  ViewImage CellRssiImage, RoamImage, CellActivateImage;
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
  // The firmware dialog's side of the USB check.
  int LostUsbPort = 0;             // COM number where the unit's USB port was last seen (0 none)
  uint8_t PortListChanged = 0;     // the port lists are to be rebuilt
  uint8_t FirmwareDialogOpen = 0;  // the firmware dialog is shown

  // The COM port opened for the port chosen: the unit's USB port above
  // COM 20 whatever is chosen, else the chosen one; 0 when none is chosen
  // (nothing is opened then).
  int PortToOpen(int chosen) const { return UsbItemAdded ? UnitUsbPort : chosen > 0 ? chosen : 0; }

  // The Program view (the main window's ConnectView).
  virtual ProgramView& ConnectView() = 0;
  // The cellphone status images (the defaults hold what the engine writes).
  virtual CellStatusImages& CellImages() { return images_; }
  // The voice message file of the open database (its name with the
  // extension msg); empty without one.
  virtual std::string GetVoiceFile() { return std::string(); }
  // Reports inputs whose sensor no longer exists, after a database arrived.
  virtual void CheckSensorReferences() {}
  // Sets the window caption.
  virtual void SetCaption(const std::string& caption) {}
  // Told on the port's thread each time a complete reply has been handed
  // over: the owner may run the engine's tick at once rather than at its
  // next 5 ms tick.
  virtual void ReplyHandedOver() {}

 private:
  CellStatusImages images_;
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
  PgmGrid* MonitorOutputGrid() override { return &OutputGrid; }
  PgmLogList& LogBox() override { return Log; }

  // "Disable" and "Enable" calls and every CommLabel caption, in order.
  std::vector<std::string> Events;
  int DisableCalls = 0, EnableCalls = 0;
  MemoryGrid InputGrid, OutputGrid;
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

// Status images that record the images drawn.
class RecordingCellImages : public CellStatusImages {
 public:
  void DrawRssiImage(int index) override { Drawn.push_back(index); }
  std::vector<int> Drawn;
};

class RecordingPgmHost : public PgmHost {
 public:
  ProgramView& ConnectView() override { return View; }
  CellStatusImages& CellImages() override { return Images; }
  std::string GetVoiceFile() override { return VoiceFile; }
  void CheckSensorReferences() override { ++SensorChecks; }
  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
  void ReplyHandedOver() override { ++RepliesHandedOver; }

  RecordingProgramView View;
  RecordingCellImages Images;
  std::string VoiceFile;  // what GetVoiceFile returns
  int SensorChecks = 0;
  std::vector<std::string> Captions;
  std::atomic<int> RepliesHandedOver{0};  // told on the port's thread
};

class RecordingSummary : public ErrorsOnlySummary {
 public:
  void ShowErrors(const std::vector<ReportLine>& report) override { Reports.push_back(report); }
  std::vector<std::vector<ReportLine>> Reports;
};

}  // namespace rb7
