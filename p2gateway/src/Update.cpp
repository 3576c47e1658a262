#include "p2gateway/src/Update.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/host/HostSettings.h"
#include "platform/core/SafeFile.h"

ModuleHwFwInfo moduleHwFwInfo;
uint8_t serialNumberFile[16];

namespace {
const char* const kSerialFiles[2] = {"/home/Vesk/serialfile1.dat", "/home/Vesk/serialfile2.dat"};
const char* const kUpgradeFile = "/home/Vesk/Upgrades/upgrade.tar";

FILE* archive = nullptr;  // the archive being received, under its temporary name
int lastTransactionId = -1;

std::string ArchiveTemp() { return HostPath(kUpgradeFile) + ".part"; }

bool ReadCopy(int copy, uint8_t record[16]) {
  FILE* f = fopen(HostPath(kSerialFiles[copy]).c_str(), "rb");
  if (!f) return false;
  size_t n = fread(record, 1, 16, f);
  fclose(f);
  if (n != 16) return false;
  uint16_t crc = UpdateCalcCRC(record, 14);
  return record[14] == uint8_t(crc >> 8) && record[15] == uint8_t(crc & 0xFF);
}

void TakeIdentity(const uint8_t* r) {
  moduleHwFwInfo.moduleType = r[0];
  moduleHwFwInfo.hwMajor = r[1];
  moduleHwFwInfo.hwMinor = r[2];
  moduleHwFwInfo.serialNumber = (uint32_t(r[3]) << 24) | (uint32_t(r[4]) << 16) | (uint32_t(r[5]) << 8) | r[6];
}

// Bytes 0-6 of the identity record: type, hardware version, serial number.
void PutIdentity(uint8_t* r) {
  r[0] = moduleHwFwInfo.moduleType;
  r[1] = moduleHwFwInfo.hwMajor;
  r[2] = moduleHwFwInfo.hwMinor;
  r[3] = uint8_t(moduleHwFwInfo.serialNumber >> 24);
  r[4] = uint8_t(moduleHwFwInfo.serialNumber >> 16);
  r[5] = uint8_t(moduleHwFwInfo.serialNumber >> 8);
  r[6] = uint8_t(moduleHwFwInfo.serialNumber);
}

// Writes the last block and installs the archive under its real name.
bool FinishArchive(const uint8_t* block) {
  long before = ftell(archive);
  bool ok = FileWriteWithRetry(archive, block, 1024) == 1024;
  ok = fflush(archive) == 0 && fsync(fileno(archive)) == 0 && ok;
  if (!ok) {
    // Kept open: the sender repeats the block, which is written in its place
    // over whatever part of it reached the file.
    clearerr(archive);
    if (before >= 0) fseek(archive, before, SEEK_SET);
    return false;
  }
  bool closed = fclose(archive) == 0;
  archive = nullptr;
  return closed && rename(ArchiveTemp().c_str(), HostPath(kUpgradeFile).c_str()) == 0;
}

int UpgradeBlock() {
  int id = backplaneRx[fbArg2];
  const uint8_t* block = backplaneRx + fbData;
  auto ack = [](int arg1) { return SerialSendResponse(unitproto::kAcknowledge, arg1, 0, 0); };
  if (moduleMode.load() != kModeReset) return ack(1);
  if (backplaneRx[fbDataUnits] != 8) return ack(0);
  if (id == 0) {
    if (archive) fclose(archive);
    archive = fopen(ArchiveTemp().c_str(), "wb");
    if (!archive) {
      // No archive of an earlier upgrade may be installed in its place.
      unlink(HostPath(kUpgradeFile).c_str());
      lastTransactionId = -1;
      return ack(0);
    }
    unlink(HostPath(kUpgradeFile).c_str());
    setvbuf(archive, nullptr, _IONBF, 0);  // a block is in the file, or it failed
    if (FileWriteWithRetry(archive, block, 1024) != 1024) {
      fclose(archive);
      archive = nullptr;
      lastTransactionId = -1;
      return ack(0);
    }
    lastTransactionId = id;
    return ack(1);
  }
  if (id == 255) {
    if (!archive) {
      codeUpdateReceived = 1;  // nothing to install; the program ends all the same
      return ack(0);
    }
    if (!FinishArchive(block)) return ack(0);
    lastTransactionId = id;
    codeUpdateReceived = 1;
    return ack(1);
  }
  if (id == lastTransactionId) return ack(1);  // a repeat of the block just stored
  if (!archive) return ack(0);
  long before = ftell(archive);
  if (FileWriteWithRetry(archive, block, 1024) != 1024) {
    // Not counted: the repeat with the same id writes it in the same place.
    clearerr(archive);
    if (before >= 0) fseek(archive, before, SEEK_SET);
    return ack(0);
  }
  lastTransactionId = id;
  return ack(1);
}

int WriteHardwareConfig() {
  const uint8_t* d = backplaneRx + fbData;
  memset(backplaneTx + fbData, 0, 128);
  if (backplaneRx[fbDataUnits] == 0) {
    // No data unit, no identity: what follows the header is not one.
    printf("Writing Hardware Config failed\n");
    return SerialSendResponse(unitproto::kAcknowledge, 1, 4, 1);
  }
  memset(serialNumberFile, 0, sizeof serialNumberFile);
  uint8_t record[7] = {d[8], d[9], d[10], d[11], d[12], d[13], d[14]};
  TakeIdentity(record);
  int ok0 = WriteSerialNumberFile(0);
  int ok1 = WriteSerialNumberFile(1);
  if (ok0 && ok1) {
    printf("Wrote: Hardware version %d.%02d, \tSerial Number %d\n", moduleHwFwInfo.hwMajor, moduleHwFwInfo.hwMinor,
           int(moduleHwFwInfo.serialNumber));
  } else {
    printf("Writing Hardware Config failed\n");
  }
  return SerialSendResponse(unitproto::kAcknowledge, 1, ok0 && ok1 ? 0 : 4, 1);
}
}  // namespace

uint16_t UpdateCalcCRC(const uint8_t* buffer, uint16_t length) { return unitproto::GetBufferCrc(buffer, length); }

long FileWriteWithRetry(FILE* file, const uint8_t* data, size_t length) {
  size_t done = 0;
  while (done < length) {
    size_t n = fwrite(data + done, 1, length - done, file);
    if (n == 0) {
      if (ferror(file) && errno == EINTR) {
        clearerr(file);
        continue;
      }
      break;
    }
    done += n;
  }
  // Flushed here, so that a block that did not reach the file is seen as failed.
  if (fflush(file) != 0) return -1;
  return done == 0 ? -1 : long(done);
}

void ReadSerialNumberFile() {
  uint8_t first[16], second[16];
  bool valid0 = ReadCopy(0, first);
  bool valid1 = ReadCopy(1, second);
  static const uint8_t kDefault[7] = {129, 1, 0, 0x00, 0x15, 0x60, 0xA9};
  if (valid0) memcpy(serialNumberFile, first, 16);
  else if (valid1) memcpy(serialNumberFile, second, 16);
  else {
    memset(serialNumberFile, 0, sizeof serialNumberFile);
    memcpy(serialNumberFile, kDefault, sizeof kDefault);
  }
  TakeIdentity(serialNumberFile);
  if (!valid0) WriteSerialNumberFile(0);
  if (!(valid1 && valid0 && second[14] == first[14] && second[15] == first[15])) WriteSerialNumberFile(1);
}

int WriteSerialNumberFile(int copy) {
  uint8_t r[16];
  PutIdentity(r);
  memcpy(r + 7, serialNumberFile + 7, 7);
  uint16_t crc = UpdateCalcCRC(r, 14);
  r[14] = uint8_t(crc >> 8);
  r[15] = uint8_t(crc & 0xFF);
  std::string folder = HostPath("/home/Vesk/");
  if (!platform::MakeFolders(folder, 0775)) {
    printf("Cannot create folder %s: %s\n", folder.c_str(), strerror(errno));
    return 0;
  }
  // Written beside the file and renamed over it; the copies stay read-only.
  bool written = platform::WriteFileAtomically(HostPath(kSerialFiles[copy]), r, sizeof r, 0444);
  sync();
  for (const char* file : kSerialFiles) chmod(HostPath(file).c_str(), 0444);
  return written ? 1 : 0;
}

void ReadHardwareInfo() {
  for (const char* file : kSerialFiles) RemoveStaleTemporaryFiles(file);
  ReadSerialNumberFile();
  printf("Module type: M7340P2\nHardware version %d.%02d, \tSerial Number %d\n", moduleHwFwInfo.hwMajor,
         moduleHwFwInfo.hwMinor, int(moduleHwFwInfo.serialNumber));
}

void UpdateResetArchive() {
  if (archive) fclose(archive);
  archive = nullptr;
  lastTransactionId = -1;
}

void UpdateManagerInit() {
  printf("= = = UpdateManagerInit.\n");
  codeUpdateReceived = 0;
  UpdateResetArchive();
  ReadSerialNumberFile();
  ReadVersionFile();
  SerialActivateCommandReceiver(UpdateCommandHandler);
}

void UpdateManager() {}

int UpdateCommandHandler(int command) {
  if (backplaneRx[fbAddress] != myHwAddress.load()) return kNotMine;
  uint8_t* d = backplaneTx + fbData;
  switch (command) {
    case UnitCommand::ReadHardwareConfig:
      memset(d, 0, 128);
      PutIdentity(d);
      return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadHardwareConfig), 0, 0, 1);
    case UnitCommand::ReadFirmwareConfig:
      memset(d, 0, 128);
      d[0] = moduleHwFwInfo.moduleType;
      d[1] = moduleHwFwInfo.fwMajor;
      d[2] = moduleHwFwInfo.fwMinor;
      return SerialSendResponse(ReplyCodeOf(UnitCommand::ReadFirmwareConfig), 0, 0, 1);
    case UnitCommand::WriteHardwareConfig:
      return WriteHardwareConfig();
    case UnitCommand::WriteUpgradeFileBlock:
      return UpgradeBlock();
    default:
      return kNotMine;
  }
}
