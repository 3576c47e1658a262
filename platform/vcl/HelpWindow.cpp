#include "platform/vcl/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Help.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/Settings.h"

namespace vcl {

namespace {

QPointer<THelpWindow> g_window;

void DeleteHelpWindow() { delete g_window.data(); }

// What every page shares, so that the pages themselves stay plain.
const char* const kPageStyle =
    "h1 { font-size: x-large; }"
    "h2 { font-size: large; }"
    "th { text-align: left; }"
    "dt { font-weight: bold; margin-top: 4px; }"
    ".note { color: #7a3e00; font-weight: bold; }";

QString Escaped(const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); }

QString NoPageLine(int topic) {
  return "No help page exists for topic " + QString::number(topic) + ". The contents below lead to every page.";
}

}  // namespace

THelpWindow::THelpWindow() : QWidget(nullptr, Qt::Window) {
  setObjectName("HelpWindow");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* tools = new QToolBar(this);
  tools->setObjectName("HelpToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  back_ = tools->addAction("Back");
  back_->setObjectName("HelpBack");
  back_->setShortcut(QKeySequence::Back);
  forward_ = tools->addAction("Forward");
  forward_->setObjectName("HelpForward");
  forward_->setShortcut(QKeySequence::Forward);
  contents_ = tools->addAction("Contents");
  contents_->setObjectName("HelpContents");
  layout->addWidget(tools);

  browser_ = new QTextBrowser(this);
  browser_->setObjectName("HelpBrowser");
  browser_->setOpenLinks(true);
  browser_->setOpenExternalLinks(false);
  browser_->document()->setDefaultStyleSheet(kPageStyle);
  layout->addWidget(browser_, 1);

  back_->setEnabled(false);
  forward_->setEnabled(false);
  connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
  connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
  connect(contents_, &QAction::triggered, this, [this] { ShowContents(); });
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
  resize(620, 720);
  UpdateTitle();
}

void THelpWindow::ShowTopic(int topic) {
  if (const std::string page = HelpTopicFile(topic); !page.empty() && Open(page)) {
    BringUp();
    return;
  }
  const std::string contents = HelpTopicFile(HelpContentsTopic);
  if (topic != HelpContentsTopic && !contents.empty() && Open(contents)) {
    ShowNote(NoPageLine(topic));
  } else {
    // No book to fall back on: say what is missing, in a page of its own.
    const std::string folder = HelpFolder();
    QString why = folder.empty() ? QString("No help folder is set up for this program.")
                                 : "The help folder \"" + Escaped(folder) + "\" holds no contents page.";
    browser_->setHtml("<html><head><title>Help</title></head><body><h1>Help</h1><p class=\"note\">No help page "
                      "exists for topic " +
                      QString::number(topic) + ".</p><p>" + why + "</p></body></html>");
    UpdateTitle();
  }
  BringUp();
}

void THelpWindow::ShowContents() { ShowTopic(HelpContentsTopic); }

bool THelpWindow::Open(const std::string& file) {
  const QUrl url = QUrl::fromLocalFile(QString::fromStdString(file));
  // The same page again is read again: it may still carry a note.
  if (browser_->source() == url)
    browser_->reload();
  else
    browser_->setSource(url);
  return browser_->source() == url;
}

void THelpWindow::ShowNote(const QString& line) {
  QFile file(browser_->source().toLocalFile());
  if (!file.open(QIODevice::ReadOnly)) return;
  QString html = QString::fromUtf8(file.readAll());
  const QString note = "<p class=\"note\">" + line.toHtmlEscaped() + "</p>";
  const qsizetype body = html.indexOf("<body", 0, Qt::CaseInsensitive);
  const qsizetype at = body < 0 ? -1 : html.indexOf('>', body);
  if (at < 0)
    html.prepend(note);
  else
    html.insert(at + 1, note);
  // The browser keeps the page's address: its links and the history work
  // as for the page itself.
  browser_->document()->setHtml(html);
  UpdateTitle();
}

void THelpWindow::BringUp() {
  if (!placed_) {
    // Beside the program's windows: at the right edge of the screen.
    placed_ = true;
    if (const QRect area = ScreenAreaOf(this); !area.isEmpty()) {
      resize(std::min(width(), area.width()), std::min(height(), area.height()));
      move(area.right() - width() + 1, area.top());
    }
  }
  // While a modal dialog is open the window belongs to it, so that the
  // dialog's modality does not shut the help out.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == this) modal = nullptr;
  create();
  if (QWindow* handle = windowHandle()) handle->setTransientParent(modal ? modal->windowHandle() : nullptr);
  show();
  raise();
  activateWindow();
}

void THelpWindow::UpdateTitle() {
  // "<page> - Help - <program>": the program's name comes last, where the
  // window system would otherwise add it a second time.
  QString title = "Help";
  if (const QString page = browser_->documentTitle(); !page.isEmpty()) title = page + " - " + title;
  if (const QString program = QString::fromStdString(Application().Title()); !program.isEmpty())
    title += " - " + program;
  setWindowTitle(title);
}

THelpWindow* HelpWindow() { return g_window.data(); }

THelpWindow& OpenHelpWindow() {
  if (!g_window) {
    static bool routine = false;
    if (!routine) {
      routine = true;
      qAddPostRoutine(DeleteHelpWindow);
    }
    g_window = new THelpWindow();
  }
  return *g_window;
}

bool IsHelpWindow(const QWidget* window) { return window && dynamic_cast<const THelpWindow*>(window); }

}  // namespace vcl
