// Context help by topic number. The program's service shows the topic's
// page "<help folder><topic>.html" in the program's help window
// (HelpWindow.h); a topic without a page shows the book's contents page
// under a line saying so. It also opens documents (the manuals beside the
// program) with the desktop's viewer for their kind. Tests install a
// RecordingHelp.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace vcl {

class HelpSystem {
 public:
  virtual ~HelpSystem() = default;
  virtual void ShowContext(int topic) = 0;
  // Opens a document file with the desktop's viewer; false when none opened it.
  virtual bool OpenDocument(const std::string& path) = 0;
};

HelpSystem& HelpService();
void SetHelpService(HelpSystem* service);  // nullptr restores the program's

// The page of a topic in the help folder (empty when there is none).
std::string HelpTopicFile(int topic);

class RecordingHelp : public HelpSystem {
 public:
  void ShowContext(int topic) override;
  bool OpenDocument(const std::string& path) override;
  std::vector<int> Topics() const;
  std::vector<std::string> Documents() const;

 private:
  mutable std::mutex mutex_;
  std::vector<int> topics_;
  std::vector<std::string> documents_;
};

class ScopedRecordingHelp : public RecordingHelp {
 public:
  ScopedRecordingHelp() { SetHelpService(this); }
  ~ScopedRecordingHelp() override { SetHelpService(nullptr); }
};

}  // namespace vcl
