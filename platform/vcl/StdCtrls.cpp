#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QValidator>

#include "platform/core/CodePage.h"
#include "platform/vcl/Forms.h"

namespace vcl {

using platform::FromCp1252;
using platform::ToCp1252;

namespace {

// Converts what the user types or pastes to upper or lower case.
class CaseValidator : public QValidator {
 public:
  CaseValidator(QObject* parent, TEditCharCase c) : QValidator(parent), case_(c) {}
  State validate(QString& input, int&) const override {
    input = case_ == ecUpperCase ? input.toUpper() : input.toLower();
    return Acceptable;
  }

 private:
  TEditCharCase case_;
};

QString Cased(TEditCharCase c, const QString& s) {
  if (c == ecUpperCase) return s.toUpper();
  if (c == ecLowerCase) return s.toLower();
  return s;
}

Qt::Alignment ToQt(TAlignment a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter: return Qt::AlignCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A press on a control that takes the focus on a click counts only when it
// got the focus: an exit handler that kept the focus elsewhere cancels it.
bool PressAllowed(TControl* c, QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !(c->Widget()->focusPolicy() & Qt::ClickFocus)) return true;
  TForm* form = c->ParentForm();
  return !form || form->ActiveControl() == c;
}

}  // namespace

// ---- TLabel ----

TLabel::TLabel(QWidget* parent, const std::string& name, const std::string& caption, TControl* focusControl)
    : QLabel(parent), TControl(this, name) {
  setTextFormat(Qt::PlainText);
  SetCaption(caption);
  if (focusControl) SetFocusControl(focusControl);
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  Refresh();
}

void TLabel::SetFocusControl(TControl* control) {
  // The control this label named before is named by it no more.
  if (named_ && named_ != (control ? control->Widget() : nullptr)) named_->setAccessibleName(QString());
  focusControl_ = control;
  named_ = control ? control->Widget() : nullptr;
  setBuddy(named_);
  Refresh();
}

void TLabel::Refresh() {
  QString text = FromCp1252(caption_);
  setText(focusControl_ ? text : WithoutAccelerators(text));
  // The linked control is called by the label's caption.
  if (focusControl_ && named_) focusControl_->SetAccessibleCaption(caption_);
}

void TLabel::SetAlignment(TAlignment a) { setAlignment(ToQt(a)); }

// ---- TEdit ----

TEdit::TEdit(QWidget* parent, const std::string& name) : QLineEdit(parent), TControl(this, name) {
  QObject::connect(this, &QLineEdit::textEdited, [this](const QString&) {
    modified_ = true;
    FireGuarded(OnChange, this);
  });
}

std::string TEdit::Text() const { return ToCp1252(text()); }

void TEdit::SetText(const std::string& text) {
  QString next = Cased(FromCp1252(text));
  // The widget keeps at most MaxLength characters: compare with what it
  // would hold, so that setting the same long text again is no change.
  if (maxLength_ > 0 && next.size() > maxLength_) next.truncate(maxLength_);
  if (next == this->text()) return;
  setText(next);
  modified_ = false;
  Fire(OnChange, this);
}

QString TEdit::Cased(const QString& s) const { return vcl::Cased(charCase_, s); }

void TEdit::SetMaxLength(int n) {
  maxLength_ = n;
  setMaxLength(n > 0 ? n : 32767);
}

void TEdit::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  delete validator();
  if (c != ecNormal) setValidator(new CaseValidator(this, c));
  if (c != ecNormal) setText(Cased(text()));
}

void TEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

int TEdit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }
void TEdit::SetSelStart(int pos) { setCursorPosition(pos); }
int TEdit::SelLength() const { return hasSelectedText() ? int(selectedText().size()) : 0; }
void TEdit::SetSelLength(int n) { setSelection(SelStart(), n); }

// ---- TButton ----

TButton::TButton(QWidget* parent, const std::string& name, const std::string& caption)
    : QPushButton(parent), TControl(this, name) {
  setAutoDefault(false);
  SetCaption(caption);
  QObject::connect(this, &QAbstractButton::clicked, [this] { Application().Guard([&] { UserClick(); }); });
}

std::string TButton::Caption() const { return ToCp1252(text()); }
void TButton::SetCaption(const std::string& caption) {
  setText(FromCp1252(caption));
  SetAccessibleCaption(caption);
}

void TButton::SetDefault(bool on) {
  default_ = on;
  setDefault(on);
}

void TButton::Click() {
  TForm* form = ParentForm();
  if (form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
  if (!form) {
    Fire(OnClick, this);
    return;
  }
  struct ClickScope {
    QPointer<TForm> form;
    ~ClickScope() {
      if (form) form->ButtonClickEnded();
    }
  } scope{form};
  form->ButtonClickStarted();
  Fire(OnClick, this);
}

void TButton::mousePressEvent(QMouseEvent* e) {
  if (PressAllowed(this, e)) QPushButton::mousePressEvent(e);
  else e->ignore();
}

void TCheckBox::mousePressEvent(QMouseEvent* e) {
  if (PressAllowed(this, e)) QCheckBox::mousePressEvent(e);
  else e->ignore();
}

void TRadioButton::mousePressEvent(QMouseEvent* e) {
  if (PressAllowed(this, e)) QRadioButton::mousePressEvent(e);
  else e->ignore();
}

void TButton::UserClick() {
  Click();
  if (TForm* form = ParentForm(); form && form->Modal()) form->CheckModalEnd();
}

QHBoxLayout* OkCancelRow(QWidget* owner, TButton*& ok, const std::string& okName, const std::string& okCaption,
                        TButton*& cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  ok = new TButton(owner, okName, okCaption);
  ok->SetModalResult(mrOk);
  ok->SetDefault(true);
  cancel = new TButton(owner, "CancelBtn", "Cancel");
  cancel->SetModalResult(mrCancel);
  cancel->SetCancel(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(QWidget* parent, const std::string& name, const std::string& caption)
    : QCheckBox(parent), TControl(this, name) {
  SetCaption(caption);
  QObject::connect(this, &QAbstractButton::toggled, [this](bool) {
    if (!byCode_) FireGuarded(OnClick, this);
  });
}

std::string TCheckBox::Caption() const { return ToCp1252(text()); }
void TCheckBox::SetCaption(const std::string& caption) {
  setText(FromCp1252(caption));
  SetAccessibleCaption(caption);
}

void TCheckBox::SetChecked(bool on) {
  if (on == isChecked()) return;
  byCode_ = true;
  setChecked(on);
  byCode_ = false;
  Fire(OnClick, this);
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(QWidget* parent, const std::string& name, const std::string& caption)
    : QRadioButton(parent), TControl(this, name) {
  SetCaption(caption);
  QObject::connect(this, &QAbstractButton::toggled, [this](bool on) {
    if (on && !byCode_) FireGuarded(OnClick, this);
  });
}

std::string TRadioButton::Caption() const { return ToCp1252(text()); }
void TRadioButton::SetCaption(const std::string& caption) {
  setText(FromCp1252(caption));
  SetAccessibleCaption(caption);
}

void TRadioButton::SetChecked(bool on) {
  if (on == isChecked()) return;
  byCode_ = true;
  if (on) {
    setChecked(true);
  } else {
    // An exclusive button cannot be unchecked directly.
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(true);
  }
  byCode_ = false;
  if (on) Fire(OnClick, this);
}

// ---- TComboBox ----

class TComboBox::ItemList : public TStrings {
 public:
  explicit ItemList(TComboBox* box) : box_(box) {}
  int Count() const override { return box_->count(); }
  void Clear() override {
    QString text = box_->isEditable() ? box_->currentText() : QString();
    box_->clear();
    if (box_->isEditable()) box_->setEditText(text);
  }

 protected:
  std::string DoGet(int i) const override { return ToCp1252(box_->itemText(i)); }
  void DoPut(int i, const std::string& s) override { box_->setItemText(i, FromCp1252(s)); }
  void DoInsert(int i, const std::string& s) override {
    // Adding items changes neither the selection nor the text.
    int index = box_->currentIndex();
    QString text = box_->isEditable() ? box_->currentText() : QString();
    box_->insertItem(i, FromCp1252(s));
    if (index < 0) box_->setCurrentIndex(-1);
    if (box_->isEditable()) box_->setEditText(text);
  }
  void DoInsertMany(int i, const std::vector<std::string>& lines) override {
    // One insertion for all (a list of hundreds of items is built at once).
    int index = box_->currentIndex();
    QString text = box_->isEditable() ? box_->currentText() : QString();
    QStringList items;
    items.reserve(qsizetype(lines.size()));
    for (const std::string& l : lines) items << FromCp1252(l);
    box_->insertItems(i, items);
    if (index < 0) box_->setCurrentIndex(-1);
    if (box_->isEditable()) box_->setEditText(text);
  }
  void DoDelete(int i) override {
    int index = box_->currentIndex();
    QString text = box_->isEditable() ? box_->currentText() : QString();
    box_->removeItem(i);
    if (i == index) box_->setCurrentIndex(-1);
    if (box_->isEditable()) box_->setEditText(text);
  }

 private:
  TComboBox* box_;
};

TComboBox::TComboBox(QWidget* parent, const std::string& name, TComboBoxStyle style)
    : QComboBox(parent), TControl(this, name), style_(style), items_(std::make_unique<ItemList>(this)) {
  setMaxVisibleItems(8);
  setInsertPolicy(QComboBox::NoInsert);
  SetStyle(style);
  QObject::connect(this, &QComboBox::activated, [this](int) {
    FireGuarded(OnChange, this);
    FireGuarded(OnSelect, this);
  });
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  setEditable(style == csDropDown);
  if (style == csDropDown && lineEdit() != connectedEdit_) {
    connectedEdit_ = lineEdit();
    QObject::connect(lineEdit(), &QLineEdit::textEdited, [this](const QString&) { FireGuarded(OnChange, this); });
    SetCharCase(charCase_);
  }
}

void TComboBox::SetItemIndex(int index) { setCurrentIndex(index >= 0 && index < count() ? index : -1); }

std::string TComboBox::Text() const {
  if (isEditable()) return ToCp1252(currentText());
  return currentIndex() >= 0 ? ToCp1252(itemText(currentIndex())) : std::string();
}

void TComboBox::SetText(const std::string& text) {
  if (isEditable()) {
    setEditText(FromCp1252(text));
    return;
  }
  int i = findText(FromCp1252(text), Qt::MatchExactly);
  if (i >= 0) setCurrentIndex(i);
}

void TComboBox::SetMaxLength(int n) {
  if (lineEdit()) lineEdit()->setMaxLength(n > 0 ? n : 32767);
}

void TComboBox::SetCharCase(TEditCharCase c) {
  charCase_ = c;
  if (!lineEdit()) return;
  delete lineEdit()->validator();
  if (c != ecNormal) lineEdit()->setValidator(new CaseValidator(lineEdit(), c));
}

bool TComboBox::DroppedDown() const { return popupShown_; }

void TComboBox::showPopup() {
  FireGuarded(OnDropDown, this);
  popupShown_ = true;
  QComboBox::showPopup();
}

void TComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (popupShown_) {
    popupShown_ = false;
    FireGuarded(OnCloseUp, this);
  }
}

// ---- TGroupBox ----

TGroupBox::TGroupBox(QWidget* parent, const std::string& name, const std::string& caption)
    : QGroupBox(parent), TControl(this, name) {
  SetCaption(caption);
}

std::string TGroupBox::Caption() const { return ToCp1252(title()); }
void TGroupBox::SetCaption(const std::string& caption) { setTitle(FromCp1252(caption)); }

TButton* AddGroupButton(TGroupBox* box, const std::string& name, const std::string& caption, const std::string& hint) {
  auto* b = new TButton(box, name, caption);
  b->SetHint(hint);
  box->layout()->addWidget(b);
  return b;
}

// ---- TPanel ----

TPanel::TPanel(QWidget* parent, const std::string& name, const std::string& caption)
    : QFrame(parent), TControl(this, name), caption_(caption) {
  SetBevelOuter(bvRaised);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

void TPanel::SetAlignment(TAlignment a) {
  alignment_ = a;
  update();
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  setFrameShape(cut == bvNone ? QFrame::NoFrame : QFrame::Panel);
  setFrameShadow(cut == bvLowered ? QFrame::Sunken : QFrame::Raised);
}

void TPanel::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (caption_.empty()) return;
  QPainter p(this);
  p.setPen(palette().color(QPalette::WindowText));
  p.drawText(contentsRect().adjusted(2, 0, -2, 0), int(ToQt(alignment_)), FromCp1252(caption_));
}

}  // namespace vcl
