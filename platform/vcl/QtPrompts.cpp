#include "platform/vcl/QtPrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>

#include "platform/core/CodePage.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Placement.h"

namespace vcl {
namespace {

using namespace platform;

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Confirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

// Converts a class-library filter ("Text|*.txt|All|*.*") to Qt's form.
QString ToQtFilter(const std::string& filter) {
  QStringList out;
  for (const std::string& name : FileDialogFilterNames(filter)) out << FromCp1252(name);
  return out.join(";;");
}

// Centres a message box on the window it opens over once it shows (and so
// has its size), kept on the screen.
class CentreWhenShown : public QObject {
 public:
  CentreWhenShown(QWidget* box, QWidget* over) : box_(box), over_(over) { box->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::Show) {
      if (over_) CentreOn(box_, over_->window()->frameGeometry());
      else CentreOnScreen(box_);
    }
    return false;
  }

 private:
  QWidget* box_;
  QPointer<QWidget> over_;
};

class QtPrompts : public PromptService {
 public:
  int Message(const MessageRequest& r) override {
    QWidget* owner = detail::PromptOwner();
    QMessageBox box(ToQtIcon(r.icon), FromCp1252(r.caption), FromCp1252(r.text), QMessageBox::NoButton, owner);
    CentreWhenShown centre(&box, owner);
    struct Map { unsigned flag; QMessageBox::StandardButton qt; int result; };
    static const Map map[] = {
        {mbYes, QMessageBox::Yes, mrYes},       {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},          {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
    };
    unsigned buttons = r.buttons ? r.buttons : unsigned(mbOK);
    for (const auto& m : map)
      if (buttons & m.flag) box.addButton(m.qt);
    int qt = box.exec();
    for (const auto& m : map)
      if (qt == m.qt) return m.result;
    return mrCancel;
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& r) override {
    QString dir = FromCp1252(r.initialDir);
    if (!r.fileName.empty()) dir = dir.isEmpty() ? FromCp1252(r.fileName) : dir + "/" + FromCp1252(r.fileName);
    QString result;
    QWidget* parent = detail::PromptOwner();
    const QString filter = ToQtFilter(r.filter);
    const QStringList filters = filter.split(";;");
    // The dialog starts on the requested filter and reports the one chosen.
    auto startOn = [&](QFileDialog& dlg) {
      if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
    };
    auto report = [&](QFileDialog& dlg) {
      if (r.chosenFilterIndex) *r.chosenFilterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    };
    switch (r.kind) {
      case FileDialogKind::Open: {
        QFileDialog dlg(parent, FromCp1252(r.title), dir, filter);
        dlg.setFileMode(QFileDialog::ExistingFile);
        startOn(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
          result = dlg.selectedFiles().first();
          report(dlg);
        }
        break;
      }
      case FileDialogKind::Save: {
        QFileDialog dlg(parent, FromCp1252(r.title), dir, filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        if (!r.defaultExt.empty()) dlg.setDefaultSuffix(FromCp1252(r.defaultExt));
        if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        startOn(dlg);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
          result = dlg.selectedFiles().first();
          report(dlg);
        }
        break;
      }
      case FileDialogKind::Folder:
        result = QFileDialog::getExistingDirectory(parent, FromCp1252(r.title), dir);
        break;
    }
    if (result.isEmpty()) return std::nullopt;
    return ToCp1252(result);
  }
  std::optional<PrintSetup> PrintDialog(const PrintDialogRequest& r) override {
    QPrinter printer;
    QPrintDialog dlg(&printer, detail::PromptOwner());
    if (!r.title.empty()) dlg.setWindowTitle(FromCp1252(r.title));
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize;
    if (r.printToFile) options |= QAbstractPrintDialog::PrintToFile;
    if (r.pageNumbers) options |= QAbstractPrintDialog::PrintPageRange;
    dlg.setOptions(options);
    dlg.setMinMax(r.minPage, r.maxPage);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    PrintSetup setup;
    setup.printerName = ToCp1252(printer.printerName());
    setup.outputFile = ToCp1252(printer.outputFileName());
    if (printer.printRange() == QPrinter::PageRange) {
      setup.fromPage = printer.fromPage();
      setup.toPage = printer.toPage();
    }
    setup.copies = printer.copyCount();
    return setup;
  }
};

}  // namespace

platform::PromptService& QtPromptService() {
  static QtPrompts prompts;
  return prompts;
}

}  // namespace vcl
