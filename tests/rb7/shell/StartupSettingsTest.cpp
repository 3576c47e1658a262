// Start-up and shut-down of the Rb7 main window with its settings file:
// first run, damaged and valid files, the database the settings name, the
// window placement, and what is written back at exit.
#include <QGuiApplication>
#include <QScreen>

#include "Rb7ShellFixture.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Features.h"
#include "rb7/shell/Framealarmlist.h"

namespace {

using rb7::TMainForm;

class StartupTest : public Rb7ShellTest {};

TEST_F(StartupTest, FirstRunCreatesTheFoldersShowsTheFeaturesListAndUsesEveryDefault) {
  TMainForm& f = Start();
  const std::string folder = Path("config") + "/Tolvane Engineering Ltd/M7352/";
  EXPECT_EQ(TMainForm::SettingsFile(), folder + "Rb7.ini");
  EXPECT_TRUE(QDir(QString::fromStdString(folder)).exists());
  // The sensor library lives in the same folder.
  EXPECT_EQ(rb7::SettingsRoot(), folder);
  EXPECT_EQ(modal.Shown(), 1);
  EXPECT_EQ(modal.LastForm(), "FeaturesForm");
  EXPECT_EQ(prompts.MessageCount(), 0u);

  EXPECT_EQ(f.ProgramFolder, ProgramFolder());
  EXPECT_EQ(f.VoicesFile, "messages52.msg");
  for (const std::string* folderMember : {&f.DatabasePath, &f.VoicesPath, &f.VocabPath, &f.EventLogPath})
    EXPECT_EQ(*folderMember, ProgramFolder());
  EXPECT_EQ(f.VoicePhraseDir, ProgramFolder() + "Voices/");
  EXPECT_EQ(f.VoiceMsgDir, ProgramFolder() + "Voices/");
  EXPECT_EQ(f.SerialPortNumber, 0);
  EXPECT_EQ(f.UsingUsb, 1);
  EXPECT_EQ(f.FeatureSplash, 1);
  EXPECT_EQ(f.ConnectViewFrame->ModemPort, "modem COM number");
  EXPECT_EQ(f.ConnectViewFrame->ModemInit, "AT&F0");
  EXPECT_EQ(f.ConnectViewFrame->ModemPhoneNumber, "555-0123");
  EXPECT_EQ(f.ConnectViewFrame->InternetAddress, "000.000.000.000");
  EXPECT_EQ(f.ConnectViewFrame->ModemEdit->Text(), "AT&F0");
  const uint8_t phone[10] = {'P', 'V'}, radio[10] = {'R', 'N', 'V'};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(f.PhoneDefaults[i], phone[i]) << i;
    EXPECT_EQ(f.RadioDefaults[i], radio[i]) << i;
  }
  // The default database, named after its site in the program folder.
  EXPECT_EQ(f.FileNamed, 0);
  EXPECT_EQ(f.DatabaseFile, rb7::SiteDatabaseFileName(ProgramFolder(), rb7::General()->SiteName));
  EXPECT_EQ(f.Caption(), "   Vantrel Rb7 Database Editor - " + f.DatabaseFile);
  // The normal state at the top left, at the form's minimum size (the
  // default 790 x 590 is below it).
  EXPECT_EQ(f.WindowState(), vcl::wsNormal);
  EXPECT_EQ(f.size(), QSize(948, 730));
  // The Inputs view is the one shown; no recent file is offered.
  EXPECT_TRUE(f.AlarmListView->isVisible());
  EXPECT_EQ(f.ProgramViewShown, 0);
  f.MenuFileClick(f.MenuFile);
  for (vcl::TMenuItem* item : f.MenuHistory) EXPECT_FALSE(item->Visible());

  Quit();
  // A database never saved under a chosen name is not the next start's.
  EXPECT_EQ(Setting("Files", "DatabaseFile"), "<absent>");
  EXPECT_EQ(Setting("Form", "FeatureSplash"), "1");
  EXPECT_EQ(Setting("Directory", "phone1"), "86");
  EXPECT_EQ(Setting("Directory", "radio2"), "86");
  EXPECT_EQ(Setting("History", "File1"), "");
}

TEST_F(StartupTest, DamagedSettingsGiveTheDefaultsOfTheKeysTheyBreak) {
  WriteSettings(
      "garbage without a section\n\xff\xfe\x01\n"
      "[Form]\nWidth=wide\nHeight=12.5\nWindowState=\n"
      "[Ports]\nSerialPortNumber=three\nUsingUsb=0\n"
      "[Directory]\nphone0=x\nradio1=$4D\n"
      "[History\nFile1=/broken/section.dat\n");
  TMainForm& f = Start();
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(modal.Shown(), 0);  // FeatureSplash=0 survived the damage
  EXPECT_EQ(f.SerialPortNumber, 0);
  EXPECT_EQ(f.UsingUsb, 0);
  EXPECT_EQ(f.PhoneDefaults[0], 'P');
  EXPECT_EQ(f.RadioDefaults[1], 'M');  // hexadecimal is a whole number
  EXPECT_EQ(f.WindowState(), vcl::wsNormal);
  EXPECT_EQ(f.size(), QSize(948, 730));
  f.MenuFileClick(f.MenuFile);
  EXPECT_FALSE(f.MenuHistory[0]->Visible());
}

TEST_F(StartupTest, ValidSettingsLoadTheirDatabaseAndComeBackAtExitWithTheDirectoryLetters) {
  const std::string db = SavedDatabase("data/Pump House.DAT", "Pump House");
  WriteSettings(
      "WindowState=0\nTop=40\nLeft=60\nHeight=800\nWidth=1000\nDialogTop=7\nDialogLeft=9\nStartupSplash=1\n"
      "[Files]\nDatabaseFile=" + db + "\nDatabasePath=" + Path("data/") + "\nVoicesFile=site.msg\n"
      "[Ports]\nSerialPortNumber=4\nModemInit=ATZ\nInternetAddress=10.0.0.9\n"
      "[Directory]\nphone0=86\nphone1=80\nphone2=0\nradio0=86\nradio1=0\n"
      "[History]\nFile1=" + db + "\nFile2=/old/second.DAT\n"
      "[Extra]\nKept=yes\n");
  TMainForm& f = Start();
  EXPECT_EQ(prompts.MessageCount(), 0u);
  EXPECT_EQ(f.DatabaseFile, db);
  EXPECT_EQ(f.FileNamed, 1);
  EXPECT_EQ(f.Changed, 0);
  EXPECT_EQ(rb7::General()->SiteName, "Pump House");
  EXPECT_EQ(f.Caption(), "   Vantrel Rb7 Database Editor - " + db);
  EXPECT_EQ(f.geometry(), QRect(60, 40, 1000, 800));
  EXPECT_EQ(f.ConnectViewFrame->PortSelectBox->ItemIndex(), 3);  // COM 4
  EXPECT_EQ(f.ConnectViewFrame->ModemEdit->Text(), "ATZ");
  EXPECT_EQ(f.PhoneDefaults[0], 'V');
  EXPECT_EQ(f.PhoneDefaults[1], 'P');
  EXPECT_EQ(f.RadioDefaults[0], 'V');
  EXPECT_EQ(f.RadioDefaults[1], 0);
  f.MenuFileClick(f.MenuFile);
  EXPECT_TRUE(f.MenuHistory[1]->Visible());
  EXPECT_FALSE(f.MenuHistory[2]->Visible());

  // The directory line editor changes the letters; they are kept.
  f.PhoneDefaults[2] = 'R';
  f.SetBounds(70, 50, 1100, 820);
  Quit();
  EXPECT_EQ(Setting("Files", "DatabaseFile"), db);
  EXPECT_EQ(Setting("Files", "VoicesFile"), "site.msg");
  EXPECT_EQ(Setting("Form", "Left"), "70");
  EXPECT_EQ(Setting("Form", "Width"), "1100");
  EXPECT_EQ(Setting("Form", "DialogTop"), "7");
  EXPECT_EQ(Setting("Form", "StartupSplash"), "1");
  EXPECT_EQ(Setting("Ports", "SerialPortNumber"), "4");
  EXPECT_EQ(Setting("Ports", "ModemInit"), "ATZ");
  EXPECT_EQ(Setting("Ports", "InternetAddress"), "10.0.0.9");
  EXPECT_EQ(Setting("Directory", "phone0"), "86");
  EXPECT_EQ(Setting("Directory", "phone2"), "82");
  EXPECT_EQ(Setting("Directory", "radio1"), "0");
  EXPECT_EQ(Setting("History", "File2"), "/old/second.DAT");
  EXPECT_EQ(Setting("History", "File3"), "");
  EXPECT_EQ(Setting("Extra", "Kept"), "yes");

  // The next start opens the same database.
  TMainForm& again = Start();
  EXPECT_EQ(again.DatabaseFile, db);
  EXPECT_EQ(rb7::General()->SiteName, "Pump House");
}

TEST_F(StartupTest, ADatabaseThatCannotBeReadAtStartIsReportedAndLeftAlone) {
  const std::string broken = Path("data/broken.DAT");
  WriteFile(broken, "not a database");
  WriteSettings("[Files]\nDatabaseFile=" + broken + "\n");
  TMainForm& f = Start();
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "File Read");
  EXPECT_EQ(f.Caption(), "   Vantrel Rb7 Database Editor -");
  EXPECT_EQ(f.FileNamed, 0);
  Quit();
  // The broken file is left alone, and not written back as the database.
  EXPECT_EQ(ReadFile(broken), "not a database");
  EXPECT_EQ(Setting("Files", "DatabaseFile"), broken);  // the key the file held stays
}

TEST_F(StartupTest, PlacementKeepsTheWindowReachableAndTheLastNormalPlacementWhenMaximized) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  if (QGuiApplication::screens().size() != 1) GTEST_SKIP() << "needs a single screen";
  WriteSettings("Left=" + std::to_string(screen->geometry().width() - 99) + "\nTop=30\nWidth=1000\nHeight=760\n");
  TMainForm& f = Start();
  EXPECT_EQ(f.geometry().topLeft(), QPoint(20, 30));
  f.SetBounds(100, 110, 1020, 780);
  f.SetWindowState(vcl::wsMaximized);
  Quit();
  EXPECT_EQ(Setting("Form", "WindowState"), "2");
  // The placement the file held stays (a maximized window writes none).
  EXPECT_EQ(Setting("Form", "Left"), std::to_string(screen->geometry().width() - 99));
  EXPECT_EQ(Setting("Form", "Width"), "1000");

  TMainForm& again = Start();
  EXPECT_EQ(again.WindowState(), vcl::wsMaximized);
}

TEST_F(StartupTest, TheFeaturesListOpensOverTheWindowPlacedFilledAndShown) {
  WriteFile(TMainForm::SettingsFile(),
            "[Form]\nFeatureSplash=1\nWindowState=0\nTop=40\nLeft=60\nHeight=800\nWidth=1000\n");
  bool answered = false;
  modal.Queue([&](vcl::TForm& list) {
    answered = true;
    const TMainForm& f = *form;
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.geometry(), QRect(60, 40, 1000, 800));
    EXPECT_TRUE(f.AlarmListView->isVisible());
    EXPECT_EQ(f.AlarmListView->AlarmGrid->Cells(f.AlarmListView->NameColumn, 1), " Alarm 1");
    // Centred on the window where it stands.
    EXPECT_LE((list.frameGeometry().center() - f.frameGeometry().center()).manhattanLength(), 2);
    list.Close();
  });
  Start();
  EXPECT_TRUE(answered);
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(StartupTest, UntickingTheFeaturesListHidesItAtTheNextStartAndTheMenuBringsItBack) {
  // Closed with the box unticked (the close box: the state at that moment).
  modal.Queue([](vcl::TForm& list) {
    auto& features = dynamic_cast<rb7::TFeaturesForm&>(list);
    EXPECT_EQ(features.Caption(), "Useful Features");
    EXPECT_TRUE(features.ShowMeCheckBox->Checked());
    features.ShowMeCheckBox->SetChecked(false);
    features.Close();
  });
  TMainForm& f = Start();
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(f.FeatureSplash, 0);
  Quit();
  EXPECT_EQ(Setting("Form", "FeatureSplash"), "0");

  TMainForm& again = Start();
  EXPECT_EQ(modal.Shown(), 1);  // not shown at this start
  modal.Queue([](vcl::TForm& list) {
    auto& features = dynamic_cast<rb7::TFeaturesForm&>(list);
    EXPECT_FALSE(features.ShowMeCheckBox->Checked());
    features.ShowMeCheckBox->SetChecked(true);
    vcl::testing::Click(features.CloseBtn);
  });
  again.MenuFileFeatures->Click();
  EXPECT_EQ(modal.Shown(), 2);
  EXPECT_EQ(modal.Unanswered(), 0);
  EXPECT_EQ(again.FeatureSplash, 1);
  Quit();
  EXPECT_EQ(Setting("Form", "FeatureSplash"), "1");
}

}  // namespace
