// What every point dialog shares: the point it edits (the edit copy
// EditAlarm, committed by the point grid after OK), its caption, the common
// controls (name, group, DTMF code, alarm format), the OK / Cancel / Help
// buttons, Enter moving the focus to OK, and help through the help service.
// The debounce group of the analog and digital input dialogs is here too.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/vcl/Vcl.h"

class AlarmDbaseObject;
class TSetpointPanel;
struct PointDialogSetup;
struct SetpointPanelStyle;
class QGridLayout;
class QBoxLayout;

// Edit helpers the point dialogs share.
namespace pointform {
// An edit (or list) drawn in the window text colour when its entry is
// valid, in red when it is refused.
void Colour(vcl::TControl* control, bool valid);
// Selects item index when the list has it, otherwise no item.
void SelectIndex(vcl::TComboBox* box, int index);
// Gives the control the focus when it can take it (shown and enabled).
void FocusIfPossible(vcl::TControl* control);
// The silent check of an integer edit as it is left: an integer from min
// to max is stored in field and drawn normally; anything else is drawn red
// and not stored. True when stored.
bool StoreInteger(vcl::TEdit* edit, int min, int max, int32_t& field);
// The OK checks of a number edit: the check's message on a refused text,
// which then takes the focus; false when refused.
bool IntegerAccepted(vcl::TEdit* edit, int min, int max);
bool NumberAccepted(vcl::TEdit* edit, double min, double max);
// A Yes/No question with the exclamation icon; true when answered Yes.
bool AskYes(const std::string& caption, const std::string& text);
// An edit of at most maxLength characters and the label that names it.
vcl::TEdit* LabelledEdit(QWidget* parent, const std::string& name, int maxLength, vcl::TLabel*& label,
                         const std::string& labelName, const std::string& caption);
// An edit of 6 characters in a fixed-pitch font, for scaled values.
vcl::TEdit* ValueEdit(QWidget* parent, const std::string& name);
// Two radio buttons on a panel of their own, so that they form a group
// apart from the dialog's other radio buttons. The caller places the panel.
vcl::TPanel* RadioPair(QWidget* parent, const std::string& panelName, vcl::TRadioButton*& first,
                       const std::string& firstName, const std::string& firstCaption, vcl::TRadioButton*& second,
                       const std::string& secondName, const std::string& secondCaption);
}  // namespace pointform

// The three engineering unit lists of the analog and totalizer dialogs
// (multiplier, unit word, rate), whose item indexes are the point's
// UnitMultiplier, UnitWord and UnitRate.
struct TUnitsLists {
  vcl::TLabel* UnitsLabel = nullptr;  // "Units:"
  vcl::TComboBox* Units0 = nullptr;
  vcl::TComboBox* Units1 = nullptr;
  vcl::TComboBox* Units2 = nullptr;

  // Builds the label in column 0 of row and the three lists below one
  // another in column 1 (spanning span columns).
  void Build(QWidget* parent, QGridLayout* grid, int row, int span = 1);
  void Show(const AlarmDbaseObject& point) const;
  // Stores the indexes of the three lists (a list without an item keeps
  // its field).
  void Store(AlarmDbaseObject& point) const;
  void SetVisible(bool on) const;
};

// The scaling edits of the analog dialogs: rows "Maximum:" and
// "Minimum:" of raw (binary) and reported (decimal) values, under the column
// captions rawColumn over RawLabel and "Reported" over "Value".
struct TScalingEdits {
  vcl::TLabel* RawLabel = nullptr;
  vcl::TEdit* binary_maximum_edit = nullptr;
  vcl::TEdit* binary_minimum_edit = nullptr;
  vcl::TEdit* decimal_maximum_edit = nullptr;
  vcl::TEdit* decimal_minimum_edit = nullptr;

  // Fills rows 0-3 of the grid.
  void Build(QWidget* parent, QGridLayout* grid, const std::string& rawColumn);
  // The four edits, maxima first.
  std::array<vcl::TEdit*, 4> All() const {
    return {binary_maximum_edit, binary_minimum_edit, decimal_maximum_edit, decimal_minimum_edit};
  }
};

// The comm-watch value of the PLC bit and register dialogs. For the
// master protocols (code bit 0x08: the module polls the PLC, so failures
// are counted) it is a poll fail count; otherwise a time-out in seconds or
// minutes.
struct TCommWatchControls {
  vcl::TLabel* commwatch_label = nullptr;
  vcl::TEdit* commwatch_edit = nullptr;
  vcl::TLabel* commwatch_scale_label = nullptr;  // "Scale:"
  vcl::TRadioButton* m_scale_s = nullptr;        // "sec"
  vcl::TRadioButton* m_scale_m = nullptr;        // "min"

  // Fills rows row and row + 1 of the grid.
  void Build(QWidget* parent, QGridLayout* grid, int row);
  static bool CountsPollFailures(int protocol) { return (protocol & 0x08) != 0; }
  // Shows the point's value (HighLimit) with the label, and the scale
  // shown or hidden, by the protocol of its block.
  void Show(const AlarmDbaseObject& point, int protocol) const;
};

// "[" block "-" offset + 1 "]  " kind: point 35 of an analog input dialog
// gives "[2-4]  Analog Input".
std::string PointCaption(int pointIndex, const std::string& kind);

class TPointForm : public vcl::TForm {
 public:
  // kind: the caption's text after the point label, set each time the
  // dialog becomes active; empty when the opener sets the caption.
  // helpTopic: the topic of the Help button (HelpTopic may choose another).
  // ownFont: the dialog keeps the font of its layout instead of taking the
  // main window's.
  TPointForm(QWidget* owner, const std::string& name, const std::string& kind, int helpTopic, bool ownFont = false);

  // The point (0-511) the dialog edits, set by the opener before ShowModal.
  int PointIndex = 0;

  // ---- common controls (built by BuildCommonBox) ----
  vcl::TGroupBox* CommonBox = nullptr;
  vcl::TLabel* tag_label = nullptr;
  vcl::TEdit* tag = nullptr;
  vcl::TLabel* group_label = nullptr;
  vcl::TComboBox* group = nullptr;
  vcl::TLabel* tx_dtmf_label = nullptr;
  vcl::TEdit* tx_dtmf = nullptr;
  vcl::TLabel* latching_label = nullptr;
  vcl::TCheckBox* latching = nullptr;
  vcl::TButton* OkBtn = nullptr;
  vcl::TButton* CancelBtn = nullptr;
  vcl::TButton* HelpBtn = nullptr;

  // The "Control Codes" box of the outputs: the on code (the point's
  // TxCode) and the off code (OffCode), built by BuildControlCodesBox.
  vcl::TGroupBox* dtmf_box = nullptr;
  vcl::TLabel* dtmf_on_label = nullptr;
  vcl::TEdit* dtmf_on = nullptr;
  vcl::TLabel* dtmf_off_label = nullptr;
  vcl::TEdit* dtmf_off = nullptr;
  // The alarm level list ("Alarm when:"), added by AddPolarityRow.
  vcl::TLabel* polarity_label = nullptr;
  vcl::TComboBox* polarity_box = nullptr;

  // ---- handlers ----
  void FormActivate(vcl::TObject* Sender);
  void tagEnter(vcl::TObject* Sender);
  void tagExit(vcl::TObject* Sender);
  void groupExit(vcl::TObject* Sender);
  void tx_dtmfChange(vcl::TObject* Sender);
  void tx_dtmfExit(vcl::TObject* Sender);
  void latchingClick(vcl::TObject* Sender);
  void dtmf_onChange(vcl::TObject* Sender);
  void dtmf_onExit(vcl::TObject* Sender);
  void dtmf_offChange(vcl::TObject* Sender);
  void dtmf_offExit(vcl::TObject* Sender);
  // A bit point's alarm level: "0" (in alarm when the bit is 0) stores
  // Polarity 1, "1" stores 0.
  void BitLevelChange(vcl::TObject* Sender);
  // Enter (character 13) in the form or any control moves the focus to OK.
  void FormKeyPress(vcl::TObject* Sender, char& Key);
  void HelpBtnClick(vcl::TObject* Sender);
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  // The topic the Help button opens.
  virtual int HelpTopic() const { return helpTopic_; }
  // After the dialog closed: what it hands back to its opener beside the
  // edit copy (the automatic relay's settings); most dialogs nothing.
  virtual void StoreResults(PointDialogSetup& setup) const {}

 protected:
  // The edit copy the dialog works on.
  static AlarmDbaseObject& Point();

  // The common box with "Alarm Name:", "Using Group:", the DTMF code
  // ("DTMF Tx Code:") and "Alarm Format:" rows (the last two only with
  // codeAndFormat); more rows can follow with AddCommonRow. The caller
  // places the box.
  vcl::TGroupBox* BuildCommonBox(QWidget* parent, bool codeAndFormat = true);
  // A label and its control as the next row of the common box.
  void AddCommonRow(vcl::TLabel* label, QWidget* control);
  // The help topics (F1) of the common controls of the alarm points: name
  // 301, group 303, DTMF code 304, alarm level 308, alarm format 313.
  void UseAlarmHelpTopics();
  // The setpoint panel of the analog dialogs, which rewrites the dialog's
  // reported-value edits and shows the DTMF code and alarm format only
  // while an alarm is enabled. The caller places it.
  TSetpointPanel* BuildSetpointPanel(const SetpointPanelStyle& style, vcl::TEdit* reportedMaximum,
                                     vcl::TEdit* reportedMinimum);
  // The alarm level list and its label as the next row of the common box;
  // a change is taken as a bit point's level (BitLevelChange).
  void AddPolarityRow(const std::string& caption);
  // The alarm level list of a bit point: items "0" and "1", "0" selected
  // when Polarity is nonzero.
  void ShowBitLevel();
  // The "Control Codes" box with "On Code:" and "Off Code:"; the caller
  // places it.
  vcl::TGroupBox* BuildControlCodesBox(QWidget* parent);
  // OK, Cancel and Help in a row at the end of the layout.
  void AddButtons(QBoxLayout* layout);

  // Fills name, group and DTMF code from the edit copy and ticks the
  // latching box when Latching is 1 (or nonzero, for the dialogs that take
  // any nonzero value as latching).
  void ShowCommon(bool latchingWhenNonzero);
  // The DTMF check of the OK handlers: the message on a refused code, which
  // then takes the focus; false when refused.
  bool DtmfCodeAccepted();
  // The same for the on code and then the off code.
  bool ControlCodesAccepted();
  // The questions about the control codes of an output that reports to a
  // group (caption "Timer Edit"): an empty on code, an on code equal to the
  // off code, and, with askOffEmpty, an empty off code. A Yes keeps the
  // dialog open with the focus on the code to change: false then.
  bool ControlCodesConfirmed(bool askOffEmpty);

  // A DTMF code edit while the user types: each change is tested (message);
  // a valid text is stored in code, a refused one gives the edit back the
  // stored code with the caret at its end.
  void CodeEditChange(vcl::TEdit* edit, std::string& code);
  // Leaving a DTMF code edit: the text (trimmed and upper-cased first when
  // TrimCodeOnExit is set) is tested silently, stored when valid and drawn
  // red when not.
  void CodeEditExit(vcl::TEdit* edit, std::string& code);
  bool TrimCodeOnExit = true;
  // A DTMF code edit: 7 characters, upper case.
  static vcl::TEdit* CodeEdit(QWidget* parent, const std::string& name);

 private:
  std::string kind_;
  int helpTopic_;
  QGridLayout* commonRows_ = nullptr;
};

// The debounce group of the input dialogs: the on and off times of the
// point, in milliseconds (stored in units of 10 ms) or seconds, and
// "Off = On". The dialog owns the box; the group places its controls in the
// box's grid from firstRow on and binds their handlers.
class TDebounceGroup {
 public:
  // offEqualsOn: the check box caption ("Off=On" or "Off = On").
  TDebounceGroup(AlarmDbaseObject& point, QWidget* box, QGridLayout* grid, int firstRow,
                 const std::string& offEqualsOn);

  vcl::TLabel* debounce_label;      // "On Time:"
  vcl::TEdit* debounce_edit;
  vcl::TLabel* debounce_off_label;  // "Off Time:"
  vcl::TEdit* debounce_off_edit;
  vcl::TLabel* time_scale_label;    // "Time Scale:"
  vcl::TRadioButton* s_scale_ms;
  vcl::TRadioButton* s_scale_s;
  vcl::TCheckBox* DebounceCheckBox;
  // 10 while the edits show milliseconds, 1 in seconds.
  int Multiplier = 10;

  // Fills the edits, the scale and the box from the point.
  void Show();
  // Leaving either edit or clicking a scale button: checks both edits
  // silently (red when refused) and stores the times.
  void debounce_editExit(vcl::TObject* Sender);
  void DebounceCheckBoxClick(vcl::TObject* Sender);
  // The OK check: both edits hold an integer from the multiplier to 65535
  // (message on the first refused one, which takes the focus).
  bool Accepted();

 private:
  void AdjustOffEqualsOn();
  AlarmDbaseObject& point_;
};
