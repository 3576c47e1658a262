// The device update against the emulated device store: which bridges are
// offered, refused or left alone, what is written, the questions of the
// menu run, and failures that are reported.
#include "UsbFixture.h"

namespace {

using namespace usbtest;
using Bridge = FakeUsbTree::Bridge;

struct Ids {
  uint16_t pid = 0;
  std::string product, serial;
  bool operator==(const Ids&) const = default;
};

class UsbUpdateTest : public UsbTest {
 protected:
  // What a bridge reads back with now (after any reset).
  static Ids ReadBack(int index) {
    auto lib = cp210x::Library::Load(TUsbSearch::LibraryName(2));
    int count = 0;
    lib->GetNumDevices(&count);
    cp210x::Handle h = 0;
    Ids ids;
    if (lib->Open(index, &h) != cp210x::Success) return ids;
    lib->GetDevicePid(h, &ids.pid);
    lib->GetDeviceProductString(h, &ids.product);
    lib->GetDeviceSerialNumber(h, &ids.serial);
    return ids;
  }
  static Bridge Old(const std::string& name, const std::string& serial = "KQ40") {
    Bridge b = Unit(name, "ttyUSB0");
    b.pid = 0xAC40;
    b.product = "VESK USB";
    b.serial = serial;
    return b;
  }
  // The search as it stands after a scan found the bridges (the update uses
  // the library the scan used).
  TUsbSearch& ScannedSearch() {
    TUsbSearch& s = MakeSearch();
    s.SearchDone = true;
    s.FindUnitComPort();
    cp210x::TakeResetLog();
    host.timerSwitches.clear();
    return s;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& m : prompts.Messages()) texts.push_back(m.caption + ": " + m.text);
    return texts;
  }
};

TEST_F(UsbUpdateTest, WhatEachBridgeGets) {
  const std::string std = kStandardProductString;
  Bridge upToDate = Unit("1-1", "ttyUSB0");
  Bridge rb7 = Unit("1-1", "ttyUSB0");
  rb7.serial = "KQ52";
  Bridge foreign = Unit("1-1", "ttyUSB0");
  foreign.serial = "0001";
  Bridge plainProduct = Unit("1-1", "ttyUSB0");
  plainProduct.product = "CP2102";
  struct Case {
    const char* what;
    int fromMenu;
    Bridge bridge;
    std::vector<std::string> messages;
    Ids after;
    bool reset;
  } cases[] = {
      {"old configuration from the menu",
       1,
       Old("1-1"),
       {"USB Device Update: The USB device in the VESK will be updated."},
       {0xEA60, std, "KQ40"},
       true},
      {"old configuration with another serial",
       1,
       Old("1-1", "0001"),
       {"USB Device Update: The USB device in the VESK will be updated."},
       {0xEA60, std, "KQ40"},
       true},
      {"up to date from the menu",
       1,
       upToDate,
       {"USB Device Status: The USB device in the VESK is up to date."},
       {0xEA60, std, "KQ40"},
       true},
      {"up to date from Update Now: offered, nothing to write",
       0,
       upToDate,
       {"USB Device Update: The USB device in the VESK will be updated."},
       {0xEA60, std, "KQ40"},
       true},
      {"new configuration with another product string",
       0,
       plainProduct,
       {"USB Device Update: The USB device in the VESK will be updated."},
       {0xEA60, std, "KQ40"},
       true},
      {"a sister product",
       1,
       rb7,
       {"USB Device Update: The connected product is a M7352 Rb7 and cannot be updated as a M7340 VESK!"},
       {0xEA60, std, "KQ52"},
       true},
      {"another maker's bridge from the menu",
       1,
       foreign,
       {"USB Device Update: The connected USB device does not belong to a M7340 VESK and is left unchanged."},
       {0xEA60, std, "0001"},
       false},
      {"another maker's bridge from Update Now", 0, foreign, {}, {0xEA60, std, "0001"}, false},
  };
  for (const Case& c : cases) {
    tree->UnplugAll();
    cp210x::ClearDeviceStore();
    tree->Plug(c.bridge);
    TUsbSearch& s = ScannedSearch();
    prompts.Clear();
    s.UpdateUsbDevices(c.fromMenu);
    EXPECT_EQ(Texts(), c.messages) << c.what;
    EXPECT_EQ(ReadBack(0), c.after) << c.what;
    EXPECT_EQ(cp210x::TakeResetLog().size(), c.reset ? 1u : 0u) << c.what;
    EXPECT_EQ(host.timerSwitches, (std::vector<bool>{false, true})) << c.what;
    EXPECT_EQ(host.updateRunning, 0);
  }
  // The refusal shows the error icon, the offer OK and Cancel.
  tree->UnplugAll();
  tree->Plug(rb7);
  prompts.Clear();
  ScannedSearch().UpdateUsbDevices(1);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
}

TEST_F(UsbUpdateTest, CancelOnTheFirstBridgeEndsTheUpdate) {
  tree->Plug(Old("1-1"));
  Bridge second = Old("1-2");
  second.tty = "ttyUSB1";
  tree->Plug(second);
  TUsbSearch& s = ScannedSearch();
  prompts.Clear();
  prompts.QueueAnswer(platform::mrCancel);
  s.UpdateUsbDevices(1);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].buttons, unsigned(platform::mbOKCancel));
  EXPECT_EQ(ReadBack(0).pid, 0xAC40);
  EXPECT_EQ(ReadBack(1).pid, 0xAC40);
  EXPECT_TRUE(cp210x::TakeResetLog().empty());
  EXPECT_EQ(host.timerSwitches, (std::vector<bool>{false, true}));
}

TEST_F(UsbUpdateTest, TheMenuRunAsksAboutTheInformationDisplay) {
  // The user chose never to see the search form.
  WriteText(FlagFile(), std::string("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x07", 10));
  TUsbSearch& s = MakeSearch();
  EXPECT_EQ(s.FindUnitComPort(), 0);
  EXPECT_EQ(modal.Shown(), 0);
  EXPECT_TRUE(s.NeverShow);
  // No bridge at all: first the display question, then the one about no
  // unit; No to the first, Yes to the second.
  prompts.Clear();
  prompts.QueueAnswer(platform::mrNo);
  prompts.QueueAnswer(platform::mrYes);
  s.UpdateUsbDevices(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "USB Information Enable: The \"USB Information\" display at startup is disabled.\n"
                         "Do you want to enable it?",
                         "USB Device Status: A VESK could not be detected on any USB port.\n"
                         "Do you want to start the \"USB Information\" display?"}));
  EXPECT_FALSE(s.SearchDone);
  EXPECT_FALSE(s.NeverShow);
  EXPECT_EQ(ReadText(FlagFile()), std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07", 10));
  // Update Now asks neither.
  prompts.Clear();
  s.UpdateUsbDevices(0);
  EXPECT_EQ(prompts.MessageCount(), 0u);
}

// Failures of the bridge are reported: here it goes away while a message
// about it is showing, before the writes or before the reset.
TEST_F(UsbUpdateTest, AFailedWriteOrResetIsReported) {
  struct UnplugOnMessage : platform::ScriptedPrompts {
    FakeUsbTree* tree = nullptr;
    std::string when;
    int Message(const platform::MessageRequest& r) override {
      if (r.text.find(when) != std::string::npos) tree->Unplug("1-1");
      return ScriptedPrompts::Message(r);
    }
  };
  struct Case {
    Bridge bridge;
    const char* unplugOn;
    const char* report;
  } cases[] = {
      {Old("1-1"), "will be updated", "The USB device in the VESK could not be updated."},
      {Unit("1-1", "ttyUSB0"), "is up to date",
       "The USB device could not be restarted.\nUnplug the USB cable and plug it in again."},
  };
  for (const Case& c : cases) {
    tree->UnplugAll();
    tree->Plug(c.bridge);
    TUsbSearch& s = ScannedSearch();
    UnplugOnMessage unplug;
    unplug.tree = tree.get();
    unplug.when = c.unplugOn;
    platform::SetPromptService(&unplug);
    s.UpdateUsbDevices(1);
    platform::SetPromptService(&prompts);
    ASSERT_EQ(unplug.MessageCount(), 2u) << c.unplugOn;
    EXPECT_EQ(unplug.Messages()[1].text, c.report);
    EXPECT_EQ(unplug.Messages()[1].icon, platform::MsgIcon::Error);
  }
}

TEST_F(UsbUpdateTest, UpdateNowOnTheFormReprogramsTheUnitAndTheFormClosesOnTheNextTick) {
  tree->Plug(Old("1-1"));
  TUsbSearch& s = MakeSearch();
  int portUnderTheForm = 0;
  bool closed = false;
  modal.Queue([&](vcl::TForm& f) {
    ASSERT_TRUE(s.UsbYesButton->Visible());
    s.UsbYesButton->Click();  // "will be updated": OK
    portUnderTheForm = s.FindUnitComPort();
    closed = f.ModalResult() != platform::mrNone;
  });
  EXPECT_EQ(s.FindUnitComPort(), 21);
  EXPECT_TRUE(closed);
  EXPECT_EQ(portUnderTheForm, 21);
  EXPECT_EQ(ReadBack(0), (Ids{0xEA60, kStandardProductString, "KQ40"}));
  EXPECT_EQ(modal.Unanswered(), 0);
}

}  // namespace
