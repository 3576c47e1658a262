// One callout list: up to 20 line-feed-ended command lines in a 256-byte
// record, and a work area holding one line taken apart.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Strings.h"

namespace rb7 {

class DirectoryDbaseObject {
 public:
  static constexpr int kRecordSize = 256;
  static constexpr int kLineCount = 20;
  // The longest joined text stored; the record always keeps a closing zero.
  static constexpr int kMaxText = 255;

  uint8_t Record[kRecordSize];
  std::string Lines[kLineCount];  // each with its line feed

  // Work area of ParseCommand and BuildCommand.
  std::string WorkLine;
  char Command = 0;
  uint8_t Irregular = 0;  // the line is not in the plain form of its command
  int WaitSeconds = 0;
  uint8_t Alert = 0;      // "N": alert signal first
  char Signalling = 0;    // 'Q', 'T', 'F' or 0
  std::string PagingA, PagingB;
  std::string Destination;

  DirectoryDbaseObject();

  void Decode();
  // Joins the lines into the record; only whole lines that fit in kMaxText
  // bytes are stored. A last line that is the new-line placeholder belongs to
  // the working copy only: the record never holds it.
  void Encode(uint8_t* changed);
  void SetDefaults();
  void CopyFrom(const DirectoryDbaseObject& other);

  // The new line the Callout view offers after the last one: a telephone or
  // text-message line without number (P or G, then a line feed).
  static bool IsNewLinePlaceholder(const std::string& line);

  int LineCount() const;
  int LineLength(int n) const;
  int TotalLength() const;

  // The lines the record holds, from the first: the leading lines that fit
  // in kMaxText bytes, less a last line that is the new-line placeholder.
  // The checks, the summary and the send judge these, never the line the
  // Callout view offers.
  int StoredLineCount() const;
  // Those lines joined: the text Encode puts into the record.
  std::string StoredText() const;

  void ParseCommand(int n);
  void BuildCommand();
  static bool IsIrregularRadioLine(const std::string& text);
  // The fault of the line last parsed (n its index), judged among the
  // working copy's lines.
  std::string CheckCommand(int n);
  std::string CommandText(int n);
  std::string CommandWords(int n);
  // The fault of the stored list of lines.
  std::string CheckCallouts() const;

  // The readable text of each stored line.
  void Summary(platform::Strings& lines, int index) const;

 private:
  void ClearWorkFields();
  // CheckCommand for a list of `count` lines.
  std::string CheckCommandAmong(int n, int count);
};

}  // namespace rb7
