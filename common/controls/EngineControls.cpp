#include "common/controls/EngineControls.h"

#include "platform/core/Formatting.h"

namespace {

class MemoryLines : public PgmLineList {
 public:
  int Count() const override { return lines_.Count(); }
  std::string Get(int index) const override { return lines_[index]; }
  void Add(const std::string& line) override { lines_.Add(line); }
  void Clear() override { lines_.Clear(); }

 private:
  platform::Strings lines_;
};

}  // namespace

PgmLines::PgmLines() : own_(std::make_unique<MemoryLines>()), list_(own_.get()) {}

void PgmLines::AddStrings(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) list_->Add(line);
}

std::vector<std::string> PgmLines::ToVector() const {
  std::vector<std::string> out;
  for (int i = 0; i < Count(); ++i) out.push_back(list_->Get(i));
  return out;
}

std::string PgmLines::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) text += list_->Get(i) + "\r\n";
  return text;
}

void PgmLines::Bind(PgmLineList* list) {
  if (!list) return;
  list->Clear();
  for (int i = 0; i < list_->Count(); ++i) list->Add(list_->Get(i));
  list_ = list;
  own_.reset();
}

std::string LongTimeText() { return platform::FormatDateTime(platform::LongTimeFormat(), platform::Now()); }

void AppendLogLine(PgmLogList& list, const std::string& text, int limit) {
  list.Add(LongTimeText() + "  " + text);
  while (list.Count() > limit && list.Count() > 0) list.Delete(0);
  list.ShowLast();
}

std::optional<std::string> PgmFileDialog::Execute() {
  std::optional<std::string> chosen = platform::Prompts().FileDialog(Request);
  if (chosen) FileName = *chosen;
  return chosen;
}

std::optional<std::string> ChooseEventLogFile(PgmFileDialog& dialog, const std::string& folder) {
  platform::FileDialogRequest& r = dialog.Request;
  r.kind = platform::FileDialogKind::Save;
  r.title = "Save Event Log";
  r.filter = "Text files (*.txt)|*.txt|all files (*.*)|*.*";
  r.defaultExt = "txt";
  r.initialDir = folder;
  r.fileName.clear();
  r.overwritePrompt = true;
  return dialog.Execute();
}

void PgmTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void PgmTimer::SetAutomatic(bool on) {
  automatic_ = on;
  Update();
}

void PgmTimer::Update() {
  if (OnRunningChange) OnRunningChange(Running());
}
