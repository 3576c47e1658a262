#include "vesk/unitcomm/Pgm.h"

#include <QMetaObject>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/vcl/Placement.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"

using unitproto::UnitCommand;

std::atomic<uint8_t> ReplyReady{0};
std::atomic<int32_t> MaxSendAttempts{3};
SerialAccumulator RxAccum;
TPgmForm* PgmForm = nullptr;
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
std::atomic<TPgmForm*> g_engine{nullptr};

constexpr uint8_t Cmd(UnitCommand c) { return uint8_t(c); }
}  // namespace

std::string LongTimeText() { return platform::FormatDateTime(platform::LongTimeFormat(), platform::Now()); }

void PgmUnitStartup() {
  if (!SerialPort) SerialPort = new Tserial_event;
}

void PgmUnitShutdown() {
  delete SerialPort;
  SerialPort = nullptr;
}

void SerialEventHandler(Tserial_event* port, int code) {
  TPgmForm* engine = g_engine.load(std::memory_order_acquire);
  if (engine) engine->OnSerialEvent(port, code);
}

void PgmMainWindow::InternetConnectBtnClick() {
  if (InternetConnectCaption() == "Disconnect" && PgmForm) {
    PgmForm->CloseInternetConnection();
    ApplyPortSelection();
  }
}

// ---------------------------------------------------------------------------
// Receive accumulation

int SerialAccumulator::Length() const {
  std::lock_guard<std::mutex> lock(m_);
  return length_;
}

void SerialAccumulator::Empty() {
  std::lock_guard<std::mutex> lock(m_);
  std::memset(buf_, 0, 1031);
  length_ = 0;
}

void SerialAccumulator::Reset() {
  std::lock_guard<std::mutex> lock(m_);
  length_ = 0;
}

std::vector<uint8_t> SerialAccumulator::Bytes() const {
  std::lock_guard<std::mutex> lock(m_);
  return std::vector<uint8_t>(buf_, buf_ + length_);
}

bool SerialAccumulator::Contains(const char* text) const {
  std::lock_guard<std::mutex> lock(m_);
  return TPgmForm::FindText(text, length_, buf_);
}

// ---------------------------------------------------------------------------
// Form

TPgmForm::TPgmForm(QWidget* owner)
    : vcl::TForm(owner, "PgmForm"),
      Panel1(new vcl::TPanel(this, "Panel1")),
      pgmactivity(new vcl::TLabel(this, "pgmactivity")),
      pgmstatus(new vcl::TLabel(this, "pgmstatus")),
      XferLabel(new vcl::TLabel(Panel1, "XferLabel", "Data Transfer Progress")),
      XferProgressBar(new vcl::TCGauge(Panel1, "XferProgressBar")),
      EventSelectBox(new vcl::TComboBox(Panel1, "EventSelectBox")),
      StartBtn(new vcl::TButton(Panel1, "StartBtn", "&Start")),
      SaveBtn(new vcl::TButton(Panel1, "SaveBtn", "&Save")),
      CloseBtn(new vcl::TButton(Panel1, "CloseBtn", "&Close")),
      EventLogMemo(new vcl::TRichEdit(this, "EventLogMemo")),
      TimeSliceTimer(new vcl::TTimer(this, "TimeSliceTimer")) {
  SetCaption("Log File Viewer");
  setFixedWidth(524);
  setMinimumHeight(108);
  resize(524, 427);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);

  // The two texts are never shown: the machines log them.
  pgmactivity.Visible = false;
  pgmstatus.Visible = false;
  pgmstatus.Control->Font().SetColor(vcl::clRed);
  XferProgressBar.MaxValue = 255;
  XferProgressBar.Control->Font().SetStyle(vcl::fsBold);
  EventSelectBox.Items.AddStrings({"Recent Events", "Read 1 Day", "Read 1 Week", "Read 1 Month", "Read All Events"});
  EventSelectBox.ItemIndex = 0;
  CloseBtn.Control->SetModalResult(platform::mrCancel);
  CloseBtn.Control->SetCancel(true);
  EventLogMemo.Control->Font().SetName("Courier New");
  EventLogMemo.Control->SetScrollBars(vcl::ssBoth);
  EventLogMemo.Control->setLineWrapMode(QTextEdit::NoWrap);
  EventLogMemo.Control->SetReadOnly(true);

  Panel1->setFixedHeight(80);
  auto* top = new QHBoxLayout(Panel1);
  auto* progress = new QVBoxLayout;
  progress->addWidget(XferLabel.Control);
  progress->addWidget(XferProgressBar.Control);
  top->addLayout(progress, 1);
  top->addWidget(EventSelectBox.Control);
  top->addWidget(StartBtn.Control);
  top->addWidget(SaveBtn.Control);
  top->addWidget(CloseBtn.Control);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(EventLogMemo.Control, 1);

  OpenVocabDialog.Request = {platform::FileDialogKind::Open, "", "Vocabulary files (*.bin)|*.bin", "",
                             "VOC40_ulawC.bin", "bin", false};
  OpenVoiceDialog.Request = {platform::FileDialogKind::Open, "",
                             "Voice Message files (*.msg)|*.msg|all files (*.*)|*.*", "", "M7340.msg", "msg", false};
  SaveFileDialog.Request = {platform::FileDialogKind::Save, "", "database (*.dat)|*.dat|all files (*.*)|*.*", "",
                            "", "", true};
  SaveLogDialog.Request.kind = platform::FileDialogKind::Save;

  StartBtn.Control->OnClick = [this](vcl::TObject*) { StartBtnClick(); };
  SaveBtn.Control->OnClick = [this](vcl::TObject*) { SaveBtnClick(); };
  CloseBtn.Control->OnClick = [this](vcl::TObject*) { CloseBtnClick(); };
  vcl::CentreOnOwnerWhenShown(this);  // on the main window, which owns it
  OnActivate = [this](vcl::TObject*) { FormActivate(); };
  OnDeactivate = [this](vcl::TObject*) { FormDeactivate(); };
  OnClose = [this](vcl::TObject*, vcl::TCloseAction&) { FormClose(); };

  RunSend = [this](int kind) { SendStep(kind); };
  RunReceive = [this](int kind) { ReceiveStep(kind); };
  RunOnlineCommand = [this] { OnlineCommandStep(); };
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
  PgmForm = this;
  g_engine.store(this, std::memory_order_release);
  if (SerialPort) SerialPort->SetHandler(SerialEventHandler);
  TcpSendRequest = 0;
  TcpSent = 0;
  TcpReceiving = 0;
  ModemConnected = 0;
  ModemDialArmed = 0;
  SetCompactLayout();
}

TPgmForm::~TPgmForm() {
  TimeSliceTimer.OnTimer = nullptr;
  TimeSliceTimer.SetEnabled(false);
  if (ClientSocket1.Active()) ClientSocket1.Close();
  ClientSocket1.BeforeClose();
  // The serial worker may be inside this engine's handler: end it first.
  if (SerialPort && g_engine.load() == this) {
    if (SerialPortOpen || ModemPortOpen || SerialPort->HasWorker()) SerialPort->Close();
    SerialPort->SetHandler(nullptr);
  }
  TPgmForm* self = this;
  g_engine.compare_exchange_strong(self, nullptr);
  if (PgmForm == this) PgmForm = nullptr;
  if (SendFile) std::fclose(SendFile);
  if (ReceiveFile) std::fclose(ReceiveFile);
  if (!TempFileName.empty()) std::remove(TempFileName.c_str());
}

void TPgmForm::SetCompactLayout() {
  resize(width(), 116);
  SaveBtn.Visible = false;
  StartBtn.Visible = false;
  EventSelectBox.Visible = false;
  EventLogMemo.Visible = false;
}

void TPgmForm::SetEventLogLayout() {
  resize(width(), 358);
  SaveBtn.Visible = true;
  StartBtn.Visible = true;
  EventSelectBox.Visible = true;
  EventLogMemo.Visible = true;
  EventLogMemo.Lines.Clear();
}

void TPgmForm::SetConnectionCallback(ConnectionCallbackFn callback, void* owner) {
  connectionCallback_ = callback;
  connectionOwner_ = owner;
  ConnectionCallback = callback;
  ConnectionCallbackOwner = owner;
}

void TPgmForm::SetLogListBox(PgmLogList* list) {
  logList_ = list ? list : &defaultLog_;
  LogListBox = list;
}

// ---------------------------------------------------------------------------
// Operations

void TPgmForm::StartOperation(int code) {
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

void TPgmForm::TimeSliceTimerTimer() {
  if (InTick) return;
  InTick = 1;
  // The guard is cleared however the step ends, an exception included.
  struct Clear {
    uint8_t& flag;
    ~Clear() { flag = 0; }
  } clear{InTick};
  ProcessWorkerEvents();
  auto step = [](auto& fn, auto... args) {
    if (fn) fn(args...);
  };
  if (SendArmed) step(RunSend, int(TransferKind));
  else if (ReceiveArmed) step(RunReceive, int(TransferKind));
  else if (MonitorArmed) step(RunMonitor);
  else if (OnlineArmed) step(RunOnlineCommand);
  else if (ModemDialArmed) step(RunModemDial);
  else {
    // Nothing armed: the operation is over and the form goes away (which
    // ends its modal display).
    TimeSliceTimer.SetEnabled(false);
    SetModalResult(platform::mrOk);
    if (!Modal()) Hide();
  }
}

void TPgmForm::PostToUi(std::function<void()> action) {
  {
    std::lock_guard<std::mutex> lock(eventsMutex_);
    events_.push_back(std::move(action));
  }
  // Also run them when no tick is due (no operation running).
  QMetaObject::invokeMethod(
      this, [this] { if (!InTick) ProcessWorkerEvents(); }, Qt::QueuedConnection);
}

void TPgmForm::ProcessWorkerEvents() {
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

void TPgmForm::ShowActivity(const std::string& text, bool log) {
  pgmactivity.Caption = text;
  if (log) AddLogLine(text);
}

void TPgmForm::ShowStatus(const std::string& text, bool log) {
  pgmstatus.Caption = text;
  if (log) AddLogLine(text);
}

std::string TPgmForm::RetryText() const {
  return "Target failed to respond: retry attempt #" + std::to_string(SendCount);
}

void TPgmForm::AddLogLine(const std::string& text) {
  logList_->Add(LongTimeText() + "  " + text);
  if (logList_->Count() > kLogLimit) logList_->Delete(0);
  logList_->ShowLast();
}

bool TPgmForm::FindText(const char* text, int n, const uint8_t* buffer) {
  size_t len = std::strlen(text);
  if (!buffer || n <= 0 || len == 0 || size_t(n) < len) return false;
  for (size_t i = 0; i + len <= size_t(n); ++i)
    if (std::memcmp(buffer + i, text, len) == 0) return true;
  return false;
}

void TPgmForm::ClearBuffer(int n, uint8_t* buffer) {
  if (buffer && n > 0) std::memset(buffer, 0, size_t(n));
}

// ---------------------------------------------------------------------------
// Frames

void TPgmForm::SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2) {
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
    case Cmd(UnitCommand::WriteMinMdn):
    case Cmd(UnitCommand::SetClock):
      data(1, CommandText);
      break;
    case Cmd(UnitCommand::WriteDatabaseBlock): {
      size_t offset = size_t(arg1 * 256 + arg2) * 1024;
      // A block beyond the image carries zeros rather than bytes past its end.
      if (offset + 1024 <= size_t(DatabaseImageSize)) data(8, DatabaseImage + offset);
      else {
        std::memset(TxFrame + fbData, 0, 1024);
        data(8, nullptr);
      }
      break;
    }
    case Cmd(UnitCommand::WriteVoiceBlock):
      if (BlockCount == BlockIndex + 1) {
        TxFrame[fbArg1] = 0xFF;
        TxFrame[fbArg2] = 0xFF;
      }
      data(8, BlockData);
      break;
    case Cmd(UnitCommand::WriteVocabularyBlock):
    case Cmd(UnitCommand::WriteFirmwareBlock):
      data(8, BlockData);
      break;
    case Cmd(UnitCommand::EraseEventLog):
      data(8, nullptr);  // the data the buffer holds; its content carries no meaning
      break;
    default:
      break;
  }
  AppendCrc(TxFrame, FrameLength - 2);
  SendCount += 1;
  if (ClientSocket1.Active()) {
    {
      std::lock_guard<std::mutex> lock(tcpMutex_);
      std::memcpy(tcpFrame_, TxFrame, FrameLength);
      TcpFrameLength = int32_t(FrameLength);
      TcpReplyLength = ReplyLength.load();
      TcpSent = 0;
      TcpReceiving = 0;
      tcpGeneration_.fetch_add(1, std::memory_order_acq_rel);
      TcpSendRequest.store(1, std::memory_order_release);
    }
    MaxSendAttempts = 7;
    if (ClientThread) ClientThread->Wake();
  } else {
    if (ModemConnected) ModemReplyLength = ReplyLength.load();
    if (SerialPort) SerialPort->Send(TxFrame, int(FrameLength));
    MaxSendAttempts = 3;
  }
}

void TPgmForm::SendRequest(uint8_t command, uint8_t arg1, uint8_t arg2) {
  SendFrame(command, arg1, arg2);
  Deadline = platform::TickMs() + ReplyTimeout;
}

void TPgmForm::StoreHardwareRecords() {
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

void TPgmForm::StoreFirmwareRecords(bool keepErrorTexts) {
  const uint8_t* data = RxFrame + unitproto::fbData;
  for (int i = 0; i < ModuleSlotCount; ++i) {
    if (!FirmwareInfo[i]) continue;
    std::memcpy(FirmwareInfo[i]->Bytes, data + 8 * i, 8);
    FirmwareInfo[i]->StatusText.clear();
    if (!keepErrorTexts) FirmwareInfo[i]->ErrorText.clear();
  }
}

int TPgmForm::MainFirmwareVersion() {
  return FirmwareInfo[0] ? FirmwareInfo[0]->Bytes[1] * 100 + FirmwareInfo[0]->Bytes[2] : 0;
}

uint64_t TPgmForm::TakeTcpFrame(uint8_t* out, int* length) {
  std::lock_guard<std::mutex> lock(tcpMutex_);
  int n = TcpFrameLength.load();
  if (n < 0 || n > 1031) n = 0;
  std::memcpy(out, tcpFrame_, size_t(n));
  *length = n;
  return tcpGeneration_.load(std::memory_order_acquire);
}

void TPgmForm::HandOverReply(const uint8_t* bytes, int length) {
  {
    std::lock_guard<std::mutex> lock(rxMutex_);
    int n = std::min(length, kRxFrameSize);
    std::memcpy(rxHandover_, bytes, size_t(n));
    rxHandoverLength_ = n;
  }
  ReplyReady.store(1, std::memory_order_release);
}

void TPgmForm::TakeReply() {
  ReplyReady.store(0, std::memory_order_release);
  std::lock_guard<std::mutex> lock(rxMutex_);
  std::memcpy(RxFrame, rxHandover_, sizeof RxFrame);
}

int TPgmForm::CheckReply(uint8_t request) {
  TakeReply();
  return unitproto::JudgeReply(request, RxFrame);
}

bool TPgmForm::DeadlinePassed() const { return platform::TickMs() > Deadline; }

bool TPgmForm::CheckReplyTimeout() {
  if (!DeadlinePassed()) return false;
  if (ModemInUse || SendCount > MaxSendAttempts) {
    pgmstatus.Caption.clear();
    State = 100;
    return true;
  }
  ShowStatus(RetryText(), true);
  State -= 1;
  return true;
}

// ---------------------------------------------------------------------------
// Serial handler

void TPgmForm::OnSerialEvent(Tserial_event* port, int code) {
  switch (code) {
    case Tserial_event::SerialOpened:
      if (ModemInUse) ModemPortOpen = 1;
      else SerialPortOpen = 1;
      break;
    case Tserial_event::SerialClosed:
      // The machines' state and the screen belong to the UI thread; the
      // event is queued before the flags drop, so whoever sees the port
      // closed finds the event waiting.
      PostToUi([this] { SerialClosedOnUi(); });
      if (ModemInUse) ModemConnected = 0;
      ModemPortOpen = 0;
      SerialPortOpen = 0;
      break;
    case Tserial_event::SerialDataSent:
      TxDone = 1;
      break;
    case Tserial_event::SerialDataArrived: {
      uint8_t chunk[Tserial_event::kRxBufferSize];
      int n = std::min<int>(port->RxLength(), int(sizeof chunk));
      std::memcpy(chunk, port->RxData(), size_t(std::max(0, n)));
      port->RxDone();
      RxQuietUntil = platform::TickMs() + 50;
      ReplyReady = 0;
      bool modem = ModemInUse != 0;
      bool connected = ModemConnected != 0;
      if (modem && !connected)
        for (int i = 0; i < n; ++i)
          if (chunk[i] < 0x20 || chunk[i] > 0x7E) chunk[i] = ' ';
      uint8_t reply[kRxFrameSize];
      int replyLength = 0;
      {
        std::lock_guard<std::mutex> lock(RxAccum.m_);
        for (int i = 0; i < n; ++i) {
          RxAccum.buf_[RxAccum.length_++] = chunk[i];
          if (RxAccum.length_ >= SerialAccumulator::kCapacity) {
            // Overflow: what gathered so far is lost.
            std::memset(RxAccum.buf_, 0, sizeof RxAccum.buf_);
            RxAccum.length_ = 0;
            return;
          }
        }
        RxAccum.buf_[RxAccum.length_] = 0;
        int want = 0;
        if (modem) {
          ModemTextReady = 1;
          int m = ModemReplyLength;
          if (connected && m != 0 && RxAccum.length_ >= m) want = m;
        } else if (RxAccum.length_ >= ReplyLength) {
          want = ReplyLength;
        }
        if (want > 0) {
          replyLength = std::min(want, kRxFrameSize);
          std::memcpy(reply, RxAccum.buf_, size_t(replyLength));
          std::memset(RxAccum.buf_, 0, 1031);
          RxAccum.length_ = 0;
        }
      }
      if (replyLength > 0) {
        HandOverReply(reply, replyLength);
        // A unit that answers postpones the next USB port scan.
        if (!modem) MainForm->UsbCheckCountdown = 60;
      }
      break;
    }
    default:
      break;  // ring and carrier are not used
  }
}

void TPgmForm::SerialClosedOnUi() {
  if (ModemInUse) {
    ModemConnected = 0;
    ModemDialArmed = 0;
    ShowActivity("Modem Disconnected.", true);
    pgmactivity.Caption.clear();
    State = 0;
    SendCount = 0;
    if (connectionCallback_) connectionCallback_(connectionOwner_, csModemDisconnected);
  } else if (ModemDialArmed) {
    State = 80;
  }
}

// ---------------------------------------------------------------------------
// Connections

int TPgmForm::UnitComPort() const {
  return MainForm->UsbLineListed ? MainForm->UsbComPort : MainForm->SerialPortNumber;
}

bool TPgmForm::ConnectionUp() const { return ClientSocket1.Active() || ModemConnected || SerialPortOpen; }

void TPgmForm::OpenConnection() {
  if (ClientSocket1.Active()) {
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
        std::string path = platform::ComPortDevicePath(n);
        if (SerialPort) SerialPort->Open(path.empty() ? nullptr : path.c_str(), 57600, 0, 8, false);
      }
    }
  }
}

void TPgmForm::CloseConnection() {
  if (SerialPortOpen) {
    if (SerialPort) SerialPort->Close();
  } else if (ClientSocket1.Active()) {
    CloseInternetConnection();
  }
}

void TPgmForm::BeginOpening() {
  OpenConnection();
  pgmstatus.Caption.clear();
  SendCount = 0;
  Deadline = platform::TickMs() + ReplyTimeout;
}

void TPgmForm::AwaitConnection(uint32_t next, uint32_t failed) {
  if (ConnectionUp()) {
    State = next;
  } else if (DeadlinePassed()) {
    if (MainForm->SerialPortNumber < kPortChoiceInternet)
      ShowActivity("Error opening comm port " + std::to_string(MainForm->SerialPortNumber), true);
    State = failed;
  }
}

void TPgmForm::CommunicationsFailure() {
  ShowStatus("Check the connections to the unit.", false);
  ShowActivity("Communications failure.", true);
  SendCount = 0;
  State = 100;
  XferProgressBar.Visible = false;
  XferLabel.Visible = false;
  pgmstatus.Visible = false;
}

bool TPgmForm::MainModuleFound() {
  int type = HardwareInfo[0] ? HardwareInfo[0]->ModuleType : 0;
  if (type == 16) return true;
  platform::MessageBox("Read Device Type", "Invalid device found.\nExpected Vantrel Vesk, model M7356.",
                       platform::MsgIcon::Error, platform::mbOK);
  ShowActivity("Received invalid hardware configuration: 0x" + platform::IntToHex(type, 2), true);
  return false;
}

bool TPgmForm::ConfirmMainModuleVersion(const char* aboveText) {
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

void TPgmForm::ConfigurationReadStep(bool receive) {
  const uint8_t hardwareRequest = Cmd(UnitCommand::ReadHardwareConfig);
  const uint8_t firmwareRequest = Cmd(UnitCommand::ReadFirmwareConfig);
  auto counter = [this] { return std::to_string(RxFrame[unitproto::fbArg1] * 256 + RxFrame[unitproto::fbArg2]); };
  switch (State) {
    case 12:
      ShowActivity("Requesting hardware versions.", true);
      SendRequest(hardwareRequest);
      State = 13;
      return;
    case 14:
      ShowActivity("Requesting firmware versions.", true);
      SendRequest(firmwareRequest);
      State = 15;
      return;
    case 13:
    case 15:
      break;
    default:
      return;
  }
  const bool hardware = State == 13;
  if (DeadlinePassed()) {
    ShowStatus(RetryText(), true);
    State -= 1;
  } else if (ReplyReady) {
    if (CheckReply(hardware ? hardwareRequest : firmwareRequest) != unitproto::ReplyGood) {
      ShowStatus(RetryText(), true);
      State -= 1;
    } else if (hardware) {
      if (receive) Main().SetCountBad(counter());
      StoreHardwareRecords();
      if (MainModuleFound()) {
        ShowStatus("Received hardware configuration", true);
        SendCount = 0;
        State = 14;
      } else {
        State = 100;
      }
    } else {
      if (receive) Main().SetCountGarbage(counter());
      // The send machine empties only the status texts.
      StoreFirmwareRecords(!receive);
      ShowStatus("Received firmware configuration", receive);
      SendCount = 0;
      State = 16;
      if (HardwareInfo[0] && FirmwareInfo[0] && HardwareInfo[0]->ModuleType != 0 && FirmwareInfo[0]->Bytes[0] != 0) {
        SetModuleGrid();
        FillModuleGrid();
        SetModuleRowHeights();
      }
    }
  }
  if (SendCount > MaxSendAttempts) State = 110;
}

void TPgmForm::ClearMainModuleType() {
  if (HardwareInfo[0]) HardwareInfo[0]->ModuleType = 0;
  if (FirmwareInfo[0]) FirmwareInfo[0]->Bytes[0] = 0;
}

void TPgmForm::CloseModemPort() {
  if ((SerialPortOpen || ModemPortOpen) && SerialPort) SerialPort->Close();
}

void TPgmForm::ClosePortOnExit() { CloseModemPort(); }

void TPgmForm::SuspendThread(TClientThread* thread) {
  if (thread) thread->SetPaused(true);
}

void TPgmForm::ResumeThread(TClientThread* thread) {
  if (thread) thread->SetPaused(false);
}

void TPgmForm::StartModemDial() {
  State = 1;
  ModemDialArmed = 1;
  TimeSliceTimer.SetEnabled(true);
}

void TPgmForm::OpenInternetConnection() {
  Main().SetInternetConnectCaption("Disconnect");
  Main().TrimInternetAddress();
  ClientSocket1.Address = MainForm->InternetAddress;
  try {
    ClientSocket1.Open();
  } catch (const ESocketError&) {
    ShowActivity("Connection failed.", true);
    CloseInternetConnection();
    Main().ApplyPortSelection();
  }
}

void TPgmForm::CloseInternetConnection() {
  Main().SetInternetConnectCaption("Connect");
  if (ClientSocket1.Active()) {
    ShowActivity("Closing the connection...", true);
    ClientSocket1.Close();
  } else {
    // A thread that ended by itself is joined here.
    ClientSocket1.BeforeClose();
    if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpClosed);
  }
}

void TPgmForm::ClientSocket1Connecting() { ShowActivity("Connecting to the device", true); }

void TPgmForm::ClientSocket1Connect() {
  ShowActivity("Connection with...", true);
  ShowActivity(ClientSocket1.Address, true);
  ShowActivity("Established", true);
  TcpSendRequest = 0;
  TcpReceiving = 0;
  TcpSent = 0;
  ClientThread = std::make_unique<TClientThread>(*this, ClientSocket1);
  if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpUp);
}

void TPgmForm::ClientSocket1Disconnect() {
  ShowActivity("Connection closed.", true);
  if (connectionCallback_) connectionCallback_(connectionOwner_, csTcpClosed);
}

void TPgmForm::ClientSocket1Error(int code) {
  logList_->Add("Connection error " + std::to_string(code) + " occurred.");
  if (logList_->Count() > kLogLimit) logList_->Delete(0);
}

// ---------------------------------------------------------------------------
// Buttons and form events

void TPgmForm::CloseBtnClick() {
  AbortRequest = 1;
  // Also from code (the monitor stops this way): the modal display ends.
  if (Modal()) SetModalResult(platform::mrCancel);
}

void TPgmForm::StartBtnClick() {
  if (StartBtn.Caption == "Start") {
    StopRequest = 0;
    StartBtn.Caption = "Stop";
    State = 70;
  } else {
    StopRequest = 1;
  }
}

void TPgmForm::FormActivate() {
  StartBtn.Caption = "Start";
  SaveBtn.Enabled = true;
  CloseBtn.Enabled = true;
}

void TPgmForm::FormClose() {
  StopRequest = 1;
  AbortRequest = 1;
}

void TPgmForm::SaveBtnClick() {
  platform::FileDialogRequest& req = SaveLogDialog.Request;
  req.kind = platform::FileDialogKind::Save;
  req.title = "Save Event Log";
  req.filter = "Text files (*.txt)|*.txt|all files (*.*)|*.*";
  req.defaultExt = "txt";
  req.initialDir = MainForm->EventLogPath;
  req.fileName = "";
  req.overwritePrompt = true;
  std::optional<std::string> chosen = SaveLogDialog.Execute();
  if (!chosen) return;
  EventLogMemo.PlainText = true;
  bool save = true;
  if (FILE* f = std::fopen(chosen->c_str(), "rb")) {
    std::fclose(f);
    save = platform::MessageBox("Save As...", *chosen + " exists - overwrite?", platform::MsgIcon::Warning,
                                platform::mbOKCancel) == platform::mrOk;
  }
  if (save && !EventLogMemo.Control->SaveToFile(*chosen))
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

void TPgmForm::SetMonitorGrid() {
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

void TPgmForm::SetModuleGrid() {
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

void TPgmForm::FillModuleGrid() {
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

void TPgmForm::SetModuleRowHeights() {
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
