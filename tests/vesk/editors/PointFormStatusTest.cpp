// The status point dialog, and with it the common controls every point
// dialog shares: name, group, DTMF code, alarm format, help and keys.
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformstatus.h"

namespace {

using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Type;

class PointFormStatusTest : public EditorsTest {
 protected:
  TPointFormStatus& Open(int index) {
    form = std::make_unique<TPointFormStatus>(nullptr);
    form->PointIndex = index;
    vcl::testing::ShowForm(*form);
    return *form;
  }
  void SetUp() override {
    EditorsTest::SetUp();
    EditAlarm->SetType(PointTypes::InternalStatus, 2, 0);
    EditAlarm->TxCode = "12";
  }
  std::unique_ptr<TPointFormStatus> form;
};

TEST_F(PointFormStatusTest, ShowsThePointAndStartsOnOk) {
  EditAlarm->Name = "system status   ";
  EditAlarm->GroupEnable = 1;
  EditAlarm->Group = 2;
  EditAlarm->Latching = 2;  // any nonzero value is latching here
  TPointFormStatus& f = Open(2);
  EXPECT_EQ(f.Caption(), "[0-3]  Internal Alarm");
  EXPECT_EQ(f.tag->Text(), "system status");
  EXPECT_EQ(f.group->Text(), "3");
  EXPECT_EQ(f.tx_dtmf->Text(), "12");
  EXPECT_TRUE(f.latching->Checked());
  EXPECT_EQ(EditAlarm->Latching, 2);  // showing stores nothing
  EXPECT_EQ(f.ActiveControl(), f.OkBtn);
}

TEST_F(PointFormStatusTest, FieldsStoreIntoTheEditCopyAsTheyAreLeft) {
  TPointFormStatus& f = Open(2);
  vcl::testing::Retype(f.tag, "boiler fault");
  vcl::testing::Choose(f.group, "disabled");
  FocusControl(f.tx_dtmf);
  EXPECT_EQ(EditAlarm->Name, "boiler fault");
  EXPECT_EQ(EditAlarm->GroupEnable, 0);
  vcl::testing::Choose(f.group, "8");
  Click(f.latching);
  EXPECT_EQ(EditAlarm->GroupEnable, 1);
  EXPECT_EQ(EditAlarm->Group, 7);
  EXPECT_EQ(EditAlarm->Latching, 1);
  Click(f.latching);
  EXPECT_EQ(EditAlarm->Latching, 0);
}

TEST_F(PointFormStatusTest, DtmfCodeRefusesWrongCharactersAsTheyAreTyped) {
  const struct {
    const char* typed;
    const char* shown;  // the edit after typing
    const char* stored;
    const char* message;  // "" when none
  } cases[] = {
      {"a*#", "12A*#", "12A*#", ""},
      {"e", "12", "12", "'E' is not a valid DTMF character"},
      {" ", "12", "12", "' ' is not a valid DTMF character"},
      {"0D", "120D", "120D", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EditAlarm->TxCode = "12";
    TPointFormStatus& f = Open(2);
    prompts.Clear();
    Type(f.tx_dtmf, c.typed);
    EXPECT_EQ(f.tx_dtmf->Text(), c.shown);
    EXPECT_EQ(EditAlarm->TxCode, c.stored);
    EXPECT_EQ(LastMessage(), c.message);
    if (*c.message) {
      EXPECT_EQ(LastCaption(), "DTMF Edit");
      EXPECT_EQ(f.ActiveControl(), f.tx_dtmf);
      EXPECT_EQ(f.tx_dtmf->SelStart(), 2);
    }
  }
}

TEST_F(PointFormStatusTest, DtmfCodeIsTrimmedOnExitAndDrawnRedWhenWrong) {
  TPointFormStatus& f = Open(2);
  f.tx_dtmf->SetText(" 45 ");  // as pasted: nothing checked while typing
  FocusControl(f.tx_dtmf);
  FocusControl(f.tag);
  EXPECT_EQ(f.tx_dtmf->Text(), "45");
  EXPECT_EQ(EditAlarm->TxCode, "45");
  EXPECT_EQ(f.tx_dtmf->Font().Color(), vcl::clWindowText);
  f.tx_dtmf->SetText("4X");
  FocusControl(f.tx_dtmf);
  FocusControl(f.tag);
  EXPECT_EQ(f.tx_dtmf->Font().Color(), vcl::clRed);
  EXPECT_EQ(EditAlarm->TxCode, "45");
}

TEST_F(PointFormStatusTest, OkChecksTheCodeAndAcceptsAnEmptyOne) {
  TPointFormStatus& f = Open(2);
  f.tx_dtmf->SetText("9F");
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrNone);
  EXPECT_EQ(LastMessage(), "'F' is not a valid DTMF character");
  EXPECT_EQ(f.ActiveControl(), f.tx_dtmf);
  f.tx_dtmf->SetText("");
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
}

TEST_F(PointFormStatusTest, ModalRunEndsWithOkOrCancel) {
  const struct {
    const char* name;
    std::function<void(vcl::TForm&)> act;
    int result;
  } cases[] = {
      {"OK", [](vcl::TForm& f) { Click(vcl::testing::Find(&f, "OkBtn")); }, vcl::mrOk},
      {"Cancel", [](vcl::TForm& f) { Click(vcl::testing::Find(&f, "CancelBtn")); }, vcl::mrCancel},
      {"Escape", [](vcl::TForm&) { vcl::testing::PressKey(Qt::Key_Escape); }, vcl::mrCancel},
      {"Enter moves to OK, Enter on OK closes",
       [](vcl::TForm& f) {
         FocusControl(vcl::testing::Find(&f, "tag"));
         vcl::testing::PressKey(Qt::Key_Return);
         EXPECT_EQ(f.ModalResult(), vcl::mrNone);
         vcl::testing::PressKey(Qt::Key_Return);
       },
       vcl::mrOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPointFormStatus f(nullptr);
    f.PointIndex = 2;
    modal.Queue(c.act);
    EXPECT_EQ(f.ShowModal(), c.result);
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(PointFormStatusTest, HelpOpensTheDialogTopicAndTheControlTopics) {
  TPointFormStatus& f = Open(2);
  Click(f.HelpBtn);
  const struct {
    vcl::TControl* control;
    int topic;
  } cases[] = {{f.tag, 301}, {f.group, 303}, {f.tx_dtmf, 304}, {f.latching, 313}};
  for (const auto& c : cases) {
    FocusControl(c.control);
    vcl::testing::PressKey(Qt::Key_F1);
  }
  EXPECT_EQ(help.Topics(), (std::vector<int>{811, 301, 303, 304, 313}));
}

}  // namespace
