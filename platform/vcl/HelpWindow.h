// The program's help window: the pages of the help folder in a text browser
// of the program's own, with Back, Forward and Contents, so that help shows
// even where no outside browser is installed. One window serves the whole
// run; each request brings it up again with the new topic. Topic n is the
// page "<n>.html" of the help folder; the book's contents page is topic
// HelpContentsTopic. A topic without a page shows the contents page under a
// line that says so.
//
// The window does not take part in the forms' activation: going to it and
// back to a form does not run the form's activate event, as with a help
// viewer of the system. Asked for from a modal dialog, it stays usable while
// the dialog is open.
#pragma once
#include <QWidget>
#include <string>

class QAction;
class QTextBrowser;

namespace vcl {

constexpr int HelpContentsTopic = 100;

class THelpWindow : public QWidget {
 public:
  THelpWindow();

  void ShowTopic(int topic);
  void ShowContents();

  QTextBrowser* Browser() const { return browser_; }
  QAction* BackAction() const { return back_; }
  QAction* ForwardAction() const { return forward_; }
  QAction* ContentsAction() const { return contents_; }

 private:
  // Shows the page; true when the file is there.
  bool Open(const std::string& file);
  void ShowNote(const QString& html);
  void BringUp();
  void UpdateTitle();

  QTextBrowser* browser_;
  QAction *back_, *forward_, *contents_;
  bool placed_ = false;
};

// The help window of the run, or nullptr before help was first shown (or
// after the window was deleted).
THelpWindow* HelpWindow();
// The help window of the run, made when there is none.
THelpWindow& OpenHelpWindow();
bool IsHelpWindow(const QWidget* window);

}  // namespace vcl
