#include "vesk/editors/Pointformai.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "vesk/database/AlarmDbaseObject.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/Utilities.h"

namespace {

constexpr const char* EditCaption = "Analog Input Edit";
// Raw counts of an analog input run from 0 to this whatever the range.
constexpr int FullCount = 4095;

// Hardware variants (high nibble of the input configuration).
constexpr int SupplyVariant = 0x40, CurrentLoopVariant = 0x60;
// The supply input at 0-30 V: its units are fixed.
constexpr int SupplyAt30Volts = 0x4A;

using pointform::Colour;

}  // namespace

double TPointFormAI::FullScale(int rangeCode) {
  switch (rangeCode) {
    case 9: case 13: return 10;
    case 10: return 30;
    case 11: case 14: return 20;
    default: return 5;
  }
}

std::string TPointFormAI::UnitLabel(int rangeCode) { return rangeCode == 11 || rangeCode == 14 ? "mA" : "Volts"; }

TPointFormAI::TPointFormAI(QWidget* owner) : TPointForm(owner, "PointFormAI", "Analog Input", 806) {
  using vcl::Bind;
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);
  top->addWidget(BuildCommonBox(this));

  DebounceRangeBox = new vcl::TGroupBox(this, "DebounceRangeBox", "Debounce Timer / Range");
  auto* debounceGrid = new QGridLayout(DebounceRangeBox);
  InputRangeComboBox = new vcl::TComboBox(DebounceRangeBox, "InputRangeComboBox");
  InputRangeLabel = new vcl::TLabel(DebounceRangeBox, "InputRangeLabel", "Input Range:");
  InputRangeLabel->SetFocusControl(InputRangeComboBox);
  debounceGrid->addWidget(InputRangeLabel, 0, 0);
  debounceGrid->addWidget(InputRangeComboBox, 0, 1, 1, 2);
  Debounce = std::make_unique<TDebounceGroup>(Point(), DebounceRangeBox, debounceGrid, 1, "Off=On");
  top->addWidget(DebounceRangeBox);

  auto* middle = new QHBoxLayout;
  outer->addLayout(middle);
  ScalingBox = new vcl::TGroupBox(this, "ScalingBox", "Input Scaling");
  auto* scaling = new QGridLayout(ScalingBox);
  TScalingEdits::Build(ScalingBox, scaling, "Input");
  ViewBinaryCheckBox = new vcl::TCheckBox(ScalingBox, "ViewBinaryCheckBox", "View binary values");
  scaling->addWidget(ViewBinaryCheckBox, 4, 0, 1, 3);
  Units.Build(ScalingBox, scaling, 5, 2);
  Units0 = Units.Units0;
  Units1 = Units.Units1;
  Units2 = Units.Units2;
  scaling->setRowStretch(8, 1);
  middle->addWidget(ScalingBox);

  SetpointPanelStyle style;
  style.MessageCaption = EditCaption;
  Setpoints = BuildSetpointPanel(style, decimal_maximum_edit, decimal_minimum_edit);
  middle->addWidget(Setpoints, 1);
  AddButtons(outer);

  OnShow = Bind(this, &TPointFormAI::FormShow);
  OkBtn->OnClick = Bind(this, &TPointFormAI::OkBtnClick);
  for (vcl::TComboBox* u : {Units0, Units1, Units2}) u->OnChange = Bind(this, &TPointFormAI::UnitsChange);
  InputRangeComboBox->OnChange = Bind(this, &TPointFormAI::InputRangeComboBoxChange);
  ViewBinaryCheckBox->OnClick = Bind(this, &TPointFormAI::ViewBinaryCheckBoxOnClick);
  for (vcl::TEdit* e : {binary_maximum_edit, binary_minimum_edit, decimal_maximum_edit, decimal_minimum_edit})
    e->OnExit = Bind(this, &TPointFormAI::CalibrateEditExit);
}

TPointFormAI::~TPointFormAI() = default;

int TPointFormAI::RangeCode() const { return Point().InputKind & 0x0F; }

int TPointFormAI::HelpTopic() const { return RangeCode() == 11 ? 807 : 806; }

std::string TPointFormAI::PhysicalText(int raw) const {
  return platform::FormatFloat("#0.00", raw * FullScale(RangeCode()) / FullCount);
}

void TPointFormAI::FormShow(vcl::TObject*) { ShowPoint(); }

void TPointFormAI::ShowPoint() {
  AlarmDbaseObject& p = Point();
  Setpoints->CacheRawRange();
  ShowCommon(false);

  // The range list by the hardware variant.
  const int variant = p.InputKind & 0xF0;
  InputRangeComboBox->Items().Clear();
  if (variant == CurrentLoopVariant) {
    InputRangeComboBox->Items().Add("4-20mA");
  } else {
    for (const char* item : {"0-5V", "0-10V", "0-30V"}) InputRangeComboBox->Items().Add(item);
  }
  InputRangeComboBox->SetEnabled(variant != SupplyVariant && variant != CurrentLoopVariant);
  const int code = RangeCode();
  const int item = InputRangeComboBox->Items().IndexOf(code == 9 ? "0-10V" : code == 10 ? "0-30V" : "");
  InputRangeComboBox->SetItemIndex(item >= 0 ? item : 0);
  for (vcl::TComboBox* u : {Units0, Units1, Units2}) u->SetEnabled(p.InputKind != SupplyAt30Volts);

  Debounce->Show();
  Units.Show(p);

  Setpoints->FillHysteresis();
  Setpoints->RefreshSetpoints();
  ViewBinaryCheckBox->SetChecked(MainForm->ViewBinary != 0);
  ViewBinaryCheckBoxOnClick(ViewBinaryCheckBox);
  Setpoints->SetupSetpointAxis();
  Setpoints->ShowEnables();
  Setpoints->MarkSetpointConflicts();

  for (vcl::TEdit* e : {binary_maximum_edit, binary_minimum_edit, decimal_maximum_edit, decimal_minimum_edit}) {
    e->SetEnabled(true);
    Colour(e, true);
  }
  // The focus ends on OK. (Passing it through the engineering maximum on
  // the way would run that edit's exit, which re-reads the scaling from the
  // texts; showing the point again must leave its values as they are.)
  SetActiveControl(OkBtn);
}

void TPointFormAI::ShowRawRange() {
  const AlarmDbaseObject& p = Point();
  if (ViewBinaryCheckBox->Checked()) {
    RawLabel->SetCaption("Value");
    binary_maximum_edit->SetText(std::to_string(p.RawHigh));
    binary_minimum_edit->SetText(std::to_string(p.RawLow));
  } else {
    RawLabel->SetCaption(UnitLabel(RangeCode()));
    binary_maximum_edit->SetText(PhysicalText(p.RawHigh));
    binary_minimum_edit->SetText(PhysicalText(p.RawLow));
  }
  Colour(binary_maximum_edit, true);
  Colour(binary_minimum_edit, true);
}

void TPointFormAI::ViewBinaryCheckBoxOnClick(vcl::TObject*) {
  MainForm->ViewBinary = ViewBinaryCheckBox->Checked() ? 1 : 0;
  ShowRawRange();
}

void TPointFormAI::InputRangeComboBoxChange(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  if (PointIndex % 16 < 8) {
    // Inputs 1-8 are current loops: any range becomes 4-20 mA.
    p.InputKind = (p.InputKind & 0xF0) | 11;
  } else {
    const std::string item = InputRangeComboBox->Text();
    const int code = item == "0-10V" ? 9 : item == "0-30V" ? 10 : 8;
    p.InputKind = (p.InputKind & 0xF0) | code;
  }
  ShowRawRange();
  ShowPoint();
}

void TPointFormAI::UnitsChange(vcl::TObject*) { Units.Store(Point()); }

void TPointFormAI::CalibrateEditExit(vcl::TObject*) {
  AlarmDbaseObject& p = Point();
  const double fullScale = FullScale(RangeCode());
  const bool binaryView = ViewBinaryCheckBox->Checked();
  auto rawEdit = [&](vcl::TEdit* e, int32_t& field, int fallback) {
    bool valid;
    if (binaryView) {
      valid = CheckIntegerEdit(e->Text(), 0, FullCount, false);
      if (valid) field = platform::StrToIntDef(e->Text(), fallback);
    } else {
      valid = CheckFloatEdit(e->Text(), 0, fullScale, false);
      // The view rounds to hundredths: a text that still shows the stored
      // count is not read back, or leaving any scaling edit would move the
      // counts the user did not touch (1000 shows 1.22, read back 999).
      if (valid && e->Text() != PhysicalText(field)) {
        field = int(std::trunc(platform::StrToFloat(e->Text()) * FullCount / fullScale));
        e->SetText(PhysicalText(field));
      }
    }
    Colour(e, valid);
  };
  rawEdit(binary_maximum_edit, p.RawHigh, FullCount);
  rawEdit(binary_minimum_edit, p.RawLow, 0);

  Setpoints->TakeReportedRange();
  for (vcl::TEdit* e : {binary_maximum_edit, binary_minimum_edit, decimal_maximum_edit, decimal_minimum_edit})
    if (e->Font().Color() != vcl::clWindowText) return;
  Setpoints->ApplyReportedRange();
}

void TPointFormAI::OkBtnClick(vcl::TObject*) {
  const double bound = ViewBinaryCheckBox->Checked() ? FullCount : FullScale(RangeCode());
  Setpoints->ApplyDisabledLimits();
  SetModalResult(vcl::mrNone);
  if (!DtmfCodeAccepted()) return;
  using pointform::NumberAccepted;
  if (!NumberAccepted(binary_minimum_edit, 0, bound) || !NumberAccepted(binary_maximum_edit, 0, bound)) return;
  if (!Setpoints->ReportedRangeAccepted()) return;
  if (!Setpoints->RangesDistinct(binary_maximum_edit)) return;
  if (!Debounce->Accepted()) return;
  if (!Setpoints->SetpointsAccepted()) return;
  if (!Setpoints->OrderAccepted()) return;
  SetModalResult(vcl::mrOk);
}
