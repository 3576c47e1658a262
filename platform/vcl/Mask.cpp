#include "platform/vcl/Mask.h"

#include "platform/core/CodePage.h"

namespace vcl {

TMaskEdit::TMaskEdit(QWidget* parent, const std::string& name) : TEdit(parent, name) {}

void TMaskEdit::SetEditMask(const std::string& mask) {
  mask_ = mask;
  std::string body = mask;
  saveLiterals_ = true;
  blank_ = '_';
  // The last two ';' fields, when present, are the save flag and the blank.
  size_t s1 = body.rfind(';');
  if (s1 != std::string::npos && s1 > 0 && body[s1 - 1] != '\\') {
    size_t s2 = body.rfind(';', s1 - 1);
    if (s2 != std::string::npos && (s2 == 0 || body[s2 - 1] != '\\')) {
      saveLiterals_ = body.substr(s2 + 1, s1 - s2 - 1) != "0";
      blank_ = s1 + 1 < body.size() ? body[s1 + 1] : ' ';
      body = body.substr(0, s2);
    } else {
      saveLiterals_ = body.substr(s1 + 1) != "0";
      body = body.substr(0, s1);
    }
  }
  QString qt;
  literal_.clear();
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    switch (c) {
      case '!': continue;
      case '>': case '<': qt += QChar(c); continue;
      case '0': qt += '9'; break;
      case '9': qt += '0'; break;
      case '#': qt += '#'; break;
      case 'L': case 'l': case 'A': case 'a': qt += QChar(c); break;
      case 'C': qt += 'X'; break;
      case 'c': qt += 'x'; break;
      case '\\':
        if (i + 1 < body.size()) c = body[++i];
        [[fallthrough]];
      default:
        qt += '\\';
        qt += platform::FromCp1252(std::string(1, c));
        literal_.push_back(true);
        continue;
    }
    literal_.push_back(false);
  }
  setInputMask(body.empty() ? QString() : qt + ";" + platform::FromCp1252(std::string(1, blank_)));
}

std::string TMaskEdit::EditText() const { return platform::ToCp1252(displayText()); }

std::string TMaskEdit::Text() const {
  if (literal_.empty()) return TEdit::Text();
  std::string shown = EditText();
  std::string out;
  for (size_t i = 0; i < shown.size() && i < literal_.size(); ++i) {
    if (literal_[i]) {
      if (saveLiterals_) out += shown[i];
    } else if (shown[i] == blank_) {
      if (saveLiterals_) out += ' ';
    } else {
      out += shown[i];
    }
  }
  return out;
}

void TMaskEdit::SetText(const std::string& text) {
  if (literal_.empty()) {
    TEdit::SetText(text);
    return;
  }
  // Without saved literals the text fills the places in order.
  std::string full;
  if (saveLiterals_) {
    full = text;
  } else {
    size_t k = 0;
    std::string shownMask = EditText();
    for (size_t i = 0; i < literal_.size(); ++i)
      full += literal_[i] ? shownMask[i] : (k < text.size() ? text[k++] : ' ');
  }
  std::string before = Text();
  setText(platform::FromCp1252(full));
  setCursorPosition(0);
  SetModified(false);
  if (Text() != before) Fire(OnChange, this);
}

bool TMaskEdit::CanExit() {
  if (literal_.empty() || !Modified() || IsComplete()) return true;
  Application().HandleException("Invalid input value.  Use escape key to abandon changes");
  return false;
}

}  // namespace vcl
