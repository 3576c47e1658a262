// The web back end as the module's web pages reach it: the bytes of one
// connection in pieces of any size, gathered into 8-byte requests, each
// answered from a configuration and a point table that the input sets, with
// the main module's tunnel answers (or their absence) taken from the input
// too. Every reply must have the fixed length of its request.
#include <cstdlib>
#include <cstring>
#include <string>

#include "p2gateway/src/Database.h"
#include "p2gateway/src/Plc.h"
#include "p2gateway/src/WebPageData.h"
#include "p2gateway/src/WebServer.h"
#include "p2gateway/src/io.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GatewaySupport.h"

namespace {

size_t ReplyLength(const uint8_t* request) {
  static const struct {
    const char* code;
    size_t length;
  } kReplies[] = {{"#RGN", 256}, {"#RAS", 256}, {"#RAB", 2048}, {"#RSI", 4096}, {"#REL", 2048}, {"#AAG", 128}};
  for (const auto& r : kReplies)
    if (memcmp(request, r.code, 4) == 0) return r.length;
  return 0;
}

// One block of points configured from the input, with their live values.
void Configure(fuzz::Input& in, WebPageConfig& config) {
  memset(&config, 0, sizeof config);
  config.shift = in.Byte() % 5;
  for (int g = 0; g < 8; ++g) config.groups[g].enabled = in.Byte() & 1;
  const int block = in.Byte() % 32;
  for (int i = 0; i < 16; ++i) {
    const int point = block * 16 + i;
    WebPointConfig& p = config.points[point];
    p.type = in.Byte();
    p.enabled = in.Byte() & 1;
    p.group = in.Byte() % 8;
    p.coilOutput = in.Byte() & 1;
    p.decimals = in.Byte() % 8;
    for (int& u : p.units) u = in.Byte();
    p.rawMin = int16_t(in.Word());
    p.rawMax = int16_t(in.Word());
    p.engMin = float(int16_t(in.Word())) / 10;
    p.engMax = float(int16_t(in.Word())) / 10;
    snprintf(p.name, sizeof p.name, "%s", in.Text(16).c_str());
    AlarmDataLock lock;
    alarmData[point].value = int16_t(in.Word());
    alarmData[point].state = in.Byte();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  gateway_fuzz::ResetModule();
  IOManagerInit();
  PlcClearRequestQ();
  static WebPageConfig config;
  Configure(in, config);
  // The main module answers a tunnel request with up to 1024 bytes of the
  // input, or not at all.
  const WebTunnel tunnel = [&in](uint8_t, uint8_t, uint8_t, uint8_t* answer) {
    if (in.Byte() % 4 == 0) return false;
    memset(answer, in.Byte(), 1024);
    std::vector<uint8_t> bytes = in.Bytes(in.Word() % 1025);
    if (!bytes.empty()) memcpy(answer, bytes.data(), bytes.size());
    return true;
  };
  WebRequestGatherer gatherer;
  while (!in.Empty()) {
    if (in.Byte() == 0xFF) gatherer.Reset();  // a new connection
    std::vector<uint8_t> piece = in.Bytes(in.Byte() % 24);
    gatherer.Feed(piece.data(), piece.size(), [&](const uint8_t* request) {
      const std::string reply = BuildWebReply(request, config, tunnel);
      if (reply.size() != ReplyLength(request)) std::abort();
    });
    if (gatherer.Pending() >= size_t(kWebRequestSize)) std::abort();
  }
  while (PlcRemoveRequestFromQ()) {
  }
  return 0;
}
