#include "rb7/shell/Sensoreditor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <string>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/database/Utilities.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

TSensorForm* SensorForm = nullptr;

namespace {

constexpr int kNoSetpointLow = 0;
constexpr int kNoSetpointHigh = 4095;
constexpr int kFirstLibrarySensor = 12;  // below: the generic base definitions
constexpr int kFirstUserSensor = 25;     // from here sensors may be deleted
constexpr int kWiringPictureCount = 12;
constexpr char kFiveVoltKind = 'X';

const char* const kHysteresisItems[] = {"1%", "2%", "4%", "5%", "8%", "10%", "12%", "15%", "20%", "25%"};
const char* const kUnitPrefixItems[] = {"", "Thousand", "Million", "Milli-", "Centi-", "Kilo-", "Mega-", "Giga-"};
const char* const kUnitItems[] = {"",       "Amps",   "Barrels", "Cubic Feet", "Cubic Meters", "Cubic Yards",
                                  "Degrees", "Feet",   "Gallons", "Grams",      "Inches",       "KPa",
                                  "Liters",  "Meters", "Pounds",  "PSI",        "RPM",          "Volts",
                                  "Watts",   "Percent", "Parts per Million"};
const char* const kUnitRateItems[] = {"", "per Day", "per Hour", "per Minute", "per Second"};

// The type picture of a type (-1: none).
int TypePicture(int type, int inputKind) {
  switch (type) {
    case 16: case 48: return 0;
    case 32: case 64: return 1;
    case 21: case 176: return 2;
    case 80: return inputKind == kFiveVoltKind ? 3 : 4;
    case 81: return 5;
    default: return -1;
  }
}

std::string FixedText(double v, int decimals) {
  return platform::FloatToStrF(v, platform::FloatFormat::Fixed, 5, decimals < 0 ? 0 : decimals > 18 ? 18 : decimals);
}

// The pictures: a small framed drawing per entry. The type pictures show
// the signal they measure, the wiring pictures the sensor's terminals.
QImage TypeArtwork(int n, bool alarming) {
  QImage image(55, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(alarming ? Qt::darkRed : Qt::darkBlue);
  p.drawRect(0, 0, 54, 29);
  switch (n) {
    case 0: p.drawPolyline(QPolygon({{4, 22}, {18, 22}, {18, 8}, {36, 8}, {36, 22}, {50, 22}})); break;
    case 1: for (int x = 6; x < 50; x += 10) p.drawLine(x, 22, x, 8); break;
    case 2: p.drawEllipse(20, 6, 16, 16); p.drawLine(28, 14, 28, 8); break;
    default: p.drawText(image.rect(), Qt::AlignCenter, n == 5 ? "mA" : n == 3 ? "5 V" : "30 V"); break;
  }
  return image;
}

QImage WiringArtwork(int style) {
  QImage image(kWiringPictureWidth, kWiringPictureHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.drawRect(10, 10, 40, 160);
  const int terminals = WiringTerminalCount(style);
  for (int t = 0; t < terminals; ++t) {
    const int y = WiringTerminalY(t);
    p.drawEllipse(44, y - 4, 8, 8);
    p.drawLine(52, y, 88, y);
  }
  if (style >= 6) p.drawRect(14, 150, 32, 16);  // the second wiring variant
  return image;
}

QImage MarkArtwork(bool alarming) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setBrush(alarming ? Qt::red : Qt::blue);
  p.setPen(Qt::NoPen);
  p.drawEllipse(1, 1, 14, 14);
  return image;
}

void Blank(vcl::TImage* image) {
  image->Draw([](vcl::TCanvas& c) {
    c.Brush.Color = vcl::clBtnFace;
    c.FillRect(vcl::TRect{0, 0, 1000, 1000});
  });
}

void DrawFrom(vcl::TImage* image, const vcl::TImageList& list, int index) {
  Blank(image);
  image->Draw([&](vcl::TCanvas& c) { list.Draw(c, 0, 0, index); });
}

void SetNormal(vcl::TEdit* edit) { edit->Font().SetColor(vcl::clWindowText); }
void SetRed(vcl::TEdit* edit) { edit->Font().SetColor(vcl::clRed); }
bool IsRed(vcl::TEdit* edit) { return edit->Font().Color() == vcl::clRed; }

template <size_t N>
void FillItems(vcl::TComboBox* box, const char* const (&items)[N]) {
  for (const char* item : items) box->Items().Add(item);
}

// Selects entry i of a box, or none when the box has no such entry.
void SelectEntry(vcl::TComboBox* box, int i) { box->SetItemIndex(i >= 0 && i < box->Items().Count() ? i : -1); }

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

const char* InputTypeName(int type) {
  switch (type) {
    case 16: return "Discrete Alarm";
    case 19: return "Pushbutton Switch";
    case 20: return "Toggle Switch";
    case 21: return "Intrusion Detect";
    case 32: return "Watchdog Timer";
    case 48: return "Interval Timer";
    case 64: return "Pulse Totalizer";
    case 80: return "Analog Voltage Input";
    case 81: return "Analog Current Input";
    case 176: return "Time Accumulator";
    default: return nullptr;
  }
}

const char* InputTypeDescription(int type) {
  switch (type) {
    case 16: return "Select this type to create an alarm when an input is active.";
    case 32:
      return "Select this type to monitor periodic events at an input.  An alarm will be generated if the events stop.";
    case 21:
      return "Select this type to create an alarm when an input becomes active after a brief delay. This alarm can "
             "armed and disarmed with a DTMF code.";
    case 48:
      return "Select this type to measure the amount of time an input is active. The timer clears at the start of "
             "each interval.";
    case 64:
      return "Select this type to count the number of times an event has occurred at an input.  Scale this count to "
             "create a measurement.";
    case 176:
      return "Select this type to measure the total amount of time the input is active. The timer pauses when the "
             "input is idle and resumes when it becomes active again.";
    case 19: return "Select this type when attaching to a pushbutton switch to control the device";
    case 20: return "Select this type when attaching to a toggle switch to control the device";
    default: return nullptr;
  }
}

void FillHysteresisBox(vcl::TComboBox* box) { FillItems(box, kHysteresisItems); }

void FillUnitsBoxes(vcl::TComboBox* prefix, vcl::TComboBox* unit, vcl::TComboBox* rate) {
  FillItems(prefix, kUnitPrefixItems);
  FillItems(unit, kUnitItems);
  FillItems(rate, kUnitRateItems);
  // No label of their own names the three parts of a unit (a "Units:"
  // label before them renames the first).
  prefix->SetAccessibleCaption("Units prefix");
  unit->SetAccessibleCaption("Units");
  rate->SetAccessibleCaption("Units per time");
}

void ShowUnits(const SensorObject& sensor, vcl::TComboBox* prefix, vcl::TComboBox* unit, vcl::TComboBox* rate) {
  SelectEntry(prefix, sensor.UnitPrefix);
  SelectEntry(unit, sensor.Unit);
  SelectEntry(rate, sensor.UnitPerTime);
}


int HysteresisEntry(int percent) {
  for (int i = 0; i < int(std::size(kHysteresisSteps)); ++i)
    if (kHysteresisSteps[i] == percent) return i;
  return 0;
}

int WiringTerminalCount(int style) { return 2 + ((style % 6) + 6) % 6; }

int WiringTerminalY(int terminal) { return 22 + terminal * 22; }

TTerminalColumn::TTerminalColumn(QWidget* parent) : QWidget(parent) {}

void TTerminalColumn::Add(QWidget* control) {
  control->setParent(this);
  controls_.push_back(control);
  updateGeometry();
  Place();
}

QSize TTerminalColumn::sizeHint() const {
  int width = 0;
  for (const QWidget* c : controls_) width = std::max(width, c->sizeHint().width());
  return {width, kWiringPictureHeight};
}

bool TTerminalColumn::event(QEvent* e) {
  // A label's new caption asks its parent to lay it out again.
  if (e->type() == QEvent::LayoutRequest) updateGeometry();
  if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize || e->type() == QEvent::Show) Place();
  return QWidget::event(e);
}

void TTerminalColumn::Place() {
  for (size_t t = 0; t < controls_.size(); ++t) {
    const int h = controls_[t]->sizeHint().height();
    controls_[t]->setGeometry(0, WiringTerminalY(int(t)) - h / 2, width(), h);
  }
}

void InputRangeTexts(int type, int inputKind, std::string& low, std::string& high) {
  if (type == 81) {
    low = " 4.0 mA";
    high = "20.0 mA";
  } else if (inputKind == kFiveVoltKind) {
    low = " 0.0 V";
    high = " 5.0 V";
  } else {
    low = " 0.0 V";
    high = "30.0 V";
  }
}

int StoredDelay(const std::string& text, bool seconds, int noNumber) {
  int64_t n = 0;
  if (!platform::TryStrToInt64(text, n)) n = noNumber;
  // The dialog's range is 1-10000 (ms or s); the record holds 16 bits.
  if (n > 10000) n = 10000;
  if (!seconds) n /= 10;
  return n < 1 ? 1 : int(n);
}

// ---------------------------------------------------------------------------
// Creation and loading

TSensorForm::TSensorForm(QWidget* owner) : TForm(owner, "SensorForm") {
  SetCaption("Input Device Selector");
  setFixedSize(509, 590);
  SensorForm = this;

  alarmPictures_ = std::make_unique<vcl::TImageList>(55, 30);
  monitorPictures_ = std::make_unique<vcl::TImageList>(55, 30);
  wiringPictures_ = std::make_unique<vcl::TImageList>(90, 180);
  for (int n = 0; n < 6; ++n) {
    alarmPictures_->Add(TypeArtwork(n, true));
    monitorPictures_->Add(TypeArtwork(n, false));
  }
  for (int n = 0; n < kWiringPictureCount; ++n) wiringPictures_->Add(WiringArtwork(n));

  auto* layout = new QVBoxLayout(this);
  DevicePageControl = new vcl::TPageControl(this, "DevicePageControl");
  GenericSheet = new vcl::TTabSheet(DevicePageControl, "GenericSheet", "Generic Inputs");
  PredefinedSheet = new vcl::TTabSheet(DevicePageControl, "PredefinedSheet", "Predefined Sensors");
  CustomSheet = new vcl::TTabSheet(DevicePageControl, "CustomSheet", "Create New Sensor");
  layout->addWidget(DevicePageControl, 1);
  BuildGenericPage();
  BuildPredefinedPage();
  BuildNewSensorPage();

  layout->addLayout(vcl::OkCancelRow(this, OkBtn, "OkBtn", "OK", CancelBtn));

  OnShow = vcl::Bind(this, &TSensorForm::FormShow);
  OnCloseQuery = [this](vcl::TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnClose = [this](vcl::TObject* s, vcl::TCloseAction& action) { FormClose(s, action); };
  OkBtn->OnClick = vcl::Bind(this, &TSensorForm::OkBtnClick);
  DevicePageControl->OnChange = vcl::Bind(this, &TSensorForm::DevicePageControlChange);
  FormCreate(this);
}

TSensorForm::~TSensorForm() {
  if (SensorForm == this) SensorForm = nullptr;
}

void TSensorForm::BuildGenericPage() {
  auto* grid = new QGridLayout(GenericSheet);
  GenericAlarmList = new vcl::TListBox(GenericSheet, "GenericAlarmList");
  GenericMonitorList = new vcl::TListBox(GenericSheet, "GenericMonitorList");
  GenericControlList = new vcl::TListBox(GenericSheet, "GenericControlList");
  grid->addWidget(new vcl::TLabel(GenericSheet, "GenericAlarmLabel", "Alarming:", GenericAlarmList), 0, 0);
  grid->addWidget(GenericAlarmList, 1, 0);
  grid->addWidget(new vcl::TLabel(GenericSheet, "GenericMonitorLabel", "Monitor Only:", GenericMonitorList), 0, 1);
  grid->addWidget(GenericMonitorList, 1, 1);
  grid->addWidget(new vcl::TLabel(GenericSheet, "GenericControlLabel", "Control Functions:", GenericControlList), 0, 2);
  grid->addWidget(GenericControlList, 1, 2);

  grid->addWidget(new vcl::TLabel(GenericSheet, "GenericSettingsLabel", "Settings:"), 2, 0);
  GenericSensorPanel = new vcl::TPanel(GenericSheet, "GenericSensorPanel");
  grid->addWidget(GenericSensorPanel, 3, 0, 1, 3);
  grid->setRowStretch(3, 1);
  auto* panel = new QGridLayout(GenericSensorPanel);
  InputTypeImage = new vcl::TImage(GenericSensorPanel, "InputTypeImage", 55, 30);
  InputAlarmingImage = new vcl::TImage(GenericSensorPanel, "InputAlarmingImage", 16, 16);
  InputMonitoredImage = new vcl::TImage(GenericSensorPanel, "InputMonitoredImage", 16, 16);
  InputAlarmingImage->Draw([](vcl::TCanvas& c) { c.Painter()->drawImage(0, 0, MarkArtwork(true)); });
  InputMonitoredImage->Draw([](vcl::TCanvas& c) { c.Painter()->drawImage(0, 0, MarkArtwork(false)); });
  GenericDescriptionLabel = new vcl::TLabel(GenericSensorPanel, "GenericDescriptionLabel");
  GenericDescriptionLabel->SetWordWrap(true);
  panel->addWidget(InputTypeImage, 0, 0);
  panel->addWidget(InputAlarmingImage, 0, 1);
  panel->addWidget(InputMonitoredImage, 0, 2);
  panel->addWidget(GenericDescriptionLabel, 0, 3, 1, 3);

  GenericDebounceOn = new vcl::TEdit(GenericSensorPanel, "GenericDebounceOn");
  GenericDebounceOff = new vcl::TEdit(GenericSensorPanel, "GenericDebounceOff");
  GenericDebounceMsec = new vcl::TRadioButton(GenericSensorPanel, "GenericDebounceMsec", "msec");
  GenericDebounceSec = new vcl::TRadioButton(GenericSensorPanel, "GenericDebounceSec", "sec");
  GenericDebounceOffEqOn = new vcl::TCheckBox(GenericSensorPanel, "GenericDebounceOffEqOn", "Off = On");
  panel->addWidget(new vcl::TLabel(GenericSensorPanel, "GenericDebounceOnLabel", "On Delay:", GenericDebounceOn), 1, 0);
  panel->addWidget(GenericDebounceOn, 1, 1, 1, 2);
  panel->addWidget(new vcl::TLabel(GenericSensorPanel, "GenericDebounceOffLabel", "Off Delay:", GenericDebounceOff), 2, 0);
  panel->addWidget(GenericDebounceOff, 2, 1, 1, 2);
  panel->addWidget(GenericDebounceMsec, 1, 3);
  panel->addWidget(GenericDebounceSec, 2, 3);
  panel->addWidget(GenericDebounceOffEqOn, 1, 4);

  GenericAnalogPanel = new vcl::TPanel(GenericSensorPanel, "GenericAnalogPanel");
  panel->addWidget(GenericAnalogPanel, 3, 0, 1, 6);
  BuildAnalogFields(GenericAnalogPanel, "Generic", "GenericDecMin", "GenericDecMax", 5, GenericDecMin, GenericDecMax,
                    GenericInputMin, GenericInputMax, GenericHysteresis);

  GenericUnits0 = new vcl::TComboBox(GenericSensorPanel, "GenericUnits0");
  GenericUnits1 = new vcl::TComboBox(GenericSensorPanel, "GenericUnits1");
  GenericUnits2 = new vcl::TComboBox(GenericSensorPanel, "GenericUnits2");
  FillUnitsBoxes(GenericUnits0, GenericUnits1, GenericUnits2);
  panel->addWidget(new vcl::TLabel(GenericSensorPanel, "GenericUnitsLabel", "Units:", GenericUnits0), 4, 0);
  panel->addWidget(GenericUnits0, 4, 1, 1, 2);
  panel->addWidget(GenericUnits1, 4, 3, 1, 2);
  panel->addWidget(GenericUnits2, 4, 5);

  GenericAlarmList->OnClick = vcl::Bind(this, &TSensorForm::GenericAlarmListClick);
  GenericMonitorList->OnClick = vcl::Bind(this, &TSensorForm::GenericMonitorListClick);
  GenericControlList->OnClick = vcl::Bind(this, &TSensorForm::GenericControlListClick);
  GenericDebounceOn->OnChange = vcl::Bind(this, &TSensorForm::GenericDebounceOnChange);
  GenericDebounceOff->OnChange = vcl::Bind(this, &TSensorForm::GenericDebounceOffChange);
  GenericDebounceMsec->OnClick = vcl::Bind(this, &TSensorForm::GenericDebounceMsecClick);
  GenericDebounceSec->OnClick = vcl::Bind(this, &TSensorForm::GenericDebounceSecClick);
  GenericDebounceOffEqOn->OnClick = vcl::Bind(this, &TSensorForm::GenericDebounceOffEqOnClick);
  GenericDecMin->OnChange = vcl::Bind(this, &TSensorForm::GenericDecMinChange);
  GenericDecMax->OnChange = vcl::Bind(this, &TSensorForm::GenericDecMaxChange);
  GenericHysteresis->OnChange = vcl::Bind(this, &TSensorForm::GenericHysteresisChange);
  for (vcl::TComboBox* box : {GenericUnits0, GenericUnits1, GenericUnits2})
    box->OnChange = vcl::Bind(this, &TSensorForm::GenericUnitsChange);
}

void TSensorForm::BuildAnalogFields(vcl::TPanel* panel, const std::string& prefix, const std::string& minName,
                                    const std::string& maxName, int length, vcl::TEdit*& minimum,
                                    vcl::TEdit*& maximum, vcl::TEdit*& inputMin, vcl::TEdit*& inputMax,
                                    vcl::TComboBox*& hysteresis) {
  auto* grid = new QGridLayout(panel);
  minimum = new vcl::TEdit(panel, minName);
  maximum = new vcl::TEdit(panel, maxName);
  minimum->SetMaxLength(length);
  maximum->SetMaxLength(length);
  inputMin = new vcl::TEdit(panel, prefix + "InputMin");
  inputMax = new vcl::TEdit(panel, prefix + "InputMax");
  inputMin->SetEnabled(false);
  inputMax->SetEnabled(false);
  hysteresis = new vcl::TComboBox(panel, prefix + "Hysteresis");
  FillHysteresisBox(hysteresis);
  grid->addWidget(new vcl::TLabel(panel, prefix + "MinLabel", "Min:"), 0, 1);
  grid->addWidget(new vcl::TLabel(panel, prefix + "MaxLabel", "Max:"), 0, 2);
  grid->addWidget(new vcl::TLabel(panel, prefix + "MeasurementLabel", "Measurement:", minimum), 1, 0);
  grid->addWidget(minimum, 1, 1);
  grid->addWidget(maximum, 1, 2);
  grid->addWidget(new vcl::TLabel(panel, prefix + "InputRangeLabel", "Input Range:", inputMin), 2, 0);
  // The row's label names its minimum; its maximum is named by the row and
  // the "Max:" heading above it.
  maximum->SetAccessibleCaption("Measurement Max");
  inputMax->SetAccessibleCaption("Input Range Max");
  grid->addWidget(inputMin, 2, 1);
  grid->addWidget(inputMax, 2, 2);
  grid->addWidget(new vcl::TLabel(panel, prefix + "HysteresisLabel", "Hysteresis:", hysteresis), 3, 0);
  grid->addWidget(hysteresis, 3, 1);
}

void TSensorForm::BuildPredefinedPage() {
  auto* grid = new QGridLayout(PredefinedSheet);
  CategoryList = new vcl::TListBox(PredefinedSheet, "CategoryList");
  SensorList = new vcl::TListBox(PredefinedSheet, "SensorList");
  grid->addWidget(new vcl::TLabel(PredefinedSheet, "CategoryLabel", "Category:", CategoryList), 0, 0);
  grid->addWidget(CategoryList, 1, 0);
  grid->addWidget(new vcl::TLabel(PredefinedSheet, "SensorNameLabel", "Sensor Name:", SensorList), 0, 1);
  grid->addWidget(SensorList, 1, 1);
  PredefinedSensorSummary = new vcl::TRichEdit(PredefinedSheet, "PredefinedSensorSummary");
  PredefinedSensorSummary->SetReadOnly(true);
  PredefinedSensorSummary->setFrameShape(QFrame::NoFrame);
  // The summary's values stand at the rich edit's tab stops, every half
  // inch, and each of its lines stays one line.
  PredefinedSensorSummary->setTabStopDistance(PredefinedSensorSummary->logicalDpiX() / 2.0);
  PredefinedSensorSummary->setLineWrapMode(QTextEdit::NoWrap);
  PredefinedSensorSummary->document()->setDocumentMargin(2);
  grid->addWidget(PredefinedSensorSummary, 2, 0, 2, 1);
  PredefinedWiringLabel = new vcl::TLabel(PredefinedSheet, "PredefinedWiringLabel", "Wiring:");
  grid->addWidget(PredefinedWiringLabel, 2, 1);
  auto* wiring = new QHBoxLayout;
  PredefinedSensorImage =
      new vcl::TImage(PredefinedSheet, "PredefinedSensorImage", kWiringPictureWidth, kWiringPictureHeight);
  wiring->addWidget(PredefinedSensorImage, 0, Qt::AlignTop);
  auto* terminals = new TTerminalColumn(PredefinedSheet);
  for (int k = 0; k < kSensorLabelCount; ++k) {
    PredefinedSensorTerminal[size_t(k)] =
        new vcl::TLabel(PredefinedSheet, "PredefinedSensorTerminal" + std::to_string(k + 1));
    terminals->Add(PredefinedSensorTerminal[size_t(k)]);
  }
  wiring->addWidget(terminals, 1, Qt::AlignTop);
  grid->addLayout(wiring, 3, 1);
  DeleteBtn = new vcl::TButton(PredefinedSheet, "DeleteBtn", "&Delete");
  DeleteBtn->SetHint("Deletes a sensor that is not being used");
  DeleteBtn->SetEnabled(false);
  grid->addWidget(DeleteBtn, 4, 1, Qt::AlignRight);
  // The wiring column takes what the picture and its labels need; the
  // summary's column the rest, for its longest lines.
  grid->setColumnStretch(0, 1);
  SensorList->setMaximumWidth(kWiringPictureWidth + 90);

  CategoryList->OnClick = vcl::Bind(this, &TSensorForm::CategoryListClick);
  SensorList->OnClick = vcl::Bind(this, &TSensorForm::SensorListClick);
  DeleteBtn->OnClick = vcl::Bind(this, &TSensorForm::DeleteBtnClick);
}

void TSensorForm::FormCreate(vcl::TObject*) {
  WiringStyleTrackBar->SetRange(0, wiringPictures_->Count() - 1);
  CurrentCategory = -1;
  FillCategoryLists();
  FillSensorList(-1);
  FillGenericLists();
  FillBaseTypeList();
  // Inputs whose user sensor has gone from the library lose the reference.
  if (auto* host = dynamic_cast<PgmHost*>(parentWidget())) host->CheckSensorReferences();
  ClearPredefinedView();
  ResetNewSensorPage();
  DevicePageControl->SetActivePage(GenericSheet);
  if (GenericAlarmList->Items().Count() > 0) GenericAlarmList->SetItemIndex(0);
}

void TSensorForm::LoadFromSensor(int index, int n) {
  InputIndex = index;
  if (const SensorObject* s = SensorAt(n)) EditSensor.CopyFrom(*s);
}

void TSensorForm::LoadFromInput(int index) {
  InputIndex = index;
  const AlarmDbaseObject* point = Point(index);
  if (!point) return;
  SensorObject& e = EditSensor;
  e.Index = point->SensorIndex;
  e.PointType = point->Type;
  e.RawMin = point->RawAtMin;
  e.RawMax = point->RawAtMax;
  const double scale = std::pow(10.0, point->Decimals);
  e.EngMin = float(point->EngMin / scale);
  e.EngMax = float(point->EngMax / scale);
  e.UnitPrefix = point->UnitPrefix;
  e.Unit = point->Unit;
  e.UnitPerTime = point->UnitPerTime;
  e.Hysteresis = point->Hysteresis;
  e.AlarmDelay = point->DebounceOn;
  e.NormalDelay = point->DebounceOff;
  e.DelayInSeconds = point->DebounceInSeconds;
  e.Decimals = point->Decimals;
  e.Polarity = point->Polarity;
  e.InputKind = point->InputKind;
  // A sensor number past the library names nothing.
  const SensorObject* library = SensorAt(e.Index);
  e.Name = library ? library->Name : std::string();
  if (library && e.Index >= kFirstLibrarySensor) {
    e.Description = library->Description;
    e.Category = library->Category;
  } else {
    e.Description.clear();
    e.Category = 0;
  }
  LowSetpoint = point->LowRawLimit;
  HighSetpoint = point->HighRawLimit;
}

// ---------------------------------------------------------------------------
// Showing and closing

void TSensorForm::FormShow(vcl::TObject*) {
  vcl::CentreOnOwner(this);
  ClearGenericSelection();
  ClearPredefinedView();
  ResetNewSensorPage();
  if (EditSensor.Index >= kFirstLibrarySensor) {
    DevicePageControl->SetActivePage(PredefinedSheet);
    for (int s = 0; s < kSensorCount; ++s)
      if (const SensorObject* library = SensorAt(s);
          library && !library->Name.empty() && library->Index == EditSensor.Index)
        EditSensor.CopyFrom(*library);
    CurrentCategory = EditSensor.Category;
    FillCategoryLists();
    FillSensorList(CurrentCategory);
    SensorList->SetItemIndex(-1);
    for (int i = 0; i < int(sensorSlots_.size()); ++i)
      if (const SensorObject* s = SensorAt(sensorSlots_[size_t(i)]); s && s->Index == EditSensor.Index) {
        SensorList->SetItemIndex(i);
        break;
      }
    ShowPredefinedSensor();
  } else {
    DevicePageControl->SetActivePage(GenericSheet);
    vcl::TListBox* list = nullptr;
    int entry = -1;
    const bool alarmLevels = LowSetpoint != kNoSetpointLow || HighSetpoint != kNoSetpointHigh;
    switch (EditSensor.PointType) {
      case 16: list = GenericAlarmList; entry = 0; break;
      case 32: list = GenericAlarmList; entry = 1; break;
      case 21: list = GenericAlarmList; entry = 2; break;
      case 48: list = GenericMonitorList; entry = 0; break;
      case 64: list = GenericMonitorList; entry = 1; break;
      case 176: list = GenericMonitorList; entry = 2; break;
      case 80:
        entry = EditSensor.InputKind == kFiveVoltKind ? 3 : 4;
        list = alarmLevels ? GenericAlarmList : GenericMonitorList;
        break;
      case 81:
        entry = 5;
        list = alarmLevels ? GenericAlarmList : GenericMonitorList;
        break;
      case 19: list = GenericControlList; entry = 0; break;
      case 20: list = GenericControlList; entry = 1; break;
      default: break;
    }
    if (list && entry < list->Items().Count()) list->SetItemIndex(entry);
    ShowGenericSettings();
  }
  SetNormal(GenericDebounceOn);
  SetNormal(GenericDebounceOff);
  DeleteBtn->SetEnabled(false);
  OkBtn->SetEnabled(true);
}

void TSensorForm::OkBtnClick(vcl::TObject*) {
  if (DevicePageControl->ActivePage() != GenericSheet) return;
  if (GenericAlarmList->ItemIndex() >= 0) {
    if (LowSetpoint == 0 && (HighSetpoint == 0 || HighSetpoint == kNoSetpointHigh)) {
      LowSetpoint = 1023;
      HighSetpoint = 3071;
    }
  } else if (GenericMonitorList->ItemIndex() >= 0) {
    LowSetpoint = kNoSetpointLow;
    HighSetpoint = kNoSetpointHigh;
  }
}

// A measurement edit marked red: the message that keeps the dialog open.
bool TSensorForm::MeasurementCheck(vcl::TEdit* edit, bool maximum) {
  if (!IsRed(edit)) return true;
  const double read = platform::StrToFloatDef(edit->Text(), 0);
  const double v = std::trunc(read);
  std::string text;
  if (maximum) {
    if (v >= 10000)
      text = "The Maximum Measurement value cannot be greater than 9999";
    else if (v <= -10000)
      text = "The Maximum Measurement value cannot be less than -9999";
    else
      // Also a value that passes once its fraction is cut: the edit is still
      // marked, so the order is what it got wrong.
      text = "The Maximum Measurement value must be greater than the Minimum Measurement value";
  } else {
    if (v >= 10000)
      text = "The Minimum Measurement value cannot be greater than 9999.";
    else if (v <= -10000)
      text = "The Minimum Measurement value cannot be less than -9999";
    else
      text = "The Minimum Measurement value must be less than the Maximum Measurement value";
  }
  platform::MessageBox("Measurement Value", text, platform::MsgIcon::Error, platform::mbOK);
  return false;
}

void TSensorForm::FormCloseQuery(vcl::TObject*, bool& CanClose) {
  if (ModalResult() != vcl::mrOk) return;
  auto refuse = [&](const std::string& caption, const std::string& text) {
    platform::MessageBox(caption, text, platform::MsgIcon::Error, platform::mbOK);
    CanClose = false;
  };
  const int input = InputIndex + 1;
  if (EditSensor.PointType == 81 && input >= 1 && input <= 6) {
    refuse("Input Type",
           "This input does not support the selected type.\nUse inputs 7, 8, 9, or 10 where a current loop is "
           "required.");
    return;
  }
  const GeneralDbaseObject* general = General();
  if (general && EditSensor.Index == kAcknowledgeSensor && general->AckInput != 0 && general->AckInput != input) {
    refuse("Control Function",
           "An acknowledge input is already defined on input " + std::to_string(general->AckInput) + ".");
    return;
  }
  if (general && EditSensor.Index == kShiftChangeSensor && general->ShiftInput != 0 &&
      (general->ShiftInput & 0x7F) != input) {
    refuse("Control Function",
           "A shift input is already defined on input " + std::to_string(general->ShiftInput & 0x7F) + ".");
    return;
  }
  if (!MeasurementCheck(GenericDecMax, true) || !MeasurementCheck(GenericDecMin, false)) CanClose = false;
}

void TSensorForm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  OkBtn->SetEnabled(true);
  SaveBtn->SetEnabled(false);
}

void TSensorForm::DevicePageControlChange(vcl::TObject*) {
  // Raised only by the user's change of page.
  vcl::TTabSheet* page = DevicePageControl->ActivePage();
  const bool selected =
      (page == GenericSheet && (GenericAlarmList->ItemIndex() >= 0 || GenericMonitorList->ItemIndex() >= 0 ||
                                GenericControlList->ItemIndex() >= 0)) ||
      (page == PredefinedSheet && SensorList->ItemIndex() >= 0);
  OkBtn->SetEnabled(selected);
  if (selected)
    OkBtn->SetFocus();
  else
    CancelBtn->SetFocus();
}

// ---------------------------------------------------------------------------
// Generic Inputs

void TSensorForm::FillGenericLists() {
  GenericAlarmList->Items().Clear();
  GenericMonitorList->Items().Clear();
  GenericControlList->Items().Clear();
  alarmSlots_.clear();
  monitorSlots_.clear();
  controlSlots_.clear();
  auto add = [](vcl::TListBox* list, std::vector<int>& entrySlots, const SensorObject& s, int slot) {
    list->Items().Add(s.Name);
    entrySlots.push_back(slot);
  };
  for (int slot = 0; slot < kFirstLibrarySensor; ++slot) {
    const SensorObject* s = SensorAt(slot);
    if (!s || s->Category != 0 || s->Name.empty()) continue;
    switch (s->PointType) {
      case 16: case 21: case 32: add(GenericAlarmList, alarmSlots_, *s, slot); break;
      case 19: case 20: add(GenericControlList, controlSlots_, *s, slot); break;
      case 48: case 64: case 176: add(GenericMonitorList, monitorSlots_, *s, slot); break;
      case 80: case 81:
        add(GenericAlarmList, alarmSlots_, *s, slot);
        add(GenericMonitorList, monitorSlots_, *s, slot);
        break;
      default: break;
    }
  }
  GenericAlarmList->SetItemIndex(-1);
  GenericMonitorList->SetItemIndex(-1);
  GenericControlList->SetItemIndex(-1);
}

int TSensorForm::GenericSlot(vcl::TListBox* list, int entry) const {
  const std::vector<int>& entrySlots =
      list == GenericAlarmList ? alarmSlots_ : list == GenericMonitorList ? monitorSlots_ : controlSlots_;
  return entry >= 0 && entry < int(entrySlots.size()) ? entrySlots[size_t(entry)] : -1;
}

void TSensorForm::ClearGenericSelection() {
  GenericAlarmList->SetItemIndex(-1);
  GenericMonitorList->SetItemIndex(-1);
  GenericControlList->SetItemIndex(-1);
  GenericSensorPanel->SetVisible(false);
}

void TSensorForm::ShowGenericSettings() {
  ClearPredefinedView();
  GenericSensorPanel->SetVisible(true);
  InputAlarmingImage->SetVisible(false);
  InputMonitoredImage->SetVisible(false);
  Blank(InputTypeImage);
  SensorObject& e = EditSensor;
  const int type = e.PointType;
  const int picture = TypePicture(type, e.InputKind);
  if (type == 80 || type == 81) {
    const bool alarming = GenericAlarmList->ItemIndex() >= 0;
    (alarming ? InputAlarmingImage : InputMonitoredImage)->SetVisible(true);
    const std::string what = type == 80 ? "the voltage at an input." : "the current flowing through an input.";
    GenericDescriptionLabel->SetCaption(
        "Select this type to measure " + what +
        (alarming ? "  An alarm is generated if the value exceeds programmed limits."
                  : "  This value can be interrogated or added to Emailed reports."));
    DrawFrom(InputTypeImage, alarming ? *alarmPictures_ : *monitorPictures_, picture);
    GenericAnalogPanel->SetVisible(true);
    std::string low, high;
    InputRangeTexts(type, e.InputKind, low, high);
    GenericInputMin->SetText(low);
    GenericInputMax->SetText(high);
    GenericDecMin->SetText(FixedText(e.EngMin, e.Decimals));
    GenericDecMax->SetText(FixedText(e.EngMax, e.Decimals));
    GenericHysteresis->SetItemIndex(HysteresisEntry(e.Hysteresis));
  } else {
    const char* description = InputTypeDescription(type);
    GenericDescriptionLabel->SetCaption(description ? description : "");
    const bool alarmType = type == 16 || type == 32 || type == 21;
    const bool monitorType = type == 48 || type == 64 || type == 176;
    if (alarmType || monitorType) {
      DrawFrom(InputTypeImage, alarmType ? *alarmPictures_ : *monitorPictures_, picture);
      (alarmType ? InputAlarmingImage : InputMonitoredImage)->SetVisible(true);
    }
    GenericAnalogPanel->SetVisible(false);
  }
  ShowUnits(e, GenericUnits0, GenericUnits1, GenericUnits2);
  const bool control = type == 19 || type == 20;
  GenericDebounceOn->SetEnabled(!control);
  GenericDebounceMsec->SetEnabled(!control);
  GenericDebounceSec->SetEnabled(!control);
  GenericDebounceOffEqOn->SetEnabled(!control);
  ShowDelays(GenericDebounceOn, GenericDebounceOff, GenericDebounceMsec, GenericDebounceSec, GenericDebounceOffEqOn);
  OkBtn->SetEnabled(true);
}

void TSensorForm::GenericListClicked(vcl::TListBox* list) {
  const int slot = GenericSlot(list, list->ItemIndex());
  const SensorObject* s = SensorAt(slot);
  if (!s) return;
  ClearPredefinedView();
  ResetNewSensorPage();
  for (vcl::TListBox* other : {GenericAlarmList, GenericMonitorList, GenericControlList})
    if (other != list) other->SetItemIndex(-1);
  EditSensor.CopyFrom(*s);
  ShowGenericSettings();
}

void TSensorForm::GenericAlarmListClick(vcl::TObject*) { GenericListClicked(GenericAlarmList); }
void TSensorForm::GenericMonitorListClick(vcl::TObject*) { GenericListClicked(GenericMonitorList); }
void TSensorForm::GenericControlListClick(vcl::TObject*) { GenericListClicked(GenericControlList); }

bool TSensorForm::TakeGenericDelay(vcl::TEdit* edit, int& delay) {
  const std::string text = edit->Text();
  if (text.empty()) {
    delay = 1;
    return true;
  }
  if (!CheckIntegerEdit(text, 1, 10000, false)) {
    SetRed(edit);
    return false;
  }
  SetNormal(edit);
  delay = StoredDelay(text, GenericDebounceSec->Checked(), 0);
  return true;
}

void TSensorForm::GenericDebounceOnChange(vcl::TObject*) {
  if (!GenericDebounceOn->Focused()) return;
  if (TakeGenericDelay(GenericDebounceOn, EditSensor.AlarmDelay) && GenericDebounceOffEqOn->Checked()) {
    EditSensor.NormalDelay = EditSensor.AlarmDelay;
    GenericDebounceOff->SetText(GenericDebounceOn->Text());
  }
}

void TSensorForm::GenericDebounceOffChange(vcl::TObject*) {
  if (!GenericDebounceOff->Focused()) return;
  TakeGenericDelay(GenericDebounceOff, EditSensor.NormalDelay);
}

// The shown numbers are taken in the unit now selected; the texts stay.
void TSensorForm::TakeGenericDelaysInUnit() {
  const bool seconds = GenericDebounceSec->Checked();
  EditSensor.DelayInSeconds = seconds ? 1 : 0;
  EditSensor.AlarmDelay = StoredDelay(GenericDebounceOn->Text(), seconds, 0);
  EditSensor.NormalDelay = StoredDelay(GenericDebounceOff->Text(), seconds, 0);
}

void TSensorForm::GenericDebounceMsecClick(vcl::TObject*) {
  if (GenericDebounceMsec->Focused()) TakeGenericDelaysInUnit();
}

void TSensorForm::GenericDebounceSecClick(vcl::TObject*) {
  if (GenericDebounceSec->Focused()) TakeGenericDelaysInUnit();
}

void TSensorForm::ShowDelays(vcl::TEdit* on, vcl::TEdit* off, vcl::TRadioButton* msec, vcl::TRadioButton* sec,
                             vcl::TCheckBox* offEqOn) {
  const SensorObject& e = EditSensor;
  const bool seconds = e.DelayInSeconds != 0;
  (seconds ? sec : msec)->SetChecked(true);
  const int factor = seconds ? 1 : 10;
  on->SetText(std::to_string(e.AlarmDelay * factor));
  off->SetText(std::to_string(e.NormalDelay * factor));
  offEqOn->SetChecked(e.AlarmDelay == e.NormalDelay);
  off->SetEnabled(!offEqOn->Checked() && on->Enabled());
}

void TSensorForm::OffEqOnClicked(vcl::TCheckBox* offEqOn, vcl::TEdit* on, vcl::TEdit* off) {
  if (offEqOn->Checked()) {
    EditSensor.NormalDelay = EditSensor.AlarmDelay;
    off->SetEnabled(false);
    off->SetText(on->Text());
  } else {
    off->SetEnabled(true);
    off->SetText(std::to_string(EditSensor.NormalDelay * (EditSensor.DelayInSeconds ? 1 : 10)));
  }
}

void TSensorForm::GenericDebounceOffEqOnClick(vcl::TObject*) {
  if (GenericDebounceOffEqOn->Focused())
    OffEqOnClicked(GenericDebounceOffEqOn, GenericDebounceOn, GenericDebounceOff);
}

namespace {

bool InMeasurementRange(double v) { return v > -10000 && v < 10000; }

}  // namespace

void TSensorForm::GenericDecMinChange(vcl::TObject*) {
  if (!GenericDecMin->Focused()) return;
  const std::string text = GenericDecMin->Text();
  if (text.empty()) {
    EditSensor.EngMin = 0;
    return;
  }
  const double v = platform::StrToFloatDef(text, 0);
  if (!InMeasurementRange(v)) {
    SetRed(GenericDecMin);
    return;
  }
  EditSensor.EngMin = float(v);
  if (EditSensor.EngMin < EditSensor.EngMax) {
    SetNormal(GenericDecMin);
    if (InMeasurementRange(platform::StrToFloatDef(GenericDecMax->Text(), 0))) SetNormal(GenericDecMax);
  } else {
    SetRed(GenericDecMin);
  }
}

void TSensorForm::GenericDecMaxChange(vcl::TObject*) {
  if (!GenericDecMax->Focused()) return;
  const std::string text = GenericDecMax->Text();
  if (text.empty()) {
    EditSensor.EngMax = 0;
    return;
  }
  const double v = platform::StrToFloatDef(text, 0);
  if (!InMeasurementRange(v)) {
    SetRed(GenericDecMax);
    return;
  }
  EditSensor.EngMax = float(v);
  if (EditSensor.EngMax > EditSensor.EngMin) {
    SetNormal(GenericDecMax);
    if (InMeasurementRange(platform::StrToFloatDef(GenericDecMin->Text(), 0))) SetNormal(GenericDecMin);
  } else {
    SetRed(GenericDecMax);
  }
}

void TSensorForm::GenericHysteresisChange(vcl::TObject*) {
  if (!GenericHysteresis->Focused()) return;
  const int i = GenericHysteresis->ItemIndex();
  EditSensor.Hysteresis = i >= 0 && i < int(std::size(kHysteresisSteps)) ? kHysteresisSteps[i] : 5;
}

void TSensorForm::GenericUnitsChange(vcl::TObject* Sender) {
  auto* box = dynamic_cast<vcl::TComboBox*>(Sender);
  if (!box || !box->Focused()) return;
  EditSensor.UnitPrefix = GenericUnits0->ItemIndex();
  EditSensor.Unit = GenericUnits1->ItemIndex();
  EditSensor.UnitPerTime = GenericUnits2->ItemIndex();
}

// ---------------------------------------------------------------------------
// Predefined Sensors

void TSensorForm::FillCategoryLists() {
  CategoryList->Items().Clear();
  EditCategoryBox->Items().Clear();
  categoryNumbers_.clear();
  // Entries are kept with their category numbers: once a category before
  // one has been freed, its place in the lists is no longer its number - 1.
  int entry = -1;
  for (int c = 1; c < kCategoryCount; ++c) {
    const SensorCategoryObject* category = CategoryAt(c);
    if (!category || category->Name.empty()) continue;
    if (c == CurrentCategory) entry = int(categoryNumbers_.size());
    CategoryList->Items().Add(category->Name);
    EditCategoryBox->Items().Add(category->Name);
    categoryNumbers_.push_back(c);
  }
  CategoryList->SetItemIndex(entry);
  EditCategoryBox->SetItemIndex(entry);
}

void TSensorForm::FillSensorList(int category) {
  SensorList->Items().Clear();
  sensorSlots_.clear();
  for (int slot = 0; slot < kSensorCount; ++slot) {
    const SensorObject* s = SensorAt(slot);
    if (!s || s->Category != category || s->Name.empty()) continue;
    SensorList->Items().Add(s->Name);
    sensorSlots_.push_back(slot);
  }
  SensorList->SetItemIndex(sensorSlots_.empty() ? -1 : 0);
}

int TSensorForm::SensorListSlot(int entry) const {
  return entry >= 0 && entry < int(sensorSlots_.size()) ? sensorSlots_[size_t(entry)] : -1;
}

void TSensorForm::ClearPredefinedView() {
  SensorList->SetItemIndex(-1);
  PredefinedSensorSummary->Lines().Clear();
  PredefinedWiringLabel->SetVisible(false);
  PredefinedSensorImage->SetVisible(false);
  for (vcl::TLabel* t : PredefinedSensorTerminal) t->SetCaption("");
  DeleteBtn->SetEnabled(false);
}

int TSensorForm::CategoryListNumber(int entry) const {
  return entry >= 0 && entry < int(categoryNumbers_.size()) ? categoryNumbers_[size_t(entry)] : -1;
}

void TSensorForm::CategoryListClick(vcl::TObject*) {
  const int category = CategoryListNumber(CategoryList->ItemIndex());
  if (category < 0) return;
  FillSensorList(category);
  EditSensor.SetDefaults(0);
  EditSensor.Category = category;
  OkBtn->SetEnabled(false);
  ClearPredefinedView();
}

bool TSensorForm::SensorDeletable() const {
  if (EditSensor.Index < kFirstUserSensor || !SensorAt(EditSensor.Index)) return false;
  for (int p = 0; p < 12; ++p)
    if (const AlarmDbaseObject* point = Point(p); point && point->SensorIndex == EditSensor.Index) return false;
  return true;
}

void TSensorForm::SensorListClick(vcl::TObject*) {
  const SensorObject* s = SensorAt(SensorListSlot(SensorList->ItemIndex()));
  if (!s) return;
  ClearGenericSelection();
  ResetNewSensorPage();
  EditSensor.CopyFrom(*s);
  ShowPredefinedSensor();
  OkBtn->SetEnabled(true);
  DeleteBtn->SetEnabled(SensorDeletable());
}

void TSensorForm::ShowPredefinedSensor() {
  GenericAlarmList->SetItemIndex(-1);
  GenericMonitorList->SetItemIndex(-1);
  GenericControlList->SetItemIndex(-1);
  const SensorObject& e = EditSensor;
  vcl::TStrings& lines = PredefinedSensorSummary->Lines();
  lines.Clear();
  lines.Add("Sensor Name:\t" + e.Name);
  lines.Add("\t\t" + e.Description);
  lines.Add("");
  if (const char* type = InputTypeName(e.PointType)) lines.Add(std::string("Sensor Type:\t") + type);
  const std::string units = UnitsLongText(e.UnitPrefix, e.Unit, e.UnitPerTime);
  if (e.PointType == 64) lines.Add("    Units:\t" + units);
  if (e.PointType == 80 || e.PointType == 81) {
    lines.Add("");
    const std::string range = e.PointType == 81                 ? "4.00 to 20.00 mA"
                              : e.InputKind == kFiveVoltKind ? "0.00 to 5.00 V"
                                                             : "0.00 to 30.00 V";
    lines.Add("    Input Range:\t" + range);
    lines.Add("    Measurement:\t" + FixedText(e.EngMin, e.Decimals) + " to " + FixedText(e.EngMax, e.Decimals) +
              " " + units);
    lines.Add("    Hysteresis:\t" + std::to_string(e.Hysteresis) + "%");
  }
  lines.Add("");
  if (e.DelayInSeconds) {
    lines.Add("    On Delay:\t" + std::to_string(e.AlarmDelay) + " sec");
    lines.Add("    Off Delay:\t" + std::to_string(e.NormalDelay) + " sec");
  } else {
    lines.Add("    On Delay:\t" + std::to_string(e.AlarmDelay * 10) + " msec");
    lines.Add("    Off Delay:\t" + std::to_string(e.NormalDelay * 10) + " msec");
  }
  PredefinedWiringLabel->SetVisible(true);
  PredefinedSensorImage->SetVisible(true);
  ShowWiringPicture(PredefinedSensorImage, e.WiringStyle);
  for (int k = 0; k < kSensorLabelCount; ++k) PredefinedSensorTerminal[size_t(k)]->SetCaption(e.Labels[k]);
  DeleteBtn->SetEnabled(SensorDeletable());
}

void TSensorForm::ShowWiringPicture(vcl::TImage* image, int style) { DrawFrom(image, *wiringPictures_, style); }

void TSensorForm::DeleteBtnClick(vcl::TObject*) {
  // The button is enabled under this rule only; checked again so that no
  // built-in or used sensor can go.
  if (!SensorDeletable()) return;
  SensorObject* slot = SensorAt(EditSensor.Index);
  EditSensor.Name.clear();
  EditSensor.Category = 0;
  slot->Name.clear();
  slot->Category = 0;
  slot->Index = 0;
  for (int c = 7; c < kCategoryCount; ++c) {
    SensorCategoryObject* category = CategoryAt(c);
    if (!category || category->Name.empty()) continue;
    bool used = false;
    for (int s = kFirstUserSensor; s < kSensorCount && !used; ++s)
      if (const SensorObject* sensor = SensorAt(s); sensor && !sensor->Name.empty() && sensor->Category == c)
        used = true;
    if (!used) {
      category->Name.clear();
      category->Encode();
    }
  }
  WriteSensorFile();
  ReadSensorFile();
  FillCategoryLists();
  FillSensorList(-1);
  EditSensor.Category = CurrentCategory;
  EditSensor.Index = 0;
  OkBtn->SetEnabled(false);
  ClearPredefinedView();
}

}  // namespace rb7
