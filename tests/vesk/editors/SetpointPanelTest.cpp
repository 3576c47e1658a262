// The alarm setpoint panel: its scale, hysteresis, sliders, enable boxes,
// setpoint edits, conflict colours and OK checks, on a small form that
// holds it the way the analog dialogs do.
#include <QVBoxLayout>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/SetpointPanel.h"

namespace {

using vcl::testing::FocusControl;
using vcl::testing::Retype;

class PanelHost : public vcl::TForm {
 public:
  PanelHost(AlarmDbaseObject& point, const SetpointPanelStyle& style) : TForm(nullptr, "PanelHost") {
    auto* layout = new QVBoxLayout(this);
    Maximum = new vcl::TEdit(this, "Maximum");
    Minimum = new vcl::TEdit(this, "Minimum");
    Code = new vcl::TEdit(this, "Code");
    CodeLabel = new vcl::TLabel(this, "CodeLabel", "DTMF Tx Code:");
    Panel = new TSetpointPanel(this, point, style);
    Panel->SetReportedEdits(Maximum, Minimum);
    Panel->SetSharedControls({Code, CodeLabel});
    for (QWidget* w : std::initializer_list<QWidget*>{Maximum, Minimum, CodeLabel, Code, Panel}) layout->addWidget(w);
  }
  // What an analog dialog does when it fills its controls.
  void Fill() {
    Panel->CacheRawRange();
    Panel->FillHysteresis();
    Panel->RefreshSetpoints();
    Panel->SetupSetpointAxis();
    Panel->ShowEnables();
    Panel->MarkSetpointConflicts();
  }
  vcl::TEdit *Maximum, *Minimum, *Code;
  vcl::TLabel* CodeLabel;
  TSetpointPanel* Panel;
};

class SetpointPanelTest : public EditorsTest {
 protected:
  void SetUp() override {
    EditorsTest::SetUp();
    // A new A1 voltage input: raw 0..4095 on 0.0..100.0 with one decimal,
    // setpoints 25.0 and 75.0, hysteresis 5 %.
    point().SetType(PointTypes::VoltageInput, 24, 0x50);
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  PanelHost& Host(const SetpointPanelStyle& style = {}) {
    host = std::make_unique<PanelHost>(point(), style);
    host->Fill();
    vcl::testing::ShowForm(*host);
    return *host;
  }
  std::unique_ptr<PanelHost> host;
};

TEST(SetpointPanelRules, TickSpacingFollowsTheSpan) {
  const struct {
    int span, spacing;
  } cases[] = {{1000, 100}, {30, 5}, {12, 1}, {8, 1}, {3, 0}, {1, 0}, {128, 10}, {65535, 10000}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(TSetpointPanel::TickSpacing(c.span), c.spacing) << c.span;
}

TEST(SetpointPanelRules, HysteresisEntryIsTheFirstStepAtLeastThePercentage) {
  const struct {
    int percent, entry;
  } cases[] = {{0, 0}, {1, 0}, {5, 3}, {6, 4}, {20, 8}, {21, 9}, {30, 9}};
  for (const auto& c : cases) EXPECT_EQ(TSetpointPanel::HysteresisEntry(c.percent), c.entry) << c.percent;
}

TEST(SetpointPanelRules, DecimalsFollowTheMagnitudeOfTheRange) {
  const struct {
    const char *min, *max;
    int decimals;
  } cases[] = {{"0", "1500", 0}, {"0", "99.5", 2}, {"-500.5", "20", 1},  {"9.5", "9.9", 3},
               {"-9999", "0", 0}, {"0", "999.9", 1}, {"-9.99", "9.99", 3}, {"x", "5", 3}};
  for (const auto& c : cases)
    EXPECT_EQ(TSetpointPanel::ScaleFromDecimalRange(c.min, c.max), c.decimals) << c.min << " .. " << c.max;
}

TEST_F(SetpointPanelTest, ScaleAndSlidersFollowTheEngineeringRange) {
  const struct {
    int engLow, engHigh, decimals;
    int line;
    std::vector<int> ticks;
    const char *top, *bottom;
  } cases[] = {
      // 0.0 .. 100.0: the span 1000 gives a tick every 100 scaled units.
      {0, 1000, 1, 10, {-1000, -900, -800, -700, -600, -500, -400, -300, -200, -100}, "100.0", "0.0"},
      {0, 30, 0, 1, {-30, -25, -20, -15, -10, -5}, "30", "0"},
      // A scale on both sides of zero: the first tick is the first multiple
      // of the spacing not below the top of the axis.
      {-505, 20, 1, 5, {0, 100, 200, 300, 400, 500}, "2.0", "-50.5"},
      {0, 3, 0, 1, {}, "3", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    point().EngLow = c.engLow;
    point().EngHigh = c.engHigh;
    point().Decimals = c.decimals;
    point().UpdateScaling();
    PanelHost& h = Host();
    EXPECT_EQ(h.Panel->SliderLo->LineSize(), c.line);
    EXPECT_EQ(h.Panel->SliderHi->PageSize(), 10 * c.line);
    EXPECT_EQ(h.Panel->SliderLo->Min(), -c.engHigh);
    EXPECT_EQ(h.Panel->SliderLo->Max(), -c.engLow);
    EXPECT_EQ(h.Panel->axis->Ticks(), c.ticks);
    EXPECT_EQ(h.Panel->Dec100->Caption(), c.top);
    EXPECT_EQ(h.Panel->Dec0->Caption(), c.bottom);
  }
}

TEST_F(SetpointPanelTest, FillShowsSetpointsResetsAndSelections) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  EXPECT_EQ(h.Maximum->Text(), "100.0");
  EXPECT_EQ(h.Minimum->Text(), "0.0");
  EXPECT_EQ(p.SetpointLo->Text(), "25.0");
  EXPECT_EQ(p.SetpointHi->Text(), "75.0");
  EXPECT_EQ(p.ResetLo->Caption(), "29.9");  // raw 1227
  EXPECT_EQ(p.ResetHi->Caption(), "70.0");  // raw 2867
  EXPECT_EQ(p.HysteresisBox->Text(), "5%");
  EXPECT_EQ(p.SliderLo->Position(), -250);
  EXPECT_EQ(p.SliderLo->SelStart(), -299);
  EXPECT_EQ(p.SliderLo->SelEnd(), -250);
  EXPECT_EQ(p.SliderHi->SelStart(), -750);
  EXPECT_EQ(p.SliderHi->SelEnd(), -700);
  EXPECT_TRUE(p.LoEnable->Checked());
  EXPECT_TRUE(p.HiEnable->Checked());
  EXPECT_EQ(p.SetpointLo->Font().Color(), vcl::clWindowText);
}

TEST_F(SetpointPanelTest, HysteresisChoiceMovesBothResetLevels) {
  point().HysteresisPercent = 10;
  point().UpdateScaling();
  PanelHost& h = Host();
  EXPECT_EQ(h.Panel->HysteresisBox->Text(), "10%");
  vcl::testing::Choose(h.Panel->HysteresisBox, "5%");
  EXPECT_EQ(point().HysteresisPercent, 5);
  EXPECT_EQ(point().HysteresisRaw, 204);
  EXPECT_EQ(point().HighReset, point().HighLimit - 204);
  EXPECT_EQ(point().LowReset, point().LowLimit + 204);
  EXPECT_EQ(h.Panel->ResetLo->Caption(), point().ScaledText(point().RawToScaled(point().LowReset)));
}

TEST_F(SetpointPanelTest, DraggingTheLowSliderPastTheHighLimitStopsAtIt) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  FocusControl(p.SliderLo);
  p.SliderLo->setValue(-900);  // the user drags the low setpoint to 90.0
  EXPECT_EQ(point().LowReset, point().HighLimit);
  EXPECT_EQ(point().LowLimit, point().HighLimit - point().HysteresisRaw);
  EXPECT_EQ(point().SetpointLow, point().RawToScaled(point().LowLimit));
  EXPECT_EQ(p.SliderLo->Position(), -point().SetpointLow);
  EXPECT_EQ(p.SetpointLo->Text(), point().ScaledText(point().SetpointLow));
  EXPECT_EQ(p.SliderLo->SelStart(), -point().RawToScaled(point().LowReset));
}

TEST_F(SetpointPanelTest, DraggingTheHighSliderBelowTheLowLimitStopsAtIt) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  FocusControl(p.SliderHi);
  p.SliderHi->setValue(-100);
  EXPECT_EQ(point().HighReset, point().LowLimit);
  EXPECT_EQ(point().HighLimit, point().LowLimit + point().HysteresisRaw);
  EXPECT_EQ(p.SliderHi->Position(), -point().SetpointHigh);
}

TEST_F(SetpointPanelTest, SliderMovedByCodeOnlyMovesItsSelection) {
  PanelHost& h = Host();
  h.Panel->SliderLo->SetPosition(-400);
  EXPECT_EQ(point().SetpointLow, 250);
  EXPECT_EQ(point().LowLimit, 1023);
}

TEST_F(SetpointPanelTest, DisablingBothAlarmsHidesCodeAndFormatAndMarksTheLimits) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  vcl::testing::Click(p.LoEnable);
  EXPECT_EQ(point().LowLimit, 0);
  EXPECT_EQ(point().LowReset, 1);
  EXPECT_FALSE(p.SetpointLo->Visible());
  EXPECT_FALSE(p.LabelLo[0]->Visible());
  EXPECT_TRUE(h.Code->Visible());  // the high alarm still reports
  vcl::testing::Click(p.HiEnable);
  EXPECT_EQ(point().HighLimit, 65535);
  EXPECT_EQ(point().HighReset, 65534);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{h.Code, h.CodeLabel, p.HysteresisBox, p.axis, p.Dec0})
    EXPECT_FALSE(c->Visible()) << c->Name();

  // Ticking the low alarm again takes its setpoint back.
  vcl::testing::Click(p.LoEnable);
  EXPECT_EQ(point().LowLimit, point().ScaledToRaw(250));
  EXPECT_EQ(point().LowReset, point().LowLimit + point().HysteresisRaw);
  EXPECT_TRUE(h.Code->Visible());
  EXPECT_TRUE(p.SetpointLo->Visible());
}

TEST_F(SetpointPanelTest, OkGivesUntickedAlarmsTheirMarks) {
  PanelHost& h = Host();
  h.Panel->LoEnable->SetChecked(false);
  h.Panel->HiEnable->SetChecked(false);
  // Something re-derived the limits meanwhile (a range change does).
  point().LowLimit = 1000;
  point().HighLimit = 3000;
  h.Panel->ApplyDisabledLimits();
  EXPECT_EQ(point().LowLimit, 0);
  EXPECT_EQ(point().LowReset, 1);
  EXPECT_EQ(point().HighLimit, 65535);
  EXPECT_EQ(point().HighReset, 65534);
  EXPECT_FALSE(point().LowLimitUsed());
  EXPECT_FALSE(point().HighLimitUsed());
}

TEST_F(SetpointPanelTest, AlarmStoredAsUnusedOpensUnticked) {
  point().LowLimit = 0;
  point().LowReset = 1;
  PanelHost& h = Host();
  EXPECT_FALSE(h.Panel->LoEnable->Checked());
  EXPECT_FALSE(h.Panel->SetpointLo->Visible());
  EXPECT_TRUE(h.Panel->HiEnable->Checked());
  EXPECT_TRUE(h.Code->Visible());
}

TEST_F(SetpointPanelTest, SetpointEditStoresAValueWithinTheTypedRange) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  Retype(p.SetpointLo, "30.0");
  FocusControl(p.SetpointHi);
  EXPECT_EQ(point().SetpointLow, 300);
  EXPECT_EQ(point().LowLimit, point().ScaledToRaw(300));
  EXPECT_EQ(point().LowReset, point().LowLimit + 204);
  EXPECT_EQ(point().HighReset, point().HighLimit - 204);
  EXPECT_EQ(p.ResetLo->Caption(), point().ScaledText(point().RawToScaled(point().LowReset)));

  // Beyond the range the text stays as typed and nothing is stored.
  Retype(p.SetpointHi, "150");
  FocusControl(p.SetpointLo);
  EXPECT_EQ(p.SetpointHi->Text(), "150");
  EXPECT_EQ(point().SetpointHigh, 750);

  // A wider range typed in the reported-value edit is taken first.
  Retype(h.Maximum, "200.0");
  Retype(p.SetpointHi, "150");
  FocusControl(p.SetpointLo);
  EXPECT_DOUBLE_EQ(point().ReadingMax, 200.0);
  EXPECT_EQ(point().SetpointHigh, 1500);
}

TEST_F(SetpointPanelTest, UnchangedSetpointExitStoresNothing) {
  SetpointPanelStyle asIs;
  asIs.StoreTypedRange = false;
  asIs.ColourUnchangedExit = true;
  for (bool colours : {false, true}) {
    SCOPED_TRACE(colours);
    point().SetType(PointTypes::VoltageInput, 24, 0x50);
    PanelHost& h = Host(colours ? asIs : SetpointPanelStyle{});
    // Out of order behind the panel's back: only the colouring notices.
    point().LowReset = point().HighLimit + 1;
    FocusControl(h.Panel->SetpointLo);
    FocusControl(h.Panel->SetpointHi);
    EXPECT_EQ(point().SetpointLow, 250);
    EXPECT_EQ(point().LowReset, point().HighLimit + 1);
    EXPECT_EQ(h.Panel->SetpointLo->Font().Color(), colours ? vcl::clRed : vcl::clWindowText);
  }
}

TEST_F(SetpointPanelTest, ConflictingValuesAreDrawnRed) {
  PanelHost& h = Host();
  TSetpointPanel& p = *h.Panel;
  Retype(p.SetpointLo, "80.0");  // above the high setpoint
  FocusControl(p.SetpointHi);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{p.SetpointLo, p.SetpointHi, p.ResetLo, p.ResetHi,
                                                                 p.HysteresisBox})
    EXPECT_EQ(c->Font().Color(), vcl::clRed) << c->Name();
  Retype(p.SetpointLo, "20.0");
  FocusControl(p.SetpointHi);
  EXPECT_EQ(p.SetpointLo->Font().Color(), vcl::clWindowText);
}

TEST_F(SetpointPanelTest, OkOrderChecksNameTheConflictAndFocusItsSetpoint) {
  const char* recompute = "Reset value calculation error.\nReenter the alarm values";
  const struct {
    const char* name;
    int lowLimit, lowReset, highLimit, highReset;
    const char* text;
    bool focusLow;
  } cases[] = {
      {"low reset below the low limit", 2000, 1900, 3071, 2867, recompute, true},
      {"high limit below the low reset", 1000, 3200, 3071, 2867,
       "Conflicting alarm range.\nThe high setpoint must be greater than the low reset level", false},
      {"high reset below the low limit", 2900, 3000, 3071, 2867,
       "Conflicting alarm range.\nThe low setpoint must be less than the high reset level", true},
      {"high reset above the high limit", 1023, 1227, 3071, 3100, recompute, false},
  };
  SetpointPanelStyle style;
  style.MessageCaption = "Setpoint Edit";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PanelHost& h = Host(style);
    point().LowLimit = c.lowLimit;
    point().LowReset = c.lowReset;
    point().HighLimit = c.highLimit;
    point().HighReset = c.highReset;
    prompts.Clear();
    EXPECT_FALSE(h.Panel->OrderAccepted());
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, c.text);
    EXPECT_EQ(prompts.Messages()[0].caption, "Setpoint Edit");
    EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
    EXPECT_EQ(h.ActiveControl(), c.focusLow ? h.Panel->SetpointLo : h.Panel->SetpointHi);
    // A dialog whose point type has no order checks lets it pass.
    h.Panel->OrderChecksApply = false;
    EXPECT_TRUE(h.Panel->OrderAccepted());
  }
  point().SetType(PointTypes::VoltageInput, 24, 0x50);
  EXPECT_TRUE(Host().Panel->OrderAccepted());
}

TEST_F(SetpointPanelTest, OkRefusesASetpointOutsideTheReadingRange) {
  PanelHost& h = Host();
  h.Panel->SetpointHi->SetText("101");
  EXPECT_FALSE(h.Panel->SetpointsAccepted());
  EXPECT_EQ(LastCaption(), "Number Edit");
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 100");
  EXPECT_EQ(h.ActiveControl(), h.Panel->SetpointHi);
  // A hidden setpoint is not checked.
  h.Panel->HiEnable->SetChecked(false);
  EXPECT_TRUE(h.Panel->SetpointsAccepted());
}

}  // namespace
