// The main window's six views: which one is shown, the page buttons and
// menu items that switch between them, the verification that runs before
// every view but Program, and the forwarders of the views' events.
#include <memory>

#include "rb7/database/Database.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Framereports.h"
#include "rb7/shell/Main.h"
#include "rb7/shell/Verify.h"

namespace rb7 {

int TMainForm::CountGroupsInUse() const {
  for (int g = kGroupCount - 1; g >= 1; --g)
    if (Group(g) && Group(g)->Enabled == 1) return g + 1;
  return 1;
}

void TMainForm::PrepareDatabase() {
  if (!DatabaseExists()) return;
  for (int g = 0; g < 4; ++g)
    for (int s = 0; s < 4; ++s) Group(g)->ShiftDirectory[s] = 4 * g + s;
  EncodeDatabase();
}

void TMainForm::HideAllViews() {
  if (AlarmListView->isVisible()) AlarmListView->AlarmGrid->SetFocus();
  if (RelayListView->isVisible()) RelayListView->OutputGrid->SetFocus();
  for (vcl::TFrame* view : {static_cast<vcl::TFrame*>(AlarmListView), static_cast<vcl::TFrame*>(RelayListView),
                            static_cast<vcl::TFrame*>(GroupView), static_cast<vcl::TFrame*>(GeneralView),
                            static_cast<vcl::TFrame*>(ReportsView), static_cast<vcl::TFrame*>(ConnectViewFrame)})
    view->Hide();
  for (vcl::TShape* border : {AlarmsBorder, OutputsBorder, GroupsBorder, GeneralBorder, ReportsBorder, ConnectBorder})
    border->SetPenColor(vcl::clWhite);
}

void TMainForm::ResetViews() {
  GroupsInUse = CountGroupsInUse();
  for (vcl::TFrame* view : {static_cast<vcl::TFrame*>(GroupView), static_cast<vcl::TFrame*>(GeneralView),
                            static_cast<vcl::TFrame*>(AlarmListView), static_cast<vcl::TFrame*>(RelayListView),
                            static_cast<vcl::TFrame*>(ConnectViewFrame)})
    view->Hide();
  HideAllViews();
  AlarmsBorder->SetPenColor(vcl::RGB(198, 15, 19));
  AlarmListView->Show();
  AlarmListView->ShowView();
  ProgramViewShown = 0;
  VoiceEditorOpen = 0;
  FirmwareDialogOpen = 0;
  AlarmListView->AlarmGrid->SetFocus();
}

void TMainForm::RunVerify() {
  auto form = std::make_unique<TVerifyForm>(this);
  VerifyForm = form.get();
  form->RunChecks();
  if (form->ErrorsFound) form->ShowModal();
}

void TMainForm::ShowViewBorder(vcl::TShape* border, vcl::TColor color) {
  border->SetPenColor(color);
  ProgramViewShown = 0;
}

void TMainForm::AlarmPageBtnClick(vcl::TObject*) {
  HideAllViews();
  RunVerify();
  AlarmListView->Show();
  ShowViewBorder(AlarmsBorder, vcl::RGB(198, 15, 19));
  AlarmListView->ShowView();
}

void TMainForm::RelayPageBtnClick(vcl::TObject*) {
  HideAllViews();
  RunVerify();
  RelayListView->Show();
  ShowViewBorder(OutputsBorder, vcl::RGB(213, 106, 0));
  RelayListView->ShowView();
}

void TMainForm::SystemPageBtnClick(vcl::TObject*) {
  HideAllViews();
  RunVerify();
  GeneralView->Show();
  ShowViewBorder(GeneralBorder, vcl::RGB(141, 141, 141));
  GeneralView->ShowView();
}

void TMainForm::ActivitiesPageBtnClick(vcl::TObject*) {
  HideAllViews();
  RunVerify();
  GroupView->Show();
  ShowViewBorder(GroupsBorder, vcl::RGB(31, 131, 184));
  GroupView->ShowGroups();
  // The "Define Shifts" tab is not where the view opens.
  if (General() && GroupView->ShiftTabBox->TabIndex() == General()->ShiftCount) GroupView->ShiftTabBox->SetTabIndex(0);
  GroupView->ShowDirectory();
}

void TMainForm::ReportPageBtnClick(vcl::TObject*) {
  HideAllViews();
  RunVerify();
  ReportsView->Show();
  ShowViewBorder(ReportsBorder, vcl::RGB(124, 91, 185));
  ReportsView->Refresh();
}

void TMainForm::ConnectPageBtnClick(vcl::TObject*) {
  // The unit gets the database as it is now.
  PrepareDatabase();
  HideAllViews();
  ConnectViewFrame->Show();
  ConnectBorder->SetPenColor(vcl::RGB(0, 128, 0));
  ConnectViewFrame->InitializeView();
  ProgramViewShown = 1;
  ConnectViewFrame->DeviceInfoButtonClick(ConnectViewFrame);
  ConnectViewFrame->BadBlkPanel->SetVisible(FactoryFilePresent());
}

void TMainForm::MenuDatabaseClick(vcl::TObject*) {
  ConnectViewFrame->ConnectPageControl->SetActivePage(ConnectViewFrame->ProgramTabSheet);
  ConnectPageBtnClick(this);
}

void TMainForm::MenuMonitorClick(vcl::TObject*) {
  ConnectViewFrame->ConnectPageControl->SetActivePage(ConnectViewFrame->ViewTabSheet);
  ConnectPageBtnClick(this);
}

void TMainForm::CellRssiButtonClick(vcl::TObject*) {
  ConnectPageBtnClick(this);
  ConnectViewFrame->ConnectPageControl->SetActivePage(ConnectViewFrame->CellphoneTabSheet);
  ConnectViewFrame->WirelessConfigBtnClick(ConnectViewFrame);
}

void TMainForm::EnableViewSwitching(bool on) {
  for (vcl::TSpeedButton* b :
       {AlarmPageBtn, ActivitiesPageBtn, ConnectPageBtn, RelayPageBtn, SystemPageBtn, ReportPageBtn})
    b->SetEnabled(on);
  // The labels under the buttons switch views too.
  for (vcl::TLabel* l : {AlarmsLabel, GroupsLabel, ConnectLabel, OutputsLabel, GeneralLabel, WizardLabel})
    l->SetEnabled(on);
  for (vcl::TMenuItem* m : {MenuFile, MenuHardware, MenuOperation, MenuConnect}) m->SetEnabled(on);
}

void TMainForm::AlarmListViewAlarmGridClick(vcl::TObject* Sender) { AlarmListView->AlarmGridClick(Sender); }

void TMainForm::AlarmListViewtagChange(vcl::TObject* Sender) { AlarmListView->tagOnChange(Sender); }

void TMainForm::ReportsViewReportPageControlChange(vcl::TObject* Sender) {
  ReportsView->ReportPageControlChange(Sender);
}

}  // namespace rb7
