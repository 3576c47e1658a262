// Every message box, confirmation and file dialog of the editors goes
// through one service. The forms layer (platform/vcl) installs the Qt
// dialogs as the default service; tests install a ScriptedPrompts that
// records what was shown and answers from a queue. This part needs Qt Core
// at most.
#pragma once
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class MsgIcon { None, Information, Warning, Error, Confirmation };

// Button set (bit flags, as the class library's message dialogs take them).
enum MsgButtons : unsigned {
  mbYes = 0x01, mbNo = 0x02, mbOK = 0x04, mbCancel = 0x08,
  mbAbort = 0x10, mbRetry = 0x20, mbIgnore = 0x40,
  mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
  mbOKCancel = mbOK | mbCancel,
};

// Modal results (the class library's values).
enum ModalResult : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
  mrIgnore = 5, mrYes = 6, mrNo = 7,
};

struct MessageRequest {
  std::string caption;  // Windows-1252 bytes
  std::string text;     // Windows-1252 bytes, "\n" breaks lines
  MsgIcon icon = MsgIcon::None;
  unsigned buttons = mbOK;
};

enum class FileDialogKind { Open, Save, Folder };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::string filter;      // class-library filter: "Text files|*.txt|All|*.*"
  std::string initialDir;
  std::string fileName;
  std::string defaultExt;  // without the dot
  bool overwritePrompt = true;
  int filterIndex = 1;     // the filter the dialog starts on (1 = the first)
  // When set, receives the filter (1-based) that was chosen with the file.
  int* chosenFilterIndex = nullptr;
};

// The print dialog: what it offers, and the printer setup it returns.
struct PrintDialogRequest {
  std::string title;
  bool printToFile = false;  // offers printing to a file
  bool pageNumbers = false;  // offers a page range
  int minPage = 1, maxPage = 9999;
};
struct PrintSetup {
  std::string printerName;       // empty: the default printer
  std::string outputFile;        // not empty: print to this (PDF) file
  int fromPage = 0, toPage = 0;  // 0: every page
  int copies = 1;
};

class PromptService {
 public:
  virtual ~PromptService() = default;
  // Shows a message box; returns the ModalResult of the button chosen.
  virtual int Message(const MessageRequest& request) = 0;
  // Shows a file or folder dialog; returns the chosen path or nothing.
  virtual std::optional<std::string> FileDialog(const FileDialogRequest& request) = 0;
  // Shows the print dialog; returns the chosen setup or nothing (cancelled).
  virtual std::optional<PrintSetup> PrintDialog(const PrintDialogRequest& request) { return std::nullopt; }
};

// The service in use: the one a test installed, else the default. Requests
// made through it are announced to the PromptObserver.
PromptService& Prompts();
void SetPromptService(PromptService* service);  // nullptr restores the default
// The default service: the forms layer's Qt dialogs once it runs; before
// that (and with nullptr) no dialog is shown and each request gets
// DefaultAnswer or is cancelled.
void SetDefaultPromptService(PromptService* service);
// The answer when nobody chooses: the first of OK, Yes, Cancel, No that the
// button set holds.
int DefaultAnswer(unsigned buttons);

// Told when a message box or file dialog opens and when it has closed,
// whichever service answers it. The forms layer uses it to treat the box as
// a window that takes the activation from the form that opened it.
class PromptObserver {
 public:
  virtual ~PromptObserver() = default;
  virtual void PromptOpening() = 0;
  virtual void PromptClosed() = 0;
};
void SetPromptObserver(PromptObserver* observer);  // nullptr removes it

// The names a file dialog shows for a class-library filter, one per pair:
// the description and its patterns in parentheses ("Text files (*.txt)"),
// the patterns shown once when the description already ends with them.
std::vector<std::string> FileDialogFilterNames(const std::string& filter);

// Shorthands.
int MessageBox(const std::string& caption, const std::string& text,
               MsgIcon icon = MsgIcon::None, unsigned buttons = mbOK);
// ShowMessage: a plain box with the application title as caption.
void ShowMessage(const std::string& text);
// Whether a file chosen for saving may be written: it is not an existing
// file, or the user answers OK to "<name> exists - overwrite?".
bool OverwriteConfirmed(const std::string& caption, const std::string& name);

// Test responder: records every request; answers from queues. With an empty
// queue a message gets the first button of OK, Yes, Cancel, No present in its
// set, and a file or print dialog is cancelled.
class ScriptedPrompts : public PromptService {
 public:
  int Message(const MessageRequest& request) override;
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override;
  std::optional<PrintSetup> PrintDialog(const PrintDialogRequest& request) override;

  void QueueAnswer(int modalResult);
  void QueueFile(std::optional<std::string> path);
  // A file chosen with a filter (1-based; 0 keeps the one the dialog started on).
  void QueueFile(std::optional<std::string> path, int filterIndex);
  void QueuePrint(std::optional<PrintSetup> setup);

  std::vector<MessageRequest> Messages() const;
  std::vector<FileDialogRequest> FileDialogs() const;
  std::vector<PrintDialogRequest> PrintDialogs() const;
  size_t MessageCount() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::deque<std::pair<std::optional<std::string>, int>> files_;
  std::deque<std::optional<PrintSetup>> prints_;
  std::vector<MessageRequest> messages_;
  std::vector<FileDialogRequest> fileDialogs_;
  std::vector<PrintDialogRequest> printDialogs_;
};

// Installs a ScriptedPrompts for the lifetime of the object.
class ScopedScriptedPrompts : public ScriptedPrompts {
 public:
  ScopedScriptedPrompts() { SetPromptService(this); }
  ~ScopedScriptedPrompts() override { SetPromptService(nullptr); }
};

}  // namespace platform
