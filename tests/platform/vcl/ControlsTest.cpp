// Line lists, masked edits, grids, track bars, groups of buttons, pages,
// owner-drawn lists and tree views.
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QTextCursor>

#include "platform/core/SafeFile.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;
using namespace vcl::testing;

namespace {

using Strings = std::vector<std::string>;

struct Host : ::testing::Test {
  platform::ScopedScriptedPrompts prompts;
  TForm form{nullptr, "Host"};
  QVBoxLayout* layout = new QVBoxLayout(&form);
  template <class T>
  T* Add(T* c) {
    layout->addWidget(c);
    return c;
  }
};

// ---- TStrings rules, for every kind that holds lines ----

struct LinesKind {
  const char* name;
  std::function<TStrings&(Host&)> make;
};
void PrintTo(const LinesKind& k, std::ostream* os) { *os << k.name; }

class Lines : public Host, public ::testing::WithParamInterface<LinesKind> {};

TEST_P(Lines, FollowTheLineListRules) {
  TStrings& l = GetParam().make(*this);
  l.SetText("a\r\nb\r\n");  // a trailing break adds no line
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
  l.SetText("one\ntwo\rthree\r\n\r\nfive");
  EXPECT_EQ(l.ToVector(), (Strings{"one", "two", "three", "", "five"}));
  l.Delete(3);
  l.Insert(0, "zero");
  l.Put(1, "ONE");
  EXPECT_EQ(l.Add("six"), 5);
  EXPECT_EQ(l.ToVector(), (Strings{"zero", "ONE", "two", "three", "five", "six"}));
  EXPECT_EQ(l.IndexOf("three"), 3);
  try {
    l.Get(6);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (6)");
  }
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
  l.Add("first");
  EXPECT_EQ(l.Text(), "first\r\n");
  // Empty lines are lines, at the end too.
  l.Add("");
  l.Add("third");
  l.Add("");
  EXPECT_EQ(l.ToVector(), (Strings{"first", "", "third", ""}));
  EXPECT_EQ(l.Text(), "first\r\n\r\nthird\r\n\r\n");
  l.Clear();
  l.Add("");
  EXPECT_EQ(l.Count(), 1);
  l.SetText("a\r\n\r\n");
  EXPECT_EQ(l.ToVector(), (Strings{"a", ""}));
  l.Delete(1);
  EXPECT_EQ(l.ToVector(), (Strings{"a"}));
}

const LinesKind kLinesKinds[] = {
    {"StringList", [](Host& h) -> TStrings& { static TStringList s; s.Clear(); return s; }},
    {"Memo", [](Host& h) -> TStrings& { return h.Add(new TMemo(&h.form, "Memo"))->Lines(); }},
    {"RichEdit", [](Host& h) -> TStrings& { return h.Add(new TRichEdit(&h.form, "Rich"))->Lines(); }},
    {"ListBox", [](Host& h) -> TStrings& { return h.Add(new TListBox(&h.form, "List"))->Items(); }},
    {"ComboBox", [](Host& h) -> TStrings& { return h.Add(new TComboBox(&h.form, "Combo"))->Items(); }},
    {"RadioGroup", [](Host& h) -> TStrings& { return h.Add(new TRadioGroup(&h.form, "Radio"))->Items(); }},
};
INSTANTIATE_TEST_SUITE_P(Kinds, Lines, ::testing::ValuesIn(kLinesKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Host, MemoChangesFireForUserAndCode) {
  auto* memo = Add(new TMemo(&form, "SummaryMemo"));
  int changes = 0;
  memo->OnChange = [&](TObject*) { ++changes; };
  ShowForm(form);
  memo->Lines().Add("line");
  EXPECT_EQ(changes, 1);
  Type(memo, "x\r");  // typed at the caret, after the line; Enter goes into the memo
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(memo->Lines().Count(), 1);  // the break typed at the end is a trailing break
  EXPECT_EQ(memo->Lines()[0], "linex");
}

TEST_F(Host, MemoLimitRefusesTypingAndCutsAPasteButNotCode) {
  auto* memo = Add(new TMemo(&form, "AddressEditor"));
  memo->SetMaxLength(6);
  ShowForm(form);
  Type(memo, "ab\rcdefg");  // the break counts as one character
  EXPECT_EQ(memo->Lines().Count(), 2);
  EXPECT_EQ(memo->Lines()[1], "cde");
  memo->selectAll();
  QApplication::clipboard()->setText("123456789");
  memo->paste();
  EXPECT_EQ(memo->Lines()[0], "123456");
  memo->Lines().SetText("longer than six\r\nlines");
  EXPECT_EQ(memo->Lines()[0], "longer than six");
  // Over the limit, typing in place of a selection still works.
  memo->SetSelStart(0);
  memo->moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
  TypeText("L");
  EXPECT_EQ(memo->Lines()[0], "Longer than six");
}

TEST_F(Host, MemoCaretCountsEachLineBreakOnce) {
  auto* memo = Add(new TMemo(&form, "AddressEditor"));
  ShowForm(form);
  memo->Lines().SetText("ab\r\n\r\ncd");
  memo->SetSelStart(5);  // "ab", break, empty line's break, "c"
  TypeText("x");
  EXPECT_EQ(memo->Lines()[2], "cxd");
  EXPECT_EQ(memo->SelStart(), 6);
  memo->SetSelStart(99);  // clamped to the end
  EXPECT_EQ(memo->SelStart(), 7);
}

TEST_F(Host, RichEditSavesRtfOrPlainText) {
  QTemporaryDir dir;
  auto* rich = Add(new TRichEdit(&form, "SummaryMemo"));
  rich->Font().SetName("Courier New");
  rich->Lines().SetText("Group {1}\r\nC:\\dat \xE9\r\n");
  std::string rtfPath = dir.path().toStdString() + "/s.rtf", txtPath = dir.path().toStdString() + "/s.txt";
  ASSERT_TRUE(rich->SaveToFile(rtfPath));
  rich->SetPlainText(true);
  ASSERT_TRUE(rich->SaveToFile(txtPath));
  std::string rtf, txt;
  platform::ReadWholeFile(rtfPath, rtf);
  platform::ReadWholeFile(txtPath, txt);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(rtf.find("Courier New"), std::string::npos);
  EXPECT_NE(rtf.find("Group \\{1\\}\\par\n"), std::string::npos);
  EXPECT_NE(rtf.find("C:\\\\dat \\'e9\\par\n"), std::string::npos);
  EXPECT_EQ(txt, "Group {1}\r\nC:\\dat \xE9\r\n");
}

// ---- masked edit ----

TEST_F(Host, MaskedEditKeepsOrDropsLiteralsAndRefusesAnIncompleteExit) {
  auto* min = Add(new TMaskEdit(&form, "NewMinEdit"));
  auto* ip = Add(new TMaskEdit(&form, "B1_IpEdit"));
  auto* other = Add(new TEdit(&form, "Other"));
  min->SetEditMask("!\\(999\\)999-9999;0;_");
  ip->SetEditMask("999.999.999.999;1; ");
  auto* number = Add(new TMaskEdit(&form, "AdditionEdit"));
  number->SetEditMask("!000-000-0000;0;_");
  ShowForm(form);
  Type(min, "6135551234");
  EXPECT_EQ(min->Text(), "6135551234");
  EXPECT_EQ(min->EditText(), "(613)555-1234");
  Type(ip, "192168001010");
  EXPECT_EQ(ip->Text(), "192.168.001.010");
  ip->SetText("010.000.000.001");
  EXPECT_EQ(ip->Text(), "010.000.000.001");

  // Every digit of a "0" mask is required: an incomplete number cannot be
  // left (a "9" mask takes a partial one).
  int exits = 0;
  number->OnExit = [&](TObject*) { ++exits; };
  Type(number, "613");
  FocusControl(other);
  EXPECT_EQ(form.ActiveControl(), number);
  EXPECT_EQ(exits, 0);
  ASSERT_EQ(prompts.MessageCount(), 1u);
  EXPECT_EQ(prompts.Messages()[0].text, "Invalid input value.  Use escape key to abandon changes.");
  Type(number, "5551234");
  EXPECT_EQ(number->Text(), "6135551234");
  FocusControl(other);
  EXPECT_EQ(form.ActiveControl(), other);
  EXPECT_EQ(exits, 1);
  min->SetText("");
  Type(min, "613");
  FocusControl(min);
  FocusControl(other);
  EXPECT_EQ(form.ActiveControl(), other);
}

// ---- string grid ----

struct Grid : Host {
  TStringGrid* grid = nullptr;
  Strings log;
  void SetUp() override {
    grid = Add(new TStringGrid(&form, "PointGrid"));
    grid->SetColCount(3);
    grid->SetRowCount(513);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(16);
    grid->SetRowHeights(0, 20);
    grid->SetOptions(goRowSelect | goVertLine | goHorzLine);
    grid->SetColWidths(0, 36);
    grid->SetColWidths(2, 148);
    for (int r = 0; r < 513; ++r) grid->SetCells(0, r, r ? " " + std::to_string(r) : " Ref");
    form.resize(400, 300);
    grid->OnSelectCell = [this](TObject*, int c, int r, bool& can) {
      log.push_back("Select " + std::to_string(c) + "," + std::to_string(r));
      can = r != 3;
    };
    grid->OnClick = [this](TObject*) { log.push_back("Click"); };
    ShowForm(form);
  }
  // A click in the middle of a data row's first column.
  void ClickRow(int row) {
    TRect r = grid->CellRect(0, row);
    ClickAt(grid, r.Left + 5, r.Top + r.Height() / 2);
  }
};

TEST_F(Grid, KeepsTheFixedRowColumnWidthsAndRowHeights) {
  EXPECT_EQ(grid->Cells(0, 0), " Ref");
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), " Ref");
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 148);
  EXPECT_EQ(grid->RowHeights(0), 20);
  EXPECT_EQ(grid->horizontalHeader()->height(), 20);
  grid->SetRowHeights(5, 40);
  EXPECT_EQ(grid->rowHeight(4), 40);
  EXPECT_EQ(grid->CellRect(0, 5).Height(), 40);
  EXPECT_EQ(grid->rowHeight(5), 16);
  EXPECT_EQ(grid->Row(), 1);
  // Another row's height keeps the rows set before; a new default height
  // goes to every row.
  grid->SetRowHeights(0, 22);
  EXPECT_EQ(grid->rowHeight(4), 40);
  EXPECT_EQ(grid->rowHeight(5), 16);
  grid->SetDefaultRowHeight(18);
  EXPECT_EQ(grid->rowHeight(4), 18);
  EXPECT_EQ(grid->rowHeight(100), 18);
}

TEST_F(Grid, CellsSetDuringAnUpdateReachTheViewAtItsEnd) {
  std::vector<std::pair<QModelIndex, QModelIndex>> changed;
  int headerChanges = 0;
  QObject::connect(grid->model(), &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a, b); });
  QObject::connect(grid->model(), &QAbstractItemModel::headerDataChanged, [&] { ++headerChanges; });
  {
    const TGridUpdate outer(*grid);
    {
      const TGridUpdate inner(*grid);
      grid->SetCells(1, 7, "seven");
      grid->SetCells(1, 0, " I/O");
    }
    grid->SetCells(2, 512, "last");
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(headerChanges, 0);
    EXPECT_EQ(grid->Cells(1, 7), "seven");
  }
  ASSERT_EQ(changed.size(), 1u);
  const QModelIndex seven = grid->model()->index(6, 1), last = grid->model()->index(511, 2);
  for (const QModelIndex& i : {seven, last}) {
    EXPECT_LE(changed[0].first.row(), i.row());
    EXPECT_GE(changed[0].second.row(), i.row());
    EXPECT_LE(changed[0].first.column(), i.column());
    EXPECT_GE(changed[0].second.column(), i.column());
  }
  EXPECT_EQ(headerChanges, 1);
  EXPECT_EQ(grid->model()->data(seven).toString(), "seven");
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), " I/O");
  // Outside an update each cell reaches the view at once.
  grid->SetCells(0, 9, "nine");
  ASSERT_EQ(changed.size(), 2u);
  EXPECT_EQ(changed[1].first, grid->model()->index(8, 0));
}

TEST_F(Grid, SelectCellCanRefuseMovesByUserAndCode) {
  grid->SetRow(3);
  EXPECT_EQ(grid->Row(), 1);
  grid->SetRow(4);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(log, (Strings{"Select 0,3", "Select 0,4"}));
  log.clear();
  ClickRow(3);
  EXPECT_EQ(grid->Row(), 4);
  ClickRow(2);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(log, (Strings{"Select 0,3", "Select 0,2", "Click"}));
  // Row selection: the whole current row is selected.
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 3);
}

TEST_F(Grid, TopRowAndMouseToCellAgree) {
  grid->SetTopRow(100);
  EXPECT_EQ(grid->TopRow(), 100);
  EXPECT_GT(grid->VisibleRowCount(), 3);
  int col = -2, row = -2;
  TRect top = grid->CellRect(1, 100);
  grid->MouseToCell(top.Left + 2, top.Top + 2, col, row);
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 100);
  TRect header = grid->CellRect(0, 0);
  grid->MouseToCell(header.Left + 2, header.Top + 2, col, row);
  EXPECT_EQ(row, 0);
  // A press reaches OnMouseDown in the same coordinates.
  int downRow = -1;
  grid->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    int c;
    if (b == mbRight) grid->MouseToCell(x, y, c, downRow);
  };
  TRect r = grid->CellRect(0, 102);
  ClickAt(grid, r.Left + 3, r.Top + 3, Qt::RightButton);
  EXPECT_EQ(downRow, 102);
}

TEST_F(Grid, OwnerDrawingSeesFixedSelectedAndPlainCells) {
  std::map<int, TGridDrawState> states;  // row -> state seen in column 0
  grid->SetDefaultDrawing(false);
  grid->OnDrawCell = [&](TObject*, int c, int r, const TRect& rect, TGridDrawState s) {
    if (c == 0) states[r] = s;
    grid->Canvas()->FillRect(rect);
    grid->Canvas()->TextOut(rect.Left, rect.Top, grid->Cells(c, r));
  };
  grid->SetRow(2);
  QImage image(form.size(), QImage::Format_ARGB32);
  form.render(&image);
  ASSERT_TRUE(states.count(0) && states.count(1) && states.count(2));
  EXPECT_TRUE(states[0] & gdFixed);
  EXPECT_TRUE(states[2] & gdSelected);
  EXPECT_FALSE(states[1] & (gdSelected | gdFixed));
}

TEST_F(Grid, InPlaceEditingReportsEachKeystroke) {
  Strings edits;
  grid->SetOptions(goEditing | goVertLine | goHorzLine);
  grid->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) {
    edits.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
  };
  grid->SetFocus();
  grid->SetCol(1);
  grid->SetEditorMode(true);
  ASSERT_TRUE(grid->EditorMode());
  TypeText("ab");
  EXPECT_EQ(edits, (Strings{"1,1=a", "1,1=ab"}));
  EXPECT_EQ(grid->Cells(1, 1), "ab");
  grid->SetOptions(goVertLine);  // editing off closes the editor
  EXPECT_FALSE(grid->EditorMode());
}

// ---- track bar ----

TEST_F(Host, TrackBarChangesFireForCodeAndUserWithRangeSelectionAndTicks) {
  auto* slider = Add(new TTrackBar(&form, "SliderLo", trVertical));
  int changes = 0;
  slider->OnChange = [&](TObject*) { ++changes; };
  slider->SetRange(-1000, 0);
  slider->SetPosition(-250);
  slider->SetPosition(-250);
  EXPECT_EQ(changes, 1);
  slider->SetMin(-100);  // clamps the position: a change
  EXPECT_EQ(slider->Position(), -100);
  EXPECT_EQ(changes, 2);
  slider->SetSelStart(-100);
  slider->SetSelEnd(-40);
  slider->SetTickStyle(tsManual);
  slider->SetTick(-100);
  slider->SetTick(0);
  EXPECT_EQ(slider->Ticks(), (std::vector<int>{-100, 0}));
  EXPECT_EQ(slider->SelEnd(), -40);
  EXPECT_TRUE(slider->invertedAppearance());  // minimum at the top
  ShowForm(form);
  slider->SetLineSize(10);
  FocusControl(slider);
  PressKey(Qt::Key_Down);  // away from the top: a larger value
  EXPECT_EQ(slider->Position(), -90);
  EXPECT_EQ(changes, 3);
}

TEST_F(Host, ATrackBarWithoutItsThumbDrawsItsChannelAndTicksAndNothingAtItsPosition) {
  auto* bar = Add(new TTrackBar(&form, "Scale", trVertical));
  bar->SetRange(0, 100);
  bar->SetFrequency(10);
  bar->setFixedSize(30, 220);
  bar->SetSliderVisible(false);
  ShowForm(form);
  const auto picture = [&] { return bar->grab().toImage(); };
  // The columns of the image that hold anything but the background.
  const auto inkedColumns = [](const QImage& image) {
    int columns = 0;
    for (int x = 0; x < image.width(); ++x) {
      int inked = 0;
      for (int y = 0; y < image.height(); ++y) inked += image.pixel(x, y) != image.pixel(0, 0);
      columns += inked > image.height() / 2;
    }
    return columns;
  };
  bar->setTickPosition(QSlider::NoTicks);
  const QImage channel = picture();
  EXPECT_GT(inkedColumns(channel), 0);  // the channel runs along the bar
  bar->setTickPosition(QSlider::TicksLeft);
  const QImage ticked = picture();
  EXPECT_NE(ticked, channel);
  for (int position : {0, 50, 100}) {
    bar->SetPosition(position);
    EXPECT_EQ(picture(), ticked) << position;
  }
}

TEST_F(Host, TheWheelOverATrackBarFocusesItBeforeItMoves) {
  auto* other = Add(new TEdit(&form, "Other"));
  auto* bar = Add(new TTrackBar(&form, "Level", trVertical));
  bar->SetRange(0, 20);
  ShowForm(form);
  FocusControl(other);
  int changes = 0;
  bool focusedAtChange = false;
  bar->OnChange = [&](TObject*) {
    ++changes;
    focusedAtChange = bar->Focused();
  };
  // The wheel over the bar as the window system delivers it (sendEvent
  // would mark it as made by the program).
  const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
  QWheelEvent wheel(at, bar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(bar, &wheel);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(focusedAtChange);
}

// ---- groups of buttons, pages, lists, trees ----

TEST_F(Host, RadioGroupClicksForUserAndForAnotherIndexByCode) {
  auto* group = Add(new TRadioGroup(&form, "FieldSeparator", "Field Separator"));
  group->Items().Add("Comma");
  group->Items().Add("Tab");
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  group->SetItemIndex(1);
  group->SetItemIndex(1);
  EXPECT_EQ(clicks, 1);
  ShowForm(form);
  group->Button(0)->click();
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(Host, SpeedButtonsOfAGroupStayDownOneAtATime) {
  TSpeedButton* b[3];
  Strings clicks;
  for (int i = 0; i < 3; ++i) {
    b[i] = Add(new TSpeedButton(&form, "ModuleBtn" + std::to_string(i), "M"));
    b[i]->SetGroupIndex(1);
    b[i]->OnClick = [&clicks, i](TObject*) { clicks.push_back("ModuleBtn" + std::to_string(i)); };
  }
  b[0]->SetDown(true);
  ShowForm(form);
  Click(b[2]);
  EXPECT_TRUE(b[2]->Down());
  EXPECT_FALSE(b[0]->Down());
  Click(b[2]);  // the down one stays down
  EXPECT_TRUE(b[2]->Down());
  b[1]->SetAllowAllUp(true);
  b[1]->SetDown(true);
  EXPECT_FALSE(b[2]->Down());
  Click(b[1]);
  EXPECT_FALSE(b[1]->Down());
  EXPECT_EQ(clicks, (Strings{"ModuleBtn2", "ModuleBtn2", "ModuleBtn1"}));
  EXPECT_EQ(b[1]->focusPolicy(), Qt::NoFocus);
}

TEST_F(Host, PageChangesFireOnlyForTheUserAndMayBeRefused) {
  auto* pages = Add(new TPageControl(&form, "Pages"));
  auto* a = new TTabSheet(pages, "SheetA", "Background");
  auto* b = new TTabSheet(pages, "SheetB", "Driver Options");
  Strings log;
  bool allow = true;
  pages->OnChanging = [&](TObject*, bool& can) {
    log.push_back("Changing");
    can = allow;
  };
  pages->OnChange = [&](TObject*) { log.push_back("Change"); };
  pages->SetActivePage(b);
  EXPECT_EQ(pages->ActivePage(), b);
  EXPECT_EQ(log, Strings{});
  ShowForm(form);
  pages->tabBar()->setCurrentIndex(0);  // as a click on the first tab
  EXPECT_EQ(pages->ActivePage(), a);
  allow = false;
  pages->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(pages->ActivePage(), a);
  EXPECT_EQ(log, (Strings{"Changing", "Change", "Changing"}));

  auto* tabs = Add(new TTabControl(&form, "GroupTabControl"));
  tabs->Tabs().SetText("Group 1\r\nGroup 2\r\n");
  int tabChanges = 0;
  tabs->OnChange = [&](TObject*) { ++tabChanges; };
  tabs->SetTabIndex(1);
  tabs->Bar()->setCurrentIndex(0);
  EXPECT_EQ(tabChanges, 1);
  EXPECT_EQ(tabs->TabIndex(), 0);
}

TEST_F(Host, OwnerDrawnListDrawsEachItemAndClicksOnlyForTheUser) {
  auto* list = Add(new TListBox(&form, "dir_list_box"));
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(13);
  list->Items().SetText("1: P5551234\r\n(click here to add a new line)\r\n");
  std::map<int, TOwnerDrawState> drawn;
  list->OnDrawItem = [&](TObject*, int i, const TRect& r, TOwnerDrawState s) {
    drawn[i] = s;
    list->Canvas()->FillRect(r);
    list->Canvas()->TextOut(r.Left, r.Top, list->Items()[i]);
  };
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  list->SetItemIndex(1);
  EXPECT_EQ(clicks, 0);
  ShowForm(form);
  QImage image(form.size(), QImage::Format_ARGB32);
  form.render(&image);
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_TRUE(drawn[1] & odSelected);
  EXPECT_FALSE(drawn[0] & odSelected);
  FocusControl(list);
  PressKey(Qt::Key_Up);
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
}

// The class library's lists and grids report every click on an entry, also
// on the one already current; a click that moves the current entry is
// reported once, and code that moves it raises nothing.
TEST_F(Host, ListsAndGridsClickForEveryClickOnAnEntry) {
  auto* list = Add(new TListBox(&form, "CategoryList"));
  list->Items().SetText("Tank Sensors\r\nPressure\r\n");
  auto* grid = Add(new TStringGrid(&form, "AlarmGrid"));
  grid->SetColCount(2);
  grid->SetRowCount(4);
  grid->SetOptions(goRowSelect | goVertLine | goHorzLine);
  struct Kind {
    const char* name;
    TNotifyEvent& onClick;
    std::function<void(int)> setByCode;
    std::function<void(int, Qt::MouseButton)> click;  // entry i
  } kinds[] = {
      {"list box", list->OnClick, [&](int i) { list->SetItemIndex(i); },
       [&](int i, Qt::MouseButton b) {
         const QPoint p = list->viewport()->mapTo(list, list->visualItemRect(list->item(i)).center());
         ClickAt(list, p.x(), p.y(), b);
       }},
      {"string grid", grid->OnClick, [&](int i) { grid->SetRow(i + 1); },
       [&](int i, Qt::MouseButton b) {
         const TRect r = grid->CellRect(1, i + 1);
         ClickAt(grid, r.Left + 5, r.Top + r.Height() / 2, b);
       }},
  };
  ShowForm(form);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    int clicks = 0;
    k.onClick = [&](TObject*) { ++clicks; };
    k.setByCode(1);
    EXPECT_EQ(clicks, 0);
    k.click(1, Qt::LeftButton);  // the entry code made current
    EXPECT_EQ(clicks, 1);
    k.click(1, Qt::LeftButton);  // and again
    EXPECT_EQ(clicks, 2);
    k.click(0, Qt::LeftButton);  // another entry: one click
    EXPECT_EQ(clicks, 3);
    k.click(0, Qt::RightButton);
    EXPECT_EQ(clicks, 3);
    k.onClick = nullptr;
  }
}

TEST_F(Host, TreeViewReportsSelectionChanges) {
  auto* tree = Add(new TTreeView(&form, "TreeView"));
  TTreeNode* root = tree->Items().AddChild(nullptr, "Assemblies");
  TTreeNode* in = tree->Items().AddChild(root, "101 Input");
  tree->Items().Add(in, "102 Configuration");
  tree->FullExpand();
  Strings seen;
  tree->OnChange = [&](TObject*, TTreeNode* n) { seen.push_back(n ? n->Text() : "-"); };
  tree->SetSelected(in);
  EXPECT_EQ(tree->Selected(), in);
  EXPECT_EQ(in->Level(), 1);
  EXPECT_EQ(root->Count(), 2);
  EXPECT_EQ(tree->Items().Count(), 3);
  EXPECT_EQ(seen, Strings{"101 Input"});
}

TEST_F(Host, GaugeClampsProgressAndKeepsItsColour) {
  auto* gauge = Add(new TCGauge(&form, "PercentFill"));
  gauge->SetMaxValue(255);
  gauge->SetProgress(300);
  EXPECT_EQ(gauge->Progress(), 255);
  gauge->SetForeColor(clYellow);
  EXPECT_EQ(gauge->ForeColor(), clYellow);
}

TEST_F(Host, PopupMenuItemsClickAndTheirShortcutsBelongToTheControl) {
  auto* grid = Add(new TStringGrid(&form, "PointGrid"));
  auto* menu = new TPopupMenu(&form, "PointsPopupMenu");
  auto* edit = new TMenuItem(menu->Items(), "EditPoint", "Edit");
  new TMenuItem(menu->Items(), "N1", "-");
  auto* copy = new TMenuItem(menu->Items(), "CopyPoint", "Copy", "Ctrl+C");
  grid->SetPopupMenu(menu);
  Strings clicks;
  edit->OnClick = [&](TObject*) { clicks.push_back("Edit"); };
  copy->OnClick = [&](TObject*) { clicks.push_back("Copy"); };
  edit->Action()->trigger();
  copy->Click();
  EXPECT_EQ(clicks, (Strings{"Edit", "Copy"}));
  EXPECT_EQ(copy->ShortCut(), "Ctrl+C");
  EXPECT_TRUE(grid->actions().contains(copy->Action()));
  EXPECT_EQ(menu->Items()->Count(), 3);
}

// A branch is destroyed with its items, from the top (a form closing) or
// from one item: no item reports to a parent that is already going.
TEST_F(Host, MenuBranchesComeApartFromEitherEnd) {
  auto* menu = new TMainMenu(&form, "MainMenu");
  auto* file = new TMenuItem(menu->Items(), "File", "&File");
  auto* recent = new TMenuItem(file, "Recent", "Recent Files");
  new TMenuItem(recent, "Recent1", "one.dat");
  new TMenuItem(recent, "Recent2", "two.dat");
  auto* exit = new TMenuItem(file, "Exit", "E&xit");
  delete exit;
  EXPECT_EQ(file->Count(), 1);
  delete file;
  EXPECT_EQ(menu->Items()->Count(), 0);
  auto* popup = new TPopupMenu(&form, "GridPopupMenu");
  auto* edit = new TMenuItem(popup->Items(), "Edit", "Edit");
  new TMenuItem(edit, "EditName", "Name");
  new TMenuItem(menu->Items(), "Help", "&Help");
  delete menu;
  delete popup;
}

TEST_F(Host, ListWithoutSelectionKeepsNoneWhenFocused) {
  auto* edit = Add(new TEdit(&form, "Edit"));
  auto* list = Add(new TListBox(&form, "List"));
  list->Items().SetText("one\r\ntwo\r\n");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  ShowForm(form);
  FocusControl(edit);
  PressTab();
  ASSERT_TRUE(list->Focused());
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(clicks, 0);
  // The user's keys still choose.
  PressKey(Qt::Key_Down);
  EXPECT_GE(list->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
  // A list with a selection keeps it.
  FocusControl(edit);
  PressTab();
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
