// The Program view (the main window's ConnectView): the port box, the
// buttons that start every unit operation, and the displays the transfer
// engine fills (the activity log, the result label, the gauges, the device
// panel, the monitor grids with the internal battery, the clock pickers, the
// cellphone page with its indicator reference, and the event log). Each
// button prepares its controls and hands its operation code to the engine;
// the engine locks and unlocks the controls around the operation through
// DisableUnitOperations and EnableUnitOperations. The controls the engine
// writes are the ProgramView properties, bound here to the real controls.
#pragma once
#include <array>
#include <memory>
#include <string>

#include "common/controls/ControlBinding.h"
#include "platform/vcl/DateTimePicker.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

// The colours of a monitor grid cell that is not a title: by the status
// text of its row; the output grid highlights a status that contains "On".
struct MonitorCellColours {
  vcl::TColor brush, font;
};
MonitorCellColours InputCellColours(const std::string& status);
MonitorCellColours OutputCellColours(const std::string& status);

// The indicator reference: the fourteen descriptions (index 0 for no item
// chosen, then items 0-12) and the colour of each light at tick t (0-31).
inline constexpr int kLedPatternItems = 13;
const std::string& LedPatternDescription(int item);
struct LedColours {
  vcl::TColor run, phone;
  std::array<vcl::TColor, 4> signal;
};
// item -1 (none) to 12; t the animation counter. Black is off.
LedColours LedColoursAt(int item, int t);

class TFrameConnect : public vcl::TFrame, public ProgramView {
 public:
  explicit TFrameConnect(QWidget* parent);
  ~TFrameConnect() override;

  // Each time the main window shows the view: the monitor grids laid out
  // and the port list rebuilt from the main window's port (mode 1).
  void InitializeView();
  // mode 0 takes the user's choice, mode 1 restores the main window's port.
  void RebuildPortList(int mode);
  // Selects a row of the input monitor grid.
  void SelectMonitorInputRow(int row);
  // The connection-state callback (a COM port reports none); the engine
  // calls ConnectionStateCallback with the view as its owner.
  void ConnectionStateChanged(int state);
  static void ConnectionStateCallback(void* view, int state);

  // The engine's calls around an operation: the view's operation controls,
  // the main window's page buttons and menus off, and on again.
  void DisableUnitOperations() override;
  void EnableUnitOperations() override;
  PgmLogList& LogBox() override { return *logList_; }
  PgmGrid* MonitorInputGrid() override { return inputLink_.get(); }
  PgmGrid* MonitorOutputGrid() override { return outputLink_.get(); }

  // ---- handlers ----
  void PortSelectBoxChange(vcl::TObject* Sender);
  void ConnectPageControlChange(vcl::TObject* Sender);
  void WriteVocabBtnClick(vcl::TObject* Sender);
  void WriteVoiceBtnClick(vcl::TObject* Sender);
  void WriteConfigBtnClick(vcl::TObject* Sender);
  void ReadVoiceBtnClick(vcl::TObject* Sender);
  void ReadConfigBtnClick(vcl::TObject* Sender);
  void MonitorStartBtnClick(vcl::TObject* Sender);
  void ClockWriteBtnClick(vcl::TObject* Sender);
  void ClockReadBtnClick(vcl::TObject* Sender);
  void ClockInitBtnClick(vcl::TObject* Sender);
  void ClockTabSheetEnter(vcl::TObject* Sender);
  void SysDateChange(vcl::TObject* Sender);
  void SysTimeChange(vcl::TObject* Sender);
  void TimeOfDayTimerTimer(vcl::TObject* Sender);
  void WirelessConfigBtnClick(vcl::TObject* Sender);
  void WriteMinBtnClick(vcl::TObject* Sender);
  void CellMinEditChange(vcl::TObject* Sender);
  void CellMinEditKeyPress(vcl::TObject* Sender, char& Key);
  void ReadEventLogBtnClick(vcl::TObject* Sender);
  void SaveEventLogBtnClick(vcl::TObject* Sender);
  void EraseEventLogBtnClick(vcl::TObject* Sender);
  void DeviceInfoButtonClick(vcl::TObject* Sender);
  void BadBlockBtnClick(vcl::TObject* Sender);
  void LedPatternClick(vcl::TObject* Sender);
  void LedDisplayTimerTimer(vcl::TObject* Sender);
  void MonitorInputGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                                vcl::TGridDrawState State);
  void MonitorOutputGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                                 vcl::TGridDrawState State);

  // ---- members ----
  int PortIndex = 0;
  bool ClockEdited = false;
  int LedPreviewTick = 0;
  // The column of the input grid whose text colours its row.
  int MonitorStatusColumn = 3;
  // Connection texts kept in the settings file; nothing edits them.
  std::string ModemPort, ModemInit, ModemPhoneNumber, InternetAddress;

  // ---- controls (the widgets; the engine's view of them is ProgramView) ----
  vcl::TComboBox* PortSelectBox;
  vcl::TLabel* CommLabel;
  vcl::TListBox* LogListBox;  // "LogBox"
  vcl::TEdit* ModemEdit;      // hidden; holds ModemInit
  vcl::TLabel *SerialNoText, *HardwareText, *FirmwareText;
  vcl::TPageControl* ConnectPageControl;
  vcl::TTabSheet *ProgramTabSheet, *CellphoneTabSheet, *ClockTabSheet, *ViewTabSheet, *EventLogTabSheet,
      *AdvancedTabSheet;
  vcl::TButton *WriteConfigBtn, *ReadConfigBtn, *WriteVoiceBtn, *ReadVoiceBtn, *WriteVocabBtn;
  vcl::TPanel* BadBlkPanel;  // the service panel
  vcl::TButton* BadBlockBtn;
  vcl::TLabel *CountBad, *CountGarbage;
  vcl::TCGauge* XferProgressBar;
  // Cellphone page.
  vcl::TButton* WirelessConfigBtn;
  vcl::TPanel *StatusPanel, *PhoneNumPanel, *IndicatorPanel;
  vcl::TRichEdit* ModuleStatus;
  vcl::TMaskEdit *CellMinEdit, *CellMdnEdit;
  vcl::TButton* WriteMinBtn;
  vcl::TCGauge* WriteProgress;
  vcl::TRadioGroup* LedPattern;
  vcl::TLabel* LedText;
  vcl::TImage* LedImage;
  vcl::TShape *LedRun, *LedPhone, *LedRssi1, *LedRssi2, *LedRssi3, *LedRssi4;
  vcl::TTimer* LedDisplayTimer;
  // Device settings page.
  vcl::TDateTimePicker *SysDate, *SysTime;
  vcl::TButton *ClockReadBtn, *ClockWriteBtn, *ClockInitBtn, *DeviceInfoButton;
  vcl::TTimer* TimeOfDayTimer;
  // Monitor page.
  vcl::TSpeedButton* MonitorStartBtn;
  vcl::TStringGrid *InputGrid, *OutputGrid;  // "MonitorInputGrid", "MonitorOutputGrid"
  vcl::TPanel* BatteryPanel;
  vcl::TShape *BattLevel1, *BattLevel2, *BattLevel3, *BattLevel4, *BattLevel5, *BattLevel6;
  vcl::TMemo* VersionInfoBox;
  // Event log page.
  vcl::TComboBox* EventSelectBox;
  vcl::TButton *ReadEventLogBtn, *SaveEventLogBtn, *EraseEventLogBtn;
  vcl::TRichEdit* EventLogMemo;
  PgmFileDialog SaveLogDialog;

 private:
  void BuildTopPanel();
  void BuildProgramPage();
  void BuildCellphonePage();
  void BuildClockPage();
  void BuildMonitorPage();
  void BuildEventLogPage();
  void BindEngineControls();
  // The gauge's colours and start before a transfer.
  void PrepareGauge(vcl::TColor back, vcl::TColor fore, bool full, bool showText);
  void StopMonitorButton();
  // The MIN/MDN check: only while edit has the focus.
  void CheckMinMdn(vcl::TMaskEdit* edit);
  void SetClockToNow();
  void DrawMonitorCell(vcl::TStringGrid* grid, int col, int row, const vcl::TRect& rect, vcl::TGridDrawState state,
                       const MonitorCellColours& colours);
  void StartOperation(int code);

  std::unique_ptr<binding::ListBoxLog> logList_;
  std::unique_ptr<binding::GridLink> inputLink_, outputLink_;
  std::unique_ptr<binding::ControlLines> versionLines_, eventLines_;
};

}  // namespace rb7
