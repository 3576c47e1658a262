// The connect page's module and monitor grid: its two layouts, the monitor's
// start and stop, the block choice, and the drawing that colours each row by
// the state of its point and draws the status lines of the modules.
#include "platform/core/Text.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/shell/ConnectPage.h"
#include "vesk/shell/GridDrawing.h"
#include "vesk/shell/Main.h"

namespace {

// Characters of a status line looked at after each line feed, and the lines
// of one text at most.
constexpr size_t kStatusLineRoom = 128;
constexpr int kStatusLines = 10;

void SetLayout(vcl::TStringGrid* grid, const std::vector<std::pair<const char*, int>>& columns) {
  grid->SetColCount(int(columns.size()));
  for (size_t c = 0; c < columns.size(); ++c) {
    grid->SetColWidths(int(c), columns[c].second);
    grid->SetCells(int(c), 0, columns[c].first);
  }
}

}  // namespace

CellColours MonitorRowColours(const std::string& status) {
  if (status.find(" Alarming") != std::string::npos) return {vcl::clRed, vcl::clWhite};
  if (status.find(" Acked") != std::string::npos) return {vcl::RGB(255, 255, 128), vcl::clWindowText};
  if (status.find(" Invalid") != std::string::npos) return {vcl::RGB(128, 128, 128), vcl::clYellow};
  return {vcl::clBtnFace, vcl::clWindowText};
}

std::vector<std::string> StatusCellLines(const std::string& text) {
  std::vector<std::string> lines;
  const std::string trimmed = platform::TrimWhiteSpace(text);
  size_t at = 0;
  for (int n = 0; n < kStatusLines && at <= trimmed.size(); ++n) {
    size_t end = trimmed.find('\n', at);
    std::string line = trimmed.substr(at, std::min(end == std::string::npos ? std::string::npos : end - at,
                                                   kStatusLineRoom));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = " " + line;
    if (line.size() > 1) lines.push_back(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

void TMainForm::SetSystemInfoLayout() {
  SerialResultsBox->SetCaption("Connected Modules");
  SetLayout(MonitorDataGrid, {{" Addr", 32}, {" Type", 40}, {" Serial No.", 80}, {" Hardware", 80},
                              {" Firmware", 80}, {" Status", 1000}});
  if (PgmForm) PgmForm->StatusCol = 5;
  MonitorDataGrid->SetRow(1);
}

void TMainForm::MenuMonitorClick(vcl::TObject*) {
  ConnectPageBtn->SetDown(true);
  MonitorBtn->SetDown(true);
  ConnectPageBtnClick(ConnectPageBtn);
  SetLayout(MonitorDataGrid, {{" Num", 32}, {" Name", 128}, {" Type", 100}, {" Value", 80}, {" Status", 1000}});
  if (PgmForm) PgmForm->StatusCol = 4;
  MonitorDataGrid->SetRow(1);
}

void TMainForm::MonitorStartBtnClick(vcl::TObject*) {
  if (!PgmForm) return;
  const bool tcp = PgmForm->ClientSocket1.Active();
  if (MonitorStartBtn->Tag() == 1) {
    MonitorStartBtn->SetTag(0);
    MonitorStartBtn->SetDown(false);
    // The machine stops at its next safe point.
    PgmForm->StopRequest = 1;
    PgmForm->AbortRequest = 1;
    MonitorStartBtn->SetCaption("Start");
    MonitorStartBtn->Font().SetColor(vcl::clWindowText);
    MonitorStartBtn->Font().SetStyle(0);
    if (tcp) InternetConnectBtn->SetEnabled(true);
  } else {
    MonitorStartBtn->SetTag(1);
    MonitorStartBtn->SetDown(true);
    PgmForm->StartOperation(opMonitor);
    MonitorBlockBox->SetItemIndex(PgmForm->MonitorBlock);
    MonitorStartBtn->SetCaption("Stop");
    if (tcp) InternetConnectBtn->SetEnabled(false);
  }
}

void TMainForm::StopMonitorButton() {
  if (MonitorStartBtn->Tag() == 1) MonitorStartBtnClick(MonitorStartBtn);
}

void TMainForm::MonitorBlockBoxChange(vcl::TObject*) {
  if (!PgmForm) return;
  PgmForm->MonitorBlock = MonitorBlockBox->ItemIndex();
  PgmForm->MonitorBlockChanged = 1;
}

void TMainForm::MonitorDataDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                    vcl::TGridDrawState State) {
  vcl::TCanvas* canvas = MonitorDataGrid->Canvas();
  if (!canvas) return;
  canvas->Brush.Color = vcl::clBtnFace;
  canvas->Font.SetColor(vcl::clWindowText);
  const std::string text = MonitorDataGrid->Cells(ACol, ARow);
  const int statusCol = PgmForm ? PgmForm->StatusCol : 5;
  const std::string status = MonitorDataGrid->Cells(statusCol, ARow);

  if (State & vcl::gdFixed) {
    DrawRaisedHeaderCell(*canvas, Rect, text);
    return;
  }

  if (ACol == 5 && PgmForm && PgmForm->OnlineCommandCode != ocMonitor) {
    canvas->TextRect(Rect, Rect.Left, Rect.Top, " ");
    const int slot = ARow - 1;
    if (slot < 0 || slot >= ModuleSlotCount || !FirmwareInfo[slot]) return;
    const int lineHeight = MonitorDataGrid->DefaultRowHeight();
    int y = Rect.Top;
    canvas->Font.SetColor(vcl::clRed);
    for (const std::string& line : StatusCellLines(FirmwareInfo[slot]->ErrorText)) {
      canvas->TextOut(Rect.Left, y, line);
      y += lineHeight;
    }
    canvas->Font.SetColor(vcl::clWindowText);
    for (const std::string& line : StatusCellLines(FirmwareInfo[slot]->StatusText)) {
      canvas->TextOut(Rect.Left + 1, y, line);
      y += lineHeight;
    }
    return;
  }

  const CellColours colours = MonitorRowColours(status);
  canvas->Brush.Color = colours.brush;
  canvas->Font.SetColor(colours.font);
  canvas->TextRect(Rect, Rect.Left, Rect.Top, text);
}
