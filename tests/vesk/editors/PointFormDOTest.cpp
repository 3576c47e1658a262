// The output dialog on the edit copy: switched outputs with their codes and
// timer, the automatic relay with its function and groups, and the OK chain
// with the code questions.
#include <functional>
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/PointDialogs.h"
#include "vesk/editors/Pointformdo.h"

namespace {

using namespace PointTypes;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

class PointFormDOTest : public EditorsTest {
 protected:
  // The dialog as the opener prepares it for the edit copy's type.
  TPointFormDO& Show(int index = 70, int function = 255, int mask = 0) {
    form.reset();
    form = std::make_unique<TPointFormDO>(nullptr);
    form->PointIndex = index;
    form->ShowControlsFor(EditAlarm->PointType);
    form->RelayFunctionCode = function;
    form->RelayGroupMask = mask;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  TPointFormDO& Relay(int onTime = 0, int scale = 2) {
    EditAlarm->SetType(PointTypes::Relay, 70, 0);
    EditAlarm->OnDebounce = onTime;
    EditAlarm->Decimals = scale;
    return Show();
  }
  TPointFormDO& AutoRelay(int function, int mask = 0, int onTime = 0) {
    EditAlarm->SetType(PointTypes::AutoRelay, 5, 0);
    EditAlarm->OnDebounce = onTime;
    return Show(5, function, mask);
  }
  static bool AnyGroupShown(const TPointFormDO& f) {
    for (vcl::TCheckBox* b : f.RelayGroup)
      if (b->Visible()) return true;
    return false;
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormDO> form;
};

TEST_F(PointFormDOTest, SwitchedOutputShowsItsCodesTimerAndPowerUpAction) {
  EditAlarm->SetType(OpenCollector, 70, 0);
  point().TxCode = "12";
  point().OffCode = "34";
  point().Latching = 1;
  point().OnDebounce = 0;  // (a new open-collector output starts timed at 10)
  TPointFormDO& f = Show();
  EXPECT_EQ(f.Caption(), "[4-7]  Relay Output");
  EXPECT_EQ(f.tag_label->Caption(), "Output Name:");
  EXPECT_EQ(f.dtmf_on->Text(), "12");
  EXPECT_EQ(f.dtmf_off->Text(), "34");
  EXPECT_EQ(f.powerup_box->Text(), "Reset");
  EXPECT_TRUE(f.type_box->Enabled());
  EXPECT_EQ(f.type_box->Text(), "On/Off");
  EXPECT_FALSE(f.timer_box->Visible());
  EXPECT_EQ(f.tx_dtmf, nullptr);  // outputs send no alarm code
  EXPECT_EQ(f.latching, nullptr);

  TPointFormDO& timed = Relay(30, 1);
  EXPECT_EQ(timed.type_box->Text(), "Timed");
  EXPECT_TRUE(timed.timer_box->Visible());
  EXPECT_EQ(timed.timer_edit->Text(), "30");
  EXPECT_TRUE(timed.m_scale_s->Checked());
  EXPECT_EQ(timed.powerup_box->Text(), "No Change");
}

TEST_F(PointFormDOTest, TimedStartsAtTenSecondsAndOnOffStoresNoTimer) {
  TPointFormDO& f = Relay();
  EXPECT_TRUE(f.m_scale_min->Checked());
  Choose(f.type_box, "Timed");
  EXPECT_TRUE(f.timer_box->Visible());
  EXPECT_EQ(f.timer_edit->Text(), "10");
  EXPECT_EQ(point().OnDebounce, 10);
  EXPECT_EQ(point().Decimals, 1);
  EXPECT_TRUE(f.m_scale_s->Checked());
  Retype(f.timer_edit, "0");
  FocusControl(f.tag);
  EXPECT_EQ(f.timer_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().OnDebounce, 10);
  Choose(f.type_box, "On/Off");
  EXPECT_FALSE(f.timer_box->Visible());
  // The hidden timer is not tested.
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(point().OnDebounce, 0);
}

TEST_F(PointFormDOTest, FieldsStoreAsTheyAreLeft) {
  TPointFormDO& f = Relay(5, 2);
  Choose(f.powerup_box, "Reset");
  Click(f.m_scale_s);
  FocusControl(f.tag);
  EXPECT_EQ(point().Latching, 1);
  EXPECT_EQ(point().Decimals, 1);
  Retype(f.timer_edit, "600");
  Click(f.m_scale_min);
  FocusControl(f.tag);
  EXPECT_EQ(point().OnDebounce, 600);
  EXPECT_EQ(point().Decimals, 2);
  // The off code is trimmed and upper-cased on exit (as pasted).
  f.dtmf_off->SetText(" 9a ");
  FocusControl(f.dtmf_off);
  FocusControl(f.tag);
  EXPECT_EQ(f.dtmf_off->Text(), "9A");
  EXPECT_EQ(point().OffCode, "9A");
}

TEST_F(PointFormDOTest, CodeEditsRefuseWrongCharactersAsTheyAreTyped) {
  for (const char* name : {"dtmf_on", "dtmf_off"}) {
    SCOPED_TRACE(name);
    Relay();
    point().TxCode = "1";
    point().OffCode = "2";
    Show();
    auto* edit = vcl::testing::Find<vcl::TEdit>(form.get(), name);
    const std::string stored = edit == form->dtmf_on ? "1" : "2";
    prompts.Clear();
    vcl::testing::Type(edit, "e");
    EXPECT_EQ(LastMessage(), "'E' is not a valid DTMF character");
    EXPECT_EQ(LastCaption(), "DTMF Edit");
    EXPECT_EQ(edit->Text(), stored);
    EXPECT_EQ(edit->SelStart(), 1);
    vcl::testing::Type(edit, "#");
    EXPECT_EQ(edit == form->dtmf_on ? point().TxCode : point().OffCode, stored + "#");
  }
}

TEST_F(PointFormDOTest, AutomaticRelayShowsItsFunctionGroupsAndTimer) {
  const struct {
    const char* name;
    int function, mask, onTime;
    const char* item;
    bool groups, timer;
    const char* timerText;
    const char* type;
  } cases[] = {
      {"disabled", 255, 0x03, 0, "Disabled", false, false, "", "On/Off"},
      {"error condition", 3, 0x03, 0, "Error Condition", false, false, "", "On/Off"},
      {"new alarm", 0, 0x03, 0, "New Alarm Exists", true, false, "", "On/Off"},
      {"acknowledged, no timer yet", 2, 0x03, 0, "Alarms Acknowledged", true, true, "1", "Timed"},
      {"acknowledged with its timer", 2, 0x03, 7, "Alarms Acknowledged", true, true, "7", "Timed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointFormDO& f = AutoRelay(c.function, c.mask, c.onTime);
    EXPECT_EQ(f.RelayFunction->Text(), c.item);
    EXPECT_EQ(AnyGroupShown(f), c.groups);
    EXPECT_TRUE(f.RelayGroup[0]->Checked());
    EXPECT_TRUE(f.RelayGroup[1]->Checked());
    EXPECT_FALSE(f.RelayGroup[2]->Checked());
    EXPECT_EQ(f.timer_box->Visible(), c.timer);
    if (c.timer) {
      EXPECT_EQ(f.timer_edit->Text(), c.timerText);
    }
    EXPECT_EQ(f.type_box->Text(), c.type);
    EXPECT_FALSE(f.type_box->Enabled());
    EXPECT_FALSE(f.powerup_box->Enabled());
    EXPECT_EQ(f.powerup_box->Text(), "Reset");
  }
}

TEST_F(PointFormDOTest, AutomaticRelayFunctionAndGroupsAreChosen) {
  TPointFormDO& f = AutoRelay(3);
  Choose(f.RelayFunction, "Alarms Acknowledged");
  EXPECT_EQ(f.RelayFunctionCode, 2);
  EXPECT_TRUE(f.timer_box->Visible());
  EXPECT_EQ(f.timer_edit->Text(), "2");
  EXPECT_EQ(point().OnDebounce, 2);
  EXPECT_TRUE(AnyGroupShown(f));
  for (int g : {1, 7}) Click(f.RelayGroup[g]);
  FocusControl(f.tag);
  EXPECT_EQ(f.RelayGroupMask, 0x82);
  Choose(f.RelayFunction, "Disabled");
  EXPECT_EQ(f.RelayFunctionCode, 255);
  EXPECT_FALSE(f.timer_box->Visible());
  EXPECT_FALSE(AnyGroupShown(f));
  Click(f.HelpBtn);
  EXPECT_EQ(help.Topics(), std::vector<int>{813});
}

TEST_F(PointFormDOTest, AutomaticRelayAlwaysResetsAtPowerUp) {
  EditAlarm->SetType(PointTypes::AutoRelay, 5, 0);
  point().Latching = 0;
  point().OnDebounce = 4;
  TPointFormDO& f = Show(5, 1);
  EXPECT_EQ(point().Latching, 1);
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(point().Latching, 1);
  EXPECT_EQ(point().OnDebounce, 0);  // no timer for this function
}

TEST_F(PointFormDOTest, OkChecksTheCodesAndTimerAndAsksAboutTheCodes) {
  const struct {
    const char* name;
    const char *on, *off;
    int onTime;  // 0: an on/off output
    bool grouped;
    std::function<void(TPointFormDO&)> prepare;
    std::vector<int> answers;
    int result;
    std::vector<std::string> messages;
    const char* focus;
  } cases[] = {
      {"no codes, both questions declined", "", "", 0, true, nullptr, {vcl::mrNo, vcl::mrNo}, vcl::mrOk,
       {"On Code is empty.\nDo you want to change it?", "Off Code is empty.\nDo you want to change it?"}, ""},
      {"no on code, to change", "", "5", 0, true, nullptr, {vcl::mrYes}, vcl::mrNone,
       {"On Code is empty.\nDo you want to change it?"}, "dtmf_on"},
      {"a timed output needs no off code", "", "", 10, true, nullptr, {vcl::mrNo}, vcl::mrOk,
       {"On Code is empty.\nDo you want to change it?"}, ""},
      {"equal codes", "12", "12", 0, true, nullptr, {vcl::mrNo}, vcl::mrOk,
       {"On Code and Off Code are the same.\nDo you want to change one?"}, ""},
      {"no off code, to change", "12", "", 0, true, nullptr, {vcl::mrYes}, vcl::mrNone,
       {"Off Code is empty.\nDo you want to change it?"}, "dtmf_off"},
      {"not in a group: no questions", "", "", 0, false, nullptr, {}, vcl::mrOk, {}, ""},
      {"wrong off code", "12", "34", 0, true, [](TPointFormDO& f) { f.dtmf_off->SetText("3X"); }, {}, vcl::mrNone,
       {"'X' is not a valid DTMF character"}, "dtmf_off"},
      {"timer 0", "12", "34", 10, true, [](TPointFormDO& f) { f.timer_edit->SetText("0"); }, {}, vcl::mrNone,
       {"Value cannot be less than 1"}, "timer_edit"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditAlarm->SetType(PointTypes::Relay, 70, 0);
    point().TxCode = c.on;
    point().OffCode = c.off;
    point().OnDebounce = c.onTime;
    point().GroupEnable = c.grouped ? 1 : 0;
    TPointFormDO& f = Show();
    if (c.prepare) c.prepare(f);
    EXPECT_EQ(Press(f.OkBtn, c.answers), c.messages);
    EXPECT_EQ(f.ModalResult(), c.result);
    if (!c.answers.empty()) {
      EXPECT_EQ(prompts.Messages().front().caption, "Timer Edit");
    }
    if (*c.focus) {
      EXPECT_EQ(FocusName(f), c.focus);
    }
  }
}

TEST_F(PointFormDOTest, AutomaticRelayTimerIsCheckedOnOk) {
  TPointFormDO& f = AutoRelay(2, 0x01, 5);
  f.timer_edit->SetText("70000");
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastMessage(), "Value cannot be greater than 65535");
  EXPECT_EQ(f.ActiveControl(), f.timer_edit);
}

TEST_F(PointFormDOTest, HelpTopicsOfTheControls) {
  TPointFormDO& f = Relay(10, 1);
  Click(f.HelpBtn);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{f.tag, f.group, f.type_box, f.powerup_box, f.dtmf_on,
                                                               f.timer_edit}) {
    FocusControl(c);
    vcl::testing::PressKey(Qt::Key_F1);
  }
  EXPECT_EQ(help.Topics(), (std::vector<int>{812, 302, 303, 347, 348, 350, 353}));
}

}  // namespace
