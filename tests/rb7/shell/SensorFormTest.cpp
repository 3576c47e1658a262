// The input device selector as the Inputs view and the user drive it: the
// edit copy loaded from a sensor or an input, the page and entry chosen on
// showing, the generic settings, the OK rules and close checks, the
// predefined sensors with Delete, and new sensors saved into the sensor
// library and its file (in a temporary folder).
#include "rb7/shell/Sensoreditor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QTabBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "SelectorDriving.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/GeneralDbaseObject.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {
namespace {

using vcl::testing::Click;
using vcl::testing::Retype;
using rb7test::ChoosePage;
using rb7test::ClickItem;
using rb7test::StartNewSensor;

class SensorFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    host.ProgramFolder = dir_.path().toStdString() + "/";
    SetSettingsRoot(dir_.path().toStdString());
    CreateDatabase();
    DefaultDatabase();
    ReadSensorFile();  // writes the list file from the built-in library
    ASSERT_TRUE(QFile::exists(QString::fromStdString(SensorListFile())));
    form = std::make_unique<TSensorForm>(nullptr);
  }
  void TearDown() override {
    form.reset();
    DestroyDatabase();
    SetSettingsRoot("");
  }

  // Shows the selector modally; act runs as the user while it is open and
  // should end it (OK or Cancel).
  int Run(const std::function<void(TSensorForm&)>& act) {
    modal.Queue([&](vcl::TForm&) { act(*form); });
    return form->ShowModal();
  }
  static std::vector<std::string> Items(vcl::TListBox* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->Items().Count(); ++i) out.push_back(list->Items()[i]);
    return out;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const auto& m : prompts.Messages()) out.push_back(m.caption);
    return out;
  }
  // The library as the list file holds it, read into a fresh library.
  static void ReloadLibraryFromFile() {
    for (int s = 0; s < kSensorCount; ++s) SensorAt(s)->SetDefaults(s);
    for (int c = 0; c < kCategoryCount; ++c) CategoryAt(c)->SetDefaults(c);
    ReadSensorFile();
  }

  QTemporaryDir dir_;
  ScopedRecordingHost host;
  platform::ScopedScriptedPrompts prompts;
  vcl::testing::ModalResponder modal;
  std::unique_ptr<TSensorForm> form;
};

TEST_F(SensorFormTest, GenericListsHoldTheBaseTypesOfTheLibrary) {
  EXPECT_EQ(Items(form->GenericAlarmList),
            (std::vector<std::string>{"Discrete Contact", "Watchdog Timer", "Intrusion Detect", "Analog 0-5V",
                                      "Analog 0-30V", "Analog 4-20mA"}));
  EXPECT_EQ(Items(form->GenericMonitorList),
            (std::vector<std::string>{"Interval Timer", "Pulse Totalizer", "Time Accumulator", "Analog 0-5V",
                                      "Analog 0-30V", "Analog 4-20mA"}));
  EXPECT_EQ(Items(form->GenericControlList), (std::vector<std::string>{"Acknowledge", "Shift Change"}));
  // Base types for new sensors: slots 1-9 (the control functions left out).
  ASSERT_EQ(form->NewSensorList->Items().Count(), 9);
  EXPECT_EQ(form->NewSensorList->Items()[8], "Analog 4-20mA");
  EXPECT_EQ(form->Caption(), "Input Device Selector");
}

TEST_F(SensorFormTest, CreationChecksTheInputsSensorReferencesOnce) {
  // The main window owns the selector: inputs whose user sensor has gone
  // from the library are told so as the selector is made.
  struct Owner : QWidget, RecordingPgmHost {};
  Owner owner;
  auto selector = std::make_unique<TSensorForm>(&owner);
  EXPECT_EQ(owner.SensorChecks, 1);
  EXPECT_EQ(SensorForm, selector.get());
  selector.reset();
  EXPECT_EQ(SensorForm, nullptr);
}

TEST_F(SensorFormTest, ShowingSelectsTheGenericEntryOfTheLoadedType) {
  struct Case {
    int type;
    int kind;
    int low, high;
    const char* list;  // "alarm", "monitor", "control" or "" for none
    int entry;
  } cases[] = {
      {16, 0, 0, 4095, "alarm", 0},     {32, 0, 0, 4095, "alarm", 1},     {21, 0, 0, 4095, "alarm", 2},
      {48, 0, 0, 4095, "monitor", 0},   {64, 0, 0, 4095, "monitor", 1},   {176, 0, 0, 4095, "monitor", 2},
      {80, 'X', 0, 4095, "monitor", 3}, {80, 'Z', 0, 4095, "monitor", 4}, {80, 'Z', 1023, 3071, "alarm", 4},
      {80, 'X', 0, 3000, "alarm", 3},   {81, '[', 0, 4095, "monitor", 5}, {81, '[', 0, 3000, "alarm", 5},
      {81, '[', 10, 4095, "alarm", 5},  {19, 0, 0, 4095, "control", 0},   {20, 0, 0, 4095, "control", 1},
      {99, 0, 0, 4095, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " kind " << c.kind << " levels " << c.low << "/" << c.high);
    form->LoadFromSensor(0, 1);
    form->EditSensor.Index = 3;
    form->EditSensor.PointType = c.type;
    form->EditSensor.InputKind = c.kind;
    form->LowSetpoint = c.low;
    form->HighSetpoint = c.high;
    Run([&](TSensorForm& f) {
      EXPECT_EQ(f.DevicePageControl->ActivePage(), f.GenericSheet);
      const std::string list = std::string(c.list);
      EXPECT_EQ(f.GenericAlarmList->ItemIndex(), list == "alarm" ? c.entry : -1);
      EXPECT_EQ(f.GenericMonitorList->ItemIndex(), list == "monitor" ? c.entry : -1);
      EXPECT_EQ(f.GenericControlList->ItemIndex(), list == "control" ? c.entry : -1);
      EXPECT_TRUE(f.OkBtn->Enabled());
      EXPECT_FALSE(f.DeleteBtn->Enabled());
      // Selected by code: the edit copy stays what was loaded.
      EXPECT_EQ(f.EditSensor.PointType, c.type);
      Click(f.CancelBtn);
    });
  }
  EXPECT_EQ(modal.Unanswered(), 0);
}

TEST_F(SensorFormTest, LoadFromInputTakesThePointAndTheLibraryNames) {
  AlarmDbaseObject& p = *Point(2);
  p.SensorIndex = 19;  // "VELT-TE1", category 1
  p.Type = 80;
  p.RawAtMin = 100;
  p.RawAtMax = 4000;
  p.EngMin = -125;
  p.EngMax = 2500;
  p.Decimals = 1;
  p.DebounceOn = 7;
  p.DebounceOff = 9;
  p.DebounceInSeconds = 1;
  p.InputKind = 'X';
  p.LowRawLimit = 500;
  p.HighRawLimit = 3500;
  form->LoadFromInput(2);
  const SensorObject& e = form->EditSensor;
  EXPECT_EQ(form->InputIndex, 2);
  EXPECT_EQ(e.Index, 19);
  EXPECT_EQ(e.Name, "VELT-TE1");
  EXPECT_EQ(e.Description, "Temperature Sensor");
  EXPECT_EQ(e.Category, 1);
  EXPECT_FLOAT_EQ(e.EngMin, -12.5f);
  EXPECT_FLOAT_EQ(e.EngMax, 250.0f);
  EXPECT_EQ(e.RawMin, 100);
  EXPECT_EQ(e.RawMax, 4000);
  EXPECT_EQ(e.AlarmDelay, 7);
  EXPECT_EQ(e.NormalDelay, 9);
  EXPECT_EQ(e.DelayInSeconds, 1);
  EXPECT_EQ(form->LowSetpoint, 500);
  EXPECT_EQ(form->HighSetpoint, 3500);

  // A generic index names the base type only; a number past the library
  // names nothing (and reads no table entry).
  p.SensorIndex = 7;
  form->LoadFromInput(2);
  EXPECT_EQ(e.Name, "Analog 0-5V");
  EXPECT_EQ(e.Description, "");
  EXPECT_EQ(e.Category, 0);
  p.SensorIndex = 252;
  form->LoadFromInput(2);
  EXPECT_EQ(e.Index, 252);
  EXPECT_EQ(e.Name, "");
  EXPECT_EQ(e.Category, 0);
}

// The y, on the picture, of a control's vertical centre.
int CentreOnPicture(const QWidget* control, const QWidget* picture) {
  return control->mapTo(picture->window(), control->rect().center()).y() -
         picture->mapTo(picture->window(), QPoint()).y();
}

TEST_F(SensorFormTest, ThePredefinedSummaryKeepsItsColumnsAndTheWiringLabelsStandAtTheirTerminals) {
  for (int n = 12; n < kBuiltInSensorCount; ++n) {  // the maker's accessory sensors
    SCOPED_TRACE(SensorAt(n)->Name);
    form->LoadFromSensor(0, n);
    Run([&](TSensorForm& f) {
      vcl::testing::ProcessEvents();
      vcl::TRichEdit* summary = f.PredefinedSensorSummary;
      ASSERT_TRUE(summary->isVisible());
      // No line is broken and none runs past the box.
      QTextDocument* doc = summary->document();
      for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
      EXPECT_LE(doc->idealWidth(), summary->viewport()->width()) << summary->toPlainText().toStdString();
      // The description stands under the name.
      const auto valueX = [&](int block) {
        const QTextBlock b = doc->findBlockByNumber(block);
        const int at = int(b.text().lastIndexOf('\t')) + 1;
        return b.layout()->lineAt(0).cursorToX(at);
      };
      EXPECT_EQ(valueX(1), valueX(0));
      // Each terminal's label level with its terminal.
      for (int t = 0; t < WiringTerminalCount(f.EditSensor.WiringStyle); ++t) {
        const int y = CentreOnPicture(f.PredefinedSensorTerminal[size_t(t)], f.PredefinedSensorImage);
        EXPECT_NEAR(y, WiringTerminalY(t), 2) << t;
      }
      Click(f.CancelBtn);
    });
  }
}

TEST_F(SensorFormTest, TheNewSensorsIdentifierEditsStandAtTheTerminalsOfItsPicture) {
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    ChoosePage(f, f.CustomSheet);
    ClickItem(f.NewSensorList, 0);
    f.SensorEditor->tabBar()->setCurrentIndex(f.WiringTab->PageIndex());
    vcl::testing::FocusControl(f.WiringStyleTrackBar);
    for (int style : {0, 5, 11}) {
      SCOPED_TRACE(style);
      f.WiringStyleTrackBar->SetPosition(style);
      vcl::testing::ProcessEvents();
      const int terminals = WiringTerminalCount(style);
      for (int t = 0; t < kSensorLabelCount; ++t) {
        EXPECT_EQ(f.EditTerminal[size_t(t)]->isVisible(), t < terminals) << t;
        if (t < terminals) {
          EXPECT_NEAR(CentreOnPicture(f.EditTerminal[size_t(t)], f.EditSensorImage), WiringTerminalY(t), 2) << t;
        }
      }
    }
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, ShowingALibrarySensorOpensItOnThePredefinedPage) {
  form->LoadFromSensor(0, 13);  // "VELT-CO1", category 4
  form->EditSensor.Name = "changed on the input";
  Run([](TSensorForm& f) {
    EXPECT_EQ(f.DevicePageControl->ActivePage(), f.PredefinedSheet);
    EXPECT_EQ(f.EditSensor.Name, "VELT-CO1");  // the library definition wins
    EXPECT_EQ(f.CurrentCategory, 4);
    EXPECT_EQ(f.CategoryList->ItemIndex(), 3);
    ASSERT_GE(f.SensorList->ItemIndex(), 0);
    EXPECT_EQ(f.SensorList->Items()[f.SensorList->ItemIndex()], "VELT-CO1");
    EXPECT_EQ(f.PredefinedSensorSummary->Lines()[0], "Sensor Name:\tVELT-CO1");
    EXPECT_EQ(f.PredefinedSensorTerminal[4]->Caption(), "+12V");
    EXPECT_TRUE(f.PredefinedSensorImage->Visible());
    Click(f.CancelBtn);
  });

  // Sensor numbers that name a free slot or lie past the library: the
  // input's values stay, category 0 current, nothing selected.
  for (int index : {200, 251}) {
    SCOPED_TRACE(index);
    form->LoadFromSensor(0, 1);
    form->EditSensor.Index = index;
    form->EditSensor.Category = 0;
    form->EditSensor.Name = "input's own";
    Run([](TSensorForm& f) {
      EXPECT_EQ(f.DevicePageControl->ActivePage(), f.PredefinedSheet);
      EXPECT_EQ(f.EditSensor.Name, "input's own");
      EXPECT_EQ(f.CurrentCategory, 0);
      EXPECT_EQ(f.CategoryList->ItemIndex(), -1);
      EXPECT_EQ(f.SensorList->Items().Count(), 11);  // the named base types of category 0
      EXPECT_EQ(f.SensorList->ItemIndex(), -1);
      Click(f.CancelBtn);
    });
  }
  // A sensor filed under a category past the table: no category entry is
  // selected, while the sensor list still shows the sensor filed there.
  SensorAt(30)->Name = "Odd";
  SensorAt(30)->Category = 25;
  form->LoadFromSensor(0, 30);
  Run([](TSensorForm& f) {
    EXPECT_EQ(f.CurrentCategory, 25);
    EXPECT_EQ(f.CategoryList->ItemIndex(), -1);
    EXPECT_EQ(f.SensorList->Items().Count(), 1);
    Click(f.CancelBtn);
  });

  // With a free category before it, a user category is selected by its
  // number, not at its number - 1.
  CategoryAt(8)->Name = "Tanks";
  SensorAt(31)->Name = "Tank Level";
  SensorAt(31)->Category = 8;
  form->LoadFromSensor(0, 31);
  Run([](TSensorForm& f) {
    EXPECT_EQ(f.CurrentCategory, 8);
    ASSERT_GE(f.CategoryList->ItemIndex(), 0);
    EXPECT_EQ(f.CategoryList->Items()[f.CategoryList->ItemIndex()], "Tanks");
    EXPECT_EQ(f.EditCategoryBox->Text(), "Tanks");
    ASSERT_GE(f.SensorList->ItemIndex(), 0);
    EXPECT_EQ(f.SensorList->Items()[f.SensorList->ItemIndex()], "Tank Level");
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, OkSetsOrKeepsTheAlarmLevelsByTheListChosen) {
  struct Case {
    bool alarming;
    int entry;
    int low, high;
    int wantLow, wantHigh;
  } cases[] = {
      {true, 4, 0, 4095, 1023, 3071},   // no levels yet: the alarm defaults
      {true, 4, 0, 0, 1023, 3071},      //
      {true, 4, 500, 3000, 500, 3000},  // levels kept
      {false, 4, 500, 3000, 0, 4095},   // monitor only: no levels
      {true, 0, 0, 4095, 1023, 3071},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alarming << " " << c.low << "/" << c.high);
    form->LoadFromSensor(7, 1);
    form->LowSetpoint = c.low;
    form->HighSetpoint = c.high;
    const int result = Run([&](TSensorForm& f) {
      ClickItem(c.alarming ? f.GenericAlarmList : f.GenericMonitorList, c.entry);
      EXPECT_EQ(f.EditSensor.Index, c.entry == 4 ? 8 : 1);
      EXPECT_EQ(f.GenericAnalogPanel->Visible(), c.entry == 4);
      Click(f.OkBtn);
    });
    EXPECT_EQ(result, vcl::mrOk);
    EXPECT_EQ(form->LowSetpoint, c.wantLow);
    EXPECT_EQ(form->HighSetpoint, c.wantHigh);
  }
}

TEST_F(SensorFormTest, CloseChecksRefuseTypesTheInputCannotTake) {
  struct Case {
    int input;        // 0-based
    const char* list;  // clicked list
    int entry;
    int ack, shift;
    const char* caption;  // refused with this caption, or "" accepted
    const char* text;
  } cases[] = {
      {5, "alarm", 5, 0, 0, "Input Type",
       "This input does not support the selected type.\nUse inputs 7, 8, 9, or 10 where a current loop is required."},
      {6, "alarm", 5, 0, 0, "", ""},
      {3, "control", 0, 2, 0, "Control Function", "An acknowledge input is already defined on input 2."},
      {1, "control", 0, 2, 0, "", ""},
      {3, "control", 0, 0, 0, "", ""},
      {3, "control", 1, 0, 0x80 | 5, "Control Function", "A shift input is already defined on input 5."},
      {4, "control", 1, 0, 0x80 | 5, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "input " << c.input + 1 << " " << c.list << " " << c.entry);
    prompts.Clear();
    General()->AckInput = c.ack;
    General()->ShiftInput = c.shift;
    form->LoadFromSensor(c.input, 1);
    bool stayedOpen = false;
    const int result = Run([&](TSensorForm& f) {
      const std::string list = c.list;
      ClickItem(list == "alarm" ? f.GenericAlarmList : f.GenericControlList, c.entry);
      Click(f.OkBtn);
      stayedOpen = !prompts.Messages().empty();
      if (stayedOpen) Click(f.CancelBtn);
    });
    const std::string caption = c.caption;
    if (caption.empty()) {
      EXPECT_EQ(result, vcl::mrOk);
      EXPECT_TRUE(prompts.Messages().empty());
    } else {
      EXPECT_TRUE(stayedOpen);
      EXPECT_EQ(result, vcl::mrCancel);
      ASSERT_EQ(prompts.Messages().size(), 1u);
      EXPECT_EQ(prompts.Messages()[0].caption, caption);
      EXPECT_EQ(prompts.Messages()[0].text, c.text);
      EXPECT_EQ(prompts.Messages()[0].icon, platform::MsgIcon::Error);
    }
  }
}

TEST_F(SensorFormTest, GenericDelaysAreStoredInTheUnitShown) {
  struct Case {
    const char* text;
    bool seconds;
    int stored;
    bool red;
  } cases[] = {
      {"5", false, 1, false},  {"9999", false, 999, false}, {"250", true, 250, false},
      {"0", false, 10, true},  {"12x", false, 1, true},     {"", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    form->LoadFromSensor(0, 1);  // delays 10 (100 ms), Off = On ticked
    Run([&](TSensorForm& f) {
      if (c.seconds) Click(f.GenericDebounceSec);
      if (std::string(c.text).empty()) {
        Retype(f.GenericDebounceOn, "5");
        vcl::testing::PressKey(Qt::Key_Backspace);
      } else {
        Retype(f.GenericDebounceOn, c.text);  // typed one character at a time
      }
      EXPECT_EQ(f.EditSensor.AlarmDelay, c.stored);
      EXPECT_EQ(f.EditSensor.DelayInSeconds, c.seconds ? 1 : 0);
      EXPECT_EQ(f.GenericDebounceOn->Font().Color() == vcl::clRed, c.red);
      if (!c.red) {
        // Off = On follows the on delay.
        EXPECT_EQ(f.EditSensor.NormalDelay, c.stored);
        EXPECT_EQ(f.GenericDebounceOff->Text(), c.text);
      }
      Click(f.CancelBtn);
    });
  }

  // Switching a shown 250 from msec to sec keeps the text and stores seconds.
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    Retype(f.GenericDebounceOn, "250");
    EXPECT_EQ(f.EditSensor.AlarmDelay, 25);
    Click(f.GenericDebounceSec);
    EXPECT_EQ(f.GenericDebounceOn->Text(), "250");
    EXPECT_EQ(f.EditSensor.AlarmDelay, 250);
    EXPECT_EQ(f.EditSensor.DelayInSeconds, 1);
    Click(f.GenericDebounceMsec);
    EXPECT_EQ(f.EditSensor.AlarmDelay, 25);
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, GenericAnalogSettingsEditTheCopyOnly) {
  form->LoadFromSensor(7, 1);
  Run([](TSensorForm& f) {
    ClickItem(f.GenericAlarmList, 4);  // 0-30 V
    EXPECT_EQ(f.GenericInputMin->Text(), " 0.0 V");
    EXPECT_EQ(f.GenericInputMax->Text(), "30.0 V");
    EXPECT_EQ(f.GenericDecMax->Text(), "100.0");
    EXPECT_EQ(f.GenericHysteresis->Text(), "5%");
    vcl::testing::Choose(f.GenericHysteresis, "20%");
    vcl::testing::Choose(f.GenericUnits0, "Kilo-");
    vcl::testing::Choose(f.GenericUnits1, "Gallons");
    vcl::testing::Choose(f.GenericUnits2, "per Hour");
    Retype(f.GenericDecMin, "-2.5");
    Retype(f.GenericDecMax, "850");
    Click(f.OkBtn);
  });
  const SensorObject& e = form->EditSensor;
  EXPECT_EQ(e.Hysteresis, 20);
  EXPECT_EQ(e.UnitPrefix, 5);
  EXPECT_EQ(e.Unit, 8);
  EXPECT_EQ(e.UnitPerTime, 2);
  EXPECT_FLOAT_EQ(e.EngMin, -2.5f);
  EXPECT_FLOAT_EQ(e.EngMax, 850.0f);
  // The library's base type is unchanged.
  EXPECT_EQ(SensorAt(8)->Hysteresis, 5);
  EXPECT_FLOAT_EQ(SensorAt(8)->EngMax, 100.0f);
  EXPECT_EQ(SensorAt(8)->Unit, 19);
}

TEST_F(SensorFormTest, ARedMeasurementBlocksOkOnEveryPage) {
  struct Case {
    const char* edit;
    const char* text;
    const char* message;
  } cases[] = {
      {"max", "-5", "The Maximum Measurement value must be greater than the Minimum Measurement value"},
      {"max", "99999", "The Maximum Measurement value cannot be greater than 9999"},
      {"min", "99999", "The Minimum Measurement value cannot be greater than 9999."},
      {"min", "150", "The Minimum Measurement value must be less than the Maximum Measurement value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    prompts.Clear();
    form->LoadFromSensor(7, 1);
    std::vector<std::string> seen;
    Run([&](TSensorForm& f) {
      ClickItem(f.GenericMonitorList, 4);  // 0-30 V, 0 to 100
      vcl::TEdit* edit = std::string(c.edit) == "max" ? f.GenericDecMax : f.GenericDecMin;
      Retype(edit, c.text);
      EXPECT_EQ(edit->Font().Color(), vcl::clRed);
      Click(f.OkBtn);
      EXPECT_TRUE(f.isVisible());
      // Still blocked after a predefined sensor was picked.
      ChoosePage(f, f.PredefinedSheet);
      ClickItem(f.CategoryList, 0);
      ClickItem(f.SensorList, 0);
      Click(f.OkBtn);
      EXPECT_TRUE(f.isVisible());
      // A valid value restores the colour and lets the dialog close.
      Retype(edit, std::string(c.edit) == "max" ? "90" : "10");
      EXPECT_EQ(edit->Font().Color(), vcl::clWindowText);
      Click(f.OkBtn);
    });
    ASSERT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.Messages()[0].caption, "Measurement Value");
    EXPECT_EQ(prompts.Messages()[0].text, c.message);
    EXPECT_FALSE(form->isVisible());
  }
}

TEST_F(SensorFormTest, PageChangeEnablesOkOnlyWithASelection) {
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    EXPECT_EQ(f.GenericAlarmList->ItemIndex(), 0);
    ChoosePage(f, f.CustomSheet);
    EXPECT_FALSE(f.OkBtn->Enabled());
    ChoosePage(f, f.PredefinedSheet);
    EXPECT_FALSE(f.OkBtn->Enabled());
    ClickItem(f.CategoryList, 0);
    ClickItem(f.SensorList, 0);
    EXPECT_TRUE(f.OkBtn->Enabled());
    // The selections exclude each other.
    EXPECT_EQ(f.GenericAlarmList->ItemIndex(), -1);
    ChoosePage(f, f.GenericSheet);
    EXPECT_FALSE(f.OkBtn->Enabled());
    EXPECT_EQ(f.GenericAlarmList->ItemIndex(), -1);  // the page's focus chose nothing
    ChoosePage(f, f.PredefinedSheet);
    EXPECT_TRUE(f.OkBtn->Enabled());
    EXPECT_TRUE(f.OkBtn->Focused());
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, PredefinedSensorShowsItsSummaryAndWiring) {
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    ChoosePage(f, f.PredefinedSheet);
    ClickItem(f.CategoryList, 0);  // "Temperature Sensors"
    EXPECT_EQ(f.SensorList->ItemIndex(), -1);
    EXPECT_FALSE(f.OkBtn->Enabled());
    EXPECT_EQ(f.EditSensor.Category, 1);
    ClickItem(f.SensorList, 0);  // "VELT-TE1": 0-5 V, 0 to 100
    std::vector<std::string> lines;
    for (int i = 0; i < f.PredefinedSensorSummary->Lines().Count(); ++i)
      lines.push_back(f.PredefinedSensorSummary->Lines()[i]);
    EXPECT_EQ(lines, (std::vector<std::string>{"Sensor Name:\tVELT-TE1", "\t\tTemperature Sensor", "",
                                               "Sensor Type:\tAnalog Voltage Input", "",
                                               "    Input Range:\t0.00 to 5.00 V",
                                               "    Measurement:\t0.0 to 100.0 Degrees", "    Hysteresis:\t5%", "",
                                               "    On Delay:\t100 msec", "    Off Delay:\t100 msec"}));
    EXPECT_EQ(f.PredefinedSensorTerminal[1]->Caption(), "(2) OUT");
    EXPECT_FALSE(f.DeleteBtn->Enabled());  // a maker's accessory sensor
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, DeleteRemovesOnlyUnusedUserSensorsAndEmptyCategories) {
  // Two user sensors in a user category; input 3 uses one of them.
  CategoryAt(7)->Name = "Pumps";
  for (int slot : {60, 61}) {
    SensorObject& s = *SensorAt(slot);
    s.CopyFrom(*SensorAt(1));
    s.Index = slot;
    s.Category = 7;
    s.Name = slot == 60 ? "Pump A" : "Pump B";
  }
  Point(2)->SensorIndex = 61;
  ASSERT_TRUE(WriteSensorFile());
  // The selector is made with the library loaded.
  form = std::make_unique<TSensorForm>(nullptr);

  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    ChoosePage(f, f.PredefinedSheet);
    ASSERT_EQ(f.CategoryList->Items()[6], "Pumps");
    ClickItem(f.CategoryList, 6);
    EXPECT_EQ(Items(f.SensorList), (std::vector<std::string>{"Pump A", "Pump B"}));
    ClickItem(f.SensorList, 1);
    EXPECT_FALSE(f.DeleteBtn->Enabled());  // used by input 3
    ClickItem(f.SensorList, 0);
    EXPECT_TRUE(f.DeleteBtn->Enabled());
    Click(f.DeleteBtn);
    EXPECT_FALSE(f.OkBtn->Enabled());
    EXPECT_FALSE(f.DeleteBtn->Enabled());
    EXPECT_EQ(f.SensorList->Items().Count(), 0);
    EXPECT_EQ(f.EditSensor.Index, 0);
    Click(f.CancelBtn);
  });
  EXPECT_EQ(SensorAt(60)->Name, "");
  EXPECT_EQ(SensorAt(60)->Index, 0);
  EXPECT_EQ(CategoryAt(7)->Name, "Pumps");  // Pump B still files there

  // The file holds the deletion.
  ReloadLibraryFromFile();
  EXPECT_EQ(SensorAt(60)->Name, "");
  EXPECT_EQ(SensorAt(61)->Name, "Pump B");

  // With the last sensor gone the category goes too.
  Point(2)->SensorIndex = 1;
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    ChoosePage(f, f.PredefinedSheet);
    ClickItem(f.CategoryList, 6);
    ClickItem(f.SensorList, 0);
    EXPECT_EQ(f.EditSensor.Name, "Pump B");
    ASSERT_TRUE(f.DeleteBtn->Enabled());
    Click(f.DeleteBtn);
    EXPECT_EQ(f.CategoryList->Items().Count(), 6);
    Click(f.CancelBtn);
  });
  ReloadLibraryFromFile();
  EXPECT_EQ(CategoryAt(7)->Name, "");
  EXPECT_EQ(SensorAt(61)->Name, "");
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SensorFormTest, NewSensorIdentityHintsBlockSave) {
  struct Case {
    const char* name;
    const char* description;
    const char* category;
    const char* hint;  // "" none: Save enabled
  } cases[] = {
      {"", "", "", "To save, specify a Sensor Name, Description and Category for this new sensor."},
      {"Tank", "", "", "To save, specify a Description and Category for this new sensor."},
      {"", "Level", "", "To save, specify a Sensor Name and Category for this new sensor."},
      {"", "", "Pumps", "To save, specify a Sensor Name and Description for this new sensor."},
      {"Tank", "Level", "", "To save, specify a Category for this new sensor."},
      {"Tank", "", "Pumps", "To save, specify a Description for this new sensor."},
      {"", "Level", "Pumps", "To save, specify a Sensor Name for this new sensor."},
      {"Discrete Contact", "Level", "Pumps",
       "A sensor with this name already exists.  To save these changes, specify a unique Sensor Name."},
      {"Tank", "Level", "Pumps", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << "/" << c.description << "/" << c.category);
    form->LoadFromSensor(0, 1);
    Run([&](TSensorForm& f) {
      StartNewSensor(f, 0, c.name, c.description, c.category);
      EXPECT_TRUE(f.SensorEditor->Visible());
      EXPECT_FALSE(f.OkBtn->Enabled());
      const std::string hint = c.hint;
      EXPECT_EQ(f.NameRequiredErrorLabel->Visible(), !hint.empty());
      if (!hint.empty()) {
        EXPECT_EQ(f.NameRequiredErrorLabel->Caption(), hint);
      }
      EXPECT_EQ(f.SaveBtn->Enabled(), hint.empty());
      EXPECT_EQ(f.NameErrorImage->Visible(), std::string(c.name).empty() || hint.rfind("A sensor", 0) == 0);
      EXPECT_EQ(f.CategoryErrorImage->Visible(), std::string(c.category).empty());
      Click(f.CancelBtn);
    });
  }
}

TEST_F(SensorFormTest, SavedSensorTakesThePageSettingsAndReachesTheFile) {
  struct Case {
    int base;  // entry of the base type list
    const char* min;
    const char* max;
    int style;
    int decimals;
  } cases[] = {
      {7, "0", "250", 3, 1},   // 0-30 V: one place
      {7, "0", "5", 11, 3},    // three places
      {7, "0", "0", 6, 1},     // no whole part: the base's places stay
      {7, "-1500", "20", 0, 0},
  };
  int slot = 51;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << " to " << c.max);
    const std::string name = "Tank " + std::to_string(slot);
    form->LoadFromSensor(0, 1);
    Run([&](TSensorForm& f) {
      StartNewSensor(f, c.base, name, "Level in the tank", "Tanks");
      EXPECT_EQ(f.EditTypeText->Caption(), "Analog Voltage Input");
      EXPECT_EQ(f.EditTypeText->Tag(), 80);
      EXPECT_EQ(f.EditInputMax->Text(), "30.0 V");
      f.SensorEditor->SetActivePage(f.ScalingTab);
      Retype(f.EditDecimalMin, c.min);
      Retype(f.EditDecimalMax, c.max);
      Retype(f.EditDebounceOn, "3");
      Click(f.EditDebounceSec);
      // All seven labels typed under a seven-terminal picture, then the
      // picture of the case chosen.
      f.SensorEditor->SetActivePage(f.WiringTab);
      vcl::testing::FocusControl(f.WiringStyleTrackBar);
      f.WiringStyleTrackBar->SetPosition(5);
      for (int k = 0; k < kSensorLabelCount; ++k) Retype(f.EditTerminal[size_t(k)], "T" + std::to_string(k + 1));
      vcl::testing::FocusControl(f.WiringStyleTrackBar);
      f.WiringStyleTrackBar->SetPosition(c.style);
      EXPECT_EQ(f.EditTerminal[6]->Visible(), c.style % 6 == 5);
      EXPECT_TRUE(f.SaveBtn->Enabled());
      Click(f.SaveBtn);
      // The editor stays on the settings with an empty identity.
      EXPECT_EQ(f.EditName->Text(), "");
      EXPECT_FALSE(f.SaveBtn->Enabled());
      EXPECT_FALSE(f.OkBtn->Enabled());
      EXPECT_TRUE(f.SensorEditor->Visible());
      Click(f.CancelBtn);
    });
    ReloadLibraryFromFile();
    const SensorObject& s = *SensorAt(slot);
    EXPECT_EQ(s.Name, name);
    EXPECT_EQ(s.Index, slot);
    EXPECT_EQ(s.Description, "Level in the tank");
    EXPECT_EQ(CategoryName(s.Category), "Tanks");
    EXPECT_EQ(s.Category, 7);  // the first free category, then reused by name
    EXPECT_EQ(s.PointType, 80);
    EXPECT_EQ(s.InputKind, 'Z');
    EXPECT_EQ(s.Decimals, c.decimals);
    EXPECT_FLOAT_EQ(s.EngMax, float(std::stod(c.max)));
    EXPECT_EQ(s.DelayInSeconds, 1);
    EXPECT_EQ(s.AlarmDelay, 3);
    EXPECT_EQ(s.NormalDelay, 3);  // Off = On followed
    EXPECT_EQ(s.WiringStyle, c.style);
    const int terminals = 2 + c.style % 6;
    for (int k = 0; k < kSensorLabelCount; ++k) {
      EXPECT_EQ(s.Labels[k], k < terminals ? "T" + std::to_string(k + 1) : "") << k;
    }
    ++slot;
  }
  EXPECT_TRUE(prompts.Messages().empty());

  // The new category and sensors are on the Predefined Sensors page.
  form->LoadFromSensor(0, 51);
  Run([](TSensorForm& f) {
    EXPECT_EQ(f.CategoryList->Items()[6], "Tanks");
    EXPECT_EQ(f.SensorList->Items().Count(), 4);
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, ChosenCategoryIsTheOneHighlightedAfterSave) {
  // Category 7 freed: the user categories' entries no longer sit at their
  // number - 1.
  CategoryAt(8)->Name = "Tanks";
  CategoryAt(9)->Name = "Pumps";
  for (int slot : {60, 61}) {
    SensorObject& s = *SensorAt(slot);
    s.CopyFrom(*SensorAt(1));
    s.Index = slot;
    s.Category = slot == 60 ? 8 : 9;
    s.Name = slot == 60 ? "Tank A" : "Pump A";
  }
  ASSERT_TRUE(WriteSensorFile());
  form = std::make_unique<TSensorForm>(nullptr);

  struct Case {
    const char* category;
    bool chosen;      // picked from the list, else typed
    int current;      // the category number the page keeps
    const char* lit;  // highlighted after Save ("" none)
  } cases[] = {
      {"Tanks", true, 8, "Tanks"},
      {"Pumps", true, 9, "Pumps"},
      {"Valves", false, 0, ""},  // a new category is no entry yet
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    form->LoadFromSensor(0, 1);
    Run([&](TSensorForm& f) {
      StartNewSensor(f, 0, "New " + std::to_string(++n), "Level", c.chosen ? "" : c.category);
      if (c.chosen) vcl::testing::Choose(f.EditCategoryBox, c.category);
      EXPECT_EQ(f.CurrentCategory, c.current);
      ASSERT_TRUE(f.SaveBtn->Enabled());
      Click(f.SaveBtn);
      const int entry = f.CategoryList->ItemIndex();
      EXPECT_EQ(entry >= 0 ? f.CategoryList->Items()[entry] : "", c.lit);
      Click(f.CancelBtn);
    });
  }
  EXPECT_EQ(CategoryName(SensorAt(51)->Category), "Tanks");
  EXPECT_EQ(CategoryName(SensorAt(52)->Category), "Pumps");
  EXPECT_EQ(SensorAt(53)->Category, 7);
  EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(SensorFormTest, ClickingTheCategoryHighlightedAfterSaveListsItsSensors) {
  // Save highlights the new sensor's category but lists no sensor; a click
  // on that entry, the one already selected, lists them.
  form->LoadFromSensor(0, 1);
  Run([&](TSensorForm& f) {
    StartNewSensor(f, 0, "Tank Level", "Level in the tank", "");
    vcl::testing::Choose(f.EditCategoryBox, "Temperature Sensors");
    ASSERT_TRUE(f.SaveBtn->Enabled());
    Click(f.SaveBtn);
    ChoosePage(f, f.PredefinedSheet);
    const int entry = f.CategoryList->ItemIndex();
    ASSERT_GE(entry, 0);
    EXPECT_EQ(f.CategoryList->Items()[entry], "Temperature Sensors");
    EXPECT_TRUE(Items(f.SensorList).empty());
    ClickItem(f.CategoryList, entry);
    EXPECT_THAT(Items(f.SensorList), ::testing::Contains("Tank Level"));
    Click(f.CancelBtn);
  });
}

TEST_F(SensorFormTest, SaveOfADigitalSensorTakesDelaysWithoutChecks) {
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    StartNewSensor(f, 0, "Door", "Back door", "Generic Input");
    EXPECT_FALSE(f.AnalogPanel->Visible());
    f.SensorEditor->SetActivePage(f.ScalingTab);
    Click(f.DebounceOffEqOn);  // untick: the off delay edit opens
    Retype(f.EditDebounceOn, "abc");
    EXPECT_EQ(f.EditDebounceOn->Font().Color(), vcl::clRed);
    Retype(f.EditDebounceOff, "99999999");
    Click(f.SaveBtn);
    Click(f.CancelBtn);
  });
  EXPECT_TRUE(prompts.Messages().empty());
  const SensorObject& s = *SensorAt(51);
  EXPECT_EQ(s.Name, "Door");
  EXPECT_EQ(s.AlarmDelay, 1);       // no number: 1
  EXPECT_EQ(s.NormalDelay, 1000);  // held within the delay range (10000 ms)
  EXPECT_EQ(s.Category, 0);
  EXPECT_EQ(s.InputKind, 0);
  // Filed under the generic category it is a base type now.
  EXPECT_EQ(form->NewSensorList->Items()[form->NewSensorList->Items().Count() - 1], "Door");
}

// Save reads the library back from the file whether or not it was written:
// a file that cannot be written but can be read takes the new sensor and its
// new category out again; a path that can be neither written nor read (a
// folder), or a file gone and made again from the library in memory, leaves
// them in.
enum class WriteFault { ReadOnly, Folder, Missing };

class SensorWriteFaultTest : public SensorFormTest {
 protected:
  // Saves a new sensor while the list file has the fault, and checks the
  // boxes shown and whether the sensor and its category stayed.
  void SaveNewSensorWith(WriteFault fault, const std::vector<std::string>& captions, bool kept) {
    const std::string path = SensorListFile();
    const std::string folder = dir_.path().toStdString();
    ASSERT_TRUE(platform::WriteFileAtomically(path, WriteSensorList()));
    // The permissions come back however the test ends, so the temporary
    // folder can be removed.
    struct Restore {
      std::string folder, path;
      ~Restore() {
        chmod(folder.c_str(), 0755);
        chmod(path.c_str(), 0644);
      }
    } restore{folder, path};
    switch (fault) {
      case WriteFault::ReadOnly:
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        break;
      case WriteFault::Folder:
        ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path)));
        break;
      case WriteFault::Missing: ASSERT_TRUE(QFile::remove(QString::fromStdString(path))); break;
    }
    prompts.Clear();
    form->LoadFromSensor(0, 1);
    Run([](TSensorForm& f) {
      StartNewSensor(f, 8, "Tank Level", "Level in the tank", "Tank Sensors");
      ASSERT_TRUE(f.SaveBtn->Enabled());
      Click(f.SaveBtn);
      Click(f.CancelBtn);
    });
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(SensorName(51), kept ? "Tank Level" : "");
    EXPECT_EQ(CategoryName(7), kept ? "Tank Sensors" : "");
  }
};

TEST_F(SensorWriteFaultTest, AReadableFileThatCannotBeWrittenTakesTheNewSensorOutAgain) {
  if (geteuid() == 0) GTEST_SKIP() << "file permissions do not stop this user";
  SaveNewSensorWith(WriteFault::ReadOnly, {"Write Sensor File"}, false);
}

TEST_F(SensorWriteFaultTest, APathThatCannotBeWrittenNorReadOrAMissingFileLeavesItIn) {
  const struct Case {
    WriteFault fault;
    std::vector<std::string> captions;
  } cases[] = {
      {WriteFault::Folder, {"Write Sensor File", "Read Sensor File"}},
      {WriteFault::Missing, {"Write Sensor File"}},
  };
  const std::string path = SensorListFile();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.fault));
    for (int s = 51; s < kSensorCount; ++s) SensorAt(s)->SetDefaults(s);
    for (int n = 7; n < kCategoryCount; ++n) CategoryAt(n)->SetDefaults(n);
    QFile::remove(QString::fromStdString(path));
    QDir(QString::fromStdString(path)).removeRecursively();
    SaveNewSensorWith(c.fault, c.captions, true);
  }
  QDir(QString::fromStdString(path)).removeRecursively();
}

TEST_F(SensorFormTest, SaveRefusalsLeaveTheLibraryAsItWas) {
  // An analog scaling field that is no whole number.
  form->LoadFromSensor(0, 1);
  Run([](TSensorForm& f) {
    StartNewSensor(f, 6, "Tank", "Level", "Tanks");
    f.SensorEditor->SetActivePage(f.ScalingTab);
    Retype(f.EditDecimalMax, "12.5");
    EXPECT_EQ(f.EditDecimalMax->Font().Color(), vcl::clRed);
    Click(f.SaveBtn);
    EXPECT_EQ(f.SensorEditor->ActivePage(), f.ScalingTab);
    EXPECT_TRUE(f.EditDecimalMax->Focused());
    EXPECT_EQ(f.EditName->Text(), "Tank");  // nothing reset
    Click(f.CancelBtn);
  });
  ASSERT_EQ(prompts.Messages().size(), 1u);
  EXPECT_EQ(prompts.Messages()[0].caption, "Number Edit");
  EXPECT_EQ(prompts.Messages()[0].text, "'12.5' is not a valid integer");
  EXPECT_EQ(SensorAt(51)->Name, "");
  EXPECT_EQ(CategoryAt(7)->Name, "");

  // A full library: every slot 51-249 named (though 27-50 are free), or
  // every category named while the sensor asks for a new one.
  struct Full {
    bool fillSlots;
    const char* caption;
    const char* text;
    platform::MsgIcon icon;
  } fulls[] = {
      {true, "Sensor Save", "Cannot add sensor - Maximum count reached.", platform::MsgIcon::Error},
      {false, "New Category", "Category List is full", platform::MsgIcon::Warning},
  };
  for (const Full& full : fulls) {
    SCOPED_TRACE(full.caption);
    prompts.Clear();
    for (int s = 51; s < kSensorCount; ++s) SensorAt(s)->Name = full.fillSlots ? "S" + std::to_string(s) : "";
    for (int c = 7; c < kCategoryCount; ++c) CategoryAt(c)->Name = full.fillSlots ? "" : "C" + std::to_string(c);
    ASSERT_TRUE(WriteSensorFile());
    Run([](TSensorForm& f) {
      StartNewSensor(f, 0, "Door", "Back door", "Tanks");
      Click(f.SaveBtn);
      Click(f.CancelBtn);
    });
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].caption, full.caption);
    EXPECT_EQ(prompts.Messages()[0].text, full.text);
    EXPECT_EQ(prompts.Messages()[0].icon, full.icon);
    EXPECT_EQ(CategoryName(7), full.fillSlots ? "" : "C7");
    EXPECT_EQ(SensorName(51), full.fillSlots ? "S51" : "");
    for (int s = 27; s < kSensorCount; ++s) EXPECT_NE(SensorName(s), "Door");
  }
}

}  // namespace
}  // namespace rb7
