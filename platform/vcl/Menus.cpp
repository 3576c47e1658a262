#include "platform/vcl/Menus.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/core/CodePage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

namespace vcl {

TMenuItem::TMenuItem(RootTag, QObject* owner) : QObject(owner), TComponent(this) {}

TMenuItem::TMenuItem(TMenuItem* parent, const std::string& name, const std::string& caption,
                     const std::string& shortcut)
    : QObject(parent), TComponent(this), parent_(parent) {
  SetName(name);
  action_ = new QAction(this);
  action_->setObjectName(QString::fromStdString(name));
  SetCaption(caption);
  if (!shortcut.empty()) SetShortCut(shortcut);
  QObject::connect(action_, &QAction::triggered, this, [this] {
    action_->setChecked(checked_);  // the item's check mark changes only by code
    FireGuarded(OnClick, this);
  });
  if (parent) {
    parent->children_.push_back(this);
    if (QWidget* c = parent->ChildContainer()) c->addAction(action_);
  }
}

TMenuItem::~TMenuItem() {
  // QObject deletes the child items after this item is gone: they must not
  // report back to it then.
  for (TMenuItem* child : children_) child->parent_ = nullptr;
  if (parent_) parent_->Removed(this);
}

void TMenuItem::Removed(TMenuItem* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

QWidget* TMenuItem::ChildContainer() {
  if (!container_ && action_) {
    auto* menu = new QMenu();
    QObject::connect(this, &QObject::destroyed, menu, &QObject::deleteLater);
    action_->setMenu(menu);
    container_ = menu;
  }
  return container_;
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (!action_) return;
  // A separator shows no text: the style would draw the "-" beside its line.
  const bool separator = caption == "-";
  action_->setSeparator(separator);
  action_->setText(separator ? QString() : platform::FromCp1252(caption));
}

void TMenuItem::SetChecked(bool on) {
  checked_ = on;
  if (!action_) return;
  action_->setCheckable(true);
  action_->setChecked(on);
}

bool TMenuItem::Enabled() const { return !action_ || action_->isEnabled(); }
void TMenuItem::SetEnabled(bool on) { if (action_) action_->setEnabled(on); }
bool TMenuItem::Visible() const { return !action_ || action_->isVisible(); }
void TMenuItem::SetVisible(bool on) { if (action_) action_->setVisible(on); }

void TMenuItem::SetShortCut(const std::string& shortcut) {
  if (action_) action_->setShortcut(QKeySequence(QString::fromStdString(shortcut)));
}

std::string TMenuItem::ShortCut() const {
  return action_ ? action_->shortcut().toString().toStdString() : std::string();
}

void TMenuItem::Click() { Fire(OnClick, this); }

TMainMenu::TMainMenu(TForm* form, const std::string& name) : QObject(form), TComponent(this) {
  SetName(name);
  bar_ = new QMenuBar(form);
  bar_->setObjectName(QString::fromStdString(name));
  if (form->layout()) form->layout()->setMenuBar(bar_);
  root_ = new TMenuItem(TMenuItem::RootTag{}, this);
  root_->container_ = bar_;
}

TPopupMenu::TPopupMenu(QObject* owner, const std::string& name) : QObject(owner), TComponent(this) {
  SetName(name);
  menu_ = new QMenu();
  menu_->setObjectName(QString::fromStdString(name));
  root_ = new TMenuItem(TMenuItem::RootTag{}, this);
  root_->container_ = menu_;
}

TPopupMenu::~TPopupMenu() { delete menu_; }

void TPopupMenu::Popup(int x, int y) {
  FireGuarded(OnPopup, this);
  menu_->popup(QPoint(x, y));
}

void TPopupMenu::AttachTo(QWidget* widget) {
  if (!widget) return;
  widget->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& pos) {
    popupFor_ = widget;
    QPoint global = widget->mapToGlobal(pos);
    Popup(global.x(), global.y());
  });
  // The items' shortcuts work while the control (or a child) has the focus.
  std::vector<TMenuItem*> pending(root_->children_.begin(), root_->children_.end());
  while (!pending.empty()) {
    TMenuItem* item = pending.back();
    pending.pop_back();
    item->Action()->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    widget->addAction(item->Action());
    pending.insert(pending.end(), item->children_.begin(), item->children_.end());
  }
  attached_.push_back(widget);
}

}  // namespace vcl
