// Modal runs, default and cancel buttons, activation, help, colours and
// labels.
#include <QCoreApplication>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

#include "platform/vcl/HelpWindow.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

using Strings = std::vector<std::string>;

// A dialog with an edit, OK (modal result OK) and Cancel (modal result
// Cancel, the cancel button). The OK handler refuses while `refuse` is set,
// as the editors' OK handlers do: result back to none, focus on the field.
class Dialog : public TForm {
 public:
  Dialog(QWidget* owner, Strings& log) : TForm(owner, "Dialog"), log_(log) {
    auto* l = new QVBoxLayout(this);
    Edit = new TEdit(this, "Edit");
    OkBtn = new TButton(this, "OkBtn", "OK");
    CancelBtn = new TButton(this, "CancelBtn", "Cancel");
    l->addWidget(Edit);
    l->addWidget(OkBtn);
    l->addWidget(CancelBtn);
    OkBtn->SetModalResult(mrOk);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    OkBtn->OnClick = [this](TObject*) {
      log_.push_back("OkBtn.Click");
      if (refuse) {
        SetModalResult(mrNone);
        Edit->SetFocus();
      }
    };
    CancelBtn->OnClick = [this](TObject*) { log_.push_back("CancelBtn.Click"); };
    OnShow = [this](TObject*) { log_.push_back("Dialog.Show"); };
    OnActivate = [this](TObject*) { log_.push_back("Dialog.Activate"); };
    OnClose = [this](TObject*, TCloseAction&) { log_.push_back("Dialog.Close"); };
  }
  bool refuse = false;
  TEdit* Edit;
  TButton *OkBtn, *CancelBtn;

 private:
  Strings& log_;
};

struct Forms : ::testing::Test {
  Strings log;
  platform::ScopedScriptedPrompts prompts;
  ModalResponder modal;
};

// ---- modal result: table of what the user does -> result and events ----

struct ModalCase {
  const char* name;
  bool withCancelButton;
  std::function<void(Dialog&)> user;
  int result;
  Strings events;  // after Show and Activate
};
void PrintTo(const ModalCase& c, std::ostream* os) { *os << c.name; }


class ModalRuns : public Forms, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(ModalRuns, EndWithTheResultTheUserGave) {
  const ModalCase& c = GetParam();
  Dialog dlg(nullptr, log);
  if (!c.withCancelButton) {
    dlg.CancelBtn->SetCancel(false);
    dlg.CancelBtn->Hide();
  }
  modal.Queue([&](TForm&) { c.user(dlg); });
  int result = dlg.ShowModal();
  EXPECT_EQ(result, c.result);
  Strings expected{"Dialog.Show", "Dialog.Activate"};
  expected.insert(expected.end(), c.events.begin(), c.events.end());
  EXPECT_EQ(log, expected);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_FALSE(dlg.isVisible());
}

const ModalCase kModalCases[] = {
    {"OkButton", true, [](Dialog& d) { Click(d.OkBtn); }, mrOk, {"OkBtn.Click", "Dialog.Close"}},
    {"CancelButton", true, [](Dialog& d) { Click(d.CancelBtn); }, mrCancel, {"CancelBtn.Click", "Dialog.Close"}},
    // Escape is Cancel: the cancel button's click, or the cancel result
    // when the form has none.
    {"EscapeClicksCancel", true, [](Dialog&) { PressKey(Qt::Key_Escape); }, mrCancel,
     {"CancelBtn.Click", "Dialog.Close"}},
    {"EscapeWithoutCancelButton", false, [](Dialog&) { PressKey(Qt::Key_Escape); }, mrCancel, {"Dialog.Close"}},
    // An OK that sets the result back to none keeps the dialog open.
    {"RefusedOkKeepsItOpen", true,
     [](Dialog& d) {
       d.refuse = true;
       Click(d.OkBtn);
       ProcessEvents();
       EXPECT_EQ(d.ModalResult(), mrNone);
       EXPECT_TRUE(d.isVisible());
       EXPECT_EQ(d.ActiveControl(), d.Edit);
       d.refuse = false;
       Click(d.OkBtn);
     },
     mrOk, {"OkBtn.Click", "OkBtn.Click", "Dialog.Close"}},
    {"EnterClicksTheDefaultButton", true,
     [](Dialog& d) {
       d.OkBtn->SetDefault(true);
       FocusControl(d.Edit);
       PressKey(Qt::Key_Return);
     },
     mrOk, {"OkBtn.Click", "Dialog.Close"}},
    {"EnterClicksTheFocusedButton", true,
     [](Dialog& d) {
       d.OkBtn->SetDefault(true);
       FocusControl(d.CancelBtn);
       PressKey(Qt::Key_Return);
     },
     mrCancel, {"CancelBtn.Click", "Dialog.Close"}},
    {"ClosedByCode", true, [](Dialog& d) { d.Close(); }, mrCancel, {"Dialog.Close"}},
};

INSTANTIATE_TEST_SUITE_P(Table, ModalRuns, ::testing::ValuesIn(kModalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forms, ARefusalAfterAMessageBoxKeepsTheDialogOpen) {
  // The OK handler tells the user why in a message box, whose own loop runs
  // the window's pending events, and only then keeps the dialog open.
  Dialog dlg(nullptr, log);
  dlg.OkBtn->OnClick = [&](TObject*) {
    log.push_back("OkBtn.Click");
    ProcessEvents();  // the message box's loop
    if (dlg.refuse) dlg.SetModalResult(mrNone);
  };
  modal.Queue([&](TForm&) {
    dlg.refuse = true;
    Click(dlg.OkBtn);
    ProcessEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    dlg.refuse = false;
    Click(dlg.OkBtn);
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(log, (Strings{"Dialog.Show", "Dialog.Activate", "OkBtn.Click", "OkBtn.Click", "Dialog.Close"}));
}

TEST_F(Forms, ABackToNoneInTheClickOfAButtonByCodeKeepsTheDialogOpen) {
  Dialog dlg(nullptr, log);
  dlg.refuse = true;
  modal.Queue([&](TForm&) {
    dlg.OkBtn->Click();
    ProcessEvents();
    EXPECT_TRUE(dlg.isVisible());
    dlg.refuse = false;
    dlg.OkBtn->Click();  // ends the run once its click is over
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(Forms, CloseQueryCanKeepAModalFormOpen) {
  Dialog dlg(nullptr, log);
  int asked = 0;
  dlg.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
  modal.Queue([&](TForm&) {
    Click(dlg.OkBtn);
    EXPECT_TRUE(dlg.isVisible());
    Click(dlg.OkBtn);
  });
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(asked, 2);
}

TEST_F(Forms, EnterMovedByKeyPreviewDoesNotCloseTheDialog) {
  // The point dialogs' rule: Enter moves the focus to OK without pressing it.
  Dialog dlg(nullptr, log);
  dlg.SetKeyPreview(true);
  dlg.OnKeyPress = [&](TObject*, char& key) {
    if (key == '\r') {
      key = 0;
      dlg.OkBtn->SetFocus();
    }
  };
  modal.Queue([&](TForm&) {
    Type(dlg.Edit, "12\r");
    EXPECT_EQ(dlg.ActiveControl(), dlg.OkBtn);
    EXPECT_EQ(dlg.ModalResult(), mrNone);
    Click(dlg.CancelBtn);
  });
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(dlg.Edit->Text(), "12");
}

TEST_F(Forms, AnUnansweredDialogEndsWithCancelAndIsCounted) {
  Dialog dlg(nullptr, log);
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_EQ(modal.Unanswered(), 1);
  EXPECT_EQ(modal.LastForm(), "Dialog");
}

// A responder that ends the form by code, where the form refuses to close,
// leaves it open: the run still ends (with Cancel) and counts as unanswered.
TEST_F(Forms, AResultTheFormRefusesLeavesItUnansweredAndEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void(ModalResponder&, Dialog&)> queue;
  } cases[] = {
      {"ResultOk", [](ModalResponder& m, Dialog&) { m.QueueResult(mrOk); }},
      {"CloseByCode", [](ModalResponder& m, Dialog& d) { m.Queue([&d](TForm&) { d.Close(); }); }},
  };
  int unanswered = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Dialog dlg(nullptr, log);
    dlg.OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
    c.queue(modal, dlg);
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(modal.Unanswered(), ++unanswered);
    EXPECT_FALSE(dlg.isVisible());
  }
}

// ---- the control chosen to hold the focus when the form opens ----

// A record dialog whose Name field stores its text when it is left, as the
// point dialogs' name fields do; the field is not the first of the form.
class NameDialog : public TForm {
 public:
  explicit NameDialog(Strings& log) : TForm(nullptr, "NameDialog") {
    auto* l = new QVBoxLayout(this);
    First = new TEdit(this, "First");
    Name = new TEdit(this, "Name");
    OkBtn = new TButton(this, "OkBtn", "OK");
    l->addWidget(First);
    l->addWidget(Name);
    l->addWidget(OkBtn);
    OkBtn->SetModalResult(mrOk);
    for (TControl* c : std::initializer_list<TControl*>{First, Name, OkBtn}) {
      c->OnEnter = [&log, c](TObject*) { log.push_back(c->Name() + ".Enter"); };
      c->OnExit = [&log, c](TObject*) { log.push_back(c->Name() + ".Exit"); };
    }
    Name->OnExit = [this, &log](TObject*) {
      log.push_back("Name.Exit");
      Stored = Name->Text();
    };
    OkBtn->OnClick = [&log](TObject*) { log.push_back("OkBtn.Click"); };
  }
  TEdit *First, *Name;
  TButton* OkBtn;
  std::string Stored = "old";
};

// The user types into the field that holds the focus, without moving it,
// and presses OK: the field was entered when the form opened, and is left
// before the click.
TEST_F(Forms, AControlChosenBeforeTheFormShowsIsEnteredAndLeftLikeAnyOther) {
  struct Case {
    const char* name;
    bool modal;
    bool inOnShow;  // chosen by the form's show handler, or by its opener
  } cases[] = {
      {"ModalByShowHandler", true, true},
      {"ModalByOpener", true, false},
      {"ModelessByShowHandler", false, true},
      {"ModelessByOpener", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    NameDialog dlg(log);
    if (c.inOnShow) dlg.OnShow = [&dlg](TObject*) { dlg.SetActiveControl(dlg.Name); };
    else dlg.SetActiveControl(dlg.Name);
    if (!c.inOnShow) {
      EXPECT_EQ(dlg.ActiveControl(), dlg.Name) << "the control the form will focus";
    }
    auto user = [&] {
      ProcessEvents();
      EXPECT_EQ(dlg.ActiveControl(), dlg.Name);
      TypeText("Battery");
      Click(dlg.OkBtn);
    };
    if (c.modal) {
      modal.Queue([&](TForm&) { user(); });
      EXPECT_EQ(dlg.ShowModal(), mrOk);
    } else {
      ShowForm(dlg);
      user();
    }
    EXPECT_EQ(dlg.Name->Text(), "Battery");
    EXPECT_EQ(dlg.Stored, "Battery");
    EXPECT_EQ(log, (Strings{"Name.Enter", "Name.Exit", "OkBtn.Enter", "OkBtn.Click"}));
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

// ---- activation ----

class MainForm : public TForm {
 public:
  explicit MainForm(Strings& log) : TForm(nullptr, "Main") {
    auto* l = new QVBoxLayout(this);
    Edit = new TEdit(this, "MainEdit");
    Button = new TButton(this, "MainButton", "Open");
    l->addWidget(Edit);
    l->addWidget(Button);
    OnActivate = [&log](TObject*) { log.push_back("Main.Activate"); };
    OnDeactivate = [&log](TObject*) { log.push_back("Main.Deactivate"); };
    Edit->OnExit = [&log](TObject*) { log.push_back("MainEdit.Exit"); };
    Edit->OnEnter = [&log](TObject*) { log.push_back("MainEdit.Enter"); };
  }
  TEdit* Edit;
  TButton* Button;
};

TEST_F(Forms, ActivateFiresAgainAfterAModalDialogCloses) {
  MainForm main(log);
  ShowForm(main);
  FocusControl(main.Edit);
  main.Button->OnClick = [&](TObject*) {
    Dialog dlg(&main, log);
    modal.QueueClick("OkBtn");
    int r = dlg.ShowModal();
    log.push_back("ShowModal=" + std::to_string(r));
  };
  log.clear();
  main.Edit->SetFocus();
  Click(main.Button);
  // OnShow runs before the dialog takes the activation.
  EXPECT_EQ(log, (Strings{"MainEdit.Exit", "Dialog.Show", "Main.Deactivate", "Dialog.Activate", "OkBtn.Click",
                          "Dialog.Close", "Main.Activate", "ShowModal=1"}));
}

TEST_F(Forms, ActivateFiresAgainAfterAMessageBoxCloses) {
  MainForm main(log);
  ShowForm(main);
  FocusControl(main.Edit);
  log.clear();
  main.Button->OnClick = [&](TObject*) { platform::MessageBox("Confirm", "Save?", platform::MsgIcon::Confirmation); };
  main.Button->SetFocus();
  log.clear();
  Click(main.Button);
  EXPECT_EQ(log, (Strings{"Main.Deactivate", "Main.Activate"}));
  EXPECT_EQ(Application().ActiveForm(), &main);
}

// ---- help ----

TEST_F(Forms, F1OpensTheNearestHelpContext) {
  ScopedRecordingHelp help;
  Dialog dlg(nullptr, log);
  dlg.SetHelpContext(71);
  dlg.OkBtn->SetHelpContext(340);
  ShowForm(dlg);
  FocusControl(dlg.OkBtn);
  PressKey(Qt::Key_F1);
  FocusControl(dlg.Edit);  // no context of its own: the form's
  PressKey(Qt::Key_F1);
  EXPECT_EQ(help.Topics(), (std::vector<int>{340, 71}));

  // A form's help handler that takes the request stops the service.
  int handled = 0;
  dlg.OnHelp = [&](uint16_t command, int data, bool& callHelp) {
    handled = command == HELP_CONTEXT ? data : -1;
    callHelp = false;
    return true;
  };
  PressKey(Qt::Key_F1);
  EXPECT_EQ(handled, 71);
  EXPECT_EQ(help.Topics().size(), 2u);
}

TEST_F(Forms, TheProgramHelpSaysWhatIsMissingWithoutAHelpFolder) {
  SetHelpFolder("");
  HelpService().ShowContext(300);
  // No box with a bare number: the help window says why there is no page.
  EXPECT_EQ(prompts.MessageCount(), 0u);
  ASSERT_NE(HelpWindow(), nullptr);
  const std::string text = HelpWindow()->Browser()->toPlainText().toStdString();
  EXPECT_NE(text.find("No help page exists for topic 300."), std::string::npos) << text;
  EXPECT_NE(text.find("No help folder is set up for this program."), std::string::npos) << text;
  delete HelpWindow();
}

// ---- look ----

TEST_F(Forms, ColoursReadBackByName) {
  Dialog dlg(nullptr, log);
  EXPECT_EQ(dlg.Edit->Color(), clWindow);
  EXPECT_EQ(dlg.Color(), clBtnFace);
  EXPECT_EQ(dlg.Edit->Font().Color(), clWindowText);
  dlg.Edit->Font().SetColor(clRed);
  dlg.Edit->SetColor(clYellow);
  EXPECT_EQ(ColorToString(dlg.Edit->Font().Color()), "clRed");
  EXPECT_EQ(ColorToString(dlg.Edit->Color()), "clYellow");
  EXPECT_EQ(dlg.Edit->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(dlg.Edit->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_EQ(ColorToString(RGB(1, 2, 3)), "$00030201");
}

TEST_F(Forms, ALabelNamingAControlIsItsBuddy) {
  Dialog dlg(nullptr, log);
  auto* label = new TLabel(&dlg, "NameLabel", "Group &Name");
  EXPECT_EQ(label->text(), "Group Name");  // no buddy: the "&" only marks
  label->SetFocusControl(dlg.Edit);
  EXPECT_EQ(label->buddy(), dlg.Edit);
  EXPECT_EQ(label->text(), "Group &Name");
  EXPECT_EQ(Find<TEdit>(&dlg, "Edit"), dlg.Edit);
  EXPECT_EQ(Find<TButton>(&dlg, "Edit"), nullptr);
}

TEST_F(Forms, EditLimitsCaseAndReadOnlyApplyToTyping) {
  Dialog dlg(nullptr, log);
  ShowForm(dlg);
  dlg.Edit->SetMaxLength(3);
  dlg.Edit->SetCharCase(ecUpperCase);
  Type(dlg.Edit, "1ab9");
  EXPECT_EQ(dlg.Edit->Text(), "1AB");
  EXPECT_TRUE(dlg.Edit->Modified());
  dlg.Edit->SetText("c*");
  EXPECT_EQ(dlg.Edit->Text(), "C*");
  EXPECT_FALSE(dlg.Edit->Modified());
  dlg.Edit->SetReadOnly(true);
  Type(dlg.Edit, "x");
  EXPECT_EQ(dlg.Edit->Text(), "C*");
  dlg.Edit->SetPasswordChar('*');
  EXPECT_EQ(dlg.Edit->echoMode(), QLineEdit::Password);
}

TEST(Timers, RunOnlyWhileEnabledWithAnInterval) {
  TTimer timer(nullptr, "TimeSliceTimer");
  int ticks = 0;
  timer.OnTimer = [&](TObject* sender) { ticks += sender == &timer; };
  EXPECT_TRUE(timer.Running());
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Running());
  timer.SetEnabled(true);
  timer.SetInterval(0);
  EXPECT_FALSE(timer.Running());
  timer.OnTimer(&timer);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer.Name(), "TimeSliceTimer");
}

// A handler that opens a modal loop (a form or message box) sees its own
// timer tick again inside it only when the timer is reentrant. A second
// timer paces the nested loop, so that no test waits for a fixed time.
TEST(Timers, AReentrantTimerTicksInsideTheModalLoopOfItsOwnHandler) {
  for (bool reentrant : {false, true}) {
    TTimer timer(nullptr, "USBCheckTimer");
    timer.SetInterval(1);
    timer.SetReentrant(reentrant);
    TTimer pace(nullptr, "Pace");
    pace.SetInterval(1);
    int ticks = 0, paced = 0, depth = 0, deepest = 0;
    pace.OnTimer = [&](TObject*) { ++paced; };
    timer.OnTimer = [&](TObject*) {
      ++ticks;
      deepest = std::max(deepest, ++depth);
      if (depth == 1) {
        // The modal loop: until the timer ticked inside it, or the pacing
        // timer has ticked often enough to show that it does not.
        const int start = paced;
        auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ticks < 3 && paced - start < 30 && std::chrono::steady_clock::now() < bound)
          QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        timer.SetEnabled(false);
      }
      --depth;
    };
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (ticks == 0 && std::chrono::steady_clock::now() < bound)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (reentrant) {
      EXPECT_GE(ticks, 3);
      EXPECT_EQ(deepest, 2);
    } else {
      EXPECT_EQ(ticks, 1);
      EXPECT_GE(paced, 30);
    }
  }
}

}  // namespace
