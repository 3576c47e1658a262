// What the module's web pages ask the back end for: the 8-byte requests
// ("#RGN", "#RAS", "#RAB", "#RSI", "#REL", "#AAG") and their fixed-size
// replies, texts with character 31 between the fields of a record and
// character 30 after a record, zero bytes up to the reply's length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "p2gateway/src/VeskDbaseLayout.h"

constexpr int kWebRequestSize = 8;
constexpr char kWebFieldEnd = 31;
constexpr char kWebRecordEnd = 30;

// The configuration the replies are built from, taken from the tables when
// the back end starts (the main loop may write new blocks while a reply is
// being built).
struct WebPointConfig {
  char name[vesk_dbase::point::NameSize + 1];
  int group;
  int enabled;
  int coilOutput;
  int rawMin, rawMax;
  float engMin, engMax;
  int units[3];  // prefix, unit, per-time (point record bytes 44-46)
  int type;
  int decimals;  // time unit of interval and accumulator points
};
struct WebPageConfig {
  char siteName[vesk_dbase::dir::SiteNameSize + 1];
  struct {
    char name[vesk_dbase::dir::GroupNameSize + 1];
    int enabled;
  } groups[vesk_dbase::dir::Groups];
  int shift;  // number of shifts used
  WebPointConfig points[vesk_dbase::kPoints];
};
void TakeWebPageConfig(WebPageConfig* out);

// One request of the main module through the web tunnel (command, Arg1,
// Arg2, no data); true with the answer's 1024 data bytes in data.
using WebTunnel = std::function<bool(uint8_t command, uint8_t arg1, uint8_t arg2, uint8_t* data)>;

// The reply to one request, zero-padded to its length; empty for a request
// with any other code (it gets no reply).
std::string BuildWebReply(const uint8_t* request, const WebPageConfig& config, const WebTunnel& tunnel);

// The reply texts (without their padding).
std::string GetGroupNames(const WebPageConfig& config);
std::string GetActiveShift(const WebPageConfig& config);
std::string GetAlarmBlock(const WebPageConfig& config, int block);
std::string GetSystemInfo(const WebTunnel& tunnel);
// "OK" for group 1-8, for which a request to acknowledge the group's status
// point (8-15) is queued for the main module; empty for any other number.
std::string AcknowledgeGroup(int group);

// Text pieces.
void AddAlarmValue2String(std::string& out, const WebPointConfig& point, int value);
void ScaleValue2String(std::string& out, int value, int decimals);
void AddInt2String(std::string& out, int value);
void AddUnits2String(std::string& out, const int units[3]);
