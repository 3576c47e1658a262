// The selector's "Create New Sensor" page: a new library sensor built from a
// generic base type, given a unique name, a description and a category (an
// existing one or a new one), and saved into a free library slot 51-249 and
// the sensor list file. Every change here disables OK: the page never
// returns a choice to the Inputs view.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Utilities.h"
#include "rb7/shell/Sensoreditor.h"

namespace rb7 {
namespace {

constexpr int kFirstNewSensorSlot = 51;
constexpr int kTypeAnalogVoltage = 80;
constexpr int kTypeAnalogCurrent = 81;
constexpr int kTypePushbutton = 19;
constexpr int kTypeToggle = 20;
constexpr int kCurrentLoopKind = '[';

vcl::TImage* ErrorMark(QWidget* parent, const std::string& name) {
  auto* mark = new vcl::TImage(parent, name, 14, 14);
  mark->Draw([](vcl::TCanvas& c) {
    QPainter* p = c.Painter();
    p->setRenderHint(QPainter::Antialiasing);
    p->setBrush(Qt::red);
    p->setPen(Qt::NoPen);
    p->drawEllipse(0, 0, 14, 14);
    p->setPen(Qt::white);
    p->drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, "!");
  });
  mark->SetVisible(false);
  return mark;
}

// Whole number 1-10000 or -10000..10000 in normal colour, red otherwise;
// an empty edit keeps its colour.
void MarkNumber(vcl::TEdit* edit, int minimum, int maximum) {
  const std::string text = edit->Text();
  if (text.empty()) return;
  edit->Font().SetColor(CheckIntegerEdit(text, minimum, maximum, false) ? vcl::clWindowText : vcl::clRed);
}

std::string ShortText(float v) { return platform::FloatToStrF(v, platform::FloatFormat::General, 7, 0); }

}  // namespace

void TSensorForm::BuildNewSensorPage() {
  auto* page = new QGridLayout(CustomSheet);
  NewSensorList = new vcl::TListBox(CustomSheet, "NewSensorList");
  page->addWidget(new vcl::TLabel(CustomSheet, "NewSensorListLabel", "Base sensor type:", NewSensorList), 0, 0);
  page->addWidget(NewSensorList, 1, 0);
  NewSensorDescriptionLabel = new vcl::TLabel(CustomSheet, "NewSensorDescriptionLabel");
  NewSensorDescriptionLabel->SetWordWrap(true);
  page->addWidget(NewSensorDescriptionLabel, 1, 1);

  SensorEditor = new vcl::TPageControl(CustomSheet, "SensorEditor");
  IdTab = new vcl::TTabSheet(SensorEditor, "IdTab", "Sensor Identification");
  ScalingTab = new vcl::TTabSheet(SensorEditor, "ScalingTab", "Signal Delay and Scaling");
  WiringTab = new vcl::TTabSheet(SensorEditor, "WiringTab", "Wiring Reference");
  page->addWidget(SensorEditor, 2, 0, 1, 2);
  page->setRowStretch(2, 1);

  // Sensor Identification
  auto* id = new QGridLayout(IdTab);
  EditTypeText = new vcl::TLabel(IdTab, "EditTypeText");
  EditName = new vcl::TEdit(IdTab, "EditName");
  EditName->SetMaxLength(16);
  EditDescription = new vcl::TEdit(IdTab, "EditDescription");
  EditDescription->SetMaxLength(32);
  EditCategoryBox = new vcl::TComboBox(IdTab, "EditCategoryBox", vcl::csDropDown);
  EditCategoryBox->SetMaxLength(30);
  NameErrorImage = ErrorMark(IdTab, "NameErrorImage");
  DescriptionErrorImage = ErrorMark(IdTab, "DescriptionErrorImage");
  CategoryErrorImage = ErrorMark(IdTab, "CategoryErrorImage");
  id->addWidget(new vcl::TLabel(IdTab, "EditTypeLabel", "Type:"), 0, 0);
  id->addWidget(EditTypeText, 0, 1);
  id->addWidget(new vcl::TLabel(IdTab, "EditNameLabel", "Sensor Name:", EditName), 1, 0);
  id->addWidget(EditName, 1, 1);
  id->addWidget(NameErrorImage, 1, 2);
  id->addWidget(new vcl::TLabel(IdTab, "EditDescriptionLabel", "Description:", EditDescription), 2, 0);
  id->addWidget(EditDescription, 2, 1);
  id->addWidget(DescriptionErrorImage, 2, 2);
  id->addWidget(new vcl::TLabel(IdTab, "EditCategoryLabel", "Category:", EditCategoryBox), 3, 0);
  id->addWidget(EditCategoryBox, 3, 1);
  id->addWidget(CategoryErrorImage, 3, 2);
  id->setRowStretch(4, 1);

  // Signal Delay and Scaling
  auto* scaling = new QGridLayout(ScalingTab);
  EditDebounceOn = new vcl::TEdit(ScalingTab, "EditDebounceOn");
  EditDebounceOff = new vcl::TEdit(ScalingTab, "EditDebounceOff");
  EditDebounceMsec = new vcl::TRadioButton(ScalingTab, "EditDebounceMsec", "msec");
  EditDebounceSec = new vcl::TRadioButton(ScalingTab, "EditDebounceSec", "sec");
  DebounceOffEqOn = new vcl::TCheckBox(ScalingTab, "DebounceOffEqOn", "Off = On");
  scaling->addWidget(new vcl::TLabel(ScalingTab, "EditDebounceOnLabel", "On Delay:", EditDebounceOn), 0, 0);
  scaling->addWidget(EditDebounceOn, 0, 1);
  scaling->addWidget(EditDebounceMsec, 0, 2);
  scaling->addWidget(DebounceOffEqOn, 0, 3);
  scaling->addWidget(new vcl::TLabel(ScalingTab, "EditDebounceOffLabel", "Off Delay:", EditDebounceOff), 1, 0);
  scaling->addWidget(EditDebounceOff, 1, 1);
  scaling->addWidget(EditDebounceSec, 1, 2);
  AnalogPanel = new vcl::TPanel(ScalingTab, "AnalogPanel");
  scaling->addWidget(AnalogPanel, 2, 0, 1, 4);
  BuildAnalogFields(AnalogPanel, "Edit", "EditDecimalMin", "EditDecimalMax", 6, EditDecimalMin, EditDecimalMax,
                    EditInputMin, EditInputMax, EditHysteresis);
  EditUnits0 = new vcl::TComboBox(ScalingTab, "EditUnits0");
  EditUnits1 = new vcl::TComboBox(ScalingTab, "EditUnits1");
  EditUnits2 = new vcl::TComboBox(ScalingTab, "EditUnits2");
  FillUnitsBoxes(EditUnits0, EditUnits1, EditUnits2);
  scaling->addWidget(new vcl::TLabel(ScalingTab, "EditUnitsLabel", "Units:", EditUnits0), 3, 0);
  scaling->addWidget(EditUnits0, 3, 1);
  scaling->addWidget(EditUnits1, 3, 2);
  scaling->addWidget(EditUnits2, 3, 3);
  scaling->setRowStretch(4, 1);

  // Wiring Reference: the picture, the style bar beside it, and the
  // identifier edits level with the picture's terminals.
  auto* wiring = new QGridLayout(WiringTab);
  EditSensorImage = new vcl::TImage(WiringTab, "EditSensorImage", kWiringPictureWidth, kWiringPictureHeight);
  WiringStyleTrackBar = new vcl::TTrackBar(WiringTab, "WiringStyleTrackBar", vcl::trVertical);
  WiringStyleTrackBar->SetLineSize(1);
  WiringStyleTrackBar->SetPageSize(1);
  wiring->addWidget(new vcl::TLabel(WiringTab, "EditStyleLabel", "Style:"), 0, 0);
  wiring->addWidget(EditSensorImage, 1, 0, Qt::AlignTop);
  wiring->addWidget(WiringStyleTrackBar, 1, 1);
  wiring->addWidget(new vcl::TLabel(WiringTab, "EditTerminalLabel", "Identifier:"), 0, 2);
  auto* terminals = new TTerminalColumn(WiringTab);
  for (int k = 0; k < kSensorLabelCount; ++k) {
    EditTerminal[size_t(k)] = new vcl::TEdit(WiringTab, "EditTerminal" + std::to_string(k + 1));
    EditTerminal[size_t(k)]->SetMaxLength(10);
    EditTerminal[size_t(k)]->SetAccessibleCaption("Identifier " + std::to_string(k + 1));
    terminals->Add(EditTerminal[size_t(k)]);
  }
  wiring->addWidget(terminals, 1, 2, Qt::AlignTop);
  wiring->setColumnStretch(2, 1);
  wiring->setRowStretch(2, 1);

  NameRequiredErrorLabel = new vcl::TLabel(CustomSheet, "NameRequiredErrorLabel");
  NameRequiredErrorLabel->Font().SetColor(vcl::clRed);
  NameRequiredErrorLabel->Font().SetStyle(vcl::fsBold);
  NameRequiredErrorLabel->SetWordWrap(true);
  NameRequiredErrorLabel->SetVisible(false);
  page->addWidget(NameRequiredErrorLabel, 3, 0, 1, 2);
  SaveBtn = new vcl::TButton(CustomSheet, "SaveBtn", "&Save");
  SaveBtn->SetHint("Save this configuration to the list of predefined sensors");
  page->addWidget(SaveBtn, 4, 1, Qt::AlignRight);

  NewSensorList->OnClick = vcl::Bind(this, &TSensorForm::NewSensorListClick);
  EditName->OnChange = vcl::Bind(this, &TSensorForm::EditNameChange);
  EditDescription->OnChange = vcl::Bind(this, &TSensorForm::EditDescriptionChange);
  EditCategoryBox->OnChange = vcl::Bind(this, &TSensorForm::EditCategoryBoxChange);
  EditDebounceOn->OnChange = vcl::Bind(this, &TSensorForm::EditDebounceOnChange);
  EditDebounceOff->OnChange = vcl::Bind(this, &TSensorForm::EditDebounceOffChange);
  DebounceOffEqOn->OnClick = vcl::Bind(this, &TSensorForm::DebounceOffEqOnClick);
  EditDecimalMin->OnChange = vcl::Bind(this, &TSensorForm::EditDecimalMinChange);
  EditDecimalMax->OnChange = vcl::Bind(this, &TSensorForm::EditDecimalMaxChange);
  for (vcl::TComboBox* box : {EditUnits0, EditUnits1, EditUnits2})
    box->OnChange = vcl::Bind(this, &TSensorForm::EditUnitsChange);
  WiringStyleTrackBar->OnChange = vcl::Bind(this, &TSensorForm::WiringStyleTrackBarChange);
  SaveBtn->OnClick = vcl::Bind(this, &TSensorForm::SaveBtnClick);
}

void TSensorForm::FillBaseTypeList() {
  NewSensorList->Items().Clear();
  baseSlots_.clear();
  for (int slot = 0; slot < kSensorCount; ++slot) {
    const SensorObject* s = SensorAt(slot);
    if (!s || s->Category != 0 || s->Name.empty() || s->PointType == kTypePushbutton) continue;
    NewSensorList->Items().Add(s->Name);
    baseSlots_.push_back(slot);
  }
  NewSensorList->SetItemIndex(-1);
  NewSensorDescriptionLabel->SetVisible(false);
}

void TSensorForm::ResetNewSensorPage() {
  NewSensorList->SetItemIndex(-1);
  SensorEditor->SetVisible(false);
  NewSensorDescriptionLabel->SetVisible(false);
  NameRequiredErrorLabel->SetVisible(false);
  SaveBtn->SetEnabled(false);
}

void TSensorForm::NewSensorListClick(vcl::TObject*) {
  const int entry = NewSensorList->ItemIndex();
  const SensorObject* base = SensorAt(entry >= 0 && entry < int(baseSlots_.size()) ? baseSlots_[size_t(entry)] : -1);
  if (!base) return;
  ClearGenericSelection();
  ClearPredefinedView();
  EditSensor.CopyFrom(*base);
  ShowNewSensorEditor();
}

void TSensorForm::ShowNewSensorEditor() {
  const SensorObject& e = EditSensor;
  SensorEditor->SetVisible(true);
  NewSensorDescriptionLabel->SetVisible(true);
  EditName->SetText("");
  EditDescription->SetText("");
  EditCategoryBox->SetItemIndex(-1);
  EditCategoryBox->SetText("");
  EditTypeText->SetTag(e.PointType);
  const char* typeName = InputTypeName(e.PointType);
  EditTypeText->SetCaption(typeName ? typeName : "");
  if (e.PointType == kTypeAnalogVoltage || e.PointType == kTypeAnalogCurrent)
    NewSensorDescriptionLabel->SetCaption(
        std::string("Select this type to measure ") +
        (e.PointType == kTypeAnalogVoltage ? "the voltage at an input." : "the current flowing through an input.") +
        "  Monitor values in Emailed reports or assign setpoints to create an alarm.");
  else if (e.PointType != kTypePushbutton && e.PointType != kTypeToggle)
    if (const char* description = InputTypeDescription(e.PointType)) NewSensorDescriptionLabel->SetCaption(description);
  const bool analog = e.PointType == kTypeAnalogVoltage || e.PointType == kTypeAnalogCurrent;
  AnalogPanel->SetVisible(analog);
  if (analog) {
    std::string low, high;
    InputRangeTexts(e.PointType, e.InputKind, low, high);
    EditInputMin->SetText(low);
    EditInputMax->SetText(high);
    EditDecimalMin->SetText(ShortText(e.EngMin));
    EditDecimalMax->SetText(ShortText(e.EngMax));
    EditHysteresis->SetItemIndex(HysteresisEntry(e.Hysteresis));
  }
  ShowUnits(e, EditUnits0, EditUnits1, EditUnits2);
  ShowDelays(EditDebounceOn, EditDebounceOff, EditDebounceMsec, EditDebounceSec, DebounceOffEqOn);
  for (int k = 0; k < kSensorLabelCount; ++k) EditTerminal[size_t(k)]->SetText(e.Labels[k]);
  WiringStyleTrackBar->SetPosition(e.WiringStyle);
  ShowWiringStyle();
  CheckNewSensorIdentity();
}

void TSensorForm::ShowWiringStyle() {
  const int style = WiringStyleTrackBar->Position();
  ShowWiringPicture(EditSensorImage, style);
  const int shown = WiringTerminalCount(style);
  for (int k = 0; k < kSensorLabelCount; ++k) EditTerminal[size_t(k)]->SetVisible(k < shown);
}

void TSensorForm::CheckNewSensorIdentity() {
  const std::string name = EditName->Text();
  int clash = -1;
  if (!name.empty())
    for (int slot = 0; slot < kSensorCount; ++slot)
      if (const SensorObject* s = SensorAt(slot); s && s->Name == name) clash = slot;
  const bool noName = name.empty();
  const bool noDescription = EditDescription->Text().empty();
  const bool noCategory = EditCategoryBox->ItemIndex() < 0 && EditCategoryBox->Text().empty();
  NameErrorImage->SetVisible(noName || clash >= 0);
  DescriptionErrorImage->SetVisible(noDescription);
  CategoryErrorImage->SetVisible(noCategory);
  std::string hint;
  if (clash >= 0) {
    hint = "A sensor with this name already exists.  To save these changes, specify a unique Sensor Name.";
  } else if (NewSensorList->ItemIndex() >= 0) {
    static const char* const kMissing[] = {
        nullptr, "Sensor Name", "Description", "Sensor Name and Description", "Category",
        "Sensor Name and Category", "Description and Category", "Sensor Name, Description and Category"};
    const int missing = (noName ? 1 : 0) + (noDescription ? 2 : 0) + (noCategory ? 4 : 0);
    if (missing) hint = std::string("To save, specify a ") + kMissing[missing] + " for this new sensor.";
  }
  NameRequiredErrorLabel->SetCaption(hint);
  NameRequiredErrorLabel->SetVisible(!hint.empty());
  SaveBtn->SetEnabled(hint.empty());
  OkBtn->SetEnabled(false);
}

void TSensorForm::EditNameChange(vcl::TObject*) {
  if (EditName->Focused()) CheckNewSensorIdentity();
}

void TSensorForm::EditDescriptionChange(vcl::TObject*) {
  if (EditDescription->Focused()) CheckNewSensorIdentity();
}

void TSensorForm::EditUnitsChange(vcl::TObject* Sender) {
  if (auto* box = dynamic_cast<vcl::TComboBox*>(Sender); box && box->Focused()) CheckNewSensorIdentity();
}

void TSensorForm::EditCategoryBoxChange(vcl::TObject*) {
  if (!EditCategoryBox->Focused()) return;
  // Text typed that names no entry leaves the generic category current.
  CurrentCategory = std::max(CategoryListNumber(EditCategoryBox->ItemIndex()), 0);
  CheckNewSensorIdentity();
}

void TSensorForm::EditDebounceOnChange(vcl::TObject*) {
  if (!EditDebounceOn->Focused()) return;
  const std::string text = EditDebounceOn->Text();
  if (!text.empty()) {
    if (CheckIntegerEdit(text, 1, 10000, false)) {
      EditDebounceOn->Font().SetColor(vcl::clWindowText);
      if (DebounceOffEqOn->Checked()) EditDebounceOff->SetText(text);
    } else {
      EditDebounceOn->Font().SetColor(vcl::clRed);
    }
  }
  CheckNewSensorIdentity();
}

void TSensorForm::EditDebounceOffChange(vcl::TObject*) {
  if (!EditDebounceOff->Focused()) return;
  MarkNumber(EditDebounceOff, 1, 10000);
  CheckNewSensorIdentity();
}

void TSensorForm::EditDecimalMinChange(vcl::TObject*) {
  if (!EditDecimalMin->Focused()) return;
  MarkNumber(EditDecimalMin, -10000, 10000);
  CheckNewSensorIdentity();
}

void TSensorForm::EditDecimalMaxChange(vcl::TObject*) {
  if (!EditDecimalMax->Focused()) return;
  MarkNumber(EditDecimalMax, -10000, 10000);
  CheckNewSensorIdentity();
}

void TSensorForm::DebounceOffEqOnClick(vcl::TObject*) {
  if (!DebounceOffEqOn->Focused()) return;
  OffEqOnClicked(DebounceOffEqOn, EditDebounceOn, EditDebounceOff);
  CheckNewSensorIdentity();
}

void TSensorForm::WiringStyleTrackBarChange(vcl::TObject*) {
  if (!WiringStyleTrackBar->Focused()) return;
  ShowWiringStyle();
  CheckNewSensorIdentity();
}

bool TSensorForm::CollectNewSensor() {
  SensorObject& e = EditSensor;
  // 1. The category: an existing one of that name, else the first free slot.
  const std::string categoryText = EditCategoryBox->Text();
  int category = -1;
  for (int c = 0; c < kCategoryCount && category < 0; ++c)
    if (const SensorCategoryObject* cat = CategoryAt(c); cat && cat->Name == categoryText) category = c;
  if (category < 0) {
    for (int c = 0; c < kCategoryCount && category < 0; ++c)
      if (SensorCategoryObject* cat = CategoryAt(c); cat && cat->Name.empty()) {
        cat->Name = categoryText;
        cat->Encode();
        category = c;
      }
    if (category < 0) {
      platform::MessageBox("New Category", "Category List is full", platform::MsgIcon::Warning, platform::mbOK);
      return false;
    }
  }
  e.Category = category;
  // 2. - 3. Identity and type.
  e.Name = EditName->Text();
  e.Description = EditDescription->Text();
  e.PointType = EditTypeText->Tag();
  if (e.PointType == kTypeAnalogCurrent)
    e.InputKind = kCurrentLoopKind;
  else if (e.PointType != kTypeAnalogVoltage)
    e.InputKind = 0;
  // 4. Delays in the unit selected (no number counts as 1).
  const bool seconds = EditDebounceSec->Checked();
  e.DelayInSeconds = seconds ? 1 : 0;
  e.AlarmDelay = StoredDelay(EditDebounceOn->Text(), seconds, 1);
  e.NormalDelay = StoredDelay(EditDebounceOff->Text(), seconds, 1);
  // 5. - 6. Measurement range and its decimal places.
  const double minimum = platform::StrToFloatDef(EditDecimalMin->Text(), 0);
  const double maximum = platform::StrToFloatDef(EditDecimalMax->Text(), 100);
  e.EngMin = float(minimum);
  e.EngMax = float(maximum);
  e.Decimals = MeasurementDecimals(e.EngMin, e.EngMax, e.Decimals);
  // 7. - 8. Units and hysteresis.
  e.UnitPrefix = EditUnits0->ItemIndex();
  e.Unit = EditUnits1->ItemIndex();
  e.UnitPerTime = EditUnits2->ItemIndex();
  const int h = EditHysteresis->ItemIndex();
  e.Hysteresis = h >= 0 && h < int(std::size(kHysteresisSteps)) ? kHysteresisSteps[h] : 10;
  // 9. Wiring: the labels the picture has terminals for.
  e.WiringStyle = WiringStyleTrackBar->Position();
  ShowWiringStyle();
  const int terminals = WiringTerminalCount(e.WiringStyle);
  for (int k = 0; k < kSensorLabelCount; ++k) e.Labels[k] = k < terminals ? EditTerminal[size_t(k)]->Text() : "";
  e.Encode();
  return true;
}

void TSensorForm::SaveBtnClick(vcl::TObject*) {
  SaveBtn->SetEnabled(false);
  if (AnalogPanel->Visible()) {
    struct Field {
      vcl::TEdit* edit;
      int minimum, maximum;
    };
    for (const Field& f : {Field{EditDebounceOn, 1, 10000}, Field{EditDebounceOff, 1, 10000},
                           Field{EditDecimalMin, -10000, 10000}, Field{EditDecimalMax, -10000, 10000}}) {
      if (!f.edit->Enabled()) continue;
      if (!CheckIntegerEdit(f.edit->Text(), f.minimum, f.maximum, false)) {
        SensorEditor->SetActivePage(ScalingTab);
        f.edit->SetFocus();
        CheckIntegerEdit(f.edit->Text(), f.minimum, f.maximum, true);
        return;
      }
    }
  }
  const std::string name = EditName->Text();
  bool taken = name == EditSensor.Name;
  if (!taken)
    for (int slot = 0; slot < kSensorCount && !taken; ++slot)
      if (const SensorObject* s = SensorAt(slot); s && s->Name == name) taken = true;
  if (taken) {
    if (name != EditSensor.Name || EditSensor.Index < 25) {
      SensorEditor->SetActivePage(IdTab);
      EditName->SetFocus();
    }
  } else {
    int free = -1;
    for (int slot = kFirstNewSensorSlot; slot < kSensorCount && free < 0; ++slot)
      if (const SensorObject* s = SensorAt(slot); s && s->Name.empty()) free = slot;
    if (free < 0) {
      platform::MessageBox("Sensor Save", "Cannot add sensor - Maximum count reached.", platform::MsgIcon::Error,
                           platform::mbOK);
    } else if (CollectNewSensor()) {
      EditSensor.Index = free;
      SensorAt(free)->CopyFrom(EditSensor);
      WriteSensorFile();
    }
    // The library is read back from the file: after a failed write, a file
    // that can still be read takes the new sensor (and a new category) out
    // again; one that cannot be read leaves the library in memory as it is.
    ReadSensorFile();
    FillCategoryLists();
    FillSensorList(-1);
    // A sensor filed under the generic category becomes a base type.
    const int entry = NewSensorList->ItemIndex();
    const int chosen = entry >= 0 && entry < int(baseSlots_.size()) ? baseSlots_[size_t(entry)] : -1;
    FillBaseTypeList();
    for (int i = 0; i < int(baseSlots_.size()); ++i)
      if (baseSlots_[size_t(i)] == chosen) NewSensorList->SetItemIndex(i);
  }
  ShowNewSensorEditor();
  CheckNewSensorIdentity();
}

}  // namespace rb7
