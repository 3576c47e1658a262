#include "vesk/editors/Plcerrorcodes.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <string>

#include "platform/vcl/Placement.h"

namespace {

struct Code {
  const char* code;  // nullptr: the separator line between groups
  const char* text;
};
constexpr Code kSeparator{nullptr, nullptr};

constexpr Code kModbusCodes[] = {
    {"00", "success"},
    {"01", "illegal function"},
    {"02", "illegal data address"},
    {"03", "illegal data value"},
    {"04", "failure in associated device"},
    {"05", "acknowledge long command"},
    {"06", "\"busy, rejected message\""},
    {"07", "NAK - negative acknowledge"},
    {"08", "memory parity error"},
    kSeparator,
    {"FD", "not enough characters"},
    {"FE", "CRC error"},
    {"FF", "no response"},
};

constexpr Code kDf1Codes[] = {
    {"00", "success"},
    kSeparator,
    // Local errors: the low nibble of the status byte.
    {"x2", "cannot guarantee delivery, link layer"},
    {"x3", "duplicate token holder detected"},
    {"x4", "local port is disconnected"},
    {"x5", "application layer timed out waiting for a response"},
    {"x6", "duplicate node detected"},
    {"x7", "station is off-line"},
    {"x8", "hardware fault"},
    kSeparator,
    // Remote errors: its high nibble.
    {"1x", "illegal command or format"},
    {"2x", "host has a problem and will not communicate"},
    {"3x", "remote node host is missing, disconnected, or shut down"},
    {"4x", "host could not complete function due to hardware fault"},
    {"5x", "addressing problem or memory protected rungs"},
    {"6x", "function disallowed due to command protection selection"},
    {"7x", "processor is in program mode"},
    {"8x", "compatibility mode file missing or communication zone problem"},
    {"9x", "remote node cannot buffer command"},
    {"Bx", "remote node problem due to download"},
    {"Cx", "cannot execute command due to active IPBs"},
    kSeparator,
    // Extended status codes.
    {"D1", "a field has an illegal value"},
    {"D2", "less levels specified in address than minimum for any address"},
    {"D3", "more levels specified in address than system supports"},
    {"D4", "symbol not found"},
    {"D5", "symbol is of improper format"},
    {"D6", "address doesn't point to something"},
    {"D7", "file wrong size"},
    {"D8", "cannot complete request, situation has changed since the start of the command"},
    {"D9", "data or file is too large"},
    {"DA", "transaction size plus word address is too large"},
    {"DB", "access denied, improper privilege"},
    {"DC", "condition cannot be generated - resource is not available"},
    {"DD", "condition already exists - resource is already available"},
    {"DE", "command cannot be executed"},
    {"DF", "histogram overflow"},
    {"E0", "no access"},
    {"E1", "illegal data type"},
    {"E2", "invalid parameter or invalid data"},
    {"E3", "address reference exists to deleted area"},
    {"E4", "command execution failure for unknown reason"},
    {"E5", "data conversion error"},
    {"E6", "scanner not able to communicate with 1771 rack adapter"},
    {"E7", "adapter cannot communicate with module"},
    {"E8", "1771 module response was not valid"},
    {"E9", "duplicated label"},
    {"EA", "file is open; another node owns it"},
    {"EB", "another node is the program owner"},
    kSeparator,
    // The module's own communication failures.
    {"FD", "not enough characters"},
    {"FE", "CRC error"},
    {"FF", "no response"},
};

template <size_t N>
void AddCodes(std::string& text, const Code (&codes)[N]) {
  for (const Code& c : codes) {
    if (!c.code)
      text += " \t\n";
    else
      text += std::string(" ") + c.code + "\t " + c.text + "\t\n";
  }
}

}  // namespace

std::string TPlcErrorCodesForm::CodesText() {
  std::string text = "  Modicon Error Codes \n \t\n";
  AddCodes(text, kModbusCodes);
  text += "\n\n\n  Data Highway and DH-485 Error Codes \n\n";
  AddCodes(text, kDf1Codes);
  return text;
}

TPlcErrorCodesForm::TPlcErrorCodesForm(QWidget* owner) : vcl::TForm(owner, "PlcErrorCodesForm") {
  SetCaption(FormCaption);
  vcl::UseOwnerWindowFont(*this, owner);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setMinimumSize(MinOuterWidth - FrameWidth, MinOuterHeight - FrameHeight);
  setMaximumWidth(MaxOuterWidth - FrameWidth);
  resize(ClientWidth, ClientHeight);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  RichEdit1 = new vcl::TRichEdit(this, "RichEdit1");
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(vcl::ssVertical);
  RichEdit1->setFocusPolicy(Qt::ClickFocus);  // no tab stop
  RichEdit1->setTabStopDistance(RichEdit1->fontMetrics().horizontalAdvance(' ') * 6);
  RichEdit1->SetText(CodesText());
  // The list opens at its top.
  RichEdit1->moveCursor(QTextCursor::Start);
  layout->addWidget(RichEdit1, 1);

  ButtonPanel = new vcl::TPanel(this, "ButtonPanel");
  auto* buttons = new QHBoxLayout(ButtonPanel);
  CloseBtn = new vcl::TButton(ButtonPanel, "CloseBtn", "Close");
  CloseBtn->SetCancel(true);
  CloseBtn->SetModalResult(vcl::mrCancel);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  buttons->addStretch(1);
  layout->addWidget(ButtonPanel);
}

void TPlcErrorCodesForm::showEvent(QShowEvent* e) {
  vcl::TForm::showEvent(e);
  RichEdit1->verticalScrollBar()->setValue(0);
}
