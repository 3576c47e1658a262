// The directory line editor as a user drives it: choosing commands,
// filling values, the voice options, the refusals of OK and what it hands
// back.
#include "vesk/editors/Directoryline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/testing/VclTesting.h"

namespace {

using vcl::testing::Click;
using vcl::testing::Retype;

class DirectoryLineTest : public ::testing::Test {
 protected:
  // Opens the editor on a line; the responder acts as the user.
  int Edit(const std::string& line, std::function<void(TDirectoryLine&)> user) {
    TDirectoryLine dialog(nullptr);
    dialog.LineText = line;
    modal.Queue([&](vcl::TForm& f) { user(static_cast<TDirectoryLine&>(f)); });
    const int result = dialog.ShowModal();
    text = dialog.LineText;
    return result;
  }
  static bool StillOpen(TDirectoryLine& d) { return d.ModalResult() == platform::mrNone; }
  std::string LastMessage() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().text;
  }

  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  vcl::ScopedRecordingHelp help;
  std::string text;  // LineText after the dialog closed
};

TEST_F(DirectoryLineTest, OkWithoutACommandEndsAsCancelForANewLineAndRefusesForAnOldOne) {
  EXPECT_EQ(Edit("\n", [](TDirectoryLine& d) { Click(d.OkBtn); }), platform::mrCancel);
  EXPECT_EQ(text, "\n");
  EXPECT_EQ(prompts.MessageCount(), 0u);

  // Deleting the first command empties every row; OK then explains how a
  // line is removed and the dialog stays open.
  EXPECT_EQ(Edit("RQ12NV\n",
                 [&](TDirectoryLine& d) {
                   Click(d.command[0]);
                   Click(d.DeleteBtn);
                   for (int r = 0; r < directoryline::RowCount; ++r) {
                     EXPECT_EQ(d.command[r]->Text(), "");
                     EXPECT_EQ(d.number[r]->Text(), "");
                   }
                   Click(d.OkBtn);
                   EXPECT_TRUE(StillOpen(d));
                   EXPECT_EQ(LastMessage(),
                             "To remove a directory line, press the CANCEL button on this form then the DELETE "
                             "button in the main window");
                   Click(d.CancelBtn);
                 }),
            platform::mrCancel);
  EXPECT_EQ(text, "RQ12NV\n");
}

TEST_F(DirectoryLineTest, DialStartsWithAPlaceholderThatOkRefusesUntilANumberIsTyped) {
  const int result = Edit("\n", [&](TDirectoryLine& d) {
    Click(d.DialBtn);
    EXPECT_EQ(d.command[0]->Text(), "DIAL");
    EXPECT_EQ(d.number[0]->Text(), "phone number");
    EXPECT_EQ(d.command[1]->Text(), "VOICE");
    EXPECT_EQ(d.number[1]->Text(), "(repeat alarms for 1 minute)");
    EXPECT_EQ(d.number[1]->Font().Color(), vcl::clMedGray);
    EXPECT_EQ(d.command[2]->Text(), "(end call)");
    EXPECT_EQ(d.command[2]->Font().Color(), vcl::clMedGray);
    EXPECT_TRUE(d.number[0]->Focused());
    EXPECT_FALSE(d.number[0]->ReadOnly());
    EXPECT_TRUE(d.number[1]->ReadOnly());

    Click(d.OkBtn);
    EXPECT_TRUE(StillOpen(d));
    EXPECT_EQ(LastMessage(), "Phone numbers can only contain 0 to 9, *, #, or !");
    EXPECT_TRUE(d.number[0]->Focused());
    // The activation after the message box keeps the rows.
    EXPECT_EQ(d.command[0]->Text(), "DIAL");
    EXPECT_EQ(d.command[1]->Text(), "VOICE");

    Retype(d.number[0], "5551234");
    Click(d.OkBtn);
  });
  EXPECT_EQ(result, platform::mrOk);
  EXPECT_EQ(text, "P5551234V\n");
}

TEST_F(DirectoryLineTest, CustomAnnouncementWritesTheVoiceOptionsByte) {
  Edit("P5551234V\n", [&](TDirectoryLine& d) {
    EXPECT_FALSE(d.CustomVoiceCheckBox->Visible());
    Click(d.command[1]);
    EXPECT_TRUE(d.CustomVoiceCheckBox->Visible());
    EXPECT_FALSE(d.CustomVoiceCheckBox->Checked());
    EXPECT_FALSE(d.CustomAnnouncementGroupBox->Visible());
    Click(d.CustomVoiceCheckBox);
    EXPECT_TRUE(d.CustomAnnouncementGroupBox->Visible());
    EXPECT_EQ(d.VoiceCountComboBox->Text(), "3");
    EXPECT_TRUE(d.PhoneAckReqCheckBox->Checked());
    EXPECT_TRUE(d.PhoneCmdReqCheckBox->Checked());
    EXPECT_EQ(d.number[1]->Text(), "(speak alarms 3 times)");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P5551234V\xB3\n");

  // Opening it again shows the options; changing them rewrites the byte.
  Edit(text, [&](TDirectoryLine& d) {
    EXPECT_EQ(d.number[1]->Text(), "(speak alarms 3 times)");
    Click(d.command[1]);
    EXPECT_TRUE(d.CustomVoiceCheckBox->Checked());
    EXPECT_TRUE(d.CustomAnnouncementGroupBox->Visible());
    Click(d.PhoneCmdReqCheckBox);
    vcl::testing::Choose(d.VoiceCountComboBox, 0);
    EXPECT_EQ(d.number[1]->Text(), "(speak alarms once)");
    // Leaving the row for another hides the options.
    Click(d.number[0]);
    EXPECT_FALSE(d.CustomVoiceCheckBox->Visible());
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P5551234V\x91\n");

  // Unchecking the custom box goes back to the standard announcement.
  Edit(text, [&](TDirectoryLine& d) {
    Click(d.command[1]);
    Click(d.CustomVoiceCheckBox);
    EXPECT_FALSE(d.CustomAnnouncementGroupBox->Visible());
    EXPECT_EQ(d.number[1]->Text(), "(repeat alarms for 1 minute)");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P5551234V\n");
}

TEST_F(DirectoryLineTest, LinesSurviveOpeningAndOkUnchanged) {
  for (const std::string line : {"P555!1234V\n", "G0911\nW20\n", "RQ12*#NVW30\n", "Ya@b.c;d@e.f\n", "X\n"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Edit(line, [](TDirectoryLine& d) { Click(d.OkBtn); }), platform::mrOk);
    EXPECT_EQ(text, line);
    EXPECT_EQ(prompts.MessageCount(), 0u);
  }
}

TEST_F(DirectoryLineTest, CancelAndEscapeLeaveTheLineAsHandedIn) {
  EXPECT_EQ(Edit("P5551234V\n",
                 [](TDirectoryLine& d) {
                   Click(d.RadioBtn);
                   Click(d.CancelBtn);
                 }),
            platform::mrCancel);
  EXPECT_EQ(text, "P5551234V\n");
  EXPECT_EQ(Edit("P5551234V\n",
                 [](TDirectoryLine& d) {
                   Click(d.AutoAckBtn);
                   vcl::testing::PressKey(Qt::Key_Escape);
                 }),
            platform::mrCancel);
  EXPECT_EQ(text, "P5551234V\n");
}

TEST_F(DirectoryLineTest, EnterInAValueCellMovesToOk) {
  const int result = Edit("P5551234V\n", [](TDirectoryLine& d) {
    vcl::testing::FocusControl(d.number[0]);
    vcl::testing::PressKey(Qt::Key_Return);
    EXPECT_TRUE(StillOpen(d));
    EXPECT_TRUE(d.OkBtn->Focused());
    vcl::testing::PressKey(Qt::Key_Return);
  });
  EXPECT_EQ(result, platform::mrOk);
}

TEST_F(DirectoryLineTest, TextMessageGetsItsWaitAndIsWrittenAsTwoLines) {
  Edit("\n", [](TDirectoryLine& d) {
    Click(d.SmsBtn);
    EXPECT_EQ(d.command[1]->Text(), "WAIT");
    EXPECT_EQ(d.number[1]->Text(), "20");
    Retype(d.number[0], "5551234");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "G5551234\nW20\n");
}

TEST_F(DirectoryLineTest, EmailListGrowsByClickingTheNextValueCell) {
  Edit("\n", [](TDirectoryLine& d) {
    Click(d.EmailBtn);
    Retype(d.number[0], "a@b.c");
    Click(d.number[1]);
    EXPECT_EQ(d.LineRows[1].Letter, 'Y');
    EXPECT_EQ(d.command[1]->Text(), "");  // further addresses show no command word
    EXPECT_FALSE(d.number[1]->ReadOnly());
    vcl::testing::TypeText("d@e.f");
    Click(d.number[2]);
    Click(d.number[3]);  // row 2 holds no address: row 3 stays empty
    EXPECT_EQ(d.LineRows[3].Letter, 0);
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "Ya@b.c;d@e.f\n");
}

TEST_F(DirectoryLineTest, CommandButtonsFollowTheFirstCommandAndTheSelectedRow) {
  struct Case {
    const char* name;
    std::string line;
    int row;                // the row clicked
    std::string enabled;    // the buttons enabled, in the order below
  } cases[] = {
      {"new line", "\n", 0, "DIAL RADIO AUTOACK EMAIL SMS WAITP"},
      {"dial line, first row", "P1V\n", 0, "DIAL RADIO AUTOACK EMAIL SMS WAITP VOICE ALERT DTMF SIGNAL WAITS"},
      {"dial line, later row", "P1V\n", 1, "VOICE ALERT DTMF SIGNAL WAITS"},
      {"radio line", "RV\n", 1, "VOICE ALERT DTMF SIGNAL 2TONE 5TONE WAITS"},
      {"e-mail line", "Ya@b.c\n", 1, ""},
      {"full dial line", "PVNNNNNNNNNN\n", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit(c.line, [&](TDirectoryLine& d) {
      Click(d.command[c.row]);
      const std::pair<vcl::TButton*, const char*> buttons[] = {
          {d.DialBtn, "DIAL"},   {d.RadioBtn, "RADIO"},   {d.AutoAckBtn, "AUTOACK"},  {d.EmailBtn, "EMAIL"},
          {d.SmsBtn, "SMS"},     {d.WaitPBtn, "WAITP"},   {d.VoiceBtn, "VOICE"},      {d.AlertBtn, "ALERT"},
          {d.DtmfBtn, "DTMF"},   {d.SignalBtn, "SIGNAL"}, {d.TwoToneBtn, "2TONE"},    {d.FiveToneBtn, "5TONE"},
          {d.WaitSBtn, "WAITS"},
      };
      std::string enabled;
      for (const auto& [button, name] : buttons)
        if (button->Enabled()) enabled += (enabled.empty() ? "" : " ") + std::string(name);
      EXPECT_EQ(enabled, c.enabled);
      Click(d.CancelBtn);
    });
  }
}

TEST_F(DirectoryLineTest, ATwelfthCommandIsTheLast) {
  Edit("P1VNNNNNNNNN\n", [&](TDirectoryLine& d) {
    Click(d.command[10]);
    Click(d.SignalBtn);
    EXPECT_EQ(d.command[11]->Text(), "SIGNAL");
    EXPECT_EQ(d.CurrentRow, 11);
    EXPECT_FALSE(d.SignalBtn->Enabled());
    // The button's handler with all rows taken changes nothing.
    const directoryline::Rows before = d.LineRows;
    d.VoiceBtnClick(d.VoiceBtn);
    const auto m = prompts.Messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].caption, "Directory Line Insert");
    EXPECT_EQ(m[0].text, "Maximum number of commands reached");
    EXPECT_EQ(m[0].icon, platform::MsgIcon::Error);
    for (int r = 0; r < directoryline::RowCount; ++r) EXPECT_EQ(d.LineRows[r].Letter, before[r].Letter);
    EXPECT_EQ(d.CurrentRow, 11);
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P1VNNNNNNNNNS\n");
}

TEST_F(DirectoryLineTest, ActivitiesAreInsertedAfterTheSelectedCommand) {
  Edit("P5551234V\n", [](TDirectoryLine& d) {
    Click(d.command[0]);
    Click(d.DtmfBtn);
    EXPECT_EQ(d.CurrentRow, 1);
    EXPECT_EQ(d.number[1]->Text(), "dtmf_digits");
    EXPECT_TRUE(d.number[1]->Focused());
    vcl::testing::TypeText("12#");
    Click(d.command[2]);
    Click(d.WaitSBtn);
    Retype(d.number[3], "30");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P5551234Q12#VW30\n");
}

TEST_F(DirectoryLineTest, RefusalsPutTheFocusOnTheProblem) {
  // A wait out of range: the integer check's box, focus on the value.
  Edit("P5551234VW0\n", [&](TDirectoryLine& d) {
    Click(d.OkBtn);
    EXPECT_TRUE(StillOpen(d));
    EXPECT_EQ(prompts.Messages().back().caption, "Number Edit");
    EXPECT_EQ(LastMessage(), "Value cannot be less than 1");
    EXPECT_EQ(d.CurrentRow, 2);
    EXPECT_TRUE(d.number[2]->Focused());
    Click(d.CancelBtn);
  });
  // A DTMF letter: the DTMF check's box.
  Edit("RQ12V\n", [&](TDirectoryLine& d) {
    Click(d.number[1]);
    Retype(d.number[1], "12E");
    Click(d.OkBtn);
    EXPECT_EQ(prompts.Messages().back().caption, "DTMF Edit");
    EXPECT_TRUE(d.number[1]->Focused());
    Click(d.CancelBtn);
  });
  // Tones after a call: the command cell of the row before them.
  Edit("P5551234VT800/900\n", [&](TDirectoryLine& d) {
    Click(d.OkBtn);
    EXPECT_EQ(LastMessage(), "A DIAL command cannot be followed by a tone paging command");
    EXPECT_TRUE(d.command[1]->Focused());
    // The tones were rewritten before the order was checked.
    EXPECT_EQ(d.number[2]->Text(), "800.0/900.0");
    Click(d.CancelBtn);
  });
  // 911 is refused with a warning, 0911 accepted.
  Edit("P911V\n", [&](TDirectoryLine& d) {
    Click(d.OkBtn);
    EXPECT_EQ(prompts.Messages().back().icon, platform::MsgIcon::Warning);
    EXPECT_TRUE(StillOpen(d));
    Retype(d.number[0], "0911");
    Click(d.OkBtn);
  });
  EXPECT_EQ(text, "P0911V\n");
}

TEST_F(DirectoryLineTest, HelpOpensTheDialogsTopics) {
  Edit("P5551234V\n", [&](TDirectoryLine& d) {
    Click(d.HelpBtn);
    vcl::testing::FocusControl(d.number[0]);
    vcl::testing::PressKey(Qt::Key_F1);
    vcl::testing::FocusControl(d.DialBtn);
    vcl::testing::PressKey(Qt::Key_F1);
    Click(d.CancelBtn);
  });
  EXPECT_EQ(help.Topics(), (std::vector<int>{700, 702, 703}));
}

}  // namespace
