// The USB search on a fake sysfs tree, one scan per tick of the main
// window's USB check: the port it reports, when its form shows and what it
// says, the never-show choice, and the bridge libraries it tries.
#include "UsbFixture.h"

namespace {

using namespace usbtest;
using Bridge = FakeUsbTree::Bridge;

class UsbSearchTest : public UsbTest {
 protected:
  // The form as the user sees it when it shows: the texts and buttons.
  struct Shown {
    std::string text1, text2;
    bool radio = false, updateNow = false, updateDrivers = false;
    int radioItem = -1;
  };
  static Shown Look(TUsbSearch& s) {
    return {s.UsbSearchLabel1->Caption(), s.UsbSearchLabel2->Caption(),     s.NoUsbRadioGroup->Visible(),
            s.UsbYesButton->Visible(),    s.UpdateDriversButton->Visible(), s.NoUsbRadioGroup->ItemIndex()};
  }
  // Answers the next showing of the search form: the user looks, then
  // leaves with Exit (ticking "Don't show this again" first when asked).
  void QueueLookAndExit(Shown* seen, bool neverShow = false) {
    modal.Queue([=](vcl::TForm& f) {
      auto& s = dynamic_cast<TUsbSearch&>(f);
      if (seen) *seen = Look(s);
      s.NeverShowCheckBox->SetChecked(neverShow);
      s.UsbSearchExit->Click();
    });
  }
};

TEST_F(UsbSearchTest, TheUnitInTheNewConfigurationIsReportedWithoutTheForm) {
  // The user's own mapping of the tty names the port (COM 7); a tty the
  // mapping does not name is numbered above COM 20.
  platform::SetComPortPath(7, tree->DeviceFolder().string() + "/ttyUSB0");
  tree->Plug(Unit("1-2", "ttyUSB0"));
  TUsbSearch& s = MakeSearch();
  EXPECT_EQ(s.FindUnitComPort(), 7);
  EXPECT_EQ(modal.Shown(), 0);
  EXPECT_TRUE(s.SearchDone);
  EXPECT_EQ(host.foundPid, 0xEA60);
  EXPECT_EQ(host.foundSerial, "KQ40");
  EXPECT_TRUE(host.timerOn);

  tree->UnplugAll();
  tree->Plug(Unit("1-2", "ttyUSB102"));
  EXPECT_EQ(s.FindUnitComPort(), 123);
  EXPECT_EQ(platform::ComPortDevicePath(123), tree->DeviceFolder().string() + "/ttyUSB102");
  EXPECT_EQ(modal.Shown(), 0);
}

TEST_F(UsbSearchTest, WhichBridgesAreTheUnit) {
  struct Case {
    const char* what;
    std::vector<Bridge> bridges;
    int port;
  } cases[] = {
      {"serial with one more character",
       {[] {
         Bridge b = Unit("1-1", "ttyUSB0");
         b.serial = "KQ40x";
         return b;
       }()},
       0},
      {"two units: the one enumerated last", {Unit("1-1", "ttyUSB0"), Unit("1-3", "ttyUSB5")}, 26},
      {"old configuration, any serial (it plays no part in finding the port)",
       {[] {
         Bridge b = Unit("2-1", "ttyUSB1");
         b.pid = 0xAC40;
         b.serial = "KQ 40/../x";
         return b;
       }()},
       22},
      {"a unit without a tty", {Unit("1-1", "")}, -1},
      {"an Rb7 unit",
       {[] {
         Bridge b = Unit("1-1", "ttyUSB0");
         b.serial = "KQ52";
         return b;
       }()},
       0},
  };
  for (const Case& c : cases) {
    tree->UnplugAll();
    for (const Bridge& b : c.bridges) tree->Plug(b);
    TUsbSearch& s = MakeSearch();
    s.SearchDone = true;  // the form is not the point here
    EXPECT_EQ(s.FindUnitComPort(), c.port) << c.what;
  }
}

TEST_F(UsbSearchTest, TheOldConfigurationShowsTheFormWithUpdateNow) {
  Bridge old = Unit("1-1", "ttyUSB0");
  old.pid = 0xAC40;
  old.product = "Vantrel VESK";
  tree->Plug(old);
  TUsbSearch& s = MakeSearch();
  Shown seen;
  QueueLookAndExit(&seen);
  EXPECT_EQ(s.FindUnitComPort(), 21);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_TRUE(seen.updateNow);
  EXPECT_FALSE(seen.radio);
  EXPECT_NE(seen.text2.find("The USB device in the VESK is not configured for the most recent driver set."),
            std::string::npos);
  EXPECT_EQ(s.width(), 550);
  EXPECT_EQ(s.height(), 270);
  // Shown once: later ticks only report the port.
  EXPECT_EQ(s.FindUnitComPort(), 21);
  EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(UsbSearchTest, NoUnitShowsTheFormOnceAndDontShowAgainIsKept) {
  TUsbSearch& s = MakeSearch();
  Shown seen;
  QueueLookAndExit(&seen, true);
  EXPECT_EQ(s.FindUnitComPort(), 0);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_TRUE(seen.radio);
  EXPECT_EQ(seen.radioItem, 0);
  EXPECT_FALSE(seen.updateDrivers);
  EXPECT_EQ(seen.text1,
            "Information: This computer has a 64 bit operating system: Debian GNU/Linux 12 (bookworm), 64-bit\n\n"
            "The VESK cannot be detected on any USB port.  Make sure the USB cable is connected then select the "
            "'connected' button above.");
  ASSERT_EQ(ReadText(FlagFile()).size(), 10u);
  EXPECT_EQ(ReadText(FlagFile())[0], 1);
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(s.FindUnitComPort(), 0);
  EXPECT_EQ(modal.Shown(), 1);

  // A new search (the next run) reads the choice: no form, every tick.
  MakeSearch();
  for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(search->FindUnitComPort(), 0);
  EXPECT_EQ(modal.Shown(), 1);
  // The choice survives with the other nine bytes as they were.
  WriteText(FlagFile(), std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a", 10));
  MakeSearch();
  EXPECT_EQ(search->FindUnitComPort(), 0);
  EXPECT_EQ(modal.Shown(), 1);
}

TEST_F(UsbSearchTest, TheFormFollowsTheCableWhileItShows) {
  TUsbSearch& s = MakeSearch();
  std::vector<int> results;
  bool closedItself = false;
  modal.Queue([&](vcl::TForm& f) {
    // The main window's timer goes on ticking under the form.
    tree->Plug(Unit("1-1", "ttyUSB0"));
    results.push_back(s.FindUnitComPort());
    closedItself = f.ModalResult() != platform::mrNone;
  });
  EXPECT_EQ(s.FindUnitComPort(), 0);
  EXPECT_EQ(results, std::vector<int>{21});
  EXPECT_TRUE(closedItself);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_TRUE(s.SearchDone);
}

TEST_F(UsbSearchTest, ASisterProductIsNamedUntilItHasBeenGoneForThreeScans) {
  UseSystem(LinuxSystem(false));
  // One library only, so that each tick is one scan.
  cp210x::Config one = cp210x::CurrentConfig();
  one.libraries = {TUsbSearch::LibraryName(1)};
  cp210x::Configure(one);
  Bridge rb7 = Unit("1-1", "ttyUSB0");
  rb7.serial = "KQ52";
  tree->Plug(rb7);
  TUsbSearch& s = MakeSearch();
  std::vector<Shown> seen;
  modal.Queue([&](vcl::TForm&) {
    s.NoUsbRadioGroup->SetItemIndex(1);  // the user: "the cable is connected"
    seen.push_back(Look(s));
    tree->Unplug("1-1");
    for (int tick = 0; tick < 3; ++tick) {
      s.FindUnitComPort();
      seen.push_back(Look(s));
    }
    s.UsbSearchExit->Click();
  });
  EXPECT_EQ(s.FindUnitComPort(), 0);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_NE(seen[0].text1.find("32 bit operating system"), std::string::npos);
  EXPECT_NE(seen[0].text1.find("The application has found a Vantrel M7352 Rb7 connected. Please check that a VESK "
                               "is connected before proceeding."),
            std::string::npos);
  EXPECT_FALSE(seen[0].updateNow);
  EXPECT_FALSE(seen[0].updateDrivers);
  EXPECT_EQ(seen[2].radioItem, 1);  // two scans without a device
  EXPECT_EQ(seen[3].radioItem, 0);  // the third
  EXPECT_NE(seen[3].text1.find("cannot be detected on any USB port"), std::string::npos);
}

TEST_F(UsbSearchTest, TheCableConnectedTextsBySystemWidth) {
  struct Case {
    bool is64;
    const char* piece;
    bool updateDrivers;
  } cases[] = {
      {true, "The VESK still cannot be detected on any USB port.  Two things can cause this:", true},
      {false, "The USB port cannot recognize the connected VESK.\n\nSelect \"Update Drivers\"", true},
  };
  for (const Case& c : cases) {
    UseSystem(LinuxSystem(c.is64));
    TUsbSearch& s = MakeSearch();
    Shown seen;
    modal.Queue([&](vcl::TForm&) {
      s.NoUsbRadioGroup->SetItemIndex(1);
      seen = Look(s);
      s.UsbSearchExit->Click();
    });
    s.FindUnitComPort();
    EXPECT_NE(seen.text1.find(c.piece), std::string::npos) << seen.text1;
    EXPECT_EQ(seen.updateDrivers, c.updateDrivers);
    EXPECT_EQ(s.height(), c.is64 ? 470 : 363);
  }
}

TEST_F(UsbSearchTest, BridgeLibrariesAreTriedByTheSystemAndTheOneThatFoundTheUnitStays) {
  struct Step {
    bool plugged;
    std::vector<std::string> loaded;
    int port;
  };
  auto libraryName = [](int n) { return TUsbSearch::LibraryName(n); };
  struct Case {
    bool is64;
    std::vector<Step> ticks;
    uint8_t library;
  } cases[] = {
      {true, {{false, {libraryName(2)}, 0}, {true, {libraryName(2)}, 21}, {false, {libraryName(2)}, 0}}, 2},
      {false,
       {{false, {libraryName(1), libraryName(2)}, 0}, {true, {libraryName(1)}, 21}, {false, {libraryName(1)}, 0}},
       1},
  };
  for (const Case& c : cases) {
    UseSystem(LinuxSystem(c.is64));
    host.library = 0;
    TUsbSearch& s = MakeSearch();
    s.SearchDone = true;
    cp210x::TakeLoadLog();
    for (const Step& step : c.ticks) {
      tree->UnplugAll();
      if (step.plugged) tree->Plug(Unit("1-1", "ttyUSB0"));
      EXPECT_EQ(s.FindUnitComPort(), step.port);
      EXPECT_EQ(cp210x::TakeLoadLog(), step.loaded) << (c.is64 ? "64-bit" : "32-bit");
    }
    EXPECT_EQ(host.library, c.library);
  }
  // No library at all: no unit, ever.
  cp210x::Config none = cp210x::CurrentConfig();
  none.libraries.clear();
  cp210x::Configure(none);
  tree->Plug(Unit("1-1", "ttyUSB0"));
  host.library = 0;
  MakeSearch().SearchDone = true;
  EXPECT_EQ(search->FindUnitComPort(), 0);
}

TEST_F(UsbSearchTest, ABridgeThatCannotBeOpenedRaisesTheUsbFlagForThatScan) {
  Bridge broken = Unit("1-1", "ttyUSB0");
  tree->Plug(broken);
  TUsbSearch& s = MakeSearch();
  s.SearchDone = true;
  auto lib = cp210x::Library::Load(TUsbSearch::LibraryName(2));
  // Its product id cannot be read (not a file any more): it cannot be opened.
  fs::remove(tree->Devices() / "1-1" / "idProduct");
  fs::create_directory(tree->Devices() / "1-1" / "idProduct");
  EXPECT_EQ(s.ScanDevices(*lib), 0);
  EXPECT_EQ(UsbOpenFailed.load(), 1);
  fs::remove(tree->Devices() / "1-1" / "idProduct");
  WriteText(tree->Devices() / "1-1" / "idProduct", "ea60\n");
  EXPECT_EQ(s.ScanDevices(*lib), 21);
  EXPECT_EQ(UsbOpenFailed.load(), 0);
}

TEST_F(UsbSearchTest, TheRb7RowFindsItsOwnUnitAndNamesTheVeskAsASister) {
  UseSystem(LinuxSystem(false));
  Bridge rb7 = Unit("1-1", "ttyUSB3");
  rb7.serial = "KQ52";
  tree->Plug(rb7);
  TUsbSearch& s = MakeSearch(Rb7UsbProduct());
  EXPECT_EQ(s.FindUnitComPort(), 24);
  EXPECT_EQ(modal.Shown(), 0);

  tree->UnplugAll();
  Bridge vesk = Unit("1-1", "ttyUSB0");
  vesk.pid = 0xAC40;
  tree->Plug(vesk);
  TUsbSearch& r = MakeSearch(Rb7UsbProduct());
  Shown seen;
  modal.Queue([&](vcl::TForm&) {
    r.NoUsbRadioGroup->SetItemIndex(1);
    seen = Look(r);
    r.UsbSearchExit->Click();
  });
  EXPECT_EQ(r.FindUnitComPort(), 0);
  EXPECT_NE(seen.text1.find("found a Vantrel M7340 VESK connected. Please check that a Rb7 is connected"),
            std::string::npos)
      << seen.text1;
}

}  // namespace
