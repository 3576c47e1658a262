#include "vesk/shell/Cipref.h"

#include <QVBoxLayout>

#include "vesk/database/CipTables.h"
#include "vesk/shell/Placement.h"

TCipRef* CipRef = nullptr;

const char* const TCipRef::CipRefHeaderTexts[4][2] = {
    {"Assembly", "Number"}, {"Bit", "Alarms"}, {"Analog", "Alarms"}, {"Acknowledge", "Groups"}};

TCipRef::TCipRef(QWidget* owner) : vcl::TForm(owner, "CipRef") {
  SetPosition(vcl::poScreenCenter);
  SetCaption(FormCaption);
  UseOwnerWindowFont(*this, owner);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  AssemblyGrid = new vcl::TStringGrid(this, "AssemblyGrid");
  AssemblyGrid->SetColCount(4);
  AssemblyGrid->SetRowCount(35);
  AssemblyGrid->SetFixedRows(1);
  AssemblyGrid->SetScrollBars(vcl::sbNone);
  // Rows as high as the font needs; the window shows all of them (the grid
  // has no scroll bars).
  const int rowHeight = AssemblyGrid->fontMetrics().height() + 2;
  AssemblyGrid->SetDefaultRowHeight(rowHeight);
  CloseBtn = new vcl::TButton(this, "CloseBtn", "Close");
  CloseBtn->SetCancel(true);
  CloseBtn->SetModalResult(vcl::mrCancel);
  layout->addWidget(AssemblyGrid, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // The header row is two rows high; each row has a grid line below it.
  AssemblyGrid->setMinimumHeight(36 * (rowHeight + 1) + 2 * AssemblyGrid->frameWidth());
  resize(330, 640);
  OnShow = vcl::Bind(this, &TCipRef::FormShow);
  AssemblyGrid->OnDrawCell = vcl::Bind(this, &TCipRef::AssemblyGridDrawCell);
}


void TCipRef::FormShow(vcl::TObject*) { FillGrid(); }

void TCipRef::FillGrid() {
  const int widths[4] = {96, 64, 64, 96};
  for (int c = 0; c < 4; ++c) AssemblyGrid->SetColWidths(c, widths[c]);
  AssemblyGrid->SetRowHeights(0, 2 * AssemblyGrid->DefaultRowHeight());
  for (int i = 0; i < 16; ++i) {
    const int row = 1 + i;
    AssemblyGrid->SetCells(0, row, "Assy " + std::to_string(201 + i));
    AssemblyGrid->SetCells(1, row, " ");
    AssemblyGrid->SetCells(2, row, std::to_string(CipIntAlarmCounts[i]));
    AssemblyGrid->SetCells(3, row, " ");
  }
  for (int i = 0; i < 16; ++i) {
    const int row = 17 + i;
    AssemblyGrid->SetCells(0, row, "Assy " + std::to_string(301 + i));
    AssemblyGrid->SetCells(1, row, std::to_string(CipBoolAlarmCounts[i]));
    AssemblyGrid->SetCells(2, row, " ");
    AssemblyGrid->SetCells(3, row, " ");
  }
  const char* const dynamic[2][4] = {{"Assy 401", "variable", " ", "yes"}, {"Assy 402", "variable", "variable", "yes"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) AssemblyGrid->SetCells(c, 33 + r, dynamic[r][c]);
}

void TCipRef::AssemblyGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect, vcl::TGridDrawState) {
  if (ARow != 0) return;
  vcl::TCanvas* canvas = AssemblyGrid->Canvas();
  if (!canvas || ACol < 0 || ACol > 3) return;
  canvas->Brush.Color = vcl::clBtnFace;
  canvas->FillRect(Rect);
  const int line = (Rect.Bottom - Rect.Top) / 2;
  canvas->TextOut(Rect.Left + 2, Rect.Top + 1, CipRefHeaderTexts[ACol][0]);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 1 + line, CipRefHeaderTexts[ACol][1]);
}

void ShowCipRef(QWidget* owner) {
  auto* view = new TCipRef(owner);
  CipRef = view;
  view->ShowModal();
  CipRef = nullptr;
  delete view;
}
