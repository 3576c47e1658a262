#include "rb7/unitcomm/PgmHost.h"

#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

uint8_t UsbScanPending = 0;
int UnitUsbPort = 0;

std::string PortItemText(int n, const char* marker) { return "COM " + std::to_string(n) + marker; }

std::vector<std::string> UnitPortLines(int usbPort, int lostPort) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 20; ++n)
    lines.push_back(PortItemText(n, n == usbPort ? " (USB)" : n == lostPort ? " (lost)" : ""));
  if (usbPort > 20) lines.push_back(PortItemText(usbPort, " (USB)"));
  else if (lostPort > 20) lines.push_back(PortItemText(lostPort, " (lost)"));
  return lines;
}

RecordingProgramView::RecordingProgramView() {
  CommLabel.Caption.Bind([this] { return commCaption_; },
                         [this](const std::string& caption) {
                           commCaption_ = caption;
                           Events.push_back("CommLabel " + caption);
                         });
  Events.clear();  // binding writes the caption held so far
}

void RecordingProgramView::DisableUnitOperations() {
  ++DisableCalls;
  Events.push_back("Disable");
}

void RecordingProgramView::EnableUnitOperations() {
  ++EnableCalls;
  Events.push_back("Enable");
  if (PgmForm) PgmForm->AbortRequest = 1;
}

std::vector<std::string> RecordingProgramView::LogTexts() {
  std::vector<std::string> out;
  PgmLogList& log = LogBox();
  for (int i = 0; i < log.Count(); ++i) {
    const std::string line = log.Line(i);
    // "hh:nn:ss  text"
    const size_t gap = line.find("  ");
    out.push_back(gap == std::string::npos ? line : line.substr(gap + 2));
  }
  return out;
}

}  // namespace rb7
