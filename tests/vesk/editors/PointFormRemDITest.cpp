// The remote digital dialog on the edit copy: what each type shows, the
// alarm level, the communications time-out checked as it is left, and OK.
#include <memory>

#include "EditorsFixture.h"
#include "vesk/database/PointTypes.h"
#include "vesk/editors/Pointformremdi.h"

namespace {

using namespace PointTypes;
using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;

constexpr int Index = 200;

class PointFormRemDITest : public EditorsTest {
 protected:
  TPointFormRemDI& Open(int type) {
    EditAlarm->SetType(type, Index, 0);
    return Show(type);
  }
  TPointFormRemDI& Show(int type) {
    form.reset();
    form = std::make_unique<TPointFormRemDI>(nullptr, Index, type);
    vcl::testing::ShowForm(*form);
    return *form;
  }
  AlarmDbaseObject& point() { return *EditAlarm; }
  std::unique_ptr<TPointFormRemDI> form;
};

TEST_F(PointFormRemDITest, EachTypeShowsOnlyTheSettingsItHas) {
  const struct {
    int type;
    const char *caption, *function;
    bool code, level, format, timer;
  } cases[] = {
      {RemoteDigital, "[12-9]  Remote Input (DI)", "Digital Input", true, true, true, false},
      {RemoteSite, "[12-9]  Remote Site", "Remote Site", true, false, false, false},
      {RemoteOutput, "[12-9]  Remote Output (DO)", "Digital Output", false, false, false, false},
      {RemoteComm, "[12-9]  Remote Communications", "Comm Timer", true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    TPointFormRemDI& f = Open(c.type);
    EXPECT_EQ(f.Caption(), c.caption);
    EXPECT_EQ(f.type_box->Items().Count(), 1);
    EXPECT_EQ(f.type_box->Text(), c.function);
    EXPECT_FALSE(f.type_box->Enabled());
    EXPECT_TRUE(f.tag->Visible());
    EXPECT_TRUE(f.group->Visible());
    EXPECT_EQ(f.tx_dtmf->Visible(), c.code);
    EXPECT_EQ(f.tx_dtmf_label->Visible(), c.code);
    EXPECT_EQ(f.polarity_box->Visible(), c.level);
    EXPECT_EQ(f.polarity_label->Visible(), c.level);
    EXPECT_EQ(f.latching->Visible(), c.format);
    EXPECT_EQ(f.latching_label->Visible(), c.format);
    EXPECT_EQ(f.interval_box->Visible(), c.timer);
    EXPECT_FALSE(f.dtmf_box->Visible());
    EXPECT_EQ(f.ActiveControl(), f.tag);
  }
}

TEST_F(PointFormRemDITest, ShowsAndStoresTheAlarmLevelAndFormat) {
  EditAlarm->SetType(RemoteDigital, Index, 0);
  point().Polarity = 3;   // any nonzero value: in alarm at 0
  point().Latching = 2;   // any nonzero value is latching here
  TPointFormRemDI& f = Show(RemoteDigital);
  EXPECT_EQ(f.polarity_box->Text(), "0");
  EXPECT_TRUE(f.latching->Checked());
  Choose(f.polarity_box, "1");
  EXPECT_EQ(point().Polarity, 0);
  Choose(f.polarity_box, "0");
  EXPECT_EQ(point().Polarity, 1);
  Click(f.latching);
  EXPECT_EQ(point().Latching, 0);
}

TEST_F(PointFormRemDITest, TimeoutIsCheckedAsItIsLeftAndNotAgainOnOk) {
  EditAlarm->SetType(RemoteComm, Index, 0);
  point().HighLimit = 15;
  TPointFormRemDI& f = Show(RemoteComm);
  EXPECT_EQ(f.commwatch_edit->Text(), "15");
  Retype(f.commwatch_edit, "0");
  // Drawn red while typing, before any message.
  EXPECT_EQ(f.commwatch_edit->Font().Color(), vcl::clRed);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  FocusControl(f.tag);
  EXPECT_EQ(LastCaption(), "Number Edit");
  EXPECT_EQ(LastMessage(), "Value cannot be less than 1");
  EXPECT_EQ(point().HighLimit, 15);
  EXPECT_EQ(f.commwatch_edit->Text(), "0");  // the box did not fill the dialog again
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
  EXPECT_EQ(point().HighLimit, 15);

  Show(RemoteComm);
  Retype(form->commwatch_edit, "120");
  EXPECT_EQ(form->commwatch_edit->Font().Color(), vcl::clWindowText);
  FocusControl(form->tag);
  EXPECT_EQ(point().HighLimit, 120);
}

TEST_F(PointFormRemDITest, CodeIsKeptAsTypedWhenLeft) {
  TPointFormRemDI& f = Open(RemoteSite);
  vcl::testing::Type(f.tx_dtmf, "4b");
  EXPECT_EQ(point().TxCode, "4B");
  FocusControl(f.tag);
  f.tx_dtmf->SetText("4B ");  // as pasted: nothing checked while typing
  FocusControl(f.tx_dtmf);
  FocusControl(f.tag);
  EXPECT_EQ(f.tx_dtmf->Text(), "4B ");
  EXPECT_EQ(f.tx_dtmf->Font().Color(), vcl::clRed);
  EXPECT_EQ(point().TxCode, "4B");
  // OK tests nothing more.
  Click(f.OkBtn);
  EXPECT_EQ(f.ModalResult(), vcl::mrOk);
}

TEST_F(PointFormRemDITest, HelpTopicsOfTheControls) {
  TPointFormRemDI& f = Open(RemoteComm);
  Click(f.HelpBtn);
  for (vcl::TControl* c :
       std::initializer_list<vcl::TControl*>{f.tag, f.tx_dtmf, f.group, f.latching, f.commwatch_edit}) {
    FocusControl(c);
    vcl::testing::PressKey(Qt::Key_F1);
  }
  EXPECT_EQ(help.Topics(), (std::vector<int>{814, 301, 304, 303, 313, 345}));
}

}  // namespace
