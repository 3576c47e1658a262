// A VESK database file as the editor opens it: the reader (header checks,
// records taken as they are, the decode repairs), then everything that
// reads the decoded fields: the whole summary with its checks, and the image
// built for the unit. Half of the inputs carry a valid header and the full
// size, so that the records themselves are what varies. A database read back
// from the image it built must build the same image again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Prompt.h"
#include "platform/core/Strings.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vesk/database/Checks.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/database/Fileio.h"
#include "vesk/database/SummaryReport.h"

namespace {

// The header, then the image. The file is made at its full size and then
// filled: growing the 16-byte header vector by insert() at its end made GCC
// 12 at -O2 report a memmove at offset 16 of the 16-byte block
// (-Warray-bounds). That memmove is the library's move of the elements after
// the insertion point, [end, end), which it guards with "if (count)", so it
// never runs: a false report (ASan and UBSan find nothing there, clang and
// GCC at -O1 say nothing), avoided here rather than switched off.
std::vector<uint8_t> AsFile(const uint8_t* image) {
  static const char kHeader[] = "M7340DAT11      ";
  std::vector<uint8_t> file(DatabaseHeaderSize + DatabaseImageSize);
  std::memcpy(file.data(), kHeader, DatabaseHeaderSize);
  std::memcpy(file.data() + DatabaseHeaderSize, image, DatabaseImageSize);
  return file;
}

platform::ScriptedPrompts prompts;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetPromptService(&prompts);
  CreateDatabase();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  prompts.Clear();
  const bool whole = in.Byte() & 1;
  std::vector<uint8_t> bytes = in.Rest();
  if (whole) {
    bytes.resize(DatabaseImageSize);
    bytes = AsFile(bytes.data());
  }
  const std::string path = fuzz::TempFolder() + "/database.dat";
  fuzz::WriteFile(path, bytes);
  MainForm->DatabaseFile.clear();
  ReadDatabaseFile(path);

  platform::Strings report;
  BuildSummaryReport(report, false);
  BuildSummaryReport(report, true);

  BuildDatabaseImage();
  const std::vector<uint8_t> image(DatabaseImage, DatabaseImage + DatabaseImageSize);
  fuzz::WriteFile(path, AsFile(image.data()));
  if (!ReadDatabaseFile(path)) std::abort();
  BuildDatabaseImage();
  if (std::memcmp(image.data(), DatabaseImage, DatabaseImageSize) != 0) std::abort();
  return 0;
}
