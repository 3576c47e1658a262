// The EtherNet/IP assemblies of the P2 module as the editor describes them:
// the description texts of each known instance and the size of each one in
// 16-bit words and in rows of the CIP map. Instances 401 and 402 grow with
// the alarm blocks that the database assigns to them.
#pragma once
#include <string>

// Alarm counts of the fixed INT assemblies 201-216 and BOOL assemblies 301-316.
extern const int CipIntAlarmCounts[16];
extern const int CipBoolAlarmCounts[16];

// The texts of an instance; empty for an instance the editor does not know.
// The acknowledge note exists only for 401 and 402.
std::string CipAssemblySizeText(int instance);
std::string CipAssemblyContentText(int instance);
std::string CipAssemblyNoteText(int instance);
std::string CipAssemblyAckNoteText(int instance);

// True when the block (0-31) of the open database is an EtherNet/IP block
// assigned to the instance.
bool CipBlockInAssembly(int block, int instance);
// The lowest block 1-31 in the instance, 0 when none (block 0 never counts).
int FirstCipBlock(int instance);
// The highest block 0-31 in the instance, -1 when none.
int LastCipBlock(int instance);

// Size of the instance in 16-bit words, and the rows the CIP map lists for
// it; 0 for an instance the editor does not know.
int CipAssemblyWordCount(int instance);
int CipAssemblyRowCount(int instance);
