// The EtherNet/IP assembly reference: a fixed table of the output assembly
// instances of the P2 module with their sizes in bit and analog alarms and
// whether they let the PLC acknowledge groups. It reads nothing from the
// database.
#pragma once
#include <string>

#include "platform/vcl/Vcl.h"

class TCipRef : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "CIP Assembly Reference";
  // The two header lines of the four columns.
  static const char* const CipRefHeaderTexts[4][2];

  explicit TCipRef(QWidget* owner);

  vcl::TStringGrid* AssemblyGrid;
  vcl::TButton* CloseBtn;

  void FormShow(vcl::TObject* Sender);
  void FillGrid();
  void AssemblyGridDrawCell(vcl::TObject* Sender, int ACol, int ARow, const vcl::TRect& Rect,
                            vcl::TGridDrawState State);

 protected:
};

// The reference view while it is shown (null otherwise).
extern TCipRef* CipRef;
// Creates the reference view with the owner, shows it modally and frees it.
void ShowCipRef(QWidget* owner);
