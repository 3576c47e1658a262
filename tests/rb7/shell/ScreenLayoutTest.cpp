// Where the controls of the Rb7 editor land in its main window at the
// window's default size, as a technician sees them: headings over the
// controls they name, panels that fit the view, groups that keep their size.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QTabBar>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Rb7ShellFixture.h"
#include "platform/vcl/testing/VclTesting.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/shell/Framealarmlist.h"
#include "rb7/shell/Framegeneral.h"
#include "rb7/shell/Framegroup.h"
#include "rb7/shell/Framereports.h"
#include "rb7/shell/Frameshifts.h"

namespace rb7 {
namespace {

using vcl::testing::Find;

// A widget's rectangle on its window.
QRect OnWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); }

// The part of a widget its window shows: its rectangle cut by each of the
// widgets around it.
QRect Shown(const QWidget* w) {
  QRect area = OnWindow(w);
  for (const QWidget* p = w->parentWidget(); p && !w->isWindow(); p = p->parentWidget()) {
    area &= OnWindow(p);
    if (p->isWindow()) break;
  }
  return area;
}

// What a widget shows, on its window: a label's text (drawn from its left
// edge), any other widget's whole rectangle.
QRect Inked(const QWidget* w) {
  const auto* label = qobject_cast<const QLabel*>(w);
  if (!label) return OnWindow(w);
  const QRect r = OnWindow(w);
  return QRect(r.left() + label->contentsRect().left(), r.top(),
               label->fontMetrics().horizontalAdvance(label->text()), r.height());
}

// The horizontal centre, on the window, of `word` in a heading label.
double WordCentre(const QLabel* heading, const QString& word) {
  const QFontMetricsF metrics(heading->font());
  const QString text = heading->text();
  const double left = metrics.horizontalAdvance(text.left(text.indexOf(word)));
  const double x = heading->mapTo(heading->window(), heading->contentsRect().topLeft()).x() + heading->margin();
  return x + left + metrics.horizontalAdvance(word) / 2;
}

class ScreenLayoutTest : public Rb7ShellTest {
 protected:
  void SetUp() override {
    Rb7ShellTest::SetUp();
    WriteSettings("");
  }
  // The Callout view with its "Define Shifts" tab, the last shift tab, in front.
  static void ShowShifts(TMainForm& f) {
    f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
    QTabBar* tabs = f.GroupView->ShiftTabBox->Bar();
    tabs->setCurrentIndex(tabs->count() - 1);
    vcl::testing::ProcessEvents();
    ASSERT_TRUE(f.GroupView->FrameShifts->isVisible());
  }
};

// Of a row of boxes, the one whose centre is nearest to x.
template <class Box>
int Nearest(const std::vector<Box*>& boxes, double x) {
  int best = -1;
  double distance = std::numeric_limits<double>::max();
  for (size_t i = 0; i < boxes.size(); ++i) {
    const double d = std::abs(OnWindow(boxes[i]).center().x() - x);
    if (d < distance) distance = d, best = int(i);
  }
  return best;
}

TEST_F(ScreenLayoutTest, EachDayHeadingStandsOverTheBoxOfItsDay) {
  TMainForm& f = Start();
  ShowShifts(f);
  struct Row {
    std::string heading, boxes;
    std::function<void()> show;
  } rows[] = {
      {"DaysLabel", "Shift1Day", {}},
      {"DaysLabel", "Shift4Day", {}},
      {"AutoReportDaysLabel", "AutoReportDay", [&] { f.ReportPageBtnClick(f.ReportPageBtn); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.boxes);
    if (row.show) row.show();
    vcl::testing::ProcessEvents();
    const auto* heading = Find<vcl::TLabel>(&f, row.heading);
    std::vector<vcl::TCheckBox*> boxes;
    for (int d = 1; d <= 7; ++d) boxes.push_back(Find<vcl::TCheckBox>(&f, row.boxes + std::to_string(d)));
    ASSERT_TRUE(heading->isVisible() && boxes[0]->isVisible());
    // Monday is the first box, Friday the fifth, Sunday the seventh.
    EXPECT_EQ(Nearest(boxes, WordCentre(heading, "Mon")), 0);
    EXPECT_EQ(Nearest(boxes, WordCentre(heading, "Fri")), 4);
    EXPECT_EQ(Nearest(boxes, WordCentre(heading, "Sun")), 6);
    for (size_t d = 1; d < boxes.size(); ++d) EXPECT_FALSE(OnWindow(boxes[d - 1]).intersects(OnWindow(boxes[d])));
  }
}

TEST_F(ScreenLayoutTest, TheTimeHeadingsStandOverTheHourAndMinuteLists) {
  TMainForm& f = Start();
  ShowShifts(f);
  const TFrameShifts& s = *f.GroupView->FrameShifts;
  const auto* heading = Find<vcl::TLabel>(&f, "TimeLabel");
  for (int shift = 0; shift < 4; ++shift) {
    SCOPED_TRACE(shift + 1);
    const QRect hour = OnWindow(s.ShiftHr[shift]), minute = OnWindow(s.ShiftMin[shift]);
    EXPECT_TRUE(hour.left() <= WordCentre(heading, "Hr") && WordCentre(heading, "Hr") <= hour.right());
    EXPECT_TRUE(minute.left() <= WordCentre(heading, "Min") && WordCentre(heading, "Min") <= minute.right());
    EXPECT_FALSE(hour.intersects(minute));
  }
}

TEST_F(ScreenLayoutTest, TheProgramViewsGroupsAndButtonsKeepTheSizeTheyNeedAtTheTopOfTheirPage) {
  TMainForm& f = Start();
  f.ConnectPageBtnClick(f.ConnectPageBtn);
  TFrameConnect& view = *f.ConnectViewFrame;
  const struct {
    vcl::TTabSheet* page;
    const char* control;
  } controls[] = {
      {view.ClockTabSheet, "ClockGroup"},
      {view.ClockTabSheet, "RefreshGroup"},
      {view.CellphoneTabSheet, "WirelessConfigBtn"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.control);
    view.ConnectPageControl->SetActivePage(c.page);
    vcl::testing::ProcessEvents();
    const auto* control = Find<QWidget>(&f, c.control);
    ASSERT_TRUE(control->isVisible());
    EXPECT_EQ(control->size(), control->sizeHint());
    EXPECT_LT(control->mapTo(c.page, QPoint()).y(), c.page->height() / 4);
  }
}

TEST_F(ScreenLayoutTest, TheAnalogPanelShowsWholeAtTheWindowsSmallestSize) {
  TMainForm& f = Start();
  ASSERT_EQ(f.size(), f.minimumSize());
  TFrameAlarmList& view = *f.AlarmListView;
  view.AlarmGrid->SetRow(11);  // the supply voltage, an analog input with its low alarm on
  view.AlarmGridClick(view.AlarmGrid);
  vcl::testing::ProcessEvents();
  ASSERT_TRUE(view.AnalogAlarmPanel->isVisible());
  EXPECT_GT(view.LoAlarm->height(), 0);
  std::vector<QWidget*> controls{view.AnalogAlarmPanel};
  for (QWidget* c : view.AnalogAlarmPanel->findChildren<QWidget*>())
    if (c->isVisible() && !c->size().isEmpty()) controls.push_back(c);
  for (const QWidget* c : controls) EXPECT_EQ(Shown(c), OnWindow(c)) << c->objectName().toStdString();
}

TEST_F(ScreenLayoutTest, TheInputsGridShowsEveryWiringAndDeviceTextWhole) {
  TMainForm& f = Start();
  TFrameAlarmList& view = *f.AlarmListView;
  QFont bold = view.AlarmGrid->font();
  bold.setBold(true);  // the selected row's wiring cell
  const QFontMetrics regular(view.AlarmGrid->font()), selected(bold);
  const auto fits = [&](int col, int row, const QFontMetrics& metrics) {
    const std::string text = view.AlarmGrid->Cells(col, row);
    EXPECT_LE(2 + metrics.horizontalAdvance(QString::fromStdString(text)), view.AlarmGrid->ColWidths(col)) << text;
  };
  for (int row = 1; row <= 12; ++row) fits(view.WiringColumn, row, selected);
  for (int type : {16, 19, 20, 21, 32, 48, 64, 80, 81, 176, 192}) {
    AlarmDbaseObject& p = *Point(0);
    p.SetType(type, 0);
    p.Enabled = 1;
    p.SensorIndex = 0;
    view.FillRow(1);
    fits(view.DeviceColumn, 1, regular);
  }
}

TEST_F(ScreenLayoutTest, TheDirectoryLinesAndTheirWaitRowsShowWhole) {
  TMainForm& f = Start();
  f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
  vcl::testing::ProcessEvents();
  TFrameGroup& view = *f.GroupView;
  // The one column of lines is as wide as the grid.
  EXPECT_EQ(view.DirGrid->ColWidths(0), view.DirGrid->viewport()->width());
  // The radio and text-message lines' wait rows: every control whole in the
  // editor panel, none over another.
  for (const char* prefix : {"Radio", "Sms"}) {
    SCOPED_TRACE(prefix);
    const std::string p = prefix;
    const std::vector<QWidget*> row{
        Find<vcl::TLabel>(&f, p + "ThenWaitLabel"), Find<vcl::TEdit>(&f, "Dir" + p + "WaitEdit"),
        Find<vcl::TLabel>(&f, p + "SecondsLabel"), Find<vcl::TLabel>(&f, p + "ResponseLabel")};
    if (p == "Sms") {  // a text-message line shows its wait row
      Directory(0)->Lines[0] = "G5551234\n";
      view.ShowDirectory();
      view.DirGrid->SetRow(0);
      view.DirGridClick(view.DirGrid);
      vcl::testing::ProcessEvents();
    }
    for (size_t i = 0; i < row.size(); ++i) {
      ASSERT_TRUE(row[i]->isVisible()) << i;
      EXPECT_EQ(Shown(row[i]), OnWindow(row[i])) << i;
      EXPECT_TRUE(OnWindow(view.DirEditorPanel).contains(OnWindow(row[i]))) << i;
      for (size_t j = 0; j < i; ++j) EXPECT_FALSE(OnWindow(row[i]).intersects(OnWindow(row[j]))) << i << " " << j;
    }
    const auto* seconds = static_cast<QLabel*>(row[2]);
    EXPECT_LE(seconds->fontMetrics().horizontalAdvance(seconds->text()), seconds->contentsRect().width());
  }
}

TEST_F(ScreenLayoutTest, TheCreateGroupsPageShowsItsButtonWithItsTwoLinesUnderIt) {
  TMainForm& f = Start();
  f.ActivitiesPageBtnClick(f.ActivitiesPageBtn);
  f.GroupView->GroupTabControl->Bar()->setCurrentIndex(1);
  vcl::testing::ProcessEvents();
  const QWidget* button = f.GroupView->AddGroupBtn;
  const auto* text = Find<vcl::TMemo>(&f, "CreateGroupsText");
  ASSERT_TRUE(button->isVisible() && text->isVisible());
  EXPECT_EQ(button->size(), button->sizeHint());
  const QRect b = OnWindow(button), t = OnWindow(text);
  EXPECT_LE(t.top() - b.bottom(), 12);
  EXPECT_LE(t.height(), 4 * text->fontMetrics().lineSpacing());
}

TEST_F(ScreenLayoutTest, TheEmailPagesLabelsAndMarksStandJustBeforeWhatTheyName) {
  TMainForm& f = Start();
  f.SystemPageBtnClick(f.SystemPageBtn);
  f.GeneralView->GeneralTabControl->SetActivePage(f.GeneralView->EmailSheet);
  vcl::testing::ProcessEvents();
  const struct {
    const char *before, *after;
  } pairs[] = {{"SenderLabel", "EmailSenderEdit"}, {"AlertEmailSender", "AlertEmailSenderText"}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.after);
    const QRect before = Inked(Find<QWidget>(&f, p.before)), after = OnWindow(Find<QWidget>(&f, p.after));
    EXPECT_GE(after.left(), before.right());
    EXPECT_LE(after.left() - before.right(), 16);
  }
  // A port is a few digits: its box is no wider than the host's edit needs to be.
  EXPECT_LT(Find<QWidget>(&f, "SmtpPortComboBox")->width(), Find<QWidget>(&f, "SmtpServerEdit")->width() / 3);
}

}  // namespace
}  // namespace rb7
