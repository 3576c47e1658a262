#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/vcl/Placement.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

namespace {
ModalHook* g_modalHook = nullptr;

// The chain of containers from the outermost (below the form) to the
// control itself.
std::vector<QWidget*> ChainOf(TControl* control) {
  std::vector<QWidget*> chain;
  for (TControl* c = control; c; c = c->ParentControl())
    if (!dynamic_cast<TForm*>(c)) chain.push_back(c->Widget());
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// Whether the control is the innermost one entered (its OnEnter ran and its
// OnExit has not).
bool IsEntered(const std::vector<QPointer<QWidget>>& entered, QWidget* control) {
  return control && !entered.empty() && entered.back() == control;
}
}  // namespace

void SetModalHook(ModalHook* hook) { g_modalHook = hook; }
ModalHook* CurrentModalHook() { return g_modalHook; }

TForm::TForm(QWidget* owner, const std::string& name)
    : QWidget(owner, Qt::Window), TControl(this, name), position_(owner ? poOwnerFormCenter : poDesigned) {
  setAttribute(Qt::WA_DeleteOnClose, false);
}

namespace {
// A window or frame being destroyed has lost its own class already when Qt
// deletes its controls; a control that reports a change then (a scroll bar
// shrinking, a list losing its items) must not reach a handler of that
// class. The controls stay quiet from here on.
void SilenceControls(QWidget* w) {
  w->blockSignals(true);
  for (QObject* child : w->findChildren<QObject*>()) child->blockSignals(true);
}
}  // namespace

TForm::~TForm() {
  if (loop_) loop_->quit();
  SilenceControls(this);
}

std::string TForm::Caption() const { return platform::ToCp1252(windowTitle()); }
void TForm::SetCaption(const std::string& caption) { setWindowTitle(platform::FromCp1252(caption)); }

void TForm::DoShow() {
  inShow_ = true;
  struct Reset { bool& flag; ~Reset() { flag = false; } } reset{inShow_};
  Fire(OnShow, this);
  PlaceForShowing(*this);
  QWidget::show();
  // Showing lays the form out once more, which may change its size a little.
  PlaceForShowing(*this);
}

void TForm::FocusFirst() {
  QWidget* target = activeControl_;
  if (!target || !target->isVisible() || !target->isEnabled()) {
    target = nullptr;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain())
      if (w->window() == this && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
        target = w;
        break;
      }
  }
  if (!target) return;
  // A control chosen before the form showed holds the focus without having
  // been entered: the focus arriving there is a move like any other, so the
  // control is entered now and left when the focus goes on.
  if (target == activeControl_ && !IsEntered(entered_, target)) activeControl_ = nullptr;
  target->setFocus(Qt::ActiveWindowFocusReason);
  if (TControl* c = ControlOf(target); c && c != this) FocusMovedTo(c);
}

void TForm::Show() {
  if (isHidden()) DoShow();
  raise();
  activateWindow();
  detail::WindowActivated(this);
  if (!activeControl_ || !IsEntered(entered_, activeControl_)) FocusFirst();
}

void TForm::Hide() {
  QWidget::hide();
  Fire(OnHide, this);
}

int TForm::ShowModal() {
  QPointer<QWidget> opener = detail::CurrentActiveWindow();
  modal_ = true;
  modalResult_ = mrNone;
  setWindowModality(Qt::ApplicationModal);
  struct EndModal {
    TForm* f;
    ~EndModal() { f->modal_ = false; f->setWindowModality(Qt::NonModal); }
  } endModal{this};
  DoShow();
  raise();
  activateWindow();
  detail::WindowActivated(this);
  FocusFirst();

  QEventLoop loop;
  loop_ = &loop;
  if (ModalHook* hook = g_modalHook) {
    QTimer::singleShot(0, this, [this, hook] {
      Application().Guard([&] { hook->Run(*this); });
      // A result the hook set is checked now: a form that refuses to close
      // is then still open and ends below, instead of waiting for a user.
      if (loop_ && modalResult_ != mrNone) Application().Guard([&] { CheckModalEnd(); });
      if (loop_ && modalResult_ == mrNone) {
        modalResult_ = mrCancel;
        loop_->quit();
      }
    });
  }
  if (modalResult_ == mrNone) loop.exec();
  loop_ = nullptr;
  int result = modalResult_;
  QWidget::hide();
  FireGuarded(OnHide, this);
  if (opener && opener->isVisible()) {
    opener->activateWindow();
    detail::WindowActivated(opener);
  }
  return result;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (modal_ && result != mrNone) {
    QPointer<TForm> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self) Application().Guard([&] { self->CheckModalEnd(); });
    });
  }
}

void TForm::ButtonClickEnded() {
  if (--buttonClicks_ > 0) return;
  // The check the button's result asked for, now that its click is over.
  if (modal_ && modalResult_ != mrNone) SetModalResult(modalResult_);
}

void TForm::CheckModalEnd() {
  if (!modal_ || !loop_ || modalResult_ == mrNone || buttonClicks_ > 0) return;
  if (!CloseAllowed()) {
    modalResult_ = mrNone;
    return;
  }
  loop_->quit();
  loop_ = nullptr;
}

bool TForm::CloseAllowed() {
  bool canClose = true;
  Fire(OnCloseQuery, this, canClose);
  if (!canClose) return false;
  TCloseAction action = modal_ ? caHide : caHide;
  Fire(OnClose, this, action);
  return action != caNone;
}

void TForm::Close() {
  if (modal_) {
    SetModalResult(mrCancel);
    return;
  }
  if (CloseAllowed()) Hide();
}

void TForm::closeEvent(QCloseEvent* e) {
  e->ignore();
  Application().Guard([&] { Close(); });
}

void TForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FireGuarded(OnResize, this);
}

bool TForm::event(QEvent* e) {
  if (e->type() == QEvent::Show && !inShow_ && !e->spontaneous()) {
    FireGuarded(OnShow, this);
    PlaceForShowing(*this);
  }
  return QWidget::event(e);
}

TControl* TForm::ActiveControl() const { return ControlOf(activeControl_.data()); }

void TForm::SetActiveControl(TControl* control) {
  if (control && isVisible()) {
    control->SetFocus();
    return;
  }
  activeControl_ = control ? control->Widget() : nullptr;
}

TWindowState TForm::WindowState() const {
  if (isMinimized()) return wsMinimized;
  if (isMaximized()) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == wsMinimized) s |= Qt::WindowMinimized;
  if (state == wsMaximized) s |= Qt::WindowMaximized;
  setWindowState(s);
}

void TForm::SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

TButton* TForm::DefaultButton() const {
  for (QPushButton* p : findChildren<QPushButton*>())
    if (auto* b = dynamic_cast<TButton*>(p); b && b->Default() && b->window() == this) return b;
  return nullptr;
}

TButton* TForm::CancelButton() const {
  for (QPushButton* p : findChildren<QPushButton*>())
    if (auto* b = dynamic_cast<TButton*>(p); b && b->Cancel() && b->window() == this) return b;
  return nullptr;
}

void TForm::FocusMovedTo(TControl* control) {
  QWidget* target = control ? control->Widget() : nullptr;
  if (target == activeControl_ && (target || entered_.empty())) return;
  activeControl_ = target;
  const unsigned generation = ++focusGeneration_;
  std::vector<QWidget*> next = ChainOf(control);
  auto inNext = [&](QWidget* w) { return std::find(next.begin(), next.end(), w) != next.end(); };
  // Exits, innermost first, of every entered control not around the new one.
  while (!entered_.empty()) {
    QPointer<QWidget> back = entered_.back();
    if (back && inNext(back)) break;
    if (back && back == exiting_) {  // its exit handler moved the focus
      entered_.pop_back();
      continue;
    }
    if (back)
      if (auto* c = dynamic_cast<TControl*>(back.data())) {
        bool leave = true;
        Application().Guard([&] { leave = c->CanExit(); });
        if (!leave) {
          if (focusGeneration_ == generation) c->SetFocus();
          return;
        }
        QPointer<QWidget> outer = exiting_;
        exiting_ = back;
        FireGuarded(c->OnExit, c);
        exiting_ = outer;
      }
    if (focusGeneration_ != generation) return;  // a handler moved the focus
    if (!entered_.empty() && entered_.back() == back) entered_.pop_back();
  }
  // Enters, outermost first.
  for (QWidget* w : next) {
    bool already = std::any_of(entered_.begin(), entered_.end(), [&](const QPointer<QWidget>& p) { return p == w; });
    if (already) continue;
    entered_.push_back(w);
    if (auto* c = dynamic_cast<TControl*>(w)) FireGuarded(c->OnEnter, c);
    if (focusGeneration_ != generation) return;
  }
}

void TForm::ActivatedByDispatcher() { FireGuarded(OnActivate, this); }
void TForm::DeactivatedByDispatcher() { FireGuarded(OnDeactivate, this); }

TFrame::TFrame(QWidget* parent, const std::string& name) : QWidget(parent), TControl(this, name) {}

TFrame::~TFrame() { SilenceControls(this); }

}  // namespace vcl
