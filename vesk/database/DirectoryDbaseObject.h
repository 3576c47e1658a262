// One directory: a callout command list of up to 50 lines, each ended by a
// line feed, stored in a 256-byte record.
#pragma once
#include <cstdint>
#include <string>

namespace platform { class Strings; }

class DirectoryDbaseObject {
 public:
  static constexpr int RecordSize = 256;
  static constexpr int MaxLines = 50;

  uint8_t Record[RecordSize];
  // Lines[0..49] are the command lines (each with its line feed); Lines[50]
  // stays empty and ends walks that run until an empty line.
  std::string Lines[MaxLines + 1];

  // Parse results of the line last given to ParseCommand.
  std::string WorkLine;
  char CommandLetter = 0;  // G, P, R, W, X, Y or 0
  bool IsComplex = false;
  int WaitSeconds = 0;
  bool HasAlertTone = false;
  char ToneKind = 0;  // F, T, Q or 0
  std::string ToneText1;
  std::string ToneText2;
  std::string NumberText;

  DirectoryDbaseObject();

  void CopyFrom(const DirectoryDbaseObject& other);
  void Decode();
  void Encode(uint8_t* changed);
  void SetDefaults();

  int LineCount() const;
  int LineLength(int n) const;
  int TotalLength() const;

  void ParseCommand(int n);
  std::string CommandText(int n);
  std::string CommandWords(int n) const;
  static bool RadioLineIsComplex(const std::string& line);
  bool HasReportingCommand() const;
  void Summary(platform::Strings& list);

  // ---- Line editing (the directory page) ----
  // The lines of a directory hold at most this many characters, so that the
  // record keeps its terminating zero.
  static constexpr int MaxTextLength = 254;
  // True when the counted lines stay within MaxTextLength after `removed`
  // characters of them are replaced by `added` ones.
  bool HasRoomFor(int added, int removed = 0) const;
  // True when all 50 lines are in use: there is no place for another one.
  bool IsFull() const { return LineCount() >= MaxLines; }
  // Line n (0-49) becomes `line`; false (nothing changed) for another n.
  bool ReplaceLine(int n, const std::string& line);
  // The lines from n on move one place down (the 50th is dropped) and `line`
  // takes place n; false (nothing changed) for an n outside 0-49.
  bool InsertLine(int n, const std::string& line);
  // The lines after n move up one place and the 50th becomes empty; false
  // (nothing changed) for an n outside 0-49.
  bool DeleteLine(int n);

 private:
  void ClearParse();
};
