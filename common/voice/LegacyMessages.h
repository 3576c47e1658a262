// The voice message files of the two older products and the steps that turn
// their messages into phrases: the ZTQ (model M7344) file of 256-byte
// records and the ZTW (model M7356) file of counted 4096-byte blocks, both
// holding 4-bit ADPCM sound, decoded to 12-bit samples, resampled (ZTQ),
// centred, optionally levelled and encoded with the 12-bit mu-law curve.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace voice {

enum class LegacyKind { Ztq = 0, Ztw = 1 };

// The ADPCM bytes of one message of the source file.
struct LegacyMessage {
  int number = 0;
  std::vector<uint8_t> adpcm;
};

// The largest message the converters hold (ADPCM bytes).
constexpr size_t kMaxLegacyMessageBytes = 4999900;
// The ZTQ data records one message may have.
constexpr size_t kMaxZtqRecords = 19530;

// True when the bytes hold three 0xFF bytes in a row somewhere (a ZTW file
// does, a ZTQ file never).
bool HasThreeFFs(const std::vector<uint8_t>& file);

// The messages that hold sound, in file order. overflow is set (and the
// messages before it returned) when one is longer than the converter holds.
// ZTQ: records with byte 0 not 0 add their bytes 2-255 to the open message;
// a record with byte 0 = 0 ends it and moves to the next message number; a
// message the file does not end is taken as it stands.
std::vector<LegacyMessage> ReadZtqMessages(const std::vector<uint8_t>& file, bool& overflow);
// Files of counted 4096-byte blocks: `messages` 16-bit big-endian counts at
// the start, the messages from byte 4096 in message order; a message's sound
// ends before its first pair of 0xFF bytes (or at the last byte but one of
// its blocks); blocks beyond the end of the file are not there. A count
// above maxBlocks is an overflow like a message above kMaxLegacyMessageBytes.
// keepSilent also returns the messages without sound (empty).
struct CountedMessageRules {
  int messages;
  bool keepSilent;
  unsigned maxBlocks;
};
std::vector<LegacyMessage> ReadCountedMessages(const std::vector<uint8_t>& file, const CountedMessageRules& rules,
                                               bool& overflow);
// ZTW: the 249 counts (of 4096-byte blocks) at the start, the messages from
// byte 4096; a message's sound ends before its first pair of 0xFF bytes (or
// at the last byte but one of its blocks); blocks beyond the end of the file
// are not there.
std::vector<LegacyMessage> ReadZtwMessages(const std::vector<uint8_t>& file, bool& overflow);

// ---- the samples (12-bit, 2048 silence) ----

// Adds trunc(2047 - mean) to each of the first n samples.
void RemoveDcOffset(std::vector<int32_t>& samples, size_t n);
// Scales the first n samples about 2048 so that the largest excursion
// becomes 2047 x percent / 100.
void AdjustLevel(std::vector<int32_t>& samples, size_t n, int percent);
// ZTQ sound to 8000 samples per second (x 5/4): twice doubled by
// interpolation, then every 3.2th sample.
std::vector<int32_t> ResampleZtq(const std::vector<int32_t>& samples);

// The mu-law bytes of a decoded ZTW message (centred, levelled when
// levelPercent >= 0, encoded; fill follows in the phrase).
std::vector<uint8_t> FinishZtwPhrase(std::vector<int32_t> samples, int levelPercent);
// The same for a ZTQ message: resampled, all but the last sample encoded,
// then one 0xFF (so that fill to a whole block always follows).
std::vector<uint8_t> FinishZtqPhrase(const std::vector<int32_t>& samples, int levelPercent);

// ---- names ----

// The kind of message a number stands for and its 1-based index within it.
enum class MessageRole { Alarm, Site, Group };
struct MessageKind {
  MessageRole role;
  int index;  // alarm or group number from 1; 0 for the site
};
MessageKind KindOfMessage(LegacyKind kind, int number);

// The default names: the file name ("Alarm_4", "SiteID", "Group_2") and the
// name inside the phrase ("Alarm 4", "SiteID", "Group 2").
std::string DefaultFileName(const MessageKind& m);
std::string DefaultEmbeddedName(const MessageKind& m);

// The length an older database file of the kind has.
size_t LegacyDatabaseSize(LegacyKind kind);
// The message's name in an older database file: its 16-byte field, up to a
// zero byte, trailing blanks removed; empty when there is none (groups 1-8
// only).
std::string LegacyDatabaseName(LegacyKind kind, const std::vector<uint8_t>& database, const MessageKind& m);

// A name made safe as a file name inside one folder: separators and control
// characters become '_'; an empty name, "." and ".." give the fallback.
std::string SafeFileName(const std::string& name, const std::string& fallback);

// Names taken within one conversion: a name taken before gets "_2", "_3" ...
class UniqueNames {
 public:
  std::string Take(const std::string& name);

 private:
  std::set<std::string> taken_;
};

}  // namespace voice
