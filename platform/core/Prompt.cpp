#include "platform/core/Prompt.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>

#include "platform/core/CodePage.h"
#include "platform/core/FileNames.h"

namespace platform {
namespace {

// Without the forms layer there is nobody to ask: a message gets the answer
// an empty script gives, and a dialog counts as cancelled.
class NoDialogs : public PromptService {
 public:
  int Message(const MessageRequest& request) override { return DefaultAnswer(request.buttons); }
  std::optional<std::string> FileDialog(const FileDialogRequest&) override { return std::nullopt; }
};

NoDialogs g_none;
std::atomic<PromptService*> g_default{&g_none};
std::atomic<PromptService*> g_service{nullptr};
std::atomic<PromptObserver*> g_observer{nullptr};

PromptService& Current() {
  PromptService* s = g_service.load(std::memory_order_acquire);
  return s ? *s : *g_default.load(std::memory_order_acquire);
}

// Announces each request to the observer around the service that answers it.
class ObservedPrompts : public PromptService {
 public:
  int Message(const MessageRequest& request) override {
    Announce a;
    return Current().Message(request);
  }
  std::optional<std::string> FileDialog(const FileDialogRequest& request) override {
    Announce a;
    return Current().FileDialog(request);
  }
  std::optional<PrintSetup> PrintDialog(const PrintDialogRequest& request) override {
    Announce a;
    return Current().PrintDialog(request);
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
void SetPromptService(PromptService* s) { g_service.store(s, std::memory_order_release); }
void SetDefaultPromptService(PromptService* s) { g_default.store(s ? s : &g_none, std::memory_order_release); }

int DefaultAnswer(unsigned buttons) {
  unsigned b = buttons ? buttons : unsigned(mbOK);
  if (b & mbOK) return mrOk;
  if (b & mbYes) return mrYes;
  if (b & mbCancel) return mrCancel;
  if (b & mbNo) return mrNo;
  return mrOk;
}

int MessageBox(const std::string& caption, const std::string& text, MsgIcon icon, unsigned buttons) {
  return Prompts().Message(MessageRequest{caption, text, icon, buttons});
}

bool OverwriteConfirmed(const std::string& caption, const std::string& name) {
  return !IsFile(name) || MessageBox(caption, name + " exists - overwrite?", MsgIcon::Warning, mbOKCancel) == mrOk;
}

void ShowMessage(const std::string& text) {
  std::string caption = QCoreApplication::instance() ? ToCp1252(QCoreApplication::applicationName()) : std::string();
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
  return DefaultAnswer(request.buttons);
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

}  // namespace platform
