// The modem dial machine: opens the modem's port at 9600 baud, initialises
// the modem, dials and waits for "CONNECT". From then on the line carries
// ordinary frames until the user disconnects.
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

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

void PgmEngine::ModemDialStep() {
  using namespace DialState;
  // Each activity text is set, logged and cleared again.
  auto activity = [this](const std::string& text) {
    ShowActivity(text, true);
    pgmactivity.Caption.clear();
  };
  auto sendText = [this](const std::string& text) { Modem().SendText(text); };
  auto received = [] {
    std::vector<uint8_t> bytes = RxAccum.Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  // The modem's answer is looked at once the line has been quiet for 50 ms.
  auto answered = [this](const char* text) {
    return ModemTextReady && platform::TickMs() >= RxQuietUntil && RxAccum.Contains(text);
  };
  // Over the modem a passed deadline ends the dialling (no retries).
  if (State >= AwaitPort && State <= AwaitConnect) CheckReplyTimeout();
  switch (State) {
    case OpenPort:
      if (!ModemPortOpen) {
        activity("Opening Communications Port.");
        Modem().SetDevice(ModemDevicePath(ModemPortName));
        Modem().Open();
      }
      Deadline = platform::TickMs() + 5000;
      ModemReplyLength = 0;
      RxAccum.Reset();
      State = AwaitPort;
      break;
    case AwaitPort:
      if (ModemPortOpen) {
        activity("Connected to " + ModemPortName);
        Deadline = platform::TickMs() + 5000;
        State = SendInit;
      }
      break;
    case SendInit:
      activity(ModemInit);
      sendText(ModemInit + "\r");
      State = AwaitInitSent;
      Deadline = platform::TickMs() + 5000;
      break;
    case AwaitInitSent:
      if (TxDone) {
        TxDone = 0;
        activity("Initialization sent.");
        Deadline = platform::TickMs() + 5000;
        State = AwaitOk;
      }
      break;
    case AwaitOk:
      if (answered("OK")) {
        ModemTextReady = 0;
        activity(received());
        RxAccum.Empty();
        Deadline = platform::TickMs() + 5000;
        State = Dial;
      }
      break;
    case Dial:
      activity(ModemPhoneNumber);
      sendText("ATDT" + ModemPhoneNumber + "\r");
      State = AwaitDialSent;
      Deadline = platform::TickMs() + 55000;
      break;
    case AwaitDialSent:
      if (TxDone) {
        TxDone = 0;
        activity("Dialing...");
        Deadline = platform::TickMs() + 55000;
        State = AwaitConnect;
      }
      break;
    case AwaitConnect:
      if (answered("CONNECT")) {
        ModemTextReady = 0;
        ModemDialArmed = 0;
        ModemConnected = 1;
        activity(received());
        RxAccum.Empty();
        State = Idle;
        if (connectionCallback_) connectionCallback_(connectionOwner_, csModemConnected);
      }
      break;
    case PortClosed:
      ModemConnected = 0;
      ModemDialArmed = 0;
      activity("Modem Disconnected.");
      State = Idle;
      SendCount = 0;
      if (ModemPortOpen || SerialPortOpen) Modem().Close();
      break;
    case Failed:
      ModemTextReady = 0;
      TxDone = 0;
      RxAccum.Reset();
      ShowStatus("Check the connections to the unit.", false);
      activity("Communications failure.");
      State = Idle;
      SendCount = 0;
      ModemDialArmed = 0;
      if (ModemPortOpen || SerialPortOpen) Modem().Close();
      else if (connectionCallback_) connectionCallback_(connectionOwner_, csModemDisconnected);
      break;
    default:
      ModemDialArmed = 0;
      break;
  }
}
