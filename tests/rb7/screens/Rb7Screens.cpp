#include "tests/rb7/screens/Rb7Screens.h"

#include <QTabBar>
#include <memory>

#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Frameoutputlist.h"
#include "rb7/shell/Framereports.h"
#include "rb7/shell/Verify.h"
#include "rb7/shell/Voiceeditor.h"

using vcl::testing::Placement;
using vcl::testing::ProcessEvents;

Rb7Screens::Rb7Screens() : sandbox_(std::make_unique<EditorSandbox>()) {}

Rb7Screens::~Rb7Screens() {
  sensorForm_.reset();
  form_.reset();
  rb7::SetSettingsRoot("");
}

rb7::TMainForm& Rb7Screens::Start() {
  EditorSandbox::WriteFile(rb7::TMainForm::SettingsFile(), "[Form]\nFeatureSplash=0\n");
  form_ = std::make_unique<rb7::TMainForm>();
  vcl::testing::ShowForm(*form_);
  sensorForm_ = std::make_unique<rb7::TSensorForm>(form_.get());
  ProcessEvents();
  return *form_;
}

namespace {

// A modal dialog as a screen in the state the user brings it to: act runs
// on the shown dialog, then the look; the dialog is left with Cancel.
Screen DialogIn(vcl::testing::ModalResponder& modal, const std::string& name, Placement placement,
                std::function<void()> open, std::function<void(vcl::TForm&)> act) {
  return {name, "shell", placement, [&modal, open, act](const Look& look) {
            ProcessEvents();
            modal.Queue([look, act](vcl::TForm& dialog) {
              ProcessEvents();
              act(dialog);
              ProcessEvents();
              look(dialog);
              dialog.SetModalResult(vcl::mrCancel);
            });
            open();
            ProcessEvents();
          }};
}

// The user picks a page of a page control by its tab.
void ChooseTab(vcl::TPageControl* pages, vcl::TTabSheet* sheet) {
  pages->tabBar()->setCurrentIndex(sheet->PageIndex());
}

// A view of the main window in a state set up for the look and undone
// after it.
Screen ViewIn(rb7::TMainForm& f, const std::string& name, std::function<void()> setUp, std::function<void()> undo) {
  return {name, "shell", Placement::None, [&f, setUp, undo](const Look& look) {
            setUp();
            ProcessEvents();
            look(f);
            undo();
            ProcessEvents();
          }};
}

}  // namespace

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

  // The Inputs view with each kind of settings panel: the default
  // database's inputs, and input 3 made each of the other kinds.
  const struct {
    const char* name;
    int point, type;  // type -1: as the default database has it
  } inputs[] = {
      {"Contact", 0, -1},
      {"Watchdog", 2, rb7::PointType::Watchdog},
      {"Interval", 2, rb7::PointType::IntervalTimer},
      {"Totalizer", 2, rb7::PointType::Totalizer},
      {"Accumulator", 2, rb7::PointType::Accumulator},
      {"Intrusion", 2, rb7::PointType::Intrusion},
      {"Current", 2, rb7::PointType::CurrentLoop},
      {"Acknowledge", 9, -1},
      {"Supply", 10, -1},
      {"System Alarm", 11, -1},
  };
  for (const auto& in : inputs) {
    auto saved = std::make_shared<rb7::AlarmDbaseObject>();
    auto select = [&f](int point) {
      f.AlarmPageBtnClick(f.AlarmPageBtn);
      f.AlarmListView->AlarmGrid->SetRow(point + 1);
      f.AlarmListView->AlarmGridClick(f.AlarmListView->AlarmGrid);
    };
    c.push_back(ViewIn(
        f, std::string("View-Inputs-") + in.name,
        [in, saved, select] {
          rb7::AlarmDbaseObject& p = *rb7::Point(in.point);
          *saved = p;
          if (in.type >= 0) {
            p.SetType(in.type, 0);
            p.Enabled = 1;
          }
          select(in.point);
        },
        [&f, in, saved, select] {
          *rb7::Point(in.point) = *saved;
          select(0);
          f.AlarmListView->ShowView();
        }));
  }
  for (int output = 12; output < 16; ++output)
    c.push_back(ViewIn(
        f, "View-Outputs-Output " + std::to_string(output - 11),
        [&f, output] {
          f.RelayPageBtnClick(f.RelayPageBtn);
          f.RelayListView->OutputGrid->SetRow(output - 11);
          f.RelayListView->OutputGridClick(f.RelayListView->OutputGrid);
        },
        [] {}));

  // The Callout view's tab controls: the shifts, the groups, and the quick
  // editor of each kind of directory line.
  auto callout = [&f] {
    f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
    ProcessEvents();
  };
  c.push_back(ViewIn(
      f, "View-Callout-Define Shifts",
      [&f, callout] {
        callout();
        QTabBar* tabs = f.GroupView->ShiftTabBox->Bar();
        tabs->setCurrentIndex(tabs->count() - 1);
      },
      [&f] { f.GroupView->ShiftTabBox->Bar()->setCurrentIndex(0); }));
  c.push_back(ViewIn(
      f, "View-Callout-Create Groups",
      [&f, callout] {
        callout();
        f.GroupView->GroupTabControl->Bar()->setCurrentIndex(1);
      },
      [&f] { f.GroupView->GroupTabControl->Bar()->setCurrentIndex(0); }));
  const struct {
    const char *name, *line;
  } lines[] = {
      {"Phone", "P5551234\n"}, {"Text", "G5551234\nW30\n"}, {"Email", "Yops@example.net\n"}, {"Wait", "W30\n"}};
  for (const auto& l : lines) {
    auto saved = std::make_shared<std::string>();
    auto show = [&f] {
      f.GroupView->ShowDirectory();
      f.GroupView->DirGrid->SetRow(0);
      f.GroupView->DirGridClick(f.GroupView->DirGrid);
    };
    c.push_back(ViewIn(
        f, std::string("View-Callout-") + l.name + " line",
        [l, saved, show, callout] {
          callout();
          *saved = rb7::Directory(0)->Lines[0];
          rb7::Directory(0)->Lines[0] = l.line;
          show();
        },
        [saved, show] {
          rb7::Directory(0)->Lines[0] = *saved;
          show();
        }));
  }

  dialog("DirectoryLine", Placement::OwnerWindow, [&f] {
    f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
    f.GroupView->DirAdvancedEditBtnClick(f.GroupView->DirAdvancedEditBtn);
  });
  dialog("DistributionForm", Placement::OwnerWindow, [&f] {
    f.ReportPageBtnClick(f.ReportPageBtn);
    f.ReportsView->AutoReportEmailListBtnClick(f.ReportsView->AutoReportEmailListBtn);
  });
  dialog("SecurityHelpForm", Placement::OwnerWindow, [&f] {
    f.SystemPageBtnClick(f.SystemPageBtn);
    f.GeneralView->SecurityInfoBtnClick(f.GeneralView->SecurityInfoBtn);
  });
  dialog("VerifyForm", Placement::OwnerWindow, [&f] {
    rb7::TVerifyForm form(&f);
    form.RunChecks();
    form.ShowModal();
  });

  // The input device selector on each of its pages, opened from input 1.
  auto selector = [&f](int sensor) {
    return [&f, sensor] {
      f.AlarmPageBtnClick(f.AlarmPageBtn);
      f.AlarmListView->AlarmGrid->SetRow(1);
      f.AlarmListView->AlarmGridClick(f.AlarmListView->AlarmGrid);
      rb7::SensorForm->LoadFromSensor(0, sensor);
      rb7::SensorForm->ShowModal();
    };
  };
  c.push_back(DialogIn(modal, "SensorForm-Generic Inputs", Placement::MainWindow, selector(1), [](vcl::TForm&) {}));
  c.push_back(
      DialogIn(modal, "SensorForm-Generic Inputs-Analog", Placement::MainWindow, selector(7), [](vcl::TForm&) {}));
  c.push_back(
      DialogIn(modal, "SensorForm-Predefined Sensors", Placement::MainWindow, selector(12), [](vcl::TForm&) {}));
  for (int tab = 0; tab < 3; ++tab) {
    c.push_back(DialogIn(modal, "SensorForm-Create New Sensor-" + std::to_string(tab + 1), Placement::MainWindow,
                         selector(1), [tab](vcl::TForm& dialog) {
                           auto& s = dynamic_cast<rb7::TSensorForm&>(dialog);
                           ChooseTab(s.DevicePageControl, s.CustomSheet);
                           s.NewSensorList->SetItemIndex(7);  // an analog base: every field shows
                           s.NewSensorListClick(s.NewSensorList);
                           s.SensorEditor->tabBar()->setCurrentIndex(tab);
                         }));
  }

  // The voice editor, on the database saved to a file, and the message
  // converter it opens.
  auto voiceEditor = [this, &f] {
    const std::string opened = f.DatabaseFile;
    f.DatabaseFile = sandbox_->Path("program/Site.DAT");
    rb7::WriteDatabaseFile(f.DatabaseFile);
    sandbox_->prompts.QueueAnswer(platform::mrNo);  // no import into the new voice file
    f.MenuFileVoiceEditClick(&f);
    f.DatabaseFile = opened;
  };
  dialog("VoiceEditForm", Placement::OwnerWindow, voiceEditor);
  c.push_back(InnerDialogScreen(modal, "ConvertForm", "shell", Placement::OwnerWindow, voiceEditor,
                                [](vcl::TForm& editor) {
                                  auto& voice = dynamic_cast<rb7::TVoiceEditForm&>(editor);
                                  voice.ConvertClick(&voice);
                                }));

  dialog("AboutBox", Placement::OwnerWindow, [&f] { f.MenuHelpAboutClick(&f); });
  dialog("FeaturesForm", Placement::OwnerWindow, [&f] { f.MenuFileFeaturesClick(&f); });
  dialog("SummaryForm", Placement::OwnerWindow, [&f] { f.MenuCreateSummaryClick(&f); });
  dialog("FlashDialog", Placement::OwnerWindow, [&f] { f.MenuFileUpdateClick(&f); });
  dialog("UsbSearch", Placement::MainWindow, [] {
    if (UsbSearch) UsbSearch->ShowModal();
  });
  dialog("USBDetails", Placement::OwnerWindow, [] { USBDetails->ShowModal(); });
  return c;
}
