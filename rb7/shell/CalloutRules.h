// The rules of the Callout view without its widgets: which group tabs and
// shift tabs it shows, the group mask of the general record, the line
// operations on a directory with its memory limits, and the keystroke rules
// of the quick line editor.
#pragma once
#include <optional>
#include <string>

#include "rb7/database/DirectoryDbaseObject.h"
#include "rb7/database/GeneralDbaseObject.h"

namespace rb7::callout {

// ---- groups ----
// Group tabs: 4 when group 4 is enabled, else 3 when group 3 is, else 2
// when group 2 is, else 1 (groups 5 and 6 never get a tab).
int GroupTabCount();
// Bit 0 always, bit k for each enabled group k + 1 (k = 1-5).
int GroupsInUseMask();
// Writes the mask into the four group-mask bytes when the first differs,
// encoding the general record.
void StoreGroupsInUseMask(uint8_t* changed);
// Each output keeps only the associated groups that are enabled (group 1
// counts as enabled when its record says so); changed outputs are encoded.
void DropDisabledOutputGroups(uint8_t* changed);
// The inputs, supply input and system alarm whose group is not below
// groupsInUse go to group 1; changed points are encoded.
void MoveInputsIntoGroupsInUse(int groupsInUse, uint8_t* changed);
// The long timer of the advanced layout: savedLongTimer, or a fresh value
// (10, or the short timer + 10) when that equals the short timer or was
// never typed; savedLongTimer takes the value.
int AdvancedLongTimer(int shortTimer, int& savedLongTimer);

// ---- shifts ----
// Number of shifts, which is also the index of the "Define Shifts" tab:
// ShiftCount for manual change; for shifts by time the highest shift that
// has days (1 when none has).
int ShiftTabCount(const GeneralDbaseObject& general);
// Directory of group g (0-3) in shift s (0-3).
inline int DirectoryIndex(int group, int shift) { return 4 * group + shift; }

// ---- directory memory ----
inline constexpr int kGaugeMaximum = 234;
// Gauge position: the total length of the lines + 1.
int GaugePosition(const DirectoryDbaseObject& d);
// The bar is red: the lines may not grow.
bool GaugeRed(const DirectoryDbaseObject& d);
// 99 % of the gauge or 20 lines: nothing can be pasted.
bool DirectoryFull(const DirectoryDbaseObject& d);

// ---- line operations (false: refused, nothing changed) ----
// Pasting text before line `current`: refused when the lines would total
// 230 characters or more, or when the directory is full.
bool PasteLine(DirectoryDbaseObject& d, int current, const std::string& text);
// Deleting line `current`: the lines below move up.
void DeleteLine(DirectoryDbaseObject& d, int current);
// Up and Down: an automatic acknowledge line never moves up and no line
// moves below it.
bool MoveLineUp(DirectoryDbaseObject& d, int current);
bool MoveLineDown(DirectoryDbaseObject& d, int current);
// The line editor's line fits: the lines would total 229 characters at most.
bool ReplacementFits(const DirectoryDbaseObject& d, int current, const std::string& text);
// A quick edit may replace line `current` with text: the line does not
// grow, or the lines stay below the red gauge. So a directory never grows
// past its record, whichever way the text arrives.
bool QuickEditFits(const DirectoryDbaseObject& d, int current, const std::string& text);
// The last line, when it is a new line without number, is emptied.
void RemoveTrailingPlaceholder(DirectoryDbaseObject& d);
// The grid text of line n: its readable text, with the fault of the line
// as " (* fault)".
std::string GridText(DirectoryDbaseObject& d, int n);

// ---- quick editor keystrokes ----
enum class NumberInput { Store, Refuse, Refuse911 };
// A telephone number takes decimal digits only; an e-mail address any text;
// "911" never.
NumberInput CheckNumberInput(const std::string& text, bool email);
// Seconds of a wait edit: empty 0, one to three digits their value;
// anything else is not taken.
std::optional<int> WaitInput(const std::string& text);

// A paging edit's keystroke: refused (beep, the text before comes back),
// or taken with the value to store (nothing: the stored value stays).
struct PagingInput {
  bool refused = false;
  std::optional<std::string> value;
  // Five-tone pager id overtyped: the text the edit shows and its caret.
  std::optional<std::string> shown;
  int caret = 0;
};
PagingInput PagingAInput(char signalling, const std::string& text);
PagingInput PagingBInput(char signalling, const std::string& text, const std::string& before, int caret);
// Where the caret goes after a refused keystroke: the first character where
// text differs from before (the end of before when none differs).
int FirstDifference(const std::string& before, const std::string& text);

}  // namespace rb7::callout
