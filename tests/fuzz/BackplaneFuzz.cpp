// The backplane as the gateway reads it: (data, flag) byte pairs in reads of
// any size, gathered into frames by the pair reader, and each frame handed
// to the managers' command handlers as the main loop hands it (of the
// requests of one read only the newest). Half of the inputs get their
// frames' CRCs made right, so that the handlers see them.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/unitframe/UnitFrame.h"
#include "p2gateway/src/DbaseMgr.h"
#include "p2gateway/src/GlobalData.h"
#include "p2gateway/src/ModuleMode.h"
#include "p2gateway/src/Serial.h"
#include "p2gateway/src/Snoop.h"
#include "p2gateway/src/Update.h"
#include "p2gateway/src/VeskProtocol.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/backplane.h"
#include "p2gateway/src/io.h"
#include "p2gateway/src/leds.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GatewaySupport.h"

namespace {

// The handlers in the order the program registers them.
void RegisterHandlers() {
  SerialActivateCommandReceiver(SerialCommandHandler);
  LEDManagerInitialize();
  SerialActivateCommandReceiver(DbaseMgrCommandHandler);
  ModuleModeManagerInit();
  IOManagerInit();
  SnoopManagerInit();
  SerialActivateCommandReceiver(UpdateCommandHandler);
  SerialActivateCommandReceiver(WebsvrCommandHandler);
}

void Dispatch(const uint8_t* frame, int length) {
  std::memcpy(backplaneRx, frame, size_t(length));
  serialThreadSuspended = true;
  SerialManager();
  // What the backplane thread would write next must fit a frame.
  if (backplaneTxReady.exchange(false) && backplaneTx[4] > kBackplaneMaxUnits) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint8_t flags = in.Byte();
  const uint8_t address = in.Byte() & 0x0F;

  gateway_fuzz::ResetModule();
  myHwAddress = address;
  moduleMode = flags & 2 ? kModeRun : kModeReset;
  RegisterHandlers();
  UpdateResetArchive();

  static BackplaneFrameReader reader;
  static uint8_t frame[kBackplaneBufferSize];
  reader = BackplaneFrameReader();
  reader.Restart();
  BackplaneFrameQueue queue;
  while (!in.Empty()) {
    // One read: its length, then its bytes. Its frames are handed on as the
    // backplane thread hands them.
    const size_t n = in.Byte() * 8 + 1;
    const std::vector<uint8_t> read = in.Bytes(n);
    size_t at = 0;
    while (at < read.size()) {
      at += reader.Feed(read.data() + at, read.size() - at);
      if (reader.Complete()) {
        std::memcpy(frame, reader.last, size_t(reader.lastLength));
        if ((flags & 1) && reader.lastLength >= 7) unitproto::AppendCrc(frame, size_t(reader.lastLength - 2));
        queue.Add(frame, reader.lastLength);
        reader.Restart();
      }
    }
    int length = 0;
    while (queue.Next(address, frame, &length)) Dispatch(frame, length);
  }
  UpdateResetArchive();
  gateway_fuzz::ClearRoot();
  return 0;
}
