// Unit frames as they arrive: decoding, the CRC check and the judging of a
// reply against each request of the command table. A frame that decodes
// must encode back to the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t request = in.Byte();
  const std::vector<uint8_t> bytes = in.Rest();

  unitproto::UnitFrame frame;
  if (unitproto::DecodeFrame(bytes.data(), bytes.size(), frame)) {
    uint8_t out[unitproto::kMaxFrameLength];
    const int n = unitproto::EncodeFrame(frame, out);
    if (size_t(n) != bytes.size() || std::memcmp(out, bytes.data(), bytes.size()) != 0) std::abort();
  }
  unitproto::CheckFrameCrc(bytes.data(), bytes.size());

  // The engine judges what its receive buffer holds: a whole frame's room,
  // the reply's bytes first.
  std::vector<uint8_t> reply(unitproto::kMaxFrameLength, 0);
  std::copy_n(bytes.begin(), std::min(bytes.size(), reply.size()), reply.begin());
  const int verdict = unitproto::JudgeReply(request, reply.data());
  if (verdict != unitproto::ReplyBad && verdict != unitproto::ReplyGood && verdict != unitproto::ReplyLastBlock)
    std::abort();
  size_t count = 0;
  const unitproto::UnitCommandInfo* table = unitproto::UnitCommandTable(&count);
  for (size_t i = 0; i < count; ++i) unitproto::JudgeReply(table[i].code, reply.data());
  return 0;
}
