// What every point dialog shares: the point it edits (the edit copy
// EditAlarm, committed by the point grid after OK), its caption, the common
// controls (name, group, DTMF code, alarm format), the OK / Cancel / Help
// buttons, Enter moving the focus to OK, and help through the help service.
// The debounce group of the analog and digital input dialogs is here too.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

class AlarmDbaseObject;
struct PointDialogSetup;
class QGridLayout;
class QBoxLayout;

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

  // ---- handlers ----
  void FormActivate(vcl::TObject* Sender);
  void tagEnter(vcl::TObject* Sender);
  void tagExit(vcl::TObject* Sender);
  void groupExit(vcl::TObject* Sender);
  void tx_dtmfChange(vcl::TObject* Sender);
  void tx_dtmfExit(vcl::TObject* Sender);
  void latchingClick(vcl::TObject* Sender);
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
  // ("DTMF Tx Code:") and "Alarm Format:" rows; more rows can follow with
  // AddCommonRow. The caller places the box.
  vcl::TGroupBox* BuildCommonBox(QWidget* parent);
  // A label and its control as the next row of the common box.
  void AddCommonRow(vcl::TLabel* label, QWidget* control);
  // OK, Cancel and Help in a row at the end of the layout.
  void AddButtons(QBoxLayout* layout);

  // Fills name, group and DTMF code from the edit copy and ticks the
  // latching box when Latching is 1 (or nonzero, for the dialogs that take
  // any nonzero value as latching).
  void ShowCommon(bool latchingWhenNonzero);
  // The DTMF check of the OK handlers: the message on a refused code, which
  // then takes the focus; false when refused.
  bool DtmfCodeAccepted();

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
