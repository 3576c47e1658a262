// The engine form's controls as the machines use them: each wraps the real
// control of the form and offers its properties as members that read and
// write the control, the way the class library's properties read
// (pgmstatus.Caption = "..."; XferProgressBar.Visible = false).
#pragma once
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/Prompt.h"
#include "platform/vcl/Vcl.h"

// A property of a control: reading calls the getter, assigning the setter.
template <class T>
class Property {
 public:
  Property(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& other) { return *this = T(other); }
  Property& operator=(const T& value) {
    set_(value);
    return *this;
  }
  operator T() const { return get_(); }
  T Get() const { return get_(); }
  friend std::ostream& operator<<(std::ostream& out, const Property& p) { return out << p.Get(); }

 private:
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

// A static text (activity and status lines, the progress label).
struct PgmText {
  explicit PgmText(vcl::TLabel* label);
  vcl::TLabel* const Control;
  TextProperty Caption;
  Property<bool> Visible;
};

struct PgmButton {
  explicit PgmButton(vcl::TButton* button);
  vcl::TButton* const Control;
  TextProperty Caption;
  Property<bool> Visible, Enabled;
};

// The progress gauge.
struct PgmGauge {
  explicit PgmGauge(vcl::TCGauge* gauge);
  vcl::TCGauge* const Control;
  Property<int> Position, MaxValue;
  Property<bool> Visible, ShowText;
};

struct PgmComboBox {
  explicit PgmComboBox(vcl::TComboBox* box);
  vcl::TComboBox* const Control;
  vcl::TStrings& Items;
  Property<int> ItemIndex;  // -1: nothing selected
  Property<bool> Visible, Enabled;
};

// The rich edit of the event-log lines.
struct PgmMemo {
  explicit PgmMemo(vcl::TRichEdit* memo);
  vcl::TRichEdit* const Control;
  vcl::TStrings& Lines;
  Property<bool> Visible, PlainText;
};

// An open or save dialog: its settings and the file name of the last choice.
struct PgmFileDialog {
  platform::FileDialogRequest Request;
  // Shows the dialog; the chosen path, or nothing when it was cancelled.
  std::optional<std::string> Execute();
  std::string FileName;
};

// The 5 ms timer. In the program the form's timer calls the handler; tests
// switch the automatic ticks off and call the handler themselves.
class PgmTimer {
 public:
  explicit PgmTimer(vcl::TTimer* timer);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return timer_->Interval(); }
  void SetAutomatic(bool on);
  std::function<void()> OnTimer;
  vcl::TTimer* Control() const { return timer_; }

 private:
  void Update();
  vcl::TTimer* timer_;
  bool enabled_ = false;
  bool automatic_ = true;
};
