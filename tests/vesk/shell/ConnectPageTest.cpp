// The connect page of the main window against the simulated main module on
// a pseudo-terminal (COM 3) and on loopback TCP: the transfer buttons, the
// control states of the connections, the port list with its USB watch,
// system information and the monitor with their grid.
#include <QImage>
#include <QPixmap>
#include <chrono>
#include <thread>

#include "ShellFixture.h"
#include "common/usb/Usb.h"
#include "common/usb/Usbinfo.h"
#include "common/unitframe/UnitCommand.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/PointTypes.h"
#include "vesk/unitcomm/Timeform.h"
#include "vesk/unitcomm/Wirelessform.h"

namespace {

using vcl::testing::Choose;

class ConnectPageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    platform::SetClock(&clock_);
    ReplyReady = 0;
    RxAccum.Empty();
    FoundUsbComPort = 0;
    PgmUnitStartup();
    ASSERT_TRUE(unit_.StartPty());
    platform::SetComPortPath(3, unit_.DevicePath());
  }
  void TearDown() override {
    form.reset();
    PgmUnitShutdown();
    platform::ClearComPortPaths();
    platform::SetClock(nullptr);
    ShellTest::TearDown();
  }
  // The editor started, on the connect page, with COM 3 chosen.
  TMainForm& StartOnCom3() {
    TMainForm& f = Start();
    PgmForm->TimeSliceTimer.SetAutomatic(false);
    f.USBCheckTimer->SetEnabled(false);
    f.ConnectPageBtn->SetDown(true);
    f.ConnectPageBtnClick(f.ConnectPageBtn);
    Choose(f.PortSelectBox, 2);
    EXPECT_EQ(f.SerialPortNumber, 3);
    return f;
  }
  // Ticks the engine until cond holds; the fake clock moves on over the
  // monitor's poll interval. Bounded.
  static bool TickUntil(const std::function<bool()>& cond, int boundMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      PgmForm->TimeSliceTimerTimer();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }
  // A responder for the engine form that runs its operation to the end.
  void QueueRunToEnd(std::string* caption = nullptr) {
    modal.Queue([caption](vcl::TForm& engine) {
      if (caption) *caption = engine.Caption();
      TickUntil([&] { return !engine.isVisible() || engine.ModalResult() != platform::mrNone; });
    });
  }

  platform::FakeClock clock_;
  bench::SimulatedVeskUnit unit_;
};

// ---- transfer buttons ----

TEST_F(ConnectPageTest, EachOperationButtonArmsItsMachineAndShowsTheEngineForm) {
  TMainForm& f = StartOnCom3();
  f.Changed = 0;
  struct Case {
    vcl::TButton* TMainForm::*button;
    int armed;  // 0 send, 1 receive, 2 monitor, 3 online
    int kind;   // TransferKind or OnlineCommandCode
    const char* caption;
  } cases[] = {
      {&TMainForm::WriteVocabBtn, 0, 2, "Write File"},   {&TMainForm::WriteVoiceBtn, 0, 1, "Write File"},
      {&TMainForm::WriteConfigBtn, 0, 0, "Write File"},  {&TMainForm::ReadVoiceBtn, 1, 1, "Read File"},
      {&TMainForm::ReadConfigBtn, 1, 0, "Read File"},    {&TMainForm::SysInfoStartBtn, 2, 1, "Read File"},
      {&TMainForm::ReadEventLogBtn, 3, 7, "Read File"},  {&TMainForm::EraseEventLogBtn, 3, 8, "Erase File"},
      {&TMainForm::ReadDiagsBtn, 1, 6, "Read File"},     {&TMainForm::BadButton, 1, 7, "Read Flash Status"},
  };
  for (const auto& c : cases) {
    bool shown = false;
    modal.Queue([&](vcl::TForm& engine) {
      shown = &engine == PgmForm;
      EXPECT_EQ(engine.Caption(), c.caption);
      const uint8_t armed[] = {PgmForm->SendArmed, PgmForm->ReceiveArmed, PgmForm->MonitorArmed,
                               PgmForm->OnlineArmed};
      for (int m = 0; m < 4; ++m) EXPECT_EQ(armed[m], m == c.armed ? 1 : 0) << c.caption << " machine " << m;
      if (c.armed == 0 || c.armed == 1) {
        EXPECT_EQ(PgmForm->TransferKind, c.kind) << c.caption;
      } else {
        EXPECT_EQ(PgmForm->OnlineCommandCode, uint32_t(c.kind)) << c.caption;
      }
      if (c.button == &TMainForm::ReadEventLogBtn) {
        EXPECT_TRUE(PgmForm->EventLogMemo.Visible);
      }
      if (c.button == &TMainForm::BadButton) {
        EXPECT_EQ(f.CountBad->Caption(), "2468");
        EXPECT_EQ(f.CountGarbage->Caption(), "65533");
      }
      // Stop the operation: the next tick finds nothing armed and ends the
      // modal display.
      PgmForm->SendArmed = PgmForm->ReceiveArmed = PgmForm->MonitorArmed = PgmForm->OnlineArmed = 0;
      PgmForm->TimeSliceTimerTimer();
    });
    (f.*(c.button))->Click();
    EXPECT_TRUE(shown) << c.caption;
  }
  EXPECT_FALSE(PgmForm->EventLogMemo.Visible);  // compact again after the event-log read
  EXPECT_EQ(modal.Unanswered(), 0);

  // The monitor runs without the engine form.
  const int shownBefore = modal.Shown();
  f.MonitorStartBtn->Click();
  EXPECT_EQ(modal.Shown(), shownBefore);
  EXPECT_EQ(PgmForm->MonitorArmed, 1);
  EXPECT_EQ(PgmForm->OnlineCommandCode, uint32_t(ocMonitor));
  EXPECT_EQ(f.MonitorStartBtn->Caption(), "Stop");
  EXPECT_EQ(f.MonitorStartBtn->Tag(), 1);
  f.MonitorStartBtn->Click();
  EXPECT_EQ(f.MonitorStartBtn->Caption(), "Start");
  EXPECT_EQ(PgmForm->AbortRequest, 1);
}

TEST_F(ConnectPageTest, RetrievingTheDatabaseAsksToSaveChangesFirst) {
  TMainForm& f = StartOnCom3();
  const std::string file = Path("plant.DAT");
  ASSERT_TRUE(WriteDatabaseFile(file));
  f.DatabaseFile = file;
  QFile::remove(QString::fromStdString(file));

  f.Changed = 1;
  prompts.QueueAnswer(platform::mrCancel);
  f.ReadConfigBtn->Click();
  EXPECT_EQ(modal.Shown(), 0);  // Cancel: nothing happens
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
  auto shown = prompts.Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].caption, "Confirm");
  EXPECT_EQ(shown[0].text, "The configuration has changed.\n\nDo you want to save the changes to\n" + file +
                               " before overwriting?");

  prompts.QueueAnswer(platform::mrYes);
  QueueRunToEnd();
  f.ReadConfigBtn->Click();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));  // saved first
  EXPECT_EQ(modal.Shown(), 1);
  // The database came from the unit: unnamed and changed.
  EXPECT_EQ(f.DatabaseFile, "");
  EXPECT_EQ(f.Changed, 1);
  EXPECT_TRUE(f.DatabaseBtn->Down());
}

// A save before the read that fails (the name is taken by a folder) is
// reported; the read does not run, so the changes stay.
TEST_F(ConnectPageTest, ASaveThatFailsBeforeRetrievingKeepsTheChanges) {
  TMainForm& f = StartOnCom3();
  const std::string blocked = Path("blocked.DAT");
  QDir().mkpath(QString::fromStdString(blocked));
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    f.DatabaseFile = named ? blocked : "";
    f.Changed = 1;
    prompts.Clear();
    prompts.QueueAnswer(platform::mrYes);
    if (!named) prompts.QueueFile(blocked);
    f.ReadConfigBtn->Click();
    auto shown = prompts.Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, "File Write");
    EXPECT_EQ(modal.Shown(), 0);
    EXPECT_EQ(PgmForm->ReceiveArmed, 0);
    EXPECT_EQ(f.Changed, 1);
  }
}

// ---- connection states ----

TEST_F(ConnectPageTest, ControlStatesPerConnectionState) {
  TMainForm& f = StartOnCom3();
  struct Case {
    int state;
    bool portBox, unitOps, toolControls, addressEdit, modemControls;
    const char* modemCaption;
  } cases[] = {
      {csTcpUp, false, false, true, false, true, "Connect"},
      {csTcpClosed, true, true, false, true, true, "Connect"},
      {csModemConnected, false, true, true, true, false, "Disconnect"},
      // A failed dial gives the tool controls back as well.
      {csModemDisconnected, true, false, true, true, true, "Connect"},
  };
  for (const auto& c : cases) {
    f.EnableToolControls(false);
    f.EnableUnitOperations(c.state == csModemDisconnected);
    f.ReadDiagsBtn->SetVisible(true);
    f.ConnectionStateChanged(c.state);
    EXPECT_EQ(f.PortSelectBox->isEnabled(), c.portBox) << c.state;
    EXPECT_EQ(f.WriteConfigBtn->isEnabled(), c.unitOps) << c.state;
    EXPECT_EQ(f.MonitorStartBtn->isEnabled(), c.unitOps) << c.state;
    EXPECT_EQ(f.OpenToolButton->isEnabled(), c.toolControls) << c.state;
    EXPECT_EQ(f.HardwarePageBtn->isEnabled(), c.toolControls) << c.state;
    EXPECT_EQ(f.InternetAddressEdit->isEnabled(), c.addressEdit) << c.state;
    EXPECT_EQ(f.ModemCommPort->isEnabled(), c.modemControls) << c.state;
    EXPECT_EQ(f.ModemAdvancedBtn->isEnabled(), c.modemControls) << c.state;
    EXPECT_EQ(f.ModemConnectBtn->Caption(), c.modemCaption) << c.state;
    EXPECT_TRUE(f.ModemConnectBtn->isEnabled());
    EXPECT_TRUE(f.InternetConnectBtn->isEnabled());
    EXPECT_FALSE(f.ReadDiagsBtn->Visible()) << c.state;
  }
}

TEST_F(ConnectPageTest, ModemDialThatFailsLeavesTheWindowUsable) {
  TMainForm& f = StartOnCom3();
  Choose(f.PortSelectBox, kModemItem);
  EXPECT_TRUE(f.ModemGroupBox->Visible());
  EXPECT_FALSE(f.WriteConfigBtn->isEnabled());  // the operations wait for the modem
  f.ModemConnectBtn->Click();
  EXPECT_EQ(f.ModemConnectBtn->Caption(), "Cancel");
  EXPECT_FALSE(f.OpenToolButton->isEnabled());
  EXPECT_EQ(PgmForm->ModemInUse, 1);
  EXPECT_EQ(PgmForm->ModemDialArmed, 1);
  // The dial fails: the engine reports state 4.
  PgmForm->ModemDialArmed = 0;
  f.ConnectionStateChanged(csModemDisconnected);
  EXPECT_TRUE(f.OpenToolButton->isEnabled());
  EXPECT_TRUE(f.HardwarePageBtn->isEnabled());
  EXPECT_TRUE(f.PortSelectBox->isEnabled());
  EXPECT_EQ(f.ModemConnectBtn->Caption(), "Connect");
}

TEST_F(ConnectPageTest, InternetConnectAndDisconnectOverLoopbackTcp) {
  const int port = unit_.StartTcp();
  ASSERT_GT(port, 0);
  TMainForm& f = StartOnCom3();
  Choose(f.PortSelectBox, kInternetItem);
  EXPECT_TRUE(f.InternetGroupBox->Visible());
  EXPECT_TRUE(f.WriteConfigBtn->isEnabled());
  EXPECT_EQ(f.SerialPortNumber, kPortChoiceInternet);
  PgmForm->ClientSocket1.Port = port;
  vcl::testing::Retype(f.InternetAddressEdit, "127.000.000.001");
  f.InternetConnectBtn->Click();
  EXPECT_EQ(f.InternetAddressEdit->Text(), "127.0.0.1");
  ASSERT_TRUE(TickUntil([&] { return PgmForm->ClientSocket1.Active() && unit_.TcpClientConnected(); }));
  EXPECT_EQ(f.InternetConnectBtn->Caption(), "Disconnect");
  EXPECT_FALSE(f.PortSelectBox->isEnabled());
  EXPECT_FALSE(f.InternetAddressEdit->isEnabled());

  f.InternetConnectBtn->Click();
  ASSERT_TRUE(TickUntil([&] { return f.PortSelectBox->isEnabled(); }));
  EXPECT_EQ(f.InternetConnectBtn->Caption(), "Connect");
  EXPECT_FALSE(PgmForm->ClientSocket1.Active());
  EXPECT_TRUE(f.InternetAddressEdit->isEnabled());
  EXPECT_TRUE(f.WriteConfigBtn->isEnabled());
}

TEST_F(ConnectPageTest, InternetAddressesLoseTheirLeadingZeros) {
  struct Case {
    const char* typed;
    const char* sent;
  } cases[] = {{"192.168.001.010", "192.168.1.10"},
               {"010.020.030.001", "10.20.30.1"},
               {"10.200.01.00", "10.200.1.0"},
               {"127.0.0.1", "127.0.0.1"}};
  for (const auto& c : cases) EXPECT_EQ(TrimmedInternetAddress(c.typed), c.sent) << c.typed;
}

TEST_F(ConnectPageTest, ModemInitStringAndTheClockDialog) {
  TMainForm& f = StartOnCom3();
  struct Case {
    const char* typed;
    bool ok;
    const char* stored;
  } cases[] = {{"atz", true, "atz"}, {"Z", true, "AT"}, {"ATQ0", false, "AT"}};
  for (const auto& c : cases) {
    modal.Queue([&](vcl::TForm& dialog) {
      auto* edit = vcl::testing::Find<vcl::TEdit>(&dialog, "ModemInitEdit");
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->Text(), f.ModemInit);  // the dialog shows the current string
      edit->SetText(c.typed);
      vcl::testing::Find<vcl::TButton>(&dialog, c.ok ? "ModemInitStringOkBtn" : "ModemInitStringCancelBtn")->Click();
    });
    f.ModemAdvancedBtn->Click();
    EXPECT_EQ(f.ModemInit, c.stored) << c.typed;
  }
  ASSERT_NE(SystemTimeForm, nullptr);
  modal.QueueResult(platform::mrCancel);
  f.SysTimeBtn->Click();
  EXPECT_EQ(modal.LastForm(), "SystemTimeForm");
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(ConnectPageTest, TheWirelessButtonShowsTheCellularModulesWhileTheEngineFormStaysHidden) {
  TMainForm& f = StartOnCom3();
  TWirelessForm* dialog = WirelessForm;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->parentWidget(), &f);
  f.FormActivate(&f);
  EXPECT_EQ(WirelessForm, dialog) << "made once, by the first activation or the first use";
  unit_.SetModule(6, 33, 1, 0, 7, 1, 0);
  unit_.SetModuleTexts(6, "MIN: 6135551234 MDN: 6135551234", "");
  modal.Queue([&](vcl::TForm& shown) {
    EXPECT_EQ(&shown, dialog);
    EXPECT_TRUE(TickUntil([] { return !PgmForm->TimeSliceTimer.Enabled(); }));
    EXPECT_FALSE(PgmForm->isVisible());
    EXPECT_EQ(dialog->ModuleName->Caption(), "M7340-W2 Status  (address 6)");
    EXPECT_EQ(dialog->MinEdit->Text(), "6135551234");
    EXPECT_TRUE(dialog->WriteBtn->Enabled());
    dialog->ExitBtn->Click();
  });
  f.WirelessConfigBtn->Click();
  EXPECT_EQ(modal.LastForm(), "WirelessForm");
  EXPECT_EQ(modal.Unanswered(), 0);

  // Over the Internet connection the MIN and MDN are not written.
  Choose(f.PortSelectBox, 20);
  ASSERT_TRUE(f.InternetGroupBox->Visible());
  EXPECT_TRUE(f.ConnectionBoxShown());
  dialog->MinEdit->SetText("7005550000");
  EXPECT_FALSE(dialog->WriteBtn->Enabled());
}

// ---- the port list ----

TEST_F(ConnectPageTest, PortListOffersComPortsInternetAndModemAndMarksTheUsbUnit) {
  TMainForm& f = StartOnCom3();
  ASSERT_EQ(f.PortSelectBox->Items().Count(), 22);
  EXPECT_EQ(f.PortSelectBox->Items()[0], "COM 1");
  EXPECT_EQ(f.PortSelectBox->Items()[19], "COM 20");
  EXPECT_EQ(f.PortSelectBox->Items()[20], "Internet");
  EXPECT_EQ(f.PortSelectBox->Items()[21], "Modem");

  int usb = 4;
  f.Usb.FindUnitComPort = [&] { return usb; };
  f.USBCheckTimerTimer(f.USBCheckTimer);
  EXPECT_EQ(f.PortSelectBox->Items()[3], "COM 4 (USB)");
  EXPECT_EQ(f.UsbComPort, 4);
  Choose(f.PortSelectBox, 3);
  EXPECT_EQ(f.SerialPortNumber, 4);
  usb = 0;  // unplugged while chosen
  f.USBCheckTimerTimer(f.USBCheckTimer);
  EXPECT_EQ(f.PortSelectBox->Items()[3], "COM 4 (lost)");
  EXPECT_EQ(f.PortSelectBox->ItemIndex(), 3);

  usb = 27;  // above COM 20: an extra line
  f.USBCheckTimerTimer(f.USBCheckTimer);
  ASSERT_EQ(f.PortSelectBox->Items().Count(), 23);
  EXPECT_EQ(f.PortSelectBox->Items()[22], "COM 27 (USB)");
  EXPECT_EQ(f.UsbLineListed, 1);
  Choose(f.PortSelectBox, 22);
  EXPECT_EQ(f.SerialPortNumber, 27);
  // Back on the connect page later, the choice is found again.
  f.ConnectPageBtnClick(f.ConnectPageBtn);
  EXPECT_EQ(f.PortSelectBox->ItemIndex(), 22);
}

// The real USB search on a fake sysfs tree: the unit's bridge in the new
// configuration with its tty ttyUSB2, whose device node is the simulated
// unit's pseudo-terminal.
TEST_F(ConnectPageTest, TheUnitFoundOnUsbIsListedAndOpenedByAnOperation) {
  const std::string devices = Path("usb/sys/bus/usb/devices/");
  WriteFile(devices + "1-4/idVendor", "10c4\n");
  WriteFile(devices + "1-4/idProduct", "ea60\n");
  WriteFile(devices + "1-4/serial", "KQ40\n");
  WriteFile(devices + "1-4/product", "Silicon Laboratories CP210x USB to UART Bridge\n");
  QDir().mkpath(QString::fromStdString(devices + "1-4:1.0/ttyUSB2/tty/ttyUSB2"));
  QDir().mkpath(QString::fromStdString(Path("usb/dev")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(unit_.DevicePath()), QString::fromStdString(Path("usb/dev/ttyUSB2"))));
  platform::SetComPortPath(3, "");  // only the USB port leads to the unit

  TMainForm& f = Start();
  PgmForm->TimeSliceTimer.SetAutomatic(false);
  f.USBCheckTimer->SetEnabled(false);
  TUsbSearch* search = UsbSearch;
  TUSBDetails* details = USBDetails;
  ASSERT_TRUE(search && details);
  EXPECT_EQ(search->parentWidget(), &f);
  // Activated again when a dialog it opened closes, and by the handler.
  modal.Queue([](vcl::TForm& clock) { clock.Close(); });
  f.SysTimeBtnClick(f.SysTimeBtn);
  for (int i = 0; i < 3; ++i) f.FormActivate(&f);
  EXPECT_EQ(UsbSearch, search);
  EXPECT_EQ(USBDetails, details);
  int searchForms = 0, detailsForms = 0;
  for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    searchForms += dynamic_cast<TUsbSearch*>(w) != nullptr;
    detailsForms += dynamic_cast<TUSBDetails*>(w) != nullptr;
  }
  EXPECT_EQ(searchForms, 1);
  EXPECT_EQ(detailsForms, 1);
  EXPECT_EQ(f.WindowsVersion & 0x8000, 0x8000);

  f.ConnectPageBtnClick(f.ConnectPageBtn);
  f.USBCheckTimerTimer(f.USBCheckTimer);
  ASSERT_EQ(f.PortSelectBox->Items().Count(), 23);
  EXPECT_EQ(f.PortSelectBox->Items()[22], "COM 23 (USB)");
  EXPECT_EQ(f.UsbLineListed, 1);
  EXPECT_EQ(f.UsbProductId, 0xEA60);
  EXPECT_STREQ(f.UsbSerialNumber, "KQ40");
  EXPECT_EQ(modal.Shown(), 1);  // the clock only: the unit is up to date, no search form
  Choose(f.PortSelectBox, 22);
  EXPECT_EQ(f.SerialPortNumber, 23);

  unit_.SetModuleTexts(0, "Running", "");
  QueueRunToEnd();
  f.SysInfoStartBtn->Click();
  EXPECT_EQ(f.MonitorDataGrid->Cells(1, 1), " M1");
  EXPECT_EQ(SerialPort->DevicePath(), Path("usb/dev/ttyUSB2"));
}

TEST_F(ConnectPageTest, AStoredUsbPortWithNoUnitFallsBackToCom1) {
  WriteSettings("[Ports]\nSerialPortNumber=27\n");
  TMainForm& f = Start();
  f.USBCheckTimer->SetEnabled(false);
  EXPECT_EQ(f.SerialPortNumber, 27);
  f.ConnectPageBtnClick(f.ConnectPageBtn);
  EXPECT_EQ(f.PortSelectBox->ItemIndex(), 0);
  EXPECT_EQ(f.SerialPortNumber, 1);
}

TEST_F(ConnectPageTest, TheModemBoxAndTheVocabularyOverTheModem) {
  TMainForm& f = StartOnCom3();
  Choose(f.PortSelectBox, kModemItem);
  EXPECT_TRUE(f.ModemGroupBox->Visible());
  EXPECT_FALSE(f.InternetGroupBox->Visible());
  EXPECT_FALSE(f.SysInfoStartBtn->isEnabled());
  Choose(f.ModemCommPort, 6);
  EXPECT_EQ(f.ModemPort, "\\\\.\\COM7");
  // Connected by modem, the vocabulary is sent only with the factory file.
  PgmForm->ModemConnected = 1;
  f.ConnectionStateChanged(csModemConnected);
  EXPECT_TRUE(f.SysInfoStartBtn->isEnabled());
  EXPECT_FALSE(f.WriteVocabBtn->isEnabled());
  WriteFile(Path("program/serial40.cfg"), "factory");
  f.EnableUnitOperations(true);
  EXPECT_TRUE(f.WriteVocabBtn->isEnabled());
  PgmForm->ModemConnected = 0;
}

// ---- system information and the monitor ----

TEST_F(ConnectPageTest, SystemInformationFillsTheModuleGrid) {
  TMainForm& f = StartOnCom3();
  unit_.SetMainFirmware(1, 9);
  unit_.SetModule(2, 33, 1, 0, 42, 2, 10);  // a W2 where the database has a T1
  unit_.SetModuleTexts(0, "Running", "Battery low");
  unit_.SetModuleTexts(2, "", "");
  table::Module(2).SetModuleType(ModuleTypes::T1);
  std::string caption;
  QueueRunToEnd(&caption);
  f.SysInfoStartBtn->Click();
  EXPECT_EQ(caption, "Read File");
  EXPECT_EQ(f.SerialResultsBox->Caption(), "Connected Modules");
  EXPECT_EQ(f.MonitorDataGrid->Cells(1, 1), " M1");
  EXPECT_EQ(f.MonitorDataGrid->Cells(1, 3), " W2");
  EXPECT_EQ(f.MonitorDataGrid->Cells(5, 1), "Running");
  EXPECT_EQ(FirmwareInfo[0]->ErrorText, "Battery low");
  EXPECT_TRUE(f.WriteConfigBtn->isEnabled());  // given back at the end

  // The status cell draws the error text in red above the status text.
  f.MonitorDataGrid->resize(1400, 500);
  QImage image = f.MonitorDataGrid->grab().toImage();
  const QRect cell = f.MonitorDataGrid->CellRect(5, 1).ToQRect();
  bool red = false;
  for (int y = cell.top(); y < cell.top() + f.MonitorDataGrid->DefaultRowHeight(); ++y)
    for (int x = cell.left(); x < cell.left() + 80; ++x) {
      const QColor c = image.pixelColor(x, y);
      red = red || (c.red() > 150 && c.green() < 80 && c.blue() < 80);
    }
  EXPECT_TRUE(red);
  EXPECT_EQ(StatusCellLines(" Battery low\nCheck supply \n"), (std::vector<std::string>{" Battery low", " Check supply"}));
  EXPECT_EQ(StatusCellLines(std::string(200, 'x')).front().size(), 129u);
}

TEST_F(ConnectPageTest, MonitorShowsTheBlockAndFollowsBlockChanges) {
  TMainForm& f = StartOnCom3();
  unit_.SetMainFirmware(1, 8);
  AlarmDbaseObject& door = table::Point(80);
  door.SetType(PointTypes::DigitalInput, 80, 0);
  door.Name = "Door";
  door.GroupEnable = 1;
  door.Encode(&f.Changed);
  door.Decode();
  uint8_t values[128] = {};
  values[2] = 16;  // alarming
  unit_.SetPointValues(5, values);

  f.MenuMonitorClick(f.MenuMonitor);
  EXPECT_TRUE(f.MonitorGroupBox->Visible());
  EXPECT_EQ(f.MonitorDataGrid->Cells(0, 0), " Num");
  f.MonitorStartBtn->Click();
  Choose(f.MonitorBlockBox, "Block 5");
  EXPECT_EQ(PgmForm->MonitorBlock, 5);
  EXPECT_EQ(PgmForm->MonitorBlockChanged, 1);
  ASSERT_TRUE(TickUntil([&] {
    if (PgmForm->State == 81) clock_.Advance(501);
    return f.MonitorDataGrid->Cells(0, 1) == " 5-1";
  }));
  EXPECT_EQ(f.MonitorDataGrid->Cells(4, 1), " Alarming");
  // While it runs only the monitor's button stays usable.
  EXPECT_TRUE(f.MonitorStartBtn->isEnabled());
  EXPECT_FALSE(f.WriteConfigBtn->isEnabled());
  EXPECT_FALSE(f.OpenToolButton->isEnabled());

  // The alarming row is drawn white on red.
  EXPECT_EQ(MonitorRowColours(" Alarming").brush, vcl::clRed);
  EXPECT_EQ(MonitorRowColours(" Acked - Hi").brush, vcl::RGB(255, 255, 128));
  EXPECT_EQ(MonitorRowColours(" Invalid").font, vcl::clYellow);
  EXPECT_EQ(MonitorRowColours(" Idle").brush, vcl::clBtnFace);
  QImage image = f.MonitorDataGrid->grab().toImage();
  const QRect name = f.MonitorDataGrid->CellRect(1, 1).ToQRect();
  EXPECT_EQ(image.pixelColor(name.right() - 3, name.bottom() - 3), QColor(Qt::red));

  f.MonitorStartBtn->Click();  // Stop
  ASSERT_TRUE(TickUntil([&] {
    if (PgmForm->State == 81) clock_.Advance(501);
    return !PgmForm->MonitorArmed;
  }));
  EXPECT_EQ(f.MonitorStartBtn->Caption(), "Start");
  EXPECT_TRUE(f.WriteConfigBtn->isEnabled());
  EXPECT_FALSE(PgmForm->SerialPortOpen);
}

}  // namespace
