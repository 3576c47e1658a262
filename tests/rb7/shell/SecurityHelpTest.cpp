// The text-message security dialog: the numbers collected from the
// directories, where each is used, and the additions kept in the last
// directory, opened from the General view as the user opens it.
#include "rb7/shell/Securityhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GeneralViewFixture.h"
#include "platform/vcl/testing/VclTesting.h"

namespace rb7 {
namespace {

using Strings = std::vector<std::string>;
using vcl::testing::Click;
using vcl::testing::Type;

class SecurityHelpTest : public rb7test::GeneralViewTest {
 protected:
  static void SetLines(int d, Strings lines) {
    DirectoryDbaseObject& dir = *Directory(d);
    for (std::string& l : dir.Lines) l.clear();
    for (size_t i = 0; i < lines.size(); ++i) dir.Lines[i] = lines[i];
    uint8_t local = 0;
    dir.Encode(&local);
  }
  static Strings Items(vcl::TListBox* box) { return box->Items().ToVector(); }
  static Strings Lines(int d) {
    Strings out;
    for (const std::string& l : Directory(d)->Lines)
      if (!l.empty()) out.push_back(l);
    return out;
  }
  // Opens the dialog from the security page and lets the responder act in it.
  void OpenDialog(std::function<void(TSecurityHelpForm&)> act) {
    modal.Queue([act](vcl::TForm& f) {
      auto* dialog = dynamic_cast<TSecurityHelpForm*>(&f);
      ASSERT_NE(dialog, nullptr);
      act(*dialog);
    });
    OpenPage(view->SecuritySheet);
    Click(view->SecurityInfoBtn);
    EXPECT_EQ(modal.Unanswered(), 0);
  }
  static void AddNumber(TSecurityHelpForm& f, const std::string& digits) {
    Type(f.AdditionsMaskEditBox, digits);
    Click(f.AdditionsAddBtn);
  }
  static void SelectAddition(TSecurityHelpForm& f, const std::string& shown) {
    f.AdditionsListBox->SetItemIndex(f.AdditionsListBox->Items().IndexOf(shown));
  }
  void SetUp() override {
    GeneralViewTest::SetUp();
    for (int d = 0; d < kDirectoryCount; ++d) SetLines(d, {});
    host.Changed = 0;
  }
};

TEST_F(SecurityHelpTest, CollectsTheCalledAndTextedNumbersOfTheDirectories) {
  SetLines(0, {"P15551234567V\n", "G2125550100\n", "R5551234V\n", "P12V\n", "G9\n", "X\n"});
  SetLines(5, {"P5551234567V\n", "W30\n", "G5550199\nW10\n", "Yops@site.example\n"});
  SetLines(22, {"G1800555\n"});
  SetLines(kSecurityAdditionsDirectory, {"G4165550000\n"});
  Strings found;
  OpenDialog([&](TSecurityHelpForm& f) {
    found = Items(f.AccessControlListBox);
    EXPECT_EQ(f.AuthorizedNumbers.ToVector(), (Strings{"2125550100", "5550199", "5551234567", "800555"}));
    EXPECT_EQ(Items(f.AdditionsListBox), Strings{"416-555-0000"});
    f.CancelBtn->Click();
  });
  // The leading '1' is dropped, a number called twice is listed once, radio,
  // wait, e-mail and too short lines give none, the additions are not among
  // them; the list is sorted as shown.
  EXPECT_EQ(found, (Strings{"212-555-0100", "555-0199", "555-123-4567", "800555"}));
}

TEST_F(SecurityHelpTest, TellsWhereANumberIsUsed) {
  struct Case {
    bool group2Enabled;
    int shifts;
    std::string hint;
  };
  Group(0)->Name = "Operators";
  Group(1)->Name = "Managers";
  Group(2)->Name = "Drivers";
  Group(0)->Enabled = 1;
  Group(2)->Enabled = 0;
  Group(3)->Enabled = 0;
  SetLines(1, {"P5551234567V\n"});
  SetLines(5, {"W10\n", "G15551234567\n"});
  SetLines(9, {"P5550000V\n"});
  const Case cases[] = {
      {true, 2, "Found in \nOperators, shift 2\nManagers, shift 2"},
      {false, 2, "Found in \nMain directory, shift 2\nMain directory, shift 2"},
      {false, 1, "Found in \nMain directory\nMain directory"},
  };
  for (const Case& c : cases) {
    Group(1)->Enabled = c.group2Enabled ? 1 : 0;
    General()->ShiftCount = c.shifts;
    EXPECT_EQ(TSecurityHelpForm::FoundInText("5551234567"), c.hint);
  }
  General()->ShiftCount = 2;
  Group(1)->Enabled = 1;
  EXPECT_EQ(TSecurityHelpForm::FoundInText("5550000"), "Found in Drivers, shift 2");
}

TEST_F(SecurityHelpTest, ClickingAFoundNumberShowsWhereItIsUsedInTheHint) {
  Group(0)->Name = "Operators";
  Group(1)->Name = "Managers";
  Group(1)->Enabled = 1;
  General()->ShiftCount = 1;
  SetLines(4, {"P5550000V\n"});
  OpenDialog([&](TSecurityHelpForm& f) {
    ASSERT_EQ(Items(f.AccessControlListBox), Strings{"555-0000"});
    vcl::testing::FocusControl(f.AccessControlListBox);
    f.AccessControlListBox->setCurrentRow(0);  // the user's selection
    EXPECT_EQ(f.AccessControlListBox->Hint(), "Found in Managers");
    f.CancelBtn->Click();
  });
}

TEST_F(SecurityHelpTest, AdditionsAreKeptSortedOnceAndWrittenOnOk) {
  SetLines(kSecurityAdditionsDirectory, {"G9055550000\n", "G15551234567\n"});
  OpenDialog([&](TSecurityHelpForm& f) {
    AddNumber(f, "4165550100");
    AddNumber(f, "4165550100");  // already there: kept once
    AddNumber(f, "2125550000");
    EXPECT_EQ(Items(f.AdditionsListBox), (Strings{"1-555-123-4567", "212-555-0000", "416-555-0100", "905-555-0000"}));
    EXPECT_EQ(f.AdditionsMaskEditBox->Text(), "");
    SelectAddition(f, "905-555-0000");
    Click(f.AdditionsDeleteBtn);
    Click(f.OkButton);
  });
  EXPECT_EQ(Lines(kSecurityAdditionsDirectory),
            (Strings{"G15551234567\n", "G2125550000\n", "G4165550100\n"}));  // the leading '1' kept
  EXPECT_EQ(host.Changed, 1);
  DirectoryDbaseObject decoded;
  std::copy(std::begin(Directory(kSecurityAdditionsDirectory)->Record),
            std::end(Directory(kSecurityAdditionsDirectory)->Record), decoded.Record);
  decoded.Decode();
  EXPECT_EQ(decoded.Lines[0], "G15551234567\n");
  EXPECT_EQ(decoded.Lines[3], "");
}

TEST_F(SecurityHelpTest, OkWithoutEditsAndCancelLeaveTheDatabaseAlone) {
  SetLines(kSecurityAdditionsDirectory, {"G4165550000\n"});
  const Strings before = Lines(kSecurityAdditionsDirectory);
  OpenDialog([&](TSecurityHelpForm& f) { Click(f.OkButton); });
  EXPECT_EQ(host.Changed, 0);
  OpenDialog([&](TSecurityHelpForm& f) {
    AddNumber(f, "2125550000");
    SelectAddition(f, "416-555-0000");
    Click(f.AdditionsDeleteBtn);
    Click(f.CancelBtn);
  });
  EXPECT_EQ(host.Changed, 0);
  EXPECT_EQ(Lines(kSecurityAdditionsDirectory), before);
  // Delete with nothing selected changes nothing.
  OpenDialog([&](TSecurityHelpForm& f) {
    f.AdditionsListBox->SetItemIndex(-1);
    Click(f.AdditionsDeleteBtn);
    EXPECT_FALSE(f.AdditionsChanged);
    Click(f.OkButton);
  });
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(SecurityHelpTest, TheTwentyFirstAdditionIsRefused) {
  Strings lines;
  for (int i = 0; i < 20; ++i) lines.push_back("G41655501" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "\n");
  SetLines(kSecurityAdditionsDirectory, lines);
  OpenDialog([&](TSecurityHelpForm& f) {
    AddNumber(f, "2125550000");
    EXPECT_EQ(f.Additions.Count(), 20);
    EXPECT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Additions");
    AddNumber(f, "4165550105");  // one already there may be added again: nothing grows
    EXPECT_EQ(f.Additions.Count(), 20);
    SelectAddition(f, "416-555-0119");
    Click(f.AdditionsDeleteBtn);
    AddNumber(f, "2125550000");
    Click(f.OkButton);
  });
  const Strings written = Lines(kSecurityAdditionsDirectory);
  ASSERT_EQ(written.size(), 20u);
  EXPECT_EQ(written.front(), "G2125550000\n");
  EXPECT_EQ(written.back(), "G4165550118\n");
}

}  // namespace
}  // namespace rb7
