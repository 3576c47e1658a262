// The General view's e-mail page: carrier codes and presets, the mail
// account copies with the password known only as its mask, the port's
// store and clear of the sign-in, and the sender address.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "GeneralViewFixture.h"
#include "platform/core/Codec.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/Utilities.h"

namespace rb7 {
namespace {

using vcl::testing::Choose;
using vcl::testing::FocusControl;
using vcl::testing::PressTab;
using vcl::testing::Retype;

class GeneralEmailTest : public rb7test::GeneralViewTest {
 protected:
  // A database file with a signed-in account, opened as the File menu
  // opens one (the reader calls the view through the host).
  void OpenFileWithAccount(const std::string& user, const std::string& password, int port) {
    General()->MailUser = user;
    General()->MailPassword = platform::EncodeBase64(password);
    General()->SmtpPort = port;
    EncodeDatabase();
    const std::string file = dir.filePath("account.dat").toStdString();
    ASSERT_TRUE(WriteDatabaseFile(file));
    DefaultDatabase();
    ASSERT_TRUE(ReadDatabaseFile(file));
    host.Changed = 0;
    OpenPage(view->EmailSheet);
  }
  GeneralDbaseObject& G() { return *General(); }

  QTemporaryDir dir;
};

TEST_F(GeneralEmailTest, CarrierCodesOfEveryPreset) {
  const std::pair<int, char> cases[] = {{0, '2'}, {1, '0'}, {2, '3'}, {3, '2'}, {4, '2'},
                                        {5, '4'}, {6, '1'}, {7, '2'}, {8, '2'}, {255, '2'}};
  for (const auto& [preset, code] : cases) EXPECT_EQ(view->WirelessCarrierCode(preset), code) << preset;
}

TEST_F(GeneralEmailTest, TheDecoderRepairsAnOlderFilesCarrierThroughTheView) {
  G().ApnServer = CarrierApns[5];
  uint8_t local = 0;
  G().Encode(&local);
  G().Record[109] = 0;  // written before the carrier code existed
  host.CarrierCodeRequests.clear();
  G().Decode();
  EXPECT_EQ(host.CarrierCodeRequests, std::vector<int>{5});
  EXPECT_EQ(G().CarrierPreset, 5);
  EXPECT_EQ(G().CarrierCode, '4');
}

TEST_F(GeneralEmailTest, ChoosingACarrierStoresItsPresetCodeAndApn) {
  G().MailServer = "smtp.mine.example";
  OpenPage(view->EmailSheet);
  Choose(view->CarrierPresetComboBox, "Telus Mobility");
  EXPECT_EQ(G().CarrierPreset, 5);
  EXPECT_EQ(G().CarrierCode, '4');
  EXPECT_EQ(G().ApnServer, CarrierApns[5]);
  EXPECT_EQ(view->ApnServerEdit->Text(), CarrierApns[5]);
  EXPECT_EQ(G().MailServer, "smtp.mine.example");
  EXPECT_EQ(host.Changed, 1);

  // "Other" keeps the APN and turns the alternate server on again.
  view->AlternateEmailServerCheckBox->SetChecked(false);
  EXPECT_FALSE(view->SmtpServerEdit->Enabled());
  Choose(view->CarrierPresetComboBox, "Other");
  EXPECT_EQ(G().CarrierPreset, 0);
  EXPECT_EQ(G().CarrierCode, '2');
  EXPECT_EQ(G().ApnServer, CarrierApns[5]);
  EXPECT_TRUE(view->AlternateEmailServerCheckBox->Checked());
  EXPECT_TRUE(view->SmtpServerEdit->Enabled());

  // A typed APN is stored as typed.
  Retype(view->ApnServerEdit, "my.apn");
  EXPECT_EQ(G().ApnServer, "my.apn");
}

TEST_F(GeneralEmailTest, AStoredPasswordShowsAsTheMaskAndSurvivesPortChanges) {
  OpenFileWithAccount("alice", "s3cret", 587);
  const std::string stored = platform::EncodeBase64("s3cret");
  EXPECT_EQ(view->SmtpPasswordText, kPasswordMask);
  EXPECT_EQ(view->PasswordEdit->Text(), kPasswordMask);
  EXPECT_EQ(view->UsernameEdit->Text(), "alice");
  EXPECT_TRUE(view->ServerSignInCheckBox->Checked());
  EXPECT_EQ(view->SmtpPortComboBox->Text(), "587");

  struct Step {
    const char* port;
    const char* user;
    std::string password;
  };
  // Port 25 clears the sign-in; another port brings the stored one back,
  // though its password was never typed in this view.
  const Step steps[] = {{"465", "alice", stored}, {"25", "", ""}, {"587", "alice", stored}, {"2525", "alice", stored}};
  for (const Step& s : steps) {
    Choose(view->SmtpPortComboBox, s.port);
    EXPECT_EQ(G().SmtpPort, std::stoi(s.port)) << s.port;
    EXPECT_EQ(G().MailUser, s.user) << s.port;
    EXPECT_EQ(G().MailPassword, s.password) << s.port;
  }
  EXPECT_NE(G().MailPassword, platform::EncodeBase64(kPasswordMask));

  // Entering and leaving the password edit without typing keeps it.
  FocusControl(view->PasswordEdit);
  PressTab();
  EXPECT_EQ(G().MailPassword, stored);

  // A typed password replaces the mask and is stored as Base64.
  Retype(view->PasswordEdit, "n3w");
  EXPECT_EQ(view->SmtpPasswordText, "n3w");
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64("n3w"));
  Choose(view->SmtpPortComboBox, "25");
  EXPECT_EQ(G().MailPassword, "");
  Choose(view->SmtpPortComboBox, "465");
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64("n3w"));

  // Seven typed asterisks are a password like any other.
  Retype(view->PasswordEdit, kPasswordMask);
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64(kPasswordMask));
}

TEST_F(GeneralEmailTest, SignInBoxStoresAndClearsTheAccount) {
  OpenFileWithAccount("bob", "pw", 465);
  Click(view->ServerSignInCheckBox);
  EXPECT_FALSE(view->ServerSignInCheckBox->Checked());
  EXPECT_EQ(G().MailUser, "");
  EXPECT_EQ(G().MailPassword, "");
  EXPECT_EQ(view->UsernameEdit->Text(), "");
  EXPECT_FALSE(view->ShowPswdBtn->Visible());
  Click(view->ServerSignInCheckBox);
  EXPECT_EQ(G().MailUser, "bob");
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64("pw"));
  EXPECT_EQ(view->PasswordEdit->Text(), kPasswordMask);

  Retype(view->UsernameEdit, "carol");
  EXPECT_EQ(G().MailUser, "carol");
  EXPECT_EQ(view->SmtpUserNameText, "carol");

  // Port 25 without sign-in greys the account edits.
  Click(view->ServerSignInCheckBox);
  Choose(view->SmtpPortComboBox, "25");
  EXPECT_FALSE(view->UsernameEdit->Enabled());
  EXPECT_FALSE(view->PasswordLabel->Enabled());
  Choose(view->SmtpPortComboBox, "587");
  EXPECT_TRUE(view->UsernameEdit->Enabled());
}

TEST_F(GeneralEmailTest, APasswordLongerThanTheRecordHoldsIsRefused) {
  OpenFileWithAccount("dave", "old", 587);
  const std::string longest(kMaxPasswordLength, 'x');
  Retype(view->PasswordEdit, longest);
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64(longest));
  uint8_t local = 0;
  G().Encode(&local);
  GeneralDbaseObject decoded;
  std::copy(std::begin(G().Record), std::end(G().Record), decoded.Record);
  decoded.Decode();
  EXPECT_EQ(decoded.MailPassword, platform::EncodeBase64(longest));  // whole in the record

  prompts.Clear();
  vcl::testing::TypeText("y");  // the 91st character
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Password Edit");
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64(longest));
  EXPECT_EQ(view->PasswordEdit->Text(), longest);
  EXPECT_EQ(view->SmtpPasswordText, longest);
}

TEST_F(GeneralEmailTest, PortBoxShowsTheItemOfTheStoredPortAndTakesTypedPorts) {
  G().SmtpPort = 2526;
  OpenPage(view->EmailSheet);
  EXPECT_EQ(view->SmtpPortComboBox->ItemIndex(), 0);
  EXPECT_EQ(view->SmtpPortComboBox->Text(), "25");
  EXPECT_EQ(G().SmtpPort, 2526);

  Retype(view->SmtpPortComboBox, "2526");
  EXPECT_EQ(G().SmtpPort, 2526);
  EXPECT_EQ(view->SmtpPortComboBox->Text(), "2526");  // the typed port stays in the box
  // Not a number, or a number the record's 16 bits cannot hold: port 25.
  for (const char* refused : {"abc", "70000", "-5"}) {
    SCOPED_TRACE(refused);
    Retype(view->SmtpPortComboBox, "2526");
    Retype(view->SmtpPortComboBox, refused);
    EXPECT_EQ(G().SmtpPort, 25);
    EXPECT_EQ(view->SmtpPortNumber, 25);
  }
}

TEST_F(GeneralEmailTest, LeavingATypedPortShowsThePortStored) {
  OpenPage(view->EmailSheet);
  const struct {
    const char *typed, *shown;
    int stored;
  } cases[] = {{"58x", "25", 25}, {"70000", "25", 25}, {"0465", "465", 465}, {"2526", "2526", 2526}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Retype(view->SmtpPortComboBox, c.typed);
    EXPECT_EQ(view->SmtpPortComboBox->Text(), c.typed);  // as typed while the box has the focus
    PressTab();
    EXPECT_EQ(G().SmtpPort, c.stored);
    EXPECT_EQ(view->SmtpPortComboBox->Text(), c.shown);
  }
  // Shown as "25" without an account, the sign-in edits are off again.
  Retype(view->SmtpPortComboBox, "58x");
  PressTab();
  EXPECT_FALSE(view->UsernameEdit->Enabled());
}

TEST_F(GeneralEmailTest, WithoutEmailOnlyTheCheckBoxShowsAndTheRecordKeepsItsAccount) {
  OpenFileWithAccount("erin", "pw", 587);
  const std::string before(reinterpret_cast<const char*>(G().Record) + 100, 900);
  Click(view->UseEmailCheckBox);
  EXPECT_EQ(G().EmailUsed, 0);
  for (vcl::TControl* c : std::initializer_list<vcl::TControl*>{view->CarrierPresetComboBox, view->ApnServerEdit,
                                                                 view->SmtpServerEdit, view->PasswordEdit,
                                                                 view->EmailSenderEdit})
    EXPECT_FALSE(c->Visible()) << c->Name();
  for (vcl::TGroupBox* box : {view->CarrierBox, view->ServerBox, view->SenderBox})
    EXPECT_EQ(box->Font().Color(), vcl::RGB(160, 160, 164)) << box->Name();
  EXPECT_EQ(G().MailUser, "erin");
  EXPECT_EQ(G().MailPassword, platform::EncodeBase64("pw"));
  Click(view->UseEmailCheckBox);
  EXPECT_EQ(G().EmailUsed, 1);
  EXPECT_TRUE(view->PasswordEdit->Visible());
  EXPECT_EQ(view->CarrierBox->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(G().Record) + 100, 900), before);
}

TEST_F(GeneralEmailTest, SenderAddressRefusesBlanksAndWarnsWhileItIsThePlaceholder) {
  OpenPage(view->EmailSheet);
  EXPECT_EQ(view->EmailSenderEdit->Text(), DefaultSenderAddress("Some Location"));
  EXPECT_TRUE(view->AlertEmailSender->Visible());
  EXPECT_TRUE(view->AlertEmailSenderText->Visible());
  EXPECT_EQ(view->EmailSenderEdit->Font().Color(), vcl::clRed);
  // Without e-mail the warning goes with the edit, and comes back with it.
  Click(view->UseEmailCheckBox);
  EXPECT_FALSE(view->AlertEmailSender->Visible());
  EXPECT_FALSE(view->AlertEmailSenderText->Visible());
  Click(view->UseEmailCheckBox);
  EXPECT_TRUE(view->AlertEmailSender->Visible());
  EXPECT_TRUE(view->AlertEmailSenderText->Visible());

  Retype(view->EmailSenderEdit, "unit@site.example");
  EXPECT_EQ(G().SenderAddress, "unit@site.example");
  EXPECT_FALSE(view->AlertEmailSender->Visible());
  EXPECT_EQ(view->EmailSenderEdit->Font().Color(), vcl::clWindowText);

  // A blank typed after "unit@si": the stored address comes back with the
  // caret where the blank was.
  prompts.Clear();
  view->EmailSenderEdit->SetSelStart(7);
  vcl::testing::TypeText(" ");
  ASSERT_GE(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Sender Address Edit");
  EXPECT_EQ(prompts.Messages()[0].text, "Address cannot contain spaces");
  EXPECT_EQ(G().SenderAddress, "unit@site.example");
  EXPECT_EQ(view->EmailSenderEdit->Text(), "unit@site.example");
  EXPECT_TRUE(view->EmailSenderEdit->Focused());
  EXPECT_EQ(view->EmailSenderEdit->SelStart(), 7);
}

TEST_F(GeneralEmailTest, TheAccountCopiesBelongToTheDatabaseJustLoaded) {
  OpenFileWithAccount("frank", "pw", 587);
  EXPECT_EQ(view->SmtpUserNameText, "frank");
  EXPECT_EQ(view->SmtpPortNumber, 587);
  Retype(view->PasswordEdit, "typed");
  DefaultDatabase();
  EXPECT_EQ(view->SmtpUserNameText, "");
  EXPECT_EQ(view->SmtpPasswordText, "");
  EXPECT_EQ(view->SmtpHost, kDefaultMailServer);
  EXPECT_EQ(view->SmtpPortNumber, 25);
  // The typed password of the previous database does not come back.
  OpenPage(view->EmailSheet);
  Choose(view->SmtpPortComboBox, "587");
  EXPECT_EQ(G().MailPassword, "");
}

}  // namespace
}  // namespace rb7
