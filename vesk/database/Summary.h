// The parts of the database summary written by each kind of record. Every
// writer appends its lines to the caller's list and changes no object; each
// reads the record's decoded fields, so the report shows the values as last
// decoded or edited.
#pragma once
#include <string>

namespace platform { class Strings; }
class AlarmDbaseObject;
class AlmBlockDbaseObject;
class ExpandDbaseObject;
class GeneralDbaseObject;
class GroupDbaseObject;

// One point (index 0-511): a header line with its label and name, then the
// lines that matter for its type. Automatic relays read their function from
// the open database's general settings, RF power sensors the point 8 places
// before them.
void SummaryOfPoint(const AlarmDbaseObject& point, platform::Strings& lines, int index);

// One alarm block (index 0-31) as a single entry holding line feeds: where
// its points come from and, for PLC blocks, how they are addressed. plcSlot is
// the slot of the database's P1, P2 or B1 module (255 when none); a block
// served by that slot is a "Remote PLC". A block of kind 255 writes nothing.
void SummaryOfBlock(const AlmBlockDbaseObject& block, platform::Strings& lines, int index, int plcSlot);

// One group (index 0-7): its switches, timers, codes and the directory of
// each shift in use (shift mode from the open database's general settings).
void SummaryOfGroup(const GroupDbaseObject& group, platform::Strings& lines, int index);

// The general settings: messages, codes, callout ports, autonomous
// operation, shifts and the automatic reports with their destinations.
void SummaryOfGeneral(const GeneralDbaseObject& general, platform::Strings& lines);

// One module slot (0-15): its type and address, the state of each of its
// faults and the settings that belong to the module. An empty slot or a type
// the report does not describe writes nothing.
void SummaryOfModule(const ExpandDbaseObject& module, platform::Strings& lines, int slot);

// The two serial ports of a P2 module.
enum class P2SerialPort { Rs232, Rs485 };

// The protocol of a P2 serial port with that port's own settings; the text
// continues on lines that begin with three tabs.
std::string PortProtocolText(const GeneralDbaseObject& general, P2SerialPort port);
