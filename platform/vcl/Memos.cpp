#include "platform/vcl/Memos.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>

#include "platform/core/CodePage.h"
#include "platform/core/SafeFile.h"

namespace vcl {

using platform::FromCp1252;
using platform::ToCp1252;

namespace {
QString Joined(const std::vector<std::string>& lines) {
  QString out;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += FromCp1252(lines[i]);
  }
  // A last line that is empty keeps a break after it, so that it does not
  // read as the trailing break.
  if (!lines.empty() && lines.back().empty()) out += '\n';
  return out;
}

void SetScroll(QAbstractScrollArea* a, TScrollStyle s) {
  a->setHorizontalScrollBarPolicy(s == ssHorizontal || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  a->setVerticalScrollBarPolicy(s == ssVertical || s == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
}  // namespace

// ---- DocumentLines ----
// A document always has one block; a last empty block after a line break is
// the trailing break, not a line.

int DocumentLines::Count() const {
  int n = doc_->blockCount();
  if (n > 0 && doc_->lastBlock().text().isEmpty()) --n;
  return n;
}

void DocumentLines::Clear() {
  Edit([&] { doc_->setPlainText(QString()); });
}

void DocumentLines::SetText(const std::string& text) {
  Edit([&] { doc_->setPlainText(Joined(platform::SplitLines(text))); });
}

std::string DocumentLines::DoGet(int i) const { return ToCp1252(doc_->findBlockByNumber(i).text()); }

void DocumentLines::DoPut(int i, const std::string& s) {
  Edit([&] {
    QTextCursor c(doc_->findBlockByNumber(i));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    c.insertText(FromCp1252(s));
  });
}

void DocumentLines::DoInsert(int i, const std::string& s) {
  Edit([&] { InsertAt(i, s); });
}

void DocumentLines::InsertAt(int i, const std::string& s) {
  int n = Count();
  QTextCursor c(doc_);
  // An empty line added at the end keeps a break after it (it is not the
  // trailing break).
  const QString after = s.empty() ? QStringLiteral("\n") : QString();
  if (i < n) {
    c = QTextCursor(doc_->findBlockByNumber(i));
    c.insertText(FromCp1252(s) + '\n');
  } else if (n == 0) {
    c.movePosition(QTextCursor::End);
    c.insertText(FromCp1252(s) + after);
  } else if (doc_->blockCount() > n) {
    // After a trailing break: fill the empty last block, keep the break.
    c.movePosition(QTextCursor::End);
    c.insertText(FromCp1252(s) + '\n');
  } else {
    c.movePosition(QTextCursor::End);
    c.insertText('\n' + FromCp1252(s) + after);
  }
}

void DocumentLines::DoDelete(int i) {
  Edit([&] { DeleteAt(i); });
}

void DocumentLines::DeleteAt(int i) {
  QTextBlock b = doc_->findBlockByNumber(i);
  QTextCursor c(b);
  if (b.next().isValid()) {
    c.setPosition(b.next().position(), QTextCursor::KeepAnchor);
  } else if (b.previous().isValid()) {
    c.setPosition(b.previous().position() + b.previous().length() - 1);
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
  } else {
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  }
  c.removeSelectedText();
}

// ---- TMemo ----

TMemo::TMemo(QWidget* parent, const std::string& name) : QPlainTextEdit(parent), TControl(this, name) {
  lines_ = std::make_unique<DocumentLines>(document(), byCode_, [this] { Fire(OnChange, this); });
  QObject::connect(this, &QPlainTextEdit::textChanged, [this] {
    if (!byCode_) FireGuarded(OnChange, this);
  });
  setTabChangesFocus(true);
}

std::string TMemo::Text() const { return lines_->Text(); }
void TMemo::SetWordWrap(bool on) { setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
void TMemo::SetScrollBars(TScrollStyle s) { SetScroll(this, s); }

int TMemo::SelStart() const { return textCursor().selectionStart(); }

void TMemo::SetSelStart(int pos) {
  QTextCursor c = textCursor();
  c.setPosition(std::clamp(pos, 0, document()->characterCount() - 1));
  setTextCursor(c);
}

int TMemo::Room() const {
  const QTextCursor c = textCursor();
  const int length = document()->characterCount() - 1;
  return maxLength_ - (length - (c.selectionEnd() - c.selectionStart()));
}

void TMemo::keyPressEvent(QKeyEvent* e) {
  if (maxLength_ > 0 && !isReadOnly()) {
    const QString typed = e->text();
    const bool inserts = !typed.isEmpty() && (typed[0].isPrint() || typed[0] == '\r' || typed[0] == '\n') &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Typing over a selection never makes the text longer, so it is always
    // taken, even in a text set longer by code.
    if (inserts && Room() < 1 && !textCursor().hasSelection()) {
      e->accept();
      return;
    }
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  if (maxLength_ <= 0 || !source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  QString text = source->text();
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  const int room = std::max(0, Room());
  if (text.size() > room) text.truncate(room);
  if (!text.isEmpty()) insertPlainText(text);
}

// ---- TRichEdit ----

TRichEdit::TRichEdit(QWidget* parent, const std::string& name) : QTextEdit(parent), TControl(this, name) {
  setAcceptRichText(false);
  lines_ = std::make_unique<DocumentLines>(document(), byCode_, [this] { Fire(OnChange, this); });
  QObject::connect(this, &QTextEdit::textChanged, [this] {
    if (!byCode_) FireGuarded(OnChange, this);
  });
  setTabChangesFocus(true);
}

std::string TRichEdit::Text() const { return lines_->Text(); }
void TRichEdit::SetScrollBars(TScrollStyle s) { SetScroll(this, s); }

bool TRichEdit::SaveToFile(const std::string& path) const {
  if (plainText_) return lines_->SaveToFile(path);
  return platform::WriteFileAtomically(path, LinesToRtf(*lines_, Font()));
}

std::string LinesToRtf(const TStrings& lines, const TFont& font) {
  std::string face = font.Name().empty() ? "Courier New" : font.Name();
  int halfPoints = (font.Size() > 0 ? font.Size() : 10) * 2;
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern " + face + ";}}\n";
  out += "\\f0\\fs" + std::to_string(halfPoints);
  if (font.Style() & fsBold) out += "\\b";
  out += " ";
  for (int i = 0; i < lines.Count(); ++i) {
    for (unsigned char ch : lines[i]) {
      if (ch == '\\' || ch == '{' || ch == '}') {
        out += '\\';
        out += char(ch);
      } else if (ch == '\t') {
        out += "\\tab ";
      } else if (ch >= 0x80 || ch < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\'%02x", ch);
        out += buf;
      } else {
        out += char(ch);
      }
    }
    out += "\\par\n";
  }
  out += "}\n";
  return out;
}

}  // namespace vcl
