#include "rb7/shell/Frameoutputlist.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Formatting.h"
#include "platform/core/Text.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"

namespace rb7 {

namespace {

constexpr int kFirstOutputPoint = 12;
constexpr int kOutputCount = 4;
constexpr int kMaxOnTime = 65535;

// Help contexts of the F1 key.
constexpr int kHelpOutput = 222, kHelpCaptions = 302, kHelpName = 435, kHelpGroup = 303, kHelpFunction = 347,
              kHelpCodes = 350, kHelpPowerUp = 348, kHelpOnTime = 353, kHelpGroups = 351;

// What each output does when its function is "Automatic": in the grid and
// in the words of the function label.
constexpr const char* kAutoFunctions[kOutputCount] = {"New alarm exists", "Any alarm exists", "Alarms acknowledged",
                                                      "Error condition exists"};
constexpr const char* kAutoFunctionWords[kOutputCount] = {"a NEW alarm exists", "ANY alarm exists",
                                                          "the alarms are ACKNOWLEDGED", "an ERROR condition exists"};

bool IsAutomatic(int type) { return type == PointType::AutoRelay || type == PointType::AutoRelay2; }

bool GroupEnabled(int g) { return Group(g) && Group(g)->Enabled == 1; }

// Any group after the first is enabled.
bool OtherGroupEnabled() {
  for (int g = 1; g < kGroupCount; ++g)
    if (GroupEnabled(g)) return true;
  return false;
}

std::string CodeText(const std::string& code) { return code.empty() ? "empty" : code; }

std::string OnTimeText(const AlarmDbaseObject& output) {
  return std::to_string(output.DebounceOn) + (output.Decimals == 1 ? " sec" : " min");
}

std::string TypeText(const AlarmDbaseObject& output) {
  const std::string form = output.Polarity == 1 ? "Form A" : "Form B";
  switch (output.Type) {
    case PointType::ManualRelay: case PointType::AutoRelay: return form + " On/Off";
    case PointType::TimedRelay: case PointType::AutoRelay2: return form + " Timed";
    default: return " unknown";
  }
}

// The description cell of output n (1-4).
std::string DescriptionText(const AlarmDbaseObject& output, int n) {
  switch (output.Type) {
    case PointType::ManualRelay:
    case PointType::TimedRelay: {
      if (output.Enabled == 0) return " disabled";
      std::string text = " On Code: " + CodeText(output.Code) + ", Off Code: " + CodeText(output.OffCode);
      if (output.Type == PointType::TimedRelay) text += ", Time: " + OnTimeText(output);
      return text;
    }
    case PointType::AutoRelay:
    case PointType::AutoRelay2: {
      int mask = 0;
      for (int g = 0; g < kGroupCount; ++g)
        if (GroupEnabled(g)) mask |= 1 << g;
      mask &= output.HighRawLimit;
      if (mask == 0) return " disabled";
      std::string text = std::string(" Automatic - ") + kAutoFunctions[n - 1];
      if (n <= 3 && OtherGroupEnabled()) {
        text += " in group ";
        int remaining = 0;
        for (int g = 0; g < kGroupCount; ++g) remaining += (mask >> g) & 1;
        for (int g = 0; g < kGroupCount; ++g) {
          if (!(mask & (1 << g))) continue;
          --remaining;
          text += " " + std::to_string(g + 1);
          if (remaining == 1) text += " or";
          else if (remaining >= 2) text += ",";
        }
      }
      if (n == 3) text += "; On Timer = " + OnTimeText(output);
      return text;
    }
    default: return "";
  }
}

vcl::TLabel* Label(QWidget* parent, const std::string& name, const std::string& caption, int help = 0) {
  auto* label = new vcl::TLabel(parent, name, caption);
  label->SetHelpContext(help);
  return label;
}

// The terminal strip: the four outputs' terminal pairs, then the radio's.
constexpr int kStripWidth = 370, kStripHeight = 120, kTerminalTop = 18, kTerminalHeight = 18;
constexpr int kWireWidth = 4, kWireHeight = 70;
constexpr const char* kOutputTerminals[8] = {"1A", "1B", "2A", "2B", "3A", "3B", "4A", "4B"};
constexpr const char* kRadioTerminals[6] = {"G1", "COS", "PTT", "RX", "TX", "G2"};

int OutputTerminalX(int i) { return 8 + i * 20; }
int RadioTerminalX(int i) { return 200 + i * 32; }

vcl::TImage* WirePicture(QWidget* strip, const std::string& name, int centre, vcl::TColor colour) {
  auto* wire = new vcl::TImage(strip, name, kWireWidth, kWireHeight);
  wire->Draw([&](vcl::TCanvas& c) {
    c.Brush.Color = colour;
    c.FillRect({0, 0, kWireWidth, kWireHeight});
  });
  wire->move(centre - kWireWidth / 2, kTerminalTop + kTerminalHeight);
  return wire;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TFrameOutputList::TFrameOutputList(QWidget* parent) : TFrame(parent, "RelayListView") {
  auto* layout = new QVBoxLayout(this);

  OutputGrid = new vcl::TStringGrid(this, "OutputGrid");
  OutputGrid->SetColCount(5);
  OutputGrid->SetRowCount(kOutputCount + 1);
  OutputGrid->SetFixedRows(1);
  OutputGrid->SetDefaultRowHeight(28);
  OutputGrid->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                         vcl::goRowSelect);
  OutputGrid->SetScrollBars(vcl::sbNone);
  OutputGrid->SetRowHeights(0, 20);
  OutputGrid->setFixedHeight(20 + kOutputCount * 28 + 4);
  layout->addWidget(OutputGrid);

  auto* lower = new QHBoxLayout;
  layout->addLayout(lower, 1);
  // The selected output's column keeps its width, so the wiring beside it
  // stays in place whichever panels show.
  auto* leftColumn = new QWidget(this);
  leftColumn->setFixedWidth(330);
  auto* left = new QVBoxLayout(leftColumn);
  left->setContentsMargins(0, 0, 0, 0);
  lower->addWidget(leftColumn);

  OutputNumber = Label(this, "OutputNumber", "Output 1", kHelpOutput);
  QFont big = OutputNumber->font();
  big.setBold(true);
  OutputNumber->setFont(big);
  left->addWidget(OutputNumber);

  auto* fields = new QGridLayout;
  left->addLayout(fields);
  NameLabel = Label(this, "NameLabel", "Output Name:", kHelpOutput);
  tag = new vcl::TEdit(this, "tag");
  tag->SetMaxLength(16);
  tag->SetHelpContext(kHelpName);
  NameLabel->SetFocusControl(tag);
  fields->addWidget(NameLabel, 0, 0);
  fields->addWidget(tag, 0, 1);

  FunctionLabel = Label(this, "FunctionLabel", "Function:", kHelpCaptions);
  FunctionComboBox = new vcl::TComboBox(this, "FunctionComboBox", vcl::csDropDownList);
  for (const char* item : {"On/Off", "Timed", "Automatic"}) FunctionComboBox->Items().Add(item);
  FunctionComboBox->SetHelpContext(kHelpFunction);
  FunctionLabel->SetFocusControl(FunctionComboBox);
  fields->addWidget(FunctionLabel, 1, 0);
  fields->addWidget(FunctionComboBox, 1, 1);

  GroupLabel = Label(this, "GroupLabel", "Interrogate:", kHelpCaptions);
  group = new vcl::TComboBox(this, "group", vcl::csDropDownList);
  group->SetHelpContext(kHelpGroup);
  GroupLabel->SetFocusControl(group);
  fields->addWidget(GroupLabel, 2, 0);
  fields->addWidget(group, 2, 1);

  ContactsLabel = Label(this, "ContactsLabel", "Contacts:");
  auto* contacts = new QWidget(this);
  auto* cl = new QHBoxLayout(contacts);
  cl->setContentsMargins(0, 0, 0, 0);
  FormAButton = new vcl::TRadioButton(contacts, "FormAButton", "Form A");
  FormBButton = new vcl::TRadioButton(contacts, "FormBButton", "Form B");
  cl->addWidget(FormAButton);
  cl->addWidget(FormBButton);
  cl->addStretch(1);
  fields->addWidget(ContactsLabel, 3, 0);
  fields->addWidget(contacts, 3, 1);
  fields->setColumnStretch(1, 1);

  AutoFunctionLabel = Label(this, "AutoFunctionLabel", "");
  AutoFunctionLabel->SetWordWrap(true);
  left->addWidget(AutoFunctionLabel);

  // The function's panels share one place at the same left edge; only
  // those of the output's function are shown.
  auto* place = new QVBoxLayout;
  place->setContentsMargins(8, 0, 0, 0);
  left->addLayout(place);

  timerPanel = new vcl::TPanel(this, "timerPanel");
  timerPanel->SetBevelOuter(vcl::bvNone);
  auto* tl = new QHBoxLayout(timerPanel);
  tl->setContentsMargins(0, 0, 0, 0);
  auto* onTimeLabel = Label(timerPanel, "OnTimeLabel", "On Time:");
  timerEdit = new vcl::TEdit(timerPanel, "timerEdit");
  timerEdit->SetMaxLength(5);
  timerEdit->setFixedWidth(60);
  onTimeLabel->SetFocusControl(timerEdit);
  mScaleSec = new vcl::TRadioButton(timerPanel, "mScaleSec", "sec");
  mScaleMin = new vcl::TRadioButton(timerPanel, "mScaleMin", "min");
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{timerEdit, mScaleSec, mScaleMin})
    c->SetHelpContext(kHelpOnTime);
  tl->addWidget(onTimeLabel);
  tl->addWidget(timerEdit);
  tl->addWidget(mScaleSec);
  tl->addWidget(mScaleMin);
  tl->addStretch(1);
  place->addWidget(timerPanel);

  powerupPanel = new vcl::TPanel(this, "powerupPanel");
  powerupPanel->SetBevelOuter(vcl::bvNone);
  auto* pl = new QHBoxLayout(powerupPanel);
  pl->setContentsMargins(0, 0, 0, 0);
  auto* powerupLabel = Label(powerupPanel, "PowerUpLabel", "Power-Up State:");
  powerupBox = new vcl::TComboBox(powerupPanel, "powerupBox", vcl::csDropDownList);
  for (const char* item : {"Reset", "No Change"}) powerupBox->Items().Add(item);
  powerupBox->SetHelpContext(kHelpPowerUp);
  powerupLabel->SetFocusControl(powerupBox);
  pl->addWidget(powerupLabel);
  pl->addWidget(powerupBox);
  pl->addStretch(1);
  place->addWidget(powerupPanel);

  relayControlBox = new vcl::TGroupBox(this, "relayControlBox", "Operation");
  auto* rl = new QVBoxLayout(relayControlBox);
  rl->addWidget(Label(relayControlBox, "AssociateLabel", "Associate with:"));
  for (int g = 0; g < kGroupCount; ++g) {
    RelayGroup[g] = new vcl::TCheckBox(relayControlBox, "RelayGroup" + std::to_string(g + 1),
                                       "Group " + std::to_string(g + 1));
    RelayGroup[g]->SetHelpContext(kHelpGroups);
    rl->addWidget(RelayGroup[g]);
  }
  place->addWidget(relayControlBox);

  dtmfBox = new vcl::TGroupBox(this, "dtmfBox", "DTMF Codes");
  auto* dl = new QGridLayout(dtmfBox);
  auto codeEdit = [&](const std::string& name, const std::string& caption, int row) {
    auto* label = Label(dtmfBox, name + "Label", caption);
    auto* edit = new vcl::TEdit(dtmfBox, name);
    edit->SetCharCase(vcl::ecUpperCase);
    edit->SetMaxLength(7);
    edit->SetHelpContext(kHelpCodes);
    label->SetFocusControl(edit);
    dl->addWidget(label, row, 0);
    dl->addWidget(edit, row, 1);
    return edit;
  };
  dtmfOn = codeEdit("dtmfOn", "On Code:", 0);
  dtmfOff = codeEdit("dtmfOff", "Off Code:", 1);
  place->addWidget(dtmfBox);
  left->addStretch(1);

  // The wiring: the contact picture and the unit's terminal strip.
  auto* right = new QVBoxLayout;
  lower->addSpacing(24);
  lower->addLayout(right);
  lower->addStretch(1);
  auto* wiringRow = new QHBoxLayout;
  WiringLabel = Label(this, "WiringLabel", "Wiring:", kHelpOutput);
  WiringImage = new vcl::TImage(this, "WiringImage", 120, 60);
  wiringRow->addWidget(WiringLabel);
  wiringRow->addWidget(WiringImage);
  wiringRow->addStretch(1);
  right->addLayout(wiringRow);

  TerminalImage = new vcl::TImage(this, "TerminalImage", kStripWidth, kStripHeight);
  TerminalImage->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::RGB(230, 230, 230);
    c.Pen.Color = vcl::clGray;
    c.Rectangle({0, 0, kStripWidth, kTerminalTop + kTerminalHeight + 6});
    auto terminal = [&](int x, const char* name, int width) {
      c.Brush.Color = vcl::RGB(90, 150, 90);
      c.Pen.Color = vcl::clBlack;
      c.Rectangle({x - width / 2, kTerminalTop, x + width / 2, kTerminalTop + kTerminalHeight});
      c.Brush.Color = vcl::RGB(230, 230, 230);
      c.TextOut(x - c.TextWidth(name) / 2, 2, name);
    };
    for (int i = 0; i < 8; ++i) terminal(OutputTerminalX(i), kOutputTerminals[i], 16);
    for (int i = 0; i < 6; ++i) terminal(RadioTerminalX(i), kRadioTerminals[i], 20);
  });
  right->addWidget(TerminalImage);
  right->addStretch(1);
  for (int o = 0; o < kOutputCount; ++o)
    for (int w = 0; w < 2; ++w)
      Wire[o][w] = WirePicture(TerminalImage, "Wire" + std::to_string(o + 1) + (w == 0 ? "a" : "b"),
                               OutputTerminalX(2 * o + w), w == 0 ? vcl::RGB(213, 106, 0) : vcl::clBlack);
  const vcl::TColor radioColours[6] = {vcl::clGreen, vcl::clBlue, vcl::clRed, vcl::clYellow, vcl::clPurple,
                                       vcl::clGreen};
  vcl::TImage** radio[6] = {&WireG1, &WireCos, &WirePtt, &WireRx, &WireTx, &WireG2};
  const char* radioNames[6] = {"WireG1", "WireCos", "WirePtt", "WireRx", "WireTx", "WireG2"};
  for (int i = 0; i < 6; ++i) *radio[i] = WirePicture(TerminalImage, radioNames[i], RadioTerminalX(i), radioColours[i]);

  // ---- events ----
  OutputGrid->OnClick = vcl::Bind(this, &TFrameOutputList::OutputGridClick);
  OutputGrid->OnDblClick = vcl::Bind(this, &TFrameOutputList::OutputGridDblClick);
  OutputGrid->OnDrawCell = vcl::Bind(this, &TFrameOutputList::OutputGridDrawCell);
  tag->OnChange = vcl::Bind(this, &TFrameOutputList::tagOnChange);
  FunctionComboBox->OnChange = vcl::Bind(this, &TFrameOutputList::FunctionComboBoxChange);
  group->OnChange = vcl::Bind(this, &TFrameOutputList::groupChange);
  dtmfOn->OnChange = vcl::Bind(this, &TFrameOutputList::dtmfOnChange);
  dtmfOff->OnChange = vcl::Bind(this, &TFrameOutputList::dtmfOffChange);
  timerEdit->OnChange = vcl::Bind(this, &TFrameOutputList::timerEditChange);
  timerEdit->OnExit = vcl::Bind(this, &TFrameOutputList::timerEditChange);
  mScaleSec->OnClick = vcl::Bind(this, &TFrameOutputList::mScaleSecClick);
  mScaleMin->OnClick = vcl::Bind(this, &TFrameOutputList::mScaleMinClick);
  RelayGroup[0]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup1Click);
  RelayGroup[1]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup2Click);
  RelayGroup[2]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup3Click);
  RelayGroup[3]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup4Click);
  RelayGroup[4]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup5Click);
  RelayGroup[5]->OnClick = vcl::Bind(this, &TFrameOutputList::RelayGroup6Click);
  powerupBox->OnChange = vcl::Bind(this, &TFrameOutputList::powerupBoxChange);
  FormAButton->OnClick = vcl::Bind(this, &TFrameOutputList::FormAButtonClick);
  FormBButton->OnClick = vcl::Bind(this, &TFrameOutputList::FormBButtonClick);
}

QImage TFrameOutputList::ContactPicture(int contactForm) {
  // Two terminals with the contact arm between them: Form A is drawn open
  // (it closes when the output operates), Form B closed (it opens).
  QImage picture(120, 60, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(4, 40, 36, 40);
    p.drawLine(84, 40, 116, 40);
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(38, 40), 3, 3);
    p.drawEllipse(QPoint(82, 40), 3, 3);
    if (contactForm == 1)
      p.drawLine(38, 40, 80, 22);
    else
      p.drawLine(38, 40, 82, 36);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 120, 18), Qt::AlignCenter, contactForm == 1 ? "Form A" : "Form B");
  }
  return picture;
}

// ---------------------------------------------------------------------------
// Refreshes

AlarmDbaseObject* TFrameOutputList::Output() const { return Point(kFirstOutputPoint + OutputIndex() - 1); }

int TFrameOutputList::OutputIndex() const {
  return std::clamp(SelectedOutput - (kFirstOutputPoint - 1), 1, kOutputCount);
}

void TFrameOutputList::ShowView() {
  if (!DatabaseExists()) return;
  if (MainForm().GroupsInUse == 1) {
    WiringColumn = 0, NameColumn = 1, TypeColumn = 2, DescriptionColumn = 3, InterrogateColumn = 4;
  } else {
    WiringColumn = 0, NameColumn = 1, TypeColumn = 2, InterrogateColumn = 3, DescriptionColumn = 4;
  }
  vcl::TGridUpdate update(*OutputGrid);
  OutputGrid->SetColCount(5);
  OutputGrid->SetRowCount(kOutputCount + 1);
  OutputGrid->SetRowHeights(0, 20);
  OutputGrid->SetColWidths(WiringColumn, 78);
  OutputGrid->SetColWidths(NameColumn, 128);
  OutputGrid->SetColWidths(TypeColumn, 80);
  OutputGrid->SetColWidths(InterrogateColumn, 60);
  OutputGrid->SetColWidths(DescriptionColumn, 3000);
  OutputGrid->SetCells(WiringColumn, 0, " Wiring");
  OutputGrid->SetCells(NameColumn, 0, " Name");
  OutputGrid->SetCells(TypeColumn, 0, " Type");
  OutputGrid->SetCells(InterrogateColumn, 0, " Interrogate");
  OutputGrid->SetCells(DescriptionColumn, 0, " Description");
  ShowOutput();
  for (int n = 1; n <= kOutputCount; ++n) FillRow(n);
  OutputGrid->SetRow(OutputIndex());
  OutputGrid->SetFocus();
}

void TFrameOutputList::FillRow(int n) {
  if (n < 1 || n > kOutputCount || !DatabaseExists()) return;
  const AlarmDbaseObject& output = *Point(kFirstOutputPoint + n - 1);
  vcl::TGridUpdate update(*OutputGrid);
  OutputGrid->SetCells(WiringColumn, n, " Output " + std::to_string(n));
  const std::string type = TypeText(output);
  OutputGrid->SetCells(NameColumn, n, type == " unknown" ? "" : " " + output.Name);
  OutputGrid->SetCells(TypeColumn, n, type);
  OutputGrid->SetCells(InterrogateColumn, n, output.Enabled == 1 ? " " + std::to_string(output.Group + 1) : " - ");
  OutputGrid->SetCells(DescriptionColumn, n, DescriptionText(output, n));
}

void TFrameOutputList::ShowOutput() {
  if (!DatabaseExists()) return;
  const bool outer = !filling_;
  filling_ = true;
  const AlarmDbaseObject& output = *Output();
  OutputNumber->SetCaption("Output " + std::to_string(OutputIndex()));
  tag->SetText(platform::TrimRight(output.Name));
  FunctionComboBox->SetItemIndex(output.Type == PointType::ManualRelay  ? 0
                                 : output.Type == PointType::TimedRelay ? 1
                                                                        : 2);
  ShowOperation();
  ShowWiring();
  dtmfOn->SetText(output.Code);
  dtmfOff->SetText(output.OffCode);
  FormAButton->SetChecked(output.Polarity == 1);
  FormBButton->SetChecked(output.Polarity != 1);
  powerupBox->SetItemIndex(output.Latched);
  timerEdit->SetText(std::to_string(output.DebounceOn));
  mScaleSec->SetChecked(output.Decimals == 1);
  mScaleMin->SetChecked(output.Decimals == 2);
  for (int g = 0; g < kGroupCount; ++g) RelayGroup[g]->SetChecked((output.HighRawLimit >> g) & 1);
  if (outer) filling_ = false;
}

void TFrameOutputList::ShowOperation() {
  if (!DatabaseExists()) return;
  const AlarmDbaseObject& output = *Output();
  const int inUse = std::clamp(MainForm().GroupsInUse, 1, kGroupCount);
  vcl::TStrings& items = group->Items();
  items.Clear();
  if (inUse == 1) {
    items.Add("using Main Directory");
  } else {
    for (int g = 0; g < inUse; ++g) items.Add("using " + Group(g)->Name);
  }
  // A group beyond the list shows as the nearest one in it; the stored
  // group stays as it is until the user chooses another.
  group->SetItemIndex(std::clamp(output.Group, 0, items.Count() - 1));

  if (IsAutomatic(output.Type)) {
    AutoFunctionLabel->SetCaption(std::string(output.Polarity == 1 ? "Closes when " : "Opens when ") +
                                  kAutoFunctionWords[OutputIndex() - 1]);
    AutoFunctionLabel->Show();
    for (int g = 0; g < kGroupCount; ++g) RelayGroup[g]->SetCaption(Group(g)->Name);
    relayControlBox->SetVisible(OtherGroupEnabled());
    RelayGroup[0]->Show();
    RelayGroup[0]->SetEnabled(true);
    for (int g = 1; g < kGroupCount; ++g) {
      RelayGroup[g]->SetVisible(inUse >= g + 1);
      RelayGroup[g]->SetEnabled(GroupEnabled(g));
    }
    group->Hide();
    GroupLabel->Hide();
    dtmfBox->Hide();
  } else {
    AutoFunctionLabel->Hide();
    relayControlBox->Hide();
    group->Show();
    GroupLabel->Show();
    dtmfBox->Show();
  }
  timerPanel->SetVisible(output.Type == PointType::TimedRelay || output.Type == PointType::AutoRelay2);
  powerupPanel->SetVisible(output.Type == PointType::ManualRelay);
}

void TFrameOutputList::ShowWiring() {
  if (!DatabaseExists()) return;
  const int n = OutputIndex();
  for (int o = 0; o < kOutputCount; ++o)
    for (vcl::TImage* wire : Wire[o]) wire->SetVisible(o == n - 1);
  const QImage picture = ContactPicture(Output()->Polarity);
  WiringImage->Draw([&](vcl::TCanvas& c) { c.Painter()->drawImage(0, 0, picture); });
  const bool radio = General() && (General()->Options & kNoRadio) == 0;
  for (vcl::TImage* wire : {WireG1, WireG2, WireCos, WirePtt, WireRx, WireTx}) wire->SetVisible(radio);
}

// ---------------------------------------------------------------------------
// Grid

void TFrameOutputList::OutputGridClick(vcl::TObject*) {
  SelectedOutput = std::max(OutputGrid->Row(), 1) + kFirstOutputPoint - 1;
  OutputGrid->viewport()->update();
  ShowOutput();
}

void TFrameOutputList::OutputGridDblClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  if (Output()->Enabled == 1)
    tag->SetFocus();
  else
    FunctionComboBox->SetFocus();
}

void TFrameOutputList::OutputGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                          vcl::TGridDrawState State) {
  vcl::TCanvas* canvas = OutputGrid->Canvas();
  if (!canvas) return;
  if (ARow == 0) {
    // The titles as the grid writes fixed cells: from the left, on the
    // button face, inside the cell's lines.
    canvas->FillRect({Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom - 1});
    canvas->TextOut(Rect.Left + 2, Rect.Top + 2, OutputGrid->Cells(ACol, ARow));
    return;
  }
  if (ARow == OutputIndex()) {
    canvas->Brush.Color = vcl::RGB(224, 224, 255);
    canvas->Font.SetColor(vcl::clNavy);
    canvas->Font.SetStyle(State & vcl::gdFocused ? vcl::fsBold : 0);
  } else {
    canvas->Brush.Color = vcl::clWindow;
    canvas->Font.SetColor(vcl::clWindowText);
    canvas->Font.SetStyle(0);
  }
  canvas->FillRect(Rect);
  canvas->TextOut(Rect.Left + 2, Rect.Top + 2, OutputGrid->Cells(ACol, ARow));
}

// ---------------------------------------------------------------------------
// Handlers that store

bool TFrameOutputList::MayStore(vcl::TControl* control) const {
  return !filling_ && control->Focused() && DatabaseExists();
}

void TFrameOutputList::Stored(bool showOutput) {
  Output()->Encode(&MainForm().Changed);
  if (showOutput) ShowOutput();
  FillRow(OutputIndex());
}

void TFrameOutputList::Refuse(vcl::TEdit* edit) {
  ShowOutput();
  edit->Font().SetColor(vcl::clRed);
  edit->SetFocus();
  edit->SetSelStart(int(edit->Text().size()));
}

void TFrameOutputList::tagOnChange(vcl::TObject*) {
  if (!MayStore(tag)) return;
  Output()->Name = tag->Text();
  Stored(false);
}

void TFrameOutputList::FunctionComboBoxChange(vcl::TObject*) {
  if (filling_ || !DatabaseExists()) return;
  static constexpr int kTypes[] = {PointType::ManualRelay, PointType::TimedRelay, PointType::AutoRelay};
  const int item = FunctionComboBox->ItemIndex();
  if (item < 0 || item > 2) return;
  int type = kTypes[item];
  if (type == PointType::AutoRelay && OutputIndex() == 3) type = PointType::AutoRelay2;
  Output()->Type = type;
  Stored();
}

void TFrameOutputList::groupChange(vcl::TObject*) {
  if (filling_ || !DatabaseExists() || group->ItemIndex() < 0) return;
  Output()->Group = group->ItemIndex();
  Stored();
}

void TFrameOutputList::powerupBoxChange(vcl::TObject*) {
  if (filling_ || !DatabaseExists() || powerupBox->ItemIndex() < 0) return;
  Output()->Latched = powerupBox->ItemIndex();
  Stored();
}

void TFrameOutputList::CodeEditChange(vcl::TEdit* edit, std::string& code) {
  const std::string text = edit->Text();
  if (!CheckDtmfText(text, true)) {
    Refuse(edit);
    return;
  }
  edit->Font().SetColor(vcl::clWindowText);
  code = text;
  Stored();
}

void TFrameOutputList::dtmfOnChange(vcl::TObject*) {
  if (MayStore(dtmfOn)) CodeEditChange(dtmfOn, Output()->Code);
}

void TFrameOutputList::dtmfOffChange(vcl::TObject*) {
  if (MayStore(dtmfOff)) CodeEditChange(dtmfOff, Output()->OffCode);
}

void TFrameOutputList::timerEditChange(vcl::TObject*) {
  if (!MayStore(timerEdit)) return;
  const std::string text = timerEdit->Text();
  if (text.empty()) return;
  if (!CheckIntegerEdit(text, 0, kMaxOnTime, true)) {
    Refuse(timerEdit);
    return;
  }
  timerEdit->Font().SetColor(vcl::clWindowText);
  Output()->DebounceOn = platform::StrToInt(text);
  Stored();
}

void TFrameOutputList::mScaleSecClick(vcl::TObject*) {
  if (!MayStore(mScaleSec)) return;
  Output()->Decimals = 1;
  Stored();
}

void TFrameOutputList::mScaleMinClick(vcl::TObject*) {
  if (!MayStore(mScaleMin)) return;
  Output()->Decimals = 2;
  Stored();
}

void TFrameOutputList::RelayGroupClick(int g) {
  if (!MayStore(RelayGroup[g])) return;
  int& mask = Output()->HighRawLimit;
  if (RelayGroup[g]->Checked())
    mask |= 1 << g;
  else
    mask &= ~(1 << g);
  Stored();
}

void TFrameOutputList::RelayGroup1Click(vcl::TObject*) { RelayGroupClick(0); }
void TFrameOutputList::RelayGroup2Click(vcl::TObject*) { RelayGroupClick(1); }
void TFrameOutputList::RelayGroup3Click(vcl::TObject*) { RelayGroupClick(2); }
void TFrameOutputList::RelayGroup4Click(vcl::TObject*) { RelayGroupClick(3); }
void TFrameOutputList::RelayGroup5Click(vcl::TObject*) { RelayGroupClick(4); }
void TFrameOutputList::RelayGroup6Click(vcl::TObject*) { RelayGroupClick(5); }

void TFrameOutputList::FormAButtonClick(vcl::TObject*) {
  if (!MayStore(FormAButton)) return;
  Output()->Polarity = 1;
  Stored();
}

void TFrameOutputList::FormBButtonClick(vcl::TObject*) {
  if (!MayStore(FormBButton)) return;
  Output()->Polarity = 2;
  Stored();
}

}  // namespace rb7
