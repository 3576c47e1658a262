#include "tests/fuzz/EngineReplyAdapter.h"

#include <algorithm>
#include <cstring>

#include "common/serial/SerialEvent.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vesk/unitcomm/Pgm.h"

namespace engine_adapter {
namespace {
TPgmForm* engine = nullptr;
Tserial_event* port = nullptr;
}  // namespace

void Start() {
  if (engine) return;
  fuzz::StartQtApplication();
  PgmUnitStartup();
  engine = new TPgmForm();
  port = new Tserial_event();
}

void Expect(int replyLength, bool modem, bool modemConnected, int modemReplyLength) {
  engine->ReplyLength = uint16_t(replyLength);
  engine->ModemInUse = modem ? 1 : 0;
  engine->ModemConnected = modemConnected ? 1 : 0;
  engine->ModemReplyLength = modemReplyLength;
}

void Reset() {
  RxAccum.Empty();
  ReplyReady = 0;
}

bool Deliver(const uint8_t* bytes, int length) {
  length = std::clamp(length, 0, Tserial_event::kRxBufferSize);
  std::copy_n(bytes, length, port->RxBuffer);
  port->RxCount = length;
  ReplyReady = 0;
  SerialEventHandler(port, Tserial_event::SerialDataArrived);
  return ReplyReady.load() != 0;
}

int CheckReply(uint8_t request, std::vector<uint8_t>* frame) {
  const int verdict = engine->CheckReply(request);
  if (frame) frame->assign(engine->RxFrame, engine->RxFrame + TPgmForm::kRxFrameSize);
  return verdict;
}

int ReadSize() { return Tserial_event::kRxBufferSize; }

}  // namespace engine_adapter
