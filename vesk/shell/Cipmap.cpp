#include "vesk/shell/Cipmap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"
#include "vesk/database/CipTables.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/TextTables.h"
#include "vesk/shell/Cipref.h"
#include "vesk/shell/Placement.h"

TCipMapForm* CipMapForm = nullptr;

namespace {

constexpr int kPointsInDatabase = 512;

std::string Data(int word) { return "data [" + std::to_string(word) + "]"; }
std::string DataBit(int word, int bit) { return Data(word) + " . " + std::to_string(bit); }

// The instances listed under "Output Assembly", in their order.
int OutputInstance(int i) { return i < 16 ? 201 + i : i < 32 ? 301 + i - 16 : 401 + i - 32; }

}  // namespace

TCipMapForm::TCipMapForm(QWidget* owner) : vcl::TForm(owner, "CipMapForm") {
  SetPosition(vcl::poScreenCenter);
  using namespace vcl;
  SetCaption(FormCaption);
  UseOwnerWindowFont(*this, owner);
  resize(816, 560);

  auto* layout = new QVBoxLayout(this);
  auto* body = new QHBoxLayout;
  layout->addLayout(body, 1);

  AssemblyListTreeView = new TTreeView(this, "AssemblyListTreeView");
  AssemblyListTreeView->SetReadOnly(true);
  AssemblyListTreeView->SetShowButtons(false);
  AssemblyListTreeView->SetShowLines(false);
  AssemblyListTreeView->SetWidth(150);
  body->addWidget(AssemblyListTreeView);

  auto* middle = new QVBoxLayout;
  body->addLayout(middle, 1);
  AdapterGroupBox = new TGroupBox(this, "AdapterGroupBox", "Generic I/O Adapter Connection");
  auto* adapter = new QGridLayout(AdapterGroupBox);
  auto readOnly = [this](const char* name) {
    auto* e = new TEdit(AdapterGroupBox, name);
    e->SetReadOnly(true);
    e->SetWidth(56);
    return e;
  };
  InputAssemblyEdit = readOnly("InputAssemblyEdit");
  InputSizeEdit = readOnly("InputSizeEdit");
  OutputAssemblyEdit = readOnly("OutputAssemblyEdit");
  OutputSizeEdit = readOnly("OutputSizeEdit");
  ConfigAssemblyEdit = readOnly("ConfigAssemblyEdit");
  ConfigSizeEdit = readOnly("ConfigSizeEdit");
  ConfigAssemblyEdit->SetText("102");
  ConfigSizeEdit->SetText("10");
  adapter->addWidget(new TLabel(AdapterGroupBox, "AssemblyCaption", "Assembly"), 0, 1);
  adapter->addWidget(new TLabel(AdapterGroupBox, "SizeCaption", "Size"), 0, 2);
  const struct {
    const char* name;
    const char* caption;
    TEdit* assembly;
    TEdit* size;
    const char* unitName;
    const char* unit;
  } rows[] = {
      {"InputLabel", "Input:", InputAssemblyEdit, InputSizeEdit, "InputUnitLabel", "(16 bit)"},
      {"OutputLabel", "Output:", OutputAssemblyEdit, OutputSizeEdit, "OutputUnitLabel", "(16 bit)"},
      {"ConfigLabel", "Configuration:", ConfigAssemblyEdit, ConfigSizeEdit, "ConfigUnitLabel", "(8 bit)"},
  };
  for (int r = 0; r < 3; ++r) {
    auto* caption = new TLabel(AdapterGroupBox, rows[r].name, rows[r].caption);
    caption->SetFocusControl(rows[r].assembly);
    adapter->addWidget(caption, r + 1, 0);
    adapter->addWidget(rows[r].assembly, r + 1, 1);
    adapter->addWidget(rows[r].size, r + 1, 2);
    adapter->addWidget(new TLabel(AdapterGroupBox, rows[r].unitName, rows[r].unit), r + 1, 3);
  }
  adapter->setColumnStretch(4, 1);
  middle->addWidget(AdapterGroupBox);

  AssyDescrGroupBox = new TGroupBox(this, "AssyDescrGroupBox", "Assembly Properties");
  auto* descr = new QVBoxLayout(AssyDescrGroupBox);
  for (int i = 0; i < 4; ++i) {
    Description[i] = new TLabel(AssyDescrGroupBox, "Description" + std::to_string(i));
    descr->addWidget(Description[i]);
  }
  middle->addWidget(AssyDescrGroupBox);

  AssyGridPanel = new TPanel(this, "AssyGridPanel");
  AssyGridPanel->SetBevelOuter(bvNone);
  auto* gridLayout = new QVBoxLayout(AssyGridPanel);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  gridLayout->setSpacing(0);
  auto* titles = new QHBoxLayout;
  titles->setSpacing(0);
  auto title = [this](const char* name, const char* caption, int width) {
    auto* p = new TPanel(AssyGridPanel, name, caption);
    p->SetAlignment(taLeftJustify);
    p->SetBevelOuter(bvRaised);
    p->SetWidth(width);
    p->SetHeight(20);
    return p;
  };
  OffsetTitlePanel = title("OffsetTitlePanel", "  Offset (16 bit)", 110);
  NameTitlePanel = title("NameTitlePanel", "  Name", 150);
  ValueTitlePanel = title("ValueTitlePanel", "  Value", 190);
  titles->addWidget(OffsetTitlePanel);
  titles->addWidget(NameTitlePanel);
  titles->addWidget(ValueTitlePanel);
  titles->addStretch(1);
  gridLayout->addLayout(titles);
  AssemblyGrid = new TStringGrid(AssyGridPanel, "AssemblyGrid");
  AssemblyGrid->SetColCount(3);
  AssemblyGrid->SetFixedRows(0);
  AssemblyGrid->SetRowCount(2);
  AssemblyGrid->SetOptions(AssemblyGrid->Options() | goRowSelect);
  AssemblyGrid->SetDefaultRowHeight(AssemblyGrid->fontMetrics().height() + 2);
  gridLayout->addWidget(AssemblyGrid, 1);
  middle->addWidget(AssyGridPanel, 1);
  middle->addStretch(0);

  auto* blocks = new QGridLayout;
  blocks->setSpacing(1);
  for (int b = 0; b < 32; ++b) {
    BlockTxt[b] = new TLabel(this, "BlockTxt" + std::to_string(b), "  Block " + std::to_string(b));
    BlockTxt[b]->SetColor(clWhite);
    BlockTxt[b]->SetWidth(72);
    blocks->addWidget(BlockTxt[b], b % 16, b / 16);
  }
  body->addLayout(blocks);

  auto* buttons = new QHBoxLayout;
  CipAssemblyRefBtn = new TButton(this, "CipAssemblyRefBtn");
  CipAssemblyRefBtn->SetCaption("Assembly\nReference");
  ExitBtn = new TButton(this, "ExitBtn", "Close");
  ExitBtn->SetModalResult(mrCancel);
  ExitBtn->SetCancel(true);
  buttons->addStretch(1);
  buttons->addWidget(CipAssemblyRefBtn);
  buttons->addWidget(ExitBtn);
  layout->addLayout(buttons);

  OnShow = Bind(this, &TCipMapForm::FormShow);
  AssemblyListTreeView->OnChange = Bind(this, &TCipMapForm::AssemblyListTreeViewChange);
  AssemblyGrid->OnDrawCell = Bind(this, &TCipMapForm::AssemblyGridDrawCell);
  CipAssemblyRefBtn->OnClick = Bind(this, &TCipMapForm::CipAssemblyRefBtnClick);
  ExitBtn->OnClick = Bind(this, &TCipMapForm::ExitBtnClick);

  BuildAssemblyTree();
}


void TCipMapForm::InitAssemblyList() {
  for (int i = 0; i < OutputAssemblyCount; ++i) AssemblyNodes[i] = {OutputInstance(i), nullptr};
}

void TCipMapForm::SetAssemblyNode(int instance, vcl::TTreeNode* node) {
  for (AssemblyNode& a : AssemblyNodes)
    if (a.Instance == instance) a.Node = node;
}

vcl::TTreeNode* TCipMapForm::NodeOf(int instance) const {
  for (const AssemblyNode& a : AssemblyNodes)
    if (a.Instance == instance) return a.Node;
  return nullptr;
}

void TCipMapForm::BuildAssemblyTree() {
  vcl::TTreeNodes& nodes = AssemblyListTreeView->Items();
  nodes.Clear();
  InitAssemblyList();
  const int input = table::General().CipAssembly;
  nodes.AddChild(nodes.AddChild(nullptr, "Input Assembly"), "Assy " + std::to_string(input));
  nodes.AddChild(nodes.AddChild(nullptr, "Config Assembly"), "Assy 102");
  vcl::TTreeNode* output = nodes.AddChild(nullptr, "Output Assembly");
  for (const AssemblyNode& a : AssemblyNodes)
    if (LastCipBlock(a.Instance) >= 0) SetAssemblyNode(a.Instance, nodes.AddChild(output, "Assy " + std::to_string(a.Instance)));
  AssemblyListTreeView->FullExpand();
  AssyGridPanel->SetVisible(false);
  Description[0]->SetCaption("select an Assembly to view its properties");
  InputAssemblyEdit->SetText(std::to_string(input));
  InputAssemblyComboBoxChange(this);
}

void TCipMapForm::InputAssemblyComboBoxChange(vcl::TObject*) {
  InputSizeEdit->SetText(std::to_string(CipAssemblyWordCount(platform::StrToIntDef(InputAssemblyEdit->Text(), 0))));
}

void TCipMapForm::FormShow(vcl::TObject*) {
  AssemblyGrid->SetColWidths(0, OffsetTitlePanel->Width() - 1);
  AssemblyGrid->SetColWidths(1, NameTitlePanel->Width() - 1);
  AssemblyGrid->SetColWidths(2, ValueTitlePanel->Width());
  // The tree takes the focus first and, having no selection yet, selects its
  // first node: the first selection change shows the preselected assembly.
  SetActiveControl(AssemblyListTreeView);
  if (!AssemblyListTreeView->Selected()) AssemblyListTreeView->SetSelected(AssemblyListTreeView->Items().GetFirstNode());
}

void TCipMapForm::AssemblyListTreeViewChange(vcl::TObject*, vcl::TTreeNode*) {
  if (inTreeChange_) return;
  inTreeChange_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inTreeChange_};
  const int preselected = PreselectedAssembly;
  // Only the first selection change uses the preselection.
  PreselectedAssembly = 0;
  vcl::TTreeNode* node = preselected ? NodeOf(preselected) : AssemblyListTreeView->Selected();
  if (!node) {
    if (preselected) AssemblyListTreeView->SetSelected(nullptr);
    return;
  }
  auto numberOf = [](vcl::TTreeNode* n) {
    const std::string text = n->Text();
    return text.size() > 5 ? platform::StrToIntDef(text.substr(5, 3), -1) : -1;
  };
  int n = numberOf(node);
  if (n < 0) n = node->Parent() ? std::max(0, numberOf(node->Parent())) : 0;
  FillAssemblyGrid(n);
  ColourBlocks(n);
  ShowAssemblyDescription(n);
  AssyGridPanel->SetVisible(n != 0);
  AssemblyListTreeView->SetSelected(node);
}

void TCipMapForm::ShowAssemblyDescription(int n) {
  Description[0]->SetCaption(CipAssemblySizeText(n));
  Description[1]->SetCaption(CipAssemblyContentText(n));
  Description[2]->SetCaption(CipAssemblyNoteText(n));
  Description[3]->SetCaption(CipAssemblyAckNoteText(n));
  AssyDescrGroupBox->SetCaption("Assembly " + std::to_string(n) + " Properties");
  AssyDescrGroupBox->SetVisible(n != 0);
}

void TCipMapForm::ColourBlocks(int n) {
  for (int b = 0; b < 32; ++b) BlockTxt[b]->SetColor(CipBlockInAssembly(b, n) ? vcl::clMoneyGreen : vcl::clWhite);
}

void TCipMapForm::FillAssemblyGrid(int n) {
  if (n >= 201 && n <= 402) {
    OutputAssemblyEdit->SetText(std::to_string(n));
    OutputSizeEdit->SetText(std::to_string(CipAssemblyWordCount(n)));
  } else {
    OutputAssemblyEdit->SetText("");
    OutputSizeEdit->SetText("");
  }
  vcl::TStringGrid* grid = AssemblyGrid;
  auto setRow = [grid](int r, const std::string& offset, const std::string& name, std::string value) {
    if (value.size() < 3) value = "not defined";
    grid->SetCells(0, r, offset);
    grid->SetCells(1, r, name);
    grid->SetCells(2, r, value);
  };
  auto setPoint = [&setRow](int r, const std::string& offset, int point) {
    const AlarmDbaseObject& p = table::Point(point);
    setRow(r, offset, platform::TrimTrailingBlanks(p.Name), p.RangeText());
  };
  int rows = CipAssemblyRowCount(n);

  if (n == 101 || n == 110 || n == 102) {
    const std::vector<CipWordRow>& words = CipWordTable[n == 101 ? CipWords101 : n == 110 ? CipWords110 : CipWords102];
    rows = std::min(rows, int(words.size()));
    grid->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) setRow(r, words[size_t(r)].Label, words[size_t(r)].Name, words[size_t(r)].Range);
  } else if ((n >= 201 && n <= 216) || (n >= 301 && n <= 316)) {
    const bool bits = n >= 301;
    const int first = FirstCipBlock(n);
    rows = std::min(rows, kPointsInDatabase - 16 * first);
    grid->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
      const std::string offset = bits ? DataBit(r / 16, r % 16) : Data(r);
      const int point = 16 * first + r;
      if (first != 0 && CipBlockInAssembly(point / 16, n))
        setPoint(r, offset, point);
      else
        setRow(r, offset, "unused", "not defined");
    }
  } else if (n == 401 || n == 402) {
    grid->SetRowCount(rows);
    const std::vector<CipWordRow>& head = CipWordTable[CipWordsCommand];
    const bool block0 = CipBlockInAssembly(0, n);
    for (int r = 0; r < 16 && r < rows; ++r) {
      const CipWordRow& word = head[size_t(r)];
      if (block0)
        setRow(r, word.Label, platform::TrimTrailingBlanks(table::Point(r).Name), word.Range);
      else
        setRow(r, word.Label, "unused", "not defined");
    }
    int r = 16, word = 16;
    for (int b = 1; b < table::BlockCount && r < rows; ++b) {
      if (!CipBlockInAssembly(b, n)) {
        setRow(r++, Data(word++), "unused", "not defined");
        continue;
      }
      const bool analog = table::Block(b).Kind == BlockKinds::Analog;
      for (int k = 0; k < 16 && r < rows; ++k) setPoint(r++, analog ? Data(word++) : DataBit(word, k), 16 * b + k);
      if (!analog) ++word;
    }
  } else {
    grid->SetRowCount(2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) grid->SetCells(c, r, "");
  }
}

void TCipMapForm::AssemblyGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                       vcl::TGridDrawState) {
  if (ACol != 1) return;
  const std::string text = AssemblyGrid->Cells(ACol, ARow);
  if (text != "unused" && text != "reserved") return;
  vcl::TCanvas* canvas = AssemblyGrid->Canvas();
  if (!canvas) return;
  canvas->Font.SetColor(vcl::clRed);
  canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + (Rect.Height() - canvas->TextHeight(text)) / 2, text);
}

void TCipMapForm::CipAssemblyRefBtnClick(vcl::TObject*) { ShowCipRef(this); }

void TCipMapForm::ExitBtnClick(vcl::TObject*) { SetModalResult(vcl::mrCancel); }

void ShowCipMap(QWidget* owner, int preselectedAssembly) {
  auto* view = new TCipMapForm(owner);
  view->PreselectedAssembly = preselectedAssembly;
  CipMapForm = view;
  view->ShowModal();
  CipMapForm = nullptr;
  delete view;
}
