// Main menus and popup menus. Items are built as a tree:
//   auto* edit = new TMenuItem(PointsPopupMenu->Items(), "EditPoint", "Edit");
//   new TMenuItem(PointsPopupMenu->Items(), "N1", "-");          // separator
//   auto* copy = new TMenuItem(PointsPopupMenu->Items(), "CopyPoint", "Copy", "Ctrl+C");
// A popup menu attached to a control (TControl::SetPopupMenu) opens on the
// right click and its shortcuts work while the control has the focus.
#pragma once
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "platform/vcl/Types.h"

class QAction;
class QMenu;
class QMenuBar;

namespace vcl {

class TForm;

class TMenuItem : public QObject, public TComponent {
 public:
  // caption "-" makes a separator; shortcut as Qt writes it ("Ctrl+C",
  // "Ctrl+Del", "F1").
  TMenuItem(TMenuItem* parent, const std::string& name, const std::string& caption,
            const std::string& shortcut = {});
  ~TMenuItem() override;

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool on);
  bool Enabled() const;
  void SetEnabled(bool on);
  bool Visible() const;
  void SetVisible(bool on);
  void SetShortCut(const std::string& shortcut);
  std::string ShortCut() const;

  int Count() const { return int(children_.size()); }
  TMenuItem* Items(int i) const { return children_.at(size_t(i)); }
  TMenuItem* Parent() const { return parent_; }

  // As a click by code.
  void Click();
  TNotifyEvent OnClick;

  QAction* Action() const { return action_; }

 private:
  friend class TMainMenu;
  friend class TPopupMenu;
  struct RootTag {};
  TMenuItem(RootTag, QObject* owner);
  QWidget* ChildContainer();
  void Removed(TMenuItem* child);

  TMenuItem* parent_ = nullptr;
  QAction* action_ = nullptr;
  QPointer<QWidget> container_;  // the menu (or menu bar) holding the children
  std::vector<TMenuItem*> children_;
  std::string caption_;
  bool checked_ = false;
};

class TMainMenu : public QObject, public TComponent {
 public:
  // Places a menu bar at the top of the form (the form needs a layout).
  TMainMenu(TForm* form, const std::string& name);
  TMenuItem* Items() { return root_; }
  QMenuBar* Bar() const { return bar_; }

 private:
  QMenuBar* bar_;
  TMenuItem* root_;
};

class TPopupMenu : public QObject, public TComponent {
 public:
  TPopupMenu(QObject* owner, const std::string& name);
  ~TPopupMenu() override;
  TMenuItem* Items() { return root_; }
  // Raises OnPopup and shows the menu at a screen position.
  void Popup(int x, int y);
  TNotifyEvent OnPopup;
  // The control the menu was last opened for.
  QWidget* PopupComponent() const { return popupFor_; }

  void AttachTo(QWidget* widget);
  QMenu* Menu() const { return menu_; }

 private:
  QMenu* menu_;
  TMenuItem* root_;
  QPointer<QWidget> popupFor_;
  std::vector<QPointer<QWidget>> attached_;
};

}  // namespace vcl
