#include "platform/core/Prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <atomic>

#include "platform/core/CodePage.h"

namespace platform {
namespace {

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

}  // namespace

std::vector<std::string> FileDialogFilterNames(const std::string& filter) {
  std::vector<std::string> parts;
  for (size_t at = 0;;) {
    const size_t bar = filter.find('|', at);
    parts.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    std::string patterns = parts[i + 1];
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    // A description that already names its patterns ends with them in
    // parentheses (written with ';' or ' ' between them).
    const size_t open = description.rfind('(');
    if (open != std::string::npos && description.back() == ')') {
      std::string shown = description.substr(open + 1, description.size() - open - 2);
      std::replace(shown.begin(), shown.end(), ';', ' ');
      if (shown == patterns) {
        description.erase(open);
        while (!description.empty() && description.back() == ' ') description.pop_back();
      }
    }
    names.push_back((description.empty() ? "" : description + " ") + "(" + patterns + ")");
  }
  return names;
}

namespace {

class QtPrompts : public PromptService {
 public:
  int Message(const MessageRequest& r) override {
    QMessageBox box(ToQtIcon(r.icon), FromCp1252(r.caption), FromCp1252(r.text), QMessageBox::NoButton,
                    QApplication::activeWindow());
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
    QWidget* parent = QApplication::activeWindow();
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
    QPrintDialog dlg(&printer, QApplication::activeWindow());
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

QtPrompts g_qt;
std::atomic<PromptService*> g_service{&g_qt};
std::atomic<PromptObserver*> g_observer{nullptr};

// Announces each request to the observer around the service that answers it.
class ObservedPrompts : public PromptService {
 public:
  int Message(const MessageRequest& request) override {
    Announce a;
    return g_service.load(std::memory_order_acquire)->Message(request);
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    Announce a;
    return g_service.load(std::memory_order_acquire)->FileDialog(request);
  }
  std::optional<PrintSetup> PrintDialog(const PrintDialogRequest& request) override {
    Announce a;
    return g_service.load(std::memory_order_acquire)->PrintDialog(request);
  }

 private:
  struct Announce {
    PromptObserver* observer = g_observer.load(std::memory_order_acquire);
    Announce() { if (observer) observer->PromptOpening(); }
    ~Announce() { if (observer) observer->PromptClosed(); }
  };
};
ObservedPrompts g_observed;

}  // namespace

PromptService& Prompts() { return g_observed; }
void SetPromptObserver(PromptObserver* observer) { g_observer.store(observer, std::memory_order_release); }
void SetPromptService(PromptService* s) { g_service.store(s ? s : &g_qt, std::memory_order_release); }

int MessageBox(const std::string& caption, const std::string& text, MsgIcon icon, unsigned buttons) {
  return Prompts().Message(MessageRequest{caption, text, icon, buttons});
}

void ShowMessage(const std::string& text) {
  std::string caption = QApplication::instance() ? ToCp1252(QApplication::applicationName()) : std::string();
  MessageBox(caption, text, MsgIcon::None, mbOK);
}

int ScriptedPrompts::Message(const MessageRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  messages_.push_back(request);
  if (!answers_.empty()) {
    int a = answers_.front();
    answers_.pop_front();
    return a;
  }
  unsigned b = request.buttons ? request.buttons : unsigned(mbOK);
  if (b & mbOK) return mrOk;
  if (b & mbYes) return mrYes;
  if (b & mbCancel) return mrCancel;
  if (b & mbNo) return mrNo;
  return mrOk;
}

std::optional<std::string> ScriptedPrompts::FileDialog(const FileDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  fileDialogs_.push_back(request);
  if (files_.empty()) return std::nullopt;
  auto f = files_.front();
  files_.pop_front();
  if (request.chosenFilterIndex) *request.chosenFilterIndex = f.second > 0 ? f.second : request.filterIndex;
  return f.first;
}

std::optional<PrintSetup> ScriptedPrompts::PrintDialog(const PrintDialogRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  printDialogs_.push_back(request);
  if (prints_.empty()) return std::nullopt;
  auto p = prints_.front();
  prints_.pop_front();
  return p;
}

void ScriptedPrompts::QueueAnswer(int r) { std::lock_guard<std::mutex> l(mutex_); answers_.push_back(r); }
void ScriptedPrompts::QueueFile(std::optional<std::string> p) { QueueFile(std::move(p), 0); }
void ScriptedPrompts::QueueFile(std::optional<std::string> p, int filterIndex) {
  std::lock_guard<std::mutex> l(mutex_);
  files_.emplace_back(std::move(p), filterIndex);
}
void ScriptedPrompts::QueuePrint(std::optional<PrintSetup> s) { std::lock_guard<std::mutex> l(mutex_); prints_.push_back(std::move(s)); }
std::vector<PrintDialogRequest> ScriptedPrompts::PrintDialogs() const { std::lock_guard<std::mutex> l(mutex_); return printDialogs_; }
std::vector<MessageRequest> ScriptedPrompts::Messages() const { std::lock_guard<std::mutex> l(mutex_); return messages_; }
std::vector<FileDialogRequest> ScriptedPrompts::FileDialogs() const { std::lock_guard<std::mutex> l(mutex_); return fileDialogs_; }
size_t ScriptedPrompts::MessageCount() const { std::lock_guard<std::mutex> l(mutex_); return messages_.size(); }
void ScriptedPrompts::Clear() {
  std::lock_guard<std::mutex> l(mutex_);
  answers_.clear(); files_.clear(); prints_.clear(); messages_.clear(); fileDialogs_.clear(); printDialogs_.clear();
}

}  // namespace platform
