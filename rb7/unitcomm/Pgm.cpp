#include "rb7/unitcomm/Pgm.h"

#include <algorithm>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Prompt.h"
#include "rb7/database/Database.h"
#include "rb7/database/FileIo.h"

namespace rb7 {

using unitproto::UnitCommand;

TPgmForm* PgmForm = nullptr;
Tserial_event* SerialPort = nullptr;
unitlink::ReplyAccumulator RxAccum;
std::atomic<uint8_t> ReplyReady{0};
int32_t CommResult = 0;
AlarmDbaseObject* MonitorPoints = nullptr;
ConnectionCallbackFn ConnectionCallback = nullptr;
void* ConnectionCallbackOwner = nullptr;
PgmLogList* LogListBox = nullptr;
uint8_t EnginePortOpen = 0;

namespace {

// The engine the port's reports go to.
std::atomic<TPgmForm*> g_engine{nullptr};
// The last complete reply, from the port's thread to the machines.
unitlink::ReplyHandover g_handover(ReplyReady);

// The requests the engine's machines send; a reply to any other code is
// never accepted.
bool EngineRequest(uint8_t code) {
  switch (code) {
    case UnitCommand::ReadPortState:
    case UnitCommand::ReadRegisterBlock:
    case UnitCommand::ReadClock:
    case UnitCommand::ReadHardwareConfig:
    case UnitCommand::ReadFirmwareConfig:
    case UnitCommand::ReadModuleStatus:
    case UnitCommand::ReadDatabaseBlock:
    case UnitCommand::ReadVoiceBlock:
    case UnitCommand::ReadEventLogBlock:
    case UnitCommand::SetMode:
    case UnitCommand::PrepareTransfer:
    case UnitCommand::WriteMinMdn:
    case UnitCommand::SetClock:
    case UnitCommand::WriteDatabaseBlock:
    case UnitCommand::WriteVoiceBlock:
    case UnitCommand::WriteVocabularyBlock:
    case UnitCommand::EraseEventLog:
      return true;
    default:
      return false;
  }
}

bool Confirmed(const char* text) {
  return platform::MessageBox("Warning", text, platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes;
}

}  // namespace

std::string VersionText(int major, int minor) {
  return std::to_string(major) + (minor < 10 ? ".0" : ".") + std::to_string(minor);
}

void PgmUnitStartup() {
  if (!SerialPort) SerialPort = new Tserial_event;
  if (!MonitorPoints) MonitorPoints = new AlarmDbaseObject[16];
}

void PgmUnitShutdown() {
  delete SerialPort;
  SerialPort = nullptr;
  delete[] MonitorPoints;
  MonitorPoints = nullptr;
}

void SerialEventHandler(Tserial_event* port, int code) {
  if (!port) return;
  if (TPgmForm* engine = g_engine.load(std::memory_order_acquire)) engine->link_.PortEvent(port, code);
}

// ---------------------------------------------------------------------------

TPgmForm::TPgmForm(PgmHost& owner) : owner_(owner), link_(&SerialPort) {
  link_.SetListener(this);
  g_engine.store(this, std::memory_order_release);
  if (SerialPort) SerialPort->SetHandler(SerialEventHandler);
  TimeSliceTimer.OnTimer = [this] { TimeSliceTimerTimer(); };
  OpenVoiceDialog.Request = {platform::FileDialogKind::Open, "",
                             "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*", "", "", "msg", false};
  OpenVocabDialog.Request = {platform::FileDialogKind::Open, "", "Vocabulary files (*.bin)|*.bin|all files (*.*)|*.*",
                             "", "vocab52.bin", "bin", false};
  SaveFileDialog.Request.kind = platform::FileDialogKind::Save;
}

TPgmForm::~TPgmForm() {
  TimeSliceTimer.OnTimer = nullptr;
  TimeSliceTimer.SetEnabled(false);
  // The port's thread may be inside this engine's handler: it ends first.
  if (SerialPort && g_engine.load() == this && (SerialPortOpen || SerialPort->HasWorker())) SerialPort->Close();
  TPgmForm* self = this;
  g_engine.compare_exchange_strong(self, nullptr);
  CloseSourceFile();
  DeleteTempFile();
}

void TPgmForm::SetConnectionCallback(ConnectionCallbackFn callback, void* owner) {
  ConnectionCallback = callback;
  ConnectionCallbackOwner = owner;
}

void TPgmForm::SetLogListBox(PgmLogList* list) { LogListBox = list; }

// ---------------------------------------------------------------------------
// Operations and the tick

void TPgmForm::StartOperation(int code) {
  if (UsbOpenFailed.load(std::memory_order_acquire)) {
    platform::MessageBox("Warning",
                         "The USB port is not responding. \nTo restore connectivity the USB cable needs to be unplugged "
                         "then plugged back in.\nTry again after this has been done.",
                         platform::MsgIcon::Warning, platform::mbOK);
    return;
  }
  SendArmed = 0;
  ReceiveArmed = 0;
  OnlineArmed = 0;
  // A stop request belongs to the operation it was made in: an operation
  // starts without one, and a stop made before its machine's first step
  // still counts (the machines no longer clear it themselves).
  auto arm = [this](uint8_t& armed) {
    MachineState = 1;
    AbortRequest = 0;
    armed = 1;
  };
  auto transfer = [&](uint8_t& armed, uint8_t kind) {
    OperationKind = kind;
    arm(armed);
  };
  auto online = [&](int command) {
    OnlineCommand = command;
    arm(OnlineArmed);
  };
  switch (code) {
    case opSendVocabulary:
      if (Confirmed("This will overwrite the canned phrases in the Vantrel Rb7.\nDo you want to proceed?") &&
          Confirmed("This will take several minutes and should not be interrupted.\nARE YOU SURE?"))
        transfer(SendArmed, tkVocabulary);
      break;
    case opSendVoices: transfer(SendArmed, tkVoices); break;
    case opSendDatabase:
      BuildDatabaseImage();
      transfer(SendArmed, tkDatabase);
      break;
    case opReceiveVoices: transfer(ReceiveArmed, tkVoices); break;
    case opReceiveDatabase: transfer(ReceiveArmed, tkDatabase); break;
    case opSystemInfo:
      OnlineCommand = 1;
      PageIndex = 0;
      arm(MonitorArmed);
      break;
    case opMonitor:
      OnlineCommand = 0;
      arm(MonitorArmed);
      break;
    case opWriteClock: online(3); break;
    case opReadClock: online(2); break;
    case opReadCellularStatus: online(5); break;
    case opWriteMinMdn: online(4); break;
    case opWirelessStatus: online(6); break;
    case opReadEventLog:
      PageIndex = 0;
      online(7);
      break;
    case opEraseEventLog:
      if (Confirmed("This will erase all logged event records in the Vantrel Rb7.\nDo you want to proceed?") &&
          Confirmed("The logged records will be PERMANENTLY erased.\nARE YOU SURE?"))
        online(8);
      break;
    case opReadDeviceStatus: arm(DeviceStatusArmed); break;
    case opReadFlashStatus: transfer(ReceiveArmed, tkFlashStatus); break;
    default: break;  // nothing armed: the next tick stops the timer
  }
  TimeSliceTimer.SetEnabled(true);
}

void TPgmForm::TimeSliceTimerTimer() {
  if (TickBusy) return;
  TickBusy = 1;
  // The guard is cleared however the step ends, an exception included.
  struct Clear {
    uint8_t& flag;
    ~Clear() { flag = 0; }
  } clear{TickBusy};
  // While the port is still writing the last frame no machine steps: a
  // frame handed over now would be dropped. The deadlines carry on.
  if (PortWriting()) return;
  enum Machine { kNone, kSend, kReceive, kMonitor, kOnline, kDeviceStatus };
  auto first = [this] {
    return SendArmed ? kSend : ReceiveArmed ? kReceive : MonitorArmed ? kMonitor : OnlineArmed ? kOnline
           : DeviceStatusArmed ? kDeviceStatus : kNone;
  };
  const Machine machine = first();
  if (machine == kNone) {
    TimeSliceTimer.SetEnabled(false);
    return;
  }
  auto step = [this, machine] {
    switch (machine) {
      case kSend: RunSend(OperationKind); break;
      case kReceive: RunReceive(OperationKind); break;
      case kMonitor: RunMonitor(); break;
      case kOnline: RunOnlineCommand(); break;
      case kDeviceStatus: RunDeviceStatus(); break;
      default: break;
    }
  };
  // A step that sent a frame ends the tick: its wait begins with the next.
  unitlink::RunOn(MachineState, step, [&] { return first() == machine && !PortWriting(); });
}

bool TPgmForm::PortWriting() const {
  return SerialPortOpen && SerialPort && SerialPort->Sending.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------------------
// The port

void TPgmForm::OpenSerialPort(int port) {
  ReplyTimeout = 1000;
  if (SerialPortOpen) return;
  openedPort_ = Owner().PortToOpen(port);
  if (openedPort_ == 0) return;
  AddLogLine("Opening port COM" + std::to_string(openedPort_));
  link_.SetDevice(platform::ComPortDevicePath(openedPort_), 57600);
  // The outcome shows as the port's report, or as the caller's deadline.
  if (link_.Open()) EnginePortOpen = 1;
}

void TPgmForm::ClosePort(const char* line) {
  if (SerialPortOpen) {
    link_.Close();
    AddLogLine(line);
  }
  EnginePortOpen = 0;
}

void TPgmForm::ClosePortOnExit() { ClosePort("Closing port"); }

void TPgmForm::LinkOpened(unitlink::UnitLink&) {
  SerialPortOpen = 1;
  ReplyReady = 0;
}

void TPgmForm::LinkClosed(unitlink::UnitLink&) {
  SerialPortOpen = 0;
  ReplyReady = 0;
}

void TPgmForm::LinkBytes(unitlink::UnitLink&, const uint8_t* bytes, int length) {
  // Every byte hides a reply not yet taken; the reply is complete at the
  // length its request expects, and never longer.
  ReplyReady = 0;
  if (RxAccum.Gather(bytes, length, [this] { return int(ExpectedReplyLength.load(std::memory_order_acquire)); },
                     g_handover) == unitlink::ReplyAccumulator::Gathered::Reply)
    owner_.ReplyHandedOver();
}

// ---------------------------------------------------------------------------
// Frames

void TPgmForm::SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2) {
  using namespace unitproto;
  std::memset(ReplyBuffer, 0, sizeof ReplyBuffer);
  TxFrame[fbAddress] = 0;
  TxFrame[fbCommand] = command;
  TxFrame[fbArg1] = arg1;
  TxFrame[fbArg2] = arg2;
  TxFrame[fbDataUnits] = 0;
  const UnitCommandInfo* info = EngineRequest(command) ? FindUnitCommand(command) : nullptr;
  ExpectedReplyLength = uint16_t(info ? info->replyLength : 7);
  // Bytes of an earlier, unfinished reply are dropped; a reply handed over
  // before this request is not its reply.
  RxAccum.Reset();
  ReplyReady = 0;
  int units = 0;
  switch (command) {
    case UnitCommand::WriteMinMdn:
    case UnitCommand::SetClock:
      units = 1;
      std::memcpy(TxFrame + fbData, CommandPayload, sizeof CommandPayload);
      break;
    case UnitCommand::WriteDatabaseBlock: {
      units = 8;
      const size_t offset = size_t(arg1 * 256 + arg2) * 1024;
      // A block beyond the image carries zeros rather than bytes past its end.
      if (offset + 1024 <= DatabaseImage.size()) std::memcpy(TxFrame + fbData, DatabaseImage.data() + offset, 1024);
      else std::memset(TxFrame + fbData, 0, 1024);
      break;
    }
    case UnitCommand::WriteVoiceBlock:
      units = 8;
      // The file's last block: 0xFFFF, or 0xFFFE when it is the only one.
      if (BlockIndex == BlockCount - 1) {
        TxFrame[fbArg1] = 0xFF;
        TxFrame[fbArg2] = BlockCount == 1 ? 0xFE : 0xFF;
      }
      std::memcpy(TxFrame + fbData, BlockBuffer, sizeof BlockBuffer);
      break;
    case UnitCommand::WriteVocabularyBlock:
      units = 8;
      std::memcpy(TxFrame + fbData, BlockBuffer, sizeof BlockBuffer);
      break;
    case UnitCommand::EraseEventLog:
      // The unit does not read them: zeros, rather than what the last data
      // frame left in the buffer.
      units = 8;
      std::memset(TxFrame + fbData, 0, 1024);
      break;
    default:
      break;
  }
  TxFrame[fbDataUnits] = uint8_t(units);
  TxLength = uint32_t(kHeaderLength + units * kDataUnitSize + 2);
  AppendCrc(TxFrame, TxLength - 2);
  SendCount += 1;
  // The port drops a frame handed over while it still writes the previous
  // one; the tick steps no machine meanwhile.
  link_.SendFrame(TxFrame, int(TxLength), ExpectedReplyLength);
}

void TPgmForm::Request(uint8_t command, uint8_t arg1, uint8_t arg2) {
  SendFrame(command, arg1, arg2);
  ReplyDeadline = platform::TickMs() + ReplyTimeout;
}

void TPgmForm::TakeReply() {
  // Only the reply's own bytes: the rest of the buffer stays zero.
  const int n = std::clamp(g_handover.Take(ReplyBuffer, sizeof ReplyBuffer), 0, int(sizeof ReplyBuffer));
  std::memset(ReplyBuffer + n, 0, sizeof ReplyBuffer - size_t(n));
}

int TPgmForm::CheckReply(uint8_t request) {
  using namespace unitproto;
  TakeReply();
  if (!EngineRequest(request)) return ReplyBad;
  const int verdict = unitproto::JudgeReply(request, ReplyBuffer);
  // A database block request is answered with a database or a voice block,
  // no other kind.
  if (verdict != ReplyBad && request == UnitCommand::ReadDatabaseBlock &&
      ReplyBuffer[fbCommand] != ReplyCodeOf(UnitCommand::ReadDatabaseBlock) &&
      ReplyBuffer[fbCommand] != ReplyCodeOf(UnitCommand::ReadVoiceBlock))
    return ReplyBad;
  return verdict;
}

bool TPgmForm::DeadlinePassed() const { return platform::TickMs() > ReplyDeadline; }

std::string TPgmForm::RetryText() const {
  return "Target failed to respond: retry attempt #" + std::to_string(SendCount);
}

void TPgmForm::CheckReplyTimeout() {
  if (!DeadlinePassed()) return;
  if (SendCount > kSendsWaitedFor) {
    DetailText.clear();
    MachineState = kFailureEnd;
    CommResult = crCommFailure;
    return;
  }
  LogDetail(RetryText());
  MachineState -= 1;
}

bool TPgmForm::ReplyArrived() const { return ReplyReady.load(std::memory_order_acquire) != 0; }

void TPgmForm::ShowRetry(bool) {
  LogDetail(RetryText());
  CommResult = crCommFailure;
}

void TPgmForm::GoToState(uint32_t state) {
  // The states a give-up leads to: the failure end, and the RUN request of
  // the clock and cellular operations.
  if (state == kFailureEnd || state == osRunModeDelay) CommResult = crCommFailure;
  MachineState = state;
}

int TPgmForm::Await(const unitlink::AwaitRule& rule, const std::function<void(int verdict)>& accepted,
                    const std::function<void()>& onLate) {
  return unitlink::AwaitReply(*this, rule, accepted, onLate);
}

// ---------------------------------------------------------------------------
// Log and displays

void TPgmForm::AddLogLine(const std::string& text) { AppendLogLine(View().LogBox(), text, kLogLimit); }

void TPgmForm::LogStatus(const std::string& text) {
  StatusText = text;
  AddLogLine(text);
}

void TPgmForm::LogDetail(const std::string& text) {
  DetailText = text;
  AddLogLine(text);
}

void TPgmForm::ShowDeviceInfo() {
  ProgramView& view = View();
  view.VersionInfoBox.Clear();
  if (!HardwareInfo || !FirmwareInfo) return;
  view.SerialNoText.Caption = std::to_string(int32_t(HardwareInfo->SerialNumber));
  view.HardwareText.Caption = VersionText(HardwareInfo->HardwareMajor, HardwareInfo->HardwareMinor);
  view.FirmwareText.Caption = VersionText(FirmwareInfo->Data[1], FirmwareInfo->Data[2]);
}

void TPgmForm::ResetMonitorInputGrid() {
  PgmGrid* grid = View().MonitorInputGrid();
  if (!grid) return;
  grid->SetRowCount(13);
  for (int row = 0; row < 12; ++row) grid->SetRowHeight(row, grid->DefaultRowHeight());
}

void TPgmForm::CancelButtonClick() { AbortRequest = 1; }

void TPgmForm::ShowConnected() {
  ViewLabel& label = View().CommLabel;
  label.Caption = "connected";
  label.FontColor = kClWindowText;
  label.Bold = false;
}

void TPgmForm::ShowCommResult() {
  if (CommResult == crReplyAccepted) {
    ShowConnected();
    return;
  }
  ViewLabel& label = View().CommLabel;
  label.Caption = "FAILED";
  label.FontColor = kClRed;
  label.Bold = true;
}

}  // namespace rb7
