#include "p2gateway/src/ModbusApi.h"

#include <cerrno>
#include <cstdio>

#include "p2gateway/src/io.h"

ModbusTimeout ModbusNormaliseTimeout(long sec, long usec) {
  if (sec < 0) return {0, 0};
  if (usec < 0) usec = 0;
  long long total = (long long)sec * 1000000LL + usec;
  return {uint32_t(total / 1000000LL), uint32_t(total % 1000000LL)};
}

int ModbusCheck(int rc, const char* what) {
  if (rc == -1) {
    int err = errno;  // the caller maps it after the message
    printf("%s: %s\n", what, modbus_strerror(err));
    errno = err;
  }
  return rc;
}

int ModbusSetByteTimeout(modbus_t* ctx, long sec, long usec) {
  ModbusTimeout t = ModbusNormaliseTimeout(sec, usec);
  return ModbusCheck(modbus_set_byte_timeout(ctx, t.sec, t.usec), "modbus_set_byte_timeout");
}

int ModbusSetResponseTimeout(modbus_t* ctx, long sec, long usec) {
  ModbusTimeout t = ModbusNormaliseTimeout(sec, usec);
  return ModbusCheck(modbus_set_response_timeout(ctx, t.sec, t.usec), "modbus_set_response_timeout");
}

int ModbusSetIndicationTimeout(modbus_t* ctx, long sec, long usec) {
  ModbusTimeout t = ModbusNormaliseTimeout(sec, usec);
  return ModbusCheck(modbus_set_indication_timeout(ctx, t.sec, t.usec), "modbus_set_indication_timeout");
}

int ModbusSetSlave(modbus_t* ctx, int unitId) { return ModbusCheck(modbus_set_slave(ctx, unitId), "modbus_set_slave"); }

int ModbusSetErrorRecovery(modbus_t* ctx) {
  auto mode = modbus_error_recovery_mode(MODBUS_ERROR_RECOVERY_LINK | MODBUS_ERROR_RECOVERY_PROTOCOL);
  return ModbusCheck(modbus_set_error_recovery(ctx, mode), "modbus_set_error_recovery");
}

int ModbusConnect(modbus_t* ctx) { return ModbusCheck(modbus_connect(ctx), "modbus_connect"); }

int ModbusSetSerialModeRs232(modbus_t* ctx) {
  return ModbusCheck(modbus_rtu_set_serial_mode(ctx, MODBUS_RTU_RS232), "modbus_rtu_set_serial_mode");
}

int ModbusErrorCode(int err) {
  switch (err) {
    case 0: return kErrorNone;
    case ETIMEDOUT: return kErrorNoAnswer;
    case EMBXILFUN: return 1;
    case EMBXILADD: return 2;
    case EMBXILVAL: return 3;
    case EMBBADCRC: return kErrorBadCrc;
    default: return err;
  }
}
