// The general settings page: callout port lists built from the module
// slots, the codes with their DTMF checks, the fixed lists, and the sender
// address edited through the e-mail settings dialog.
#include "ShellFixture.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/shell/Framegeneral.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Retype;
using vcl::testing::Type;

class GeneralPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // The user opens the general page.
  TFrameGeneral& Show() {
    form->MenuGeneralClick(form->MenuGeneral);
    form->Changed = 0;
    return *form->FrameGeneral;
  }
  static std::vector<std::string> Items(vcl::TComboBox* box) { return box->Items().ToVector(); }
};

using Strings = std::vector<std::string>;

TEST_F(GeneralPageTest, PortListsOfferTheModulesOfEachKind) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> modules;  // slot, type
    Strings phone, radio, email;
  } cases[] = {
      {"no callout modules", {{3, ModuleTypes::A1}, {5, ModuleTypes::D1}}, {}, {}, {}},
      {"every kind",
       {{2, ModuleTypes::T1}, {3, ModuleTypes::W1}, {4, ModuleTypes::P2}, {5, ModuleTypes::W1}, {6, 33}, {7, 34},
        {8, 35}},
       {"M7340-T1 (2)", "M7340-W1 (3)", "M7340-W1 (5)", "M7340-W2 (6)", "M7340-W3 (7)", "M7340-W4 (8)"},
       {"M7340-T1 (2)"},
       {"M7340-W1 (3)", "M7340-P2 (4)", "M7340-W1 (5)", "M7340-W3 (7)", "M7340-W4 (8)"}},
      {"P1 and B1 send e-mail only", {{9, ModuleTypes::P1}, {10, ModuleTypes::B1}}, {}, {}, {"M7340-P1 (9)", "M7340-B1 (10)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int s = 1; s < 16; ++s) PlaceModule(s, 0);
    for (auto [slot, type] : c.modules) PlaceModule(slot, type);
    GeneralDbaseObject& g = table::General();
    g.PhonePortPrimary = 3;
    g.PhonePortSecondary = 5;
    StoreGeneral();
    TFrameGeneral& page = Show();
    EXPECT_EQ(Items(page.PrimaryPhonePort), c.phone);
    EXPECT_EQ(Items(page.BackupPhonePort), c.phone);
    EXPECT_EQ(Items(page.PrimaryRadioPort), c.radio);
    EXPECT_EQ(Items(page.BackupRadioPort), c.radio);
    EXPECT_EQ(Items(page.PrimaryEmailPort), c.email);
    EXPECT_EQ(Items(page.BackupEmailPort), c.email);
    // Showing the page leaves the stored ports as they are.
    EXPECT_EQ(g.PhonePortPrimary, 3);
    EXPECT_EQ(g.PhonePortSecondary, 5);
  }
}

TEST_F(GeneralPageTest, ChoosingAPortStoresItsSlotAndAnUnselectedListStoresNothing) {
  PlaceModule(3, ModuleTypes::W1);
  PlaceModule(5, ModuleTypes::W1);
  GeneralDbaseObject& g = table::General();
  g.EmailPortPrimary = 0;
  g.EmailPortSecondary = 9;  // no e-mail module in slot 9: the list shows none
  StoreGeneral();
  TFrameGeneral& page = Show();
  EXPECT_EQ(page.PrimaryEmailPort->ItemIndex(), -1);
  EXPECT_EQ(page.BackupEmailPort->ItemIndex(), -1);
  Choose(page.PrimaryEmailPort, 1);
  EXPECT_EQ(g.EmailPortPrimary, 5);
  EXPECT_EQ(g.EmailPortSecondary, 9);
  EXPECT_EQ(g.Record[100], 0x95);
  EXPECT_EQ(form->Changed, 1);
  Choose(page.BackupEmailPort, 0);
  EXPECT_EQ(g.EmailPortPrimary, 5);
  EXPECT_EQ(g.EmailPortSecondary, 3);
  // Showing again selects the stored slots.
  Show();
  EXPECT_EQ(page.PrimaryEmailPort->ItemIndex(), 1);
  EXPECT_EQ(page.BackupEmailPort->ItemIndex(), 0);
  EXPECT_EQ(page.PrimaryPhonePort->ItemIndex(), -1);  // a stored 0 selects nothing
}

TEST_F(GeneralPageTest, FixedListsStoreTheirValues) {
  GeneralDbaseObject& g = table::General();
  g.TempAckMinutes = 45;
  StoreGeneral();
  TFrameGeneral& page = Show();
  // A time not on the list shows "OFF" and stays as stored.
  EXPECT_EQ(page.TempAckBox->Text(), "OFF");
  EXPECT_EQ(g.TempAckMinutes, 45);
  EXPECT_EQ(form->Changed, 0);
  Choose(page.TempAckBox, "120 min");
  EXPECT_EQ(g.TempAckMinutes, 120);
  EXPECT_EQ(g.Record[52], 120);
  Choose(page.SecurityLevelBox, "Level 3");
  EXPECT_EQ(g.SecurityLevel, 2);
  Choose(page.NewAlarmsOnlyBox, "All Alarms");
  EXPECT_EQ(g.AlarmAnnounce, 0);
  Choose(page.RelayVoiceBox, "Announce Activity");
  EXPECT_EQ(g.RelayVoices, 1);
  // Autonomous operation enables its acknowledge code.
  EXPECT_FALSE(page.AutonomousAckCodeEdit->Enabled());
  Choose(page.AutomodeDirBox, "using Dir 32");
  EXPECT_EQ(g.Autonomous, 1);
  EXPECT_TRUE(page.AutonomousAckCodeEdit->Enabled());
  Retype(page.AutonomousAckCodeEdit, "9*#");
  EXPECT_EQ(g.AutoAckCode, "9*#");
  Choose(page.AutomodeDirBox, "disabled");
  EXPECT_EQ(g.Autonomous, 0);
  EXPECT_FALSE(page.AutonomousAckCodeEdit->Enabled());
}

TEST_F(GeneralPageTest, CodesTakeOnlyDtmfCharacters) {
  GeneralDbaseObject& g = table::General();
  g.AccessCode = "12";
  g.PrimaryModemCode = "55";
  StoreGeneral();
  TFrameGeneral& page = Show();
  EXPECT_EQ(page.access_code->MaxLength(), 7);

  // Lower-case DTMF letters are shown and stored in upper case.
  Type(page.access_code, "a");
  EXPECT_EQ(page.access_code->Text(), "12A");
  EXPECT_EQ(g.AccessCode, "12A");
  Type(page.access_code, "x");
  EXPECT_EQ(g.AccessCode, "12A");
  EXPECT_EQ(form->FrameGeneral->access_code, form->ActiveControl());

  // A refused character in a modem code goes at once; the caret ends the code.
  page.PrimaryModemCode->SetFocus();
  page.PrimaryModemCode->SetSelStart(1);
  vcl::testing::TypeText("e");
  EXPECT_EQ(page.PrimaryModemCode->Text(), "55");
  EXPECT_EQ(page.PrimaryModemCode->SelStart(), 2);
  EXPECT_EQ(g.PrimaryModemCode, "55");
  Type(page.BackupModemCode, "*9");
  EXPECT_EQ(g.BackupModemCode, "*9");

  const auto messages = prompts.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, "DTMF Edit");
  EXPECT_EQ(messages[0].text, "'X' is not a valid DTMF character");
  EXPECT_EQ(messages[1].text, "'e' is not a valid DTMF character");
}

TEST_F(GeneralPageTest, TheSenderIsEditedInTheEmailDialogAndRedWhileItIsTheDefault) {
  GeneralDbaseObject& g = table::General();
  g.SenderAddress = DefaultSenderAddress();
  StoreGeneral();
  TFrameGeneral& page = Show();
  EXPECT_EQ(page.EmailSenderEdit->Text(), DefaultSenderAddress());
  EXPECT_EQ(page.EmailSenderEdit->Font().Color(), vcl::clRed);

  // A click opens the dialog on the sender; OK stores the new address.
  modal.Queue([](vcl::TForm& f) {
    auto& dialog = dynamic_cast<TEmailForm&>(f);
    EXPECT_EQ(dialog.CallerMode, 0);
    EXPECT_TRUE(dialog.SendersNameEdit->Focused());
    vcl::testing::Retype(dialog.SendersNameEdit, "ops@plant.example");
    Click(dialog.OkBtn);
  });
  vcl::testing::FocusControl(page.EmailSenderEdit);
  page.EmailSenderEditClick(nullptr);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(g.SenderAddress, "ops@plant.example");
  EXPECT_EQ(g.SenderName, "ops@plant.example");
  EXPECT_EQ(page.EmailSenderEdit->Text(), "ops@plant.example");
  EXPECT_EQ(page.EmailSenderEdit->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(form->Changed, 1);

  // Typing into the edit opens it too; Cancel keeps the address, and showing
  // the address again opens nothing.
  modal.QueueClick("CancelBtn");
  vcl::testing::TypeText("z");
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(page.EmailSenderEdit->Text(), "ops@plant.example");
  EXPECT_EQ(g.SenderAddress, "ops@plant.example");
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
