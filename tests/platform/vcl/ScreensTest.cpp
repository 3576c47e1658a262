// What the user sees of a window: the font its text is drawn in, where a
// dialog opens, the size a main window keeps, and the layout checks.
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/EditorFont.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/QtPrompts.h"
#include "platform/vcl/testing/LayoutCheck.h"
#include "platform/vcl/testing/VclTesting.h"

using namespace vcl;

namespace {

// Every control draws in the editors' font, the installed one and not a
// stand-in the font system picked, also where a layout names the class
// library's dialog font; a font the layout names otherwise stays.
TEST(EditorFontTest, ControlsDrawInTheInstalledEditorFont) {
  TForm form(nullptr, "Host");
  auto* layout = new QVBoxLayout(&form);
  auto* plain = new TLabel(&form, "Plain", "Module Properties");
  auto* named = new TLabel(&form, "Named", "Module Properties");
  named->Font().SetName("MS Sans Serif");
  auto* fixed = new TEdit(&form, "Fixed");
  fixed->Font().SetName("Courier New");
  for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(named), static_cast<QWidget*>(fixed)})
    layout->addWidget(w);
  for (TLabel* label : {plain, named}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QFontInfo info(label->font());
    EXPECT_EQ(info.family().toStdString(), EditorFontFamily);
    EXPECT_EQ(info.pointSize(), EditorFontPoints);
  }
  EXPECT_NE(QFontInfo(fixed->font()).family().toStdString(), EditorFontFamily);
  EXPECT_TRUE(QFontInfo(fixed->font()).fixedPitch());
}

// The share of a control's picture, inside its frame, drawn in the colour
// (or a shade of it the style's gradient makes).
double ShareInColour(QWidget& w, const QColor& colour) {
  const QImage image = w.grab().toImage();
  int in = 0, all = 0;
  for (int y = 3; y < image.height() - 3; ++y)
    for (int x = 3; x < image.width() - 3; ++x, ++all) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.hsvHue() - colour.hsvHue()) < 10 && c.hsvSaturation() > 96 && c.value() > 128) ++in;
    }
  return all ? double(in) / all : 0.0;
}

// A control given a colour shows it over its face, where the text stands,
// not only along its border: the colour a dialog marks a changed choice
// with is seen.
TEST(ControlColourTest, AControlShowsItsColourOverItsFace) {
  TForm form(nullptr, "Host");
  auto* layout = new QVBoxLayout(&form);
  auto* list = new TComboBox(&form, "List", csDropDownList);
  list->Items().Add("M7340-A1");
  list->SetItemIndex(0);
  auto* editable = new TComboBox(&form, "Editable", csDropDown);
  editable->SetText("M7340-A1");
  auto* edit = new TEdit(&form, "Edit");
  edit->SetText("M7340-A1");
  auto* panel = new TPanel(&form, "Panel", "0 dBm");
  for (QWidget* w : std::initializer_list<QWidget*>{list, editable, edit, panel}) {
    w->setMinimumSize(140, 24);
    layout->addWidget(w);
  }
  vcl::testing::ShowForm(form);
  for (TControl* c : std::initializer_list<TControl*>{list, editable, edit, panel}) {
    SCOPED_TRACE(c->Name());
    c->SetColor(clYellow);
    vcl::testing::ProcessEvents();
    EXPECT_GT(ShareInColour(*c->Widget(), ColorToQColor(clYellow)), 0.5);
    c->SetColor(c == panel ? clBtnFace : clWindow);
    vcl::testing::ProcessEvents();
    EXPECT_LT(ShareInColour(*c->Widget(), ColorToQColor(clYellow)), 0.01);
  }
}

// A track bar draws a plain channel, as the class library's does: no stretch
// of it is filled from one end to the handle (which reads as a chosen
// range); only the selection it is given is marked.
TEST(ControlColourTest, ATrackBarFillsNoStretchOfItsChannel) {
  TForm form(nullptr, "Host");
  auto* layout = new QHBoxLayout(&form);
  auto* vertical = new TTrackBar(&form, "Vertical", trVertical);
  auto* horizontal = new TTrackBar(&form, "Horizontal", trHorizontal);
  for (TTrackBar* bar : {vertical, horizontal}) {
    bar->SetRange(0, 10);
    bar->SetPosition(6);
    layout->addWidget(bar);
  }
  vertical->setMinimumHeight(120);
  horizontal->setMinimumWidth(120);
  vcl::testing::ShowForm(form);
  const QColor highlight = form.palette().color(QPalette::Highlight);
  for (TTrackBar* bar : {vertical, horizontal}) {
    SCOPED_TRACE(bar->Name());
    EXPECT_EQ(ShareInColour(*bar, highlight), 0.0);
    bar->SetSelStart(2);
    bar->SetSelEnd(8);
    vcl::testing::ProcessEvents();
    EXPECT_GT(ShareInColour(*bar, highlight), 0.0);
  }
}

}  // namespace

namespace {

using vcl::testing::LayoutProblems;
using vcl::testing::Placement;
using vcl::testing::PlacementProblem;

// A dialog opens centred on the window its owner lies on (the owner may be
// a frame deep inside it), on the main window, or on the screen, and a
// window near the screen's edge keeps the dialog fully on the screen.
TEST(PlacementTest, DialogsOpenWhereTheirPositionPutsThemFullyOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    QRect main;
    TPosition position;
    bool ownedByFrame;
    Placement expected;
  } cases[] = {
      {"owned by a frame", QRect(100, 80, 840, 672), poOwnerFormCenter, true, Placement::OwnerWindow},
      {"owned by the window", QRect(100, 80, 840, 672), poOwnerFormCenter, false, Placement::OwnerWindow},
      {"on the main window", QRect(300, 200, 840, 672), poMainFormCenter, true, Placement::MainWindow},
      {"on the screen", QRect(0, 0, 840, 672), poScreenCenter, true, Placement::Screen},
      {"window at the screen's corner", QRect(screen.right() - 100, screen.bottom() - 80, 840, 672),
       poOwnerFormCenter, true, Placement::OwnerWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm main(nullptr, "Main");
    main.setGeometry(c.main);
    auto* outer = new QVBoxLayout(&main);
    auto* frame = new TFrame(&main, "Frame");
    outer->addWidget(frame);
    auto* page = new TFrame(frame, "Page");
    page->setGeometry(400, 300, 200, 100);
    vcl::testing::ShowForm(main);
    TForm dialog(c.ownedByFrame ? static_cast<QWidget*>(page) : &main, "Dialog");
    dialog.resize(400, 300);
    dialog.SetPosition(c.position);
    dialog.Show();
    vcl::testing::ProcessEvents();
    EXPECT_EQ(PlacementProblem(dialog, c.expected), "");
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.Hide();
  }
}

// A message box opens centred on the form that asks, fully on the screen,
// also when the window system has no active window at that moment (as just
// after a file dialog of that form closed).
TEST(PlacementTest, AMessageBoxOpensCentredOnTheFormThatAsks) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  TForm main(nullptr, "Main");
  main.setGeometry(0, 0, 840, 672);
  vcl::testing::ShowForm(main);
  TForm editor(&main, "Editor");
  editor.SetPosition(poDesigned);
  editor.setGeometry(420, 600, 600, 300);
  vcl::testing::ModalResponder modal;
  QRect box;
  QWidget* over = nullptr;
  modal.Queue([&](TForm&) {
    {
      QWidget chooser(&editor, Qt::Dialog);
      chooser.show();
      chooser.activateWindow();
      vcl::testing::ProcessEvents();
    }
    vcl::testing::ProcessEvents();
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
          box = b->frameGeometry();
          over = b->parentWidget() ? b->parentWidget()->window() : nullptr;
          b->done(QMessageBox::Ok);
        }
    });
    platform::MessageRequest request;
    request.caption = "Error";
    request.text = "Error opening bad.wav";
    request.icon = platform::MsgIcon::Error;
    vcl::QtPromptService().Message(request);
    editor.SetModalResult(mrCancel);
  });
  editor.ShowModal();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(over, &editor);
  const QPoint off = box.center() - editor.frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
  EXPECT_TRUE(screen.contains(box));
}

// What the page of a main window asks for does not widen the window.
TEST(PlacementTest, AMainWindowKeepsItsSizeWhenAPageAsksForMore) {
  TForm main(nullptr, "Main");
  auto* outer = new QVBoxLayout(&main);
  auto* page = new TFrame(&main, "Page");
  outer->addWidget(page);
  main.resize(840, 672);
  KeepWindowSize(main, QSize(800, 600));
  vcl::testing::ShowForm(main);
  page->setMinimumSize(1200, 900);
  vcl::testing::ProcessEvents();
  EXPECT_EQ(main.size(), QSize(840, 672));
}

// The checks see a control that passes its parent, two siblings over each
// other (unless stacked on purpose) and captions that do not fit.
TEST(LayoutCheckTest, FindsControlsOutOfViewOverlapsAndCutCaptions) {
  TForm window(nullptr, "Window");
  window.resize(300, 200);
  auto* box = new TGroupBox(&window, "Box", "A group box title far too long for its box");
  box->setGeometry(10, 10, 120, 100);
  auto* inside = new TEdit(box, "Inside");
  inside->setGeometry(10, 20, 60, 20);
  auto* passing = new TEdit(box, "Passing");
  passing->setGeometry(80, 20, 60, 20);
  auto* over = new TLabel(box, "Over", "x");
  over->setGeometry(20, 25, 20, 13);
  auto* cut = new TButton(&window, "Cut", "A caption longer than its button");
  cut->setGeometry(150, 10, 60, 25);
  auto* fits = new TCheckBox(&window, "Fits", "OK");
  fits->setGeometry(150, 50, 100, 20);
  auto* pages = new TPageControl(&window, "Pages");
  for (const char* caption : {"Status Reports", "Alarm Notifications"}) new TTabSheet(pages, "", caption);
  pages->setGeometry(150, 80, 120, 100);
  vcl::testing::ShowForm(window);

  const std::vector<std::string> problems = LayoutProblems(window);
  auto found = [&](const std::string& a, const std::string& b) {
    for (const std::string& p : problems)
      if (p.find(a) != std::string::npos && p.find(b) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(found("Window/Box/Passing", "not wholly in view"));
  EXPECT_TRUE(found("Window/Box/Inside", "overlap"));
  EXPECT_TRUE(found("Window/Cut", "caption"));
  EXPECT_TRUE(found("Window/Box", "title"));
  EXPECT_TRUE(found("Window/Pages", "tabs \"Status Reports | Alarm Notifications\""));
  EXPECT_FALSE(found("Window/Fits", ""));
  EXPECT_EQ(problems.size(), 5u) << problems.size();

  // Stacked on purpose: the overlap passes.
  const auto stacked = [](const QWidget& a, const QWidget& b) {
    return a.objectName() == "Inside" && b.objectName() == "Over";
  };
  EXPECT_EQ(LayoutProblems(window, stacked).size(), 4u);
}

// A layout gives a page control room for the whole caption of every tab:
// the tabs do not scroll while the other controls have room to give.
TEST(LayoutCheckTest, APageControlInALayoutShowsEveryTabWhole) {
  TForm window(nullptr, "Window");
  auto* row = new QHBoxLayout(&window);
  auto* pages = new TPageControl(&window, "Pages");
  for (const char* caption : {"Status Reports", "Alarm Notifications", "Activity Summary Report"})
    new TTabSheet(pages, "", caption);
  auto* beside = new TEdit(&window, "Beside");
  beside->setMinimumWidth(40);
  row->addWidget(pages, 1);
  row->addWidget(beside, 4);
  window.resize(420, 200);
  vcl::testing::ShowForm(window);
  EXPECT_EQ(LayoutProblems(window), std::vector<std::string>{});
}

// A label linked to a control names it after its caption, as it reads;
// a caption change follows and a label linked elsewhere names it no more.
// A button is named after its caption without the blanks that pad it. The
// check finds a field no label names.
TEST(AccessibleNameTest, LinkedLabelsAndCaptionsNameTheControls) {
  TForm window(nullptr, "Window");
  auto* layout = new QVBoxLayout(&window);
  auto* label = new TLabel(&window, "SiteLabel", "&Site Name:");
  auto* site = new TEdit(&window, "SiteEdit");
  auto* other = new TComboBox(&window, "OtherBox");
  auto* page = new TSpeedButton(&window, "HardwarePageBtn", "HARDWARE     ");
  auto* erase = new TButton(&window, "EraseBtn", " &Erase");
  for (QWidget* w : std::initializer_list<QWidget*>{label, site, other, page, erase}) layout->addWidget(w);
  label->SetFocusControl(site);
  vcl::testing::ShowForm(window);

  EXPECT_EQ(site->accessibleName(), QStringLiteral("Site Name:"));
  EXPECT_EQ(page->accessibleName(), QStringLiteral("HARDWARE"));
  EXPECT_EQ(erase->accessibleName(), QStringLiteral("Erase"));
  EXPECT_EQ(vcl::testing::UnnamedControls(window),
            std::vector<std::string>{"Window/OtherBox: has no accessible name (no label names it)"});

  label->SetCaption("Unit Name:");
  EXPECT_EQ(site->accessibleName(), QStringLiteral("Unit Name:"));
  label->SetFocusControl(other);
  EXPECT_EQ(site->accessibleName(), QString());
  EXPECT_EQ(other->accessibleName(), QStringLiteral("Unit Name:"));
}

}  // namespace
