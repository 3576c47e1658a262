// The modem dial machine: opens the modem's port at 9600 baud, initialises
// the modem, dials and waits for "CONNECT". From then on the line carries
// ordinary frames until the user disconnects.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "vesk/unitcomm/Pgm.h"

namespace {

// The device behind the modem's port name: "\\.\COMn" (or "COMn") is COM n
// as the platform maps it; an absolute device path is taken as it is.
std::string ModemDevicePath(const std::string& name) {
  std::string rest = name.rfind("\\\\.\\", 0) == 0 ? name.substr(4) : name;
  if (rest.size() > 3 && (rest.compare(0, 3, "COM") == 0 || rest.compare(0, 3, "com") == 0)) {
    std::string digits = rest.substr(3);
    if (digits.size() <= 3 && digits.find_first_not_of("0123456789") == std::string::npos)
      return platform::ComPortDevicePath(std::atoi(digits.c_str()));
    return std::string();
  }
  return rest.rfind("/dev/", 0) == 0 ? rest : std::string();
}

}  // namespace

void TPgmForm::ModemDialStep() {
  // Each activity text is set, logged and cleared again.
  auto activity = [this](const std::string& text) {
    ShowActivity(text, true);
    pgmactivity.Caption.clear();
  };
  auto sendText = [](const std::string& text) {
    if (SerialPort) SerialPort->Send(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
  };
  auto received = [] {
    std::vector<uint8_t> bytes = RxAccum.Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  // The modem's answer is looked at once the line has been quiet for 50 ms.
  auto answered = [this](const char* text) {
    return ModemTextReady && platform::TickMs() >= RxQuietUntil && RxAccum.Contains(text);
  };
  // Over the modem a passed deadline ends the dialling (no retries).
  if (State >= 2 && State <= 8) CheckReplyTimeout();
  switch (State) {
    case 1:
      if (!ModemPortOpen) {
        activity("Opening Communications Port.");
        std::string path = ModemDevicePath(ModemPortName);
        if (SerialPort) SerialPort->Open(path.empty() ? nullptr : path.c_str(), 9600, 0, 8, false);
      }
      Deadline = platform::TickMs() + 5000;
      ModemReplyLength = 0;
      RxAccum.Reset();
      State = 2;
      break;
    case 2:
      if (ModemPortOpen) {
        activity("Connected to " + ModemPortName);
        Deadline = platform::TickMs() + 5000;
        State = 3;
      }
      break;
    case 3:
      activity(ModemInit);
      sendText(ModemInit + "\r");
      State = 4;
      Deadline = platform::TickMs() + 5000;
      break;
    case 4:
      if (TxDone) {
        TxDone = 0;
        activity("Initialization sent.");
        Deadline = platform::TickMs() + 5000;
        State = 5;
      }
      break;
    case 5:
      if (answered("OK")) {
        ModemTextReady = 0;
        activity(received());
        RxAccum.Empty();
        Deadline = platform::TickMs() + 5000;
        State = 6;
      }
      break;
    case 6:
      activity(ModemPhoneNumber);
      sendText("ATDT" + ModemPhoneNumber + "\r");
      State = 7;
      Deadline = platform::TickMs() + 55000;
      break;
    case 7:
      if (TxDone) {
        TxDone = 0;
        activity("Dialing...");
        Deadline = platform::TickMs() + 55000;
        State = 8;
      }
      break;
    case 8:
      if (answered("CONNECT")) {
        ModemTextReady = 0;
        ModemDialArmed = 0;
        ModemConnected = 1;
        activity(received());
        RxAccum.Empty();
        State = 0;
        if (connectionCallback_) connectionCallback_(connectionOwner_, csModemConnected);
      }
      break;
    case 80:
      ModemConnected = 0;
      ModemDialArmed = 0;
      activity("Modem Disconnected.");
      State = 0;
      SendCount = 0;
      if ((ModemPortOpen || SerialPortOpen) && SerialPort) SerialPort->Close();
      break;
    case 100:
      ModemTextReady = 0;
      TxDone = 0;
      RxAccum.Reset();
      ShowStatus("Check the connections to the unit.", false);
      activity("Communications failure.");
      State = 0;
      SendCount = 0;
      ModemDialArmed = 0;
      if ((ModemPortOpen || SerialPortOpen) && SerialPort) SerialPort->Close();
      else if (connectionCallback_) connectionCallback_(connectionOwner_, csModemDisconnected);
      break;
    default:
      ModemDialArmed = 0;
      break;
  }
}
