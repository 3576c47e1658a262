// The tests of the verification report, without the form: the errors that
// stop the unit from calling anybody, the warnings about incomplete
// settings and the last known state of the cellular module. Each section is
// its heading, its findings (or "\tnone found") and an empty line.
#pragma once
#include <string>
#include <vector>

namespace rb7 {

struct VerifySection {
  std::vector<std::string> Lines;  // heading, findings or "\tnone found", empty line
  bool Found = false;              // the section wrote a finding
};

// What the cellphone test reads of the transfer engine.
struct CellphoneState {
  bool StatusValid = false;
  std::string Min;
  int Rssi = 0;
  bool Roaming = false;
};

// The shifts (1-4) whose directories the unit calls: 1 to the number used
// when shifts are changed manually, else the shifts whose day mask is set.
std::vector<int> ShiftsInUse();

// The sections read the open database; groupsInUse is the main window's
// number of groups in use (1-6).
VerifySection CheckErrors(int groupsInUse);
VerifySection CheckWarnings(int groupsInUse);
VerifySection CheckCellphone(const CellphoneState& cell);

}  // namespace rb7
