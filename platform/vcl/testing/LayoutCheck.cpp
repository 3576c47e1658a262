#include "platform/vcl/testing/LayoutCheck.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "platform/core/CodePage.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl::testing {

namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string Quoted(const QString& text) {
  QString one = text;
  one.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return "\"" + one.toStdString() + "\"";
}

// A control of the forms layer that the user sees. The insides of a
// scrolled view (a grid's editor, a list's items) belong to that view.
bool IsCheckedControl(const QWidget& w, const QWidget& window) {
  if (&w == &window || !dynamic_cast<const TControl*>(&w) || !w.isVisibleTo(&window)) return false;
  for (const QWidget* p = w.parentWidget(); p && p != &window; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return false;
  return true;
}

// The part of the widget's rectangle (in its own coordinates) that its
// ancestors up to the window leave in view.
QRect VisibleArea(const QWidget& w, const QWidget& window) {
  QRect area = w.rect();
  QPoint offset(0, 0);  // w's origin in the coordinates of p
  for (const QWidget* p = &w; p != &window && p->parentWidget(); p = p->parentWidget()) {
    offset += p->pos();
    const QRect parentArea = p->parentWidget()->rect().translated(-offset);
    area &= parentArea;
    if (p->parentWidget() == &window) break;
  }
  return area;
}

// The size a caption takes in the widget's font.
QSize CaptionSize(const QWidget& w, const QString& caption, bool mnemonic) {
  return w.fontMetrics().size(mnemonic ? Qt::TextShowMnemonic : 0, caption);
}

void CheckFits(std::vector<std::string>& problems, const QWidget& w, const QString& caption, const QSize& needed,
               const QRect& room) {
  if (caption.trimmed().isEmpty()) return;
  if (needed.width() <= room.width() && needed.height() <= room.height()) return;
  problems.push_back(WidgetPath(&w) + ": caption " + Quoted(caption) + " needs " + std::to_string(needed.width()) +
                     "x" + std::to_string(needed.height()) + " but has " + std::to_string(room.width()) + "x" +
                     std::to_string(room.height()));
}

void CheckLabel(std::vector<std::string>& problems, const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty() || !label.pixmap().isNull()) return;
  const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
  if (label.wordWrap() || Qt::mightBeRichText(text)) {
    // Wrapped text: what it needs at its width, and no word wider.
    const int needed = label.heightForWidth(label.width());
    if (needed > label.height())
      problems.push_back(WidgetPath(&label) + ": wrapped caption " + Quoted(text) + " needs " +
                         std::to_string(needed) + " pixels of height but has " + std::to_string(label.height()));
    if (!Qt::mightBeRichText(text))
      for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        CheckFits(problems, label, word, CaptionSize(label, word, false), QRect(0, 0, room.width(), 1 << 20));
    return;
  }
  CheckFits(problems, label, text, CaptionSize(label, text, label.buddy() != nullptr), room);
}

void CheckButton(std::vector<std::string>& problems, const QAbstractButton& button) {
  const QString text = button.text();
  if (text.isEmpty()) return;
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = text;
  option.icon = button.icon();
  option.iconSize = button.iconSize();
  QRect room;
  QSize needed = CaptionSize(button, text, true);
  if (qobject_cast<const QCheckBox*>(&button)) {
    room = button.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &button);
  } else if (qobject_cast<const QRadioButton*>(&button)) {
    room = button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button);
  } else if (qobject_cast<const QPushButton*>(&button)) {
    room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    if (!option.icon.isNull()) needed.rwidth() += option.iconSize.width() + 4;
  } else if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
    room = button.rect().adjusted(3, 3, -3, -3);
  } else {
    return;
  }
  CheckFits(problems, button, text, needed, room);
}

void CheckGroupTitle(std::vector<std::string>& problems, const QGroupBox& box) {
  if (box.title().isEmpty()) return;
  QStyleOptionGroupBox option;
  option.initFrom(&box);
  option.text = box.title();
  option.lineWidth = 1;
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  if (box.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
  option.textAlignment = box.alignment();
  const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
  if (box.rect().contains(label)) return;
  problems.push_back(WidgetPath(&box) + ": title " + Quoted(box.title()) + " needs " + Text(label) +
                     " but the box is " + Text(box.rect()));
}

void CheckPanel(std::vector<std::string>& problems, const TPanel& panel) {
  const QString caption = platform::FromCp1252(panel.Caption());
  CheckFits(problems, panel, caption, CaptionSize(panel, caption, false), panel.contentsRect());
}

void CheckGridHeader(std::vector<std::string>& problems, const TStringGrid& grid) {
  if (grid.FixedRows() < 1) return;
  for (int c = 0; c < grid.ColCount(); ++c) {
    const QString text = platform::FromCp1252(grid.Cells(c, 0));
    if (text.trimmed().isEmpty() || grid.ColWidths(c) <= 0) continue;
    // The class library draws a cell's text 2 pixels in from each side.
    const int needed = grid.fontMetrics().horizontalAdvance(text) + 4;
    if (needed > grid.ColWidths(c))
      problems.push_back(WidgetPath(&grid) + ": column " + std::to_string(c) + " heading " + Quoted(text) +
                         " needs " + std::to_string(needed) + " pixels but the column is " +
                         std::to_string(grid.ColWidths(c)));
  }
}

// Every tab of a page control or tab control shows its whole caption: the
// bar holds them all without scrolling.
void CheckTabs(std::vector<std::string>& problems, const QTabBar& bar) {
  // The bar's size hint is the size of all its tabs at their hints.
  const int needed = bar.sizeHint().width();
  if (needed <= bar.width()) return;
  QStringList captions;
  for (int i = 0; i < bar.count(); ++i)
    if (bar.isTabVisible(i)) captions << bar.tabText(i);
  problems.push_back(WidgetPath(&bar) + ": tabs " + Quoted(captions.join(QLatin1String(" | "))) + " need " +
                     std::to_string(needed) + " pixels but the bar is " + std::to_string(bar.width()));
}

void CheckCaption(std::vector<std::string>& problems, const QWidget& w) {
  if (const auto* label = qobject_cast<const QLabel*>(&w)) return CheckLabel(problems, *label);
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) return CheckButton(problems, *button);
  if (const auto* box = qobject_cast<const QGroupBox*>(&w)) return CheckGroupTitle(problems, *box);
  if (const auto* panel = dynamic_cast<const TPanel*>(&w)) return CheckPanel(problems, *panel);
  if (const auto* grid = dynamic_cast<const TStringGrid*>(&w)) return CheckGridHeader(problems, *grid);
  if (const auto* pages = qobject_cast<const QTabWidget*>(&w)) return CheckTabs(problems, *pages->tabBar());
  if (const auto* tabs = dynamic_cast<const TTabControl*>(&w)) return CheckTabs(problems, *tabs->Bar());
}

}  // namespace

std::string WidgetPath(const QWidget* widget) {
  std::string path;
  for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    path = name.toStdString() + (path.empty() ? "" : "/" + path);
  }
  return path;
}

std::vector<std::string> LayoutProblems(const QWidget& window, const StackedOnPurpose& stacked) {
  std::vector<std::string> problems;
  std::map<const QWidget*, std::vector<const QWidget*>> siblings;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!IsCheckedControl(*w, window)) continue;
    const QRect area = VisibleArea(*w, window);
    if (w->width() <= 0 || w->height() <= 0) {
      problems.push_back(WidgetPath(w) + ": has no size (" + Text(w->geometry()) + ")");
    } else if (area != w->rect()) {
      problems.push_back(WidgetPath(w) + ": " + Text(w->geometry()) + " is not wholly in view (" +
                         (area.isEmpty() ? std::string("none of it") : "only " + Text(area.translated(w->pos()))) +
                         " of it)");
    }
    CheckCaption(problems, *w);
    siblings[w->parentWidget()].push_back(w);
  }
  for (const auto& [parent, children] : siblings)
    for (size_t i = 0; i < children.size(); ++i)
      for (size_t j = i + 1; j < children.size(); ++j) {
        const QWidget& a = *children[i];
        const QWidget& b = *children[j];
        if (!a.geometry().intersects(b.geometry())) continue;
        if (stacked && (stacked(a, b) || stacked(b, a))) continue;
        problems.push_back(WidgetPath(&a) + " (" + Text(a.geometry()) + ") and " + WidgetPath(&b) + " (" +
                           Text(b.geometry()) + ") overlap");
      }
  return problems;
}

std::vector<std::string> UnnamedControls(const QWidget& window) {
  std::vector<std::string> unnamed;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!IsCheckedControl(*w, window)) continue;
    const bool field = qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
                       qobject_cast<const QAbstractSpinBox*>(w);
    if (field) {
      // Named on purpose: by its label, not by what the accessibility layer
      // guesses from the group it lies in.
      if (w->accessibleName().trimmed().isEmpty())
        unnamed.push_back(WidgetPath(w) + ": has no accessible name (no label names it)");
      continue;
    }
    if (!qobject_cast<const QAbstractButton*>(w)) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
    const QString name = a ? a->text(QAccessible::Name) : QString();
    if (name.trimmed().isEmpty())
      unnamed.push_back(WidgetPath(w) + ": has no accessible name");
    else if (name != name.trimmed())
      unnamed.push_back(WidgetPath(w) + ": accessible name " + Quoted(name) + " is padded with blanks");
  }
  return unnamed;
}

const char* PlacementName(Placement p) {
  switch (p) {
    case Placement::None: return "a view";
    case Placement::OwnerWindow: return "centred on its owner's window";
    case Placement::MainWindow: return "centred on the main window";
    case Placement::Screen: return "centred on the screen";
  }
  return "";
}

QWidget* OwnerWindowOf(const QWidget& dialog) {
  return dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
}

QWidget* MainWindowOf(const QWidget& dialog) {
  QWidget* w = OwnerWindowOf(dialog);
  while (w && w->parentWidget()) w = w->parentWidget()->window();
  return w;
}

QRect ScreenAreaOf(const QWidget& dialog) {
  const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

std::string PlacementProblem(const QWidget& window, Placement placement) {
  const QRect screen = ScreenAreaOf(window);
  const QRect frame = window.frameGeometry();
  std::string problem;
  if (!screen.contains(frame)) problem = "is not fully on the screen " + Text(screen) + ": " + Text(frame);
  QRect centreOn;
  switch (placement) {
    case Placement::None:
      return problem;
    case Placement::OwnerWindow:
    case Placement::MainWindow: {
      const QWidget* on = placement == Placement::OwnerWindow ? OwnerWindowOf(window) : MainWindowOf(window);
      if (!on) return "has no owner to be centred on";
      centreOn = on->frameGeometry();
      break;
    }
    case Placement::Screen:
      centreOn = screen;
      break;
  }
  QRect expected = frame;
  expected.moveCenter(centreOn.center());
  // Kept on the screen: a window that would pass an edge stops at it.
  expected.moveLeft(std::max(screen.left(), std::min(expected.left(), screen.right() + 1 - expected.width())));
  expected.moveTop(std::max(screen.top(), std::min(expected.top(), screen.bottom() + 1 - expected.height())));
  const QPoint off = frame.topLeft() - expected.topLeft();
  if (std::abs(off.x()) > 2 || std::abs(off.y()) > 2) {
    if (!problem.empty()) problem += "; ";
    problem += std::string("opens at ") + Text(frame) + ", not " + PlacementName(placement) + " (" +
               Text(expected) + ")";
  }
  return problem;
}

bool SavePicture(QWidget& window, const QString& file) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  const QString part = file + QString(".%1.part").arg(QCoreApplication::applicationPid());
  if (!window.grab().save(part, "PNG")) return false;
  QFile::remove(file);
  return QFile::rename(part, file);
}

}  // namespace vcl::testing
