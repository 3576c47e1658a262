// The libmodbus wrapper: time-out conversion and error codes.
#include <gtest/gtest.h>

#include <cerrno>

#include "p2gateway/src/ModbusApi.h"

namespace {

TEST(ModbusApi, TimeoutsBecomeSecondsAndMicrosecondsBelowOneSecond) {
  struct Case {
    long sec, usec;
    uint32_t wantSec, wantUsec;
  } cases[] = {
      {-1, 0, 0, 0},              // no byte time-out
      {0, 500000, 0, 500000},     // 50 ticks
      {0, 999999, 0, 999999},
      {0, 1000000, 1, 0},         // 100 ticks
      {0, 2550000, 2, 550000},    // 255 ticks
      {0, 655350000, 655, 350000},  // the largest 16-bit tick count
      {2, 0, 2, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sec) + " s " + std::to_string(c.usec) + " us");
    ModbusTimeout t = ModbusNormaliseTimeout(c.sec, c.usec);
    EXPECT_EQ(t.sec, c.wantSec);
    EXPECT_EQ(t.usec, c.wantUsec);
  }
}

TEST(ModbusApi, ALongResponseTimeoutReachesTheContext) {
  modbus_t* ctx = modbus_new_tcp("127.0.0.1", 1502);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ModbusSetResponseTimeout(ctx, 0, 1500000), 0);
  uint32_t sec = 0, usec = 0;
  modbus_get_response_timeout(ctx, &sec, &usec);
  EXPECT_EQ(sec, 1u);
  EXPECT_EQ(usec, 500000u);
  EXPECT_EQ(ModbusSetByteTimeout(ctx, -1, 0), 0);
  modbus_get_byte_timeout(ctx, &sec, &usec);
  EXPECT_EQ(sec + usec, 0u);
  // A zero response time-out is refused; the context keeps the last one.
  EXPECT_EQ(ModbusSetResponseTimeout(ctx, 0, 0), -1);
  modbus_get_response_timeout(ctx, &sec, &usec);
  EXPECT_EQ(sec, 1u);
  modbus_free(ctx);
}

TEST(ModbusApi, ErrnoBecomesThePointsErrorCode) {
  struct Case {
    int err, code;
  } cases[] = {{0, 0},           {ETIMEDOUT, 255}, {EMBXILFUN, 1}, {EMBXILADD, 2},
               {EMBXILVAL, 3},   {EMBBADCRC, 254}, {ECONNREFUSED, ECONNREFUSED}, {EMBXSFAIL, EMBXSFAIL}};
  for (auto& c : cases) EXPECT_EQ(ModbusErrorCode(c.err), c.code) << c.err;
}

}  // namespace
