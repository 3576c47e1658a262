#include "platform/vcl/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QPalette>
#include <vector>

#include "platform/core/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vcl {

std::string TComponent::Name() const { return self_ ? self_->objectName().toStdString() : std::string(); }
void TComponent::SetName(const std::string& name) {
  if (self_) self_->setObjectName(QString::fromStdString(name));
}

QString WithoutAccelerators(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    else if (s[i] == '&') continue;
    out.append(s[i]);
  }
  return out;
}

void TControl::SetAccessibleCaption(const std::string& caption) {
  widget_->setAccessibleName(WithoutAccelerators(platform::FromCp1252(caption)).simplified());
}

TControl::TControl(QWidget* self, const std::string& name) : TComponent(self), widget_(self) {
  detail::EnsureDispatcher();
  SetName(name);
  color_ = self->backgroundRole() == QPalette::Base ? clWindow : clBtnFace;
  font_.OnChange = [this] { ApplyLook(); };
}

TControl::~TControl() = default;

bool TControl::Enabled() const { return widget_->isEnabled(); }
void TControl::SetEnabled(bool on) { widget_->setEnabled(on); }
bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool on) { widget_->setVisible(on); }

std::string TControl::Hint() const { return platform::ToCp1252(widget_->toolTip()); }
void TControl::SetHint(const std::string& hint) { widget_->setToolTip(platform::FromCp1252(hint)); }

void TControl::SetColor(TColor color) {
  color_ = color;
  ApplyLook();
}

void TControl::ApplyLook() {
  QPalette pal = widget_->palette();
  const bool defaultBack = color_ == (widget_->backgroundRole() == QPalette::Base ? clWindow : clBtnFace);
  // A combo box draws its face (the text field or the list's button) in
  // other roles than its background: the colour goes there too.
  std::vector<QPalette::ColorRole> roles{widget_->backgroundRole()};
  if (qobject_cast<QComboBox*>(widget_)) roles.insert(roles.end(), {QPalette::Base, QPalette::Button});
  for (QPalette::ColorRole role : roles)
    pal.setColor(role, defaultBack ? QApplication::palette(widget_).color(role) : ColorToQColor(color_));
  if (!defaultBack) widget_->setAutoFillBackground(true);
  QColor text = ColorToQColor(font_.Color());
  pal.setColor(widget_->foregroundRole(), text);
  pal.setColor(QPalette::Text, text);
  pal.setColor(QPalette::WindowText, text);
  pal.setColor(QPalette::ButtonText, text);
  widget_->setPalette(pal);
  if (!font_.Name().empty() || font_.Size() || font_.Style()) widget_->setFont(font_.ToQFont(widget_->font()));
}

int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }
void TControl::SetWidth(int w) { widget_->setFixedWidth(w); }
void TControl::SetHeight(int h) { widget_->setFixedHeight(h); }

void TControl::SetPopupMenu(TPopupMenu* menu) {
  popup_ = menu;
  if (menu) menu->AttachTo(widget_);
}

bool TControl::Focused() const {
  TForm* form = ParentForm();
  return form && form->ActiveControl() == this && Application().ActiveForm() == form;
}

bool TControl::CanFocus() const {
  return widget_->isVisible() && widget_->isEnabled() && widget_->focusPolicy() != Qt::NoFocus;
}

void TControl::SetFocus() {
  QWidget* target = widget_->focusProxy() ? widget_->focusProxy() : widget_;
  target->setFocus(Qt::OtherFocusReason);
  // The form follows at once even when its window is not (yet) the one
  // the window system made active; the focus change it reports later is
  // then no move.
  if (TForm* form = ParentForm(); form && this != form && !form->isActiveWindow()) form->FocusMovedTo(this);
}

TForm* TControl::ParentForm() const { return FormOf(widget_); }

TControl* TControl::ParentControl() const {
  if (widget_->isWindow()) return nullptr;
  for (QWidget* p = widget_->parentWidget(); p; p = p->parentWidget()) {
    if (auto* c = dynamic_cast<TControl*>(p)) return c;
    if (p->isWindow()) break;
  }
  return nullptr;
}

TControl* ControlOf(QWidget* widget) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* c = dynamic_cast<TControl*>(w)) return c;
    if (w->isWindow()) break;
  }
  return nullptr;
}

TForm* FormOf(QWidget* widget) { return widget ? dynamic_cast<TForm*>(widget->window()) : nullptr; }

}  // namespace vcl
