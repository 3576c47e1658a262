// The e-mail settings dialog: which server tabs it offers, how it matches a
// stored server to a preset, what it refuses, how passwords stay hidden, and
// what OK, Cancel and the carrier choice leave in the general settings.
#include <QApplication>
#include <QClipboard>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/TableAccess.h"
#include "vesk/database/TextTables.h"
#include "vesk/database/Utilities.h"
#include "vesk/editors/Emailsettingsform.h"

namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;
using vcl::testing::Type;

// ---- tab arrangement ----

TEST(EmailServerTabs, FollowTheModulesThatServeAsEmailPorts) {
  struct Case {
    const char* name;
    EmailPortSlots ports;
    const char* ethernet;
    bool presets;
    const char* wireless;
  } cases[] = {
      {"no e-mail port", {0, 3, 5, 0, 0, 0, 0}, "", true, ""},
      {"P1 chosen", {4, 0, 0, 0, 0, 4, 0}, "M7340-P1", false, ""},
      {"P2 chosen as backup", {0, 4, 0, 0, 0, 0, 4}, "M7340-P2", true, ""},
      {"P2 present, port elsewhere", {0, 4, 2, 0, 0, 2, 0}, "", true, "M7340-W1"},
      {"W1 and P2", {0, 4, 2, 0, 0, 2, 4}, "M7340-P2", true, "M7340-W1"},
      {"W1 and W3", {0, 0, 2, 6, 0, 2, 6}, "", false, "M7340-W1/W3"},
      {"W3 and W1, W1 still first", {0, 0, 2, 6, 0, 6, 2}, "", false, "M7340-W1/W3"},
      {"W3 and W4", {0, 0, 0, 6, 7, 7, 6}, "", false, "M7340-W3/W4"},
      {"both ports on the W3", {0, 0, 2, 6, 0, 6, 6}, "", false, "M7340-W3"},
      // Only the first module of a type counts: slot 9 holds a second W1.
      {"a second W1", {0, 0, 2, 0, 0, 9, 0}, "", false, ""},
      // A port of 0 matches no missing module.
      {"no modules, ports 0", {0, 0, 0, 0, 0, 0, 0}, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EmailServerTabs tabs = ArrangeEmailServerTabs(c.ports);
    EXPECT_EQ(tabs.EthernetCaption, c.ethernet);
    EXPECT_EQ(tabs.PresetsVisible, c.presets);
    EXPECT_EQ(tabs.WirelessCaption, c.wireless);
  }
}

TEST(EthernetPresetRow, MatchesServerAndPortElseTheAddress) {
  struct Case {
    const char* server;
    int port;
    int ip[4];
    int row;
  } cases[] = {
      {"", 25, {0, 0, 0, 0}, 1},  // the defaults offer the address edit
      {"", 465, {0, 0, 0, 0}, 0},
      {"10.0.0.5", 25, {10, 0, 0, 5}, 1},
      {"smtp.site.example", 25, {0, 0, 0, 0}, 0},
      {SmtpPresetServers[4].c_str(), 465, {0, 0, 0, 0}, 4},
      {SmtpPresetServers[4].c_str(), 587, {0, 0, 0, 0}, 0},  // the port must match too
      {SmtpPresetServers[10].c_str(), 465, {0, 0, 0, 0}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + ":" + std::to_string(c.port));
    EXPECT_EQ(EthernetPresetRow(c.server, c.port, c.ip), c.row);
  }
}

TEST(CheckAddressChars, RefusesTheWholeTextNotOnlyTheLastCharacter) {
  struct Case {
    std::string text;
    int limit;
    AddressTextFault fault;
  } cases[] = {
      {"ops@plant.example", 64, AddressTextFault::None},
      {"", 64, AddressTextFault::None},
      {std::string(64, 'a'), 64, AddressTextFault::None},
      {std::string(65, 'a'), 64, AddressTextFault::TooLong},
      {"pa$$w0rd!#%&*+-/=?^_~.", 90, AddressTextFault::None},
      // Pasted text: the refused character sits anywhere.
      {"a,b@plant.example", 64, AddressTextFault::InvalidCharacter},
      {"ops@plant example", 64, AddressTextFault::InvalidCharacter},
      {"tab\there", 64, AddressTextFault::InvalidCharacter},
      {"line\nbreak", 64, AddressTextFault::InvalidCharacter},
      {std::string("del\x7f"), 64, AddressTextFault::InvalidCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CheckAddressChars(c.text, c.limit), c.fault);
  }
  for (char ch : std::string("{}`|\"'<> ,:;")) {
    SCOPED_TRACE(std::string(1, ch));
    EXPECT_EQ(CheckAddressChars(std::string("host") + ch + "name", 64), AddressTextFault::InvalidCharacter);
  }
}

// ---- the dialog ----

class EmailFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDatabase();
    DefaultDatabase();
    DecodeDatabase();
    MainForm->Changed = 0;
    auto* layout = new QVBoxLayout(&window);
    page = new vcl::TFrame(&window, "Page");
    layout->addWidget(page);
    vcl::testing::ShowForm(window);
  }
  void TearDown() override { DestroyDatabase(); }

  static GeneralDbaseObject& General() { return table::General(); }
  static void Place(int slot, int type) {
    uint8_t local = 0;
    table::Module(slot).SetModuleType(type);
    table::Module(slot).Encode(&local);
  }
  static void Ports(int primary, int backup) {
    General().EmailPortPrimary = primary;
    General().EmailPortSecondary = backup;
    uint8_t local = 0;
    General().Encode(&local);
  }
  static void Store() {
    uint8_t local = 0;
    General().Encode(&local);
    MainForm->Changed = 0;
  }

  // Opens the dialog as the opener does; `act` plays the user. Returns the
  // modal result; OK is followed by SaveToDatabase.
  int Run(int mode, std::function<void(TEmailForm&)> act) {
    TEmailForm form(page);
    form.LoadFromDatabase();
    form.CallerMode = mode;
    modal.Queue([&](vcl::TForm& f) { act(dynamic_cast<TEmailForm&>(f)); });
    const int result = form.ShowModal();
    if (result == vcl::mrOk) form.SaveToDatabase();
    return result;
  }

  std::vector<platform::MessageRequest> Messages() const { return prompts.Messages(); }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  vcl::TForm window{nullptr, "Opener"};
  vcl::TFrame* page = nullptr;
};

TEST_F(EmailFormTest, TheOpenersModeChoosesTheTabAndTheFocus) {
  struct Case {
    int mode;
    const char* tab;
    bool senderFocused;
  } cases[] = {{0, "EthernetTabSheet", true}, {1, "WirelessTabSheet", false}, {2, "EthernetTabSheet", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Run(c.mode, [&](TEmailForm& f) {
      EXPECT_EQ(f.Caption(), "Email Configuration");
      EXPECT_EQ(f.EmailSettingsPageControl->ActivePage()->Name(), c.tab);
      if (c.senderFocused) {
        EXPECT_TRUE(f.SendersNameEdit->Focused());
      }
      Click(f.CancelBtn);
    });
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(EmailFormTest, OkStoresTheSenderInBothSenderFieldsAndCancelStoresNothing) {
  const std::string before = General().SenderAddress;
  EXPECT_EQ(Run(0, [](TEmailForm& f) {
              Retype(f.SendersNameEdit, "ops@plant.example");
              Click(f.CancelBtn);
            }),
            vcl::mrCancel);
  EXPECT_EQ(General().SenderAddress, before);
  EXPECT_EQ(MainForm->Changed, 0);

  EXPECT_EQ(Run(0, [](TEmailForm& f) {
              Retype(f.SendersNameEdit, "ops@plant.example");
              Click(f.OkBtn);
            }),
            vcl::mrOk);
  EXPECT_EQ(General().SenderAddress, "ops@plant.example");
  EXPECT_EQ(General().SenderName, "ops@plant.example");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(General().Record + 1008)), "ops@plant.example");
  EXPECT_EQ(MainForm->Changed, 1);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(EmailFormTest, ARefusedCharacterPutsTheTextBackAsItWas) {
  Place(3, ModuleTypes::P2);
  Ports(3, 0);
  General().EmailServer = "smtp.site.example";
  General().SmtpPort = 465;
  Store();
  Run(2, [&](TEmailForm& f) {
    ASSERT_TRUE(f.EthernetServerEdit->Visible());
    Type(f.EthernetServerEdit, ",");
    EXPECT_EQ(f.EthernetServerEdit->Text(), "smtp.site.example");
    EXPECT_EQ(f.EthernetServerText, "smtp.site.example");
    // A pasted text is checked as a whole: the blank sits before the end.
    f.EthernetServerEdit->SetSelStart(4);
    QApplication::clipboard()->setText("bad host.");
    f.EthernetServerEdit->paste();
    EXPECT_EQ(f.EthernetServerEdit->Text(), "smtp.site.example");
    // The caret stands before the place of the refused text.
    EXPECT_EQ(f.EthernetServerEdit->SelStart(), 4 + 9 - 1);
    f.EthernetServerEdit->SetSelStart(17);
    Type(f.EthernetServerEdit, "s");
    EXPECT_EQ(f.EthernetServerText, "smtp.site.examples");
    Click(f.OkBtn);
  });
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.caption, "Address Edit");
    EXPECT_EQ(m.text, "Invalid Character");
    EXPECT_EQ(m.icon, platform::MsgIcon::Error);
  }
  EXPECT_EQ(General().EmailServer, "smtp.site.examples");
}

TEST_F(EmailFormTest, EveryTextFitsItsFieldWithoutBeingCut) {
  Place(3, ModuleTypes::P2);
  Place(4, ModuleTypes::W1);
  Ports(3, 4);
  Store();
  struct Case {
    const char* edit;
    int limit;
  } cases[] = {{"SendersNameEdit", 64},      {"EthernetServerEdit", 64},   {"EthernetUsernameEdit", 64},
               {"EthernetPasswordEdit", 69}, {"WirelessApnEdit", 120},     {"WirelessServerEdit", 120},
               {"WirelessUsernameEdit", 120}, {"WirelessPasswordEdit", 90}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edit);
    prompts.Clear();
    Run(2, [&](TEmailForm& f) {
      auto* edit = vcl::testing::Find<vcl::TEdit>(&f, c.edit);
      ASSERT_NE(edit, nullptr);
      const bool wireless = std::string(c.edit).find("Wireless") == 0;
      f.EmailSettingsPageControl->SetActivePage(wireless ? f.WirelessTabSheet : f.EthernetTabSheet);
      if (!wireless) vcl::testing::Choose(f.EthernetServerPresetBox, 0);  // the server edit
      // The account rows show while the box is checked.
      if (!edit->Visible()) Click(wireless ? f.WirelessSecureCheckbox : f.EthernetSecureCheckbox);
      ASSERT_TRUE(edit->Visible());
      Retype(edit, std::string(size_t(c.limit), 'k'));
      Type(edit, "k");
      EXPECT_EQ(edit->Text(), std::string(size_t(c.limit), 'k'));
      Click(f.CancelBtn);
    });
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Maximum size exceeded");
    EXPECT_EQ(messages[0].caption, "Address Edit");
  }
}

TEST_F(EmailFormTest, ALongEthernetPasswordIsStoredAsItsWholeBase64Text) {
  Place(3, ModuleTypes::P2);
  Ports(3, 0);
  Store();
  const std::string password(TEmailForm::EthernetPasswordLimit, 'p');
  Run(2, [&](TEmailForm& f) {
    Click(f.EthernetSecureCheckbox);
    Type(f.EthernetUsernameEdit, "mailer");
    Type(f.EthernetPasswordEdit, password);
    Click(f.OkBtn);
  });
  EXPECT_TRUE(Messages().empty());
  // The record keeps every character: decoding it gives the same text.
  const std::string stored = EncodeBase64(password);
  ASSERT_EQ(stored.size(), 92u);
  General().Decode();
  EXPECT_EQ(General().EmailPassword, stored);
  EXPECT_EQ(General().EmailUser, "mailer");
}

TEST_F(EmailFormTest, AStoredPasswordIsReplacedNeverShown) {
  Place(4, ModuleTypes::W1);
  Ports(4, 0);
  General().CellUser = "cell";
  General().CellPassword = EncodeBase64("old-secret");
  Store();
  const std::string stored = General().CellPassword;

  // Cancel after entering the edit keeps the stored password.
  Run(1, [&](TEmailForm& f) {
    EXPECT_EQ(f.WirelessPasswordEdit->Text(), TEmailForm::StoredPasswordMark);
    EXPECT_EQ(f.WirelessPasswordEdit->PasswordChar(), '*');
    EXPECT_FALSE(f.ShowWirelessPswdBtn->Enabled());
    FocusControl(f.WirelessPasswordEdit);
    EXPECT_EQ(f.WirelessPasswordEdit->Text(), "");
    EXPECT_EQ(f.WirelessPasswordStored, "");
    Click(f.CancelBtn);
  });
  EXPECT_EQ(General().CellPassword, stored);

  // OK with the account box checked and the password emptied is refused.
  Run(1, [&](TEmailForm& f) {
    FocusControl(f.WirelessPasswordEdit);
    Click(f.OkBtn);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), f.WirelessPasswordEdit);
    Type(f.WirelessPasswordEdit, "pw");
    EXPECT_TRUE(f.ShowWirelessPswdBtn->Enabled());
    Click(f.ShowWirelessPswdBtn);
    EXPECT_EQ(f.ShowWirelessPswdBtn->Caption(), "hide");
    EXPECT_EQ(f.WirelessPasswordEdit->PasswordChar(), 0);
    EXPECT_EQ(f.WirelessPasswordEdit->Text(), "pw");  // what was typed, nothing else
    Click(f.OkBtn);
  });
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Account Edit");
  EXPECT_EQ(messages[0].text, "The checkbox indicates a Username and Password are required");
  EXPECT_EQ(General().CellPassword, "cHc=");

  // "show" on an untouched stored password reveals only the mark.
  General().EmailPassword = EncodeBase64("ethernet-secret");
  Store();
  Run(2, [&](TEmailForm& f) {
    ASSERT_TRUE(f.ShowEthernetPswdBtn->Enabled());
    Click(f.ShowEthernetPswdBtn);
    EXPECT_EQ(f.EthernetPasswordEdit->Text(), TEmailForm::StoredPasswordMark);
    Click(f.CancelBtn);
  });
}

TEST_F(EmailFormTest, AnAccountIsRequiredWhileItsBoxIsChecked) {
  Place(3, ModuleTypes::P2);
  Ports(3, 0);
  Store();
  Run(2, [&](TEmailForm& f) {
    Click(f.EthernetSecureCheckbox);
    ASSERT_TRUE(f.EthernetUsernameEdit->Visible());
    Click(f.OkBtn);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), f.EthernetUsernameEdit);
    Type(f.EthernetUsernameEdit, "mailer");
    Click(f.OkBtn);
    EXPECT_EQ(f.ActiveControl(), f.EthernetPasswordEdit);
    Click(f.CancelBtn);
  });
  const auto messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  for (const auto& m : messages) {
    EXPECT_EQ(m.caption, "Account Edit");
    EXPECT_EQ(m.text, "The checkbox indicates a Username and Password are required.");
    EXPECT_EQ(m.icon, platform::MsgIcon::Warning);
  }
}

TEST_F(EmailFormTest, ThePortDecidesWhetherTheAccountRowsShow) {
  Place(4, ModuleTypes::W1);
  Ports(4, 0);
  General().CellUser.clear();
  Store();
  Run(1, [&](TEmailForm& f) {
    EXPECT_FALSE(f.WirelessSecureCheckbox->Checked());
    EXPECT_FALSE(f.WirelessUsernameEdit->Visible());
    EXPECT_EQ(f.WirelessPortComboBox->Text(), "25");
    vcl::testing::Choose(f.WirelessPortComboBox, "465");
    EXPECT_TRUE(f.WirelessSecureCheckbox->Checked());
    EXPECT_TRUE(f.WirelessUsernameEdit->Visible());
    EXPECT_TRUE(f.WirelessPasswordEdit->Visible());
    EXPECT_EQ(f.WirelessPortNumber, 465);
    vcl::testing::Choose(f.WirelessPortComboBox, "25");
    EXPECT_FALSE(f.WirelessSecureCheckbox->Checked());
    EXPECT_FALSE(f.WirelessUsernameEdit->Visible());
    EXPECT_FALSE(f.WirelessUsernameLabel->Enabled());
    vcl::testing::Choose(f.WirelessPortComboBox, "587");
    Click(f.OkBtn);  // an account is required and missing
    EXPECT_TRUE(f.Visible());
    Click(f.WirelessSecureCheckbox);  // off again: nothing is required
    Click(f.OkBtn);
  });
  EXPECT_EQ(General().CellSmtpPort, 587);
  EXPECT_EQ(General().CellUser, "");
  EXPECT_EQ(General().CellPassword, "");
}

// With the account off its rows keep their place and height, empty of the
// edits: the dialog's spare height goes below them, not between rows.
TEST_F(EmailFormTest, TheAccountRowsKeepTheirPlaceWhenTheAccountIsOff) {
  Place(4, ModuleTypes::W1);
  Place(8, ModuleTypes::P2);
  Ports(8, 4);
  General().CellUser.clear();
  General().EmailUser.clear();
  Store();
  Run(2, [&](TEmailForm& f) {
    const struct {
      const char* side;
      vcl::TCheckBox* secure;
      vcl::TLabel *user, *password;
      vcl::TTabSheet* tab;
    } sides[] = {{"Ethernet", f.EthernetSecureCheckbox, f.EthernetUsernameLabel, f.EthernetPasswordLabel,
                  f.EthernetTabSheet},
                 {"cellular", f.WirelessSecureCheckbox, f.WirelessUsernameLabel, f.WirelessPasswordLabel,
                  f.WirelessTabSheet}};
    for (const auto& s : sides) {
      SCOPED_TRACE(s.side);
      f.EmailSettingsPageControl->SetActivePage(s.tab);
      vcl::testing::ProcessEvents();
      ASSERT_FALSE(s.secure->Checked());
      const int offUser = s.user->y(), offPassword = s.password->y();
      Click(s.secure);
      vcl::testing::ProcessEvents();
      EXPECT_EQ(s.user->y(), offUser);
      EXPECT_EQ(s.password->y(), offPassword);
      // One row apart, as the rows above them are.
      EXPECT_LT(s.password->y() - s.user->y(), 2 * (s.user->y() - s.secure->y()));
      Click(s.secure);
    }
    Click(f.CancelBtn);
  });
}

TEST_F(EmailFormTest, TheCarrierAndApnStayChosenWhenTheDialogIsCancelled) {
  Place(4, ModuleTypes::W1);
  Ports(4, 0);
  Run(1, [&](TEmailForm& f) {
    vcl::testing::Choose(f.WirelessServerPresetBox, 3);
    EXPECT_EQ(f.WirelessApnEdit->Text(), CarrierApns[3]);
    EXPECT_TRUE(f.WirelessAlternateServerCheckbox->Checked());
    EXPECT_FALSE(f.WirelessAlternateServerCheckbox->Enabled());
    Click(f.CancelBtn);
  });
  EXPECT_EQ(General().CarrierPreset, 3);
  EXPECT_EQ(General().CarrierCode, EditorState::WirelessCarrierCode(3));
  EXPECT_EQ(General().CellApn, CarrierApns[3]);
  // The record holds them too, so that saving keeps them.
  EXPECT_EQ(General().Record[1230], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(General().Record + 624)), CarrierApns[3]);
  EXPECT_EQ(MainForm->Changed, 1);
}

TEST_F(EmailFormTest, AP1OffersTheAddressEditWithoutPresetsOrAccount) {
  Place(2, ModuleTypes::P1);
  Ports(2, 0);
  Store();
  Run(0, [&](TEmailForm& f) {
    EXPECT_EQ(f.EthernetTabSheet->Caption(), "M7340-P1");
    EXPECT_TRUE(f.EthernetPanel->Visible());
    EXPECT_FALSE(f.EthernetNeededMemo->Visible());
    EXPECT_FALSE(f.EthernetServerPresetBox->Visible());
    EXPECT_FALSE(f.EthernetPortComboBox->Enabled());
    EXPECT_FALSE(f.EthernetSecureCheckbox->Enabled());
    EXPECT_TRUE(f.EthernetServerIpEdit->Visible());
    EXPECT_FALSE(f.EthernetServerEdit->Visible());
    EXPECT_FALSE(f.WirelessPanel->Visible());
    EXPECT_TRUE(f.WirelessNeededMemo->Visible());
    Click(f.CancelBtn);
  });
}

TEST_F(EmailFormTest, WhatOkStoresAsTheEthernetServer) {
  Place(3, ModuleTypes::P2);
  Ports(3, 0);
  Store();
  struct Case {
    const char* name;
    int row;             // the preset row the user picks
    const char* typed;   // into the server or the address edit
    const char* server;  // stored server text
    int ip[4];
  } cases[] = {
      {"address", 1, "010.001.002.003", "10.1.2.3", {10, 1, 2, 3}},
      // 0.0.0.0 is the record's "no address": the server stays empty.
      {"no address", 1, "000.000.000.000", "", {0, 0, 0, 0}},
      {"host name", 0, "smtp.site.example", "smtp.site.example", {0, 0, 0, 0}},
      {"dotted server", 0, "192.168.1.9", "192.168.1.9", {192, 168, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(2, [&](TEmailForm& f) {
      vcl::testing::Choose(f.EthernetServerPresetBox, c.row);
      vcl::TEdit* edit = c.row == 1 ? static_cast<vcl::TEdit*>(f.EthernetServerIpEdit) : f.EthernetServerEdit;
      ASSERT_TRUE(edit->Visible());
      Retype(edit, c.typed);
      Click(f.OkBtn);
    });
    EXPECT_EQ(General().EmailServer, c.server);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(General().EmailServerIp[i], c.ip[i]) << i;
    EXPECT_EQ(General().SmtpPort, 25);
  }
  // A dotted server with port 25 opens on the address edit again.
  Run(2, [&](TEmailForm& f) {
    EXPECT_EQ(f.EthernetServerPresetBox->ItemIndex(), 1);
    EXPECT_TRUE(f.EthernetServerIpEdit->Visible());
    EXPECT_EQ(f.EthernetServerIpEdit->Text(), "192.168.001.009");
    Click(f.CancelBtn);
  });
}

TEST_F(EmailFormTest, AnInvalidAddressKeepsTheDialogOpen) {
  Place(3, ModuleTypes::P2);
  Ports(3, 0);
  Store();
  Run(2, [&](TEmailForm& f) {
    Retype(f.EthernetServerIpEdit, "300.1.1.1");
    Click(f.OkBtn);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), f.EthernetServerIpEdit);
    Click(f.CancelBtn);
  });
  bool warned = false;
  for (const auto& m : Messages())
    if (m.caption == "IP Edit" && m.text == "Invalid IP Address") warned = true;
  EXPECT_TRUE(warned);

  // A server typed in place of the address: the hidden address edit is not
  // what is stored, and does not hold the dialog.
  prompts.Clear();
  EXPECT_EQ(Run(2, [&](TEmailForm& f) {
              Retype(f.EthernetServerIpEdit, "300.1.1.1");
              vcl::testing::Choose(f.EthernetServerPresetBox, 0);
              Retype(f.EthernetServerEdit, "smtp.site.example");
              Click(f.OkBtn);
            }),
            vcl::mrOk);
  EXPECT_EQ(General().EmailServer, "smtp.site.example");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(General().EmailServerIp[i], 0) << i;
}

TEST_F(EmailFormTest, EnterInAnEditMovesToOkWithoutClosing) {
  Run(0, [&](TEmailForm& f) {
    ASSERT_TRUE(f.SendersNameEdit->Focused());
    vcl::testing::PressKey(Qt::Key_Return);
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.ActiveControl(), f.OkBtn);
    Click(f.CancelBtn);
  });
}

}  // namespace
