// The General view's operation, radio, power and security pages as a user
// drives them: what each refill shows for the stored values, what each
// control stores, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "GeneralViewFixture.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

using vcl::testing::FocusControl;
using vcl::testing::Retype;
using vcl::testing::Type;

class GeneralPagesTest : public rb7test::GeneralViewTest {};

GeneralDbaseObject& G() { return *General(); }

// ---------------------------------------------------------------------------
// The refill never writes back

TEST_F(GeneralPagesTest, RefillingFromAnyRecordWritesNothingBack) {
  GeneralDbaseObject& g = G();
  g.Options = kIndicatorsOff | kNoRadio | kDtmfWithCosOnly;
  g.TempAckMinutes = 90;
  g.TextLevel = 3;
  g.PttWarmup = 77;
  g.CosInput = 2;
  g.TxVoiceLevel = 13;
  g.SmtpPort = 2526;
  g.AccessCode = "12AB";
  uint8_t local = 0;
  g.Encode(&local);
  host.Changed = 0;
  const std::string before = RecordBytes();
  for (vcl::TTabSheet* sheet :
       {view->GeneralSheet, view->EmailSheet, view->RadioSheet, view->PowerSheet, view->SecuritySheet})
    OpenPage(sheet);
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(RecordBytes(), before);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

// ---------------------------------------------------------------------------
// General Operation

// The explanations of the operation page's choices.
constexpr const char* kNewOnly =
    "When announcing alarms, announce unacknowledged alarms only.";
constexpr const char* kRelayConfirms =
    "When a control code is received to operate a relay, confirm by announcing the new state of the relay.";
constexpr const char* kWaitForVoice =
    "During a callout, wait for the receivers voice to be detected before speaking the alarms.";
constexpr const char* kAllInputs =
    "When announcing alarms, announce all inputs in the asserted state.";
constexpr const char* kRelaySilent =
    "When a control code is received to operate a relay, operate the relay without any announcement.";
constexpr const char* kSpeakAtOnce =
    "During a callout, begin speaking the alarms shortly after the number has been dialed.";


TEST_F(GeneralPagesTest, OperationPageShowsTheStoredChoices) {
  struct Case {
    int newOnly, relay, activity, tempAck;
    const char* checked[4];  // announcement, relay, activity, temporary acknowledge
    const char* texts[4];
  };
  const std::string opening = "If the acknowledge code is received followed by a '#' character, ";
  const Case cases[] = {
      {1, 1, 1, 30,
       {"NewAlarmNewBtn", "RelayVoiceEnableBtn", "CallProgEnableBtn", "TempAck30Btn"},
       {kNewOnly,
        kRelayConfirms,
        kWaitForVoice,
        "acknowledge the alarms for 30 minutes"}},
      {0, 0, 0, 240,
       {"NewAlarmAllBtn", "RelayVoiceDisableBtn", "CallProgDisableBtn", "TempAck240Btn"},
       {kAllInputs,
        kRelaySilent,
        kSpeakAtOnce,
        "acknowledge the alarms for 240 minutes"}},
      {7, 2, 9, 90,
       {"NewAlarmAllBtn", "RelayVoiceDisableBtn", "CallProgDisableBtn", "TempAckDisableBtn"},
       {kAllInputs,
        kRelaySilent,
        kSpeakAtOnce,
        "ignore the acknowledgement"}},
      {1, 1, 1, 120,
       {"NewAlarmNewBtn", "RelayVoiceEnableBtn", "CallProgEnableBtn", "TempAck120Btn"},
       {kNewOnly,
        kRelayConfirms,
        kWaitForVoice,
        "acknowledge the alarms for 120 minutes"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tempAck);
    G().NewAlarmsOnly = c.newOnly;
    G().RelayVoices = c.relay;
    G().CallProgress = c.activity;
    G().TempAckMinutes = c.tempAck;
    OpenPage(view->GeneralSheet);
    for (const char* name : c.checked)
      EXPECT_TRUE(vcl::testing::Find<vcl::TRadioButton>(view, name)->Checked()) << name;
    EXPECT_EQ(view->NewAlarmText->Caption(), c.texts[0]);
    EXPECT_EQ(view->RelayVoiceText->Caption(), c.texts[1]);
    EXPECT_EQ(view->CallProgressText->Caption(), c.texts[2]);
    EXPECT_EQ(view->TempAckText->Caption(), opening + c.texts[3]);
    // A value no button stands for stays stored.
    EXPECT_EQ(G().TempAckMinutes, c.tempAck);
  }
}

TEST_F(GeneralPagesTest, OperationButtonsStoreTheirValues) {
  G().TempAckMinutes = 90;
  OpenPage(view->GeneralSheet);
  const std::vector<std::tuple<const char*, int GeneralDbaseObject::*, int>> cases = {
      {"NewAlarmAllBtn", &GeneralDbaseObject::NewAlarmsOnly, 0},
      {"NewAlarmNewBtn", &GeneralDbaseObject::NewAlarmsOnly, 1},
      {"RelayVoiceDisableBtn", &GeneralDbaseObject::RelayVoices, 0},
      {"RelayVoiceEnableBtn", &GeneralDbaseObject::RelayVoices, 1},
      {"CallProgDisableBtn", &GeneralDbaseObject::CallProgress, 0},
      {"CallProgEnableBtn", &GeneralDbaseObject::CallProgress, 1},
      {"TempAck30Btn", &GeneralDbaseObject::TempAckMinutes, 30},
      {"TempAck240Btn", &GeneralDbaseObject::TempAckMinutes, 240},
      {"TempAck120Btn", &GeneralDbaseObject::TempAckMinutes, 120},
      {"TempAck60Btn", &GeneralDbaseObject::TempAckMinutes, 60},
      {"TempAckDisableBtn", &GeneralDbaseObject::TempAckMinutes, 0},
  };
  for (const auto& [name, field, value] : cases) {
    SCOPED_TRACE(name);
    host.Changed = 0;
    auto* button = vcl::testing::Find<vcl::TRadioButton>(view, name);
    if (button->Checked()) {
      // Start from the other choice so that the click changes the record.
      G().*field = value == 0 ? 1 : 0;
      OpenPage(view->GeneralSheet);
    }
    Click(button);
    EXPECT_EQ(G().*field, value);
    EXPECT_EQ(host.Changed, 1);
    GeneralDbaseObject decoded;
    std::copy(std::begin(G().Record), std::end(G().Record), decoded.Record);
    decoded.Decode();
    EXPECT_EQ(decoded.*field, value);
  }
  EXPECT_EQ(view->TempAckText->Caption(),
            "If the acknowledge code is received followed by a '#' character, ignore the acknowledgement");
}

// ---------------------------------------------------------------------------
// Radio Interface

TEST_F(GeneralPagesTest, PttEditStoresTensOfMillisecondsAndRefusesTooMuch) {
  OpenPage(view->RadioSheet);
  struct Case {
    const char* typed;
    int stored;
  };
  const Case cases[] = {{"5", 1}, {"0", 1}, {"10", 1}, {"125", 12}, {"65530", 6553}};
  for (const Case& c : cases) {
    Retype(view->PttEdit, c.typed);
    EXPECT_EQ(G().PttWarmup, c.stored) << c.typed;
    EXPECT_EQ(view->PttEdit->Text(), c.typed) << "no refill while typing";
  }
  Retype(view->PttEdit, "5");
  OpenPage(view->RadioSheet);
  EXPECT_EQ(view->PttEdit->Text(), "10");

  Retype(view->PttEdit, "65530");
  prompts.Clear();
  Type(view->PttEdit, "1");  // 655301
  EXPECT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Number Edit");
  EXPECT_EQ(view->PttEdit->Text(), "65530");
  EXPECT_EQ(G().PttWarmup, 6553);
  EXPECT_TRUE(view->PttEdit->Focused());
  Retype(view->PttEdit, "65531");
  EXPECT_EQ(view->PttEdit->Text(), "6553");
  EXPECT_EQ(G().PttWarmup, 655);  // what the edit shows is what is stored
}

TEST_F(GeneralPagesTest, LevelBarsShowMinusTheirPositionAndStoreAtOnce) {
  G().TxToneLevel = 0;
  G().TxDtmfLevel = 20;
  G().TxVoiceLevel = 7;
  G().RxDtmfLevel = 12;
  OpenPage(view->RadioSheet);
  EXPECT_EQ(view->LevelEdit1->Caption(), "0 dBm");
  EXPECT_EQ(view->LevelEdit2->Caption(), "-20 dBm");
  EXPECT_EQ(view->LevelEdit3->Caption(), "-7 dBm");
  EXPECT_EQ(view->LevelEdit4->Caption(), "-12 dBm");

  struct Case {
    vcl::TTrackBar* bar;
    vcl::TPanel* panel;
    int GeneralDbaseObject::*field;
    int position;
    const char* text;
  };
  const Case cases[] = {
      {view->LevelBar1, view->LevelEdit1, &GeneralDbaseObject::TxToneLevel, 20, "-20 dBm"},
      {view->LevelBar2, view->LevelEdit2, &GeneralDbaseObject::TxDtmfLevel, 0, "0 dBm"},
      {view->LevelBar3, view->LevelEdit3, &GeneralDbaseObject::TxVoiceLevel, 4, "-4 dBm"},
      {view->LevelBar4, view->LevelEdit4, &GeneralDbaseObject::RxDtmfLevel, 18, "-18 dBm"},
  };
  for (const Case& c : cases) {
    host.Changed = 0;
    // The PTT edit shows a text the refill would replace: it stays, so the
    // page was not refilled.
    view->PttEdit->SetText("999");
    FocusControl(c.bar);
    c.bar->SetPosition(c.position);
    EXPECT_EQ(c.panel->Caption(), c.text);
    EXPECT_EQ(G().*c.field, c.position);
    EXPECT_EQ(host.Changed, 1);
    EXPECT_EQ(view->PttEdit->Text(), "999");
  }
}

TEST_F(GeneralPagesTest, WithoutRadioThePageGreysAndThePowerPageFollows) {
  G().CosInput = 1;
  G().Options = kDtmfWithCosOnly;
  OpenPage(view->RadioSheet);
  EXPECT_TRUE(view->UseRadioCheckBox->Checked());
  EXPECT_TRUE(view->CosHiBtn->Checked());
  EXPECT_EQ(view->CosLabel->Caption(),
            "The COS output from the radio indicates audio is being received and tranmissions should be delayed "
            "until the system is not busy.  This signal indicates a busy radio system when the input is high or open.");
  EXPECT_EQ(view->DtmfCosBtn->Caption(), "Detect DTMF digits from radio only when COS is active.");

  Click(view->UseRadioCheckBox);
  EXPECT_EQ(G().Options, kDtmfWithCosOnly | kNoRadio);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{view->PttEdit, view->CosHiBtn, view->LevelBar3,
                                                                 view->LevelEdit2, view->PttLabel1})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_EQ(view->LevelEdit1->Font().Color(), vcl::clInactiveCaptionText);
  EXPECT_TRUE(view->CosDisableBtn->Checked());
  EXPECT_EQ(view->CosLabel->Caption(), " ");
  OpenPage(view->PowerSheet);
  EXPECT_EQ(view->DtmfCosBtn->Caption(), "Do not monitor radio audio for DTMF digits.");
  EXPECT_TRUE(view->DtmfCosBtn->Checked());
  EXPECT_FALSE(view->DtmfCosBtn->Enabled());
  EXPECT_FALSE(view->DtmfOnBtn->Enabled());
  EXPECT_EQ(G().CosInput, 1);
  EXPECT_EQ(G().Options & kDtmfWithCosOnly, kDtmfWithCosOnly);

  OpenPage(view->RadioSheet);
  Click(view->UseRadioCheckBox);
  EXPECT_EQ(G().Options, kDtmfWithCosOnly);
  EXPECT_TRUE(view->CosHiBtn->Checked());
  EXPECT_EQ(view->LevelEdit1->Font().Color(), vcl::clWindowText);
  Click(view->CosLoBtn);
  EXPECT_EQ(G().CosInput, 2);
  EXPECT_NE(view->CosLabel->Caption().find("when the input is grounded."), std::string::npos);
  Click(view->CosDisableBtn);
  EXPECT_EQ(G().CosInput, 0);
  EXPECT_NE(view->CosLabel->Caption().find("This signal is not used."), std::string::npos);
}

// ---------------------------------------------------------------------------
// Power Options

TEST_F(GeneralPagesTest, PowerGaugeAndButtonsFollowTheOptionBits) {
  struct Case {
    int options;
    int gauge;
    bool ledOff, slow, dtmfCos;
  };
  const Case cases[] = {
      {0, 100, false, false, false},
      {kLowPowerMode, 99, false, true, false},
      {kIndicatorsOff, 70, true, false, false},
      {kIndicatorsOff | kLowPowerMode, 69, true, true, false},
      {kDtmfWithCosOnly, 99, false, false, true},
      {kNoRadio, 99, false, false, true},  // shown checked while disabled
      {kIndicatorsOff | kLowPowerMode | kDtmfWithCosOnly | kNoRadio, 68, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    G().Options = c.options;
    OpenPage(view->PowerSheet);
    EXPECT_EQ(view->PowerLevel->Progress(), c.gauge);
    EXPECT_EQ(view->LedOffBtn->Checked(), c.ledOff);
    EXPECT_EQ(view->IoScanBtn->Checked(), c.slow);
    EXPECT_EQ(view->DtmfCosBtn->Checked(), c.dtmfCos);
    EXPECT_EQ(G().Options, c.options);
  }
}

TEST_F(GeneralPagesTest, PowerButtonsSetAndClearTheirBits) {
  OpenPage(view->PowerSheet);
  const std::vector<std::pair<vcl::TRadioButton*, int>> steps = {
      {view->LedOffBtn, kIndicatorsOff},
      {view->DtmfCosBtn, kIndicatorsOff | kDtmfWithCosOnly},
      {view->IoScanBtn, kIndicatorsOff | kLowPowerMode | kDtmfWithCosOnly},  // no input counts in 10 ms units
      {view->IoOnBtn, kIndicatorsOff | kDtmfWithCosOnly},
      {view->IoScanBtn, kIndicatorsOff | kLowPowerMode | kDtmfWithCosOnly},
      {view->LedOnBtn, kDtmfWithCosOnly},  // indicators on also ends slow scanning
      {view->DtmfOnBtn, 0},
  };
  for (int p = 0; p < 10; ++p) Point(p)->Enabled = 0;
  for (const auto& [button, options] : steps) {
    Click(button);
    EXPECT_EQ(G().Options, options) << button->Name();
  }
  EXPECT_TRUE(view->IoOnBtn->Checked());
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

TEST_F(GeneralPagesTest, SlowScanningAsksAboutFastInputsAndSetsTheirDelaysOnYes) {
  for (int p = 0; p < 10; ++p) {
    Point(p)->Enabled = 0;
    Point(p)->DebounceInSeconds = 0;
  }
  // Inputs 2, 5 and 7 count in 10 ms units; input 9 already in seconds;
  // input 3 counts in 10 ms units but is disabled.
  for (int input : {2, 5, 7, 9}) Point(input - 1)->Enabled = 1;
  Point(8)->DebounceInSeconds = 1;
  for (int input : {2, 5, 7}) {
    Point(input - 1)->DebounceOn = 50;
    Point(input - 1)->DebounceOff = 25;
  }
  OpenPage(view->PowerSheet);

  prompts.QueueAnswer(platform::mrNo);
  Click(view->IoScanBtn);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  const auto question = prompts.Messages()[0];
  EXPECT_EQ(question.caption, "Slow I/O Scanning");
  EXPECT_EQ(question.text,
            "The debounce on inputs 2, 5 and 7 are less than one second.  Do you want them modified to operate at "
            "the slower scan rate.");
  EXPECT_EQ(question.buttons, unsigned(platform::mbYesNo));
  EXPECT_EQ(question.icon, platform::MsgIcon::Error);
  EXPECT_TRUE(view->IoOnBtn->Checked());
  EXPECT_EQ(G().Options, 0);
  EXPECT_EQ(Point(1)->DebounceOn, 50);

  prompts.QueueAnswer(platform::mrYes);
  Click(view->IoScanBtn);
  EXPECT_EQ(G().Options, kIndicatorsOff | kLowPowerMode);
  EXPECT_EQ(view->PowerLevel->Progress(), 69);
  for (int input : {2, 5, 7}) {
    const AlarmDbaseObject& point = *Point(input - 1);
    EXPECT_EQ(point.DebounceInSeconds, 1) << input;
    EXPECT_EQ(point.DebounceOn, 1) << input;
    EXPECT_EQ(point.DebounceOff, 1) << input;
    AlarmDbaseObject decoded;
    std::copy(std::begin(point.Record), std::end(point.Record), decoded.Record);
    decoded.Decode();
    EXPECT_EQ(decoded.DebounceInSeconds, 1) << input;
  }
  EXPECT_EQ(Point(2)->DebounceInSeconds, 0);  // the disabled input is left alone

  // One input: the singular wording.
  Click(view->LedOnBtn);
  Point(3)->Enabled = 1;
  Point(3)->DebounceInSeconds = 0;
  prompts.QueueAnswer(platform::mrNo);
  Click(view->IoScanBtn);
  EXPECT_EQ(prompts.Messages().back().text,
            "The debounce on input 4 is less than one second.  Do you want it modified to operate at the slower "
            "scan rate.");
}

// ---------------------------------------------------------------------------
// Security Operation

TEST_F(GeneralPagesTest, SecurityPageShowsAndStoresTheLevels) {
  struct Case {
    int textLevel;
    bool checked[3];
  };
  const Case cases[] = {{0, {true, false, false}}, {2, {false, false, true}}, {3, {false, false, false}}};
  for (const Case& c : cases) {
    G().TextLevel = c.textLevel;
    G().PhoneLevel = 2;
    OpenPage(view->SecuritySheet);
    EXPECT_EQ(view->SmsLevel1->Checked(), c.checked[0]) << c.textLevel;
    EXPECT_EQ(view->SmsLevel2->Checked(), c.checked[1]) << c.textLevel;
    EXPECT_EQ(view->SmsLevel3->Checked(), c.checked[2]) << c.textLevel;
    EXPECT_EQ(view->PhoneSecurityGroup->ItemIndex(), 2);
    EXPECT_EQ(G().TextLevel, c.textLevel);
  }
  host.Changed = 0;
  Click(view->SmsLevel2);
  EXPECT_EQ(G().TextLevel, 1);
  EXPECT_EQ(host.Changed, 1);
  view->PhoneSecurityGroup->Button(0)->click();
  EXPECT_EQ(G().PhoneLevel, 0);
  view->PhoneSecurityGroup->Button(1)->click();
  EXPECT_EQ(G().PhoneLevel, 1);
}

TEST_F(GeneralPagesTest, AccessCodeIsTrimmedUpperCasedAndCheckedAsDtmf) {
  OpenPage(view->SecuritySheet);
  Retype(view->AccessCodeEdit, "12ab");
  EXPECT_EQ(view->AccessCodeEdit->Text(), "12AB");
  EXPECT_EQ(G().AccessCode, "12AB");
  EXPECT_EQ(prompts.MessageCount(), 0u);

  Type(view->AccessCodeEdit, "e");
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(LastMessage(), "DTMF Edit: 'E' is not a valid DTMF character");
  EXPECT_EQ(view->AccessCodeEdit->Text(), "12ABE");
  EXPECT_EQ(G().AccessCode, "12AB");
  EXPECT_TRUE(view->AccessCodeEdit->Focused());

  Retype(view->AccessCodeEdit, "#*9 ");  // the blank is trimmed as it is typed
  EXPECT_EQ(view->AccessCodeEdit->Text(), "#*9");
  EXPECT_EQ(G().AccessCode, "#*9");
  FocusControl(view->AccessCodeEdit);
  view->AccessCodeEdit->SelectAll();
  vcl::testing::PressKey(Qt::Key_Backspace);
  EXPECT_EQ(view->AccessCodeEdit->Text(), "");
  EXPECT_EQ(G().AccessCode, "");
  GeneralDbaseObject decoded;
  Retype(view->AccessCodeEdit, "d7");
  std::copy(std::begin(G().Record), std::end(G().Record), decoded.Record);
  decoded.Decode();
  EXPECT_EQ(decoded.AccessCode, "D7");
}

// ---------------------------------------------------------------------------
// The database's file name

TEST_F(GeneralPagesTest, AnEditOfTheViewNeverRenamesAFileTheUserChose) {
  host.DatabasePath = "/data/";
  G().SiteName = "North Well";
  host.FileNamed = 1;
  host.DatabaseFile = "/elsewhere/chosen.dat";
  OpenPage(view->GeneralSheet);
  Click(view->NewAlarmAllBtn);
  EXPECT_EQ(host.Changed, 1);
  EXPECT_EQ(host.DatabaseFile, "/elsewhere/chosen.dat");
  EXPECT_NE(host.Captions.back().find("/elsewhere/chosen.dat *"), std::string::npos);

  // A database never saved under a chosen name carries its site's name.
  host.FileNamed = 0;
  Click(view->NewAlarmNewBtn);
  EXPECT_EQ(host.DatabaseFile, SiteDatabaseFileName("/data/", "North Well"));
}

}  // namespace
}  // namespace rb7
