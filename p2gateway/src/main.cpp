// p2gateway: start-up, the first loop (COLDGO) and the main loop (WARMGO).
#include <cerrno>
#include <csignal>
#include <cstdio>

#include "p2gateway/src/Autonomous.h"
#include "p2gateway/src/CipManager.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/Df1Master.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/MainLoop.h"
#include "p2gateway/src/ModbusRtuMaster.h"
#include "p2gateway/src/ModbusRtuSlave.h"
#include "p2gateway/src/ModbusTcpMaster.h"
#include "p2gateway/src/ModbusTcpSlave.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Port.h"
#include "p2gateway/src/RemotePc.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/Snoop.h"
#include "p2gateway/src/SysTimer.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"

int main(int argc, char** argv) {
  // Lines reach a log or a supervisor's pipe as they are printed.
  setvbuf(stdout, nullptr, _IOLBF, 0);
  signal(SIGPIPE, SIG_IGN);
  if (!HostParseOptions(argc, argv)) return 2;

  ReadHardwareInfo();
  ReadFirmwareInfo();

  SetModuleMode(kModeReset);
  systemErrorFlags[kErrorDatabaseNotLoaded] = 1;
  systemStatusFlags[kStatusModuleInReset] = 1;

  printf("********** Main INIT\n");
  SystemTimerInitialize();
  printf("SystemTimerInitialize done\n");

  SerialManagerInit();
  LEDManagerInitialize();
  AutonomousManagerInit();
  DatabaseManagerInit();
  PortManagerInit();
  ModuleModeManagerInit();
  IOManagerInit();
  ModbusRtuSlaveManagerInit();
  ModbusRtuMasterManagerInit();
  ModbusTcpSlaveManagerInit();
  ModbusTcpMasterManagerInit();
  Df1MasterManagerInit();
  CipManagerInit();
  RemotePcManagerInit();
  SnoopManagerInit();
  UpdateManagerInit();
  WebServerManagerInit();

  myHwAddress = uint8_t(ValueOfDipswitch());
  printf("********** Main COLDGO using address %02X\n", myHwAddress.load());
  LEDControl(0, 0x10);

  int lastErrno = 11;
  while (moduleMode.load() == kModeReset) {
    if (errno != lastErrno) {
      lastErrno = errno;
      perror("--- Main Loop (Coldgo) :");
    }
    LEDManager();
    SerialManager();
    UpdateManager();
    ModuleModeManager();
    MainLoopWait();
  }

  printf("********** Main WARMGO using address %02X\n", myHwAddress.load());
  while (moduleMode.load() != kModeExit) {
    LEDManager();
    SerialManager();
    ModuleModeManager();
    PortManager();
    AutonomousManager();
    IOManager();
    Df1MasterManager();
    ModbusRtuSlaveManager();
    ModbusRtuMasterManager();
    ModbusTcpSlaveManager();
    ModbusTcpMasterManager();
    CipManager();
    RemotePcManager();
    SnoopManager();
    WebServerManager();
    MainLoopWait();
  }

  printf("********** Main EXIT\n");
  perror("********** Last known error :");
  return 0;
}
