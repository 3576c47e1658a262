// The transfer engine of the VESK editor without its window: the frame
// buffers, the connection flags, the reply hand-over, the links to the unit
// and the machines that run every exchange with the unit as a state machine,
// driven by a 5 ms timer. TPgmForm (vesk/unitcomm/Pgm.h) is the form that
// shows it; the engine builds, runs and is tested without a window, with
// tests calling TimeSliceTimerTimer tick by tick on the fake clock.
//
// A tick runs the first armed machine; after a step that moved the machine
// on, the next state runs within the same tick, so that no exchange waits a
// tick in a state that has nothing to wait for. A reply that has been handed
// over runs the engine at once (through the form), not only on the next tick.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/link/AwaitReply.h"
#include "common/link/MachineState.h"
#include "common/link/ReplyAccumulator.h"
#include "common/serial/SerialEvent.h"
#include "common/serial/SerialLink.h"
#include "platform/core/Formatting.h"
#include "platform/core/Strings.h"
#include "common/controls/EngineControls.h"
#include "vesk/unitcomm/engine/PgmStates.h"
#include "vesk/unitcomm/engine/Tcpclient.h"

// Operation codes of StartOperation.
enum UnitOperation : int {
  opSendVocabulary = 0, opSendVoice = 1, opSendDatabase = 2, opReceiveVoice = 3, opReceiveDatabase = 4,
  opSystemInformation = 5, opMonitor = 6, opWriteClock = 7, opReadClock = 8, opNextCellularStatus = 9,
  opWriteMinMdn = 10, opCellularStatus = 11, opReadEventLog = 12, opEraseEventLog = 13,
  opReadDiagnostics = 14, opReadFlashStatus = 15,
};

// OnlineCommandCode values chosen by StartOperation.
enum OnlineCommand : uint32_t {
  ocMonitor = 0, ocSystemInformation = 1, ocReadClock = 2, ocWriteClock = 3, ocWriteMinMdn = 4,
  ocNextCellularStatus = 5, ocCellularStatus = 6, ocReadEventLog = 7, ocEraseEventLog = 8,
  ocReadDiagnostics = 9,
};

// Connection-state codes passed to the connection callback.
enum ConnectionState : int { csTcpUp = 1, csTcpClosed = 2, csModemConnected = 3, csModemDisconnected = 4 };

// Port choices of the main window.
constexpr int kPortChoiceModem = 500;
constexpr int kPortChoiceInternet = 501;

class PgmEngine;

// The main window's controls and operations as the engine sees them (its
// data members are the EditorState MainForm). Every default does nothing.
class PgmMainWindow {
 public:
  virtual ~PgmMainWindow() = default;
  virtual void TrimInternetAddress() {}
  virtual void ApplyPortSelection() {}
  virtual std::string InternetConnectCaption() const { return internetCaption_; }
  virtual void SetInternetConnectCaption(const std::string& caption) { internetCaption_ = caption; }
  // The Internet connect button's click: on "Disconnect" it closes the
  // connection and re-applies the port selection.
  virtual void InternetConnectBtnClick();
  virtual void EnableUnitOperations(bool on) {}
  virtual void EnableToolControls(bool on) {}
  virtual void SelectMonitorBlock(int index) {}
  virtual void SetSerialResultsCaption(const std::string& caption) {}
  virtual PgmGrid* MonitorData() { return nullptr; }
  // The monitor's start button stays usable while a unit operation runs.
  virtual void EnableMonitorStartBtn() {}
  // The modem or the Internet connection box is shown (that connection is
  // chosen): a cellular module's MIN and MDN are not written over it.
  virtual bool ConnectionBoxShown() const { return false; }
  // The counters of the configuration replies ("Bad:" and "Grbg:").
  virtual void SetCountBad(const std::string& text) {}
  virtual void SetCountGarbage(const std::string& text) {}
  // After a receive: the point grid's rows first..last, the module buttons
  // and the window caption.
  virtual void ShowPoints(int first, int last) {}
  virtual void RefreshModuleButtons() {}
  virtual void SetWindowCaption(const std::string& caption) {}
  // The interval of the USB check timer (the firmware dialog slows it down
  // once a port has been picked there).
  virtual void SetUsbCheckInterval(int ms) {}

 protected:
  friend class PgmEngine;
  std::string internetCaption_ = "Connect";
  PgmEngine* engine_ = nullptr;  // the engine it is installed in
};

// Shows the errors found in the database before it is sent: the summary
// form in its errors-only mode, shown modally; returns when it is closed.
class SummaryErrorsView {
 public:
  virtual ~SummaryErrorsView() = default;
  virtual void ShowErrors(const platform::Strings& report) = 0;
};

// The wireless dialog's controls that the online-command machine switches
// while an exchange runs, and what its cellular states show there.
class PgmWirelessDialog {
 public:
  virtual ~PgmWirelessDialog() = default;
  virtual void SetWriteEnabled(bool on) = 0;  // WriteBtn
  virtual void SetWriteCaption(const std::string& caption) = 0;
  virtual void SetMinMdnEnabled(bool on) = 0;  // MinEdit and MdnEdit
  virtual void SetWriteProgressVisible(bool on) = 0;
  virtual void SetWriteProgressPosition(int position) = 0;
  virtual int WriteProgressPosition() const = 0;
  // The module shown (ModuleName), its status text (ModuleStatus) and the
  // caption of the button that shows the next one (NextBtn).
  virtual void SetModuleName(const std::string& text) = 0;
  virtual void SetModuleStatus(const std::string& text) = 0;
  virtual void SetNextCaption(const std::string& caption) = 0;
  // The MIN and MDN edits, their labels and WriteBtn.
  virtual void SetMinMdnVisible(bool on) = 0;
  // The MIN and MDN read from a module: each edit takes its number and is
  // enabled; the MDN follows the MIN while the two are equal.
  virtual void TakeMinMdn(const std::string& min, const std::string& mdn) = 0;
  // The numbers typed (digits only).
  virtual std::string MinText() const = 0;
  virtual std::string MdnText() const = 0;
};

// The clock dialog as the machines see it: its buttons, the date and time
// it holds, and the range of its pickers.
class PgmClockDialog {
 public:
  virtual ~PgmClockDialog() = default;
  virtual void EnableButtons() = 0;
  virtual void DisableButtons() = 0;
  virtual platform::TDateTime PickedDate() const = 0;  // the date picker's value
  virtual platform::TDateTime PickedTime() const = 0;  // the time picker's value
  virtual void SetBoth(platform::TDateTime value) = 0;
  // The pickers' range: 2000-01-01 to 2099-12-31.
  static platform::TDateTime MinDate();
  static platform::TDateTime MaxDate();
};

// The serial receive accumulation and the reply hand-over (shared by the
// serial worker, the TCP thread and the UI thread).
using SerialAccumulator = unitlink::ReplyAccumulator;
extern std::atomic<uint8_t> ReplyReady;
extern std::atomic<int32_t> MaxSendAttempts;
extern SerialAccumulator RxAccum;

using ConnectionCallbackFn = void (*)(void* owner, int code);

// The modem connection behind the link interface: the serial port opened on
// the modem's device at 9600 baud; once the modem has connected the line
// carries frames. It is open while the line is up.
class ModemLink : public unitlink::UnitLink {
 public:
  ModemLink(SerialLink& line, const std::atomic<uint8_t>& connected, std::atomic<int32_t>& replyLength)
      : line_(line), connected_(connected), replyLength_(replyLength) {}
  void SetDevice(std::string path) { line_.SetDevice(std::move(path), 9600); }
  bool Open() override { return line_.Open(); }
  // While the line is up the reply is taken as soon as its length has come.
  void SendFrame(const uint8_t* frame, int length, int replyLength) override;
  // The modem's commands (initialisation, dialling).
  void SendText(const std::string& text);
  void Close() override { line_.Close(); }
  unitlink::LinkState State() const override;
  int SendAttempts() const override { return 3; }

 private:
  SerialLink& line_;
  const std::atomic<uint8_t>& connected_;
  std::atomic<int32_t>& replyLength_;
};

class PgmEngine : private unitlink::LinkListener, private unitlink::AwaitHost {
 public:
  static constexpr int kRxFrameSize = 1050;
  static constexpr int kLogLimit = 10000;

  PgmEngine();
  virtual ~PgmEngine();
  // Ends the workers: the timer stops, the socket and the serial port close,
  // the engine stops being the serial port's handler and its files go (the
  // destructor does it too; a form does it before its widgets go).
  void Shutdown();
  PgmEngine(const PgmEngine&) = delete;
  PgmEngine& operator=(const PgmEngine&) = delete;

  // ---- operations and the tick ----
  void StartOperation(int code);
  void TimeSliceTimerTimer();
  // Runs the events the worker threads handed over (the tick does it first).
  void ProcessWorkerEvents();

  // ---- frames ----
  void SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2);
  // SendFrame, then Deadline = now + ReplyTimeout (how the machines send).
  void SendRequest(uint8_t command, uint8_t arg1 = 0, uint8_t arg2 = 0);
  // 0 bad, 1 good, 2 good and last block; clears ReplyReady first.
  int CheckReply(uint8_t request);
  // Copies the handed-over reply into RxFrame and clears ReplyReady (for
  // callers with their own reply check, such as the firmware dialog).
  void TakeReply();
  bool DeadlinePassed() const override;
  bool CheckReplyTimeout();
  void AddLogLine(const std::string& text);
  static bool FindText(const char* text, int n, const uint8_t* buffer);
  static void ClearBuffer(int n, uint8_t* buffer);
  // Sets the activity or status text (and logs it when asked).
  void ShowActivity(const std::string& text, bool log);
  void ShowStatus(const std::string& text, bool log);
  // "Target failed to respond: retry attempt #" and the send count.
  std::string RetryText() const;
  // The hardware and firmware records of the 16 slots from the Data of the
  // configuration reply in RxFrame; the firmware records' status texts are
  // emptied, and their error texts too unless kept.
  void StoreHardwareRecords();
  void StoreFirmwareRecords(bool keepErrorTexts = false);
  // Main-module firmware version of slot 0 as major x 100 + minor.
  static int MainFirmwareVersion();

  // ---- the machines' state ----
  // The one setter of State (State = n and State -= 1 go through it). With
  // the state log on, every change is written to it.
  void SetState(uint32_t next) { State.Set(next); }
  // The state log: told "<machine>: <from> -> <to>" for every change. Off
  // (empty) by default; VESK_ENGINE_STATES=1 in the environment writes it to
  // standard error.
  static void SetStateLog(std::function<void(const std::string& line)> log);
  // Writes "<machine>: <from> -> <to>" to the state log (when it is on);
  // the firmware dialog's machine logs its changes here too.
  static void LogStateChange(const std::string& machine, uint32_t from, uint32_t to);
  // The name of the machine a tick is running ("send", "receive", "monitor",
  // "online", "dial"; "" between ticks).
  const char* RunningMachine() const { return running_; }

  // ---- the send-await-retry step of the waiting states ----
  // The rule of the machines that send and wait: the request, the state that
  // sends it, how a late reply is taken, where too many sends lead.
  using AwaitRule = unitlink::AwaitRule;
  int AwaitReply(const AwaitRule& rule, const std::function<void(int verdict)>& accepted,
                 const std::function<void()>& onLate = {});

  // ---- connection helpers shared by the machines ----
  // Chooses ReplyTimeout for the connection in use and opens the unit COM
  // port or the socket when none is up.
  void OpenConnection();
  // The TCP socket, the modem line or a unit COM port is up.
  bool ConnectionUp() const;
  // The COM number the machines open: the unit's USB port while it is listed
  // above COM 20, otherwise the main window's port choice.
  int UnitComPort() const;
  // Closes the unit COM port, or else the TCP connection (the closing state).
  void CloseConnection();
  // The opening state of the machines: OpenConnection, the status line
  // cleared, SendCount 0 and the deadline of the connection.
  void BeginOpening();
  // The state that waits for the connection: up, it goes to `next`; once the
  // deadline has passed, a COM port that did not open is reported and it
  // goes to `failed`.
  void AwaitConnection(uint32_t next, uint32_t failed);
  // States 2 and 3 of the send and receive machines: the opening state
  // (BeginOpening), then the state that waits (AwaitConnection).
  void ConnectionStates(uint32_t next, uint32_t failed);
  // State 110 of the machines: "Communications failure.", then state 100.
  void CommunicationsFailure();
  // Slot 0 must hold a main module; otherwise "Invalid device found." and
  // the type in the log. True for a main module.
  bool MainModuleFound();
  // The main module's firmware outside 1.02-2.99: the warning logged and
  // asked about ("Update Required"). True when the transfer goes on.
  // aboveText is the warning for a version above 2.99.
  bool ConfirmMainModuleVersion(const char* aboveText);
  // What a machine's state 0 does to the records: slot 0's module type
  // bytes cleared.
  static void ClearMainModuleType();
  // States 12-15 of the send and receive machines: the hardware and then the
  // firmware records of the 16 slots (slot 0 must hold a main module), each
  // request sent again when its reply is late or bad, then state 16. The
  // receive machine also shows the counters the replies carry.
  void ConfigurationReadStep(bool receive);

  // ---- layout, grids ----
  void SetCompactLayout();
  void SetEventLogLayout();
  void SetMonitorGrid();
  void SetModuleGrid();
  void FillModuleGrid();
  void SetModuleRowHeights();

  // ---- wiring ----
  void SetConnectionCallback(ConnectionCallbackFn callback, void* owner);
  void SetLogListBox(PgmLogList* list);
  PgmLogList* LogList() const { return logList_; }
  void SetMainWindow(PgmMainWindow* main);
  PgmMainWindow& Main() const { return *main_; }
  // Where the send machine shows the database errors (the form's own list
  // until the main window installs the summary form; nothing without one).
  void SetSummaryErrorsView(SummaryErrorsView* view) { summaryView_ = view ? view : defaultSummaryView_; }
  SummaryErrorsView* SummaryView() const { return summaryView_; }
  void SetWirelessDialog(PgmWirelessDialog* dialog) { wireless_ = dialog; }
  PgmWirelessDialog* WirelessDialog() const { return wireless_; }
  // Where the clock operations find the clock dialog (the dialog of the
  // moment: the main window creates a new one at every activation).
  std::function<PgmClockDialog*()> ClockDialog = [] { return static_cast<PgmClockDialog*>(nullptr); };
  void CloseModemPort();
  void ClosePortOnExit();
  // Holds and releases the client thread (the receive machine does it while
  // its save dialog is open).
  void SuspendThread(TClientThread* thread);
  void ResumeThread(TClientThread* thread);
  void StartModemDial();

  // ---- the links to the unit ----
  SerialLink& UnitSerialLink() { return serialLink_; }
  ModemLink& Modem() { return modemLink_; }
  TcpLink& Tcp() { return tcpLink_; }
  // The link the next frame goes out on: the TCP connection while its socket
  // is open, else the modem line while it is up, else the COM port.
  unitlink::UnitLink& ActiveLink();

  // ---- TCP connection ----
  void OpenInternetConnection();
  void CloseInternetConnection();
  void ClientSocket1Connecting();
  void ClientSocket1Connect();
  void ClientSocket1Disconnect();
  void ClientSocket1Error(int code);

  // ---- buttons and form events ----
  void CloseBtnClick();
  void StartBtnClick();
  void SaveBtnClick();
  void FormActivate();
  void FormDeactivate() {}
  void FormClose();

  // The serial handler's work for this engine (runs on the serial worker).
  void OnSerialEvent(Tserial_event* port, int code);
  // Hands an action to the UI thread (from a worker thread).
  void PostToUi(std::function<void()> action);

  // The machines, one state step each, in dispatch order: send, receive,
  // monitor, online commands, modem dial. The engine installs its own send,
  // receive, online-command and dial machines; the monitor installs itself.
  // Tests may replace any of them.
  std::function<void(int kind)> RunSend, RunReceive;
  std::function<void()> RunMonitor, RunOnlineCommand, RunModemDial;
  // The cellular states (30-69) of the online-command machine (the engine
  // installs CellularStep); without them such an operation closes its
  // connection again.
  std::function<void()> RunCellularState;
  void SendStep(int kind);
  void ReceiveStep(int kind);
  void OnlineCommandStep();
  void CellularStep();
  void ModemDialStep();

  // ---- the engine's controls (bound to the form's when it has one) ----
  PgmText pgmactivity, pgmstatus, XferLabel;
  PgmGauge XferProgressBar;
  PgmComboBox EventSelectBox;
  PgmButton StartBtn{"&Start"}, SaveBtn{"&Save"}, CloseBtn{"&Close"};
  PgmMemo EventLogMemo;
  PgmTimer TimeSliceTimer;
  PgmFileDialog OpenVocabDialog, OpenVoiceDialog, SaveFileDialog, SaveLogDialog;
  TClientSocket ClientSocket1;

  // ---- members shared by the machines ----
  std::unique_ptr<TClientThread> ClientThread;
  std::string ModemPortName, ModemInit, ModemPhoneNumber;
  std::atomic<uint16_t> ReplyLength{0};
  uint8_t BlockData[1024] = {};
  uint8_t TransferKind = 0;
  int32_t BlockIndex = 0;
  int64_t Deadline = 0;  // monotonic milliseconds
  unitlink::MachineState State;
  int32_t SendCount = 0;
  int32_t BlockCount = 0;
  uint32_t FrameLength = 0;
  std::atomic<int32_t> ModemReplyLength{0};
  uint8_t TxFrame[1031] = {};
  uint8_t RxFrame[kRxFrameSize] = {};
  uint8_t CommandText[128] = {};
  std::string ClockText;
  std::string TempFileName;
  int32_t ReplyTimeout = 3000;
  std::atomic<int64_t> RxQuietUntil{0};
  uint8_t SendArmed = 0, ReceiveArmed = 0, MonitorArmed = 0, OnlineArmed = 0, ModemDialArmed = 0;
  std::atomic<uint8_t> ModemConnected{0}, ModemPortOpen{0}, TxDone{0}, ModemTextReady{0}, ModemInUse{0},
      SerialPortOpen{0};
  uint8_t InTick = 0;
  uint8_t ReceiveFileOpen = 0;
  std::atomic<uint8_t> AbortRequest{0}, StopRequest{0}, MonitorBlockChanged{0};
  FILE* SendFile = nullptr;
  FILE* ReceiveFile = nullptr;
  int32_t MonitorRowCol = 0, MonitorRefCol = 0, MonitorNameCol = 0, MonitorTypeCol = 0, MonitorValueCol = 0,
          StatusCol = 0;
  uint32_t OnlineCommandCode = 0;
  int32_t MonitorBlock = 0;
  // The slot (0-15) of the cellular module the wireless dialog shows.
  int32_t WirelessModule = 0;
  // The event-log read: the block requested next and whether the form shows
  // the recent view of blocks 0 and 1.
  int32_t EventBlock = 0;
  uint8_t RecentEventsMode = 0;

 private:
  // The links (declared before the hand-over members that name their flags).
  SerialLink serialLink_;
  ModemLink modemLink_;
  TcpLink tcpLink_;

 public:
  // The TCP hand-over members, kept by the TCP link.
  std::atomic<uint8_t>& TcpSendRequest;
  std::atomic<uint8_t>& TcpSent;
  std::atomic<uint8_t>& TcpReceiving;
  std::atomic<int32_t>& TcpFrameLength;
  std::atomic<int32_t>& TcpReplyLength;

  // ---- hand-over with the worker threads ----
  // The reply a worker completed, then ReplyReady.
  void HandOverReply(const uint8_t* bytes, int length);

 protected:
  // What the form does for the engine; without a form nothing happens.
  // The operation is over: the modal display ends and the form goes away.
  virtual void OperationEnded() {}
  // The Close button ended the modal display (from code too).
  virtual void EndModalDisplay() {}
  // The layouts' form heights.
  virtual void SetFormHeight(int height) {}
  // A worker handed something to the UI thread: run it (and a due tick) soon.
  virtual void WakeUi(bool replyArrived) {}
  // The form's default summary view (installed by the form).
  SummaryErrorsView* defaultSummaryView_ = nullptr;

 private:
  // The link reports.
  void LinkOpened(unitlink::UnitLink& link) override;
  void LinkClosed(unitlink::UnitLink& link) override;
  void LinkFrameSent(unitlink::UnitLink& link) override;
  void LinkBytes(unitlink::UnitLink& link, const uint8_t* bytes, int length) override;
  // The send-await-retry step's view of the engine.
  bool ReplyArrived() const override;
  int JudgeReply(uint8_t request) override { return CheckReply(request); }
  void ApplyReplyTimeout() override { CheckReplyTimeout(); }
  void ShowRetry(bool onActivityLine) override;
  void GoToState(uint32_t state) override { SetState(state); }
  int SendsMade() const override { return SendCount; }
  int SendLimit() const override;

  void SerialClosedOnUi();
  void StateChanged(uint32_t from, uint32_t to);
  // Send machine helpers.
  bool SendChecks(int kind);
  bool OpenSendFile(int kind);
  // Receive machine helpers.
  bool CreateReceiveFile(int kind);
  bool ReceivedFileUsable(int kind);
  void SaveReceivedFile(int kind);
  void DeleteReceiveFile();
  // Online-command machine helpers.
  void BuildClockText();
  void TakeClockText();
  void BeginEventLogRead();
  void StartEventLogPass();
  void TakeEventLogBlock();
  void TakeModuleStatus(bool withMinMdn);
  void FillMinMdnText();

  PgmMainWindow defaultMain_;
  PgmMainWindow* main_ = &defaultMain_;
  StringsLogList defaultLog_;
  PgmLogList* logList_ = &defaultLog_;
  SummaryErrorsView* summaryView_ = nullptr;
  PgmWirelessDialog* wireless_ = nullptr;
  ConnectionCallbackFn connectionCallback_ = nullptr;
  void* connectionOwner_ = nullptr;
  const char* running_ = "";

  std::mutex eventsMutex_;
  std::deque<std::function<void()>> events_;
};

// The engine the editor runs (its form), and the serial port of the editor.
extern Tserial_event* SerialPort;
// The connection callback and its owner as last registered.
extern ConnectionCallbackFn ConnectionCallback;
extern void* ConnectionCallbackOwner;
// Where socket errors are written.
extern PgmLogList* LogListBox;

// The handler registered with SerialPort; passes each event to the engine.
void SerialEventHandler(Tserial_event* port, int code);

// Builds SerialPort (and the engine's other unit-wide objects) / frees them;
// SerialPort's destructor waits up to 2000 ms for its thread.
void PgmUnitStartup();
void PgmUnitShutdown();

// The receive machine's "do not load the received database" flag (the user
// gave up at the version warning, or the transfer was aborted).
extern uint8_t SkipDatabaseLoad;
// The event-log read's recent view: entry 16 x b + i holds the line of the
// i-th record taken from block b; and the date before which a record ends
// the read (0: none).
extern std::array<std::string, 32> RecentEventLines;
extern platform::TDateTime EventCutoffDate;
// The formats saved while the online-command machine changes them.
extern std::string SavedShortDateFormat, SavedLongTimeFormat;
