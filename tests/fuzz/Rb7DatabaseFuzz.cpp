// An Rb7 database file as the editor opens it: the reader, the decode
// repairs (which may save the file again), then the summary report with
// its checks and warnings. Half of the inputs are made the file's full size
// behind a valid header, so that the records themselves are what varies.
#include <string>
#include <vector>

#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"
#include "rb7/database/SummaryReport.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/Rb7Support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  rb7_fuzz::ForgetMessages();
  const uint8_t how = in.Byte();
  std::vector<uint8_t> bytes = in.Rest();
  if (how & 1) {
    bytes.resize(rb7::kDatabaseFileSize - 16);
    static const char kHeader[] = "M7352DAT11      ";
    bytes.insert(bytes.begin(), kHeader, kHeader + 16);
  }
  rb7::MainForm().GroupsInUse = 1 + how / 2 % 6;
  const std::string path = fuzz::TempFolder() + "/database.dat";
  fuzz::WriteFile(path, bytes);
  rb7::ReadDatabaseFile(path);
  rb7::BuildSummaryReport(false);
  rb7::BuildSummaryReport(true);
  rb7::BuildDatabaseImage();
  return 0;
}
