// The main window's setup check list: a drop-down list of the steps of
// configuring a system in the tool bar and a button that moves to the next
// step; each step opens the page where it is done.
#include "vesk/shell/CheckList.h"

#include <QHBoxLayout>

#include "vesk/database/ExpandDbaseObject.h"
#include "vesk/database/TableAccess.h"
#include "vesk/shell/Framedirectory.h"
#include "vesk/shell/Framegroup.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"
#include "vesk/shell/Framepointgrid.h"
#include "vesk/shell/Main.h"

namespace checklist {

const std::vector<std::string>& FirstList() {
  static const std::vector<std::string> list{"Quick setup check list.  Press START to begin.",
                                             "1. Add or remove modules to match your system.", "   End of Wizard"};
  return list;
}

const std::vector<std::string>& PlcList() {
  static const std::vector<std::string> list{"Quick setup check list.  Press START to begin.",
                                             "1. Add or remove modules to match your system.",
                                             "2. Configure PLC protocol",
                                             "3. Configure PLC addresses for blocks of alarms",
                                             "4. Configure individual alarms",
                                             "5. Configure callout parameters",
                                             "6. Create a directory of callout commands",
                                             "7. Download database to the system",
                                             "   End of Wizard"};
  return list;
}

const std::vector<std::string>& NoPlcList() {
  static const std::vector<std::string> list{"Quick setup check list.  Press START to begin.",
                                             "1. Add or remove modules to match your system.",
                                             "2. Configure individual alarms",
                                             "3. Configure callout parameters",
                                             "4. Create a directory of callout commands",
                                             "5. Download database to the system",
                                             "   End of Wizard"};
  return list;
}

int StepOf(int index, int plcModuleSlot) { return index > 2 && plcModuleSlot == 255 ? index + 2 : index; }

}  // namespace checklist

namespace {

// The PLC module's page and the tabs the PLC steps bring forward on it.
enum class PlcTab { Protocol, Blocks };

}  // namespace

void TMainForm::BuildCheckList() {
  auto* panel = new vcl::TPanel(ToolBar1, "WizardPanel");
  panel->SetBevelOuter(vcl::bvNone);
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(8, 0, 0, 0);
  WizardStep = new vcl::TComboBox(panel, "WizardStep", vcl::csDropDownList);
  WizardStep->SetDropDownCount(20);
  WizardStep->SetHelpContext(107);
  WizardStep->SetAccessibleCaption("Quick setup check list");
  WizardStep->setMinimumWidth(300);
  for (const std::string& line : checklist::FirstList()) WizardStep->Items().Add(line);
  WizardStep->SetItemIndex(0);
  WizardBtn = new vcl::TButton(panel, "WizardBtn", "START");
  WizardBtn->SetHint("Start check list");
  WizardBtn->SetHelpContext(106);
  layout->addWidget(WizardStep);
  layout->addWidget(WizardBtn);
  ToolBar1->addWidget(panel);
  WizardStep->OnChange = vcl::Bind(this, &TMainForm::WizardStepChange);
  WizardBtn->OnClick = vcl::Bind(this, &TMainForm::WizardBtnClick);
  // The menu item checks and unchecks itself when the user chooses it.
  MenuHelpWizard->OnClick = [this](vcl::TObject* Sender) {
    MenuHelpWizard->SetChecked(!MenuHelpWizard->Checked());
    MenuHelpWizardClick(Sender);
  };
}

void TMainForm::MenuHelpWizardClick(vcl::TObject*) {
  const bool on = MenuHelpWizard->Checked();
  WizardStep->SetVisible(on);
  WizardBtn->SetVisible(on);
  Wizard = on ? 1 : 0;
  WizardStep->SetItemIndex(0);
  WizardStepChange(WizardStep);
}

void TMainForm::WizardBtnClick(vcl::TObject*) {
  const int next = WizardStep->ItemIndex() + 1;
  // Past the last line the box has no chosen line.
  WizardStep->SetItemIndex(next < WizardStep->Items().Count() ? next : -1);
  WizardStepChange(WizardStep);
}

void TMainForm::WizardStepChange(vcl::TObject*) {
  const int index = WizardStep->ItemIndex();
  WizardStep->SetColor(index == 0 ? vcl::clWindow : vcl::clYellow);
  auto refill = [this](const std::vector<std::string>& lines, int shown) {
    WizardStep->Items().Clear();
    for (const std::string& line : lines) WizardStep->Items().Add(line);
    WizardStep->SetItemIndex(shown);
  };
  auto hardwarePage = [this] {
    HardwarePageBtn->SetDown(true);
    HardwarePageBtnClick(HardwarePageBtn);
  };
  auto showPlcPage = [this](PlcTab tab) {
    SelectModule(PlcModuleSlot);
    const int type = table::Module(PlcModuleSlot).ModuleType;
    if (type == ModuleTypes::P1)
      FrameP1->PageControl->SetActivePage(tab == PlcTab::Protocol ? FrameP1->SerialTabSheet : FrameP1->AlmBlockTabSheet);
    else if (type == ModuleTypes::P2)
      FrameP2->PageControl->SetActivePage(tab == PlcTab::Protocol ? FrameP2->PlcCommSheet : FrameP2->AlmBlockTabSheet);
  };
  const bool plcModule = PlcModuleSlot >= 1 && PlcModuleSlot <= 15;
  const int step = checklist::StepOf(index, PlcModuleSlot);
  switch (step) {
    case 0:
      WizardBtn->SetCaption("START");
      break;
    case 1:
      refill(checklist::FirstList(), 1);
      WizardBtn->SetCaption("NEXT");
      HardwarePageBtn->SetDown(true);
      MenuChangeModuleClick(MenuChangeModule);
      break;
    case 2: {
      refill(PlcModuleSlot <= 15 ? checklist::PlcList() : checklist::NoPlcList(), 2);
      hardwarePage();
      bool pressed = false;
      for (vcl::TSpeedButton* b : ModuleBtn)
        if (b->Visible() && b->Tag() == PlcModuleSlot) {
          b->SetDown(true);
          pressed = true;
          break;
        }
      if (!pressed) {
        ModuleBtn[0]->SetDown(true);
        SelectModule(0);
      }
      if (plcModule) {
        showPlcPage(PlcTab::Protocol);
      } else {
        SelectModule(0);
        FramePointGrid->PointGrid->SetFocus();
      }
      break;
    }
    case 3:
      hardwarePage();
      if (plcModule) showPlcPage(PlcTab::Blocks);
      break;
    case 4:
      hardwarePage();
      FramePointGrid->PointGrid->SetFocus();
      break;
    case 5:
    case 6:
      OperationPageBtn->SetDown(true);
      GroupBtn[0]->SetDown(true);
      OperationPageBtnClick(OperationPageBtn);
      if (step == 5)
        FrameGroup->GroupNameEdit->SetFocus();
      else
        FrameDirectory->dir_list_box->SetFocus();
      break;
    case 7:
      ConnectPageBtn->SetDown(true);
      DatabaseBtn->SetDown(true);
      ConnectPageBtnClick(ConnectPageBtn);
      break;
    default:
      break;
  }
}
