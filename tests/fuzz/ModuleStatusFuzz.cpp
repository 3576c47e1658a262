// A cellular module's status text as the unit sends it (the data of the
// ReadModuleStatus reply): shown in the wireless dialog, with the MIN and
// MDN of a W2 taken from it into the dialog's number edits.
#include <QCoreApplication>
#include <cstdlib>
#include <vector>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "tests/fuzz/FuzzSupport.h"
#include "vesk/unitcomm/Pgm.h"
#include "vesk/unitcomm/Wirelessform.h"

namespace {
TPgmForm* engine = nullptr;
TWirelessForm* dialog = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartQtApplication();
  PgmUnitStartup();
  engine = new TPgmForm();
  dialog = new TWirelessForm(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const std::vector<uint8_t> text = in.Bytes(unitproto::kDataUnitSize);
  uint8_t frame[unitproto::kMaxFrameLength] = {};
  const int length = unitproto::BuildFrame(frame, 0, unitproto::ReplyCodeOf(unitproto::ReadModuleStatus), 5, 0, 1,
                                           nullptr);
  std::copy(text.begin(), text.end(), frame + unitproto::fbData);
  unitproto::AppendCrc(frame, size_t(length - 2));
  // The W2's status reply arrives while its state waits for it (the
  // machine's opening state has disabled Write and the number edits).
  dialog->SetWriteEnabled(false);
  dialog->SetMinMdnEnabled(false);
  engine->WirelessModule = 5;
  engine->SendCount = 1;
  engine->Deadline = platform::TickMs() + 60000;
  engine->SetState(OnlineState::AwaitMinMdnStatus);
  engine->HandOverReply(frame, length);
  engine->CellularStep();
  if (engine->State != OnlineState::Closing) std::abort();
  // The numbers stay within their fields, and Write is offered only for
  // two complete numbers of ASCII digits.
  const std::string min = dialog->MinText(), mdn = dialog->MdnText();
  if (min.size() > 10 || mdn.size() > 10) std::abort();
  if (dialog->WriteBtn->Enabled() && !(TWirelessForm::NumberComplete(min) && TWirelessForm::NumberComplete(mdn)))
    std::abort();
  QCoreApplication::processEvents();
  return 0;
}
