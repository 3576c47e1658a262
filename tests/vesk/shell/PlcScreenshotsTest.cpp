// Pictures of the PLC module pages, their dialogs and the check list, for
// looking at them.
#include "ShellFixture.h"
#include "vesk/shell/Framep1.h"
#include "vesk/shell/Framep2_.h"

namespace {

class PlcScreenshotsTest : public ShellTest {};

TEST_F(PlcScreenshotsTest, ThePlcModulePages) {
  TMainForm& f = Start();
  f.SetBounds(0, 0, 900, 700);
  ChooseModules({{2, "M7340-A1"}, {3, "M7340-P1"}});
  f.SelectModule(3);
  vcl::testing::ProcessEvents();
  TFrameP1& p1 = *f.FrameP1;
  for (vcl::TTabSheet* sheet : {p1.ModuleSettingsSheet, p1.EthernetTabSheet, p1.SerialTabSheet, p1.AlmBlockTabSheet}) {
    p1.PageControl->SetActivePage(sheet);
    vcl::testing::ProcessEvents();
    SaveScreenshot(f, QString("p1-%1.png").arg(sheet->PageIndex()), SCREENSHOT_DIR);
  }
  ChooseModules({{3, "M7340-P2"}});
  f.SelectModule(3);
  TFrameP2& p2 = *f.FrameP2;
  for (vcl::TTabSheet* sheet : {p2.ModuleSettingsSheet, p2.PlcCommSheet, p2.AlmBlockTabSheet, p2.EmailWebSheet}) {
    p2.PageControl->SetActivePage(sheet);
    vcl::testing::ProcessEvents();
    SaveScreenshot(f, QString("p2-%1.png").arg(sheet->PageIndex()), SCREENSHOT_DIR);
  }
  p2.PageControl->SetActivePage(p2.PlcCommSheet);
  for (vcl::TTabSheet* sheet : {p2.CipSheet, p2.ModbusTcpSheet, p2.Rs232Sheet, p2.Rs485Sheet}) {
    p2.PlcCommsTab->SetActivePage(sheet);
    vcl::testing::ProcessEvents();
    SaveScreenshot(f, QString("p2-comm-%1.png").arg(sheet->PageIndex()), SCREENSHOT_DIR);
  }
  modal.Queue([](vcl::TForm& d) {
    vcl::testing::ProcessEvents();
    SaveScreenshot(d, "p2-network.png", SCREENSHOT_DIR);
  });
  p2.IpAddrBtnClick(p2.PlcNetIpEdit);
  modal.Queue([](vcl::TForm& d) {
    vcl::testing::ProcessEvents();
    SaveScreenshot(d, "p2-webserver.png", SCREENSHOT_DIR);
  });
  p2.WebserverUsernameEditClick(p2.WebserverUsernameEdit);
}

}  // namespace
