// The controls of a transfer engine as its machines use them, without
// widgets: each property holds its value until a form binds it to a real
// control, after which reading and writing go to that control, the way the
// class library's properties read (Label.Caption = "..."; Gauge.Visible =
// false). Both editors' engines run and are tested the same way with or
// without a window. Also here: the activity log list with its line format,
// the string grids the engines fill, the file dialogs and the 5 ms timer.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/core/Strings.h"

// A property of a control: a value of its own, or the getter and setter of
// the control it is bound to.
template <class T>
class Property {
 public:
  explicit Property(T initial = T()) : value_(std::move(initial)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& other) { return *this = T(other); }
  Property& operator=(const T& value) {
    if (set_) set_(value);
    else value_ = value;
    return *this;
  }
  operator T() const { return Get(); }
  T Get() const { return get_ ? get_() : value_; }
  // From now on the property reads and writes the control (which takes the
  // value held so far).
  void Bind(std::function<T()> get, std::function<void(const T&)> set) {
    set(value_);
    get_ = std::move(get);
    set_ = std::move(set);
  }
  friend std::ostream& operator<<(std::ostream& out, const Property& p) { return out << p.Get(); }

 private:
  T value_;
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

// A text property, with the string operations the machines use.
class TextProperty : public Property<std::string> {
 public:
  using Property<std::string>::Property;
  using Property<std::string>::operator=;
  TextProperty& operator=(const char* text) {
    Property<std::string>::operator=(std::string(text));
    return *this;
  }
  void clear() { *this = std::string(); }
  bool empty() const { return Get().empty(); }
  friend bool operator==(const TextProperty& a, const std::string& b) { return a.Get() == b; }
  friend bool operator==(const TextProperty& a, const char* b) { return a.Get() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TextProperty& p) { return out << '"' << p.Get() << '"'; }
};

// The lines of a list control (a combo box's items, a memo's lines), in
// memory until a form binds the control's own lines.
class PgmLineList {
 public:
  virtual ~PgmLineList() = default;
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Add(const std::string& line) = 0;
  virtual void Clear() = 0;
};

class PgmLines {
 public:
  PgmLines();
  PgmLines(const PgmLines&) = delete;
  PgmLines& operator=(const PgmLines&) = delete;
  int Count() const { return list_->Count(); }
  std::string operator[](int index) const { return list_->Get(index); }
  int Add(const std::string& line) {
    list_->Add(line);
    return Count() - 1;
  }
  void AddStrings(const std::vector<std::string>& lines);
  void Clear() { list_->Clear(); }
  std::vector<std::string> ToVector() const;
  // The lines joined, each followed by CR LF (the plain text of the lines).
  std::string Text() const;
  // From now on the lines are the control's (which takes the lines held so far).
  void Bind(PgmLineList* list);

 private:
  std::unique_ptr<PgmLineList> own_;
  PgmLineList* list_;
};

// The list box the activity log goes to.
class PgmLogList {
 public:
  virtual ~PgmLogList() = default;
  virtual int Count() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual void Add(const std::string& line) = 0;
  virtual void Delete(int index) = 0;
  // Scrolls the box so that its last line is the top line shown.
  virtual void ShowLast() {}
};

// A log list kept in memory (used until a window provides its list box).
class StringsLogList : public PgmLogList {
 public:
  int Count() const override { return lines.Count(); }
  std::string Line(int index) const override { return lines[index]; }
  void Add(const std::string& line) override { lines.Add(line); }
  void Delete(int index) override { lines.Delete(index); }
  platform::Strings lines;
};

// The time of day in the program-wide long time format ("hh:nn:ss" unless
// changed).
std::string LongTimeText();

// One line of the activity log: the time of day, two blanks and the text,
// added at the end; beyond limit lines the oldest goes, and the box shows
// its newest line.
void AppendLogLine(PgmLogList& list, const std::string& text, int limit);

// A string grid that an engine fills (monitor values, module lists).
class PgmGrid {
 public:
  virtual ~PgmGrid() = default;
  virtual void SetRowCount(int rows) = 0;
  virtual void SetColCount(int cols) = 0;
  virtual void SetColWidth(int col, int width) = 0;
  virtual void SetRowHeight(int row, int height) = 0;
  virtual int DefaultRowHeight() const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  virtual std::string Cell(int col, int row) const = 0;
};

// A string grid kept in memory: what was set, and how often each cell was
// written.
class MemoryGrid : public PgmGrid {
 public:
  void SetRowCount(int rows) override { rowCount = rows; }
  void SetColCount(int cols) override { colCount = cols; }
  void SetColWidth(int col, int width) override { widths[col] = width; }
  void SetRowHeight(int row, int height) override { heights[row] = height; }
  int DefaultRowHeight() const override { return defaultRowHeight; }
  void SetCell(int col, int row, const std::string& text) override {
    cells[{col, row}] = text;
    ++writes[{col, row}];
  }
  std::string Cell(int col, int row) const override {
    auto it = cells.find({col, row});
    return it == cells.end() ? std::string() : it->second;
  }
  int rowCount = 0, colCount = 0, defaultRowHeight = 18;
  std::map<int, int> widths, heights;
  std::map<std::pair<int, int>, std::string> cells;
  std::map<std::pair<int, int>, int> writes;
};

// An open or save dialog: its settings and the file name of the last choice.
struct PgmFileDialog {
  platform::FileDialogRequest Request;
  // Shows the dialog; the chosen path, or nothing when it was cancelled.
  std::optional<std::string> Execute();
  std::string FileName;
};

// The save dialog of an event log (a text file) starting in folder: the
// file chosen, or nothing when it was cancelled.
std::optional<std::string> ChooseEventLogFile(PgmFileDialog& dialog, const std::string& folder);

// A form's timer (the engine's 5 ms timer unless another interval is
// given). The form's timer follows it and calls OnTimer; tests switch the
// automatic ticks off and call the handler themselves.
class PgmTimer {
 public:
  static constexpr int kIntervalMs = 5;
  explicit PgmTimer(int intervalMs = kIntervalMs, bool enabled = false) : interval_(intervalMs), enabled_(enabled) {}
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  // Whether a real timer ticks (the program), or nobody but the caller (tests).
  bool Automatic() const { return automatic_; }
  void SetAutomatic(bool on);
  // Whether ticks come by themselves now: enabled and automatic.
  bool Running() const { return enabled_ && automatic_; }
  std::function<void()> OnTimer;
  // Told when Running changes (the form's timer starts and stops).
  std::function<void(bool running)> OnRunningChange;

 private:
  void Update();
  int interval_;
  bool enabled_;
  bool automatic_ = true;
};

// ---- Controls of the engines' forms, as their machines use them ----

// A static text (activity and status lines, the progress label).
struct PgmText {
  TextProperty Caption;
  Property<bool> Visible{true};
};

struct PgmButton {
  explicit PgmButton(std::string caption = "") : Caption(std::move(caption)) {}
  TextProperty Caption;
  Property<bool> Visible{true}, Enabled{true};
};

// The progress gauge.
struct PgmGauge {
  Property<int> Position{0}, MaxValue{100};
  Property<bool> Visible{true}, ShowText{true};
};

struct PgmComboBox {
  PgmLines Items;
  Property<int> ItemIndex{-1};  // -1: nothing selected
  Property<bool> Visible{true}, Enabled{true};
};

// The rich edit of the event-log lines.
struct PgmMemo {
  PgmLines Lines;
  Property<bool> Visible{true}, PlainText{false};
};
