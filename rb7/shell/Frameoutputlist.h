// The Outputs view (the main window's RelayListView): a grid with one row
// per relay output (outputs 1-4 are points 12-15) and, below it, the
// selected output's name, function, contact form and wiring, with the
// settings of its function: the DTMF control codes and the power-up state
// of an on/off output, the on time of a timed one, or the groups an
// automatic output acts on.
//
// Every change is written straight into the output's point record and
// encoded with the main window's changed flag. The view fills its controls
// itself, so the change handlers of edits, check boxes and radio buttons
// act only while their control has the keyboard focus, and never while the
// view is filling its controls.
#pragma once
#include <QImage>
#include <string>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/Vcl.h"

namespace rb7 {

class AlarmDbaseObject;

class TFrameOutputList : public vcl::TFrame {
 public:
  explicit TFrameOutputList(QWidget* parent);

  // ---- refreshes ----
  // Refills the grid and the selected output; the grid takes the focus.
  void ShowView();
  // Rewrites the grid row of output n (1-4).
  void FillRow(int n);
  // Fills the lower area for SelectedOutput.
  void ShowOutput();
  // The function's panels and the "Interrogate:" list.
  void ShowOperation();
  // The contact picture and the terminal wires of the selected output.
  void ShowWiring();

  // ---- handlers ----
  void OutputGridClick(vcl::TObject* Sender);
  void OutputGridDblClick(vcl::TObject* Sender);
  void OutputGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                          vcl::TGridDrawState State);
  void tagOnChange(vcl::TObject* Sender);
  void FunctionComboBoxChange(vcl::TObject* Sender);
  void groupChange(vcl::TObject* Sender);
  void dtmfOnChange(vcl::TObject* Sender);
  void dtmfOffChange(vcl::TObject* Sender);
  void timerEditChange(vcl::TObject* Sender);
  void mScaleSecClick(vcl::TObject* Sender);
  void mScaleMinClick(vcl::TObject* Sender);
  void RelayGroup1Click(vcl::TObject* Sender);
  void RelayGroup2Click(vcl::TObject* Sender);
  void RelayGroup3Click(vcl::TObject* Sender);
  void RelayGroup4Click(vcl::TObject* Sender);
  void RelayGroup5Click(vcl::TObject* Sender);
  void RelayGroup6Click(vcl::TObject* Sender);
  void powerupBoxChange(vcl::TObject* Sender);
  void FormAButtonClick(vcl::TObject* Sender);
  void FormBButtonClick(vcl::TObject* Sender);

  // The contact picture of a contact form (1 Form A, otherwise Form B).
  static QImage ContactPicture(int contactForm);

  // ---- state ----
  // Grid column of each kind of cell (set by ShowView).
  int WiringColumn = 0, NameColumn = 1, TypeColumn = 2, InterrogateColumn = 3, DescriptionColumn = 4;
  // The selected output: its point number (12-15).
  int SelectedOutput = 12;

  // ---- controls ----
  vcl::TStringGrid* OutputGrid;
  vcl::TLabel* OutputNumber;
  vcl::TLabel *NameLabel, *WiringLabel, *FunctionLabel, *GroupLabel, *ContactsLabel;
  vcl::TEdit* tag;
  vcl::TComboBox* FunctionComboBox;
  vcl::TComboBox* group;
  vcl::TRadioButton *FormAButton, *FormBButton;
  vcl::TImage* WiringImage;
  vcl::TLabel* AutoFunctionLabel;
  vcl::TGroupBox* dtmfBox;
  vcl::TEdit *dtmfOn, *dtmfOff;
  vcl::TPanel* powerupPanel;
  vcl::TComboBox* powerupBox;
  vcl::TPanel* timerPanel;
  vcl::TEdit* timerEdit;
  vcl::TRadioButton *mScaleSec, *mScaleMin;
  vcl::TGroupBox* relayControlBox;
  vcl::TCheckBox* RelayGroup[6];  // RelayGroup1 .. RelayGroup6
  vcl::TImage* TerminalImage;     // the unit's terminal strip
  vcl::TImage* Wire[4][2];        // Wire1a, Wire1b ... Wire4a, Wire4b
  vcl::TImage *WireG1, *WireG2, *WireCos, *WirePtt, *WireRx, *WireTx;

 private:
  AlarmDbaseObject* Output() const;
  // The output number (1-4) of the selection.
  int OutputIndex() const;
  // A focused-only handler may store: its control has the focus, the view
  // is not filling its controls and a database exists.
  bool MayStore(vcl::TControl* control) const;
  // The end of every storing handler: encode with the changed flag, then
  // (unless told otherwise) refill the lower area, then the output's row.
  void Stored(bool showOutput = true);
  void CodeEditChange(vcl::TEdit* edit, std::string& code);
  // A refused entry: the stored values back in the controls, the edit red,
  // focused, with the caret at the end.
  void Refuse(vcl::TEdit* edit);
  void RelayGroupClick(int g);

  bool filling_ = false;
};

}  // namespace rb7
