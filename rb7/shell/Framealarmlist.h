// The Inputs view (the main window's AlarmListView): a grid of the twelve
// input points (inputs 1-10, the supply voltage and the system alarm) and,
// below it, the selected point's identity panel, the settings panel of its
// type (digital, timer, counter, intrusion, push button, system alarm or
// the analog setpoints), the panel that offers to configure an input not in
// use, and the wiring picture of the terminal block.
//
// Every change of a control writes the point's fields and encodes the
// point with the main window's Changed flag. The view refills its controls
// itself while it refreshes; such programmatic changes write nothing.
#pragma once
#include <string>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class AlarmDbaseObject;

// The look of one grid cell as AlarmGridDrawCell paints it.
struct InputCellLook {
  vcl::TColor background = vcl::clWindow;
  vcl::TColor text = vcl::clWindowText;
  bool bold = false;
};

// The device text of a point as the grid shows it ("(Discrete Contact)" ...)
// and as the identity panel shows it ("(discrete contact)" ...): the library
// sensor's name when the point names one.
std::string GridDeviceText(const AlarmDbaseObject& point);
std::string PanelDeviceText(const AlarmDbaseObject& point);

class TFrameAlarmList : public vcl::TFrame {
 public:
  explicit TFrameAlarmList(QWidget* parent);

  // Lays out the grid, fills rows 1-12, selects the row of SelectedInput
  // and refreshes the lower area.
  void ShowView();
  // Rewrites grid row `row` (1-12, point row - 1) from its point.
  void FillRow(int row);
  // Refreshes the whole lower area for SelectedInput.
  void ShowSelectedInput();
  // Applies the definition chosen in the input device selector (its edit
  // copy and raw alarm levels) to the selected input.
  void ApplyInputDevice();
  // The type panels' visibility and texts, the push-button panel and the
  // system alarm boxes; chooses between the settings panels and BlankPanel.
  void ShowTypePanels();
  // The arm and disarm codes of point `point`.
  void ShowArmCodes(int point);
  // The analog panel from the selected point.
  void ShowAnalogPanel();
  // Recomputes the raw levels in use from the engineering setpoints.
  void SetpointsToRaw();
  // The wire pictures of the terminal block.
  void ShowWiring();
  // The look of a cell of rows 1-12.
  InputCellLook CellLook(int col, int row) const;

  // ---- grid and identity panel ----
  void AlarmGridClick(vcl::TObject* Sender);
  void AlarmGridDblClick(vcl::TObject* Sender);
  void AlarmGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState State);
  void tagOnChange(vcl::TObject* Sender);
  void groupChange(vcl::TObject* Sender);
  void EnableCheckBoxClick(vcl::TObject* Sender);
  void LatchedCheckBoxClick(vcl::TObject* Sender);
  void NewAlarmBtnClick(vcl::TObject* Sender);
  void NewMonitorBtnClick(vcl::TObject* Sender);
  void NewSensorBtnClick(vcl::TObject* Sender);
  void ChangeSensorBtnClick(vcl::TObject* Sender);
  // A click on the wire picture of input n (1-10).
  void WireClick(int input);
  void Image12Click(vcl::TObject* Sender);

  // ---- settings panels by type ----
  void PolarityCloseClick(vcl::TObject* Sender);
  void PolarityOpenClick(vcl::TObject* Sender);
  void PolarityBothClick(vcl::TObject* Sender);
  void intervalTimerEditChange(vcl::TObject* Sender);
  void EntryDelayEditChange(vcl::TObject* Sender);
  void TotalizerDtmfEditEnter(vcl::TObject* Sender);
  void TotalizerDtmfEditChange(vcl::TObject* Sender);
  void AccumDtmfEditEnter(vcl::TObject* Sender);
  void AccumDtmfEditChange(vcl::TObject* Sender);
  void IntruderDtmfEditEnter(vcl::TObject* Sender);
  void IntruderDtmfEditChange(vcl::TObject* Sender);
  void SpecialBtnPushbtnClick(vcl::TObject* Sender);
  void SpecialBtnToggleClick(vcl::TObject* Sender);

  // ---- analog panel ----
  void HiEnableClick(vcl::TObject* Sender);
  void LoEnableClick(vcl::TObject* Sender);
  void SetpointHiChange(vcl::TObject* Sender);
  void SetpointLoChange(vcl::TObject* Sender);
  void SetpointHiExit(vcl::TObject* Sender);
  void SetpointLoExit(vcl::TObject* Sender);
  void SetpointHiKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);
  void SetpointLoKeyUp(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift);

  // Grid columns of each kind of cell (set by ShowView).
  int WiringColumn = 0, NameColumn = 1, DeviceColumn = 3, ActionColumn = 2, GroupColumn = 4, DescriptionColumn = 5;
  // Point 0-11 of the selected row (grid row - 1).
  int SelectedInput = 0;
  // DTMF code edits: the text before the keystroke and the caret used when
  // a keystroke is undone.
  std::string LastGoodCode;
  int CodeCaret = 0;

  // ---- grid and identity panel ----
  vcl::TStringGrid* AlarmGrid;
  vcl::TLabel* InputNumber;
  vcl::TEdit* tag;  // the selected input's name
  vcl::TEdit* SensorType;
  vcl::TButton* ChangeSensorBtn;
  vcl::TComboBox* group;
  vcl::TCheckBox* EnableCheckBox;
  vcl::TLabel* GroupLabel;
  vcl::TCheckBox* LatchedCheckBox;
  vcl::TImage* AlertInputName;
  vcl::TLabel* AlertInputNameText;
  vcl::TPanel* BlankPanel;
  vcl::TButton *NewAlarmBtn, *NewMonitorBtn, *NewSensorBtn;
  vcl::TLabel *NewAlarmText, *NewMonitorText, *NewSensorText;

  // ---- wiring ----
  vcl::TPanel* WiringPanel;
  vcl::TImage* Image12;  // the terminal block
  vcl::TImage *Wire1, *Wire2, *Wire3, *Wire4, *Wire5, *Wire6, *Wire7p, *Wire7n, *Wire8p, *Wire8n, *Wire9p, *Wire9n,
      *Wire10p, *Wire10n, *WireGnd1, *WireGnd2;
  vcl::TImage *WireSelected, *WireConnected, *WireDisabled, *WireGnd;  // hidden templates

  // ---- digital panel ----
  vcl::TPanel* DigitalAlarmPanel;
  vcl::TGroupBox* PolarityBox;
  vcl::TLabel* PolarityLabel;
  vcl::TRadioButton *PolarityClose, *PolarityOpen, *PolarityBoth;
  vcl::TGroupBox* WdtBox;
  vcl::TEdit* intervalTimerEdit;
  vcl::TRadioButton *mScaleS, *mScaleM;
  vcl::TGroupBox* PulseWidthBox;
  vcl::TRadioButton *PwSecBtn, *PwMinBtn;
  vcl::TGroupBox* TotalizerBox;
  vcl::TRadioButton* TotalizerScale[5];  // TotalizerScale0 .. TotalizerScale4
  vcl::TComboBox *EditUnits0, *EditUnits1, *EditUnits2;
  vcl::TEdit* TotalizerDtmfEdit;
  vcl::TGroupBox* AccumulatorBox;
  vcl::TRadioButton *AccumSecBtn, *AccumMinBtn, *Accum10thBtn, *AccumHrBtn;
  vcl::TEdit* AccumDtmfEdit;
  vcl::TGroupBox* IntrusionBox;
  vcl::TEdit* EntryDelayEdit;
  vcl::TEdit* IntruderDtmfEdit;
  vcl::TLabel *ArmCodeText, *DisarmCodeText;

  // ---- push button and system alarm panels ----
  vcl::TPanel* StateOnlyPanel;
  vcl::TRadioButton *SpecialBtnPushbtn, *SpecialBtnToggle;
  vcl::TPanel* StatusPanel;
  vcl::TCheckBox* StatusCheckBox[8];  // VocabCheckBox .. SlowSmsCheckBox, bit 0-7

  // ---- analog panel ----
  vcl::TPanel* AnalogAlarmPanel;
  vcl::TPanel* AnalogSliderBox;
  vcl::TLabel *MaxLabel, *MinLabel, *UnitsLabel;
  vcl::TTrackBar* AnalogTrackbar;
  vcl::TShape *HiAlarm, *LoAlarm;
  vcl::TCheckBox *HiEnable, *LoEnable;
  vcl::TEdit *SetpointHi, *SetpointLo;
  vcl::TShape *HiHighlight, *LoHighlight;

 private:
  void BuildIdentity(QWidget* area);
  void BuildWiring(QWidget* area);
  void BuildDigitalPanel(QWidget* area);
  void BuildOtherPanels(QWidget* area);
  void BuildAnalogPanel(QWidget* area);
  AlarmDbaseObject& Selected() const;
  // Encodes the selected point with the main window's Changed flag.
  void EncodeSelected();
  // Stores the selected point's changed field: encode and row redraw.
  void StoreAndRedraw();
  // The chooser sequence after the selector was loaded.
  void RunChooser();
  void SetPolarity(int polarity);
  void SetScale(int scale);
  void TimerEditChange(vcl::TEdit* edit, int maximum);
  void DtmfEditEnter(vcl::TEdit* edit);
  // The DTMF keystroke rule; true when the text was accepted into `field`.
  bool DtmfEditChange(vcl::TEdit* edit, std::string& field);
  void SetpointExit(bool high);
  void ShowNameAlert(const std::string& name);
  // Selects grid row `row`; with the grid's click handling when it moved.
  void SelectRow(int row);

  bool refreshing_ = false;
};

}  // namespace rb7
