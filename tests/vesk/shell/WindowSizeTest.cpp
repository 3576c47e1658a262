// The main window keeps its size through what a technician does with it:
// every page button, New, Save As, Open and a transfer with the unit (the
// simulated unit on a pseudo-terminal at COM 3).
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "tests/bench/vesk_unit/SimulatedVeskUnit.h"
#include "tests/vesk/shell/ShellFixture.h"
#include "vesk/unitcomm/Pgm.h"

namespace {

class WindowSizeTest : public ShellTest {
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
  // Ticks the engine until cond holds. Bounded.
  static bool TickUntil(const std::function<bool()>& cond, int boundMs = 20000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (std::chrono::steady_clock::now() < end) {
      PgmForm->TimeSliceTimerTimer();
      if (cond()) return true;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return cond();
  }

  platform::FakeClock clock_;
  bench::SimulatedVeskUnit unit_;
};

TEST_F(WindowSizeTest, TheMainWindowKeepsItsSizeThroughPagesFilesAndATransfer) {
  TMainForm& f = Start();
  PgmForm->TimeSliceTimer.SetAutomatic(false);
  f.USBCheckTimer->SetEnabled(false);
  const QSize size = f.size();
  EXPECT_EQ(size, QSize(840, 672));
  // Every module type, so each module page is shown.
  ChooseModules({{1, "M7340-A1"}, {2, "M7340-D1"}, {3, "M7340-T1"}, {4, "M7340-W1"}, {5, "M7340-W2"},
                 {6, "M7340-W3"}, {7, "M7340-W4"}, {8, "M7340-P2"}});
  EXPECT_EQ(f.size(), size) << "after Add / Remove";

  auto press = [&](vcl::TSpeedButton* page, vcl::TSpeedButton* button) {
    page->SetDown(true);
    button->SetDown(true);
    button->Click();
    vcl::testing::ProcessEvents();
    EXPECT_EQ(f.size(), size) << "after " << button->Name();
  };
  auto everyPage = [&] {
    for (vcl::TSpeedButton* b : f.ModuleBtn)
      if (b->Visible()) press(f.HardwarePageBtn, b);
    for (vcl::TSpeedButton* b : {f.GeneralBtn, f.ShiftsBtn, f.ReportsBtn}) press(f.OperationPageBtn, b);
    for (vcl::TSpeedButton* b : f.GroupBtn) press(f.OperationPageBtn, b);
    for (vcl::TSpeedButton* b : {f.DatabaseBtn, f.UserVoicesBtn, f.VocabularyBtn, f.EventLogBtn, f.SysInfoBtn,
                                 f.SysClockBtn, f.WirelessBtn, f.MonitorBtn})
      press(f.ConnectPageBtn, b);
    press(f.HardwarePageBtn, f.HardwarePageBtn);
  };
  everyPage();

  // New (not saving the changes), Save As, Open.
  prompts.QueueAnswer(platform::mrNo);
  f.MenuFileNewClick(&f);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(f.size(), size) << "after New";
  ChooseModules({{8, "M7340-P2"}});
  const std::string file = Path("plant.DAT");
  prompts.QueueFile(file);
  f.MenuFileSaveAsClick(&f);
  vcl::testing::ProcessEvents();
  ASSERT_TRUE(IsFile(file));
  EXPECT_EQ(f.size(), size) << "after Save As";
  prompts.QueueFile(file);
  f.MenuFileOpenClick(&f);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(f.DatabaseFile, file);
  EXPECT_EQ(f.size(), size) << "after Open";
  everyPage();

  // The database read from the unit (the one just saved) replaces the one
  // shown, on every page.
  const std::string bytes = ReadFile(file);
  ASSERT_GT(bytes.size(), 16u);
  unit_.SetImage(std::vector<uint8_t>(bytes.begin() + 16, bytes.end()));
  press(f.ConnectPageBtn, f.DatabaseBtn);
  vcl::testing::Choose(f.PortSelectBox, 2);
  ASSERT_EQ(f.SerialPortNumber, 3);
  bool ended = false;
  modal.Queue([&](vcl::TForm& engine) {
    ended = TickUntil([&] { return !engine.isVisible() || engine.ModalResult() != platform::mrNone; });
  });
  f.ReadConfigBtn->Click();
  vcl::testing::ProcessEvents();
  EXPECT_TRUE(ended);
  EXPECT_TRUE(f.DatabaseFile.empty()) << "the database read is shown unnamed";
  EXPECT_EQ(f.Changed, 1) << "and changed";
  EXPECT_EQ(f.size(), size) << "after reading the database from the unit";
  everyPage();
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
