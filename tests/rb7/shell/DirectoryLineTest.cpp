// The directory line dialog as a user drives it.
#include "rb7/shell/Directoryline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"

namespace rb7 {
namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

class DirectoryLineTest : public ::testing::Test {
 protected:
  int Edit(const std::string& line, const std::string& wait, std::function<void(TDirectoryLine&)> user) {
    TDirectoryLine dialog(nullptr, host);
    dialog.LineText = line;
    dialog.RadioWait = wait;
    modal.Queue([&](vcl::TForm& f) {
      EXPECT_EQ(DirectoryLine, &f);
      user(static_cast<TDirectoryLine&>(f));
    });
    const int result = dialog.ShowModal();
    text = dialog.LineText;
    return result;
  }
  static bool StillOpen(TDirectoryLine& d) { return d.ModalResult() == platform::mrNone; }
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().text;
  }

  StandaloneCalloutHost host;
  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::string text;
};

TEST_F(DirectoryLineTest, ANewLineOpensAsDialAndRadioTakesTheRememberedRadioList) {
  EXPECT_EQ(Edit("\n", "0",
                 [&](TDirectoryLine& d) {
                   EXPECT_EQ(d.CommandEdits[0]->Text(), "DIAL");
                   EXPECT_EQ(d.ValueEdits[0]->Text(), "phone number");
                   EXPECT_EQ(d.CommandEdits[1]->Text(), "VOICE");
                   EXPECT_EQ(d.CommandEdits[2]->Text(), "(end call)");
                   EXPECT_TRUE(d.DialBtn->Down());
                   EXPECT_TRUE(d.DialBtn->Enabled());
                   EXPECT_FALSE(d.TwoToneBtn->Enabled());
                   // A DIAL line needs a real number: the placeholder is refused.
                   Click(d.OkBtn);
                   EXPECT_TRUE(StillOpen(d));
                   EXPECT_EQ(LastMessage(), "Phone numbers can only contain 0 to 9, *, #, or !");
                   Click(d.CommandEdits[0]);
                   Click(d.RadioBtn);
                   EXPECT_EQ(d.CommandEdits[0]->Text(), "RADIO");
                   EXPECT_EQ(d.CommandEdits[1]->Text(), "ALERT");
                   EXPECT_EQ(d.CommandEdits[2]->Text(), "VOICE");
                   EXPECT_EQ(d.ValueEdits[2]->Text(), "(announce alarms once)");
                   EXPECT_TRUE(d.TwoToneBtn->Enabled());
                   Click(d.OkBtn);
                 }),
            platform::mrOk);
  EXPECT_EQ(text, "RNV\n");
}

TEST_F(DirectoryLineTest, TheDialogKeepsItsSizeWhateverItsLineShows) {
  // A phone line with a custom announcement shows its options, a radio line
  // its wait: the dialog has one size for both, from its opening on.
  QSize phone, radio;
  Edit("P5551234V\x93\n", "0", [&](TDirectoryLine& d) {
    vcl::testing::ProcessEvents();
    const QSize opened = d.size();
    Click(d.CommandEdits[1]);  // the VOICE row
    vcl::testing::ProcessEvents();
    EXPECT_TRUE(d.CustomAnnouncementGroupBox->isVisible());
    phone = d.size();
    EXPECT_EQ(phone, opened);
    Click(d.CancelBtn);
  });
  Edit("RNV\n", "30", [&](TDirectoryLine& d) {
    vcl::testing::ProcessEvents();
    EXPECT_TRUE(d.RadioWaitGroupBox->isVisible());
    radio = d.size();
    Click(d.CancelBtn);
  });
  EXPECT_EQ(radio, phone);
}

TEST_F(DirectoryLineTest, TheVoiceExampleIsRebuiltByteForByteAndRemembered) {
  const std::string line = std::string("P123V\x93W10\n");
  EXPECT_EQ(Edit(line, "0",
                 [&](TDirectoryLine& d) {
                   EXPECT_EQ(d.ValueEdits[0]->Text(), "123");
                   EXPECT_EQ(d.ValueEdits[1]->Text(), "(speak alarms 3 times)");
                   EXPECT_EQ(d.CommandEdits[2]->Text(), "WAIT");
                   EXPECT_EQ(d.ValueEdits[2]->Text(), "10");
                   EXPECT_TRUE(d.FunctionLocked);
                   EXPECT_FALSE(d.DialBtn->Enabled());
                   Click(d.CommandEdits[1]);
                   EXPECT_TRUE(d.CustomVoiceCheckBox->Visible());
                   EXPECT_TRUE(d.CustomVoiceCheckBox->Checked());
                   EXPECT_TRUE(d.PhoneAckReqCheckBox->Checked());
                   EXPECT_FALSE(d.PhoneCmdReqCheckBox->Checked());
                   EXPECT_EQ(d.VoiceCountComboBox->ItemIndex(), 2);
                   EXPECT_EQ(d.VoiceOptionsFlags(), 0x93);
                   Click(d.OkBtn);
                 }),
            platform::mrOk);
  EXPECT_EQ(text, line);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(host.PhoneDefaults), 3), "PVW");
  EXPECT_EQ(host.PhoneDefaults[3], 0);
}

TEST_F(DirectoryLineTest, SwitchingTheCustomAnnouncementOffDropsTheOptionsByte) {
  Edit(std::string("P123V\x93\n"), "0", [&](TDirectoryLine& d) {
    Click(d.CommandEdits[1]);
    Click(d.CustomVoiceCheckBox);
    EXPECT_FALSE(d.CustomAnnouncementGroupBox->Visible());
    EXPECT_EQ(d.ValueEdits[1]->Text(), "(repeat alarms for 1 minute)");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P123V\n");
}

TEST_F(DirectoryLineTest, TheWaitAfterATextMessageFollowsItsEdit) {
  Edit("G5551234\nW30\n", "30", [&](TDirectoryLine& d) {
    EXPECT_TRUE(d.RadioWaitGroupBox->Visible());
    EXPECT_EQ(d.RadioWaitEdit->Text(), "30");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "G5551234\nW30\n");
  Edit("G5551234\nW30\n", "30", [&](TDirectoryLine& d) {
    // Typed digit by digit: 1, 10 and 100 are taken, the fourth digit is
    // refused and the edit shows the stored wait again.
    Retype(d.RadioWaitEdit, "1000");
    EXPECT_EQ(LastMessage(), "Value cannot be greater than 999");
    EXPECT_EQ(d.RadioWait, "100");
    EXPECT_EQ(d.RadioWaitEdit->Text(), "100");
    Retype(d.RadioWaitEdit, "");  // selects the text
    vcl::testing::PressKey(Qt::Key_Delete);
    EXPECT_EQ(d.RadioWait, "0");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "G5551234\n");
}

TEST_F(DirectoryLineTest, RadioTonesAreWrittenWithOneDecimal) {
  Edit("RNV\n", "0", [&](TDirectoryLine& d) {
    Click(d.CommandEdits[2]);
    Click(d.DtmfBtn);
    Retype(d.ValueEdits[3], "12");
    Click(d.CommandEdits[3]);
    Click(d.TwoToneBtn);
    Retype(d.ValueEdits[4], "697/1209");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "RNVQ12T697.0/1209.0\n");
}

TEST_F(DirectoryLineTest, WithTwelveRowsInUseTheActivityButtonsAreOff) {
  Edit("R" + std::string(11, 'N') + "\n", "0", [&](TDirectoryLine& d) {
    Click(d.CommandEdits[5]);
    for (vcl::TButton* b : {d.VoiceBtn, d.AlertBtn, d.DtmfBtn, d.TwoToneBtn, d.FiveToneBtn, d.WaitSBtn})
      EXPECT_FALSE(b->Enabled()) << b->objectName().toStdString();
    Click(d.DeleteBtn);
    EXPECT_TRUE(d.VoiceBtn->Enabled());
    Click(d.CancelBtn);
  });
}

TEST_F(DirectoryLineTest, DeletingTheFunctionEmptiesTheLine) {
  EXPECT_EQ(Edit("RNV\n", "0",
                 [&](TDirectoryLine& d) {
                   Click(d.CommandEdits[0]);
                   Click(d.DeleteBtn);
                   for (int r = 0; r < lines::RowCount; ++r) EXPECT_EQ(d.CommandEdits[r]->Text(), "");
                   Click(d.OkBtn);
                   EXPECT_TRUE(StillOpen(d));
                   EXPECT_EQ(LastMessage(),
                             "To remove a directory line, press the CANCEL button on this form then the DELETE "
                             "button in the main window");
                   Click(d.CancelBtn);
                 }),
            platform::mrCancel);
  EXPECT_EQ(text, "RNV\n");
  EXPECT_EQ(Edit("\n", "0",
                 [&](TDirectoryLine& d) {
                   Click(d.DeleteBtn);
                   Click(d.OkBtn);
                 }),
            platform::mrCancel);
}

TEST_F(DirectoryLineTest, AnEmailListIsRefusedUntilTheSecondAddressIsDeleted) {
  Edit("Ya@b.c;d@e.f\n", "0", [&](TDirectoryLine& d) {
    EXPECT_EQ(d.ValueEdits[1]->Text(), "d@e.f");
    Click(d.OkBtn);
    EXPECT_TRUE(StillOpen(d));
    EXPECT_EQ(LastMessage(), "An Email command cannot be followed by any other command");
    Click(d.CommandEdits[1]);
    Click(d.DeleteBtn);
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "Ya@b.c\n");
}

TEST_F(DirectoryLineTest, A911NumberIsRefusedWithAWarning) {
  Edit("\n", "0", [&](TDirectoryLine& d) {
    Retype(d.ValueEdits[0], "911");
    Click(d.OkBtn);
    EXPECT_TRUE(StillOpen(d));
    const auto m = prompts.Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().text, "911 is not a valid callout number.\nPlease enter a different phone number.");
    EXPECT_EQ(m.back().icon, platform::MsgIcon::Warning);
    Click(d.CancelBtn);
  });
  EXPECT_EQ(text, "\n");
}

}  // namespace
}  // namespace rb7
