// The main window of the VESK editor. It is the editor state the database
// and transfer code read (MainForm points at it while it exists); the pages,
// tool bars and the rest of its controls are added by the later parts of the
// shell.
#pragma once
#include <QMainWindow>

#include "vesk/database/EditorState.h"

class QMenu;
class QStackedWidget;

class TMainForm : public QMainWindow, public EditorState {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The caption prefix; the open file's name follows it.
  static constexpr const char* CaptionText = "Vantrel VESK Database Editor - ";

  QMenu* MenuFile = nullptr;
  QMenu* MenuHelp = nullptr;
  // The area the hardware, operation and connect pages are placed in.
  QStackedWidget* PageArea = nullptr;

  // First showing: creates the database objects and loads the database file
  // named by DatabaseFile (an empty name gives the default database).
  void FormShow();
  // Destruction: frees the database objects.
  void FormDestroy();
  // "E&xit": closes the window.
  void MenuFileExitClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool shown_ = false;
  bool databaseCreated_ = false;
};

// The one main window while it exists (null otherwise).
extern TMainForm* MainWindow;
