#include "common/voice/LegacyMessages.h"

#include <algorithm>

#include "common/voice/MuLaw.h"
#include "common/voice/VoiceText.h"

namespace voice {

namespace {

constexpr size_t kZtqRecord = 256;
constexpr size_t kZtwBlock = 4096;
constexpr int kZtwMessages = 249;

std::vector<uint8_t> Encode12(const std::vector<int32_t>& samples, size_t n) {
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = EncodeMuLaw12(samples[i]);
  return out;
}

}  // namespace

bool HasThreeFFs(const std::vector<uint8_t>& file) {
  int run = 0;
  for (uint8_t b : file) {
    run = b == 0xFF ? run + 1 : 0;
    if (run == 3) return true;
  }
  return false;
}

std::vector<LegacyMessage> ReadZtqMessages(const std::vector<uint8_t>& file, bool& overflow) {
  overflow = false;
  std::vector<LegacyMessage> out;
  LegacyMessage current;
  bool open = false;
  size_t records = 0;
  int number = 0;
  for (size_t at = 0; at + kZtqRecord <= file.size(); at += kZtqRecord) {
    if (file[at] == 0) {
      if (open) out.push_back(std::move(current));
      open = false;
      ++number;
      continue;
    }
    if (!open) {
      current = LegacyMessage{number, {}};
      open = true;
      records = 0;
    }
    if (++records > kMaxZtqRecords) {
      overflow = true;
      return out;
    }
    current.adpcm.insert(current.adpcm.end(), file.begin() + ptrdiff_t(at + 2), file.begin() + ptrdiff_t(at + kZtqRecord));
  }
  if (open) out.push_back(std::move(current));
  return out;
}

std::vector<LegacyMessage> ReadCountedMessages(const std::vector<uint8_t>& file, const CountedMessageRules& rules,
                                               bool& overflow) {
  overflow = false;
  std::vector<LegacyMessage> out;
  uint64_t pos = kZtwBlock;
  for (int m = 0; m < rules.messages; ++m) {
    const size_t at = 2 * size_t(m);
    const unsigned count = at + 2 <= file.size() ? unsigned(file[at] << 8 | file[at + 1]) : 0;
    if (count == 0) continue;
    if (count > rules.maxBlocks) {
      overflow = true;
      return out;
    }
    const uint64_t start = pos;
    pos += uint64_t(count) * kZtwBlock;
    if (start >= file.size()) {  // its blocks are not in the file
      if (rules.keepSilent) out.push_back(LegacyMessage{m, {}});
      continue;
    }
    const size_t begin = size_t(start), end = size_t(std::min<uint64_t>(pos, file.size()));
    size_t k = end - begin - 1;  // without an end mark: all but the last byte
    for (size_t i = begin; i + 1 < end; ++i)
      if (file[i] == 0xFF && file[i + 1] == 0xFF) {
        k = i - begin;
        break;
      }
    if (k > kMaxLegacyMessageBytes) {
      overflow = true;
      return out;
    }
    if (k == 0 && !rules.keepSilent) continue;  // no sound
    out.push_back(LegacyMessage{m, std::vector<uint8_t>(file.begin() + ptrdiff_t(begin), file.begin() + ptrdiff_t(begin + k))});
  }
  return out;
}

std::vector<LegacyMessage> ReadZtwMessages(const std::vector<uint8_t>& file, bool& overflow) {
  return ReadCountedMessages(file, CountedMessageRules{kZtwMessages, false, 0xFFFF}, overflow);
}

void RemoveDcOffset(std::vector<int32_t>& samples, size_t n) {
  if (n == 0) return;
  int64_t sum = 0;
  for (size_t i = 0; i < n; ++i) sum += samples[i];
  const float mean = float(sum) / float(n);
  const int shift = int(2047.0f - mean);
  for (size_t i = 0; i < n; ++i) samples[i] += shift;
}

void AdjustLevel(std::vector<int32_t>& samples, size_t n, int percent) {
  int lo = 0, hi = 0;
  for (size_t i = 0; i < n; ++i) {
    lo = std::min(lo, samples[i] - 2048);
    hi = std::max(hi, samples[i] - 2048);
  }
  const int peak = std::max(-lo, hi);
  if (peak == 0) return;
  const float factor = 2047.0f / float(peak) * float(percent) * 0.01f;
  for (size_t i = 0; i < n; ++i) {
    const float p = float(samples[i] - 2048) * factor;
    samples[i] = int32_t(p + 2048.0f);
  }
}

std::vector<int32_t> ResampleZtq(const std::vector<int32_t>& r) {
  const size_t n = r.size();
  if (n < 2) return {};
  // s doubles r, q doubles s; both by the mean of neighbours (truncated).
  auto s = [&](size_t i) { return i % 2 == 0 ? r[i / 2] : (r[i / 2] + r[i / 2 + 1]) / 2; };
  auto q = [&](size_t j) { return j % 2 == 0 ? s(j / 2) : (s(j / 2) + s(j / 2 + 1)) / 2; };
  const size_t qLength = 4 * n - 6;
  std::vector<int32_t> out;
  out.reserve(size_t(float(qLength) / 3.2f) + 2);
  for (size_t k = 0;; ++k) {
    const size_t j = size_t(3.2f * float(k));
    if (j >= qLength) break;
    out.push_back(q(j));
  }
  return out;
}

std::vector<uint8_t> FinishZtwPhrase(std::vector<int32_t> samples, int levelPercent) {
  RemoveDcOffset(samples, samples.size());
  if (levelPercent >= 0) AdjustLevel(samples, samples.size(), levelPercent);
  return Encode12(samples, samples.size());
}

std::vector<uint8_t> FinishZtqPhrase(const std::vector<int32_t>& samples, int levelPercent) {
  std::vector<int32_t> out = ResampleZtq(samples);
  const size_t n = out.empty() ? 0 : out.size() - 1;
  RemoveDcOffset(out, n);
  if (levelPercent >= 0) AdjustLevel(out, n, levelPercent);
  std::vector<uint8_t> bytes = Encode12(out, n);
  bytes.push_back(0xFF);
  return bytes;
}

MessageKind KindOfMessage(LegacyKind kind, int number) {
  const int alarms = kind == LegacyKind::Ztq ? 110 : 240;
  if (number < alarms) return {MessageRole::Alarm, number + 1};
  if (number == alarms) return {MessageRole::Site, 0};
  return {MessageRole::Group, number - alarms};
}

std::string DefaultFileName(const MessageKind& m) {
  switch (m.role) {
    case MessageRole::Alarm: return "Alarm_" + std::to_string(m.index);
    case MessageRole::Group: return "Group_" + std::to_string(m.index);
    default: return "SiteID";
  }
}

std::string DefaultEmbeddedName(const MessageKind& m) {
  switch (m.role) {
    case MessageRole::Alarm: return "Alarm " + std::to_string(m.index);
    case MessageRole::Group: return "Group " + std::to_string(m.index);
    default: return "SiteID";
  }
}

size_t LegacyDatabaseSize(LegacyKind kind) { return kind == LegacyKind::Ztq ? 10960 : 23424; }

std::string LegacyDatabaseName(LegacyKind kind, const std::vector<uint8_t>& database, const MessageKind& m) {
  size_t at = 0;
  switch (m.role) {
    case MessageRole::Alarm: at = 2048 + 80 * size_t(m.index - 1); break;
    case MessageRole::Site: at = kind == LegacyKind::Ztq ? 10848 : 21248; break;
    case MessageRole::Group:
      // Both products keep the group records below the points, group 1 at
      // 1536 and each further group 64 bytes lower.
      if (m.index < 1 || m.index > 8) return {};
      at = 1536 - 64 * size_t(m.index - 1);
      break;
  }
  if (at + 16 > database.size()) return {};
  return DatabaseNameText(std::string(reinterpret_cast<const char*>(database.data() + at), 16));
}

std::string SafeFileName(const std::string& name, const std::string& fallback) {
  std::string safe = name;
  for (char& c : safe)
    if (c == '/' || c == '\\' || uint8_t(c) < 0x20 || c == 0x7F) c = '_';
  if (safe.empty() || safe == "." || safe == "..") return fallback;
  return safe;
}

std::string UniqueNames::Take(const std::string& name) {
  std::string candidate = name;
  for (int n = 2; taken_.count(candidate); ++n) candidate = name + "_" + std::to_string(n);
  taken_.insert(candidate);
  return candidate;
}

}  // namespace voice
