// The version word and text the USB forms keep of the system: the word is
// the Windows major version x 16 + its minor version, with 0x100 on a 64-bit
// system (the detection adds 0x8000 once it has run); the text names the
// system and its edition.
#pragma once
#include <cstdint>
#include <string>

#include "platform/core/SystemVersion.h"

constexpr uint16_t kVersion64Bit = 0x100;
constexpr uint16_t kVersionDetected = 0x8000;

struct SystemDescription {
  uint16_t version = 0;  // without kVersionDetected
  bool hasText = false;  // the text is to be stored
  std::string text;
  bool isWindows2000 = false;
};

// What a system's version record makes: on Windows the version word and
// text of an NT-family system above version 4 (other Windows systems give 0
// and no text); any other system gives the 64-bit bit of its machine and
// its own name followed by ", 64-bit" or ", 32-bit".
SystemDescription DescribeSystem(const platform::SystemVersion& v);
