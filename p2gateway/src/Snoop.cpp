#include "p2gateway/src/Snoop.h"

#include <cstdio>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/io.h"

using namespace vesk_dbase;

void SnoopManagerInit() {
  printf("= = = SnoopManagerInit.\n");
  SerialActivateCommandReceiver(SnoopCommandHandler);
}

void SnoopManager() {}

int SnoopCommandHandler(int command) {
  if (command != ReplyCodeOf(UnitCommand::ReadRegisterBlock)) return kNotMine;
  if (backplaneRx[fbAddress] != 0 && backplaneRx[fbAddress] != 0x20) return kNotMine;
  int block = backplaneRx[fbArg1];
  // Every answer is copied, whichever module sent it: the main module
  // announces its own points this way, among them the points of block 0 that
  // the masters write to their PLCs, which have no other source. An answer
  // without its data unit carries no records.
  if (block >= kAlarmBlocks || backplaneRx[fbDataUnits] == 0) return kTakenNoReply;
  const uint8_t* records = backplaneRx + fbData;
  for (int i = 0; i < kPointsPerBlock; ++i) {
    const uint8_t* r = records + 8 * i;
    int p = block * kPointsPerBlock + i;
    AlarmDataLock lock;
    alarmDbase[p].isSigned = 1;
    alarmData[p].value = int16_t(uint16_t((r[0] << 8) | r[1]));
    alarmData[p].state = r[2];
    alarmData[p].flags = r[3];
    alarmData[p].errorCode = r[4];
  }
  return kTakenNoReply;
}
