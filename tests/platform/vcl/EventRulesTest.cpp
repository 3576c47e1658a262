// Which events fire, and in what order, when the user or the code changes a
// control; and how enter/exit follow the focus.
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

class Form : public TForm {
 public:
  explicit Form(std::vector<std::string>& log) : TForm(nullptr, "TestForm"), log_(log) {
    auto* l = new QVBoxLayout(this);
    Edit = new TEdit(this, "Edit");
    Check = new TCheckBox(this, "Check", "Check");
    Group = new TGroupBox(this, "Group", "Group");
    auto* gl = new QVBoxLayout(Group);
    Radio1 = new TRadioButton(Group, "Radio1", "One");
    Radio2 = new TRadioButton(Group, "Radio2", "Two");
    Inner = new TPanel(Group, "Inner");
    auto* pl = new QVBoxLayout(Inner);
    InnerEdit = new TEdit(Inner, "InnerEdit");
    gl->addWidget(Radio1);
    gl->addWidget(Radio2);
    gl->addWidget(Inner);
    pl->addWidget(InnerEdit);
    List = new TComboBox(this, "List", csDropDownList);
    Combo = new TComboBox(this, "Combo", csDropDown);
    Button = new TButton(this, "Button", "Go");
    for (QWidget* w : std::initializer_list<QWidget*>{Edit, Check, Group, List, Combo, Button}) l->addWidget(w);
    for (auto* box : {List, Combo})
      for (const char* s : {"a", "b", "c"}) box->Items().Add(s);

    for (TControl* c : std::initializer_list<TControl*>{Edit, Check, Group, Radio1, Radio2, Inner, InnerEdit, List,
                                                        Combo, Button}) {
      c->OnEnter = Log(c->Name() + ".Enter");
      c->OnExit = Log(c->Name() + ".Exit");
    }
    Edit->OnChange = Log("Edit.Change");
    InnerEdit->OnClick = Log("InnerEdit.Click");
    InnerEdit->OnChange = Log("InnerEdit.Change");
    Check->OnClick = Log("Check.Click");
    Radio1->OnClick = Log("Radio1.Click");
    Radio2->OnClick = Log("Radio2.Click");
    List->OnChange = Log("List.Change");
    List->OnSelect = Log("List.Select");
    Combo->OnChange = Log("Combo.Change");
    Combo->OnSelect = Log("Combo.Select");
    Button->OnClick = Log("Button.Click");
  }

  TNotifyEvent Log(const std::string& what) {
    return [this, what](TObject*) { log_.push_back(what); };
  }

  TEdit *Edit, *InnerEdit;
  TCheckBox* Check;
  TGroupBox* Group;
  TRadioButton *Radio1, *Radio2;
  TPanel* Inner;
  TComboBox *List, *Combo;
  TButton* Button;

 private:
  std::vector<std::string>& log_;
};

struct Fixture : ::testing::Test {
  std::vector<std::string> log;
  platform::ScopedScriptedPrompts prompts;
  std::unique_ptr<Form> form;

  void SetUp() override {
    form = std::make_unique<Form>(log);
    ShowForm(*form);
    FocusControl(form->Edit);
    log.clear();
  }

  // The log without focus events.
  std::vector<std::string> Changes() const {
    std::vector<std::string> out;
    for (const auto& e : log)
      if (e.find(".Enter") == std::string::npos && e.find(".Exit") == std::string::npos) out.push_back(e);
    return out;
  }
};

using Strings = std::vector<std::string>;

// ---- value events: control kind x (typed by the user, set by code) ----

struct ValueCase {
  const char* name;
  std::function<void(Form&)> prepare;  // runs before the log is cleared
  std::function<void(Form&)> act;
  Strings expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }


class ValueEvents : public Fixture, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueEvents, FireAsTheClassLibraryDoes) {
  const ValueCase& c = GetParam();
  if (c.prepare) c.prepare(*form);
  log.clear();
  c.act(*form);
  EXPECT_EQ(Changes(), c.expected);
}

const ValueCase kValueCases[] = {
    {"EditTyped", nullptr, [](Form& f) { Type(f.Edit, "ab"); }, {"Edit.Change", "Edit.Change"}},
    {"EditSetByCode", nullptr, [](Form& f) { f.Edit->SetText("x"); }, {"Edit.Change"}},
    {"EditSetToSameText", [](Form& f) { f.Edit->SetText("x"); }, [](Form& f) { f.Edit->SetText("x"); }, {}},
    // The edit keeps MaxLength characters of a longer text; setting that
    // text again changes nothing.
    {"EditSetToSameTextBeyondMaxLength",
     [](Form& f) {
       f.Edit->SetMaxLength(3);
       f.Edit->SetText("abcdef");
     },
     [](Form& f) { f.Edit->SetText("abcdef"); }, {}},
    {"CheckClicked", nullptr, [](Form& f) { Click(f.Check); }, {"Check.Click"}},
    {"CheckSetByCode", nullptr, [](Form& f) { f.Check->SetChecked(true); }, {"Check.Click"}},
    {"CheckSetToSameState", nullptr, [](Form& f) { f.Check->SetChecked(false); }, {}},
    {"RadioClicked", nullptr, [](Form& f) { Click(f.Radio1); }, {"Radio1.Click"}},
    {"RadioClickedWhenChecked", [](Form& f) { f.Radio1->SetChecked(true); }, [](Form& f) { Click(f.Radio1); }, {}},
    // Checking by code raises the click of the checked button only, not of
    // the sibling it turned off.
    {"RadioCheckedByCode", [](Form& f) { f.Radio1->SetChecked(true); },
     [](Form& f) { f.Radio2->SetChecked(true); }, {"Radio2.Click"}},
    {"RadioUncheckedByCode", [](Form& f) { f.Radio1->SetChecked(true); },
     [](Form& f) { f.Radio1->SetChecked(false); }, {}},
    {"ListChosen", nullptr, [](Form& f) { Choose(f.List, 1); }, {"List.Change", "List.Select"}},
    {"ListIndexSetByCode", nullptr, [](Form& f) { f.List->SetItemIndex(2); }, {}},
    {"ListItemsChangedByCode", nullptr,
     [](Form& f) {
       f.List->Items().Add("d");
       f.List->Items().Delete(0);
       f.List->Items().Clear();
     },
     {}},
    {"ComboTyped", nullptr, [](Form& f) { Type(f.Combo, "z"); }, {"Combo.Change"}},
    {"ComboChosen", nullptr, [](Form& f) { Choose(f.Combo, "c"); }, {"Combo.Change", "Combo.Select"}},
    {"ComboSetByCode", nullptr,
     [](Form& f) {
       f.Combo->SetText("q");
       f.Combo->SetItemIndex(1);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ValueEvents, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fixture, CodeChangesKeepTheValuesTheyReadBack) {
  form->List->SetItemIndex(1);
  EXPECT_EQ(form->List->Text(), "b");
  form->List->Items().Add("d");  // adding keeps the selection
  EXPECT_EQ(form->List->ItemIndex(), 1);
  form->List->Items().Delete(1);  // deleting the selected item clears it
  EXPECT_EQ(form->List->ItemIndex(), -1);
  auto* empty = new TComboBox(form.get(), "Empty");
  empty->Items().Add("only");  // no selection appears by itself
  EXPECT_EQ(empty->ItemIndex(), -1);
  form->Combo->SetText("typed");
  form->Combo->Items().Add("e");
  EXPECT_EQ(form->Combo->Text(), "typed");
  form->Radio1->SetChecked(true);
  form->Radio2->SetChecked(true);
  EXPECT_FALSE(form->Radio1->Checked());
  form->Radio2->SetChecked(false);
  EXPECT_FALSE(form->Radio1->Checked() || form->Radio2->Checked());
}

// ---- focus: enter and exit ----

struct FocusCase {
  const char* name;
  const char* from;
  std::function<void(Form&)> move;
  Strings expected;
};
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }


class FocusEvents : public Fixture, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusEvents, FollowTheFocusThroughContainers) {
  const FocusCase& c = GetParam();
  FocusControl(Find(form.get(), c.from));
  log.clear();
  c.move(*form);
  EXPECT_EQ(log, c.expected);
}

const FocusCase kFocusCases[] = {
    {"IntoNestedContainers", "Edit", [](Form& f) { FocusControl(f.InnerEdit); },
     {"Edit.Exit", "Group.Enter", "Inner.Enter", "InnerEdit.Enter"}},
    {"OutOfNestedContainers", "InnerEdit", [](Form& f) { FocusControl(f.Edit); },
     {"InnerEdit.Exit", "Inner.Exit", "Group.Exit", "Edit.Enter"}},
    {"WithinOneContainer", "Radio1", [](Form& f) { FocusControl(f.InnerEdit); },
     {"Radio1.Exit", "Inner.Enter", "InnerEdit.Enter"}},
    {"ByTab", "Edit", [](Form&) { PressTab(); }, {"Edit.Exit", "Check.Enter"}},
    {"ByBackTab", "Check", [](Form&) { PressTab(true); }, {"Check.Exit", "Edit.Enter"}},
    // The field's exit runs before the click of the button that took the
    // focus.
    {"ClickOnButton", "Edit", [](Form& f) { Click(f.Button); }, {"Edit.Exit", "Button.Enter", "Button.Click"}},
    // A click into an edit: the focus moves first, then the click.
    {"ClickIntoEdit", "Edit", [](Form& f) { Click(f.InnerEdit); },
     {"Edit.Exit", "Group.Enter", "Inner.Enter", "InnerEdit.Enter", "InnerEdit.Click"}},
    {"ToSameControl", "Edit", [](Form& f) { FocusControl(f.Edit); }, {}},
    {"SetFocusByCode", "Edit", [](Form& f) { f.Check->SetFocus(); }, {"Edit.Exit", "Check.Enter"}},
    // A message box takes the activation: no exit, and no enter when the
    // focus comes back.
    {"MessageBoxOpens", "Edit",
     [](Form&) { platform::MessageBox("Number Edit", "bad", platform::MsgIcon::Error); }, {}},
};

INSTANTIATE_TEST_SUITE_P(Table, FocusEvents, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fixture, AnotherWindowTakingTheActivationRaisesNoExit) {
  std::vector<std::string> otherLog;
  Form other(otherLog);
  ShowForm(other);
  FocusControl(other.Check);
  ShowForm(*form);
  FocusControl(form->Edit);
  EXPECT_EQ(log, Strings{});
  EXPECT_TRUE(form->Edit->Focused());
  EXPECT_FALSE(other.Check->Focused());
}

TEST_F(Fixture, AListsDropDownKeepsItsFormActive) {
  form->OnActivate = form->Log("Form.Activate");
  form->OnDeactivate = form->Log("Form.Deactivate");
  FocusControl(form->List);
  log.clear();
  // The user opens the list: its choice is made while it is down.
  form->List->showPopup();
  ProcessEvents();
  EXPECT_EQ(Application().ActiveForm(), form.get());
  EXPECT_TRUE(form->List->Focused());
  form->List->hidePopup();
  ProcessEvents();
  EXPECT_TRUE(form->List->Focused());
  EXPECT_EQ(log, Strings{});
}

TEST_F(Fixture, AnExitThatKeepsTheFocusCancelsTheButtonClick) {
  form->Edit->OnExit = [&](TObject*) {
    log.push_back("Edit.Exit");
    form->Edit->SetFocus();
  };
  Click(form->Button);
  EXPECT_EQ(log, (Strings{"Edit.Exit"}));
  EXPECT_EQ(form->ActiveControl(), form->Edit);
}

// A container's exit handler that sends the focus elsewhere: every control
// on the way out is left once, and the control it chose is entered.
TEST_F(Fixture, AnExitThatMovesTheFocusElsewhereLeavesEachControlOnce) {
  FocusControl(form->InnerEdit);
  log.clear();
  form->Group->OnExit = [&](TObject*) {
    log.push_back("Group.Exit");
    form->Check->SetFocus();
  };
  FocusControl(form->List);
  EXPECT_EQ(log, (Strings{"InnerEdit.Exit", "Inner.Exit", "Group.Exit", "Check.Enter"}));
  EXPECT_EQ(form->ActiveControl(), form->Check);
}

TEST_F(Fixture, FocusedIsFalseWhileAMessageBoxIsUp) {
  bool focusedDuringBox = true;
  form->Edit->OnChange = [&](TObject*) { platform::MessageBox("DTMF Edit", "bad"); };
  // The scripted box answers at once; the question is whether a handler
  // running while it is up sees its control focused.
  struct Probe : platform::ScriptedPrompts {
    Form* f;
    bool* seen;
    int Message(const platform::MessageRequest& r) override {
      *seen = f->Edit->Focused();
      return ScriptedPrompts::Message(r);
    }
  } probe;
  probe.f = form.get();
  probe.seen = &focusedDuringBox;
  platform::SetPromptService(&probe);
  Type(form->Edit, "1");
  platform::SetPromptService(&prompts);
  EXPECT_FALSE(focusedDuringBox);
  EXPECT_TRUE(form->Edit->Focused());
}

// ---- exceptions ----

TEST_F(Fixture, AnExceptionLeavingAUserHandlerIsShownAndTheProgramGoesOn) {
  Application().SetTitle("Vesk");
  form->Button->OnClick = [](TObject*) { throw std::runtime_error("Value cannot be greater than 255"); };
  Click(form->Button);
  Click(form->Check);
  auto shown = prompts.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Vesk");
  EXPECT_EQ(shown[0].text, "Value cannot be greater than 255.");
  EXPECT_EQ(shown[0].icon, platform::MsgIcon::Error);
  EXPECT_EQ(Changes(), Strings{"Check.Click"});
}

TEST_F(Fixture, AnExceptionFromAHandlerRaisedByCodeReachesTheCaller) {
  form->Edit->OnChange = [](TObject*) { throw std::runtime_error("bad"); };
  EXPECT_THROW(form->Edit->SetText("x"), std::runtime_error);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

// ---- keys ----

TEST_F(Fixture, KeyPreviewRunsBeforeTheControlAndCanSwallowTheKey) {
  form->SetKeyPreview(true);
  form->OnKeyPress = [&](TObject*, char& key) {
    log.push_back(std::string("Form.KeyPress ") + key);
    if (key == 'x') key = 0;
    if (key == 'a') key = 'A';
  };
  form->Edit->OnKeyPress = [&](TObject*, char& key) { log.push_back(std::string("Edit.KeyPress ") + key); };
  Type(form->Edit, "xa");
  EXPECT_EQ(form->Edit->Text(), "A");
  EXPECT_EQ(log, (Strings{"Form.KeyPress x", "Form.KeyPress a", "Edit.KeyPress A", "Edit.Change"}));
}

TEST_F(Fixture, KeyDownGetsVirtualKeyCodes) {
  std::vector<int> keys;
  form->Edit->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
    keys.push_back(key);
    if (shift & ssCtrl) keys.push_back(-1);
  };
  FocusControl(form->Edit);
  PressKey(Qt::Key_PageDown);
  PressKey(Qt::Key_C, Qt::ControlModifier);
  PressKey(Qt::Key_Delete);
  EXPECT_EQ(keys, (std::vector<int>{VK_NEXT, 'C', -1, VK_DELETE}));
}

}  // namespace
