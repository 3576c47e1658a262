// The setup check list: walking its lines with START and NEXT (with and
// without a PLC module), picking a line, hiding it from the Help menu and
// what the settings file keeps of it.
#include "ShellFixture.h"
#include "vesk/shell/CheckList.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegroup.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"

namespace {

using vcl::testing::Click;

class CheckListTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Start();
  }
  // The user presses the button (START or NEXT).
  void Next() { Click(form->WizardBtn); }
  std::string Line() const { return form->WizardStep->Text(); }
  std::vector<std::string> Lines() const { return form->WizardStep->Items().ToVector(); }
  bool PointGridFocused() const { return form->FramePointGrid->PointGrid->Focused(); }
};

TEST_F(CheckListTest, WithoutAPlcModuleTheListLeadsThroughThePages) {
  TMainForm& f = *form;
  EXPECT_TRUE(f.WizardStep->Visible());
  EXPECT_EQ(f.WizardStep->ItemIndex(), 0);
  EXPECT_EQ(Lines(), checklist::FirstList());
  EXPECT_EQ(f.WizardBtn->Caption(), "START");
  EXPECT_EQ(f.WizardBtn->Hint(), "Start check list");
  EXPECT_EQ(f.WizardStep->Color(), vcl::clWindow);

  modal.QueueClick("CancelBtn");  // step 1: the Add / Remove Modules dialog
  Next();
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.LastForm(), "ModuleFormNew");
  EXPECT_EQ(Line(), "1. Add or remove modules to match your system.");
  EXPECT_EQ(f.WizardBtn->Caption(), "NEXT");
  EXPECT_EQ(f.WizardStep->Color(), vcl::clYellow);
  EXPECT_TRUE(f.HardwarePanel->Visible());

  Next();
  EXPECT_EQ(Lines(), checklist::NoPlcList());
  EXPECT_EQ(Line(), "2. Configure individual alarms");
  EXPECT_TRUE(f.HardwarePanel->Visible());
  EXPECT_TRUE(f.ModuleBtn[0]->Down());
  EXPECT_TRUE(PointGridFocused());

  Next();
  EXPECT_EQ(Line(), "3. Configure callout parameters");
  EXPECT_TRUE(f.OperationPanel->Visible());
  EXPECT_TRUE(f.GroupBtn[0]->Down());
  EXPECT_TRUE(f.FrameGroup->Visible());
  EXPECT_TRUE(f.FrameGroup->GroupNameEdit->Focused());

  Next();
  EXPECT_EQ(Line(), "4. Create a directory of callout commands");
  EXPECT_TRUE(f.FrameDirectory->dir_list_box->Focused());

  Next();
  EXPECT_EQ(Line(), "5. Download database to the system");
  EXPECT_TRUE(f.ConnectPanel->Visible());
  EXPECT_TRUE(f.DatabaseBtn->Down());
  EXPECT_TRUE(f.DatabaseGroupBox->Visible());

  Next();
  EXPECT_EQ(Line(), "   End of Wizard");
  EXPECT_TRUE(f.ConnectPanel->Visible());  // the last line does nothing

  // Past the last line no line is chosen; the next press starts again.
  Next();
  EXPECT_EQ(f.WizardStep->ItemIndex(), -1);
  EXPECT_EQ(f.WizardStep->Color(), vcl::clYellow);
  Next();
  EXPECT_EQ(f.WizardStep->ItemIndex(), 0);
  EXPECT_EQ(f.WizardBtn->Caption(), "START");
  EXPECT_EQ(f.WizardStep->Color(), vcl::clWindow);
  EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(CheckListTest, APlcModuleAddedInStepOneBringsThePlcSteps) {
  struct Case {
    const char* module;
    vcl::TTabSheet* (*protocolTab)(TMainForm&);
    vcl::TTabSheet* (*blockTab)(TMainForm&);
  } cases[] = {
      {"M7340-P1", [](TMainForm& f) { return f.FrameP1->SerialTabSheet; },
       [](TMainForm& f) { return f.FrameP1->AlmBlockTabSheet; }},
      {"M7340-P2", [](TMainForm& f) { return f.FrameP2->PlcCommSheet; },
       [](TMainForm& f) { return f.FrameP2->AlmBlockTabSheet; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    TMainForm& f = *form;
    f.WizardStep->SetItemIndex(0);
    f.WizardStepChange(f.WizardStep);
    modal.Queue([&c](vcl::TForm& dialog) {
      vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox3"), "empty");
      vcl::testing::Choose(vcl::testing::Find<vcl::TComboBox>(&dialog, "ComboBox4"), c.module);
      Click(vcl::testing::Find<vcl::TButton>(&dialog, "OkBtn"));
    });
    Next();
    ASSERT_EQ(f.PlcModuleSlot, 4);
    Next();
    EXPECT_EQ(Lines(), checklist::PlcList());
    EXPECT_EQ(Line(), "2. Configure PLC protocol");
    vcl::TSpeedButton* pressed = nullptr;
    for (vcl::TSpeedButton* b : f.ModuleBtn)
      if (b->Down()) pressed = b;
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->Tag(), 4);
    EXPECT_EQ(f.ModulePageOf(table::Module(4).ModuleType)->Visible(), true);
    EXPECT_EQ(f.ModulePageOf(table::Module(4).ModuleType)->PageControl->ActivePage(), c.protocolTab(f));

    Next();
    EXPECT_EQ(Line(), "3. Configure PLC addresses for blocks of alarms");
    EXPECT_EQ(f.ModulePageOf(table::Module(4).ModuleType)->PageControl->ActivePage(), c.blockTab(f));
    Next();
    EXPECT_EQ(Line(), "4. Configure individual alarms");
    EXPECT_TRUE(PointGridFocused());
    Next();
    EXPECT_EQ(Line(), "5. Configure callout parameters");
    EXPECT_TRUE(f.FrameGroup->GroupNameEdit->Focused());
    Next();
    EXPECT_EQ(Line(), "6. Create a directory of callout commands");
    EXPECT_TRUE(f.FrameDirectory->dir_list_box->Focused());
    Next();
    EXPECT_EQ(Line(), "7. Download database to the system");
    EXPECT_TRUE(f.DatabaseGroupBox->Visible());
    Next();
    EXPECT_EQ(Line(), "   End of Wizard");
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(CheckListTest, PickingALineRunsItsStep) {
  // Without a PLC module the list's lines from 3 on stand for steps 5 on.
  const struct {
    int index, plcSlot, step;
  } steps[] = {{0, 255, 0}, {2, 255, 2}, {3, 255, 5}, {6, 255, 8}, {3, 4, 3}, {8, 4, 8}, {-1, 255, -1}};
  for (const auto& s : steps) EXPECT_EQ(checklist::StepOf(s.index, s.plcSlot), s.step) << s.index;

  TMainForm& f = *form;
  f.OperationPageBtn->SetDown(true);
  f.OperationPageBtnClick(f.OperationPageBtn);
  vcl::testing::Choose(f.WizardStep, 2);
  EXPECT_EQ(Lines(), checklist::NoPlcList());
  EXPECT_TRUE(f.HardwarePanel->Visible());
  EXPECT_TRUE(PointGridFocused());
  vcl::testing::Choose(f.WizardStep, "5. Download database to the system");
  EXPECT_TRUE(f.ConnectPanel->Visible());
  // A load starts the list again.
  f.RefreshViews();
  EXPECT_EQ(f.WizardStep->ItemIndex(), 0);
  EXPECT_EQ(f.WizardBtn->Caption(), "START");
}

TEST_F(CheckListTest, TheHelpMenuHidesTheListAndTheSettingsFileRemembers) {
  TMainForm& f = *form;
  Next();  // the dialog of step 1 is cancelled
  f.MenuHelpWizard->Click();
  EXPECT_FALSE(f.MenuHelpWizard->Checked());
  EXPECT_FALSE(f.WizardStep->Visible());
  EXPECT_FALSE(f.WizardBtn->Visible());
  EXPECT_EQ(f.Wizard, 0);
  EXPECT_EQ(f.WizardStep->ItemIndex(), 0);
  Quit();
  EXPECT_EQ(Setting("Form", "Wizard"), "0");

  TMainForm& again = Start();
  EXPECT_FALSE(again.MenuHelpWizard->Checked());
  EXPECT_FALSE(again.WizardStep->Visible());
  again.MenuHelpWizard->Click();
  EXPECT_TRUE(again.WizardStep->Visible());
  EXPECT_TRUE(again.WizardBtn->Visible());
  EXPECT_EQ(again.Wizard, 1);
  Quit();
  EXPECT_EQ(Setting("Form", "Wizard"), "1");
}

TEST_F(CheckListTest, TheToolControlsSwitchTheCheckList) {
  form->EnableToolControls(false);
  EXPECT_FALSE(form->WizardStep->Enabled());
  EXPECT_FALSE(form->WizardBtn->Enabled());
  form->EnableToolControls(true);
  EXPECT_TRUE(form->WizardStep->Enabled());
  EXPECT_TRUE(form->WizardBtn->Enabled());
  EXPECT_EQ(form->WizardStep->HelpContext(), 107);
  EXPECT_EQ(form->WizardBtn->HelpContext(), 106);
}

}  // namespace
