// The record byte mechanics of the VESK records (common/record): bounded
// texts, big-endian 16-bit values and the "store only when a byte differs"
// rule of every encode.
#pragma once
#include "common/record/RecordBytes.h"

namespace RecordBytes {
using recordbytes::GetS16;
using recordbytes::GetU16;
using recordbytes::PutU16;
using recordbytes::ReadText;
using recordbytes::StoreIfChanged;
using recordbytes::WriteText;
}  // namespace RecordBytes
