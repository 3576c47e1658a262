#include "rb7/shell/CalloutRules.h"

#include <algorithm>

#include "platform/core/Formatting.h"
#include "rb7/database/Database.h"
#include "rb7/database/Utilities.h"

namespace rb7::callout {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(const std::string& s) { return std::all_of(s.begin(), s.end(), IsDigit); }

bool Enabled(int g) { return Group(g) && Group(g)->Enabled == 1; }

// Lines are counted up to the first empty one.
constexpr int kPasteLimit = 230;     // a pasted line must leave the total below this
constexpr int kReplaceLimit = 229;   // the line editor's line: total at most this
constexpr int kFullPosition = kGaugeMaximum * 99 / 100;

}  // namespace

int GroupTabCount() {
  for (int g = 3; g >= 1; --g)
    if (Enabled(g)) return g + 1;
  return 1;
}

int GroupsInUseMask() {
  int mask = 1;
  for (int k = 1; k < kGroupCount; ++k)
    if (Enabled(k)) mask |= 1 << k;
  return mask;
}

void StoreGroupsInUseMask(uint8_t* changed) {
  GeneralDbaseObject* general = General();
  if (!general) return;
  const int mask = GroupsInUseMask();
  if (general->GroupMask[0] == mask) return;
  for (int& m : general->GroupMask) m = mask;
  general->Encode(changed);
}

void DropDisabledOutputGroups(uint8_t* changed) {
  int mask = 0;
  for (int g = 0; g < kGroupCount; ++g)
    if (Group(g) && Group(g)->Enabled != 0) mask |= 1 << g;
  for (int p = 12; p < kPointCount; ++p) {
    AlarmDbaseObject* output = Point(p);
    if (!output || (output->HighRawLimit & ~mask) == 0) continue;
    output->HighRawLimit &= mask;
    output->Encode(changed);
  }
}

void MoveInputsIntoGroupsInUse(int groupsInUse, uint8_t* changed) {
  for (int p = 0; p < 12; ++p) {
    AlarmDbaseObject* point = Point(p);
    if (!point || point->Group < groupsInUse) continue;
    point->Group = 0;
    point->Encode(changed);
  }
}

int AdvancedLongTimer(int shortTimer, int& savedLongTimer) {
  if (shortTimer == savedLongTimer || savedLongTimer == 0) savedLongTimer = shortTimer < 10 ? 10 : shortTimer + 10;
  return savedLongTimer;
}

int ShiftTabCount(const GeneralDbaseObject& general) {
  if (general.ShiftCount >= 1) return general.ShiftCount;
  for (int s = 3; s >= 0; --s)
    if (general.ShiftDays[s] != 0) return s + 1;
  return 1;
}

int GaugePosition(const DirectoryDbaseObject& d) { return d.TotalLength() + 1; }

bool GaugeRed(const DirectoryDbaseObject& d) { return GaugePosition(d) >= kGaugeMaximum; }

bool DirectoryFull(const DirectoryDbaseObject& d) {
  return GaugePosition(d) >= kFullPosition || d.LineCount() >= DirectoryDbaseObject::kLineCount;
}

bool PasteLine(DirectoryDbaseObject& d, int current, const std::string& text) {
  if (text.empty() || d.TotalLength() + int(text.size()) >= kPasteLimit ||
      d.LineCount() >= DirectoryDbaseObject::kLineCount)
    return false;
  // A line goes in before `current`, never behind a gap the record would drop.
  const int at = std::clamp(current, 0, d.LineCount());
  for (int i = DirectoryDbaseObject::kLineCount - 1; i > at; --i) d.Lines[i] = d.Lines[i - 1];
  d.Lines[at] = text;
  return true;
}

void DeleteLine(DirectoryDbaseObject& d, int current) {
  const int last = std::max(d.LineCount() - 1, 0);
  if (current > last) {
    d.Lines[last].clear();
    return;
  }
  for (int i = std::max(current, 0); i < last; ++i) d.Lines[i] = d.Lines[i + 1];
  d.Lines[last].clear();
}

bool MoveLineUp(DirectoryDbaseObject& d, int current) {
  if (current <= 0 || current >= DirectoryDbaseObject::kLineCount) return false;
  const std::string& line = d.Lines[current];
  if (line.empty() || line[0] == 'X') return false;
  std::swap(d.Lines[current], d.Lines[current - 1]);
  return true;
}

bool MoveLineDown(DirectoryDbaseObject& d, int current) {
  if (current < 0 || current >= d.LineCount() - 1) return false;
  if (d.Lines[current].empty() || d.Lines[current + 1][0] == 'X') return false;
  std::swap(d.Lines[current], d.Lines[current + 1]);
  return true;
}

bool ReplacementFits(const DirectoryDbaseObject& d, int current, const std::string& text) {
  return d.TotalLength() - d.LineLength(current) + int(text.size()) <= kReplaceLimit;
}

bool QuickEditFits(const DirectoryDbaseObject& d, int current, const std::string& text) {
  const int before = d.LineLength(current);
  if (int(text.size()) <= before) return true;
  // A line after the end of the list is not yet counted in the total.
  const int counted = current < d.LineCount() ? before : 0;
  return d.TotalLength() - counted + int(text.size()) + 1 <= kGaugeMaximum;
}

void RemoveTrailingPlaceholder(DirectoryDbaseObject& d) {
  const int count = d.LineCount();
  if (count > 0 && DirectoryDbaseObject::IsNewLinePlaceholder(d.Lines[count - 1])) d.Lines[count - 1].clear();
}

std::string GridText(DirectoryDbaseObject& d, int n) {
  std::string text = d.CommandText(n);  // parses line n
  const std::string fault = d.CheckCommand(n);
  if (!fault.empty()) text += " (* " + fault + ")";
  return text;
}

NumberInput CheckNumberInput(const std::string& text, bool email) {
  if (text.empty()) return NumberInput::Store;
  if (text == "911") return NumberInput::Refuse911;
  if (!email && !AllDigits(text)) return NumberInput::Refuse;
  return NumberInput::Store;
}

std::optional<int> WaitInput(const std::string& text) {
  if (text.empty()) return 0;
  if (text.size() > 3 || !AllDigits(text)) return std::nullopt;
  return std::stoi(text);
}

namespace {

PagingInput Refused() {
  PagingInput in;
  in.refused = true;
  return in;
}

PagingInput Taken(const std::string& value) {
  PagingInput in;
  in.value = value;
  return in;
}

std::optional<std::string> Frequency(const std::string& text) {
  if (!CheckFloatEdit(text, 0.0, 4000.0, false)) return std::nullopt;
  return platform::FormatFloat("#0.0", platform::StrToFloat(text));
}

}  // namespace

PagingInput PagingAInput(char signalling, const std::string& text) {
  if (text.empty()) return signalling == 'F' ? Taken("") : PagingInput{};
  switch (signalling) {
    case 'T':
      if (auto v = Frequency(text)) return Taken(*v);
      return Refused();
    case 'F':
      // The five-tone group is one digit.
      if (text.size() == 1 && IsDigit(text[0])) return Taken(text);
      return Refused();
    default:
      if (CheckDtmfText(text, false)) return Taken(text);
      return Refused();
  }
}

PagingInput PagingBInput(char signalling, const std::string& text, const std::string& before, int caret) {
  if (text.empty()) return PagingInput{};
  switch (signalling) {
    case 'T':
      if (auto v = Frequency(text)) return Taken(*v);
      return Refused();
    case 'F': {
      if (!AllDigits(text)) return Refused();
      if (CheckIntegerEdit(text, 0, 99999, false)) {
        std::string v = std::to_string(platform::StrToInt(text));
        return Taken(std::string(5 - std::min<size_t>(v.size(), 5), '0') + v);
      }
      // A sixth digit typed into a full id overtypes the digit at the caret.
      if (caret >= 1 && caret <= 5 && before.size() == 5 && AllDigits(before) && size_t(caret) <= text.size()) {
        std::string v = before;
        v[size_t(caret - 1)] = text[size_t(caret - 1)];
        PagingInput in = Taken(v);
        in.shown = v;
        in.caret = caret;
        return in;
      }
      return Refused();
    }
    default:
      return PagingInput{};
  }
}

int FirstDifference(const std::string& before, const std::string& text) {
  const size_t n = std::min(before.size(), text.size());
  for (size_t i = 0; i < n; ++i)
    if (before[i] != text[i]) return int(i);
  return int(before.size());
}

}  // namespace rb7::callout
