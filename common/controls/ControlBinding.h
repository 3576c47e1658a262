// Binding the widget-free controls of the engines (EngineControls.h) to the
// widgets of the forms that show them: after binding, a property reads and
// writes its widget. Only the forms include it (they link the forms layer,
// platform_vcl); the engines themselves never do.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "common/controls/EngineControls.h"
#include "platform/vcl/Vcl.h"

namespace binding {

// A list control's own lines behind an engine's line list.
class ControlLines : public PgmLineList {
 public:
  explicit ControlLines(vcl::TStrings& lines) : lines_(lines) {}
  int Count() const override { return lines_.Count(); }
  std::string Get(int index) const override { return lines_[index]; }
  void Add(const std::string& line) override { lines_.Add(line); }
  void Clear() override { lines_.Clear(); }

 private:
  vcl::TStrings& lines_;
};

// A form's string grid behind an engine's grid.
class GridLink : public PgmGrid {
 public:
  explicit GridLink(vcl::TStringGrid* grid) : grid_(grid) {}
  void SetRowCount(int rows) override { grid_->SetRowCount(rows); }
  void SetColCount(int cols) override { grid_->SetColCount(cols); }
  void SetColWidth(int col, int width) override { grid_->SetColWidths(col, width); }
  void SetRowHeight(int row, int height) override { grid_->SetRowHeights(row, height); }
  int DefaultRowHeight() const override { return grid_->DefaultRowHeight(); }
  void SetCell(int col, int row, const std::string& text) override { grid_->SetCells(col, row, text); }
  std::string Cell(int col, int row) const override { return grid_->Cells(col, row); }

 private:
  vcl::TStringGrid* grid_;
};

// A form's list box behind an engine's activity log.
class ListBoxLog : public PgmLogList {
 public:
  explicit ListBoxLog(vcl::TListBox* box) : box_(box) {}
  int Count() const override { return box_->Items().Count(); }
  std::string Line(int index) const override { return box_->Items().Get(index); }
  void Add(const std::string& line) override { box_->Items().Add(line); }
  void Delete(int index) override { box_->Items().Delete(index); }
  void ShowLast() override {
    if (Count() > 0) box_->SetTopIndex(Count() - 1);
  }

 private:
  vcl::TListBox* box_;
};

template <class T, class Get, class Set>
void BindTo(Property<T>& property, Get get, Set set) {
  property.Bind(std::function<T()>(get), std::function<void(const T&)>(set));
}

inline void BindVisibleEnabled(Property<bool>* visible, Property<bool>* enabled, vcl::TControl* c) {
  if (visible) BindTo(*visible, [c] { return c->Visible(); }, [c](const bool& on) { c->SetVisible(on); });
  if (enabled) BindTo(*enabled, [c] { return c->Enabled(); }, [c](const bool& on) { c->SetEnabled(on); });
}

inline void BindText(PgmText& text, vcl::TLabel* label) {
  BindTo(text.Caption, [label] { return label->Caption(); }, [label](const std::string& t) { label->SetCaption(t); });
  BindVisibleEnabled(&text.Visible, nullptr, label);
}

inline void BindButton(PgmButton& button, vcl::TButton* b) {
  BindTo(button.Caption, [b] { return b->Caption(); }, [b](const std::string& t) { b->SetCaption(t); });
  BindVisibleEnabled(&button.Visible, &button.Enabled, b);
}

// A form's timer driven by an engine's timer: it ticks at the engine
// timer's interval while that one runs, and calls its handler.
inline void BindTimer(PgmTimer& timer, vcl::TTimer* control) {
  control->SetInterval(timer.Interval());
  control->OnTimer = [&timer](vcl::TObject*) {
    if (timer.OnTimer) timer.OnTimer();
  };
  timer.OnRunningChange = [control](bool running) { control->SetEnabled(running); };
  control->SetEnabled(timer.Running());
}

// Runs the handler of a form's timer once, soon, on the timer's thread, when
// the timer is running: for an engine whose reply arrived on another
// thread, so that it takes the reply without waiting for the next tick. It
// may be called on any thread while the control exists.
inline void TickSoon(vcl::TTimer* control) {
  QMetaObject::invokeMethod(
      control,
      [control] {
        if (control->Running()) vcl::FireGuarded(control->OnTimer, control);
      },
      Qt::QueuedConnection);
}

// Before the form or the engine goes: the form's timer stops.
inline void UnbindTimer(PgmTimer& timer, vcl::TTimer* control) {
  timer.OnRunningChange = nullptr;
  control->SetEnabled(false);
}

// A combo box or list box: its lines (kept in lines, which must live as long
// as the binding), the selected line, visible and enabled.
template <class Control>
void BindList(PgmComboBox& list, Control* c, std::unique_ptr<ControlLines>& lines) {
  lines = std::make_unique<ControlLines>(c->Items());
  list.Items.Bind(lines.get());
  BindTo(list.ItemIndex, [c] { return c->ItemIndex(); }, [c](const int& i) { c->SetItemIndex(i); });
  BindVisibleEnabled(&list.Visible, &list.Enabled, c);
}

}  // namespace binding
