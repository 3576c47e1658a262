#include "p2gateway/src/Database.h"

#include <cstring>

#include "p2gateway/src/ManagerReset.h"

AlarmDbaseEntry alarmDbase[vesk_dbase::kPoints];
ExpandDbaseEntry expandDbase[vesk_dbase::kModules];
AlmblockDbaseEntry almblockDbase[vesk_dbase::kAlarmBlocks];
GeneralDbase generalDbase;
char dirDbase[vesk_dbase::dir::DirectorySize + 1];
GroupDbaseEntry groupDbase[vesk_dbase::dir::Groups];

void DatabaseClear() {
  memset(alarmDbase, 0, sizeof alarmDbase);
  memset(expandDbase, 0, sizeof expandDbase);
  memset(almblockDbase, 0, sizeof almblockDbase);
  memset(&generalDbase, 0, sizeof generalDbase);
  memset(dirDbase, 0, sizeof dirDbase);
  memset(groupDbase, 0, sizeof groupDbase);
}

namespace {
const ManagerStateReset reset(DatabaseClear);
}
