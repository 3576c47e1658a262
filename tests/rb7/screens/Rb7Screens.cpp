#include "tests/rb7/screens/Rb7Screens.h"

#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "rb7/database/FileIo.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Framereports.h"

using vcl::testing::Placement;
using vcl::testing::ProcessEvents;

Rb7Screens::Rb7Screens() : sandbox_(std::make_unique<EditorSandbox>()) {}

Rb7Screens::~Rb7Screens() {
  form_.reset();
  rb7::SetSettingsRoot("");
}

rb7::TMainForm& Rb7Screens::Start() {
  EditorSandbox::WriteFile(rb7::TMainForm::SettingsFile(), "[Form]\nFeatureSplash=0\n");
  form_ = std::make_unique<rb7::TMainForm>();
  vcl::testing::ShowForm(*form_);
  ProcessEvents();
  return *form_;
}

// Screens still to be added by the Rb7 editor's engineer: the directory
// line, distribution list, security, sensor editor, sensor comparison,
// verification report and message converter dialogs.
ScreenCatalogue Rb7Screens::Catalogue() {
  rb7::TMainForm& f = *form_;
  vcl::testing::ModalResponder& modal = sandbox_->modal;
  ScreenCatalogue c;
  auto dialog = [&](const std::string& name, Placement placement, std::function<void()> open) {
    c.push_back(DialogScreen(modal, name, "shell", placement, {}, open));
  };

  c.push_back({"MainForm", "shell", Placement::None, [&f](const Look& look) {
                 f.AlarmPageBtnClick(f.AlarmPageBtn);
                 ProcessEvents();
                 look(f);
               }});
  c.push_back({"MainForm-minimum", "shell", Placement::None, [&f](const Look& look) {
                 f.AlarmPageBtnClick(f.AlarmPageBtn);
                 const QSize size = f.size();
                 f.resize(f.minimumSize());
                 ProcessEvents();
                 look(f);
                 f.resize(size);
                 ProcessEvents();
               }});
  const struct {
    const char* name;
    vcl::TSpeedButton* button;
    void (rb7::TMainForm::*click)(vcl::TObject*);
    QWidget* view;
  } views[] = {
      {"Inputs", f.AlarmPageBtn, &rb7::TMainForm::AlarmPageBtnClick, f.AlarmListView},
      {"Outputs", f.RelayPageBtn, &rb7::TMainForm::RelayPageBtnClick, f.RelayListView},
      {"Callout", f.ActivitiesPageBtn, &rb7::TMainForm::ActivitiesPageBtnClick, f.GroupView},
      {"General", f.SystemPageBtn, &rb7::TMainForm::SystemPageBtnClick, f.GeneralView},
      {"Reports", f.ReportPageBtn, &rb7::TMainForm::ReportPageBtnClick, f.ReportsView},
      {"Program", f.ConnectPageBtn, &rb7::TMainForm::ConnectPageBtnClick, f.ConnectViewFrame},
  };
  for (const auto& v : views) {
    auto select = [&f, v] {
      v.button->SetDown(true);
      (f.*v.click)(v.button);
      ProcessEvents();
    };
    select();
    AddPages(c, std::string("View-") + v.name, "shell", v.view, &f, select);
  }
  f.AlarmPageBtnClick(f.AlarmPageBtn);

  dialog("AboutBox", Placement::OwnerWindow, [&f] { f.MenuHelpAboutClick(&f); });
  dialog("FeaturesForm", Placement::OwnerWindow, [&f] { f.MenuFileFeaturesClick(&f); });
  dialog("SummaryForm", Placement::OwnerWindow, [&f] { f.MenuCreateSummaryClick(&f); });
  // The voice editor (it shows without a modal loop) is still to be added.
  dialog("FlashDialog", Placement::OwnerWindow, [&f] { f.MenuFileUpdateClick(&f); });
  dialog("UsbSearch", Placement::MainWindow, [] {
    if (UsbSearch) UsbSearch->ShowModal();
  });
  dialog("USBDetails", Placement::OwnerWindow, [] { USBDetails->ShowModal(); });
  return c;
}
