#include "platform/vcl/Help.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <atomic>

#include "platform/vcl/Forms.h"
#include "platform/vcl/HelpWindow.h"
#include "platform/vcl/Settings.h"

namespace vcl {

namespace {
class ProgramHelp : public HelpSystem {
 public:
  void ShowContext(int topic) override {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) OpenHelpWindow().ShowTopic(topic);
  }
  bool OpenDocument(const std::string& path) override {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  }
};
ProgramHelp g_program;
std::atomic<HelpSystem*> g_help{&g_program};
}  // namespace

bool ShowHelpRequest(uint16_t Command, int Data, bool& CallHelp) {
  if (Command == HELP_CONTEXT || Command == HELP_CONTEXTPOPUP) {
    HelpService().ShowContext(Data);
    CallHelp = false;
  }
  return true;
}

HelpSystem& HelpService() { return *g_help.load(std::memory_order_acquire); }
void SetHelpService(HelpSystem* s) { g_help.store(s ? s : &g_program, std::memory_order_release); }

std::string HelpTopicFile(int topic) {
  std::string folder = HelpFolder();
  if (folder.empty()) return {};
  std::string file = folder + std::to_string(topic) + ".html";
  return QFileInfo::exists(QString::fromStdString(file)) ? file : std::string();
}

void RecordingHelp::ShowContext(int topic) {
  std::lock_guard<std::mutex> lock(mutex_);
  topics_.push_back(topic);
}

bool RecordingHelp::OpenDocument(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  documents_.push_back(path);
  return true;
}

std::vector<std::string> RecordingHelp::Documents() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return documents_;
}

std::vector<int> RecordingHelp::Topics() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return topics_;
}

}  // namespace vcl
