#include "vesk/shell/Main.h"

#include <QAction>
#include <QMenuBar>
#include <QStackedWidget>

#include "platform/core/CodePage.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/Fileio.h"

TMainForm* MainWindow = nullptr;

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle(CaptionText);
  resize(840, 672);

  MenuFile = menuBar()->addMenu("&File");
  MenuFile->setObjectName("MenuFile");
  QAction* exit = MenuFile->addAction("E&xit");
  exit->setObjectName("MenuFileExit");
  exit->setShortcut(QKeySequence("Alt+F4"));
  connect(exit, &QAction::triggered, this, [this] { MenuFileExitClick(); });
  MenuHelp = menuBar()->addMenu("&Help");
  MenuHelp->setObjectName("MenuHelp");

  PageArea = new QStackedWidget(this);
  PageArea->setObjectName("PageArea");
  setCentralWidget(PageArea);

  MainWindow = this;
  MainForm = this;
}

TMainForm::~TMainForm() {
  FormDestroy();
  if (MainForm == this) MainForm = &StandaloneEditorState();
  if (MainWindow == this) MainWindow = nullptr;
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TMainForm::FormShow() {
  CreateDatabase();
  databaseCreated_ = true;
  const bool loaded = ReadDatabaseFile(DatabaseFile);
  setWindowTitle(platform::FromCp1252(std::string(CaptionText) + (loaded ? DatabaseFile : std::string())));
}

void TMainForm::FormDestroy() {
  if (!databaseCreated_) return;
  databaseCreated_ = false;
  DestroyDatabase();
}

void TMainForm::MenuFileExitClick() { close(); }
