// The identity this adapter is built with (the Identity object and the
// ListIdentity reply).
#pragma once
#include <cstdint>

namespace cip {
constexpr uint16_t kVendorId = 1;
constexpr uint16_t kDeviceType = 12;  // communications adapter
constexpr uint16_t kProductCode = 65001;
constexpr uint8_t kMajorRevision = 1;
constexpr uint8_t kMinorRevision = 2;
constexpr const char* kProductName = "M7340-P2";
}  // namespace cip
