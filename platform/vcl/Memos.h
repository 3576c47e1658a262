// Memo and rich edit: multi-line text with Lines() as TStrings (a trailing
// line break adds no line). OnChange fires on the user's edits and when
// code changes the text or the lines. Enter goes into the text (it does not
// click the default button).
#pragma once
#include <QPlainTextEdit>
#include <QTextEdit>
#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StringList.h"

class QTextDocument;
class QKeyEvent;
class QMimeData;

namespace vcl {

// The lines of a text document.
class DocumentLines : public TStrings {
 public:
  // byCode is set while the lines change the document; changed runs after.
  DocumentLines(QTextDocument* doc, bool& byCode, std::function<void()> changed)
      : doc_(doc), byCode_(byCode), changed_(std::move(changed)) {}
  int Count() const override;
  void Clear() override;
  void SetText(const std::string& text) override;

 protected:
  std::string DoGet(int i) const override;
  void DoPut(int i, const std::string& s) override;
  void DoInsert(int i, const std::string& s) override;
  void DoDelete(int i) override;

 private:
  void InsertAt(int i, const std::string& s);
  void DeleteAt(int i);
  template <class F>
  void Edit(F&& f) {
    byCode_ = true;
    f();
    byCode_ = false;
    if (changed_) changed_();
  }
  QTextDocument* doc_;
  bool& byCode_;
  std::function<void()> changed_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo : public QPlainTextEdit, public TControl {
 public:
  TMemo(QWidget* parent, const std::string& name);
  TStrings& Lines() { return *lines_; }
  std::string Text() const;
  void SetText(const std::string& text) { lines_->SetText(text); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  void SetWordWrap(bool on);
  void SetScrollBars(TScrollStyle s);
  // The most characters the user may type or paste (0: no limit); a line
  // break counts as one character. Text set by code is not cut.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n > 0 ? n : 0; }
  // Caret and selection in characters of the memo's text, each line break
  // counting as one character; SetSelStart moves the caret (no selection).
  int SelStart() const;
  void SetSelStart(int pos);
  TNotifyEvent OnChange;
  bool WantsReturn() const override { return !isReadOnly(); }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Room left for typed or pasted text in place of the selection.
  int Room() const;
  bool byCode_ = false;
  int maxLength_ = 0;
  std::unique_ptr<DocumentLines> lines_;
};

// A rich edit used for plain text in one font; SaveToFile writes rich text
// (RTF) unless PlainText is set.
class TRichEdit : public QTextEdit, public TControl {
 public:
  TRichEdit(QWidget* parent, const std::string& name);
  TStrings& Lines() { return *lines_; }
  std::string Text() const;
  void SetText(const std::string& text) { lines_->SetText(text); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  void SetScrollBars(TScrollStyle s);
  bool PlainText() const { return plainText_; }
  void SetPlainText(bool on) { plainText_ = on; }
  bool SaveToFile(const std::string& path) const;
  TNotifyEvent OnChange;
  bool WantsReturn() const override { return !isReadOnly(); }

 private:
  bool byCode_ = false;
  std::unique_ptr<DocumentLines> lines_;
  bool plainText_ = false;
};

// Rich text of plain lines in one font (Windows-1252 text).
std::string LinesToRtf(const TStrings& lines, const TFont& font);

}  // namespace vcl
