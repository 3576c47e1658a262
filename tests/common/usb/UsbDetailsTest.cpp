// The USB information dialog: its texts by product and system, its tabs,
// and its print on one page (a PDF here).
#include <QFile>
#include <QImage>

#include "UsbFixture.h"

namespace {

using namespace usbtest;

class UsbDetailsTest : public UsbTest {
 protected:
  // On the search form, opens the dialog with "More Information", lets the
  // user act on it, and leaves both.
  void OpenDetails(TUsbSearch& s, std::function<void(TUSBDetails&)> act) {
    modal.Queue([&s](vcl::TForm&) {
      s.ShowDetailsButton->Click();
      s.UsbSearchExit->Click();
    });
    modal.Queue([act](vcl::TForm& f) {
      act(dynamic_cast<TUSBDetails&>(f));
      f.Close();
    });
  }
};

TEST_F(UsbDetailsTest, TheDriverInstallationTextBySystem) {
  struct Case {
    const char* what;
    platform::SystemVersion system;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"64-bit", LinuxSystem(true), {"\"CP210xVCPInstaller_x64.exe\""}, {"Old_XP_2k3_Vista_7", "_2K"}},
      {"32-bit Windows XP",
       WindowsSystem(5, 1, false),
       {"\"CP210xVCPInstaller_x86.exe\"", "select folder \"Old_XP_2k3_Vista_7\"", "\"DriverInstaller.exe\""},
       {"_x64", "_2K"}},
      {"Windows 2000",
       WindowsSystem(5, 0, false),
       {"select folder \"Updated_2K\"", "select folder \"Old_2K\""},
       {"VCP", "DriverInstaller.exe"}},
  };
  for (const Case& c : cases) {
    UseSystem(c.system);
    TUsbSearch& s = MakeSearch();
    s.DetectWindowsVersion();
    details->FormActivate();
    const std::string& text = details->TabTexts[4];
    EXPECT_EQ(text.rfind("  All installers are located in the common path:\n\n     "
                         "C:\\Program Files\\Tolvane Engineering Ltd\\M7340 VESK\\USB_Install\\\n\n",
                         0),
              0u)
        << c.what;
    for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << c.what << ": " << p;
    for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << c.what << ": " << a;
    EXPECT_EQ(details->SectionLabels[9]->Caption(), text);
  }
}

TEST_F(UsbDetailsTest, TheRb7RowWordsEveryTextForItsUnit) {
  MakeSearch(Rb7UsbProduct());
  details->FormActivate();
  EXPECT_EQ(details->UsbInfoLabel1->Caption(), "Important Information if you are using the Rb7 USB port");
  EXPECT_EQ(details->TabTexts[2].rfind("  Rb7  database editor versions 2.0.0 and above\n", 0), 0u);
  EXPECT_NE(details->TabTexts[4].find("Tolvane Engineering Ltd\\M7352 Rb7\\USB_Install\\"), std::string::npos);
  EXPECT_NE(details->TabTexts[0].find("available for the Vantrel Rb7 however"), std::string::npos);
  for (const std::string& t : details->TabTexts) EXPECT_EQ(t.find("VESK"), std::string::npos) << t;
  MakeSearch();
  details->FormActivate();
  EXPECT_EQ(details->TabTexts[2].rfind("  VESK  database editor versions 3.0.0 and above\n", 0), 0u);
}

TEST_F(UsbDetailsTest, TabsShowTheirTextsAndEachShowingStartsOnBackground) {
  TUsbSearch& s = MakeSearch();
  std::vector<std::string> first, second;
  OpenDetails(s, [&](TUSBDetails& d) {
    first.push_back(d.UsbTabLabel->Caption());
    d.UsbInfoTabControl->Bar()->setCurrentIndex(3);  // as the user's click
    first.push_back(d.UsbTabLabel->Caption());
  });
  s.FindUnitComPort();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0], details->TabTexts[0]);
  EXPECT_EQ(first[1], details->TabTexts[3]);
  modal.Queue([&](vcl::TForm& f) {
    second.push_back(details->UsbTabLabel->Caption());
    second.push_back(std::to_string(details->UsbInfoTabControl->TabIndex()));
    f.Close();
  });
  details->ShowModal();
  EXPECT_EQ(second, (std::vector<std::string>{details->TabTexts[0], "0"}));
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(UsbDetailsTest, EveryTabTextFitsADialogNarrowerThanTheMainWindow) {
  // The editors' main windows are at least 800 pixels wide.
  constexpr int kNarrowestMainWindow = 800;
  const struct {
    const char* what;
    platform::SystemVersion system;
    UsbProduct product;
  } cases[] = {{"VESK, 64-bit", LinuxSystem(true), VeskUsbProduct()},
               {"VESK, 32-bit Windows XP", WindowsSystem(5, 1, false), VeskUsbProduct()},
               {"VESK, Windows 2000", WindowsSystem(5, 0, false), VeskUsbProduct()},
               {"Rb7, 32-bit Windows XP", WindowsSystem(5, 1, false), Rb7UsbProduct()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UseSystem(c.system);
    TUsbSearch& s = MakeSearch(c.product);
    s.DetectWindowsVersion();
    int tabs = 0;
    OpenDetails(s, [&](TUSBDetails& d) {
      EXPECT_LT(d.frameGeometry().width(), kNarrowestMainWindow);
      const QRect client = d.UsbInfoTabControl->Client()->rect();
      for (int i = 0; i < 5; ++i, ++tabs) {
        d.UsbInfoTabControl->Bar()->setCurrentIndex(i);  // as the user's click
        EXPECT_TRUE(client.contains(d.UsbTabLabel->geometry()))
            << "tab " << i << ": " << d.UsbTabLabel->width() << "x" << d.UsbTabLabel->height() << " in "
            << client.width() << "x" << client.height();
      }
    });
    s.FindUnitComPort();
    EXPECT_EQ(tabs, 5);
  }
}

// Records the tops of the section labels while the dialog is painted in its
// print layout (750 wide), which is what the page gets.
struct PrintLayoutWatch : QObject {
  TUSBDetails* d = nullptr;
  std::vector<int> tops;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && d->width() == 750 && tops.empty())
      for (vcl::TLabel* l : d->SectionLabels) tops.push_back(l->isVisibleTo(d) ? l->y() : -1);
    return false;
  }
};

TEST_F(UsbDetailsTest, PrintsTheWholeDialogOnOnePage) {
  TUsbSearch& s = MakeSearch();
  const std::string pdf = Path("usb-information.pdf");
  platform::PrintSetup toFile;
  toFile.outputFile = pdf;
  prompts.QueuePrint(std::nullopt);  // the first time the set-up is cancelled
  prompts.QueuePrint(toFile);
  PrintLayoutWatch watch;
  bool printed = false;
  OpenDetails(s, [&](TUSBDetails& d) {
    const int screenWidth = d.width();
    watch.d = &d;
    d.installEventFilter(&watch);
    d.UsbInfoPrintButton->Click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    EXPECT_TRUE(watch.tops.empty());
    d.UsbInfoPrintButton->Click();
    d.removeEventFilter(&watch);
    printed = true;
    // The screen layout is back.
    EXPECT_EQ(d.width(), screenWidth);
    EXPECT_EQ(d.height(), 500);
    EXPECT_TRUE(d.UsbInfoTabControl->Visible());
    EXPECT_TRUE(d.UsbInfoPrintButton->Visible());
    EXPECT_TRUE(d.UsbTabLabel->Visible());
    for (vcl::TLabel* l : d.SectionLabels) {
      EXPECT_FALSE(l->Visible());
      EXPECT_EQ(l->y(), 64);
    }
  });
  s.FindUnitComPort();
  ASSERT_TRUE(printed);
  EXPECT_EQ(prompts.PrintDialogs().size(), 2u);
  EXPECT_EQ(watch.tops, (std::vector<int>{74, 96, 226, 248, 478, 506, 734, 756, 840, 862}));
  const std::string bytes = ReadText(pdf);
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
  // One page holding the dialog's picture.
  EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
  EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
}

}  // namespace
