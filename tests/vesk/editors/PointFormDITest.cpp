// The digital input dialog on the edit copy: the layout of each of the five
// functions, switching among them, the input levels by hardware, the
// watchdog interval and resolution, and the OK chain with its questions.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformdi.h"

namespace {

using namespace PointTypes;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

// D1 inputs choose their level pair; 0x80 is a telephone module's input.
constexpr int D1 = 0x10, Callout = 0x80;
constexpr int Index = 40;

class PointFormDITest : public EditorsTest {
 protected:
  TPointFormDI& Open(int type, int inputKind = D1, int index = Index) {
    EditAlarm->SetType(type, index, inputKind);
    return Show(index);
  }
  TPointFormDI& Show(int index = Index) {
    form.reset();
    form = std::make_unique<TPointFormDI>(nullptr);
    form->PointIndex = index;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  static std::vector<std::string> Items(vcl::TComboBox* box) {
    std::vector<std::string> items;
    for (int i = 0; i < box->Items().Count(); ++i) items.push_back(box->Items()[i]);
    return items;
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormDI> form;
};

TEST_F(PointFormDITest, EachFunctionShowsItsSettings) {
  using Strings = std::vector<std::string>;
  const struct {
    int type;
    const char *function, *when;
    Strings levels;
    bool latchingEnabled;
    const char* codeLabel;
    bool code, watchdog, resolution;
    const char* scaleLabel;
    Strings scales;
    bool units;
  } cases[] = {
      {DigitalInput, "Digital Input", "Alarm when:", {"+V", "OPEN"}, true, "DTMF Tx Code", true, false, false, "", {},
       false},
      {Watchdog, "Watchdog", "Reset on:", {"+V", "OPEN", "any change"}, true, "DTMF Tx Code", true, true, false, "",
       {}, false},
      {Interval, "Interval", "Measure when:", {"+V", "OPEN"}, false, "", false, false, true, "Timer Scale:",
       {"Seconds", "Minutes"}, false},
      {Totalizer, "Totalizer", "Count when:", {"+V", "OPEN", "any change"}, false, "DTMF Reset Code:", true, false, true,
       "Decimal Point:", {"X X X X X . ", "X X X X . Y", "X X X . Y Y", "X X . Y Y Y", "X . Y Y Y Y"}, true},
      {Accumulator, "Accumulator", "Time when:", {"+V", "OPEN"}, false, "DTMF Reset Code:", true, false, true,
       "Timer Scale:", {"Seconds", "Minutes", "0.1 Hours", "Hours"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    TPointFormDI& f = Open(c.type, D1 | 1);  // "OPEN / +V"
    EXPECT_EQ(f.type_box->Text(), c.function);
    EXPECT_EQ(f.connection_box->Text(), "OPEN / +V");
    EXPECT_EQ(f.polarity_label->Caption(), c.when);
    EXPECT_EQ(Items(f.polarity_box), c.levels);
    EXPECT_EQ(f.polarity_box->ItemIndex(), 0);
    EXPECT_EQ(f.latching->Enabled(), c.latchingEnabled);
    EXPECT_EQ(f.tx_dtmf_label->Caption(), c.codeLabel);
    EXPECT_EQ(f.tx_dtmf->Visible(), c.code);
    EXPECT_EQ(f.wdt_box->Visible(), c.watchdog);
    EXPECT_EQ(f.calibration_box->Visible(), c.resolution);
    if (c.resolution) {
      EXPECT_EQ(f.ScaleLabel->Caption(), c.scaleLabel);
      EXPECT_EQ(Items(f.timer_scale), c.scales);
    }
    EXPECT_EQ(f.Units.Units1->Visible(), c.units);
    EXPECT_EQ(f.ActiveControl(), f.tag);
  }
}

TEST_F(PointFormDITest, InputLevelsFollowTheHardware) {
  const struct {
    int inputKind, index;
    std::vector<std::string> levels;
    bool levelsEnabled, functionEnabled;
  } cases[] = {
      {D1 | 2, Index, {"OPEN / GND", "OPEN / +V", "GND / +V"}, true, true},
      {Callout, Index, {"OPEN / GND"}, false, true},
      // The main module's input stays a plain digital input.
      {0x00, 1, {"OPEN / GND"}, false, false},
      {0x50, Index, {}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.inputKind);
    TPointFormDI& f = Open(DigitalInput, c.inputKind, c.index);
    EXPECT_EQ(Items(f.connection_box), c.levels);
    EXPECT_EQ(f.connection_box->Enabled(), c.levelsEnabled);
    EXPECT_EQ(f.type_box->Enabled(), c.functionEnabled);
  }
}

TEST_F(PointFormDITest, TwoLevelFunctionsTakeOnlyTheLowBitOfTheStoredChoice) {
  EditAlarm->SetType(DigitalInput, Index, D1 | 1);
  point().Polarity = 2;
  TPointFormDI& f = Show();
  EXPECT_EQ(point().Polarity, 0);
  EXPECT_EQ(f.polarity_box->Text(), "+V");
  // A watchdog keeps its third choice.
  EditAlarm->SetType(Watchdog, Index, D1);
  point().Polarity = 2;
  Show();
  EXPECT_EQ(point().Polarity, 2);
  EXPECT_EQ(form->polarity_box->Text(), "any change");
}

TEST_F(PointFormDITest, DigitalInputBecomesAWatchdogWithItsOwnInterval) {
  TPointFormDI& f = Open(DigitalInput, D1);
  Choose(f.type_box, "Watchdog");
  EXPECT_EQ(point().PointType, Watchdog);
  EXPECT_EQ(point().KindFlag, 0);
  EXPECT_TRUE(f.wdt_box->Visible());
  EXPECT_EQ(f.wdtimer_edit->Text(), "1");
  EXPECT_EQ(f.polarity_label->Caption(), "Reset on:");
  EXPECT_EQ(f.ActiveControl(), f.type_box);
  Choose(f.polarity_box, "any change");
  EXPECT_EQ(point().Polarity, 2);
  EXPECT_EQ(f.Debounce->debounce_label->Caption(), "Open to Gnd Time:");
  EXPECT_EQ(f.Debounce->debounce_off_label->Caption(), "Gnd to Open Time:");
  // Another level pair names other transitions.
  Choose(f.connection_box, "GND / +V");
  EXPECT_EQ(point().InputKind, D1 | 2);
  EXPECT_EQ(f.Debounce->debounce_label->Caption(), "Gnd to +V Time:");
  EXPECT_EQ(f.Debounce->debounce_off_label->Caption(), "+V to Gnd Time:");
  Choose(f.polarity_box, "+V");
  EXPECT_EQ(f.Debounce->debounce_label->Caption(), "On Time:");
  EXPECT_EQ(f.Debounce->debounce_off_label->Caption(), "Off Time:");
}

TEST_F(PointFormDITest, CountingAndTimingFunctionsTreatLatchingAndTheCode) {
  const struct {
    const char* function;
    int type, kindFlag;
    bool latchingChecked;
    int latchingStored;
  } cases[] = {
      // The totalizer clears the box and the stored format.
      {"Totalizer", Totalizer, 1, false, 0},
      // The accumulator only disables it.
      {"Accumulator", Accumulator, 1, true, 1},
      {"Interval", Interval, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    EditAlarm->SetType(DigitalInput, Index, D1);
    point().Latching = 1;
    TPointFormDI& f = Show();
    ASSERT_TRUE(f.latching->Checked());
    Choose(f.type_box, c.function);
    EXPECT_EQ(point().PointType, c.type);
    EXPECT_EQ(point().KindFlag, c.kindFlag);
    EXPECT_FALSE(f.latching->Enabled());
    EXPECT_EQ(f.latching->Checked(), c.latchingChecked);
    EXPECT_EQ(point().Latching, c.latchingStored);
  }
}

TEST_F(PointFormDITest, ResolutionAndUnitsAreStoredAsTheirListsAreLeft) {
  EditAlarm->SetType(Accumulator, Index, D1);
  point().Decimals = 3;
  Show();
  EXPECT_EQ(form->timer_scale->Text(), "0.1 Hours");
  Choose(form->timer_scale, "Hours");
  FocusControl(form->tag);
  EXPECT_EQ(point().Decimals, 4);
  // A totalizer's entries are its decimals from 0.
  Choose(form->type_box, "Totalizer");
  EXPECT_EQ(form->timer_scale->Text(), "X . Y Y Y Y");
  Choose(form->timer_scale, "X X X X X . ");
  Choose(form->Units.Units1, "GALLONS");
  FocusControl(form->tag);
  EXPECT_EQ(point().Decimals, 0);
  EXPECT_EQ(point().UnitWord, 8);
}

TEST_F(PointFormDITest, WatchdogIntervalIsCheckedAndScaledAsItIsLeft) {
  EditAlarm->SetType(Watchdog, Index, D1);
  point().Decimals = 2;  // minutes
  TPointFormDI& f = Show();
  EXPECT_TRUE(f.m_scale_m->Checked());
  Retype(f.wdtimer_edit, "0");
  FocusControl(f.tag);
  EXPECT_EQ(f.wdtimer_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().HighLimit, 1);
  EXPECT_EQ(point().Decimals, 2);
  Retype(f.wdtimer_edit, "45");
  Click(f.m_scale_s);
  EXPECT_EQ(f.wdtimer_edit->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(point().HighLimit, 45);
  EXPECT_EQ(point().Decimals, 1);
  // Shown again: "sec" for an interval in seconds.
  Show();
  EXPECT_TRUE(form->m_scale_s->Checked());
  EXPECT_EQ(form->wdtimer_edit->Text(), "45");
}

TEST_F(PointFormDITest, OkChecksAndAsksByFunction) {
  const struct {
    const char* name;
    int type;
    std::function<void(TPointFormDI&)> prepare;
    std::vector<int> answers;  // to the questions, in order
    int result;
    std::vector<std::string> messages;
    const char* focus;  // when the dialog stays open
  } cases[] = {
      {"digital input with a wrong code", DigitalInput, [](TPointFormDI& f) { f.tx_dtmf->SetText("1E"); }, {},
       vcl::mrNone, {"'E' is not a valid DTMF character"}, "tx_dtmf"},
      {"interval whatever its hidden code", Interval, [](TPointFormDI& f) { f.tx_dtmf->SetText("1E"); }, {},
       vcl::mrOk, {}, ""},
      {"debounce time 0", Interval, [](TPointFormDI& f) { f.Debounce->debounce_off_edit->SetText("0"); }, {},
       vcl::mrNone, {"Value cannot be less than 1"}, "debounce_off_edit"},
      {"watchdog interval 0", Watchdog, [](TPointFormDI& f) { f.wdtimer_edit->SetText("0"); }, {}, vcl::mrNone,
       {"Value cannot be less than 1"}, "wdtimer_edit"},
      {"debounce on time longer than the interval, kept", Watchdog, nullptr, {vcl::mrNo}, vcl::mrOk,
       {"Debounce On Time is greater than the Watchdog Timer Interval.\nDo you want to change it?"}, ""},
      {"debounce on time longer than the interval, to change", Watchdog, nullptr, {vcl::mrYes}, vcl::mrNone,
       {"Debounce On Time is greater than the Watchdog Timer Interval.\nDo you want to change it?"},
       "debounce_edit"},
      {"debounce off time longer than the interval", Watchdog,
       [](TPointFormDI&) {
         EditAlarm->OnDebounce = 30;
         EditAlarm->OffDebounce = 90;
       },
       {vcl::mrYes}, vcl::mrNone,
       {"Debounce Off Time is greater than the Watchdog Timer Interval.\nDo you want to change it?"},
       "debounce_off_edit"},
      {"grouped totalizer without a reset code", Totalizer, nullptr, {vcl::mrYes}, vcl::mrNone,
       {"DTMF Reset Code is emtpy.\nDo you want to change it?"}, "tx_dtmf"},
      {"grouped accumulator without a reset code, kept", Accumulator, nullptr, {vcl::mrNo}, vcl::mrOk,
       {"DTMF Reset Code is emtpy.\nDo you want to change it?"}, ""},
      {"totalizer without a group", Totalizer, [](TPointFormDI&) { EditAlarm->GroupEnable = 0; }, {}, vcl::mrOk, {},
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A watchdog of 1 minute with debounce times of 90 and 30 seconds.
    EditAlarm->SetType(c.type, Index, D1);
    point().GroupEnable = 1;
    point().HighLimit = 1;
    point().Decimals = 2;
    point().DebounceInSeconds = 1;
    point().OnDebounce = 90;
    point().OffDebounce = 30;
    TPointFormDI& f = Show();
    if (c.prepare) c.prepare(f);
    EXPECT_EQ(Press(f.OkBtn, c.answers), c.messages);
    EXPECT_EQ(f.ModalResult(), c.result);
    if (!c.answers.empty()) {
      const auto m = prompts.Messages().front();
      EXPECT_EQ(m.buttons, unsigned(platform::mbYesNo));
      EXPECT_EQ(m.icon, platform::MsgIcon::Warning);
      EXPECT_EQ(m.caption, c.type == Watchdog ? "Timer Edit" : "DTMF Edit");
    }
    if (*c.focus) {
      EXPECT_EQ(FocusName(f), c.focus);
    }
  }
}

TEST_F(PointFormDITest, F1OnAFieldWithoutATopicOpensTheDialogTopic) {
  TPointFormDI& f = Open(DigitalInput);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{f.tag, f.Debounce->debounce_edit, f.OkBtn}) {
    vcl::testing::FocusControl(c);
    vcl::testing::PressKey(Qt::Key_F1);
  }
  EXPECT_EQ(help.Topics(), (std::vector<int>{801, 801, 801}));
}

TEST_F(PointFormDITest, HelpFollowsTheFunctionShown) {
  TPointFormDI& f = Open(DigitalInput);
  const struct {
    const char* function;
    int topic;
  } cases[] = {{"Digital Input", 801}, {"Watchdog", 802}, {"Interval", 803}, {"Totalizer", 804}, {"Accumulator", 805}};
  std::vector<int> expected;
  for (const auto& c : cases) {
    Choose(f.type_box, c.function);
    Click(f.HelpBtn);
    expected.push_back(c.topic);
  }
  EXPECT_EQ(help.Topics(), expected);
  EXPECT_EQ(f.Caption(), "[2-9]  Digital Input");
}

}  // namespace
