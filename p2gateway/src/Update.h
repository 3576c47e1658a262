// Identity (module type, hardware version, serial number), firmware version,
// and the upgrade archive received block by block.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct ModuleHwFwInfo {
  uint8_t moduleType;
  uint8_t hwMajor, hwMinor;
  uint8_t fwMajor, fwMinor;
  uint32_t serialNumber;
};
extern ModuleHwFwInfo moduleHwFwInfo;
extern uint8_t serialNumberFile[16];

void ReadHardwareInfo();
void ReadFirmwareInfo();
void UpdateManagerInit();
void UpdateManager();
int UpdateCommandHandler(int command);
void ReadSerialNumberFile();
int WriteSerialNumberFile(int copy);
void ReadVersionFile();
uint16_t UpdateCalcCRC(const uint8_t* buffer, uint16_t length);
long FileWriteWithRetry(FILE* file, const uint8_t* data, size_t length);
// Forgets an archive in progress (start-up; tests).
void UpdateResetArchive();
