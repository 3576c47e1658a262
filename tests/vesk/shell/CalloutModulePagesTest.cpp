// The T1 and W1-W4 module pages: the T1's radio and telephone settings, the
// cellular e-mail tab and the W1 network account, and the block and point
// defaults of a newly placed T1 or W module.
#include "ShellFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/database/TextTables.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Emailsettingsform.h"
#include "vesk/shell/Framegeneral.h"
#include "vesk/shell/Framet1.h"
#include "vesk/shell/Framew1.h"
#include "vesk/shell/Framew2.h"
#include "vesk/shell/Framew3.h"
#include "vesk/shell/Framew4.h"

namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::Find;
using vcl::testing::Retype;
using vcl::testing::Type;

class CalloutPagesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  static void StoreModule(int slot) {
    uint8_t local = 0;
    table::Module(slot).Encode(&local);
  }
  // The user selects the slot's module button.
  void Select(int slot) {
    form->SelectModule(slot);
    form->Changed = 0;
  }
};

// ---------------------------------------------------------------------------
// T1

TEST_F(CalloutPagesTest, TheT1PageShowsItsRecordAndStoresNothingNew) {
  PlaceModule(3, ModuleTypes::T1);
  ExpandDbaseObject& m = table::Module(3);
  m.Value3 = 25;
  m.Byte12 = 2;
  m.Byte13 = 5;
  m.Byte14 = 0;
  m.Byte15 = 12;
  m.Byte11 = 20;
  StoreModule(3);
  table::General().RingCount = 4;
  table::General().DialPrefix = "9,";
  StoreGeneral();
  form->Changed = 0;
  form->SelectModule(3);
  TFrameT1& page = *form->FrameT1;
  EXPECT_TRUE(page.Visible());
  EXPECT_EQ(page.T1_PttEdit->Text(), "250");
  EXPECT_EQ(page.T1_CosComboBox->Text(), "Busy GND");
  EXPECT_EQ(page.AnswerRingsBox->Text(), "4 rings");
  EXPECT_TRUE(page.CpDetect->Checked());
  EXPECT_EQ(page.PrefixEdit->Text(), "9");
  EXPECT_TRUE(page.PrefixPauseCheckBox->Visible());
  EXPECT_TRUE(page.PrefixPauseCheckBox->Checked());
  const char* levels[] = {"-5 dBm", "0 dBm", "-12 dBm", "-20 dBm"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(page.LevelEdit[i]->Caption(), levels[i]) << i;
  EXPECT_EQ(page.LevelBar[3]->Position(), 20);
  EXPECT_EQ(form->Changed, 0);
  // A warm-up beyond the edit's range (from a file) loads without a message.
  m.Value3 = 7000;
  StoreModule(3);
  form->SelectModule(3);
  EXPECT_EQ(page.T1_PttEdit->Text(), "70000");
  EXPECT_EQ(m.Value3, 7000);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(form->Changed, 0);
}

TEST_F(CalloutPagesTest, TheDiallingPrefixKeepsOnlyDtmfCharacters) {
  PlaceModule(3, ModuleTypes::T1);
  GeneralDbaseObject& g = table::General();
  g.DialPrefix = "";
  StoreGeneral();
  Select(3);
  TFrameT1& page = *form->FrameT1;
  page.PageControl->SetActivePage(page.TelephoneSettingsSheet);
  EXPECT_FALSE(page.PrefixPauseCheckBox->Visible());
  Type(page.PrefixEdit, "9x");
  EXPECT_EQ(page.PrefixEdit->Text(), "9");
  EXPECT_EQ(page.PrefixEdit->SelStart(), 1);
  EXPECT_EQ(g.DialPrefix, "9");
  EXPECT_TRUE(page.PrefixPauseCheckBox->Visible());
  Click(page.PrefixPauseCheckBox);
  EXPECT_EQ(g.DialPrefix, "9,");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 1244), 2), "9,");
  // A character typed before the end keeps the caret where it was.
  page.PrefixEdit->SetFocus();
  page.PrefixEdit->SetSelStart(0);
  vcl::testing::TypeText("#");
  EXPECT_EQ(page.PrefixEdit->Text(), "#9");
  EXPECT_EQ(page.PrefixEdit->SelStart(), 1);
  EXPECT_EQ(g.DialPrefix, "#9,");
  // Deleting the whole prefix hides and unchecks the pause.
  Retype(page.PrefixEdit, "");
  vcl::testing::PressKey(Qt::Key_Backspace);
  EXPECT_EQ(g.DialPrefix, "");
  EXPECT_FALSE(page.PrefixPauseCheckBox->Visible());
  EXPECT_FALSE(page.PrefixPauseCheckBox->Checked());
  EXPECT_EQ(page.PrefixEdit->MaxLength(), 2);
}

TEST_F(CalloutPagesTest, ThePttWarmUpIsCheckedAndKeptInTensOfMilliseconds) {
  PlaceModule(3, ModuleTypes::T1);
  Select(3);
  TFrameT1& page = *form->FrameT1;
  page.PageControl->SetActivePage(page.RadioSettingsSheet);
  ExpandDbaseObject& m = table::Module(3);
  EXPECT_EQ(page.T1_PttEdit->Text(), "100");  // a new T1: 100 ms
  Retype(page.T1_PttEdit, "125");
  EXPECT_EQ(m.Value3, 12);
  EXPECT_EQ(m.Record[4], 12);
  Retype(page.T1_PttEdit, "65531");
  EXPECT_EQ(page.T1_PttEdit->Text(), "6553");
  EXPECT_EQ(m.Value3, 655);  // "6553" itself was typed before the last digit
  Retype(page.T1_PttEdit, "");
  vcl::testing::PressKey(Qt::Key_Backspace);
  EXPECT_EQ(page.T1_PttEdit->Text(), "");
  EXPECT_EQ(m.Value3, 655);
  const auto messages = prompts.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].caption, "Number Edit");
  EXPECT_EQ(messages[0].text, "Value cannot be greater than 65530");
  EXPECT_EQ(messages[1].text, "'' is not a valid integer");
  Select(3);
  EXPECT_EQ(page.T1_PttEdit->Text(), "6550");
}

TEST_F(CalloutPagesTest, TheT1ControlsStoreTheirFields) {
  PlaceModule(3, ModuleTypes::T1);
  Select(3);
  TFrameT1& page = *form->FrameT1;
  ExpandDbaseObject& m = table::Module(3);
  page.LevelBar[3]->SetPosition(20);
  EXPECT_EQ(page.LevelEdit[3]->Caption(), "-20 dBm");
  EXPECT_EQ(m.Byte11, 20);
  EXPECT_EQ(m.Record[11], 20);
  page.LevelBar[0]->SetPosition(7);
  EXPECT_EQ(m.Byte13, 7);
  EXPECT_EQ(page.LevelBar[0]->Ticks().size(), 11u);
  page.PageControl->SetActivePage(page.RadioSettingsSheet);
  Choose(page.T1_CosComboBox, "Busy Open");
  EXPECT_EQ(m.Byte12, 1);
  page.PageControl->SetActivePage(page.TelephoneSettingsSheet);
  Click(page.CpDetect);
  EXPECT_EQ(m.Byte9, 0);
  Choose(page.AnswerRingsBox, "Never");
  EXPECT_EQ(table::General().RingCount, 0);
  EXPECT_EQ(table::General().Record[49], 0);
  page.PageControl->SetActivePage(page.ModuleSettingsSheet);
  Click(page.T1_DialToneCheckBoxMinor);
  EXPECT_EQ(m.MinorBits, 2);
  Click(page.T1_RelayCheckBoxMajor);
  EXPECT_EQ(m.MajorBits, 1);
  EXPECT_EQ(form->Changed, 1);
}

// ---------------------------------------------------------------------------
// New modules

TEST_F(CalloutPagesTest, ANewT1OrWModuleGetsInputsAndRelays) {
  struct Case {
    int slot;
    const char* text;
    int type;
  } cases[] = {{4, "M7340-T1", ModuleTypes::T1}, {5, "M7340-W1", 32}, {6, "M7340-W2", 33},
               {7, "M7340-W3", 34},              {8, "M7340-W4", 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    table::Block(0).UnitId = 7;
    ChooseModules({{c.slot, c.text}});
    EXPECT_EQ(table::Module(c.slot).ModuleType, c.type);
    const AlmBlockDbaseObject& b = table::Block(c.slot);
    EXPECT_EQ(b.Kind, BlockKinds::Bit);
    EXPECT_EQ(b.ModuleSlot, c.slot);
    EXPECT_EQ(b.StartRegister, 16 * c.slot);
    EXPECT_EQ(b.Protocol, 255);  // no PLC module
    EXPECT_EQ(b.UnitId, 7);
    EXPECT_EQ(b.PollByte1, 176);
    EXPECT_EQ(b.PollByte2, 184);
    EXPECT_EQ(b.Record[14], 176);
    EXPECT_EQ(b.Record[15], 184);
    for (int k = 0; k < 16; ++k) {
      const AlarmDbaseObject& p = table::Point(16 * c.slot + k);
      const int type = k < 8 ? PointTypes::DigitalInput : k < 12 ? PointTypes::Relay : PointTypes::Unused;
      EXPECT_EQ(p.PointType, type) << k;
      EXPECT_EQ(p.InputKind, k < 8 ? 0x80 : 0) << k;
    }
  }
}

TEST_F(CalloutPagesTest, NewModuleDefaultsFollowThePlcProtocol) {
  struct Case {
    int protocol, blockProtocol;
  } cases[] = {{BlockProtocols::RtuMaster, 255}, {BlockProtocols::TcpMaster, 255}, {BlockProtocols::RtuSlave, 0},
               {BlockProtocols::EtherNetIp, 134}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    form->FrameW3->SetNewModuleDefaults(6, 6, c.protocol);
    EXPECT_EQ(table::Block(6).Protocol, c.blockProtocol);
    EXPECT_EQ(table::Block(6).PollByte1, 176);
  }
}

// ---------------------------------------------------------------------------
// W pages

TEST_F(CalloutPagesTest, TheEmailTabBelongsToTheFirstModuleOfItsType) {
  PlaceModule(3, ModuleTypes::W1);
  PlaceModule(5, ModuleTypes::W1);
  GeneralDbaseObject& g = table::General();
  g.EmailPortPrimary = g.EmailPortSecondary = 0;
  StoreGeneral();
  Select(3);
  TFrameW1& page = *form->FrameW1;
  EXPECT_FALSE(page.EmailPanel->Visible());
  EXPECT_TRUE(page.WirelessNeededMemo->Visible());
  EXPECT_EQ(page.WirelessNeededMemo->Lines().Count(), 6);
  EXPECT_EQ(page.WirelessNeededMemo->Lines()[2], "");
  EXPECT_EQ(page.WirelessNeededMemo->Lines()[3], "To enable Emails, go to the Operation->General");

  // The general page makes the first W1 the primary e-mail port.
  form->MenuGeneralClick(form->MenuGeneral);
  Choose(form->FrameGeneral->PrimaryEmailPort, "M7340-W1 (3)");
  ASSERT_EQ(g.EmailPortPrimary, 3);
  form->HardwareToolButtonClick(form->HardwareToolButton);
  for (int slot : {3, 5}) {
    SCOPED_TRACE(slot);
    Select(slot);
    EXPECT_TRUE(page.EmailPanel->Visible());
    EXPECT_FALSE(page.WirelessNeededMemo->Visible());
  }
  // Only the second W1 as a port: neither page shows the panel.
  g.EmailPortPrimary = 5;
  StoreGeneral();
  for (int slot : {3, 5}) {
    SCOPED_TRACE(slot);
    Select(slot);
    EXPECT_FALSE(page.EmailPanel->Visible());
  }
}

TEST_F(CalloutPagesTest, TheCarrierShownFollowsTheStoredApnAndPort) {
  PlaceModule(3, ModuleTypes::W1);
  PlaceModule(4, 34);
  PlaceModule(6, 35);
  GeneralDbaseObject& g = table::General();
  const int port5 = std::stoi(CarrierSmtpPorts[5]);
  struct Case {
    const char* name;
    std::string apn;
    int port, preset;
    std::string matched;  // W1 and W3: by APN and port
    std::string stored;   // W4: the stored preset
  } cases[] = {
      {"no preset's APN", "apn.private.example", 25, 2, "Other", CarrierNames[2]},
      {"APN and port of preset 5", CarrierApns[5], port5, 0, CarrierNames[5], "Other"},
      {"APN of preset 5, another port", CarrierApns[5], 2525, 0, "Other", "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.CellApn = c.apn;
    g.CellSmtpPort = c.port;
    g.CarrierPreset = c.preset;
    g.EmailPortPrimary = 3;
    g.EmailPortSecondary = 4;
    StoreGeneral();
    Select(3);
    EXPECT_EQ(form->FrameW1->CarrierComboBox->Text(), c.matched);
    EXPECT_EQ(form->FrameW1->ApnSmtpServerEdit->Text(), c.apn);
    Select(4);
    EXPECT_EQ(form->FrameW3->CarrierEdit->Text(), c.matched);
    g.EmailPortSecondary = 6;
    StoreGeneral();
    Select(6);
    EXPECT_EQ(form->FrameW4->CarrierEdit->Text(), c.stored);
  }
}

TEST_F(CalloutPagesTest, TheEmailTabOpensTheDialogOnTheCellularServer) {
  PlaceModule(4, 34);
  GeneralDbaseObject& g = table::General();
  g.EmailPortPrimary = 4;
  g.CellSmtpServer = "smtp.cell.example";
  StoreGeneral();
  Select(4);
  TFrameW3& page = *form->FrameW3;
  page.PageControl->SetActivePage(page.EmailSheet);
  EXPECT_EQ(page.SmtpServerEdit->Text(), "smtp.cell.example");
  EXPECT_TRUE(page.SmtpServerEdit->ReadOnly());

  // Cancel changes nothing.
  modal.Queue([](vcl::TForm& f) {
    auto& dialog = dynamic_cast<TEmailForm&>(f);
    EXPECT_EQ(dialog.CallerMode, 1);
    EXPECT_EQ(dialog.EmailSettingsPageControl->ActivePage(), dialog.WirelessTabSheet);
    EXPECT_EQ(dialog.WirelessTabSheet->Caption(), "M7340-W3");
    Retype(dialog.WirelessServerEdit, "smtp.other.example");
    Click(dialog.CancelBtn);
  });
  Click(page.SmtpServerEdit);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(g.CellSmtpServer, "smtp.cell.example");
  EXPECT_EQ(page.SmtpServerEdit->Text(), "smtp.cell.example");
  EXPECT_EQ(form->Changed, 0);

  // OK stores, and the tab shows what was stored.
  modal.Queue([](vcl::TForm& f) {
    auto& dialog = dynamic_cast<TEmailForm&>(f);
    Retype(dialog.WirelessServerEdit, "smtp.other.example");
    Click(dialog.OkBtn);
  });
  Click(page.WirelessEmailEditBtn);
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(g.CellSmtpServer, "smtp.other.example");
  EXPECT_EQ(page.SmtpServerEdit->Text(), "smtp.other.example");
  EXPECT_EQ(form->ActiveControl(), page.WirelessEmailEditBtn);
  EXPECT_EQ(form->Changed, 1);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(CalloutPagesTest, TheW1CarrierListOpensTheDialogOnce) {
  PlaceModule(3, ModuleTypes::W1);
  table::General().EmailPortPrimary = 3;
  StoreGeneral();
  Select(3);
  TFrameW1& page = *form->FrameW1;
  page.PageControl->SetActivePage(page.EmailSheet);
  modal.QueueClick("CancelBtn");
  Click(page.CarrierComboBox);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_FALSE(page.CarrierComboBox->DroppedDown());
  // Reaching the list from the keyboard opens it as well.
  modal.QueueClick("CancelBtn");
  page.SmtpServerEdit->SetFocus();
  vcl::testing::PressTab(true);
  EXPECT_EQ(form->ActiveControl(), page.CarrierComboBox);
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(CalloutPagesTest, TheW1NetworkAccountIsEditedOnlyWhenUnlocked) {
  PlaceModule(3, ModuleTypes::W1);
  GeneralDbaseObject& g = table::General();
  g.ApnServer = "apn.net.example";
  g.CellUser = "user1";
  g.CellPassword = "stored-secret";
  const std::string cellApn = g.CellApn;
  StoreGeneral();
  Select(3);
  TFrameW1& page = *form->FrameW1;
  page.PageControl->SetActivePage(page.NetworkSheet);
  EXPECT_FALSE(page.ApnServerEdit->Enabled());
  EXPECT_EQ(page.ApnServerEdit->Text(), "apn.net.example");
  EXPECT_EQ(page.ApnUserEdit->Text(), "user1");
  // The stored password is never in the edit; typing is masked.
  EXPECT_EQ(page.ApnPswdEdit->Text(), "");
  EXPECT_EQ(page.ApnPswdEdit->placeholderText().toStdString(), TEmailForm::StoredPasswordMark);
  EXPECT_EQ(page.ApnPswdEdit->PasswordChar(), '*');

  Click(page.EditNetworkBtn);
  EXPECT_EQ(page.EditNetworkBtn->Caption(), "Lock");
  EXPECT_TRUE(page.ApnPswdEdit->Enabled());
  // Entering and leaving the password edit stores nothing.
  vcl::testing::FocusControl(page.ApnPswdEdit);
  vcl::testing::FocusControl(page.ApnUserEdit);
  EXPECT_EQ(g.CellPassword, "stored-secret");
  EXPECT_EQ(form->Changed, 0);

  Retype(page.ApnServerEdit, "apn.other.example");
  Retype(page.ApnUserEdit, "fieldunit");
  Type(page.ApnPswdEdit, "n3w");
  EXPECT_EQ(g.ApnServer, "apn.other.example");
  EXPECT_EQ(g.CellApn, cellApn);  // the e-mail dialog's APN is another field
  EXPECT_EQ(g.CellUser, "fieldunit");
  EXPECT_EQ(g.CellPassword, "n3w");  // the network account takes it as typed
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.Record + 112)), "apn.other.example");
  EXPECT_EQ(form->Changed, 1);

  Click(page.EditNetworkBtn);
  EXPECT_EQ(page.EditNetworkBtn->Caption(), "Edit");
  EXPECT_FALSE(page.ApnServerEdit->Enabled());
  // The lock state stays when the page is loaded again.
  Select(3);
  EXPECT_EQ(page.EditNetworkBtn->Caption(), "Edit");
  EXPECT_EQ(page.ApnPswdEdit->Text(), "");
}

TEST_F(CalloutPagesTest, TheW2PageHasNoCellStatusAlarm) {
  PlaceModule(3, 33);
  table::Module(3).MajorBits = 4;
  StoreModule(3);
  Select(3);
  TFrameW2& page = *form->FrameW2;
  EXPECT_EQ(page.CellStatusCheckBoxMajor, nullptr);
  EXPECT_EQ(page.EmailSheet, nullptr);
  EXPECT_EQ(page.PageControl->PageCount(), 1);
  for (vcl::TCheckBox* b : {page.RelayCheckBoxMajor, page.RoamingCheckBoxMinor, page.RssiCheckBoxMajor,
                            page.RssiCheckBoxMinor, page.RelayCheckBoxMinor})
    Click(b);
  const ExpandDbaseObject& m = table::Module(3);
  EXPECT_EQ(m.MajorBits, 4);
  EXPECT_EQ(m.MinorBits, 1 | 2 | 8);
  EXPECT_EQ(Find<vcl::TLabel>(&page, "RssiCheckBoxLabel")->Caption(), "3.  Received signal strength is low");
}

}  // namespace
