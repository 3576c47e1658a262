// The module's configuration tables, filled from the configuration blocks.
#pragma once
#include <cstdint>

#include "p2gateway/src/VeskDbaseLayout.h"

struct AlarmDbaseEntry {
  char name[17];
  char dtmf[9];
  char secondCode[9];
  int group;
  int enabled;
  int coilOutput;
  int value27;
  int rawMin, rawMax;
  int value36, value38;
  int engMinRaw, engMaxRaw;
  int byte44, byte45, byte46, byte47;
  int type;
  int debounce;
  int byte51;
  int decimals;
  int latching;
  int highLimit, lowLimit, highReset, lowReset;
  int isSigned;
  int byte63;
  double engMax, engMin;
};

struct ExpandDbaseEntry {
  int type;
  int majorMask;
  int minorMask;
};

struct AlmblockDbaseEntry {
  int unitId;
  int registerType;
  int fileNumber;
  int startRegister;
  int protocol;
  int bitOffset;
  int kind;
  int owner;
  int ip[4];
  int readFirst, readLast;
  int writeFirst, writeLast;
};

struct SerialPortConfig {
  int protocol;
  int baudIndex;
  int parityIndex;
  int modeBits;  // bits 6-7 of the mode byte
  int stationId;
  int retryLimit;
  int pollTime;
  int timeout;
};

struct GeneralDbase {
  char emailServer[129];
  char webUser[33];
  char webPassword[33];
  char emailSender[129];
  char emailUser[129];
  char emailPassword[129];
  int emailPort;
  int modbusTcpPort;
  int webPort;
  uint8_t dns[4];
  uint8_t eth0Address[4], eth0Netmask[4], eth0Gateway[4];
  int tcpMasterPollTime;
  int tcpMasterTimeout;
  uint8_t eth1Address[4], eth1Netmask[4], eth1Gateway[4];
  uint8_t unused652[4];
  char unused656[9];
  int eth1Dhcp;
  int eth0Dhcp;
  int autonomousEmail;
  int tcpMasterEnabled;
  int tcpSlaveEnabled;
  int cipInputAssembly;
  int tcpSlaveUnitId;
  int tcpMasterRetries;
  char siteName[17];
  int shift;
  SerialPortConfig port[2];
  // PLCs and web pages share eth0 (the eth0 and eth1 addresses are equal).
  bool oneNetwork;
};

struct GroupDbaseEntry {
  char name[17];
  int enabled;
};

extern AlarmDbaseEntry alarmDbase[vesk_dbase::kPoints];
extern ExpandDbaseEntry expandDbase[vesk_dbase::kModules];
extern AlmblockDbaseEntry almblockDbase[vesk_dbase::kAlarmBlocks];
extern GeneralDbase generalDbase;
extern char dirDbase[vesk_dbase::dir::DirectorySize + 1];
extern GroupDbaseEntry groupDbase[vesk_dbase::dir::Groups];

// Empties every table (start-up; tests).
void DatabaseClear();
