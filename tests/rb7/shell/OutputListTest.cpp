// The Outputs view as a user drives it: the rows of the four outputs, each
// setting written into the output's record with the changed flag, refused
// codes and on times, the "Interrogate:" list and the group boxes, and
// refills that never write back.
#include "rb7/shell/Frameoutputlist.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>
#include <functional>
#include <string>
#include <vector>

#include "CalloutFixture.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/CalloutHost.h"

namespace rb7 {
namespace {

using vcl::testing::Choose;
using vcl::testing::Click;
using vcl::testing::FocusControl;
using vcl::testing::Retype;
using vcl::testing::Type;

class OutputListTest : public rb7test::CalloutTest {
 protected:
  void SetUp() override {
    CalloutTest::SetUp();
    form = std::make_unique<vcl::TForm>(nullptr, "OutputsForm");
    auto* layout = new QVBoxLayout(form.get());
    view = new TFrameOutputList(form.get());
    layout->addWidget(view);
    form->resize(1000, 700);
    vcl::testing::ShowForm(*form);
  }
  void TearDown() override {
    form.reset();
    CalloutTest::TearDown();
  }

  // Output n (1-4).
  static AlarmDbaseObject& Out(int n) { return *Point(11 + n); }
  // Encodes every output and clears the changed flag, as a loaded file is.
  void Settle() {
    for (int n = 1; n <= 4; ++n) Out(n).Encode(&host.Changed);
    host.Changed = 0;
  }
  // Groups enabled as given (group 1 always), GroupsInUse counted the way
  // the main window counts it.
  void EnableGroups(const std::vector<int>& groups) {
    for (int g = 1; g < kGroupCount; ++g) Group(g)->Enabled = 0;
    for (int g : groups) Group(g - 1)->Enabled = 1;
    host.GroupsInUse = StandaloneCalloutHost().CountGroupsInUse();
  }
  // The output shown in the lower area, as a click on its row selects it.
  void Select(int n) {
    const vcl::TRect r = view->OutputGrid->CellRect(0, n);
    vcl::testing::ClickAt(view->OutputGrid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // The user pastes a text over the whole edit.
  static void Paste(vcl::TEdit* edit, const std::string& text) {
    FocusControl(edit);
    edit->SetText(text);
  }
  std::string Cell(int column, int n) const { return view->OutputGrid->Cells(column, n); }
  std::string Description(int n) const { return Cell(view->DescriptionColumn, n); }
  std::vector<std::string> GroupItems() const {
    std::vector<std::string> out;
    for (int i = 0; i < view->group->Items().Count(); ++i) out.push_back(view->group->Items()[i]);
    return out;
  }
  std::string LastCaption() const {
    const auto m = prompts.Messages();
    return m.empty() ? std::string() : m.back().caption;
  }

  std::unique_ptr<vcl::TForm> form;
  TFrameOutputList* view = nullptr;
};

// ---------------------------------------------------------------------------
// Rows

struct RowCase {
  const char* what;
  int output;
  std::function<void()> setup;
  std::string name, type, interrogate, description;
};

TEST_F(OutputListTest, RowsDescribeEachFunction) {
  const std::vector<RowCase> cases = {
      {"on/off with an on code only", 1,
       [] {
         Out(1).Type = PointType::ManualRelay;
         Out(1).Code = "12";
         Out(1).OffCode = "";
         Out(1).Group = 2;
       },
       " Output 1", "Form A On/Off", " 3", " On Code: 12, Off Code: empty"},
      {"timed Form B in minutes", 2,
       [] {
         Out(2).Type = PointType::TimedRelay;
         Out(2).Polarity = 2;
         Out(2).Code = "1A";
         Out(2).OffCode = "2B";
         Out(2).DebounceOn = 30;
         Out(2).Decimals = 2;
       },
       " Output 2", "Form B Timed", " 1", " On Code: 1A, Off Code: 2B, Time: 30 min"},
      {"timed in seconds", 2,
       [] {
         Out(2).Type = PointType::TimedRelay;
         Out(2).OffCode = "";
         Out(2).DebounceOn = 7;
         Out(2).Decimals = 1;
       },
       " Output 2", "Form A Timed", " 1", " On Code: empty, Off Code: empty, Time: 7 sec"},
      {"disabled on/off", 1,
       [] {
         Out(1).Type = PointType::ManualRelay;
         Out(1).Enabled = 0;
       },
       " Output 1", "Form A On/Off", " - ", " disabled"},
      {"unknown type", 4, [] { Out(4).Type = PointType::DigitalInput; }, "", " unknown", " 1", ""},
      {"automatic in groups 1, 3 and 5", 1,
       [] {
         for (int g : {2, 4}) Group(g)->Enabled = 1;
         Out(1).HighRawLimit = 0x15;
       },
       " Output 1", "Form A On/Off", " 1", " Automatic - New alarm exists in group  1, 3 or 5"},
      {"automatic with disabled groups' bits cleared", 2,
       [] {
         Group(2)->Enabled = 1;
         Out(2).HighRawLimit = 0x07;  // group 2 is disabled
       },
       " Output 2", "Form A On/Off", " 1", " Automatic - Any alarm exists in group  1 or 3"},
      {"automatic with only the first group", 2, [] { Out(2).HighRawLimit = 0x01; }, " Output 2", "Form A On/Off",
       " 1", " Automatic - Any alarm exists"},
      {"acknowledged with its on timer", 3,
       [] {
         Group(1)->Enabled = 1;
         Out(3).HighRawLimit = 0x02;
         Out(3).DebounceOn = 5;
         Out(3).Decimals = 2;
       },
       " Output 3", "Form A Timed", " 1", " Automatic - Alarms acknowledged in group  2; On Timer = 5 min"},
      {"error condition never lists groups", 4,
       [] {
         Group(1)->Enabled = 1;
         Out(4).HighRawLimit = 0x03;
       },
       " Output 4", "Form A On/Off", " 1", " Automatic - Error condition exists"},
      {"every associated group disabled", 1,
       [] {
         Out(1).HighRawLimit = 0x46;  // groups 2, 3 and a bit beyond the groups
       },
       " Output 1", "Form A On/Off", " 1", " disabled"},
      {"error condition without an enabled group", 4,
       [] {
         Group(1)->Enabled = 1;
         Out(4).HighRawLimit = 0x04;
       },
       " Output 4", "Form A On/Off", " 1", " disabled"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultDatabase();
    c.setup();
    host.GroupsInUse = StandaloneCalloutHost().CountGroupsInUse();
    view->ShowView();
    const int n = c.output;
    EXPECT_EQ(Cell(view->WiringColumn, n), " Output " + std::to_string(n));
    EXPECT_EQ(Cell(view->NameColumn, n), c.name);
    EXPECT_EQ(Cell(view->TypeColumn, n), c.type);
    EXPECT_EQ(Cell(view->InterrogateColumn, n), c.interrogate);
    EXPECT_EQ(Description(n), c.description);
  }
}

TEST_F(OutputListTest, TheInterrogateColumnLiesOutOfSightWithOneGroup) {
  for (int groupsInUse : {1, 3}) {
    SCOPED_TRACE(groupsInUse);
    EnableGroups(groupsInUse == 1 ? std::vector<int>{} : std::vector<int>{2, 3});
    view->SelectedOutput = 14;
    view->ShowView();
    vcl::TStringGrid* grid = view->OutputGrid;
    const int interrogate = groupsInUse == 1 ? 4 : 3, description = groupsInUse == 1 ? 3 : 4;
    EXPECT_EQ(view->InterrogateColumn, interrogate);
    EXPECT_EQ(view->DescriptionColumn, description);
    EXPECT_EQ(grid->Cells(interrogate, 0), " Interrogate");
    EXPECT_EQ(grid->Cells(description, 0), " Description");
    EXPECT_EQ(grid->ColWidths(interrogate), 60);
    EXPECT_EQ(grid->ColWidths(description), 3000);
    for (auto [col, title, width] : {std::tuple{0, " Wiring", 78}, {1, " Name", 128}, {2, " Type", 80}}) {
      EXPECT_EQ(grid->Cells(col, 0), title);
      EXPECT_EQ(grid->ColWidths(col), width);
    }
    EXPECT_EQ(grid->RowHeights(0), 20);
    EXPECT_EQ(grid->RowHeights(1), 28);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(view->OutputNumber->Caption(), "Output 3");
  }
}

TEST_F(OutputListTest, TheSelectedRowIsDrawnLightBlue) {
  view->ShowView();
  Select(2);
  const QImage picture = view->OutputGrid->grab().toImage();
  auto colourAt = [&](int n) {
    const vcl::TRect r = view->OutputGrid->CellRect(view->TypeColumn, n);
    return picture.pixelColor(r.Right - 3, r.Bottom - 3);
  };
  EXPECT_EQ(colourAt(2), QColor(224, 224, 255));
  EXPECT_NE(colourAt(1), QColor(224, 224, 255));
  EXPECT_NE(colourAt(3), QColor(224, 224, 255));
}

// ---------------------------------------------------------------------------
// Selection

TEST_F(OutputListTest, ClickingARowShowsThatOutputWithItsWires) {
  General()->Options |= 4;  // no radio
  view->ShowView();
  Select(3);
  EXPECT_EQ(view->SelectedOutput, 14);
  EXPECT_EQ(view->OutputNumber->Caption(), "Output 3");
  EXPECT_EQ(view->tag->Text(), "Output 3");
  for (int o = 0; o < 4; ++o)
    for (int w = 0; w < 2; ++w) EXPECT_EQ(view->Wire[o][w]->Visible(), o == 2) << o << w;
  for (vcl::TImage* wire : {view->WireG1, view->WireG2, view->WireCos, view->WirePtt, view->WireRx, view->WireTx})
    EXPECT_FALSE(wire->Visible());
  General()->Options &= ~4;
  view->ShowView();
  EXPECT_TRUE(view->WireRx->Visible());
  EXPECT_EQ(view->SelectedOutput, 14);  // kept over a refill
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(OutputListTest, DoubleClickFocusesTheNameOrForADisabledOutputTheFunction) {
  Out(2).Type = PointType::ManualRelay;
  Out(2).Enabled = 0;
  view->ShowView();
  for (auto [n, target] : {std::pair<int, vcl::TControl*>{1, view->tag}, {2, view->FunctionComboBox}}) {
    SCOPED_TRACE(n);
    const vcl::TRect r = view->OutputGrid->CellRect(0, n);
    vcl::testing::DoubleClickAt(view->OutputGrid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_TRUE(target->Focused());
  }
  EXPECT_EQ(Cell(view->InterrogateColumn, 2), " - ");
}

// ---------------------------------------------------------------------------
// Handlers

struct StoreCase {
  const char* what;
  int output;
  int type;  // the output's type before the action
  std::function<void(TFrameOutputList&)> act;
  std::function<void(const AlarmDbaseObject&)> check;
};

TEST_F(OutputListTest, EachSettingIsStoredEncodedAndShown) {
  const std::vector<StoreCase> cases = {
      {"name", 1, PointType::ManualRelay, [](TFrameOutputList& v) { Retype(v.tag, "Pump"); },
       [](const AlarmDbaseObject& o) {
         EXPECT_EQ(o.Name, "Pump");
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.Record), 5), std::string("Pump\0", 5));
       }},
      {"timed", 1, PointType::ManualRelay, [](TFrameOutputList& v) { Choose(v.FunctionComboBox, "Timed"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[48], 130); }},
      {"on/off", 2, PointType::AutoRelay, [](TFrameOutputList& v) { Choose(v.FunctionComboBox, "On/Off"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[48], 128); }},
      {"automatic on output 1", 1, PointType::TimedRelay,
       [](TFrameOutputList& v) { Choose(v.FunctionComboBox, "Automatic"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[48], 129); }},
      {"automatic on output 3", 3, PointType::ManualRelay,
       [](TFrameOutputList& v) { Choose(v.FunctionComboBox, "Automatic"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[48], 131); }},
      {"automatic on output 4", 4, PointType::TimedRelay,
       [](TFrameOutputList& v) { Choose(v.FunctionComboBox, "Automatic"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[48], 129); }},
      {"interrogated group", 1, PointType::ManualRelay, [](TFrameOutputList& v) { Choose(v.group, 1); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[24], 1); }},
      {"power-up state", 1, PointType::ManualRelay, [](TFrameOutputList& v) { Choose(v.powerupBox, "No Change"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[53], 1); }},
      {"on code", 1, PointType::ManualRelay, [](TFrameOutputList& v) { Type(v.dtmfOn, "12*d"); },
       [](const AlarmDbaseObject& o) {
         EXPECT_EQ(o.Code, "12*D");
         EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.Record + 16), 4), "12*D");
       }},
      {"off code", 2, PointType::TimedRelay, [](TFrameOutputList& v) { Type(v.dtmfOff, "#9"); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(std::string(reinterpret_cast<const char*>(o.Record + 36), 2), "#9"); }},
      {"on time", 2, PointType::TimedRelay, [](TFrameOutputList& v) { Retype(v.timerEdit, "300"); },
       [](const AlarmDbaseObject& o) {
         EXPECT_EQ(o.DebounceOn, 300);
         EXPECT_EQ(o.Record[49], 0x01);
         EXPECT_EQ(o.Record[50], 0x2C);
       }},
      {"minutes", 2, PointType::TimedRelay, [](TFrameOutputList& v) { Click(v.mScaleMin); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[52], 2); }},
      {"seconds", 3, PointType::AutoRelay2,
       [](TFrameOutputList& v) {
         Click(v.mScaleMin);
         Click(v.mScaleSec);
       },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[52], 1); }},
      {"group 3 off", 1, PointType::AutoRelay, [](TFrameOutputList& v) { Click(v.RelayGroup[2]); },
       [](const AlarmDbaseObject& o) {
         EXPECT_EQ(o.HighRawLimit, 127 & ~4);
         EXPECT_EQ(o.Record[55], 127 & ~4);
       }},
      {"Form B", 4, PointType::AutoRelay, [](TFrameOutputList& v) { Click(v.FormBButton); },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[62], 2); }},
      {"Form A", 2, PointType::ManualRelay,
       [](TFrameOutputList& v) {
         Click(v.FormBButton);
         Click(v.FormAButton);
       },
       [](const AlarmDbaseObject& o) { EXPECT_EQ(o.Record[62], 1); }},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    DefaultDatabase();
    EnableGroups({2, 3});
    Out(c.output).Type = c.type;
    Settle();
    view->SelectedOutput = 11 + c.output;
    view->ShowView();
    c.act(*view);
    c.check(Out(c.output));
    EXPECT_EQ(host.Changed, 1);
    // The row shows the stored record.
    const std::string type = Cell(view->TypeColumn, c.output), description = Description(c.output);
    const std::string name = Cell(view->NameColumn, c.output);
    view->ShowView();
    EXPECT_EQ(Cell(view->TypeColumn, c.output), type);
    EXPECT_EQ(Description(c.output), description);
    EXPECT_EQ(Cell(view->NameColumn, c.output), name);
    for (int n = 1; n <= 4; ++n) {
      if (n != c.output) {
        EXPECT_EQ(Out(n).Type, n == 3 ? PointType::AutoRelay2 : PointType::AutoRelay) << n;
      }
    }
  }
}

TEST_F(OutputListTest, TheFunctionChoosesItsPanels) {
  EnableGroups({2});
  struct Case {
    const char* item;
    int output;
    bool timer, powerup, dtmf, group, automatic;
  };
  for (const Case& c : {Case{"On/Off", 1, false, true, true, true, false}, Case{"Timed", 1, true, false, true, true, false},
                        Case{"Automatic", 1, false, false, false, false, true},
                        Case{"Automatic", 3, true, false, false, false, true}}) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.output));
    view->SelectedOutput = 11 + c.output;
    view->ShowView();
    Choose(view->FunctionComboBox, c.item);
    EXPECT_EQ(view->timerPanel->Visible(), c.timer);
    EXPECT_EQ(view->powerupPanel->Visible(), c.powerup);
    EXPECT_EQ(view->dtmfBox->Visible(), c.dtmf);
    EXPECT_EQ(view->group->Visible(), c.group);
    EXPECT_EQ(view->GroupLabel->Visible(), c.group);
    EXPECT_EQ(view->AutoFunctionLabel->Visible(), c.automatic);
    EXPECT_EQ(view->relayControlBox->Visible(), c.automatic);
  }
  EXPECT_EQ(view->AutoFunctionLabel->Caption(), "Closes when the alarms are ACKNOWLEDGED");
  Click(view->FormBButton);
  EXPECT_EQ(view->AutoFunctionLabel->Caption(), "Opens when the alarms are ACKNOWLEDGED");
  EXPECT_EQ(view->WiringImage->Picture(), TFrameOutputList::ContactPicture(2));
  EXPECT_EQ(Cell(view->TypeColumn, 3), "Form B Timed");
}

TEST_F(OutputListTest, ARefusedCodeShowsTheStoredCodeInRedAndKeepsTheFocus) {
  Out(1).Type = PointType::ManualRelay;
  Out(1).Code = "12";
  Settle();
  view->ShowView();
  Type(view->dtmfOn, "E");
  EXPECT_EQ(LastCaption(), "DTMF Edit");
  EXPECT_EQ(view->dtmfOn->Text(), "12");
  EXPECT_EQ(view->dtmfOn->Font().Color(), vcl::clRed);
  EXPECT_TRUE(view->dtmfOn->Focused());
  EXPECT_EQ(view->dtmfOn->SelStart(), 2);
  EXPECT_EQ(Out(1).Code, "12");
  EXPECT_EQ(host.Changed, 0);
  // A good code turns the text back to normal; clearing it stores an empty
  // code, which the record holds as zeros.
  Type(view->dtmfOn, "3");
  EXPECT_EQ(view->dtmfOn->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(Out(1).Code, "123");
  Paste(view->dtmfOn, "");
  EXPECT_EQ(Out(1).Code, "");
  for (int b = 16; b < 23; ++b) EXPECT_EQ(Out(1).Record[b], 0) << b;
  EXPECT_EQ(Description(1), " On Code: empty, Off Code: empty");
}

TEST_F(OutputListTest, ARefusedOnTimeShowsTheStoredTimeInRed) {
  Out(2).Type = PointType::TimedRelay;
  Out(2).DebounceOn = 40;
  Settle();
  view->SelectedOutput = 13;
  view->ShowView();
  for (const char* text : {"70000", "-1", "4x"}) {
    SCOPED_TRACE(text);
    prompts.Clear();
    Paste(view->timerEdit, text);
    EXPECT_EQ(LastCaption(), "Number Edit");
    EXPECT_EQ(view->timerEdit->Text(), "40");
    EXPECT_EQ(view->timerEdit->Font().Color(), vcl::clRed);
    EXPECT_TRUE(view->timerEdit->Focused());
    EXPECT_EQ(Out(2).DebounceOn, 40);
    EXPECT_EQ(host.Changed, 0);
  }
  // An empty edit does nothing, neither does leaving it.
  Paste(view->timerEdit, "");
  FocusControl(view->tag);
  EXPECT_EQ(Out(2).DebounceOn, 40);
  EXPECT_EQ(host.Changed, 0);
  Retype(view->timerEdit, "65535");
  EXPECT_EQ(Out(2).DebounceOn, 65535);
  EXPECT_EQ(view->timerEdit->Font().Color(), vcl::clWindowText);
  EXPECT_EQ(Description(2), " On Code: empty, Off Code: empty, Time: 65535 sec");
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(OutputListTest, TheInterrogateListFollowsTheGroupsInUse) {
  Out(1).Type = PointType::ManualRelay;
  Settle();
  view->ShowView();
  EXPECT_EQ(GroupItems(), std::vector<std::string>{"using Main Directory"});
  EnableGroups({3});
  Group(1)->Name = "Night";
  view->ShowView();
  EXPECT_EQ(GroupItems(), (std::vector<std::string>{"using Group 1", "using Night", "using Group 3"}));
  Choose(view->group, 2);
  EXPECT_EQ(Out(1).Group, 2);
  EXPECT_EQ(Cell(view->InterrogateColumn, 1), " 3");
}

TEST_F(OutputListTest, AGroupBeyondTheListShowsTheLastItemAndStaysStored) {
  Out(1).Type = PointType::ManualRelay;
  Out(1).Group = 4;
  Settle();
  EnableGroups({2});
  view->ShowView();
  EXPECT_EQ(view->group->ItemIndex(), 1);
  EXPECT_EQ(view->group->Text(), "using Group 2");
  EXPECT_EQ(Out(1).Group, 4);
  EXPECT_EQ(Out(1).Record[24], 4);
  EXPECT_EQ(Cell(view->InterrogateColumn, 1), " 5");
  EXPECT_EQ(host.Changed, 0);
  // With one group the list holds one item, and that one shows.
  EnableGroups({});
  view->ShowView();
  EXPECT_EQ(view->group->ItemIndex(), 0);
  EXPECT_EQ(Out(1).Group, 4);
}

TEST_F(OutputListTest, TheGroupBoxesFollowTheEnabledGroups) {
  Group(3)->Name = "Weekend";
  struct Case {
    std::vector<int> enabled;
    int output;
    bool box;
    std::vector<bool> visible, enabledBoxes;
  };
  const std::vector<Case> cases = {
      {{}, 1, false, {true, false, false, false, false, false}, {true, false, false, false, false, false}},
      {{2, 4}, 1, true, {true, true, true, true, false, false}, {true, true, false, true, false, false}},
      {{2, 4}, 4, true, {true, true, true, true, false, false}, {true, true, false, true, false, false}},
      {{6}, 2, true, {true, true, true, true, true, true}, {true, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EnableGroups(c.enabled);
    view->SelectedOutput = 11 + c.output;
    view->ShowView();
    EXPECT_EQ(view->relayControlBox->Visible(), c.box);
    for (int g = 0; g < 6; ++g) {
      EXPECT_EQ(view->RelayGroup[g]->Visible(), c.visible[size_t(g)]) << g;
      EXPECT_EQ(view->RelayGroup[g]->Enabled(), c.enabledBoxes[size_t(g)]) << g;
    }
    EXPECT_EQ(view->RelayGroup[3]->Caption(), "Weekend");
  }
  EXPECT_EQ(host.Changed, 0);
}

TEST_F(OutputListTest, F1OpensTheTopicOfTheFocusedSetting) {
  vcl::ScopedRecordingHelp help;
  EnableGroups({2});
  Out(2).Type = PointType::TimedRelay;
  Out(3).Type = PointType::ManualRelay;
  struct Case {
    const char* control;
    int output, topic;
  };
  for (const Case& c : {Case{"tag", 1, 435}, Case{"FunctionComboBox", 1, 347}, Case{"RelayGroup1", 1, 351},
                        Case{"RelayGroup2", 1, 351}, Case{"group", 2, 303}, Case{"dtmfOn", 2, 350},
                        Case{"dtmfOff", 2, 350}, Case{"timerEdit", 2, 353}, Case{"mScaleMin", 2, 353},
                        Case{"powerupBox", 3, 348}}) {
    SCOPED_TRACE(c.control);
    view->SelectedOutput = 11 + c.output;
    view->ShowView();
    FocusControl(vcl::testing::Find<vcl::TControl>(view, c.control));
    vcl::testing::PressKey(Qt::Key_F1);
    ASSERT_FALSE(help.Topics().empty());
    EXPECT_EQ(help.Topics().back(), c.topic);
  }
}

// ---------------------------------------------------------------------------
// Refills

// With each of the view's own controls focused, filling the view for
// another output (or refilling it) writes nothing: the other output's name
// keeps its trailing blanks, every record its bytes.
TEST_F(OutputListTest, RefillsNeverWriteBack) {
  struct Case {
    const char* control;
    int type;
  };
  const std::vector<Case> cases = {
      {"tag", PointType::TimedRelay},           {"dtmfOn", PointType::TimedRelay},
      {"dtmfOff", PointType::TimedRelay},       {"timerEdit", PointType::TimedRelay},
      {"mScaleSec", PointType::TimedRelay},     {"mScaleMin", PointType::TimedRelay},
      {"FormAButton", PointType::AutoRelay},    {"FormBButton", PointType::AutoRelay},
      {"RelayGroup1", PointType::AutoRelay},    {"RelayGroup2", PointType::AutoRelay},
      {"RelayGroup6", PointType::AutoRelay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    prompts.Clear();
    DefaultDatabase();
    EnableGroups({2, 3, 4, 5, 6});
    Out(1).Type = Out(2).Type = c.type;
    Out(1).Polarity = 1, Out(2).Polarity = 2;
    Out(1).Decimals = 1, Out(2).Decimals = 2;
    Out(1).Code = "1", Out(2).Code = "2";
    Out(1).OffCode = "3", Out(2).OffCode = "4";
    Out(1).DebounceOn = 10, Out(2).DebounceOn = 20;
    Out(1).HighRawLimit = 0x15, Out(2).HighRawLimit = 0x2A;
    Out(2).Name = "Pump  ";
    Out(2).Code = "E5";  // a code no edit would take, as a file may hold it
    Settle();
    uint8_t before[4][AlarmDbaseObject::kRecordSize];
    for (int n = 1; n <= 4; ++n) std::copy(Out(n).Record, Out(n).Record + AlarmDbaseObject::kRecordSize, before[n - 1]);
    view->SelectedOutput = 12;
    view->ShowView();
    auto* control = vcl::testing::Find<vcl::TControl>(view, c.control);
    ASSERT_NE(control, nullptr);
    FocusControl(control);
    ASSERT_TRUE(control->Focused());
    view->SelectedOutput = 13;
    view->ShowOutput();
    EXPECT_EQ(view->tag->Text(), "Pump");
    view->ShowView();
    EXPECT_EQ(Out(2).Name, "Pump  ");
    for (int n = 1; n <= 4; ++n)
      EXPECT_TRUE(std::equal(Out(n).Record, Out(n).Record + AlarmDbaseObject::kRecordSize, before[n - 1])) << n;
    EXPECT_EQ(host.Changed, 0);
    EXPECT_TRUE(prompts.Messages().empty());
  }
}

}  // namespace
}  // namespace rb7
