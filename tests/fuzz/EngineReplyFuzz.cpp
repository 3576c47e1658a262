// The engine's reply hand-over: bytes arrive in reads of any size, are
// gathered until the expected reply length, handed over and judged; over
// the modem, text arrives before the line is connected.
#include <cstdlib>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "tests/fuzz/EngineReplyAdapter.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine_adapter::Start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  size_t count = 0;
  const unitproto::UnitCommandInfo* table = unitproto::UnitCommandTable(&count);
  const unitproto::UnitCommandInfo& request = table[in.Byte() % count];
  const uint8_t flags = in.Byte();
  // Mostly the request's own reply length; sometimes any length at all.
  const int replyLength = (flags & 0x80) ? in.Word() : request.replyLength;
  const bool modem = flags & 1, connected = flags & 2;
  const int modemReplyLength = (flags & 4) ? in.Word() : request.replyLength;
  engine_adapter::Reset();
  engine_adapter::Expect(replyLength, modem, connected, modemReplyLength);

  std::vector<uint8_t> frame;
  while (!in.Empty()) {
    // A read's length: one byte, or a word when its top bit says so.
    int n = in.Byte();
    if (n & 0x80) n = ((n & 0x7F) << 8 | in.Byte()) % (engine_adapter::ReadSize() + 1);
    const std::vector<uint8_t> chunk = in.Bytes(size_t(n));
    if (engine_adapter::Deliver(chunk.data(), int(chunk.size()))) {
      const int verdict = engine_adapter::CheckReply(request.code, &frame);
      if (verdict < 0 || verdict > 2) std::abort();
    }
  }
  return 0;
}
