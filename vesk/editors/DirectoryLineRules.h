// The callout command line as the line editor shows it: up to 12 commands,
// one per row, each a letter with its value. Reading a line into rows,
// writing rows back as a line, the row edits of the editor's buttons and the
// checks of its OK button, free of widgets.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "common/commandrows/CommandRows.h"
#include "platform/core/Prompt.h"

namespace directoryline {

// The rows, the voice options byte and the row edits both editors share.
using commandrows::Row;
using commandrows::RowCount;
using commandrows::Rows;
using commandrows::VoiceAckPrompt;
using commandrows::VoiceCmdPrompt;
using commandrows::VoiceCountMask;
using commandrows::VoiceCustom;
using commandrows::DialVoiceNote;
using commandrows::EndCallNote;
using commandrows::OtherVoiceNote;
using commandrows::DeleteRow;
using commandrows::FollowEmailList;
using commandrows::RowSelectable;

// F, G, P, Q, T, W and Y take a value written behind the letter.
bool CommandTakesValue(char letter);
// The word shown for a command ("DIAL", "RADIO" ...); empty for other letters.
std::string CommandWord(char letter);

// ---- Reading and writing ----
// The rows of a line: empty for an empty line or one beginning with LF;
// commands beyond the twelfth are not read.
Rows ParseLine(const std::string& line);
// The line of the rows, ended by one LF (see the .cpp for the written form).
std::string BuildLine(const Rows& rows);

// ---- Row edits of the editor's buttons ----
// A Function button: a different first command clears every row and puts
// the command with its placeholder in row 0 (DIAL adds VOICE, TEXT MSG adds
// WAIT 20 in row 1). False when row 0 already holds that letter (nothing
// changes).
bool SetFunction(Rows& rows, char letter);
// An Activity button: the command goes directly after the last command at
// or above currentRow, the rows from there moving down. Returns the row it
// went to, or nothing when all rows are taken.
std::optional<int> AddActivity(Rows& rows, int currentRow, char letter);

// ---- Checks of OK ----
// A refusal: where the editor puts the selection and focus, and what it
// shows. A refusal of the shared checks is shown by the check itself.
struct Failure {
  enum Kind { Message, DigitsCheck, DtmfCheck };
  Kind kind = Message;
  // What takes the focus: the row's value cell, its command cell, or what
  // selecting the row focuses.
  enum Focus { ValueCell, CommandCell, SelectOnly };
  int row = 0;  // the row to select
  Focus focus = ValueCell;
  std::string caption;
  std::string text;  // the message, or the text handed to the check
  platform::MsgIcon icon = platform::MsgIcon::Error;
  unsigned buttons = platform::mbOK;
  int min = 0, max = 0;  // DigitsCheck range
};
// The value checks, row by row from the top, stopping at the first
// refusal. Values are trimmed, and rewritten where the written form is fixed
// (five-tone codes, two-tone frequencies, waits); empty extra e-mail rows
// are dropped.
std::optional<Failure> CheckValues(Rows& rows);
// The order of the commands, by the first command.
std::optional<Failure> CheckOrder(const Rows& rows);

}  // namespace directoryline
