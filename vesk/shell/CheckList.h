// The setup check list of the main window's tool bar: the lines it shows
// and which step a line stands for. The list has a first variant (before the
// user starts) and, from step 2 on, one with the PLC steps and one without.
#pragma once
#include <string>
#include <vector>

namespace checklist {

const std::vector<std::string>& FirstList();
const std::vector<std::string>& PlcList();
const std::vector<std::string>& NoPlcList();

// The step of a line: the list without a PLC module has no PLC steps 2 and
// 3, so its lines from 3 on stand for steps 5 and up. -1 (no line) stays -1.
int StepOf(int index, int plcModuleSlot);

}  // namespace checklist
