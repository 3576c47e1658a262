// The Program view in the started editor: the port box and its rebuilds,
// the USB watch's ticks and the status icons, the display rules (monitor
// colours, indicator lights), and the operation buttons against the
// simulated unit on a pseudo-terminal, with the controls locked while an
// operation runs and unlocked after it.
#include <chrono>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/unitcomm/CellStatus.h"
#include "rb7/unitcomm/FlashEngine.h"
#include "rb7/unitcomm/Pgm.h"
#include "tests/bench/rb7_unit/SimulatedRb7Unit.h"
#include "tests/rb7/shell/Rb7ShellFixture.h"

namespace {

using rb7::TFrameConnect;
using rb7::TMainForm;

class ProgramViewTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
    UsbOpenFailed = 0;
    rb7::FirmwareTransferActive = 0;
    rb7::FirstUsbScanDone = 0;
    // The serial port, as the program entry makes it.
    rb7::PgmUnitStartup();
  }
  void TearDown() override {
    if (form) {
      form->USBCheckTimer->SetEnabled(false);
      if (rb7::PgmForm) rb7::PgmForm->ClosePortOnExit();
    }
    Rb7ShellTest::TearDown();
    rb7::PgmUnitShutdown();
    unit.reset();
    platform::ClearComPortPaths();
    platform::SetClock(nullptr);
    rb7::UnitUsbPort = 0;
    rb7::UsbScanPending = 0;
    UsbOpenFailed = 0;
  }

  // The editor started with its timers in the test's hands: the USB check
  // and the flashing timer are called directly, the engine's ticks too.
  TMainForm& StartEditor() {
    TMainForm& f = Start();
    f.USBCheckTimer->SetEnabled(false);
    f.FlashingTimer->SetEnabled(false);
    f.ConnectViewFrame->LedDisplayTimer->SetEnabled(false);
    rb7::PgmForm->TimeSliceTimer.SetAutomatic(false);
    return f;
  }
  TFrameConnect& View() { return *form->ConnectViewFrame; }

  std::vector<std::string> PortItems() {
    std::vector<std::string> out;
    vcl::TStrings& items = View().PortSelectBox->Items();
    for (int i = 0; i < items.Count(); ++i) out.push_back(items[i]);
    return out;
  }
  // The twenty COM lines with markers at the numbers given.
  static std::vector<std::string> Lines(std::vector<std::pair<int, const char*>> marks,
                                        const std::string& extra = "") {
    std::vector<std::string> out;
    for (int n = 1; n <= 20; ++n) {
      std::string line = "COM " + std::to_string(n);
      for (const auto& [at, mark] : marks)
        if (at == n) line += mark;
      out.push_back(line);
    }
    if (!extra.empty()) out.push_back(extra);
    return out;
  }

  // ---- the engine against the simulated unit ----
  void StartUnit(int com = 3) {
    unit = std::make_unique<bench::SimulatedRb7Unit>();
    ASSERT_TRUE(unit->StartPty());
    platform::SetComPortPath(com, unit->DevicePath());
    platform::SetClock(&clock);
    form->SerialPortNumber = com;
    View().PortSelectBox->SetItemIndex(com - 1);
    // No USB scan is due (the activation left one pending).
    rb7::UsbScanPending = 0;
  }
  // Engine ticks until cond holds, bounded in real time. The fake clock
  // stands still while the engine moves on; once its state has stood for
  // 50 ticks (a reply would have come) it moves 100 ms, so that the
  // engine's pauses and time-outs pass.
  bool TickUntil(const std::function<bool()>& cond, int boundMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    uint32_t state = rb7::PgmForm->MachineState.Value();
    int still = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (cond()) return true;
      rb7::PgmForm->TimeSliceTimerTimer();
      vcl::testing::ProcessEvents();
      const uint32_t now = rb7::PgmForm->MachineState.Value();
      const bool busy = rb7::ReplyReady.load() != 0 || (rb7::SerialPort && rb7::SerialPort->Sending != 0);
      if (now != state || busy) {
        state = now;
        still = 0;
      } else if (++still >= 50) {
        clock.Advance(100);
        still = 0;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }
  bool Running() const { return rb7::PgmForm->TimeSliceTimer.Enabled(); }
  bool RunToEnd() {
    return TickUntil([&] { return !Running(); });
  }
  // The controls an operation locks: the view's and the main window's.
  std::vector<vcl::TControl*> Locked() {
    TFrameConnect& v = View();
    TMainForm& f = *form;
    return {v.ReadConfigBtn,   v.WriteConfigBtn,   v.MonitorStartBtn,   v.WriteVocabBtn,     v.ReadVoiceBtn,
            v.WriteVoiceBtn,   v.ReadEventLogBtn,  v.EraseEventLogBtn,  v.SaveEventLogBtn,   v.WirelessConfigBtn,
            v.ClockReadBtn,    v.ClockWriteBtn,    v.ClockInitBtn,      v.PortSelectBox,     f.AlarmPageBtn,
            f.ActivitiesPageBtn, f.ConnectPageBtn, f.RelayPageBtn,      f.SystemPageBtn,     f.ReportPageBtn};
  }
  bool AllEnabled(bool on) {
    for (vcl::TControl* c : Locked())
      if (c->Enabled() != on) return false;
    for (vcl::TMenuItem* m : {form->MenuFile, form->MenuHardware, form->MenuOperation, form->MenuConnect})
      if (m->Enabled() != on) return false;
    return true;
  }
  // Shows the Program view and lets its device-status read end.
  void ShowProgramView() {
    form->ConnectPageBtnClick(form.get());
    ASSERT_TRUE(RunToEnd());
  }

  platform::FakeClock clock;
  std::unique_ptr<bench::SimulatedRb7Unit> unit;
};

// ---------------------------------------------------------------------------
// Display rules

TEST(ProgramViewRules, MonitorRowColoursFollowTheStatusText) {
  struct Case {
    const char* status;
    vcl::TColor brush, font;
  };
  const vcl::TColor lightYellow = vcl::RGB(247, 255, 79);
  const Case inputs[] = {
      {" Alarming - Hi", vcl::clRed, vcl::clWhite},  {" Alarming", vcl::clRed, vcl::clWhite},
      {" Acked - Lo", lightYellow, vcl::clBlack},    {" Invalid", vcl::RGB(128, 128, 128), vcl::clYellow},
      {" Idle", vcl::clBtnFace, vcl::clWindowText}, {" disabled", vcl::clBtnFace, vcl::clWindowText},
      {"", vcl::clBtnFace, vcl::clWindowText},
  };
  for (const Case& c : inputs) {
    SCOPED_TRACE(c.status);
    EXPECT_EQ(rb7::InputCellColours(c.status).brush, c.brush);
    EXPECT_EQ(rb7::InputCellColours(c.status).font, c.font);
  }
  EXPECT_EQ(rb7::OutputCellColours(" On").brush, lightYellow);
  EXPECT_EQ(rb7::OutputCellColours(" On").font, vcl::clWindowText);
  EXPECT_EQ(rb7::OutputCellColours(" Off").brush, vcl::clBtnFace);
}

TEST(ProgramViewRules, IndicatorLightsAnimateByPattern) {
  using vcl::clBlack;
  using vcl::clLime;
  using vcl::clRed;
  using vcl::clYellow;
  struct Case {
    int item, t;
    vcl::TColor run, phone;
    std::array<vcl::TColor, 4> signal;
  };
  const Case cases[] = {
      {-1, 0, clBlack, clBlack, {clBlack, clBlack, clBlack, clBlack}},
      {13, 0, clBlack, clBlack, {clBlack, clBlack, clBlack, clBlack}},
      // The low-power Run light: one tick in eight.
      {0, 0, clLime, clBlack, {clBlack, clBlack, clBlack, clBlack}},
      {0, 1, clBlack, clBlack, {clBlack, clBlack, clBlack, clBlack}},
      {0, 8, clLime, clBlack, {clBlack, clBlack, clBlack, clBlack}},
      // The running red light of a hardware failure.
      {1, 0, clLime, clRed, {clRed, clBlack, clBlack, clBlack}},
      {1, 10, clBlack, clRed, {clBlack, clRed, clBlack, clBlack}},
      {1, 31, clBlack, clRed, {clBlack, clBlack, clBlack, clRed}},
      {2, 1, clLime, clBlack, {clYellow, clYellow, clYellow, clBlack}},
      {3, 2, clBlack, clRed, {clYellow, clYellow, clYellow, clYellow}},
      {4, 0, clLime, clRed, {clRed, clRed, clRed, clRed}},
      {4, 2, clBlack, clRed, {clBlack, clBlack, clBlack, clBlack}},
      {5, 3, clBlack, clBlack, {clYellow, clYellow, clYellow, clYellow}},
      {6, 0, clLime, clLime, {clLime, clLime, clLime, clBlack}},
      {7, 2, clBlack, clBlack, {clLime, clLime, clLime, clBlack}},
      {8, 2, clBlack, clYellow, {clLime, clLime, clLime, clBlack}},
      {9, 5, clLime, clLime, {clLime, clLime, clLime, clBlack}},
      {10, 1, clLime, clLime, {clLime, clLime, clLime, clBlack}},
      {12, 2, clBlack, clRed, {clLime, clLime, clLime, clBlack}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " at " + std::to_string(c.t));
    const rb7::LedColours l = rb7::LedColoursAt(c.item, c.t);
    EXPECT_EQ(l.run, c.run);
    EXPECT_EQ(l.phone, c.phone);
    EXPECT_EQ(l.signal, c.signal);
  }
}

// ---------------------------------------------------------------------------
// The view's own controls

TEST_F(ProgramViewTest, TheViewStartsWithItsPagesAndDescription) {
  StartEditor();
  TFrameConnect& v = View();
  EXPECT_EQ(v.ConnectPageControl->ActivePage(), v.ProgramTabSheet);
  EXPECT_FALSE(v.AdvancedTabSheet->TabVisible());
  EXPECT_EQ(v.EventSelectBox->ItemIndex(), 0);
  EXPECT_EQ(v.EventSelectBox->Items().Count(), 4);
  EXPECT_EQ(v.LedText->Caption(), rb7::LedPatternDescription(-1));
  EXPECT_FALSE(v.WriteMinBtn->Enabled());
  EXPECT_FALSE(v.TimeOfDayTimer->Enabled());
  EXPECT_TRUE(v.LedDisplayTimer->Interval() == 125);
  // Both progress bars stay hidden until an operation shows them.
  EXPECT_FALSE(v.XferProgressBar->Visible());
  EXPECT_FALSE(v.WriteProgress->Visible());
  // The engine's log goes to the list box.
  rb7::PgmForm->AddLogLine("hello");
  ASSERT_EQ(v.LogListBox->Items().Count(), 1);
  EXPECT_NE(v.LogListBox->Items()[0].find("hello"), std::string::npos);
}

TEST_F(ProgramViewTest, ChoosingAPatternShowsItsDescriptionAndTheLightsFollow) {
  StartEditor();
  TFrameConnect& v = View();
  v.LedPattern->SetItemIndex(4);
  v.LedPatternClick(v.LedPattern);
  EXPECT_EQ(v.LedText->Caption(), "Wireless signal cannot be found.");
  // The engine chooses the item the unit reports: the description follows.
  static_cast<rb7::ProgramView&>(v).LedPattern.ItemIndex = 9;
  EXPECT_EQ(v.LedText->Caption(), "Signal strength is indicated by the SIGNAL LEDs.");
  v.LedPreviewTick = 31;
  v.LedDisplayTimerTimer(v.LedDisplayTimer);  // t = 0
  EXPECT_EQ(v.LedPreviewTick, 0);
  EXPECT_EQ(v.LedRun->Brush().Color, vcl::clLime);
  EXPECT_EQ(v.LedPhone->Brush().Color, vcl::clLime);
  EXPECT_EQ(v.LedRssi4->Brush().Color, vcl::clBlack);
  v.LedDisplayTimerTimer(v.LedDisplayTimer);
  v.LedDisplayTimerTimer(v.LedDisplayTimer);  // t = 2: flashing lights off
  EXPECT_EQ(v.LedRun->Brush().Color, vcl::clBlack);
}

TEST_F(ProgramViewTest, MinAndMdnEnableWriteOnlyWhileTypedWithTenDigitsEach) {
  StartEditor();
  form->ConnectPageBtnClick(form.get());
  TFrameConnect& v = View();
  v.ConnectPageControl->SetActivePage(v.CellphoneTabSheet);
  v.PhoneNumPanel->Show();
  vcl::testing::ShowForm(*form);
  // Set by code (as the engine does): the button stays as it is.
  v.CellMinEdit->SetText("6045550123");
  v.CellMdnEdit->SetText("6045550199");
  EXPECT_FALSE(v.WriteMinBtn->Enabled());
  vcl::testing::Retype(v.CellMinEdit, "604555012");
  EXPECT_FALSE(v.WriteMinBtn->Enabled());
  vcl::testing::Retype(v.CellMinEdit, "6045550123");
  EXPECT_TRUE(v.WriteMinBtn->Enabled());
  vcl::testing::Retype(v.CellMdnEdit, "60455501");
  EXPECT_FALSE(v.WriteMinBtn->Enabled());
}

TEST_F(ProgramViewTest, TheClockFollowsThePcUntilEditedAndPcTimeRestartsIt) {
  platform::SetClock(&clock);
  clock.SetLocalTime(platform::LocalTime{2030, 5, 6, 7, 8, 9, 0, 2});
  StartEditor();
  TFrameConnect& v = View();
  v.ConnectPageControl->SetActivePageIndex(v.ClockTabSheet->PageIndex());
  v.ClockTabSheetEnter(v.ClockTabSheet);
  EXPECT_TRUE(v.TimeOfDayTimer->Enabled());
  const double start = platform::EncodeDate(2030, 5, 6) + platform::EncodeTime(7, 8, 9, 0);
  EXPECT_NEAR(v.SysTime->DateTime(), start, 1e-6);
  v.TimeOfDayTimerTimer(v.TimeOfDayTimer);
  EXPECT_NEAR(v.SysTime->DateTime(), start + 1.0 / 86400, 1e-6);
  // The user changes the date: the timer leaves the pickers alone.
  v.SysDateChange(v.SysDate);
  EXPECT_TRUE(v.ClockEdited);
  v.TimeOfDayTimerTimer(v.TimeOfDayTimer);
  EXPECT_NEAR(v.SysTime->DateTime(), start + 1.0 / 86400, 1e-6);
  v.ClockInitBtnClick(v.ClockInitBtn);
  EXPECT_FALSE(v.ClockEdited);
  v.TimeOfDayTimerTimer(v.TimeOfDayTimer);
  EXPECT_NEAR(v.SysTime->DateTime(), start + 1.0 / 86400, 1e-6);
}

// ---------------------------------------------------------------------------
// The port list

TEST_F(ProgramViewTest, PortListRebuildsMarkTheUnitsPortsAndKeepAValidChoice) {
  StartEditor();
  TFrameConnect& v = View();
  struct Case {
    const char* name;
    int usb, lost, portNumber, sel, mode;
    std::vector<std::string> items;
    int selected, portAfter, lostAfter;
  };
  const Case cases[] = {
      {"nothing on USB, restored", 0, 0, 7, 2, 1, Lines({}), 6, 7, 0},
      {"unit on COM 5", 5, 5, 5, 4, 1, Lines({{5, " (USB)"}}), 4, 5, 5},
      {"unit on COM 23, restored", 23, 23, 23, 0, 1, Lines({}, "COM 23 (USB)"), 20, 23, 23},
      {"unit on COM 23, chosen", 23, 23, 3, 20, 0, Lines({}, "COM 23 (USB)"), 20, 23, 23},
      {"unit on COM 23, COM 4 chosen", 23, 23, 23, 3, 0, Lines({}, "COM 23 (USB)"), 3, 4, 23},
      {"COM 5 lost, restored", 0, 5, 5, 4, 1, Lines({{5, " (lost)"}}), 4, 5, 5},
      {"COM 5 lost, COM 5 kept", 0, 5, 5, 4, 0, Lines({{5, " (lost)"}}), 4, 5, 5},
      {"COM 5 lost, COM 2 chosen", 0, 5, 5, 1, 0, Lines({}), 1, 2, 0},
      {"COM 23 lost, restored", 0, 23, 23, 20, 1, Lines({}, "COM 23 (lost)"), 20, 23, 23},
      {"COM 23 lost, kept", 0, 23, 23, 20, 0, Lines({}, "COM 23 (lost)"), 20, 23, 23},
      {"COM 23 lost, COM 9 chosen", 0, 23, 23, 8, 0, Lines({}), 8, 9, 0},
      // No port chosen yet (a first start) selects no line.
      {"no port, restored", 0, 0, 0, 2, 1, Lines({}), -1, 0, 0},
      {"no port, unit on COM 23, restored", 23, 23, 0, 0, 1, Lines({}, "COM 23 (USB)"), -1, 0, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box as the previous rebuild left it: an extra line while a port
    // above 20 was known.
    v.PortSelectBox->Items().Clear();
    for (const std::string& line : Lines({}, c.sel == 20 ? "COM 23" : "")) v.PortSelectBox->Items().Add(line);
    v.PortSelectBox->SetItemIndex(c.sel);
    rb7::UnitUsbPort = c.usb;
    form->LostUsbPort = c.lost;
    form->SerialPortNumber = c.portNumber;
    v.RebuildPortList(c.mode);
    EXPECT_EQ(PortItems(), c.items);
    EXPECT_EQ(v.PortSelectBox->ItemIndex(), c.selected);
    EXPECT_EQ(form->SerialPortNumber, c.portAfter);
    EXPECT_EQ(form->LostUsbPort, c.lostAfter);
  }
}

TEST_F(ProgramViewTest, ChoosingAPortStoresItAndRebuilds) {
  StartEditor();
  TFrameConnect& v = View();
  form->ConnectPageBtnClick(form.get());
  rb7::UnitUsbPort = 23;
  form->LostUsbPort = 23;
  v.RebuildPortList(1);
  form->PortListChanged = 0;
  vcl::testing::Choose(v.PortSelectBox, 20);
  EXPECT_EQ(v.PortIndex, 20);
  EXPECT_EQ(form->SerialPortNumber, 23);
  EXPECT_EQ(form->PortListChanged, 1);
  EXPECT_EQ(v.PortSelectBox->Items()[20], "COM 23 (USB)");
}

// ---------------------------------------------------------------------------
// The USB watch and the status icons

TEST_F(ProgramViewTest, UsbCheckScansOnItsCountdownsAndMarksThePorts) {
  TMainForm& f = StartEditor();
  int found = 0, scans = 0;
  f.Usb.FindUnitComPort = [&] {
    ++scans;
    return found;
  };
  // From the activation: countdown 2, a scan pending. The first scan comes
  // when the countdown reloads with 50.
  f.SerialPortNumber = 23;  // the settings named COM 23; the unit is on COM 4
  found = 4;
  f.USBCheckTimerTimer(&f);
  EXPECT_EQ(scans, 0);
  f.USBCheckTimerTimer(&f);
  ASSERT_EQ(scans, 1);
  EXPECT_EQ(f.SerialPortNumber, 1);
  EXPECT_EQ(rb7::FirstUsbScanDone, 1);
  EXPECT_EQ(rb7::UnitUsbPort, 4);
  EXPECT_EQ(f.PortListChanged, 1);
  EXPECT_EQ(View().PortSelectBox->Items()[3], "COM 4 (USB)");
  EXPECT_EQ(rb7::UsbScanPending, 0);
  // Then a scan at 10 (40 ticks on) and at 50 (10 more).
  struct Step {
    int ticks, scansAfter;
  };
  for (const Step& s : {Step{39, 1}, Step{1, 2}, Step{9, 2}, Step{1, 3}}) {
    for (int i = 0; i < s.ticks; ++i) f.USBCheckTimerTimer(&f);
    EXPECT_EQ(scans, s.scansAfter);
  }
  // Later scans never reset a port above 20.
  f.SerialPortNumber = 23;
  for (int i = 0; i < 50; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(f.SerialPortNumber, 23);

  // Unplugged: the device change leads to a scan 6 ticks on; COM 4 is lost.
  found = 0;
  const int before = scans;
  rb7::TMsg msg{rb7::WM_DEVICECHANGE};
  bool handled = false;
  f.AppMessage(msg, handled);
  EXPECT_TRUE(handled);
  for (int i = 0; i < 5; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(scans, before);
  EXPECT_EQ(rb7::UsbScanPending, 1);
  // A device change while the scan is pending is passed on.
  handled = false;
  f.AppMessage(msg, handled);
  EXPECT_FALSE(handled);
  f.USBCheckTimerTimer(&f);
  EXPECT_EQ(scans, before + 1);
  EXPECT_EQ(View().PortSelectBox->Items()[3], "COM 4 (lost)");
  EXPECT_EQ(f.DeviceChanged, 0);
}

TEST_F(ProgramViewTest, UsbCheckHoldsOffWhileThePortIsBusy) {
  TMainForm& f = StartEditor();
  StartUnit();  // a device for the port the engine uses
  int scans = 0;
  f.Usb.FindUnitComPort = [&] {
    ++scans;
    return 4;
  };
  auto openPort = [&](bool on) {
    if (on) ASSERT_EQ(rb7::SerialPort->Open(unit->DevicePath().c_str(), 57600, 0, 8, false), 0);
    else rb7::SerialPort->Close();
  };
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
    bool scansGoOn;  // only the device status poll waits
  };
  const Case cases[] = {
      {"the serial port open", openPort, false},
      {"a firmware transfer", [](bool on) { rb7::FirmwareTransferActive = on ? 1 : 0; }, true},
      {"a USB device update", [&](bool on) { f.UsbUpdateRunning = on ? 1 : 0; }, false},
      {"the hold after an update", [&](bool on) { f.UsbScanHoldTicks = on ? 200 : 0; }, false},
      {"a USB port not answering", [](bool on) { UsbOpenFailed = on ? 1 : 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scans = 0;
    rb7::PgmForm->DeviceStatusArmed = 0;
    c.hold(true);
    for (int i = 0; i < 120; ++i) f.USBCheckTimerTimer(&f);
    EXPECT_EQ(scans > 0, c.scansGoOn);
    EXPECT_EQ(rb7::PgmForm->DeviceStatusArmed, 0);
    c.hold(false);
    scans = 0;
    for (int i = 0; i < 60; ++i) f.USBCheckTimerTimer(&f);
    EXPECT_GT(scans, 0);
    EXPECT_EQ(rb7::PgmForm->DeviceStatusArmed, 1);
  }
  // The hold after an update lasts its ticks.
  scans = 0;
  f.UsbScanHoldTicks = 40;
  f.UsbScanCountdown = 1;
  for (int i = 0; i < 40; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(scans, 0);
  f.USBCheckTimerTimer(&f);
  EXPECT_EQ(scans, 1);
  // With the USB search form shown an open port is closed, and the check
  // goes on.
  f.Usb.SearchFormVisible = [] { return true; };
  openPort(true);
  f.USBCheckTimerTimer(&f);
  EXPECT_EQ(rb7::SerialPort->IsOpen.load(), 0);
  scans = 0;
  for (int i = 0; i < 60; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_GT(scans, 0);
}

TEST_F(ProgramViewTest, TheRebuildKeepsAValidSelectionWhenTheExtraLineGoes) {
  TMainForm& f = StartEditor();
  int found = 23;
  f.Usb.FindUnitComPort = [&] { return found; };
  for (int i = 0; i < 2; ++i) f.USBCheckTimerTimer(&f);
  ASSERT_EQ(View().PortSelectBox->Items().Count(), 21);
  View().PortSelectBox->SetItemIndex(20);
  f.SerialPortNumber = 23;
  // The unit goes and its port was never seen above 20 again: the
  // extra line stays as " (lost)", the choice with it.
  found = 0;
  for (int i = 0; i < 40; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(View().PortSelectBox->Items()[20], "COM 23 (lost)");
  EXPECT_EQ(View().PortSelectBox->ItemIndex(), 20);
  // Once nothing above 20 is remembered the line goes and the selection
  // falls back to COM 1 with the port.
  f.LostUsbPort = 0;
  f.UsbItemAdded = 1;
  for (int i = 0; i < 50; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(View().PortSelectBox->Items().Count(), 20);
  EXPECT_EQ(View().PortSelectBox->ItemIndex(), 0);
  EXPECT_EQ(f.SerialPortNumber, 1);
}

TEST_F(ProgramViewTest, ASavedPortAboveTwentyStaysWhenTheFirstScanFindsTheUnitThere) {
  TMainForm& f = StartEditor();
  // The settings chose the unit's port above 20: the box of 20 lines made
  // at the start selects none.
  f.SerialPortNumber = 23;
  View().PortSelectBox->SetItemIndex(-1);
  f.Usb.FindUnitComPort = [] { return 23; };
  for (int i = 0; i < 2; ++i) f.USBCheckTimerTimer(&f);  // first scan
  ASSERT_EQ(View().PortSelectBox->Items().Count(), 21);
  EXPECT_EQ(View().PortSelectBox->Items()[20], "COM 23 (USB)");
  EXPECT_EQ(f.SerialPortNumber, 23);
  View().RebuildPortList(1);
  EXPECT_EQ(View().PortSelectBox->ItemIndex(), 20);
  EXPECT_EQ(f.SerialPortNumber, 23);
}

TEST_F(ProgramViewTest, TheDeviceStatusIsPolledOnlyWhenNothingElseUsesTheUnit) {
  TMainForm& f = StartEditor();
  f.Usb.FindUnitComPort = [] { return 4; };
  for (int i = 0; i < 2; ++i) f.USBCheckTimerTimer(&f);  // first scan
  ASSERT_EQ(rb7::UnitUsbPort, 4);
  struct Case {
    const char* name;
    uint8_t* flag;
    bool polled;
  };
  const Case cases[] = {
      {"the Program view shown", &f.ProgramViewShown, false},
      {"the voice editor open", &f.VoiceEditorOpen, false},
      {"the firmware dialog open", &f.FirmwareDialogOpen, false},
      {"nothing", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.flag) *c.flag = 1;
    rb7::PgmForm->DeviceStatusArmed = 0;
    for (int i = 0; i < 35; ++i) f.USBCheckTimerTimer(&f);
    EXPECT_EQ(rb7::PgmForm->DeviceStatusArmed != 0, c.polled);
    if (c.flag) *c.flag = 0;
  }
  // Without a unit the status is dropped instead.
  f.Usb.FindUnitComPort = [] { return 0; };
  rb7::PgmForm->DeviceStatusArmed = 0;
  rb7::PgmForm->CellStatusValid = 1;
  for (int i = 0; i < 80; ++i) f.USBCheckTimerTimer(&f);
  EXPECT_EQ(rb7::PgmForm->DeviceStatusArmed, 0);
  EXPECT_EQ(rb7::PgmForm->CellStatusValid, 0);
}

TEST_F(ProgramViewTest, StatusIconsFlashHideWithTheViewsAndReturnToNoStatus) {
  TMainForm& f = StartEditor();
  rb7::CellStatusImages& images = f.CellImages();
  rb7::PgmForm->CellStatusValid = 1;
  images.CellRssiImage.Tag = 1;
  images.CellActivateImage.Tag = 1;
  f.RoamImage->Show();
  const QImage off = f.RssiImageList.Image(0), on = f.RssiImageList.Image(rb7::kRssiFlashImage);
  auto shows = [&](const QImage& image) { return f.CellRssiImage->Picture().copy(0, 0, 34, 22) == image; };
  f.FlashingTimerTimer(&f);
  const bool firstOn = f.CellActivateImage->Visible();
  EXPECT_TRUE(shows(firstOn ? on : off));
  f.FlashingTimerTimer(&f);
  EXPECT_NE(f.CellActivateImage->Visible(), firstOn);
  EXPECT_TRUE(shows(firstOn ? off : on));
  EXPECT_EQ(f.StatusIconsShown, 1);
  // The Program view hides the icons; leaving it brings them back.
  f.CellRssiImage->Show();
  f.RoamImage->Show();
  f.FlashingTimerTimer(&f);
  f.ProgramViewShown = 1;
  f.FlashingTimerTimer(&f);
  EXPECT_FALSE(f.CellRssiImage->Visible());
  EXPECT_FALSE(f.RoamImage->Visible());
  f.ProgramViewShown = 0;
  f.FlashingTimerTimer(&f);
  EXPECT_TRUE(f.CellRssiImage->Visible());
  // The status goes: image 16 once, the others hidden.
  rb7::PgmForm->CellStatusValid = 0;
  f.FlashingTimerTimer(&f);
  EXPECT_EQ(f.StatusIconsShown, 0);
  EXPECT_TRUE(shows(f.RssiImageList.Image(rb7::kRssiNoStatusImage)));
  EXPECT_FALSE(f.RoamImage->Visible());
  EXPECT_FALSE(f.CellActivateImage->Visible());
}

// ---------------------------------------------------------------------------
// Operations against the simulated unit

TEST_F(ProgramViewTest, ShowingTheViewReadsTheDeviceIntoItsPanel) {
  StartEditor();
  StartUnit();
  struct Case {
    uint8_t hwMajor, hwMinor, fwMajor, fwMinor;
    uint32_t serial;
    const char *hardware, *firmware, *serialText;
  };
  const Case cases[] = {{1, 5, 2, 10, 12345, "1.05", "2.10", "12345"}, {3, 0, 4, 9, 7, "3.00", "4.09", "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hardware);
    unit->SetHardware(bench::SimulatedRb7Unit::kUnitType, c.hwMajor, c.hwMinor, c.serial);
    unit->SetFirmwareVersion(c.fwMajor, c.fwMinor);
    ShowProgramView();
    EXPECT_EQ(View().SerialNoText->Caption(), c.serialText);
    EXPECT_EQ(View().HardwareText->Caption(), c.hardware);
    EXPECT_EQ(View().FirmwareText->Caption(), c.firmware);
    // The device status read locks nothing.
    EXPECT_TRUE(AllEnabled(true));
  }
}

TEST_F(ProgramViewTest, OperationButtonsLockTheControlsWhileTheOperationRuns) {
  StartEditor();
  StartUnit();
  ShowProgramView();
  TFrameConnect& v = View();
  unit->SetClockText("2024/08/27  19:56:30 Tuesday");
  unit->SetHardware(bench::SimulatedRb7Unit::kUnitType, 2, 0, 99);
  unit->SetCellular("6045550123", "6045550199", "12");
  unit->SetIndicators(0x08);
  unit->SetFlashCounts(3, 4);
  struct Case {
    const char* name;
    vcl::TButton* button;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"clock read", v.ClockReadBtn,
       [&] {
         EXPECT_NEAR(v.SysDate->DateTime(), platform::EncodeDate(2024, 8, 27), 1.0);
         EXPECT_FALSE(v.ClockEdited);
       }},
      {"cellular status", v.WirelessConfigBtn,
       [&] {
         EXPECT_EQ(rb7::PgmForm->CellMin, "6045550123");
         EXPECT_EQ(v.LedPattern->ItemIndex(), 8);
         EXPECT_EQ(v.LedText->Caption(), rb7::LedPatternDescription(8));
         EXPECT_TRUE(v.IndicatorPanel->Visible());
         EXPECT_FALSE(v.PhoneNumPanel->Visible());
       }},
      {"event log", v.ReadEventLogBtn, [&] {}},
      {"database read", v.ReadConfigBtn, [&] { EXPECT_FALSE(unit->PreparedKinds().empty()); }},
      {"flash counts", v.BadBlockBtn,
       [&] {
         EXPECT_EQ(v.CountBad->Caption(), "3");
         EXPECT_EQ(v.CountGarbage->Caption(), "4");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit->ClearFrames();
    c.button->OnClick(c.button);
    ASSERT_TRUE(TickUntil([&] { return AllEnabled(false); }));
    EXPECT_FALSE(v.WriteMinBtn->Enabled());
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_GT(unit->FrameCount(), 0u);
    EXPECT_EQ(v.CommLabel->Caption(), "connected");
    c.check();
  }
}

TEST_F(ProgramViewTest, EachButtonPreparesItsDisplaysBeforeTheOperationStarts) {
  StartEditor();
  TFrameConnect& v = View();
  struct Case {
    const char* name;
    vcl::TButton* button;
    int operationKind;  // what the armed machine moves, -1 none checked
    vcl::TColor back, fore;
    bool full, text;
  };
  const vcl::TColor face = vcl::clBtnFace, green = vcl::clGreen;
  const Case cases[] = {
      {"vocabulary", v.WriteVocabBtn, -1, face, green, false, true},
      {"voices out", v.WriteVoiceBtn, -1, face, green, false, true},
      {"database out", v.WriteConfigBtn, rb7::tkDatabase, face, green, false, false},
      {"voices in", v.ReadVoiceBtn, rb7::tkVoices, green, face, true, false},
      {"database in", v.ReadConfigBtn, rb7::tkDatabase, green, face, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->Changed = 0;
    prompts.Clear();
    // The confirmations the vocabulary and voice sends ask are refused.
    for (int i = 0; i < 3; ++i) prompts.QueueAnswer(platform::mrNo);
    prompts.QueueFile(std::nullopt);
    v.XferProgressBar->SetProgress(100);
    c.button->OnClick(c.button);
    EXPECT_EQ(v.XferProgressBar->BackColor(), c.back);
    EXPECT_EQ(v.XferProgressBar->ForeColor(), c.fore);
    EXPECT_EQ(v.XferProgressBar->Progress(), c.full ? v.XferProgressBar->MaxValue() : 0);
    EXPECT_EQ(v.XferProgressBar->isTextVisible(), c.text);
    if (c.operationKind >= 0) {
      EXPECT_EQ(rb7::PgmForm->OperationKind, c.operationKind);
    }
    rb7::PgmForm->AbortRequest = 1;
    rb7::PgmForm->SendArmed = rb7::PgmForm->ReceiveArmed = 0;
    rb7::PgmForm->TimeSliceTimer.SetEnabled(false);
  }
  // The event-log read starts a new listing; the bad-block test shows its
  // placeholders until the counts arrive.
  v.EventLogMemo->Lines().Add("old line");
  rb7::PgmForm->LastLogYear = 2024;
  v.ReadEventLogBtn->OnClick(v.ReadEventLogBtn);
  EXPECT_EQ(v.EventLogMemo->Lines().Count(), 0);
  EXPECT_EQ(rb7::PgmForm->LastLogYear, 0);
  v.BadBlockBtn->OnClick(v.BadBlockBtn);
  EXPECT_EQ(v.CountBad->Caption(), "7777");
  EXPECT_EQ(v.CountGarbage->Caption(), "8888");
  // The MIN write's button aborts while it runs.
  v.WriteMinBtn->SetEnabled(true);
  v.WriteMinBtn->OnClick(v.WriteMinBtn);
  EXPECT_EQ(v.WriteMinBtn->Caption(), "Abort");
  rb7::PgmForm->AbortRequest = 0;
  v.WriteMinBtn->OnClick(v.WriteMinBtn);
  EXPECT_EQ(v.WriteMinBtn->Caption(), "Write");
  EXPECT_EQ(rb7::PgmForm->AbortRequest, 1);
}

TEST_F(ProgramViewTest, TheMonitorRunsUntilStoppedOrThePageIsLeft) {
  StartEditor();
  StartUnit();
  ShowProgramView();
  TFrameConnect& v = View();
  std::vector<uint8_t> registers(128, 0);
  const int raw = int(9.8 * 4096 / 15);  // 9.8 V: the three lower segments yellow
  registers[8 * 11 + 5] = uint8_t(raw >> 8);
  registers[8 * 11 + 6] = uint8_t(raw);
  unit->SetRegisters(registers);
  v.ConnectPageControl->SetActivePage(v.ViewTabSheet);
  for (bool byPage : {false, true}) {
    SCOPED_TRACE(byPage ? "leaving the page" : "the button");
    v.InputGrid->SetCells(0, 1, "");
    v.BatteryPanel->Hide();
    v.MonitorStartBtn->OnClick(v.MonitorStartBtn);
    EXPECT_EQ(v.MonitorStartBtn->Caption(), "Stop");
    EXPECT_TRUE(v.MonitorStartBtn->Down());
    ASSERT_TRUE(TickUntil([&] { return !v.InputGrid->Cells(0, 1).empty() && v.BatteryPanel->Visible(); }));
    EXPECT_EQ(v.InputGrid->Cells(0, 1), " Input 1");
    EXPECT_EQ(v.BattLevel1->Brush().Color, vcl::clBtnFace);
    EXPECT_EQ(v.BattLevel4->Brush().Color, vcl::clYellow);
    EXPECT_EQ(v.BattLevel6->Brush().Color, vcl::clYellow);
    if (byPage) {
      v.ConnectPageControl->SetActivePage(v.EventLogTabSheet);
      v.ConnectPageControlChange(v.ConnectPageControl);
    } else {
      v.MonitorStartBtn->OnClick(v.MonitorStartBtn);
    }
    EXPECT_EQ(v.MonitorStartBtn->Caption(), "Start");
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(AllEnabled(true));
    EXPECT_EQ(v.MonitorStartBtn->Tag(), 0);
    EXPECT_FALSE(v.MonitorStartBtn->Down());
    v.ConnectPageControl->SetActivePage(v.ViewTabSheet);
  }
}

// ---------------------------------------------------------------------------
// Reading the database over unsaved changes

TEST_F(ProgramViewTest, ReadingOverChangesAsksAndCancelStopsTheRead) {
  StartEditor();
  StartUnit();
  ShowProgramView();
  TFrameConnect& v = View();
  const std::string named = Path("named.DAT");
  const std::string existing = Path("exists.DAT");
  struct Case {
    const char* name;
    bool namedFile;
    std::vector<int> answers;           // the message boxes' answers in order
    std::optional<std::string> dialog;  // the save dialog's choice (none: no dialog)
    bool cancelDialog;
    bool reads;
  };
  const Case cases[] = {
      {"cancel", true, {platform::mrCancel}, std::nullopt, false, false},
      {"no", true, {platform::mrNo}, std::nullopt, false, true},
      {"yes with a name", true, {platform::mrYes}, std::nullopt, false, true},
      // Without a name of the user's choosing Yes asks for one.
      {"yes, dialog cancelled", false, {platform::mrYes}, std::nullopt, true, false},
      {"yes, overwrite cancelled", false, {platform::mrYes, platform::mrCancel}, existing, false, false},
      {"yes, new name", false, {platform::mrYes}, Path("new.dat"), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(existing, "x");
    form->FileNamed = c.namedFile ? 1 : 0;
    form->DatabaseFile = c.namedFile ? named : "";
    ChangeSite(std::string("Site ") + c.name);
    ASSERT_EQ(form->Changed, 1);
    prompts.Clear();
    for (int a : c.answers) prompts.QueueAnswer(a);
    if (c.dialog) prompts.QueueFile(*c.dialog);
    if (c.cancelDialog) prompts.QueueFile(std::nullopt);
    unit->ClearFrames();
    v.ReadConfigBtn->OnClick(v.ReadConfigBtn);
    ASSERT_GE(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Confirm");
    const std::string text = prompts.Messages()[0].text;
    EXPECT_EQ(text.rfind("The configuration has changed.\n\nDo you want to save the changes", 0), 0u);
    EXPECT_NE(text.find(" before overwriting?"), std::string::npos);
    EXPECT_EQ(prompts.FileDialogs().size(), c.dialog || c.cancelDialog ? 1u : 0u);
    EXPECT_EQ(Running(), c.reads);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(unit->FrameCount() > 0, c.reads);
    if (c.answers[0] == platform::mrYes && c.reads) {
      EXPECT_TRUE(IsFile(c.namedFile ? named : Path("new.DAT")));
    }
    // An overwrite the user refused leaves the file as it was.
    EXPECT_EQ(ReadFile(existing), "x");
  }
  // Unchanged data asks nothing.
  form->Changed = 0;
  prompts.Clear();
  v.ReadConfigBtn->OnClick(v.ReadConfigBtn);
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_TRUE(Running());
  ASSERT_TRUE(RunToEnd());
}

TEST_F(ProgramViewTest, SavingTheEventLogWritesPlainTextAndAsksBeforeReplacing) {
  StartEditor();
  TFrameConnect& v = View();
  v.EventLogMemo->Lines().Add("08/27/2024");
  v.EventLogMemo->Lines().Add("  19:56:30  Input 1 alarm");
  const std::string file = Path("logs/events.txt");
  WriteFile(file, "old");
  struct Case {
    int answer;
    const char* content;
  };
  for (const Case& c : {Case{platform::mrCancel, "old"}, Case{platform::mrOk, "08/27/2024"}}) {
    prompts.Clear();
    prompts.QueueFile(file);
    prompts.QueueAnswer(c.answer);
    form->EventLogPath.clear();
    v.SaveEventLogBtn->OnClick(v.SaveEventLogBtn);
    ASSERT_EQ(prompts.FileDialogs().size(), 1u);
    EXPECT_EQ(prompts.FileDialogs()[0].title, "Save Event Log");
    EXPECT_EQ(prompts.FileDialogs()[0].defaultExt, "txt");
    ASSERT_EQ(prompts.MessageCount(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text, file + " exists - overwrite?");
    EXPECT_EQ(ReadFile(file).rfind(c.content, 0), 0u);
    EXPECT_EQ(ReadFile(file).find("\\rtf"), std::string::npos);
    EXPECT_EQ(form->EventLogPath, Path("logs/"));
    EXPECT_FALSE(v.EventLogMemo->PlainText());
  }
}

}  // namespace

namespace {

// The main window keeps its size through what a technician does with it:
// every view button, New, Save As, Open and reading the database from the
// simulated unit.
TEST_F(ProgramViewTest, TheMainWindowKeepsItsSizeThroughViewsFilesAndATransfer) {
  TMainForm& f = StartEditor();
  StartUnit();
  const QSize size = f.size();
  EXPECT_EQ(size, QSize(948, 730));
  const struct {
    vcl::TSpeedButton* TMainForm::*button;
    void (TMainForm::*click)(vcl::TObject*);
  } views[] = {{&TMainForm::AlarmPageBtn, &TMainForm::AlarmPageBtnClick},
               {&TMainForm::RelayPageBtn, &TMainForm::RelayPageBtnClick},
               {&TMainForm::ActivitiesPageBtn, &TMainForm::ActivitiesPageBtnClick},
               {&TMainForm::SystemPageBtn, &TMainForm::SystemPageBtnClick},
               {&TMainForm::ReportPageBtn, &TMainForm::ReportPageBtnClick},
               {&TMainForm::ConnectPageBtn, &TMainForm::ConnectPageBtnClick}};
  auto everyView = [&] {
    for (const auto& view : views) {
      vcl::TSpeedButton* button = f.*(view.button);
      button->SetDown(true);
      (f.*(view.click))(button);
      ASSERT_TRUE(RunToEnd());  // the Program view reads the device
      vcl::testing::ProcessEvents();
      EXPECT_EQ(f.size(), size) << "after " << button->Name();
    }
  };
  everyView();

  f.Changed = 0;
  f.MenuFileNewClick(f.MenuFileNew);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(f.size(), size) << "after New";
  const std::string file = Path("plant.DAT");
  prompts.QueueFile(file);
  f.MenuFileSaveAsClick(f.MenuFileSaveAs);
  vcl::testing::ProcessEvents();
  ASSERT_TRUE(IsFile(file));
  EXPECT_EQ(f.size(), size) << "after Save As";
  prompts.QueueFile(file);
  f.MenuFileOpenClick(f.MenuFileOpen);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(f.DatabaseFile, file);
  EXPECT_EQ(f.size(), size) << "after Open";
  everyView();

  ShowProgramView();
  unit->ClearFrames();
  f.Changed = 0;
  View().ReadConfigBtn->OnClick(View().ReadConfigBtn);
  ASSERT_TRUE(RunToEnd());
  vcl::testing::ProcessEvents();
  EXPECT_GT(unit->FrameCount(), 0u);
  EXPECT_EQ(View().CommLabel->Caption(), "connected");
  EXPECT_EQ(f.size(), size) << "after reading the database from the unit";
  everyView();
}

}  // namespace
