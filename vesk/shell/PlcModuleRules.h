// The rules of the PLC module pages (P1 and P2) that need no widget: what a
// protocol change does to the alarm blocks, how a page shows a protocol's
// settings, when a block edit re-types the block's points, where the next
// block of a PLC continues, the texts of the block grids, and moving a P1
// module's settings into the P2 fields. They work on the open database's
// objects.
#pragma once
#include <string>

class AlmBlockDbaseObject;

// ---- Protocol codes ----------------------------------------------------------

// An Ethernet protocol (bit 0x80: Modbus TCP slave and master, EtherNet/IP).
inline bool IsTcpProtocol(int code) { return (code & 0x80) != 0; }
// DF1 (bit 0x04), whose low two bits tell a PLC-5 (2) from an SLC 500 (3).
inline bool IsDf1Protocol(int code) { return (code & 0x04) != 0; }
// A master protocol (bit 0x08): the module polls the PLC.
inline bool IsMasterProtocol(int code) { return (code & 0x08) != 0; }

// ---- Blocks and their points ---------------------------------------------

// The module type of the slot that owns the block; 0 when its ModuleSlot is
// not a slot 0-15.
int OwnerModuleType(const AlmBlockDbaseObject& block);
// The module type a block grid's "Module" column names for block b: the
// main module's for block 0, else the owning slot's (0 for none).
int BlockModuleType(int block);
// "bit", "analog", "bit array", "unused", any other kind "***".
std::string BlockKindText(int kind);

// True when changing block b's kind from oldKind to newKind changes its kind
// class: b > 0, the two differ, and either the old kind is a bit kind (0, 2)
// and the new one analog or unused (1, 255), or the old kind is analog or
// unused. Block 0's points are never re-typed.
bool KindClassChanges(int block, int oldKind, int newKind);
// A point type fits a block kind: bit kinds (0, 2) PLC bits 144 and bit comm
// watches 224; analog (1) PLC registers 160, totalizers 208 and register
// comm watches 225; unused (255) only unused points.
bool PointFitsKind(int pointType, int kind);
// The type a point that does not fit is given: 144, 160 or 255.
int PointTypeForKind(int kind);
// True when a point of block b does not fit the kind.
bool BlockHasConflictingPoint(int block, int kind);
// Gives every point of block b that does not fit the kind the type that
// does (with that type's defaults); the others keep all their settings.
// Each re-typed point is encoded with the main window's changed flag.
void RetypeConflictingPoints(int block, int kind);
// The question asked before a block edit re-types its points.
std::string TypeChangedQuestion(int block);

// ---- P1 module page --------------------------------------------------------

// The six protocol buttons of the P1 page.
enum class P1Button { RtuSlave, TcpSlave, RtuMaster, TcpMaster, Plc5, Slc500 };
// The protocol code of a button on a connector (RS-485 adds 0x40 to the
// serial protocols; the TCP buttons ignore the connector).
int P1ProtocolCode(P1Button button, bool rs485);
// The button that shows a protocol code.
P1Button P1ButtonOf(int code);

// Which settings the Communications tab shows for a protocol code.
struct P1PortView {
  bool Serial = false;    // connector, baud and parity (no TCP bit)
  bool Rs485 = false;     // the connector shows "RS-485"
  bool Checksum = false;  // DF1 only
  bool Timers = false;    // masters: poll interval and timeout
  bool Retries = false;   // serial masters
};
P1PortView P1PortViewOf(int code);

// Every block takes block 0's unit ID and the PLC network address: what a
// switch from a master to a slave protocol does when the user agrees.
void GiveBlocksSlaveAddress();
// What a protocol change from code `current` to code `code` does to the 32
// blocks: a first master protocol leaves block 0 unused; a master keeps only
// the blocks of M1, P1 and P2 modules, a slave serves the local modules'
// blocks from register 16 x block; register types follow the protocol family
// (DF1 files or Modbus register types). Each block is encoded.
void ApplyP1ProtocolToBlocks(int current, int code);

// ---- P2 module page --------------------------------------------------------

// What a serial port panel of the P2 page shows for the port's protocol
// (255 None, 0 Modbus RTU Slave, 8 Modbus RTU Master, 14 AB DF1; any other
// code shows as None).
struct SerialPanelView {
  bool Settings = false;  // baud, parity (and checksum)
  bool Timers = false;    // interval, timeout, retries
  bool SlaveId = false;   // the unit ID or node number edit
  bool Checksum = false;
  std::string SlaveIdCaption;  // "Unit ID" or "Node Num"
};
SerialPanelView SerialPanelViewOf(int protocol);
// Which protocol buttons of one port are enabled, given the other port's
// protocol: each protocol runs on one port at most ("None" always).
struct SerialButtons {
  bool RtuSlave = true, RtuMaster = true, Df1 = true;
};
SerialButtons SerialButtonsEnabled(int otherPortProtocol);

// The "Polling" column's text of a protocol code.
std::string P2PollingText(int protocol);
// The "Start" column of block b: its block address text, and for a bit
// array that the module serves as a Modbus slave the other register number
// it is served under.
std::string P2StartText(int block, bool altAddr);

// True when an edit of block b continues the block before it: b is unused,
// belongs to the page's slot, and block b - 1 has a protocol.
bool IsContinuation(int block, int pageSlot);
// How far the start register of a block that continues a block of this
// protocol, kind and file (assembly) number lies past it.
int ContinuationAdvance(int protocol, int kind, int fileNumber);

// Moves the settings of the P1 module in the slot into the general
// record's P2 fields and clears the module record for a P2 (module type
// 129, no protocol); both records are encoded.
void ConvertP1ToP2(int slot);
