// Small helpers of the point table and master tests: configuring points and
// blocks in the module's tables and handing frames to the backplane step.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/Database.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/io.h"
#include "tests/p2gateway/TestEnvironment.h"

namespace gwtest {

// A fresh module with the point table initialised and the queues empty.
inline void ResetPointTable() {
  ResetModule();
  IOManagerInit();
  ResetCommWatchTable();
  PlcClearRequestQ();
  for (uint32_t* q : {rtuControlQ, tcpControlQ, df1ControlQ}) ClearControlQ(q);
}

struct PointCfg {
  int type = 160;
  int enabled = 1;
  int latching = 0;
  int isSigned = 0;  // bits: polarity
  int coilOutput = 0;
  int decimals = 0;  // comm watch: 2 counts minutes
  int highLimit = 0, lowLimit = 0, highReset = 0, lowReset = 0;
};

inline void SetPoint(int p, const PointCfg& c) {
  AlarmDbaseEntry& e = alarmDbase[p];
  e.type = c.type;
  e.enabled = c.enabled;
  e.latching = c.latching;
  e.isSigned = c.isSigned;
  e.coilOutput = c.coilOutput;
  e.decimals = c.decimals;
  e.highLimit = c.highLimit;
  e.lowLimit = c.lowLimit;
  e.highReset = c.highReset;
  e.lowReset = c.lowReset;
}

inline void SetBlock(int b, int protocolCode, int kind = 1, int registerType = 4, int start = 0, int unit = 1) {
  AlmblockDbaseEntry& e = almblockDbase[b];
  e.protocol = protocolCode;
  e.kind = kind;
  e.registerType = registerType;
  e.startRegister = start;
  e.unitId = unit;
}

inline AlarmDataEntry Entry(int p) {
  AlarmDataLock lock;
  return alarmData[p];
}

inline void SetEntry(int p, int value, uint32_t state, uint32_t errorCode = 0) {
  AlarmDataLock lock;
  alarmData[p].value = value;
  alarmData[p].state = state;
  alarmData[p].errorCode = errorCode;
}

struct Reply {
  bool sent = false;
  uint8_t command = 0, arg1 = 0, arg2 = 0, units = 0;
  std::vector<uint8_t> data;
};

// One frame through the backplane step, as the backplane thread hands it on;
// data of more than one data unit goes in eight.
inline Reply Arrive(uint8_t address, uint8_t command, uint8_t arg1, uint8_t arg2,
                    const std::vector<uint8_t>& data = {}) {
  memset(backplaneRx, 0, sizeof backplaneRx);
  uint8_t units[unitproto::kMaxDataLength] = {};
  std::copy_n(data.begin(), std::min<size_t>(data.size(), sizeof units), units);
  unitproto::BuildFrame(backplaneRx, address, command, arg1, arg2, data.empty() ? 0 : data.size() > 128 ? 8 : 1, units);
  backplaneTxReady = false;
  serialThreadSuspended = true;
  SerialManager();
  Reply r;
  r.sent = backplaneTxReady.load();
  if (!r.sent) return r;
  r.command = backplaneTx[1];
  r.arg1 = backplaneTx[2];
  r.arg2 = backplaneTx[3];
  r.units = backplaneTx[4];
  r.data.assign(backplaneTx + 5, backplaneTx + 5 + 128 * r.units);
  return r;
}

}  // namespace gwtest
