// The Inputs view: construction, the grid, the identity panel, the chooser
// sequence with the input device selector, and the wiring pictures. The
// settings panels are in FramealarmlistPanels.cpp.
#include "rb7/shell/Framealarmlist.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "platform/core/Prompt.h"
#include "platform/core/Text.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Main.h"
#include "rb7/shell/Sensoreditor.h"

namespace rb7 {

namespace {

constexpr int kInputRows = 12;  // points 0-11
constexpr int kGridRows = kInputRows + 1;
// Built-in library sensors the "New" buttons start from.
constexpr int kNewAlarmSensor = 1, kNewMonitorSensor = 5, kNewSensorSensor = 12;
constexpr int kWireWidth = 14, kWireHeight = 40;

std::string Pick(int type, std::initializer_list<std::pair<int, const char*>> table, const char* other) {
  for (const auto& [code, text] : table)
    if (code == type) return text;
  return other;
}

// "Input n" for inputs 1-10, "(Internal n)" for the supply and the system
// alarm.
std::string InputTitle(int point) {
  const std::string n = std::to_string(point + 1);
  return point < 10 ? "Input " + n : "(Internal " + n + ")";
}

std::string CodeOrEmpty(const std::string& code) { return code.empty() ? "empty" : code; }

std::string ActionText(const AlarmDbaseObject& p) {
  if (p.Enabled != 1) return " ";
  switch (p.Type) {
    case PointType::DigitalInput: case PointType::Intrusion: case PointType::Watchdog: case PointType::InternalStatus:
      return " Alarm";
    case PointType::PushButton: case PointType::ShiftToggle:
      return " Control";
    case PointType::IntervalTimer: case PointType::Totalizer: case PointType::Accumulator:
      return " Monitor";
    case PointType::VoltageInput: case PointType::CurrentLoop:
      return p.LowLimitUsed() || p.HighLimitUsed() ? " Alarm" : " Monitor";
    default:
      return " none";
  }
}

std::string AnalogDescription(const AlarmDbaseObject& p) {
  const bool low = p.LowLimitUsed(), high = p.HighLimitUsed();
  std::string text;
  if (low && high) text = " Setpoint Low: " + p.ScaledText(p.LowLimit) + ", Setpoint High: " + p.ScaledText(p.HighLimit);
  else if (low) text = " Setpoint Low: " + p.ScaledText(p.LowLimit);
  else if (high) text = " Setpoint High: " + p.ScaledText(p.HighLimit);
  else return " no setpoints";
  return text + LatchedText(p.Latched);
}

std::string DescriptionText(const AlarmDbaseObject& p, int n) {
  const GeneralDbaseObject* g = General();
  const int ack = g ? g->AckInput : 0, shift = g ? g->ShiftInput : 0;
  switch (p.Type) {
    case PointType::PushButton:
      if (ack == n) return " Acknowledge all alarms";
      if (shift == n) return " Advance to the next shift";
      return " undefined";
    case PointType::ShiftToggle:
      return (shift & 0x7F) == n && (shift & 0x80) ? " Select Shift 1 or Shift 2" : " undefined";
    case PointType::InternalStatus:
      return p.Enabled == 1 ? " Alarm on internal conditions" : " disabled";
    default:
      break;
  }
  const bool known = p.Type == PointType::DigitalInput || p.Type == PointType::Intrusion ||
                     p.Type == PointType::Watchdog || p.Type == PointType::IntervalTimer ||
                     p.Type == PointType::Totalizer || p.Type == PointType::VoltageInput ||
                     p.Type == PointType::CurrentLoop || p.Type == PointType::Accumulator;
  if (!known) return std::string();
  if (p.Enabled != 1) return " disabled";
  switch (p.Type) {
    case PointType::DigitalInput:
      return " Alarm when the input is " + ContactStateText(p.Polarity) + LatchedText(p.Latched);
    case PointType::Intrusion:
      return " Fault when the input is " + ContactStateText(p.Polarity) + ", Arm Code: " +
             (p.OffCode.empty() ? std::string("empty") : p.OffCode + "1") + ", Entry Delay: " +
             std::to_string(p.Period) + " seconds" + LatchedText(p.Latched);
    case PointType::Watchdog:
      return Pick(p.Polarity, {{0, " Reset timer as the input CLOSES to ground"},
                               {1, " Reset timer as the input OPENS or goes high"}},
                  " Reset timer on any transition") +
             ", timeout at " + std::to_string(p.Period) + (p.Decimals == 1 ? " sec" : " min") + LatchedText(p.Latched);
    case PointType::IntervalTimer:
      return " Measure duration that the input is " + ContactStateText(p.Polarity) +
             (p.Decimals == 1 ? ", Resolution: seconds" : ", Resolution: minutes");
    case PointType::Totalizer:
      return Pick(p.Polarity, {{0, " Increment count as the input CLOSES to ground"},
                               {1, " Increment count as the input OPENS or goes high"}},
                  " Increment count on all transitions") +
             ", Reset Code: " + CodeOrEmpty(p.Code);
    case PointType::Accumulator:
      return " Accumulate time when the input is " + ContactStateText(p.Polarity) +
             Pick(p.Decimals, {{1, ", Resolution: seconds"}, {2, ", Resolution: minutes"},
                               {3, ", Resolution: 1/10 hours"}, {4, ", Resolution: hours"}}, "") +
             ", Reset Code: " + CodeOrEmpty(p.Code);
    default:
      return AnalogDescription(p);
  }
}

}  // namespace

std::string GridDeviceText(const AlarmDbaseObject& p) {
  if (p.SensorIndex != 0) return SensorName(p.SensorIndex);
  return Pick(p.Type, {{16, "(Discrete Contact)"}, {19, "(Push Button)"}, {20, "(Toggle Switch)"},
                       {21, "(Intrusion Detect)"}, {32, "(Watchdog Timer)"}, {48, "(Interval Timer)"},
                       {64, "(Pulse Totalizer)"}, {80, "(Analog Voltage)"}, {81, "(Analog 4-20mA)"},
                       {176, "(Time Accumulator)"}, {192, "(Status)"}},
              "(unknown)");
}

std::string PanelDeviceText(const AlarmDbaseObject& p) {
  if (p.SensorIndex != 0) return SensorName(p.SensorIndex);
  return Pick(p.Type, {{16, "(discrete contact)"}, {19, "(push button)"}, {20, "(toggle switch)"},
                       {21, "(intrusion)"}, {32, "(watch dog timer)"}, {48, "(interval timer)"},
                       {64, "(totalizer)"}, {80, "(analog voltage)"}, {81, "(analog current)"},
                       {176, "(accumulator)"}, {192, "(status)"}},
              "(unknown)");
}

// ---------------------------------------------------------------------------
// Construction

TFrameAlarmList::TFrameAlarmList(QWidget* parent) : TFrame(parent, "AlarmListView") {
  using vcl::Bind;
  auto* layout = new QVBoxLayout(this);
  AlarmGrid = new vcl::TStringGrid(this, "AlarmGrid");
  AlarmGrid->SetColCount(6);
  AlarmGrid->SetRowCount(kGridRows);
  AlarmGrid->SetFixedRows(1);
  AlarmGrid->SetOptions(vcl::goFixedVertLine | vcl::goFixedHorzLine | vcl::goVertLine | vcl::goHorzLine |
                        vcl::goRowSelect);
  AlarmGrid->SetScrollBars(vcl::sbNone);
  // Rows as high as a line of the 8-point font needs: the twelve rows then
  // leave the area below them room for the tallest settings panel, the
  // analog scale, at the window's smallest size.
  AlarmGrid->SetDefaultRowHeight(18);
  AlarmGrid->SetDefaultDrawing(false);
  AlarmGrid->OnClick = Bind(this, &TFrameAlarmList::AlarmGridClick);
  AlarmGrid->OnDblClick = Bind(this, &TFrameAlarmList::AlarmGridDblClick);
  AlarmGrid->OnDrawCell = Bind(this, &TFrameAlarmList::AlarmGridDrawCell);
  layout->addWidget(AlarmGrid);

  auto* lower = new QHBoxLayout;
  layout->addLayout(lower, 1);
  auto* settings = new QWidget(this);
  auto* settingsLayout = new QVBoxLayout(settings);
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  BuildIdentity(settings);
  BuildDigitalPanel(settings);
  BuildAnalogPanel(settings);
  BuildOtherPanels(settings);
  settingsLayout->addStretch(1);
  lower->addWidget(settings, 1);
  BuildWiring(this);
  lower->addWidget(WiringPanel);

  AnalogAlarmPanel->Hide();
  DigitalAlarmPanel->Hide();
  StateOnlyPanel->Hide();
  StatusPanel->Hide();
  ChangeSensorBtn->Hide();
  BlankPanel->Show();
}

void TFrameAlarmList::BuildIdentity(QWidget* area) {
  using vcl::Bind;
  auto* box = new vcl::TPanel(area, "IdentityPanel");
  box->SetBevelOuter(vcl::bvNone);
  auto* l = new QVBoxLayout(box);
  InputNumber = new vcl::TLabel(box, "InputNumber");
  InputNumber->Font().SetStyle(vcl::fsBold);
  InputNumber->Font().SetColor(vcl::clNavy);
  l->addWidget(InputNumber);

  auto* nameRow = new QHBoxLayout;
  tag = new vcl::TEdit(box, "tag");
  nameRow->addWidget(new vcl::TLabel(box, "NameLabel", "Name:", tag));
  tag->SetMaxLength(16);
  tag->Font().SetName("Courier New");
  tag->SetHint("Name the input");
  tag->OnChange = Bind(this, &TFrameAlarmList::tagOnChange);
  nameRow->addWidget(tag);
  AlertInputName = new vcl::TImage(box, "AlertInputName", 16, 16);
  AlertInputName->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::clYellow;
    c.FillRect({0, 0, 16, 16});
  });
  AlertInputName->SetHint("Specify a name for this input");
  AlertInputNameText = new vcl::TLabel(box, "AlertInputNameText", "Specify a name for this input");
  AlertInputNameText->Font().SetColor(vcl::clRed);
  AlertInputNameText->SetHint("Specify a name for this input");
  nameRow->addWidget(AlertInputName);
  nameRow->addWidget(AlertInputNameText);
  nameRow->addStretch(1);
  l->addLayout(nameRow);

  auto* deviceRow = new QHBoxLayout;
  SensorType = new vcl::TEdit(box, "SensorType");
  deviceRow->addWidget(new vcl::TLabel(box, "SensorTypeLabel", "Input Device:", SensorType));
  SensorType->SetReadOnly(true);
  SensorType->OnDblClick = Bind(this, &TFrameAlarmList::ChangeSensorBtnClick);
  deviceRow->addWidget(SensorType);
  ChangeSensorBtn = new vcl::TButton(box, "ChangeSensorBtn", "Change");
  ChangeSensorBtn->OnClick = Bind(this, &TFrameAlarmList::ChangeSensorBtnClick);
  deviceRow->addWidget(ChangeSensorBtn);
  deviceRow->addStretch(1);
  l->addLayout(deviceRow);

  auto* groupRow = new QHBoxLayout;
  GroupLabel = new vcl::TLabel(box, "GroupLabel", "Callout:");
  group = new vcl::TComboBox(box, "group");
  group->SetDropDownCount(6);
  group->SetHint("Assign this input to a group");
  group->OnChange = Bind(this, &TFrameAlarmList::groupChange);
  GroupLabel->SetFocusControl(group);
  EnableCheckBox = new vcl::TCheckBox(box, "EnableCheckBox", "Enabled");
  EnableCheckBox->SetHint("Enable the input");
  EnableCheckBox->OnClick = Bind(this, &TFrameAlarmList::EnableCheckBoxClick);
  LatchedCheckBox = new vcl::TCheckBox(box, "LatchedCheckBox", "Latched Alarm");
  LatchedCheckBox->OnClick = Bind(this, &TFrameAlarmList::LatchedCheckBoxClick);
  groupRow->addWidget(GroupLabel);
  groupRow->addWidget(group);
  groupRow->addWidget(EnableCheckBox);
  groupRow->addWidget(LatchedCheckBox);
  groupRow->addStretch(1);
  l->addLayout(groupRow);
  area->layout()->addWidget(box);

  BlankPanel = new vcl::TPanel(area, "BlankPanel");
  auto* bl = new QVBoxLayout(BlankPanel);
  auto offer = [&](vcl::TButton*& button, vcl::TLabel*& text, const std::string& name, const std::string& caption,
                   const std::string& explanation, void (TFrameAlarmList::*handler)(vcl::TObject*)) {
    auto* row = new QHBoxLayout;
    button = new vcl::TButton(BlankPanel, name, caption);
    button->OnClick = Bind(this, handler);
    text = new vcl::TLabel(BlankPanel, name + "Text", explanation);
    row->addWidget(button);
    row->addWidget(text, 1);
    bl->addLayout(row);
  };
  offer(NewAlarmBtn, NewAlarmText, "NewAlarmBtn", "Alarm ", "Configure this input to create an alarm condition.",
        &TFrameAlarmList::NewAlarmBtnClick);
  offer(NewMonitorBtn, NewMonitorText, "NewMonitorBtn", "Monitor",
        "Configure this input so its value can be interrogated or included in a report.",
        &TFrameAlarmList::NewMonitorBtnClick);
  offer(NewSensorBtn, NewSensorText, "NewSensorBtn", "Sensor",
        "Configure this input to work with one of the predefined sensors", &TFrameAlarmList::NewSensorBtnClick);
  area->layout()->addWidget(BlankPanel);
}

void TFrameAlarmList::BuildWiring(QWidget* area) {

  WiringPanel = new vcl::TPanel(area, "WiringPanel");
  WiringPanel->setFixedSize(260, 120);
  Image12 = new vcl::TImage(WiringPanel, "Image12", 250, 40);
  Image12->move(5, 70);
  Image12->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::clSilver;
    c.FillRect({0, 0, 250, 40});
    c.Pen.Color = vcl::clBlack;
    for (int x = 0; x < 250; x += 15) {
      c.MoveTo(x, 0);
      c.LineTo(x, 40);
    }
  });
  Image12->OnClick = vcl::Bind(this, &TFrameAlarmList::Image12Click);
  auto templ = [&](const std::string& name, vcl::TColor colour) {
    auto* t = new vcl::TImage(WiringPanel, name, kWireWidth, kWireHeight);
    t->Draw([colour](vcl::TCanvas& c) {
      c.Brush.Color = colour;
      c.FillRect({0, 0, kWireWidth, kWireHeight});
    });
    t->Hide();
    return t;
  };
  WireSelected = templ("WireSelected", vcl::clNavy);
  WireConnected = templ("WireConnected", vcl::clGreen);
  WireDisabled = templ("WireDisabled", vcl::clGray);
  WireGnd = templ("WireGnd", vcl::clBlack);
  // Terminals left to right: 1-3, common 1, 4-6, common 2, 7+ 7- 8+ 8- 9+ 9- 10+ 10-.
  int slot = 0;
  auto wire = [&](const std::string& name, int input) {
    auto* w = new vcl::TImage(WiringPanel, name, kWireWidth, kWireHeight);
    w->move(5 + 15 * slot++, 28);
    if (input > 0) w->OnClick = [this, input](vcl::TObject*) { WireClick(input); };
    return w;
  };
  Wire1 = wire("Wire1", 1);
  Wire2 = wire("Wire2", 2);
  Wire3 = wire("Wire3", 3);
  WireGnd1 = wire("WireGnd1", 0);
  Wire4 = wire("Wire4", 4);
  Wire5 = wire("Wire5", 5);
  Wire6 = wire("Wire6", 6);
  WireGnd2 = wire("WireGnd2", 0);
  Wire7p = wire("Wire7p", 7);
  Wire7n = wire("Wire7n", 7);
  Wire8p = wire("Wire8p", 8);
  Wire8n = wire("Wire8n", 8);
  Wire9p = wire("Wire9p", 9);
  Wire9n = wire("Wire9n", 9);
  Wire10p = wire("Wire10p", 10);
  Wire10n = wire("Wire10n", 10);
}

// ---------------------------------------------------------------------------
// Shared steps

AlarmDbaseObject& TFrameAlarmList::Selected() const { return *Point(SelectedInput); }

void TFrameAlarmList::EncodeSelected() { Selected().Encode(&MainForm().Changed); }

void TFrameAlarmList::StoreAndRedraw() {
  EncodeSelected();
  FillRow(SelectedInput + 1);
}

// ---------------------------------------------------------------------------
// Grid

void TFrameAlarmList::ShowView() {
  if (!DatabaseExists()) return;
  if (SelectedInput < 0 || SelectedInput >= kInputRows) SelectedInput = 0;
  const bool oneGroup = MainForm().GroupsInUse == 1;
  WiringColumn = 0;
  NameColumn = 1;
  ActionColumn = 2;
  GroupColumn = oneGroup ? 5 : 3;
  DeviceColumn = oneGroup ? 3 : 4;
  DescriptionColumn = oneGroup ? 4 : 5;
  vcl::TGridUpdate update(*AlarmGrid);
  AlarmGrid->SetColCount(6);
  AlarmGrid->SetRowCount(kGridRows);
  AlarmGrid->SetRowHeights(0, 20);
  AlarmGrid->SetColWidths(WiringColumn, 78);
  AlarmGrid->SetColWidths(NameColumn, 128);
  AlarmGrid->SetColWidths(DeviceColumn, 100);
  AlarmGrid->SetColWidths(ActionColumn, 52);
  AlarmGrid->SetColWidths(GroupColumn, 40);
  AlarmGrid->SetColWidths(DescriptionColumn, 3000);
  AlarmGrid->SetCells(WiringColumn, 0, " Wiring");
  AlarmGrid->SetCells(NameColumn, 0, " Name");
  AlarmGrid->SetCells(DeviceColumn, 0, " Input Device");
  AlarmGrid->SetCells(ActionColumn, 0, " Action");
  AlarmGrid->SetCells(GroupColumn, 0, " Group");
  AlarmGrid->SetCells(DescriptionColumn, 0, " Description");
  const int height = kGridRows * (AlarmGrid->DefaultRowHeight() + 1);
  AlarmGrid->setFixedHeight(height);
  if (MainWindow && MainWindow->RelayListView) MainWindow->RelayListView->OutputGrid->setFixedHeight(height);
  for (int row = 1; row <= kInputRows; ++row) FillRow(row);
  AlarmGrid->SetRow(SelectedInput + 1);
  ShowSelectedInput();
}

void TFrameAlarmList::FillRow(int row) {
  if (row < 1 || row > kInputRows || !DatabaseExists()) return;
  const int point = row - 1, n = row;
  const AlarmDbaseObject& p = *Point(point);
  const bool internal = point >= 10;
  const bool enabled = p.Enabled == 1;
  AlarmGrid->SetCells(WiringColumn, row, " " + InputTitle(point));
  AlarmGrid->SetCells(NameColumn, row, " " + p.Name);
  AlarmGrid->SetCells(DeviceColumn, row, !enabled ? " " : internal ? " Internal" : " " + GridDeviceText(p));
  const bool control = p.Type == PointType::PushButton || p.Type == PointType::ShiftToggle;
  AlarmGrid->SetCells(GroupColumn, row, control || !enabled ? " - " : " " + std::to_string(p.Group + 1));
  AlarmGrid->SetCells(ActionColumn, row, ActionText(p));
  AlarmGrid->SetCells(DescriptionColumn, row, DescriptionText(p, n));
}

InputCellLook TFrameAlarmList::CellLook(int col, int row) const {
  InputCellLook look;
  if (row == SelectedInput + 1) {
    look.background = vcl::RGB(224, 224, 255);
    look.text = vcl::RGB(0, 0, 128);
    look.bold = col == 0;
  } else if (col == ActionColumn && AlarmGrid->Cells(col, row) == " Alarm") {
    look.text = vcl::clRed;
  }
  return look;
}

void TFrameAlarmList::AlarmGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                        vcl::TGridDrawState State) {
  vcl::TCanvas* canvas = AlarmGrid->Canvas();
  if (!canvas) return;
  if (ARow == 0 || (State & vcl::gdFixed)) {
    // The title row as the grid draws it.
    canvas->Brush.Color = vcl::clBtnFace;
    canvas->Font.SetColor(vcl::clBtnText);
    canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, AlarmGrid->Cells(ACol, ARow));
    return;
  }
  const InputCellLook look = CellLook(ACol, ARow);
  canvas->Brush.Color = look.background;
  canvas->Font.SetColor(look.text);
  canvas->Font.SetStyle(look.bold ? vcl::fsBold : vcl::TFontStyles{});
  canvas->TextRect(Rect, Rect.Left + 2, Rect.Top + 2, AlarmGrid->Cells(ACol, ARow));
}

void TFrameAlarmList::AlarmGridClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  const int row = AlarmGrid->Row();
  if (row < 1 || row > kInputRows) return;
  SelectedInput = row - 1;
  AlarmGrid->viewport()->update();
  ShowSelectedInput();
}

void TFrameAlarmList::AlarmGridDblClick(vcl::TObject*) {
  if (!DatabaseExists()) return;
  if (SelectedInput < 10 && Selected().Enabled != 1) ChangeSensorBtnClick(this);
  tag->SetFocus();
}

void TFrameAlarmList::SelectRow(int row) {
  if (AlarmGrid->Row() == row && SelectedInput == row - 1) return;
  AlarmGrid->SetRow(row);
  AlarmGridClick(AlarmGrid);
}

void TFrameAlarmList::WireClick(int input) { SelectRow(input); }

void TFrameAlarmList::Image12Click(vcl::TObject*) { FillRow(SelectedInput + 1); }

// ---------------------------------------------------------------------------
// Lower area

void TFrameAlarmList::ShowNameAlert(const std::string& name) {
  const bool alert = Selected().Enabled == 1 && (platform::TrimRight(name).empty() || name.rfind("unnamed ", 0) == 0);
  AlertInputName->SetVisible(alert);
  AlertInputNameText->SetVisible(alert);
}

void TFrameAlarmList::ShowSelectedInput() {
  if (!DatabaseExists() || SelectedInput < 0 || SelectedInput >= kInputRows) return;
  const bool wasRefreshing = refreshing_;
  refreshing_ = true;
  const AlarmDbaseObject& p = Selected();
  const bool internal = SelectedInput >= 10;
  ShowTypePanels();
  ShowWiring();
  InputNumber->SetCaption(InputTitle(SelectedInput));
  ChangeSensorBtn->SetEnabled(!internal);
  tag->SetText(platform::TrimRight(p.Name));
  ShowNameAlert(p.Name);
  LatchedCheckBox->SetChecked(p.Latched == 1);
  SensorType->SetText(p.Enabled == 1 || internal ? PanelDeviceText(p) : " - none -");
  // The settings panels' controls from the point's fields, then the
  // analog panel.
  ShowAnalogPanel();
  refreshing_ = wasRefreshing;
}

// ---------------------------------------------------------------------------
// Identity panel handlers

void TFrameAlarmList::tagOnChange(vcl::TObject*) {
  if (refreshing_ || !tag->Focused() || !DatabaseExists()) return;
  ShowNameAlert(tag->Text());
  Selected().Name = tag->Text();
  StoreAndRedraw();
}

void TFrameAlarmList::groupChange(vcl::TObject*) {
  if (refreshing_ || !DatabaseExists()) return;
  const int item = group->ItemIndex();
  if (item < 0) return;
  AlarmDbaseObject& p = Selected();
  if (item == 0) {
    p.Enabled = 0;
  } else {
    p.Enabled = 1;
    p.Group = item - 1;
  }
  StoreAndRedraw();
  ShowSelectedInput();
}

void TFrameAlarmList::EnableCheckBoxClick(vcl::TObject*) {
  if (refreshing_ || !EnableCheckBox->Focused() || !DatabaseExists()) return;
  Selected().Enabled = EnableCheckBox->Checked() ? 1 : 0;
  StoreAndRedraw();
  ShowSelectedInput();
}

void TFrameAlarmList::LatchedCheckBoxClick(vcl::TObject*) {
  if (refreshing_ || !LatchedCheckBox->Focused() || !DatabaseExists()) return;
  Selected().Latched = LatchedCheckBox->Checked() ? 1 : 0;
  StoreAndRedraw();
}

// ---------------------------------------------------------------------------
// Input device selection

void TFrameAlarmList::RunChooser() {
  if (SensorForm->ShowModal() != vcl::mrOk) return;
  ApplyInputDevice();
  ShowSelectedInput();
  FillRow(SelectedInput + 1);
}

void TFrameAlarmList::NewAlarmBtnClick(vcl::TObject*) {
  if (!SensorForm || !DatabaseExists() || SelectedInput >= 10) return;
  SensorForm->LoadFromSensor(SelectedInput, kNewAlarmSensor);
  RunChooser();
}

void TFrameAlarmList::NewMonitorBtnClick(vcl::TObject*) {
  if (!SensorForm || !DatabaseExists() || SelectedInput >= 10) return;
  SensorForm->LoadFromSensor(SelectedInput, kNewMonitorSensor);
  RunChooser();
}

void TFrameAlarmList::NewSensorBtnClick(vcl::TObject*) {
  if (!SensorForm || !DatabaseExists() || SelectedInput >= 10) return;
  SensorForm->LoadFromSensor(SelectedInput, kNewSensorSensor);
  RunChooser();
}

void TFrameAlarmList::ChangeSensorBtnClick(vcl::TObject*) {
  // The supply and the system alarm keep their built-in devices.
  if (!SensorForm || !DatabaseExists() || SelectedInput >= 10) return;
  SensorForm->LoadFromInput(SelectedInput);
  RunChooser();
}

void TFrameAlarmList::ApplyInputDevice() {
  if (!SensorForm || !DatabaseExists() || SelectedInput < 0 || SelectedInput >= kInputRows) return;
  SensorObject& chosen = SensorForm->EditSensor;
  AlarmDbaseObject& p = Selected();
  GeneralDbaseObject& g = *General();
  const int n = SelectedInput + 1;

  bool lowPower = false;
  if (chosen.DelayInSeconds == 0 && (g.Options & kLowPowerMode)) {
    platform::MessageBox("Slow I/O Scanning",
                         "Low power mode is selected.  Inputs will be modified to operate with a 1 second debounce "
                         "time.",
                         platform::MsgIcon::Error, platform::mbOK);
    lowPower = true;
  }

  // Where the chosen levels lie in the point's raw range before the change.
  // An empty range places them nowhere: both alarms count as off.
  float hi = 1.0f, lo = 0.0f;
  const int span = p.RawAtMax - p.RawAtMin;
  if (span != 0) {
    hi = float(SensorForm->HighSetpoint - p.RawAtMin) / float(span);
    lo = float(SensorForm->LowSetpoint - p.RawAtMin) / float(span);
  }
  if (hi > 0.99f && lo < 0.01f) {
    hi = 1.0f;
    lo = 0.0f;
  } else {
    if (hi < 0.01f) hi = 0.75f;
    if (lo > 0.99f) lo = 0.25f;
  }

  p.ApplySensor(chosen);
  p.HighRawLimit = SensorForm->HighSetpoint;
  p.LowRawLimit = SensorForm->LowSetpoint;
  p.Enabled = 1;
  SetpointsToRaw();

  if (!(p.HighRawLimit <= p.RawAtMax && p.LowRawLimit >= p.RawAtMin && p.HighRawLimit > p.LowRawLimit)) {
    // Re-placed at the same fractions of the new range, each step in
    // single precision.
    const float steps = float(p.RawAtMax - p.RawAtMin + 1);
    p.HighRawLimit = int(std::trunc(float(float(p.RawAtMin) + float(hi * steps))));
    p.LowRawLimit = int(std::trunc(float(float(p.RawAtMin) + float(lo * steps))));
    p.HighLimit = int(std::trunc(
        float(float(p.EngMin) + float(p.Factor * float(p.HighRawLimit - p.RawAtMin + 1)))));
    p.LowLimit = int(std::trunc(
        float(float(p.EngMin) + float(p.Factor * float(p.LowRawLimit - p.RawAtMin + 1)))));
  }
  p.HighRawReset = p.HighRawLimit - p.HysteresisCounts;
  p.LowRawReset = p.LowRawLimit + p.HysteresisCounts;
  if (lowPower) {
    p.DebounceOn = 1;
    p.DebounceOff = 1;
    p.DebounceInSeconds = 1;
  }
  EncodeSelected();

  if (g.AckInput == n && p.SensorIndex != kAcknowledgeSensor) g.AckInput = 0;
  if ((g.ShiftInput & 0x7F) == n && p.SensorIndex != kShiftChangeSensor) g.ShiftInput = 0;
  if (p.SensorIndex == kAcknowledgeSensor) g.AckInput = n;
  if (p.SensorIndex == kShiftChangeSensor) g.ShiftInput = n;
  g.Encode(&MainForm().Changed);
}

// ---------------------------------------------------------------------------
// Wiring

void TFrameAlarmList::ShowWiring() {
  struct Terminals {
    vcl::TImage* signal;
    vcl::TImage* second;  // the common terminal, or the minus terminal of a current loop
  };
  auto copy = [](vcl::TImage* to, const vcl::TImage* from) {
    const QImage picture = from->Picture();
    to->Draw([&picture](vcl::TCanvas& c) { c.Painter()->drawImage(0, 0, picture); });
  };
  for (vcl::TImage* w : {Wire7n, Wire8n, Wire9n, Wire10n, WireGnd1, WireGnd2}) w->Hide();
  vcl::TImage* signalWires[10] = {Wire1, Wire2, Wire3, Wire4, Wire5, Wire6, Wire7p, Wire8p, Wire9p, Wire10p};
  vcl::TImage* minus[4] = {Wire7n, Wire8n, Wire9n, Wire10n};
  for (int i = 0; i < 10; ++i) {
    const AlarmDbaseObject& p = *Point(i);
    Terminals t{signalWires[i], i < 3 || (i >= 6 && i < 8) ? WireGnd1 : WireGnd2};
    if (i >= 6 && p.Type == PointType::CurrentLoop) t.second = minus[i - 6];
    const bool inUse = p.Enabled == 1 || p.Type == PointType::PushButton || p.Type == PointType::ShiftToggle;
    if (i == SelectedInput) {
      const vcl::TImage* picture = inUse ? WireSelected : WireDisabled;
      copy(t.signal, picture);
      copy(t.second, picture);
      t.signal->Show();
      t.second->Show();
    } else if (inUse) {
      copy(t.signal, WireConnected);
      if (!t.second->Visible()) copy(t.second, WireConnected);
      t.signal->Show();
      t.second->Show();
    } else {
      t.signal->Hide();
    }
  }
}

}  // namespace rb7
