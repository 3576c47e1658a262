// One callout command line of the Rb7 editor as its line editor shows it: a
// function and up to eleven activities, one per row, each a letter with its
// value. Reading a line into rows, the row edits of the editor's buttons, the
// checks of its OK button and writing the rows back, free of widgets.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "common/commandrows/CommandRows.h"
#include "platform/core/Prompt.h"

namespace rb7::lines {

// The rows, the voice options byte and the row edits both editors share.
using commandrows::Row;
using commandrows::RowCount;
using commandrows::Rows;
using commandrows::VoiceAckPrompt;
using commandrows::VoiceCmdPrompt;
using commandrows::VoiceCountMask;
using commandrows::VoiceCustom;
using commandrows::DeleteRow;
using commandrows::FollowEmailList;
using commandrows::RowSelectable;
using commandrows::EndCallNote;
using commandrows::OtherVoiceNote;
// The grey hint of a VOICE row of a DIAL line.
inline std::string DialVoiceHint(int options) { return commandrows::DialVoiceNote(options); }
// Length of a remembered command list (the function letter and nine
// activities; a 0 ends a shorter list).
constexpr int DefaultsLength = 10;

// P, G, Y, W, Q, T, F, I and J take a value.
bool TakesValue(char letter);
// The name shown in the command field ("DIAL", "RADIO" ...); empty for
// letters outside the table.
std::string CommandName(char letter);
// The command field of row r: its name, empty for the further addresses of
// an e-mail line.
std::string RowName(const Rows& rows, int r);
// What the letter's button puts into the value field.
std::string Placeholder(char letter);
// A row for the letter: the placeholder as value, the value flag.
Row NewRow(char letter, const std::string& value);

// ---- reading ----
// The rows of a line that does not begin with LF. Commands beyond the
// twelfth row are not read.
Rows ReadLine(const std::string& line);
// The rows of a new line: DIAL with its placeholder, then the activities of
// the remembered list.
Rows FreshRows(const uint8_t (&phoneDefaults)[DefaultsLength]);
// Rows 1-9 take the letters 1-9 of a remembered list up to its first 0;
// rows 1-9 are emptied first.
void TakeDefaults(Rows& rows, const uint8_t (&defaults)[DefaultsLength]);

// ---- button edits ----
// A function button (letter c): a letter without value, or another
// function than row 0's, puts the placeholder into row 0's value; row 0 then
// holds c. On a fresh line rows 1-9 follow the remembered list of DIAL or
// RADIO, or are emptied for the other functions.
void SetFunction(Rows& rows, char c, bool freshLine, const uint8_t (&phoneDefaults)[DefaultsLength],
                 const uint8_t (&radioDefaults)[DefaultsLength]);
// An activity button: the rows below the selected one move down; the
// activity goes after the selected row when that holds a command, else into
// it. Returns its row, or nothing when it would go beyond the twelfth row.
std::optional<int> InsertActivity(Rows& rows, int selectedRow, char c);
// ---- OK ----
// A refusal: the row to select, whether its value field takes the focus,
// and the message (or the text an integer or DTMF check is to report).
struct Failure {
  enum Kind { Message, IntegerCheck, DtmfCheck };
  Kind kind = Message;
  int row = 0;
  bool focusValue = true;
  std::string caption;
  std::string text;
  platform::MsgIcon icon = platform::MsgIcon::Error;
  int minimum = 0, maximum = 0;  // IntegerCheck range
};
// The row checks from row 0 down, stopping at the first refusal. Values
// other than DIAL values are trimmed (DTMF digits also upper-cased) and
// rewritten where their written form is fixed (waits, tones, cap codes).
std::optional<Failure> CheckRows(Rows& rows);
// The order of the commands, by the function.
std::optional<Failure> CheckShape(const Rows& rows);
// The line of the rows, with the wait after the transmission when
// radioWait reads as a number other than 0.
std::string BuildLine(const Rows& rows, const std::string& radioWait);
// The letters of rows 0-9 (0 for an empty row) into a remembered list.
void StoreDefaults(const Rows& rows, uint8_t (&defaults)[DefaultsLength]);

// The shared texts of the view and the dialog.
inline constexpr const char* Refuse911Text = "911 is not a valid callout number.\nPlease enter a different phone number.";
// "911" in any case (the digits have no case; the text is compared as typed).
bool Is911(const std::string& text);

}  // namespace rb7::lines
