#include "rb7/shell/Connectframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cctype>

#include "platform/core/FileNames.h"
#include "platform/core/Prompt.h"
#include "rb7/shell/Main.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using binding::BindTo;
using vcl::AddGroupButton;

// ---------------------------------------------------------------------------
// Rules of the displays

MonitorCellColours InputCellColours(const std::string& status) {
  if (status.find(" Alarming") != std::string::npos) return {vcl::clRed, vcl::clWhite};
  if (status.find(" Acked") != std::string::npos) return {vcl::RGB(247, 255, 79), vcl::clBlack};
  if (status.find(" Invalid") != std::string::npos) return {vcl::RGB(128, 128, 128), vcl::clYellow};
  return {vcl::clBtnFace, vcl::clWindowText};
}

MonitorCellColours OutputCellColours(const std::string& status) {
  if (status.find("On") != std::string::npos) return {vcl::RGB(247, 255, 79), vcl::clWindowText};
  return {vcl::clBtnFace, vcl::clWindowText};
}

const std::string& LedPatternDescription(int item) {
  static const std::string kTexts[kLedPatternItems + 1] = {
      "Press the 'Read' button to synchronize with an attached unit or select a mode on the left to preview the "
      "LED patterns.",
      "Unit is in a low power state with the indicators off.  Press the small green button on the top corner to "
      "briefly enable the indicators.",
      "Hardware failure in wireless circuits.",
      "No SIM is installed.",
      "Cannot register with a wireless service.",
      "Wireless signal cannot be found.",
      "Phone has not been activated and there is no wireless signal.",
      "Signal is good but the phone has not been activated with the wireless carrier.",
      "Phone has not been activated and is outside the carrier's 'home' area.",
      "Phone is working but the unit is located outside the carrier's 'home' area.  Roaming charges may be "
      "incured.",
      "Signal strength is indicated by the SIGNAL LEDs.",
      "An outgoing call is being initiated.",
      "An incoming call has been detected.",
      "Device is busy with an incoming or outgoing call."};
  static const std::string kNone;
  return item >= -1 && item < kLedPatternItems ? kTexts[item + 1] : kNone;
}

LedColours LedColoursAt(int item, int t) {
  using namespace vcl;
  const bool flash = t % 4 < 2;
  const TColor off = clBlack;
  auto flashing = [&](TColor c) { return flash ? c : off; };
  LedColours c{off, off, {off, off, off, off}};
  auto signal = [&](TColor s13, TColor s4) { c.signal = {s13, s13, s13, s4}; };
  if (item < 0 || item >= kLedPatternItems) return c;
  c.run = item == 0 ? (t % 8 == 0 ? clLime : off) : flashing(clLime);
  switch (item) {
    case 1:
      c.phone = clRed;
      c.signal[(t / 8) % 4] = clRed;
      break;
    case 2: signal(clYellow, off); break;
    case 3: c.phone = clRed; signal(clYellow, clYellow); break;
    case 4: c.phone = clRed; signal(flashing(clRed), flashing(clRed)); break;
    case 5: c.phone = flashing(clRed); signal(clYellow, clYellow); break;
    case 6: c.phone = flashing(clLime); signal(clLime, off); break;
    case 7: c.phone = flashing(clYellow); signal(clLime, off); break;
    case 8: c.phone = clYellow; signal(clLime, off); break;
    case 9: c.phone = clLime; signal(clLime, off); break;
    case 10:
    case 11:
    case 12: c.phone = flash ? clLime : clRed; signal(clLime, off); break;
    default: break;
  }
  return c;
}

namespace {

vcl::TGroupBox* Group(QWidget* parent, QLayout* into, const char* name, const char* caption) {
  auto* box = new vcl::TGroupBox(parent, name, caption);
  new QHBoxLayout(box);
  into->addWidget(box);
  return box;
}

vcl::TShape* Light(QWidget* parent, const char* name, int size) {
  auto* s = new vcl::TShape(parent, name);
  s->setFixedSize(size, size);
  s->SetShape(vcl::stRoundRect);
  s->Brush().Color = vcl::clBlack;
  return s;
}

void Paint(vcl::TShape* shape, vcl::TColor color) {
  if (shape->Brush().Color == color) return;
  shape->Brush().Color = color;
  shape->update();
}

// A shape of the engine's view: its brush colour.
void BindShape(ViewShape& view, vcl::TShape* shape) {
  BindTo(view.BrushColor, [shape] { return shape->Brush().Color; },
         [shape](const uint32_t& c) { Paint(shape, c); });
}

void BindText(ViewText& view, vcl::TLabel* label) {
  BindTo(view.Caption, [label] { return label->Caption(); }, [label](const std::string& t) { label->SetCaption(t); });
}

void BindGauge(ViewGauge& view, vcl::TCGauge* g) {
  BindTo(view.Left, [g] { return g->Left(); }, [g](const int& x) { g->move(x, g->y()); });
  BindTo(view.MaxValue, [g] { return g->MaxValue(); }, [g](const int& m) { g->SetMaxValue(m); });
  BindTo(view.Progress, [g] { return g->Progress(); }, [g](const int& p) { g->SetProgress(p); });
  binding::BindVisibleEnabled(&view.Visible, nullptr, g);
  BindTo(view.ForeColor, [g] { return g->ForeColor(); }, [g](const uint32_t& c) { g->SetForeColor(c); });
}

void BindPanel(ViewPanel& view, vcl::TControl* c) {
  binding::BindVisibleEnabled(&view.Visible, nullptr, c);
  BindTo(view.Height, [c] { return c->Height(); }, [c](const int& h) {
    if (h > 0) c->Widget()->setFixedHeight(h);
  });
}

template <class Button>
void BindButton(ViewButton& view, Button* b) {
  BindTo(view.Caption, [b] { return b->Caption(); }, [b](const std::string& t) { b->SetCaption(t); });
  binding::BindVisibleEnabled(nullptr, &view.Enabled, b);
}

void BindEdit(ViewEdit& view, vcl::TMaskEdit* e) {
  BindTo(view.Text, [e] { return e->Text(); }, [e](const std::string& t) { e->SetText(t); });
  binding::BindVisibleEnabled(nullptr, &view.Enabled, e);
}

void BindPicker(ViewDateTime& view, vcl::TDateTimePicker* p) {
  BindTo(view.DateTime, [p] { return p->DateTime(); }, [p](const platform::TDateTime& v) { p->SetDateTime(v); });
}

void LimitToCentury(vcl::TDateTimePicker* p) {
  p->SetMinDate(platform::EncodeDate(2000, 1, 1));
  p->SetMaxDate(platform::EncodeDate(2099, 12, 31));
}

}  // namespace

// ---------------------------------------------------------------------------
// Building

TFrameConnect::TFrameConnect(QWidget* parent) : TFrame(parent, "ConnectView") {
  auto* layout = new QVBoxLayout(this);
  BuildTopPanel();
  ConnectPageControl = new vcl::TPageControl(this, "ConnectPageControl");
  layout->addWidget(ConnectPageControl, 1);
  BuildProgramPage();
  BuildCellphonePage();
  BuildClockPage();
  BuildMonitorPage();
  BuildEventLogPage();
  AdvancedTabSheet = new vcl::TTabSheet(ConnectPageControl, "AdvancedTabSheet", "Advanced");
  LogListBox = new vcl::TListBox(this, "LogBox");
  LogListBox->setFixedSize(741, 49);
  layout->addWidget(LogListBox);
  logList_ = std::make_unique<binding::ListBoxLog>(LogListBox);
  ConnectPageControl->OnChange = vcl::Bind(this, &TFrameConnect::ConnectPageControlChange);
  BindEngineControls();

  // As the view starts.
  InputGrid->SetRow(1);
  AdvancedTabSheet->SetTabVisible(false);
  ClockEdited = false;
  TimeOfDayTimer->SetEnabled(false);
  ConnectPageControl->SetActivePage(ProgramTabSheet);
  EventSelectBox->SetItemIndex(0);
  CommLabel->SetCaption(" ");
  CommLabel->Font().SetColor(vcl::clWindowText);
  CommLabel->Font().SetStyle(0);
  LedText->SetCaption(LedPatternDescription(-1));
  for (vcl::TShape* s : {LedRun, LedPhone, LedRssi1, LedRssi2, LedRssi3, LedRssi4}) Paint(s, vcl::clBlack);
  ModuleStatus->Lines().Clear();
}

TFrameConnect::~TFrameConnect() = default;

void TFrameConnect::BuildTopPanel() {
  auto* top = new vcl::TPanel(this, "TopPanel");
  auto* row = new QHBoxLayout(top);
  PortSelectBox = new vcl::TComboBox(top, "PortSelectBox");
  PortSelectBox->SetDropDownCount(25);
  PortSelectBox->SetHint("Select the serial port connected to the Rb7");
  PortSelectBox->SetAccessibleCaption("Serial port");
  for (int n = 1; n <= 20; ++n) PortSelectBox->Items().Add(PortItemText(n));
  row->addWidget(PortSelectBox);
  CommLabel = new vcl::TLabel(top, "CommLabel", " ");
  row->addWidget(CommLabel);
  ModemEdit = new vcl::TEdit(top, "ModemEdit");
  ModemEdit->Hide();
  auto* device = new vcl::TGroupBox(top, "DeviceBox", "Device:");
  auto* grid = new QGridLayout(device);
  auto text = [&](int r, const char* caption, const char* name) {
    grid->addWidget(new vcl::TLabel(device, std::string(name) + "Label", caption), r, 0);
    auto* l = new vcl::TLabel(device, name, "");
    grid->addWidget(l, r, 1);
    return l;
  };
  SerialNoText = text(0, "Serial No:", "SerialNoText");
  HardwareText = text(1, "Hardware:", "HardwareText");
  FirmwareText = text(2, "Firmware:", "FirmwareText");
  row->addStretch(1);
  row->addWidget(device);
  static_cast<QVBoxLayout*>(layout())->addWidget(top);
  PortSelectBox->OnChange = vcl::Bind(this, &TFrameConnect::PortSelectBoxChange);
}

void TFrameConnect::BuildProgramPage() {
  ProgramTabSheet = new vcl::TTabSheet(ConnectPageControl, "ProgramTabSheet", "Database / Voices");
  auto* page = new QVBoxLayout(ProgramTabSheet);
  auto* boxes = new QHBoxLayout;
  page->addLayout(boxes);
  auto* database = Group(ProgramTabSheet, boxes, "DatabaseGroup", "Database");
  WriteConfigBtn = AddGroupButton(database, "WriteConfigBtn", "Write", "Send this database to the Rb7");
  ReadConfigBtn = AddGroupButton(database, "ReadConfigBtn", "Read", "Retrieve a database from the Rb7");
  auto* voices = Group(ProgramTabSheet, boxes, "VoicesGroup", "Recorded Voices");
  WriteVoiceBtn = AddGroupButton(voices, "WriteVoiceBtn", "Write", "Send a file of recorded voice messages to the Rb7");
  ReadVoiceBtn = AddGroupButton(voices, "ReadVoiceBtn", "Read", "Retrieve the recorded voice messages from the Rb7");
  auto* vocab = Group(ProgramTabSheet, boxes, "VocabularyGroup", "Vocabulary");
  WriteVocabBtn = AddGroupButton(vocab, "WriteVocabBtn", "Write", "Resend the factory vocabulary file to the Rb7");
  BadBlkPanel = new vcl::TPanel(vocab, "BadBlkPanel");
  auto* bad = new QGridLayout(BadBlkPanel);
  BadBlockBtn = new vcl::TButton(BadBlkPanel, "BadBlockBtn", "Bad");
  bad->addWidget(BadBlockBtn, 0, 0, 2, 1);
  bad->addWidget(new vcl::TLabel(BadBlkPanel, "BadLabel", "Bad:"), 0, 1);
  CountBad = new vcl::TLabel(BadBlkPanel, "CountBad", "");
  bad->addWidget(CountBad, 0, 2);
  bad->addWidget(new vcl::TLabel(BadBlkPanel, "GarbageLabel", "Grbg:"), 1, 1);
  CountGarbage = new vcl::TLabel(BadBlkPanel, "CountGarbage", "");
  bad->addWidget(CountGarbage, 1, 2);
  vocab->layout()->addWidget(BadBlkPanel);
  BadBlkPanel->Hide();
  XferProgressBar = new vcl::TCGauge(ProgramTabSheet, "XferProgressBar");
  XferProgressBar->SetMinValue(0);
  XferProgressBar->SetMaxValue(255);
  QFont bold = XferProgressBar->font();
  bold.setBold(true);
  XferProgressBar->setFont(bold);
  XferProgressBar->Hide();
  page->addWidget(XferProgressBar);
  page->addStretch(1);

  WriteConfigBtn->OnClick = vcl::Bind(this, &TFrameConnect::WriteConfigBtnClick);
  ReadConfigBtn->OnClick = vcl::Bind(this, &TFrameConnect::ReadConfigBtnClick);
  WriteVoiceBtn->OnClick = vcl::Bind(this, &TFrameConnect::WriteVoiceBtnClick);
  ReadVoiceBtn->OnClick = vcl::Bind(this, &TFrameConnect::ReadVoiceBtnClick);
  WriteVocabBtn->OnClick = vcl::Bind(this, &TFrameConnect::WriteVocabBtnClick);
  BadBlockBtn->OnClick = vcl::Bind(this, &TFrameConnect::BadBlockBtnClick);
}

void TFrameConnect::BuildCellphonePage() {
  CellphoneTabSheet = new vcl::TTabSheet(ConnectPageControl, "CellphoneTabSheet", "Cellphone");
  auto* page = new QHBoxLayout(CellphoneTabSheet);
  auto* left = new QVBoxLayout;
  page->addLayout(left, 1);
  WirelessConfigBtn = new vcl::TButton(CellphoneTabSheet, "WirelessConfigBtn", "Read");
  WirelessConfigBtn->SetHint("Fetch the status of the wireless connection");
  left->addWidget(WirelessConfigBtn, 0, Qt::AlignLeft);
  StatusPanel = new vcl::TPanel(CellphoneTabSheet, "StatusPanel");
  auto* status = new QVBoxLayout(StatusPanel);
  ModuleStatus = new vcl::TRichEdit(StatusPanel, "ModuleStatus");
  ModuleStatus->SetReadOnly(true);
  ModuleStatus->setFont(QFont("Courier New"));
  ModuleStatus->setLineWrapMode(QTextEdit::NoWrap);
  status->addWidget(ModuleStatus, 1);
  PhoneNumPanel = new vcl::TPanel(StatusPanel, "PhoneNumPanel");
  auto* phone = new QGridLayout(PhoneNumPanel);
  auto number = [&](int r, const char* name, const char* caption, const char* hint) {
    auto* e = new vcl::TMaskEdit(PhoneNumPanel, name);
    e->SetEditMask("!\\(999\\)999-9999;0;_");
    e->SetMaxLength(13);
    e->setFont(QFont("Courier"));
    e->SetHint(hint);
    auto* label = new vcl::TLabel(PhoneNumPanel, std::string(name) + "Label", caption);
    label->SetFocusControl(e);
    phone->addWidget(label, r, 0);
    phone->addWidget(e, r, 1);
    e->OnChange = vcl::Bind(this, &TFrameConnect::CellMinEditChange);
    e->OnKeyPress = vcl::Bind(this, &TFrameConnect::CellMinEditKeyPress);
    return e;
  };
  CellMinEdit = number(0, "CellMinEdit", "New MIN", "Enter the assigned 10 digit Mobile Identification Number");
  CellMdnEdit = number(1, "CellMdnEdit", "New MDN", "Enter the assigned 10 digit Mobile Directory Number");
  WriteMinBtn = new vcl::TButton(PhoneNumPanel, "WriteMinBtn", "Write");
  WriteMinBtn->SetHint("Write the new MIN and MDN to the Rb7");
  WriteMinBtn->SetEnabled(false);
  phone->addWidget(WriteMinBtn, 0, 2, 2, 1);
  status->addWidget(PhoneNumPanel);
  PhoneNumPanel->Hide();
  left->addWidget(StatusPanel, 1);
  WriteProgress = new vcl::TCGauge(CellphoneTabSheet, "WriteProgress");
  WriteProgress->SetMinValue(0);
  WriteProgress->SetMaxValue(120);
  WriteProgress->Hide();
  left->addWidget(WriteProgress);

  IndicatorPanel = new vcl::TPanel(CellphoneTabSheet, "IndicatorPanel");
  auto* indicators = new QHBoxLayout(IndicatorPanel);
  LedPattern = new vcl::TRadioGroup(IndicatorPanel, "LedPattern", "Indicator Reference");
  for (const char* item :
       {"Low Power State", "Hardware Failure", "Invalid SIM", "Not Regsitered", "No Signal",
        "Invalid MIN, Not Registered", "Invalid MIN, Registered", "Invalid MIN, Roaming", "Roaming", "Operation Good",
        "Starting a Call", "Ringing", "Call in Progress"})
    LedPattern->Items().Add(item);
  LedPattern->SetItemIndex(-1);
  indicators->addWidget(LedPattern);
  auto* picture = new QVBoxLayout;
  LedImage = new vcl::TImage(IndicatorPanel, "LedImage", 120, 60);
  LedImage->Draw([](vcl::TCanvas& canvas) {
    canvas.Brush.Color = vcl::clGray;
    canvas.FillRect({0, 0, 120, 60});
  });
  picture->addWidget(LedImage);
  // The six lights lie on the device picture: Run, Phone and the four
  // signal lights.
  auto* lights = new QHBoxLayout(LedImage);
  lights->setContentsMargins(8, 20, 8, 20);
  LedRun = Light(LedImage, "LedRun", 12);
  LedPhone = Light(LedImage, "LedPhone", 12);
  LedRssi1 = Light(LedImage, "LedRssi1", 12);
  LedRssi2 = Light(LedImage, "LedRssi2", 12);
  LedRssi3 = Light(LedImage, "LedRssi3", 12);
  LedRssi4 = Light(LedImage, "LedRssi4", 12);
  for (vcl::TShape* s : {LedRun, LedPhone, LedRssi1, LedRssi2, LedRssi3, LedRssi4}) lights->addWidget(s);
  LedText = new vcl::TLabel(IndicatorPanel, "LedText", "");
  LedText->setWordWrap(true);
  picture->addWidget(LedText, 1);
  indicators->addLayout(picture, 1);
  page->addWidget(IndicatorPanel, 1);
  IndicatorPanel->Hide();

  LedDisplayTimer = new vcl::TTimer(this, "LedDisplayTimer");
  LedDisplayTimer->SetInterval(125);
  LedDisplayTimer->OnTimer = vcl::Bind(this, &TFrameConnect::LedDisplayTimerTimer);
  LedDisplayTimer->SetEnabled(true);

  WirelessConfigBtn->OnClick = vcl::Bind(this, &TFrameConnect::WirelessConfigBtnClick);
  WriteMinBtn->OnClick = vcl::Bind(this, &TFrameConnect::WriteMinBtnClick);
  LedPattern->OnClick = vcl::Bind(this, &TFrameConnect::LedPatternClick);
}

void TFrameConnect::BuildClockPage() {
  ClockTabSheet = new vcl::TTabSheet(ConnectPageControl, "ClockTabSheet", "Device Settings");
  auto* page = new QHBoxLayout(ClockTabSheet);
  auto* clock = new vcl::TGroupBox(ClockTabSheet, "ClockGroup", "Clock");
  auto* grid = new QGridLayout(clock);
  SysDate = new vcl::TDateTimePicker(clock, "SysDate", vcl::dtkDate);
  SysTime = new vcl::TDateTimePicker(clock, "SysTime", vcl::dtkTime);
  SysDate->SetAccessibleCaption("Date");
  SysTime->SetAccessibleCaption("Time");
  LimitToCentury(SysDate);
  LimitToCentury(SysTime);
  grid->addWidget(SysDate, 0, 0, 1, 3);
  grid->addWidget(SysTime, 1, 0, 1, 3);
  ClockReadBtn = new vcl::TButton(clock, "ClockReadBtn", "Read");
  ClockWriteBtn = new vcl::TButton(clock, "ClockWriteBtn", "Write");
  ClockInitBtn = new vcl::TButton(clock, "ClockInitBtn", "PC Time");
  grid->addWidget(ClockReadBtn, 2, 0);
  grid->addWidget(ClockWriteBtn, 2, 1);
  grid->addWidget(ClockInitBtn, 2, 2);
  // The two groups keep the height their controls need, at the top of the
  // page.
  page->addWidget(clock, 0, Qt::AlignTop);
  auto* refresh = new vcl::TGroupBox(ClockTabSheet, "RefreshGroup", "Refresh");
  auto* r = new QHBoxLayout(refresh);
  r->addWidget(new vcl::TLabel(refresh, "RefreshLabel", "Update Device Information"));
  DeviceInfoButton = new vcl::TButton(refresh, "DeviceInfoButton", "Read");
  r->addWidget(DeviceInfoButton);
  page->addWidget(refresh, 0, Qt::AlignTop);
  page->addStretch(1);
  TimeOfDayTimer = new vcl::TTimer(this, "TimeOfDayTimer");
  TimeOfDayTimer->SetInterval(1000);
  TimeOfDayTimer->SetEnabled(false);
  TimeOfDayTimer->OnTimer = vcl::Bind(this, &TFrameConnect::TimeOfDayTimerTimer);

  ClockReadBtn->OnClick = vcl::Bind(this, &TFrameConnect::ClockReadBtnClick);
  ClockWriteBtn->OnClick = vcl::Bind(this, &TFrameConnect::ClockWriteBtnClick);
  ClockInitBtn->OnClick = vcl::Bind(this, &TFrameConnect::ClockInitBtnClick);
  DeviceInfoButton->OnClick = vcl::Bind(this, &TFrameConnect::DeviceInfoButtonClick);
  SysDate->OnChange = vcl::Bind(this, &TFrameConnect::SysDateChange);
  SysTime->OnChange = vcl::Bind(this, &TFrameConnect::SysTimeChange);
  ClockTabSheet->OnEnter = vcl::Bind(this, &TFrameConnect::ClockTabSheetEnter);
}

void TFrameConnect::BuildMonitorPage() {
  ViewTabSheet = new vcl::TTabSheet(ConnectPageControl, "ViewTabSheet", "Alarm Monitoring");
  auto* page = new QGridLayout(ViewTabSheet);
  MonitorStartBtn = new vcl::TSpeedButton(ViewTabSheet, "MonitorStartBtn", "Start");
  MonitorStartBtn->SetGroupIndex(1);
  MonitorStartBtn->SetAllowAllUp(true);
  MonitorStartBtn->SetHint("Read the alarm status from the Rb7");
  page->addWidget(MonitorStartBtn, 0, 0);
  auto grid = [&](const char* name) {
    auto* g = new vcl::TStringGrid(ViewTabSheet, name);
    g->SetEnabled(false);
    g->SetColor(vcl::clInactiveBorder);
    g->SetDefaultRowHeight(16);
    g->SetDefaultDrawing(false);
    g->SetScrollBars(vcl::sbVertical);
    return g;
  };
  InputGrid = grid("MonitorInputGrid");
  OutputGrid = grid("MonitorOutputGrid");
  page->addWidget(InputGrid, 1, 0, 1, 2);
  page->addWidget(OutputGrid, 2, 0);
  BatteryPanel = new vcl::TPanel(ViewTabSheet, "BatteryPanel");
  auto* battery = new QVBoxLayout(BatteryPanel);
  battery->setSpacing(1);
  BattLevel1 = new vcl::TShape(BatteryPanel, "BattLevel1");
  BattLevel2 = new vcl::TShape(BatteryPanel, "BattLevel2");
  BattLevel3 = new vcl::TShape(BatteryPanel, "BattLevel3");
  BattLevel4 = new vcl::TShape(BatteryPanel, "BattLevel4");
  BattLevel5 = new vcl::TShape(BatteryPanel, "BattLevel5");
  BattLevel6 = new vcl::TShape(BatteryPanel, "BattLevel6");
  for (vcl::TShape* s : {BattLevel1, BattLevel2, BattLevel3, BattLevel4, BattLevel5, BattLevel6}) {
    s->setFixedSize(40, 8);
    s->Brush().Color = vcl::clBtnFace;
    battery->addWidget(s, 0, Qt::AlignHCenter);
  }
  battery->addWidget(new vcl::TLabel(BatteryPanel, "BatteryLabel", "Internal Battery Level"));
  BatteryPanel->Hide();
  page->addWidget(BatteryPanel, 2, 1);
  VersionInfoBox = new vcl::TMemo(ViewTabSheet, "VersionInfoBox");
  VersionInfoBox->SetReadOnly(true);
  page->addWidget(VersionInfoBox, 3, 0, 1, 2);
  inputLink_ = std::make_unique<binding::GridLink>(InputGrid);
  outputLink_ = std::make_unique<binding::GridLink>(OutputGrid);

  MonitorStartBtn->OnClick = vcl::Bind(this, &TFrameConnect::MonitorStartBtnClick);
  InputGrid->OnDrawCell = vcl::Bind(this, &TFrameConnect::MonitorInputGridDrawCell);
  OutputGrid->OnDrawCell = vcl::Bind(this, &TFrameConnect::MonitorOutputGridDrawCell);
}

void TFrameConnect::BuildEventLogPage() {
  EventLogTabSheet = new vcl::TTabSheet(ConnectPageControl, "EventLogTabSheet", "Event Logger");
  auto* page = new QVBoxLayout(EventLogTabSheet);
  auto* row = new QHBoxLayout;
  page->addLayout(row);
  EventSelectBox = new vcl::TComboBox(EventLogTabSheet, "EventSelectBox");
  for (const char* item : {"Today's Events", "Events within 7 Days", "Events this Month", "All Events"})
    EventSelectBox->Items().Add(item);
  EventSelectBox->SetHint("Select the time frame of event logs being retrieved");
  EventSelectBox->SetAccessibleCaption("Events to read");
  row->addWidget(EventSelectBox);
  auto button = [&](const char* name, const char* caption, const char* hint) {
    auto* b = new vcl::TButton(EventLogTabSheet, name, caption);
    b->SetHint(hint);
    row->addWidget(b);
    return b;
  };
  ReadEventLogBtn = button("ReadEventLogBtn", "Read     ", "Read the event logs from the Rb7");
  SaveEventLogBtn = button("SaveEventLogBtn", "  Save", "Save the received event logs to a text file");
  EraseEventLogBtn = button("EraseEventLogBtn", " Erase", "Erase all event logs from the Rb7");
  row->addStretch(1);
  EventLogMemo = new vcl::TRichEdit(EventLogTabSheet, "EventLogMemo");
  EventLogMemo->setFont(QFont("Courier New"));
  EventLogMemo->SetScrollBars(vcl::ssBoth);
  EventLogMemo->setLineWrapMode(QTextEdit::NoWrap);
  page->addWidget(EventLogMemo, 1);

  ReadEventLogBtn->OnClick = vcl::Bind(this, &TFrameConnect::ReadEventLogBtnClick);
  SaveEventLogBtn->OnClick = vcl::Bind(this, &TFrameConnect::SaveEventLogBtnClick);
  EraseEventLogBtn->OnClick = vcl::Bind(this, &TFrameConnect::EraseEventLogBtnClick);
}

void TFrameConnect::BindEngineControls() {
  ProgramView& view = *this;
  // The engine reads whether the view is the one the main window shows.
  BindTo(view.Visible, [this] { return !isHidden(); }, [this](const bool& on) { setVisible(on); });
  BindTo(view.CommLabel.Caption, [this] { return CommLabel->Caption(); },
         [this](const std::string& t) { CommLabel->SetCaption(t); });
  BindTo(view.CommLabel.FontColor, [this] { return CommLabel->Font().Color(); },
         [this](const uint32_t& c) { CommLabel->Font().SetColor(c); });
  BindTo(view.CommLabel.Bold, [this] { return (CommLabel->Font().Style() & vcl::fsBold) != 0; },
         [this](const bool& on) { CommLabel->Font().SetStyle(on ? vcl::fsBold : 0); });
  BindGauge(view.XferProgressBar, XferProgressBar);
  BindGauge(view.WriteProgress, WriteProgress);
  versionLines_ = std::make_unique<binding::ControlLines>(VersionInfoBox->Lines());
  view.VersionInfoBox.Bind(versionLines_.get());
  BindText(view.SerialNoText, SerialNoText);
  BindText(view.HardwareText, HardwareText);
  BindText(view.FirmwareText, FirmwareText);
  BindText(view.CountBad, CountBad);
  BindText(view.CountGarbage, CountGarbage);
  BindTo(view.PortSelectBox.ItemIndex, [this] { return PortSelectBox->ItemIndex(); },
         [this](const int& i) { PortSelectBox->SetItemIndex(i); });
  BindButton(view.MonitorStartBtn, MonitorStartBtn);
  BindPanel(view.BatteryPanel, BatteryPanel);
  BindShape(view.BattLevel1, BattLevel1);
  BindShape(view.BattLevel2, BattLevel2);
  BindShape(view.BattLevel3, BattLevel3);
  BindShape(view.BattLevel4, BattLevel4);
  BindShape(view.BattLevel5, BattLevel5);
  BindShape(view.BattLevel6, BattLevel6);
  BindTo(view.ModuleStatus, [this] { return ModuleStatus->Text(); },
         [this](const std::string& t) { ModuleStatus->SetText(t); });
  BindEdit(view.CellMinEdit, CellMinEdit);
  BindEdit(view.CellMdnEdit, CellMdnEdit);
  BindButton(view.WriteMinBtn, WriteMinBtn);
  BindPanel(view.PhoneNumPanel, PhoneNumPanel);
  BindPanel(view.StatusPanel, StatusPanel);
  BindPanel(view.IndicatorPanel, IndicatorPanel);
  // Choosing the item shows its description.
  BindTo(view.LedPattern.ItemIndex, [this] { return LedPattern->ItemIndex(); },
         [this](const int& i) {
           LedPattern->SetItemIndex(i);
           LedPatternClick(LedPattern);
         });
  BindTo(view.LedPattern.Visible, [this] { return LedPattern->Visible(); },
         [this](const bool& on) { LedPattern->SetVisible(on); });
  BindTo(view.LedText.Visible, [this] { return LedText->Visible(); },
         [this](const bool& on) { LedText->SetVisible(on); });
  BindPicker(view.SysDate, SysDate);
  BindPicker(view.SysTime, SysTime);
  BindTo(view.EventSelectBox.ItemIndex, [this] { return EventSelectBox->ItemIndex(); },
         [this](const int& i) { EventSelectBox->SetItemIndex(i); });
  eventLines_ = std::make_unique<binding::ControlLines>(EventLogMemo->Lines());
  view.EventLogMemo.Bind(eventLines_.get());
}

// ---------------------------------------------------------------------------
// Showing the view and the port list

void TFrameConnect::InitializeView() {
  InputGrid->SetColCount(4);
  InputGrid->SetRowCount(13);
  int col = 0;
  for (int w : {56, 128, 120, 1000}) InputGrid->SetColWidths(col++, w);
  col = 0;
  for (const char* title : {" I/O", " Name", " Value", " Status"}) InputGrid->SetCells(col++, 0, title);
  OutputGrid->SetColCount(3);
  OutputGrid->SetRowCount(5);
  col = 0;
  for (int w : {56, 128, 1000}) OutputGrid->SetColWidths(col++, w);
  col = 0;
  for (const char* title : {" I/O", " Name", " Status"}) OutputGrid->SetCells(col++, 0, title);
  MonitorStatusColumn = 3;
  RebuildPortList(1);
}

void TFrameConnect::RebuildPortList(int mode) {
  if (!MainWindow) return;
  TMainForm& main = *MainWindow;
  const int usb = UnitUsbPort;
  const int sel = PortSelectBox->ItemIndex();
  // In mode 0 the lost port is marked while it is the one chosen;
  // otherwise one up to 20 is forgotten here, one above 20 below.
  int lost = main.LostUsbPort;
  if (mode != 1 && lost != usb) {
    if (lost >= 1 && lost <= 20 && lost != sel + 1) main.LostUsbPort = lost = 0;
    else if (lost > 20 && sel != 20) lost = 0;
  }
  vcl::TStrings& items = PortSelectBox->Items();
  items.Clear();
  items.AddStrings(UnitPortLines(usb, lost));
  // The selection to end with; in mode 0 it stays where the user put it
  // unless that line no longer exists.
  int select = sel;
  if (usb > 20) {
    if (mode == 0) main.SerialPortNumber = sel == 20 ? usb : sel + 1;
    else select = main.SerialPortNumber <= 20 ? main.SerialPortNumber - 1 : 20;
  } else if (main.LostUsbPort > 20) {
    if (mode == 1) {
      select = 20;
    } else if (sel != 20) {
      main.LostUsbPort = 0;
      main.SerialPortNumber = sel + 1;
    }
  } else if (mode == 0) {
    // The extra line is gone: the choice falls back to COM 1, which the
    // port the engine opens follows.
    if (sel >= 20 || sel < 0) select = 0;
    main.SerialPortNumber = select + 1;
  } else {
    // No port chosen (0) selects nothing, so the box never shows a port
    // the engine would not open.
    select = main.SerialPortNumber >= 1 && main.SerialPortNumber <= 20 ? main.SerialPortNumber - 1 : -1;
  }
  PortSelectBox->SetItemIndex(select);
}

void TFrameConnect::PortSelectBoxChange(vcl::TObject*) {
  PortIndex = PortSelectBox->ItemIndex();
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ReadConfigBtn, WriteConfigBtn, MonitorStartBtn,
                                                               WriteVocabBtn, ReadVoiceBtn, WriteVoiceBtn})
    c->SetEnabled(true);
  if (MainWindow) MainWindow->PortListChanged = 1;
  RebuildPortList(0);
}

void TFrameConnect::SelectMonitorInputRow(int row) { InputGrid->SetRow(row); }

void TFrameConnect::ConnectionStateChanged(int) {}

void TFrameConnect::ConnectionStateCallback(void* view, int state) {
  if (view) static_cast<TFrameConnect*>(view)->ConnectionStateChanged(state);
}

// ---------------------------------------------------------------------------
// Locking around an operation

void TFrameConnect::DisableUnitOperations() {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{
           ReadConfigBtn, WriteConfigBtn, MonitorStartBtn, WriteVocabBtn, ReadVoiceBtn, WriteVoiceBtn, ReadEventLogBtn,
           EraseEventLogBtn, SaveEventLogBtn, WirelessConfigBtn, WriteMinBtn, ClockReadBtn, ClockWriteBtn,
           ClockInitBtn, PortSelectBox})
    c->SetEnabled(false);
  if (MainWindow) MainWindow->EnableViewSwitching(false);
}

void TFrameConnect::StopMonitorButton() {
  MonitorStartBtn->SetTag(0);
  MonitorStartBtn->SetDown(false);
  MonitorStartBtn->SetCaption("Start");
  if (PgmForm) PgmForm->AbortRequest = 1;
}

void TFrameConnect::EnableUnitOperations() {
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ReadConfigBtn, WriteConfigBtn, MonitorStartBtn})
    c->SetEnabled(true);
  StopMonitorButton();
  for (vcl::TControl* c :
       std::initializer_list<vcl::TControl*>{ReadEventLogBtn, EraseEventLogBtn, SaveEventLogBtn, WirelessConfigBtn})
    c->SetEnabled(true);
  WriteMinBtn->SetCaption("Write");
  CheckMinMdn(CellMinEdit);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{ClockReadBtn, ClockWriteBtn, ClockInitBtn,
                                                               WriteVocabBtn, ReadVoiceBtn, WriteVoiceBtn,
                                                               PortSelectBox})
    c->SetEnabled(true);
  if (MainWindow) MainWindow->EnableViewSwitching(true);
}

// ---------------------------------------------------------------------------
// The operation buttons

void TFrameConnect::StartOperation(int code) {
  if (PgmForm) PgmForm->StartOperation(code);
}

void TFrameConnect::PrepareGauge(vcl::TColor back, vcl::TColor fore, bool full, bool showText) {
  XferProgressBar->SetBackColor(back);
  XferProgressBar->SetForeColor(fore);
  XferProgressBar->SetProgress(full ? XferProgressBar->MaxValue() : XferProgressBar->MinValue());
  XferProgressBar->SetShowText(showText);
}

void TFrameConnect::WriteVocabBtnClick(vcl::TObject*) {
  PrepareGauge(vcl::clBtnFace, vcl::clGreen, false, true);
  StartOperation(opSendVocabulary);
}

void TFrameConnect::WriteVoiceBtnClick(vcl::TObject*) {
  PrepareGauge(vcl::clBtnFace, vcl::clGreen, false, true);
  StartOperation(opSendVoices);
}

void TFrameConnect::WriteConfigBtnClick(vcl::TObject*) {
  PrepareGauge(vcl::clBtnFace, vcl::clGreen, false, false);
  StartOperation(opSendDatabase);
}

void TFrameConnect::ReadVoiceBtnClick(vcl::TObject*) {
  PrepareGauge(vcl::clGreen, vcl::clBtnFace, true, false);
  StartOperation(opReceiveVoices);
}

void TFrameConnect::ReadConfigBtnClick(vcl::TObject*) {
  PrepareGauge(vcl::clGreen, vcl::clBtnFace, true, false);
  if (MainWindow && !MainWindow->SaveChangesBeforeUnitRead()) return;
  StartOperation(opReceiveDatabase);
}

void TFrameConnect::MonitorStartBtnClick(vcl::TObject*) {
  if (MonitorStartBtn->Tag() == 0) {
    MonitorStartBtn->SetTag(1);
    MonitorStartBtn->SetDown(true);
    StartOperation(opMonitor);
    MonitorStartBtn->SetCaption("Stop");
  } else {
    StopMonitorButton();
  }
}

void TFrameConnect::ConnectPageControlChange(vcl::TObject*) {
  if (ConnectPageControl->ActivePage() != ViewTabSheet && MonitorStartBtn->Down()) StopMonitorButton();
  if (ConnectPageControl->ActivePage() == ClockTabSheet) ClockTabSheetEnter(ClockTabSheet);
}

void TFrameConnect::ClockWriteBtnClick(vcl::TObject*) {
  StartOperation(opWriteClock);
  ClockEdited = false;
}

void TFrameConnect::ClockReadBtnClick(vcl::TObject*) {
  StartOperation(opReadClock);
  ClockEdited = false;
}

void TFrameConnect::WirelessConfigBtnClick(vcl::TObject*) { StartOperation(opReadCellularStatus); }

void TFrameConnect::WriteMinBtnClick(vcl::TObject*) {
  if (WriteMinBtn->Caption() == "Write") {
    WriteMinBtn->SetCaption("Abort");
    StartOperation(opWriteMinMdn);
  } else {
    WriteMinBtn->SetCaption("Write");
    if (PgmForm) PgmForm->AbortRequest = 1;
  }
}

void TFrameConnect::ReadEventLogBtnClick(vcl::TObject*) {
  EventLogMemo->Lines().Clear();
  if (PgmForm) PgmForm->LastLogYear = PgmForm->LastLogMonth = PgmForm->LastLogDay = 0;
  StartOperation(opReadEventLog);
}

void TFrameConnect::EraseEventLogBtnClick(vcl::TObject*) { StartOperation(opEraseEventLog); }

void TFrameConnect::DeviceInfoButtonClick(vcl::TObject*) {
  if (PgmForm && !PgmForm->DeviceStatusArmed) StartOperation(opReadDeviceStatus);
}

void TFrameConnect::BadBlockBtnClick(vcl::TObject*) {
  CountBad->SetCaption("7777");
  CountGarbage->SetCaption("8888");
  StartOperation(opReadFlashStatus);
}

void TFrameConnect::SaveEventLogBtnClick(vcl::TObject*) {
  const std::optional<std::string> chosen =
      ChooseEventLogFile(SaveLogDialog, MainWindow ? MainWindow->EventLogPath : std::string());
  if (!chosen) return;
  EventLogMemo->SetPlainText(true);
  const std::string& file = *chosen;
  bool written = true;
  if (platform::OverwriteConfirmed("Save As...", file)) written = EventLogMemo->SaveToFile(file);
  EventLogMemo->SetPlainText(false);
  if (!written) {
    platform::MessageBox("Error", "Cannot create file \"" + file + "\".", platform::MsgIcon::Error, platform::mbOK);
    return;
  }
  if (MainWindow) MainWindow->EventLogPath = platform::FilePathOf(file);
}

// ---------------------------------------------------------------------------
// Clock

void TFrameConnect::SetClockToNow() {
  const platform::TDateTime now = platform::Now();
  SysDate->SetDateTime(now);
  SysTime->SetDateTime(now);
}

void TFrameConnect::ClockTabSheetEnter(vcl::TObject*) {
  if (ClockEdited) return;
  TimeOfDayTimer->SetEnabled(true);
  SetClockToNow();
}

void TFrameConnect::ClockInitBtnClick(vcl::TObject*) {
  ClockEdited = false;
  SetClockToNow();
}

void TFrameConnect::SysDateChange(vcl::TObject*) { ClockEdited = true; }

void TFrameConnect::SysTimeChange(vcl::TObject*) {
  if (SysTime->Focused()) ClockEdited = true;
}

void TFrameConnect::TimeOfDayTimerTimer(vcl::TObject*) {
  if (!ClockEdited) SysTime->SetDateTime(SysTime->DateTime() + 1.0 / 86400.0);
}

// ---------------------------------------------------------------------------
// MIN and MDN

void TFrameConnect::CheckMinMdn(vcl::TMaskEdit* edit) {
  if (!edit->Focused()) return;
  WriteMinBtn->SetEnabled(IsTenDigits(CellMinEdit->Text()) && IsTenDigits(CellMdnEdit->Text()));
}

void TFrameConnect::CellMinEditChange(vcl::TObject* Sender) {
  if (auto* edit = dynamic_cast<vcl::TMaskEdit*>(Sender)) CheckMinMdn(edit);
}

void TFrameConnect::CellMinEditKeyPress(vcl::TObject* Sender, char& Key) {
  auto* edit = dynamic_cast<vcl::TMaskEdit*>(Sender);
  if (!edit || !edit->Focused() || Key != 13) return;
  if (CellMinEdit->Text().size() == 10 && CellMdnEdit->Text().size() == 10 && WriteMinBtn->Enabled())
    WriteMinBtn->SetFocus();
}

// ---------------------------------------------------------------------------
// Indicator reference

void TFrameConnect::LedPatternClick(vcl::TObject*) { LedText->SetCaption(LedPatternDescription(LedPattern->ItemIndex())); }

void TFrameConnect::LedDisplayTimerTimer(vcl::TObject*) {
  LedPreviewTick = (LedPreviewTick + 1) % 32;
  const LedColours c = LedColoursAt(LedPattern->ItemIndex(), LedPreviewTick);
  Paint(LedRun, c.run);
  Paint(LedPhone, c.phone);
  vcl::TShape* signal[] = {LedRssi1, LedRssi2, LedRssi3, LedRssi4};
  for (int i = 0; i < 4; ++i) Paint(signal[i], c.signal[size_t(i)]);
}

// ---------------------------------------------------------------------------
// Monitor grids

void TFrameConnect::DrawMonitorCell(vcl::TStringGrid* grid, int col, int row, const vcl::TRect& rect,
                                    vcl::TGridDrawState state, const MonitorCellColours& colours) {
  vcl::TCanvas* canvas = grid->Canvas();
  if (!canvas) return;
  const std::string text = grid->Cells(col, row);
  if (state & vcl::gdFixed) {
    canvas->Brush.Color = vcl::clBtnFace;
    canvas->FillRect(rect);
    canvas->Pen.Color = vcl::clBtnHighlight;
    canvas->MoveTo(rect.Left, rect.Bottom - 1);
    canvas->LineTo(rect.Left, rect.Top);
    canvas->LineTo(rect.Right - 1, rect.Top);
    canvas->Pen.Color = vcl::clBtnShadow;
    canvas->LineTo(rect.Right - 1, rect.Bottom - 1);
    canvas->LineTo(rect.Left, rect.Bottom - 1);
    canvas->Font.SetColor(vcl::clWindowText);
    canvas->TextOut(rect.Left, rect.Top, text);
    return;
  }
  canvas->Brush.Color = colours.brush;
  canvas->Font.SetColor(colours.font);
  canvas->FillRect(rect);
  canvas->TextOut(rect.Left, rect.Top, text);
}

void TFrameConnect::MonitorInputGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                             vcl::TGridDrawState State) {
  DrawMonitorCell(InputGrid, ACol, ARow, Rect, State, InputCellColours(InputGrid->Cells(MonitorStatusColumn, ARow)));
}

void TFrameConnect::MonitorOutputGridDrawCell(vcl::TObject*, int ACol, int ARow, const vcl::TRect& Rect,
                                              vcl::TGridDrawState State) {
  DrawMonitorCell(OutputGrid, ACol, ARow, Rect, State, OutputCellColours(OutputGrid->Cells(2, ARow)));
}

}  // namespace rb7
