#include "vesk/unitcomm/engine/PgmEngine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"

using unitproto::UnitCommand;

std::atomic<uint8_t> ReplyReady{0};
std::atomic<int32_t> MaxSendAttempts{3};
SerialAccumulator RxAccum;
Tserial_event* SerialPort = nullptr;
ConnectionCallbackFn ConnectionCallback = nullptr;
void* ConnectionCallbackOwner = nullptr;
PgmLogList* LogListBox = nullptr;
uint8_t SkipDatabaseLoad = 0;
std::array<std::string, 32> RecentEventLines;
platform::TDateTime EventCutoffDate = 0;
std::string SavedShortDateFormat, SavedLongTimeFormat;

namespace {
// The engine the serial worker reports to.
std::atomic<PgmEngine*> g_engine{nullptr};
// The last complete reply on its way to the UI thread.
unitlink::ReplyHandover g_handover(ReplyReady);

// The state log (empty: off).
std::mutex g_stateLogMutex;
std::function<void(const std::string&)>& StateLog() {
  static std::function<void(const std::string&)> log = [] {
    const char* env = std::getenv("VESK_ENGINE_STATES");
    std::function<void(const std::string&)> f;
    if (env && *env && std::strcmp(env, "0") != 0)
      f = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    return f;
  }();
  return log;
}
}  // namespace

void PgmUnitStartup() {
  if (!SerialPort) SerialPort = new Tserial_event;
}

void PgmUnitShutdown() {
  delete SerialPort;
  SerialPort = nullptr;
}

void SerialEventHandler(Tserial_event* port, int code) {
  PgmEngine* engine = g_engine.load(std::memory_order_acquire);
  if (engine) engine->OnSerialEvent(port, code);
}

void PgmMainWindow::InternetConnectBtnClick() {
  if (InternetConnectCaption() == "Disconnect" && engine_) {
    engine_->CloseInternetConnection();
    ApplyPortSelection();
  }
}

platform::TDateTime PgmClockDialog::MinDate() { return platform::EncodeDate(2000, 1, 1); }
platform::TDateTime PgmClockDialog::MaxDate() {
  return platform::EncodeDate(2099, 12, 31) + platform::EncodeTime(23, 59, 59, 999);
}

// ---------------------------------------------------------------------------
// The modem link

void ModemLink::SendFrame(const uint8_t* frame, int length, int replyLength) {
  if (connected_) replyLength_ = replyLength;
  line_.SendFrame(frame, length, replyLength);
}

void ModemLink::SendText(const std::string& text) {
  line_.SendBytes(reinterpret_cast<const uint8_t*>(text.data()), int(text.size()));
}

unitlink::LinkState ModemLink::State() const {
  if (line_.State() != unitlink::LinkState::Open) return line_.State();
  return connected_ ? unitlink::LinkState::Open : unitlink::LinkState::Opening;
}

// ---------------------------------------------------------------------------
// The engine

PgmEngine::PgmEngine()
    : serialLink_(&SerialPort),
      modemLink_(serialLink_, ModemConnected, ModemReplyLength),
      tcpLink_(ClientSocket1, ClientThread),
      TcpSendRequest(tcpLink_.Handover.SendRequest),
      TcpSent(tcpLink_.Handover.Sent),
      TcpReceiving(tcpLink_.Handover.Receiving),
      TcpFrameLength(tcpLink_.Handover.FrameLength),
      TcpReplyLength(tcpLink_.Handover.ReplyLength) {
  State.SetObserver([this](uint32_t from, uint32_t to) { StateChanged(from, to); });
  defaultMain_.engine_ = this;
  serialLink_.SetListener(this);
  tcpLink_.SetListener(this);
  tcpLink_.OnFailed = [this] {
    PostToUi([this] {
      ShowActivity("Socket failed", true);
      Main().InternetConnectBtnClick();
      // Without a window that closes it, the connection is closed here.
      if (ClientSocket1.Active()) CloseInternetConnection();
    });
  };

  // The two texts are never shown: the machines log them.
  pgmactivity.Visible = false;
  pgmstatus.Visible = false;
  XferLabel.Caption = "Data Transfer Progress";
  XferProgressBar.MaxValue = 255;
  EventSelectBox.Items.AddStrings({"Recent Events", "Read 1 Day", "Read 1 Week", "Read 1 Month", "Read All Events"});
  EventSelectBox.ItemIndex = 0;

  OpenVocabDialog.Request = {platform::FileDialogKind::Open, "", "Vocabulary files (*.bin)|*.bin", "",
                             "VOC40_ulawC.bin", "bin", false};
  OpenVoiceDialog.Request = {platform::FileDialogKind::Open, "",
                             "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*", "", "M7340.msg", "msg", false};
  SaveFileDialog.Request = {platform::FileDialogKind::Save, "", "database (*.dat)|*.dat|all files (*.*)|*.*", "",
                            "", "", true};
  SaveLogDialog.Request.kind = platform::FileDialogKind::Save;

  RunSend = [this](int kind) { SendStep(kind); };
  RunReceive = [this](int kind) { ReceiveStep(kind); };
  RunOnlineCommand = [this] { OnlineCommandStep(); };
  RunCellularState = [this] { CellularStep(); };
  RunModemDial = [this] { ModemDialStep(); };

  TimeSliceTimer.OnTimer = [this] { TimeSliceTimerTimer(); };
  ClientSocket1.OnConnecting = [this] { ClientSocket1Connecting(); };
  ClientSocket1.OnConnect = [this] { ClientSocket1Connect(); };
  ClientSocket1.OnDisconnect = [this] { ClientSocket1Disconnect(); };
  ClientSocket1.OnError = [this](int code) { ClientSocket1Error(code); };
  // The client thread ends while the socket is still valid (it writes a
  // frame handed over just before, so the socket is shut down only after).
  ClientSocket1.BeforeClose = [this] {
    if (ClientThread) {
      ClientThread->Terminate();
      ClientThread->Join();
      ClientSocket1.Shutdown();
      ClientThread.reset();
    }
  };
  g_engine.store(this, std::memory_order_release);
  if (SerialPort) SerialPort->SetHandler(SerialEventHandler);
  TcpSendRequest = 0;
  TcpSent = 0;
  TcpReceiving = 0;
  ModemConnected = 0;
  ModemDialArmed = 0;
  SetCompactLayout();
}

PgmEngine::~PgmEngine() { Shutdown(); }

void PgmEngine::Shutdown() {
  TimeSliceTimer.OnTimer = nullptr;
  TimeSliceTimer.SetEnabled(false);
  if (ClientSocket1.Active()) ClientSocket1.Close();
  ClientSocket1.BeforeClose();
  // The serial worker may be inside this engine's handler: end it first.
  if (SerialPort && g_engine.load() == this) {
    if (SerialPortOpen || ModemPortOpen || SerialPort->HasWorker()) SerialPort->Close();
    SerialPort->SetHandler(nullptr);
  }
  PgmEngine* self = this;
  g_engine.compare_exchange_strong(self, nullptr);
  if (SendFile) std::fclose(SendFile);
  SendFile = nullptr;
  if (ReceiveFile) std::fclose(ReceiveFile);
  ReceiveFile = nullptr;
  if (!TempFileName.empty()) std::remove(TempFileName.c_str());
  TempFileName.clear();
}

void PgmEngine::SetCompactLayout() {
  SetFormHeight(116);
  SaveBtn.Visible = false;
  StartBtn.Visible = false;
  EventSelectBox.Visible = false;
  EventLogMemo.Visible = false;
}

void PgmEngine::SetEventLogLayout() {
  SetFormHeight(358);
  SaveBtn.Visible = true;
  StartBtn.Visible = true;
  EventSelectBox.Visible = true;
  EventLogMemo.Visible = true;
  EventLogMemo.Lines.Clear();
}

void PgmEngine::SetConnectionCallback(ConnectionCallbackFn callback, void* owner) {
  connectionCallback_ = callback;
  connectionOwner_ = owner;
  ConnectionCallback = callback;
  ConnectionCallbackOwner = owner;
}

void PgmEngine::SetLogListBox(PgmLogList* list) {
  logList_ = list ? list : &defaultLog_;
  LogListBox = list;
}

void PgmEngine::SetMainWindow(PgmMainWindow* main) {
  main_ = main ? main : &defaultMain_;
  main_->engine_ = this;
}

// ---------------------------------------------------------------------------
// The machines' state

void PgmEngine::SetStateLog(std::function<void(const std::string& line)> log) {
  std::lock_guard<std::mutex> lock(g_stateLogMutex);
  StateLog() = std::move(log);
}

void PgmEngine::LogStateChange(const std::string& machine, uint32_t from, uint32_t to) {
  std::lock_guard<std::mutex> lock(g_stateLogMutex);
  const auto& log = StateLog();
  if (log) log(machine + ": " + std::to_string(from) + " -> " + std::to_string(to));
}

void PgmEngine::StateChanged(uint32_t from, uint32_t to) { LogStateChange(*running_ ? running_ : "engine", from, to); }

int PgmEngine::AwaitReply(const AwaitRule& rule, const std::function<void(int verdict)>& accepted,
                          const std::function<void()>& onLate) {
  return unitlink::AwaitReply(*this, rule, accepted, onLate);
}

bool PgmEngine::ReplyArrived() const { return ReplyReady.load(std::memory_order_acquire) != 0; }

void PgmEngine::ShowRetry(bool onActivityLine) {
  if (onActivityLine) ShowActivity(RetryText(), true);
  else ShowStatus(RetryText(), true);
}

int PgmEngine::SendLimit() const { return MaxSendAttempts; }

// ---------------------------------------------------------------------------
// Operations

void PgmEngine::StartOperation(int code) {
  SendArmed = 0;
  ReceiveArmed = 0;
  OnlineArmed = 0;
  StartBtn.Visible = false;
  CloseBtn.Visible = true;
  auto confirm = [](const char* text) {
    return platform::MessageBox("Warning", text, platform::MsgIcon::Warning, platform::mbYesNo) == platform::mrYes;
  };
  // Arms one machine at its first state.
  auto arm = [this](uint8_t& armed) {
    State = 1;
    armed = 1;
  };
  auto armSend = [&](uint8_t kind) { TransferKind = kind; arm(SendArmed); };
  auto armReceive = [&](uint8_t kind) { TransferKind = kind; arm(ReceiveArmed); };
  auto armMonitor = [&](uint32_t oc) { OnlineCommandCode = oc; arm(MonitorArmed); };
  auto armOnline = [&](uint32_t oc) { OnlineCommandCode = oc; arm(OnlineArmed); };
  switch (code) {
    case opSendVocabulary:
      CloseBtn.Caption = "Cancel";
      if (confirm("This will overwrite the canned phrases in the Vantrel VESK.\nDo you want to proceed?") &&
          confirm("This will take several minutes and should not be interrupted.\nARE YOU SURE?"))
        armSend(2);
      break;
    case opSendVoice:
      CloseBtn.Caption = "Cancel";
      armSend(1);
      break;
    case opSendDatabase:
      CloseBtn.Caption = "Cancel";
      BuildDatabaseImage();
      armSend(0);
      break;
    case opReceiveVoice:
      CloseBtn.Caption = "Cancel";
      armReceive(1);
      break;
    case opReceiveDatabase:
      CloseBtn.Caption = "Cancel";
      armReceive(0);
      break;
    case opSystemInformation:
      CloseBtn.Caption = "Cancel";
      Main().SelectMonitorBlock(0);
      armMonitor(ocSystemInformation);
      break;
    case opMonitor: armMonitor(ocMonitor); break;
    case opWriteClock: armOnline(ocWriteClock); break;
    case opReadClock: armOnline(ocReadClock); break;
    case opNextCellularStatus: armOnline(ocNextCellularStatus); break;
    case opWriteMinMdn: armOnline(ocWriteMinMdn); break;
    case opCellularStatus: armOnline(ocCellularStatus); break;
    case opReadEventLog:
      CloseBtn.Caption = "Close";
      StartBtn.Caption = "Start";
      armOnline(ocReadEventLog);
      break;
    case opEraseEventLog:
      if (confirm("This will erase all logged event records in the Vantrel VESK.\nDo you want to proceed?") &&
          confirm("The logged records will be PERMANENTLY erased.\nARE YOU SURE?"))
        armOnline(ocEraseEventLog);
      break;
    case opReadDiagnostics:
      CloseBtn.Caption = "Cancel";
      OnlineCommandCode = ocReadDiagnostics;
      armReceive(6);
      break;
    case opReadFlashStatus: armReceive(7); break;
    default: break;  // nothing armed: the first tick closes the form again
  }
  TimeSliceTimer.SetEnabled(true);
}

void PgmEngine::TimeSliceTimerTimer() {
  if (InTick) return;
  InTick = 1;
  // The guard is cleared however the step ends, an exception included.
  struct Clear {
    uint8_t& flag;
    const char*& running;
    ~Clear() {
      flag = 0;
      running = "";
    }
  } clear{InTick, running_};
  ProcessWorkerEvents();
  // The first armed machine runs; a step that moved it on lets the next
  // state run within the same tick.
  enum Machine { kNone, kSend, kReceive, kMonitor, kOnline, kDial };
  auto first = [this] {
    return SendArmed ? kSend : ReceiveArmed ? kReceive : MonitorArmed ? kMonitor : OnlineArmed ? kOnline
           : ModemDialArmed ? kDial : kNone;
  };
  const Machine machine = first();
  if (machine == kNone) {
    // Nothing armed: the operation is over and the form goes away (which
    // ends its modal display).
    TimeSliceTimer.SetEnabled(false);
    OperationEnded();
    return;
  }
  static const char* const kNames[] = {"", "send", "receive", "monitor", "online", "dial"};
  running_ = kNames[machine];
  auto step = [this, machine] {
    switch (machine) {
      case kSend: if (RunSend) RunSend(int(TransferKind)); break;
      case kReceive: if (RunReceive) RunReceive(int(TransferKind)); break;
      case kMonitor: if (RunMonitor) RunMonitor(); break;
      case kOnline: if (RunOnlineCommand) RunOnlineCommand(); break;
      case kDial: if (RunModemDial) RunModemDial(); break;
      default: break;
    }
  };
  unitlink::RunOn(State, step, [&] {
    // Whatever a worker handed over meanwhile (the port closing) is taken
    // before the next state, as a new tick would.
    ProcessWorkerEvents();
    return first() == machine;
  });
}

void PgmEngine::PostToUi(std::function<void()> action) {
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_.push_back(std::move(action));
  }
  // Also run them when no tick is due (no operation running).
  WakeUi(false);
}

void PgmEngine::ProcessWorkerEvents() {
  for (;;) {
    std::function<void()> action;
    {
      std::lock_guard<std::mutex> lock(eventsMutex_);
      if (events_.empty()) return;
      action = std::move(events_.front());
      events_.pop_front();
    }
    action();
  }
}

// ---------------------------------------------------------------------------
// Texts and log

void PgmEngine::ShowActivity(const std::string& text, bool log) {
  pgmactivity.Caption = text;
  if (log) AddLogLine(text);
}

void PgmEngine::ShowStatus(const std::string& text, bool log) {
  pgmstatus.Caption = text;
  if (log) AddLogLine(text);
}

std::string PgmEngine::RetryText() const {
  return "Target failed to respond: retry attempt #" + std::to_string(SendCount);
}

void PgmEngine::AddLogLine(const std::string& text) { AppendLogLine(*logList_, text, kLogLimit); }

bool PgmEngine::FindText(const char* text, int n, const uint8_t* buffer) {
  return unitlink::FindText(text, n, buffer);
}

void PgmEngine::ClearBuffer(int n, uint8_t* buffer) {
  if (buffer && n > 0) std::memset(buffer, 0, size_t(n));
}

// ---------------------------------------------------------------------------
// Frames

void PgmEngine::SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2) {
  using namespace unitproto;
  RxAccum.Reset();
  TxFrame[fbAddress] = 0;
  TxFrame[fbCommand] = command;
  TxFrame[fbArg1] = arg1;
  TxFrame[fbArg2] = arg2;
  TxFrame[fbDataUnits] = 0;
  FrameLength = 7;
  const UnitCommandInfo* info = FindUnitCommand(command);
  ReplyLength = uint16_t(info ? info->replyLength : 7);
  auto data = [this](int units, const uint8_t* from) {
    TxFrame[fbDataUnits] = uint8_t(units);
    size_t n = size_t(units) * kDataUnitSize;
    if (from) std::memcpy(TxFrame + fbData, from, n);
    FrameLength = uint32_t(kHeaderLength + n + 2);
  };
  switch (command) {
    case UnitCommand::WriteMinMdn:
    case UnitCommand::SetClock:
      data(1, CommandText);
      break;
    case UnitCommand::WriteDatabaseBlock: {
      size_t offset = size_t(arg1 * 256 + arg2) * 1024;
      // A block beyond the image carries zeros rather than bytes past its end.
      if (offset + 1024 <= size_t(DatabaseImageSize)) data(8, DatabaseImage + offset);
      else {
        std::memset(TxFrame + fbData, 0, 1024);
        data(8, nullptr);
      }
      break;
    }
    case UnitCommand::WriteVoiceBlock:
      if (BlockCount == BlockIndex + 1) {
        TxFrame[fbArg1] = 0xFF;
        TxFrame[fbArg2] = 0xFF;
      }
      data(8, BlockData);
      break;
    case UnitCommand::WriteVocabularyBlock:
    case UnitCommand::WriteFirmwareBlock:
      data(8, BlockData);
      break;
    case UnitCommand::EraseEventLog:
      data(8, nullptr);  // the data the buffer holds; its content carries no meaning
      break;
    default:
      break;
  }
  AppendCrc(TxFrame, FrameLength - 2);
  SendCount += 1;
  // The link in use takes the frame and says how many sends are waited for.
  unitlink::UnitLink& link = ActiveLink();
  link.SendFrame(TxFrame, int(FrameLength), ReplyLength.load());
  MaxSendAttempts = link.SendAttempts();
}

void PgmEngine::SendRequest(uint8_t command, uint8_t arg1, uint8_t arg2) {
  SendFrame(command, arg1, arg2);
  Deadline = platform::TickMs() + ReplyTimeout;
}

void PgmEngine::StoreHardwareRecords() {
  const uint8_t* data = RxFrame + unitproto::fbData;
  for (int i = 0; i < ModuleSlotCount; ++i) {
    if (!HardwareInfo[i]) continue;
    const uint8_t* r = data + 8 * i;
    HardwareConfig& hw = *HardwareInfo[i];
    hw.ModuleType = r[0];
    hw.HardwareVersionMajor = r[1];
    hw.HardwareVersionMinor = r[2];
    hw.SerialNumber = uint32_t(r[3]) << 24 | uint32_t(r[4]) << 16 | uint32_t(r[5]) << 8 | r[6];
    hw.Extra = r[7];
  }
}

void PgmEngine::StoreFirmwareRecords(bool keepErrorTexts) {
  const uint8_t* data = RxFrame + unitproto::fbData;
  for (int i = 0; i < ModuleSlotCount; ++i) {
    if (!FirmwareInfo[i]) continue;
    std::memcpy(FirmwareInfo[i]->Bytes, data + 8 * i, 8);
    FirmwareInfo[i]->StatusText.clear();
    if (!keepErrorTexts) FirmwareInfo[i]->ErrorText.clear();
  }
}

int PgmEngine::MainFirmwareVersion() {
  return FirmwareInfo[0] ? FirmwareInfo[0]->Bytes[1] * 100 + FirmwareInfo[0]->Bytes[2] : 0;
}

void PgmEngine::HandOverReply(const uint8_t* bytes, int length) {
  g_handover.HandOver(bytes, length);
  // The waiting machine looks at the reply now, not on the next tick.
  WakeUi(true);
}

void PgmEngine::TakeReply() { g_handover.Take(RxFrame, sizeof RxFrame); }

int PgmEngine::CheckReply(uint8_t request) {
  TakeReply();
  return unitproto::JudgeReply(request, RxFrame);
}

bool PgmEngine::DeadlinePassed() const { return platform::TickMs() > Deadline; }

bool PgmEngine::CheckReplyTimeout() {
  if (!DeadlinePassed()) return false;
  if (ModemInUse || SendCount > MaxSendAttempts) {
    pgmstatus.Caption.clear();
    State = SendState::Closing;  // 100 in every machine
    return true;
  }
  ShowStatus(RetryText(), true);
  State -= 1;
  return true;
}

// ---------------------------------------------------------------------------
// The links' reports (on the worker threads)

void PgmEngine::OnSerialEvent(Tserial_event* port, int code) { serialLink_.PortEvent(port, code); }

void PgmEngine::LinkOpened(unitlink::UnitLink&) {
  if (ModemInUse) ModemPortOpen = 1;
  else SerialPortOpen = 1;
}

void PgmEngine::LinkClosed(unitlink::UnitLink& link) {
  if (&link != &serialLink_) return;
  // The machines' state and the screen belong to the UI thread; the event
  // is queued before the flags drop, so whoever sees the port closed finds
  // the event waiting.
  PostToUi([this] { SerialClosedOnUi(); });
  if (ModemInUse) ModemConnected = 0;
  ModemPortOpen = 0;
  SerialPortOpen = 0;
}

void PgmEngine::LinkFrameSent(unitlink::UnitLink& link) {
  if (&link == &serialLink_) TxDone = 1;
}

void PgmEngine::LinkBytes(unitlink::UnitLink& link, const uint8_t* bytes, int length) {
  if (link.DeliversWholeReplies()) {
    HandOverReply(bytes, length);
    return;
  }
  uint8_t chunk[Tserial_event::kRxBufferSize];
  const int n = std::min<int>(length, int(sizeof chunk));
  std::memcpy(chunk, bytes, size_t(std::max(0, n)));
  RxQuietUntil = platform::TickMs() + 50;
  ReplyReady = 0;
  const bool modem = ModemInUse != 0;
  const bool connected = ModemConnected != 0;
  // Modem answers are handled as text.
  if (modem && !connected)
    for (int i = 0; i < n; ++i)
      if (chunk[i] < 0x20 || chunk[i] > 0x7E) chunk[i] = ' ';
  // The reply is complete at its length; over the modem only once the line
  // is up and a reply is awaited.
  auto want = [&] { return modem ? (connected ? int(ModemReplyLength) : 0) : int(ReplyLength); };
  switch (RxAccum.Gather(chunk, n, want, g_handover)) {
    case SerialAccumulator::Gathered::Overflow:
      return;  // what gathered so far is lost
    case SerialAccumulator::Gathered::Reply:
      // A unit that answers postpones the next USB port scan.
      if (!modem) MainForm->UsbCheckCountdown = 60;
      if (modem) ModemTextReady = 1;
      WakeUi(true);
      return;
    case SerialAccumulator::Gathered::More:
      if (modem) ModemTextReady = 1;
      return;
  }
}

void PgmEngine::SerialClosedOnUi() {
  if (ModemInUse) {
    ModemConnected = 0;
    ModemDialArmed = 0;
    ShowActivity("Modem Disconnected.", true);
    pgmactivity.Caption.clear();
    State = 0;  // the running machine ends
    SendCount = 0;
    if (connectionCallback_) connectionCallback_(connectionOwner_, csModemDisconnected);
  } else if (ModemDialArmed) {
    State = DialState::PortClosed;
  }
}

// ---------------------------------------------------------------------------
// Connections

unitlink::UnitLink& PgmEngine::ActiveLink() {
  if (tcpLink_.State() == unitlink::LinkState::Open) return tcpLink_;
  if (ModemConnected) return modemLink_;
  return serialLink_;
}

int PgmEngine::UnitComPort() const {
  return MainForm->UsbLineListed ? MainForm->UsbComPort : MainForm->SerialPortNumber;
}

bool PgmEngine::ConnectionUp() const {
  return tcpLink_.State() == unitlink::LinkState::Open || ModemConnected || SerialPortOpen;
}

void PgmEngine::OpenConnection() {
  if (tcpLink_.State() == unitlink::LinkState::Open) {
    ReplyTimeout = 1000;
  } else if (ModemConnected) {
    ReplyTimeout = 10000;
  } else {
    ReplyTimeout = 3000;
    if (!SerialPortOpen) {
      if (MainForm->SerialPortNumber == kPortChoiceInternet) {
        ShowActivity("Opening socket", true);
        OpenInternetConnection();
      } else {
        int n = UnitComPort();
        ShowActivity("Opening comm port " + std::to_string(n), true);
        serialLink_.SetDevice(platform::ComPortDevicePath(n), 57600);
        serialLink_.Open();
      }
    }
  }
}

void PgmEngine::CloseConnection() {
  if (SerialPortOpen) serialLink_.Close();
  else if (tcpLink_.State() == unitlink::LinkState::Open) CloseInternetConnection();
}

void PgmEngine::BeginOpening() {
  OpenConnection();
  pgmstatus.Caption.clear();
  SendCount = 0;
  Deadline = platform::TickMs() + ReplyTimeout;
}

void PgmEngine::AwaitConnection(uint32_t next, uint32_t failed) {
  if (ConnectionUp()) {
    State = next;
  } else if (DeadlinePassed()) {
    if (MainForm->SerialPortNumber < kPortChoiceInternet)
      ShowActivity("Error opening comm port " + std::to_string(MainForm->SerialPortNumber), true);
    State = failed;
  }
}

void PgmEngine::ConnectionStates(uint32_t next, uint32_t failed) {
  if (State == SendState::Opening) {
    BeginOpening();
    State = SendState::AwaitOpen;
  } else {
    AwaitConnection(next, failed);
  }
}

void PgmEngine::CommunicationsFailure() {
  ShowStatus("Check the connections to the unit.", false);
  ShowActivity("Communications failure.", true);
  SendCount = 0;
  State = SendState::Closing;  // 100 in every machine
  XferProgressBar.Visible = false;
  XferLabel.Visible = false;
  pgmstatus.Visible = false;
}

bool PgmEngine::MainModuleFound() {
  int type = HardwareInfo[0] ? HardwareInfo[0]->ModuleType : 0;
  if (type == 16) return true;
  platform::MessageBox("Read Device Type", "Invalid device found.\nExpected Vantrel Vesk, model M7356.",
                       platform::MsgIcon::Error, platform::mbOK);
  ShowActivity("Received invalid hardware configuration: 0x" + platform::IntToHex(type, 2), true);
  return false;
}

bool PgmEngine::ConfirmMainModuleVersion(const char* aboveText) {
  int v = MainFirmwareVersion();
  std::string warning;
  if (v < 102) warning = "Incompatible M1 module.  Updates are available for the hardware.";
  else if (v > 299) warning = aboveText;
  if (warning.empty()) return true;
  ShowActivity(warning, true);
  return platform::MessageBox("Update Required",
                              warning +
                                  "\nPress CANCEL to stop or \nPress OK (not recommended) to ignore this warning and "
                                  "proceed.",
                              platform::MsgIcon::Error, platform::mbOKCancel) == platform::mrOk;
}

void PgmEngine::ConfigurationReadStep(bool receive) {
  using namespace SendState;  // the receive machine numbers these states alike
  const uint8_t hardwareRequest = UnitCommand::ReadHardwareConfig;
  const uint8_t firmwareRequest = UnitCommand::ReadFirmwareConfig;
  auto counter = [this] { return std::to_string(RxFrame[unitproto::fbArg1] * 256 + RxFrame[unitproto::fbArg2]); };
  switch (State) {
    case RequestHardware:
      ShowActivity("Requesting hardware versions.", true);
      SendRequest(hardwareRequest);
      State = AwaitHardware;
      return;
    case RequestFirmware:
      ShowActivity("Requesting firmware versions.", true);
      SendRequest(firmwareRequest);
      State = AwaitFirmware;
      return;
    case AwaitHardware:
    case AwaitFirmware:
      break;
    default:
      return;
  }
  const bool hardware = State == AwaitHardware;
  AwaitReply(
      AwaitRule::Resending(hardware ? hardwareRequest : firmwareRequest, hardware ? RequestHardware : RequestFirmware,
                           Failed)
          .LastBlockIsBad(),
      [&](int) {
        if (hardware) {
          if (receive) Main().SetCountBad(counter());
          StoreHardwareRecords();
          if (MainModuleFound()) {
            ShowStatus("Received hardware configuration", true);
            SendCount = 0;
            State = RequestFirmware;
          } else {
            State = Closing;
          }
          return;
        }
        if (receive) Main().SetCountGarbage(counter());
        // The send machine empties only the status texts.
        StoreFirmwareRecords(!receive);
        ShowStatus("Received firmware configuration", receive);
        SendCount = 0;
        State = ConfigurationRead;
        if (HardwareInfo[0] && FirmwareInfo[0] && HardwareInfo[0]->ModuleType != 0 && FirmwareInfo[0]->Bytes[0] != 0) {
          SetModuleGrid();
          FillModuleGrid();
          SetModuleRowHeights();
        }
      },
      [this] { ShowStatus(RetryText(), true); });
}

void PgmEngine::ClearMainModuleType() {
  if (HardwareInfo[0]) HardwareInfo[0]->ModuleType = 0;
  if (FirmwareInfo[0]) FirmwareInfo[0]->Bytes[0] = 0;
}

void PgmEngine::CloseModemPort() {
  if (SerialPortOpen || ModemPortOpen) serialLink_.Close();
}

void PgmEngine::ClosePortOnExit() { CloseModemPort(); }

void PgmEngine::SuspendThread(TClientThread* thread) {
  if (thread) thread->SetPaused(true);
}

void PgmEngine::ResumeThread(TClientThread* thread) {
  if (thread) thread->SetPaused(false);
}

void PgmEngine::StartModemDial() {
  State = DialState::OpenPort;
  ModemDialArmed = 1;
  TimeSliceTimer.SetEnabled(true);
}

void PgmEngine::OpenInternetConnection() {
  Main().SetInternetConnectCaption("Disconnect");
  Main().TrimInternetAddress();
  ClientSocket1.Address = MainForm->InternetAddress;
  if (!tcpLink_.Open()) {
    ShowActivity("Connection failed.", true);
    CloseInternetConnection();
    Main().ApplyPortSelection();
  }
}

void PgmEngine::CloseInternetConnection() {
  Main().SetInternetConnectCaption("Connect");
  if (tcpLink_.State() == unitlink::LinkState::Open) {
    ShowActivity("Closing the connection...", true);
    tcpLink_.Close();
  } else {
    // A thread that ended by itself is joined here.
    ClientSocket1.BeforeClose();
    if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpClosed);
  }
}

void PgmEngine::ClientSocket1Connecting() { ShowActivity("Connecting to the device", true); }

void PgmEngine::ClientSocket1Connect() {
  ShowActivity("Connection with...", true);
  ShowActivity(ClientSocket1.Address, true);
  ShowActivity("Established", true);
  TcpSendRequest = 0;
  TcpReceiving = 0;
  TcpSent = 0;
  ClientThread = std::make_unique<TClientThread>(tcpLink_, ClientSocket1);
  if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpUp);
}

void PgmEngine::ClientSocket1Disconnect() {
  ShowActivity("Connection closed.", true);
  if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpClosed);
}

void PgmEngine::ClientSocket1Error(int code) {
  logList_->Add("Connection error " + std::to_string(code) + " occurred.");
  if (logList_->Count() > kLogLimit) logList_->Delete(0);
}

// ---------------------------------------------------------------------------
// Buttons and form events

void PgmEngine::CloseBtnClick() {
  AbortRequest = 1;
  // Also from code (the monitor stops this way): the modal display ends.
  EndModalDisplay();
}

void PgmEngine::StartBtnClick() {
  if (StartBtn.Caption == "Start") BeginEventLogRead();
  else StopRequest = 1;
}

void PgmEngine::FormActivate() {
  StartBtn.Caption = "Start";
  SaveBtn.Enabled = true;
  CloseBtn.Enabled = true;
}

void PgmEngine::FormClose() {
  StopRequest = 1;
  AbortRequest = 1;
}

void PgmEngine::SaveBtnClick() {
  std::optional<std::string> chosen = ChooseEventLogFile(SaveLogDialog, MainForm->EventLogPath);
  if (!chosen) return;
  EventLogMemo.PlainText = true;
  const bool save = platform::OverwriteConfirmed("Save As...", *chosen);
  // The plain text of the lines, written safely.
  if (save && !platform::WriteFileAtomically(*chosen, EventLogMemo.Lines.Text()))
    platform::MessageBox("Save As...", "Cannot write " + *chosen, platform::MsgIcon::Error, platform::mbOK);
  size_t slash = chosen->find_last_of('/');
  MainForm->EventLogPath = slash == std::string::npos ? std::string() : chosen->substr(0, slash);
  EventLogMemo.PlainText = false;
}

// ---------------------------------------------------------------------------
// Module and monitor grids

namespace {
std::string ModuleTypeName(int type) {
  switch (type) {
    case 16: return " M1";
    case 48: return " T1";
    case 64: return " D1";
    case 80: return " A1";
    case 128: return " P1";
    case 129: return " P2";
    case 144: return " B1";
    default:
      if (type >= 32 && type <= 40) return " W" + std::to_string(type - 31);
      return " --";
  }
}

std::string VersionText(int major, int minor) {
  return " " + std::to_string(major) + "." + (minor < 10 ? "0" : "") + std::to_string(minor);
}

// Lines of a slot text as the row height counts them: a text longer than one
// character is one line, and each further line feed at position 2 or later
// adds one.
int TextLines(const std::string& text) {
  if (text.size() <= 1) return 0;
  int lines = 1;
  for (size_t i = 2; i < text.size(); ++i)
    if (text[i] == '\n') ++lines;
  return lines;
}
}  // namespace

void PgmEngine::SetMonitorGrid() {
  Main().SetSerialResultsCaption("Monitored Data from VESK Modules");
  PgmGrid* g = Main().MonitorData();
  MonitorRowCol = 0;
  MonitorRefCol = 0;
  MonitorNameCol = 1;
  MonitorTypeCol = 2;
  MonitorValueCol = 3;
  StatusCol = 4;
  if (!g) return;
  g->SetRowCount(17);
  for (int r = 0; r < 17; ++r) g->SetRowHeight(r, g->DefaultRowHeight());
  static const char* heads[] = {" Ref", " Name", " Type", " Value", " Status"};
  static const int widths[] = {32, 128, 128, 80, 1000};
  g->SetColCount(5);
  for (int c = 0; c < 5; ++c) {
    g->SetColWidth(c, widths[c]);
    g->SetCell(c, 0, heads[c]);
  }
}

void PgmEngine::SetModuleGrid() {
  Main().SetSerialResultsCaption("Connected Modules");
  PgmGrid* g = Main().MonitorData();
  StatusCol = 5;
  if (!g) return;
  g->SetRowCount(17);
  for (int r = 0; r < 17; ++r) g->SetRowHeight(r, g->DefaultRowHeight());
  static const char* heads[] = {" Addr", " Type", " Serial No.", " Hardware", " Firmware", " Status"};
  static const int widths[] = {32, 40, 60, 60, 60, 1000};
  g->SetColCount(6);
  for (int c = 0; c < 6; ++c) {
    g->SetColWidth(c, widths[c]);
    g->SetCell(c, 0, heads[c]);
  }
}

void PgmEngine::FillModuleGrid() {
  PgmGrid* g = Main().MonitorData();
  if (!g) return;
  for (int i = 0; i < 16; ++i) {
    if (!HardwareInfo[i] || !FirmwareInfo[i]) continue;
    const HardwareConfig& hw = *HardwareInfo[i];
    const FirmwareConfig& fw = *FirmwareInfo[i];
    int row = i + 1;
    g->SetCell(0, row, " " + std::to_string(i));
    g->SetCell(1, row, ModuleTypeName(fw.Bytes[0]));
    if (fw.Bytes[0] == 0) {
      g->SetCell(2, row, " ");
      g->SetCell(3, row, " ");
      g->SetCell(4, row, " ");
    } else {
      char serial[16];
      std::snprintf(serial, sizeof serial, "%07u", unsigned(hw.SerialNumber));
      g->SetCell(2, row, std::string(" ") + serial);
      g->SetCell(3, row, VersionText(hw.HardwareVersionMajor, hw.HardwareVersionMinor));
      g->SetCell(4, row, VersionText(fw.Bytes[1], fw.Bytes[2]));
    }
    g->SetCell(5, row, "");
  }
}

void PgmEngine::SetModuleRowHeights() {
  PgmGrid* g = Main().MonitorData();
  if (!g) return;
  for (int i = 0; i < 16; ++i) {
    if (!FirmwareInfo[i]) continue;
    const FirmwareConfig& fw = *FirmwareInfo[i];
    int lines = std::min(10, TextLines(fw.ErrorText) + TextLines(fw.StatusText));
    if (lines == 0) lines = 1;
    g->SetRowHeight(i + 1, g->DefaultRowHeight() * lines);
    g->SetCell(StatusCol, i + 1, fw.StatusText);
  }
}
