// The Rb7 engine's reply hand-over: bytes arrive from the port in reads of
// any size (a read may even claim more than the port's buffer holds), gather
// up to the reply length the request expects, are handed over and judged by
// the request's rule. Nothing is read or written past a buffer, and a reply
// never carries bytes beyond its length.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "common/serial/SerialEvent.h"
#include "rb7/unitcomm/Pgm.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
rb7::RecordingPgmHost* host = nullptr;
rb7::TPgmForm* engine = nullptr;
Tserial_event* port = nullptr;  // never opened: only its read buffer is used
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rb7::PgmUnitStartup();
  host = new rb7::RecordingPgmHost;
  engine = new rb7::TPgmForm(*host);
  port = new Tserial_event;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t request = in.Byte();
  const uint8_t arg1 = in.Byte(), arg2 = in.Byte();
  const uint8_t flags = in.Byte();
  engine->SendFrame(request, arg1, arg2);
  // Mostly the request's own reply length; sometimes any length at all.
  if (flags & 0x80) engine->ExpectedReplyLength = in.Word();
  rb7::RxAccum.Empty();
  rb7::ReplyReady = 0;
  while (!in.Empty()) {
    // A read's length: one byte, or a word when its top bit says so.
    int n = in.Byte();
    if (n & 0x80) n = (n & 0x7F) << 8 | in.Byte();
    const std::vector<uint8_t> chunk = in.Bytes(size_t(n));
    std::copy_n(chunk.begin(), std::min<size_t>(chunk.size(), Tserial_event::kRxBufferSize), port->RxBuffer);
    port->RxCount = n;
    rb7::SerialEventHandler(port, Tserial_event::SerialDataArrived);
    if (!rb7::ReplyReady) continue;
    const int verdict = engine->CheckReply(request);
    if (verdict < 0 || verdict > 2) std::abort();
    const size_t length = std::min<size_t>(engine->ExpectedReplyLength, rb7::TPgmForm::kReplyBufferSize);
    for (size_t i = length; i < size_t(rb7::TPgmForm::kReplyBufferSize); ++i)
      if (engine->ReplyBuffer[i] != 0) std::abort();
  }
  return 0;
}
