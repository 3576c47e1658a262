// The PLC error code help: a read-only list of the error codes a PLC module
// reports for its Modbus and DF1 communication, for reading the codes the
// monitor and the module status show.
#pragma once
#include "platform/vcl/Vcl.h"

class TPlcErrorCodesForm : public vcl::TForm {
 public:
  static constexpr const char* FormCaption = "PLC Communications Error Codes";
  // Client area; the outer width is held between 476 and 484 pixels and the
  // outer height at least 280, with a window frame of FrameWidth by
  // FrameHeight pixels around the client area.
  static constexpr int ClientWidth = 468, ClientHeight = 462;
  static constexpr int MinOuterWidth = 476, MaxOuterWidth = 484, MinOuterHeight = 280;
  static constexpr int FrameWidth = 8, FrameHeight = 34;

  explicit TPlcErrorCodesForm(QWidget* owner);

  // The fixed text of the list, lines separated by line feeds.
  static std::string CodesText();

  vcl::TRichEdit* RichEdit1;
  vcl::TPanel* ButtonPanel;
  vcl::TButton* CloseBtn;

 protected:
  void showEvent(QShowEvent* e) override;
};
