// The Add / Remove Modules dialog: the lists it offers per slot type, the
// colour of a changed box, its refusal of a second PLC-type module and its
// OK and Cancel.
#include <algorithm>
#include <functional>
#include <vector>

#include <QKeyEvent>

#include "ShellFixture.h"
#include "platform/vcl/HelpWindow.h"
#include "vesk/shell/Moduleformnew.h"

namespace {

using vcl::testing::Find;

class ModuleFormNewTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // The dialog is a child of the main window: it goes first.
  void TearDown() override {
    dialog.reset();
    ShellTest::TearDown();
  }
  static void SetSlot(int slot, int type) {
    table::Module(slot).SetModuleType(type);
    table::General().ModuleList[slot] = type;
  }
  // Shows a new dialog for the database's slots; `user` acts in it.
  int Run(std::function<void(TModuleFormNew&)> user) {
    dialog = std::make_unique<TModuleFormNew>(form.get());
    modal.Queue([&user](vcl::TForm& f) { user(static_cast<TModuleFormNew&>(f)); });
    return dialog->ShowModal();
  }
  static vcl::TComboBox* Box(TModuleFormNew& d, int slot) { return d.ComboBox[slot]; }
  static std::vector<std::string> Items(vcl::TComboBox* box) { return box->Items().ToVector(); }
  static void Ok(TModuleFormNew& d) { vcl::testing::Click(d.OkBtn); }

  std::unique_ptr<TModuleFormNew> dialog;
};

TEST_F(ModuleFormNewTest, EachSlotOffersTheTypesItCanTake) {
  const std::vector<std::string> telephone = {"empty", "M7340-T1", "M7340-W1", "M7340-W2", "M7340-W3", "M7340-W4"};
  struct Case {
    int type;
    std::vector<std::string> items;
    std::string selected;  // "" nothing
  } cases[] = {
      {0, {"empty", "M7340-A1", "M7340-D1", "M7340-P1", "M7340-P2", "M7340-T1", "M7340-W1", "M7340-W2", "M7340-W3",
           "M7340-W4"}, "empty"},
      {80, {"empty", "M7340-A1"}, "M7340-A1"},
      {64, {"empty", "M7340-D1"}, "M7340-D1"},
      {48, telephone, "M7340-T1"},
      {32, telephone, "M7340-W1"},
      {34, telephone, "M7340-W3"},
      {37, telephone, "M7340-W4"},
      {128, {"empty", "M7340-P1", "M7340-P2"}, "M7340-P1"},
      {129, {"empty", "M7340-P2"}, "M7340-P2"},
      {144, {"empty"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SetSlot(4, c.type);
    Run([&](TModuleFormNew& d) {
      EXPECT_EQ(d.Caption(), "Add / Remove Modules");
      EXPECT_EQ(Items(Box(d, 0)), std::vector<std::string>{"M7340-M1"});
      EXPECT_EQ(Items(Box(d, 4)), c.items);
      EXPECT_EQ(Box(d, 4)->Text(), c.selected);
      EXPECT_EQ(Box(d, 4)->Tag(), c.type);
      EXPECT_EQ(Box(d, 4)->Color(), vcl::clWindow);
      EXPECT_EQ(Box(d, 4)->DropDownCount(), 12);
      EXPECT_EQ(d.PlcModulePresent, c.type == 128 || c.type == 129 || c.type == 144);
      // With a PLC module present an empty slot offers no P1 or P2.
      const std::vector<std::string> empty = Items(Box(d, 9));
      EXPECT_EQ(std::count(empty.begin(), empty.end(), "M7340-P1"), d.PlcModulePresent ? 0 : 1);
      EXPECT_EQ(std::count(empty.begin(), empty.end(), "M7340-P2"), d.PlcModulePresent ? 0 : 1);
      vcl::testing::Click(d.CancelBtn);
    });
  }
}

TEST_F(ModuleFormNewTest, OkWithoutAChangeClosesAsCancel) {
  SetSlot(6, 36);  // a W5 shows as W4 and keeps its type
  const int result = Run([](TModuleFormNew& d) {
    EXPECT_EQ(Box(d, 6)->Text(), "M7340-W4");
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrCancel);
  EXPECT_EQ(dialog->ModuleTypes[6], 36);
}

TEST_F(ModuleFormNewTest, AChoiceColoursItsBoxUntilTheFirstTypeIsChosenAgain) {
  const int result = Run([](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 3), "M7340-D1");
    EXPECT_EQ(d.ModuleTypes[3], 64);
    EXPECT_EQ(Box(d, 3)->Color(), vcl::clYellow);
    vcl::testing::Choose(Box(d, 3), "empty");
    EXPECT_EQ(d.ModuleTypes[3], 0);
    EXPECT_EQ(Box(d, 3)->Color(), vcl::clWindow);
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrCancel);

  const int chosen = Run([](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 3), "M7340-W2");
    Ok(d);
  });
  EXPECT_EQ(chosen, vcl::mrOk);
  EXPECT_EQ(dialog->ModuleTypes[3], 33);
  EXPECT_EQ(dialog->ModuleTypes[0], 16);
}

TEST_F(ModuleFormNewTest, ASecondPlcTypeModuleIsRefusedAndTheDialogStaysOpen) {
  const int result = Run([this](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 3), "M7340-P2");
    vcl::testing::Choose(Box(d, 7), "M7340-P1");
    Ok(d);
    vcl::testing::ProcessEvents();
    ASSERT_EQ(prompts.MessageCount(), 1u);
    const platform::MessageRequest m = prompts.Messages()[0];
    EXPECT_EQ(m.caption, "Add/Remove Modules");
    EXPECT_EQ(m.text, "Only one M7340-P1 or M7340-P2 is allowed");
    EXPECT_EQ(m.icon, platform::MsgIcon::Error);
    EXPECT_EQ(m.buttons, unsigned(platform::mbOK));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ActiveControl(), Box(d, 7));
    // Emptying the second slot lets OK through.
    vcl::testing::Choose(Box(d, 7), "empty");
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrOk);
  EXPECT_EQ(dialog->ModuleTypes[3], 129);
  EXPECT_EQ(dialog->ModuleTypes[7], 0);
}

TEST_F(ModuleFormNewTest, ADatabaseWithTwoPlcTypeModulesCannotBeConfirmedUntilOneGoes) {
  SetSlot(2, 144);
  SetSlot(5, 129);
  const int result = Run([this](TModuleFormNew& d) {
    Ok(d);
    vcl::testing::ProcessEvents();
    EXPECT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(d.ActiveControl(), Box(d, 5));
    vcl::testing::Choose(Box(d, 2), "empty");
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrOk);
  EXPECT_EQ(dialog->ModuleTypes[2], 0);
  EXPECT_EQ(dialog->ModuleTypes[5], 129);
}

// The dialog becomes active again whenever a box it opened closes. Its
// lists are built at the first activation only: built again, the pending
// choices would become the boxes' first types, lose their colour, and OK
// would close as Cancel and drop them.
TEST_F(ModuleFormNewTest, PendingChoicesSurviveTheHelpTheDialogOpened) {
  help.reset();  // the program's help service: the help window
  const int result = Run([this](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 4), "M7340-A1");
    vcl::testing::Click(d.HelpBtn);
    vcl::testing::ProcessEvents();
    ASSERT_NE(vcl::HelpWindow(), nullptr);
    EXPECT_TRUE(vcl::HelpWindow()->isVisible());
    EXPECT_EQ(prompts.MessageCount(), 0u);
    EXPECT_EQ(Box(d, 4)->Color(), vcl::clYellow);
    EXPECT_EQ(Box(d, 4)->Tag(), 0);
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrOk);
  EXPECT_EQ(dialog->ModuleTypes[4], 80);
}

TEST_F(ModuleFormNewTest, PendingChoicesSurviveTheRefusal) {
  const int result = Run([this](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 4), "M7340-A1");
    vcl::testing::Choose(Box(d, 3), "M7340-P2");
    vcl::testing::Choose(Box(d, 7), "M7340-P1");
    Ok(d);
    vcl::testing::ProcessEvents();
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(Box(d, 4)->Color(), vcl::clYellow);
    EXPECT_EQ(Box(d, 7)->Color(), vcl::clYellow);
    // Back to its first type: only the other two changes remain.
    vcl::testing::Choose(Box(d, 7), "empty");
    EXPECT_EQ(Box(d, 7)->Color(), vcl::clWindow);
    Ok(d);
  });
  EXPECT_EQ(result, vcl::mrOk);
  EXPECT_EQ(dialog->ModuleTypes[4], 80);
  EXPECT_EQ(dialog->ModuleTypes[3], 129);
  EXPECT_EQ(dialog->ModuleTypes[7], 0);
}

TEST_F(ModuleFormNewTest, EnterInABoxMovesToOkAndHelpShowsItsTopic) {
  Run([](TModuleFormNew& d) {
    vcl::testing::FocusControl(Box(d, 5));
    // Straight to the box: under the offscreen platform the main window
    // keeps the application's keyboard focus while the dialog is up.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(Box(d, 5), &enter);
    EXPECT_EQ(d.ActiveControl(), d.OkBtn);
    EXPECT_TRUE(d.isVisible());
    vcl::testing::Click(d.HelpBtn);
    vcl::testing::Click(d.CancelBtn);
  });
  EXPECT_EQ(help->Topics(), std::vector<int>{120});
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(ModuleFormNewTest, CancelKeepsNothingAndEscapeIsCancel) {
  const int result = Run([](TModuleFormNew& d) {
    vcl::testing::Choose(Box(d, 3), "M7340-A1");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    QApplication::sendEvent(Box(d, 3), &escape);
    EXPECT_EQ(d.ModalResult(), vcl::mrCancel);
  });
  EXPECT_EQ(result, vcl::mrCancel);
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
