// The transfer engine of the VESK editor: one form that owns the frame
// buffers, the connection flags, the reply hand-over and a 5 ms timer, and
// runs every exchange with the unit as a state machine, one step per tick.
//
// The engine runs without a window: tests call TimeSliceTimerTimer tick by
// tick on the fake clock. The window that shows the engine's texts, progress
// and buttons attaches through PgmFormView.
#pragma once
#include <QObject>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/serial/SerialEvent.h"
#include "platform/core/Strings.h"
#include "vesk/unitcomm/Tcpclient.h"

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

// The list the activity log goes to (the main window's LogBox).
class PgmLogList {
 public:
  virtual ~PgmLogList() = default;
  virtual int Count() const = 0;
  virtual std::string Line(int index) const = 0;
  virtual void Add(const std::string& line) = 0;
  virtual void Delete(int index) = 0;
  virtual void ShowLast() {}
};

// A log list kept in memory (used until a window provides its list box).
class StringsLogList : public PgmLogList {
 public:
  int Count() const override { return lines.Count(); }
  std::string Line(int index) const override { return lines[index]; }
  void Add(const std::string& line) override { lines.Add(line); }
  void Delete(int index) override { lines.Delete(index); }
  platform::Strings lines;
};

// The main window's string grid that the module and monitor lists fill.
class PgmGrid {
 public:
  virtual ~PgmGrid() = default;
  virtual void SetRowCount(int rows) = 0;
  virtual void SetColCount(int cols) = 0;
  virtual void SetColWidth(int col, int width) = 0;
  virtual void SetRowHeight(int row, int height) = 0;
  virtual int DefaultRowHeight() const = 0;
  virtual void SetCell(int col, int row, const std::string& text) = 0;
  virtual std::string Cell(int col, int row) const = 0;
};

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

 protected:
  std::string internetCaption_ = "Connect";
};

// A window that shows the engine (progress, texts, buttons) and ends the
// modal display when the engine asks.
class PgmFormView {
 public:
  virtual ~PgmFormView() = default;
  virtual void Refresh() {}
  virtual void EndModal(int modalResult) {}
};

// Plain stand-ins for the form's controls: the engine sets them, the view
// shows them.
struct PgmText {
  std::string Caption;
  bool Visible = true;
};
struct PgmButton {
  std::string Caption;
  bool Visible = true;
  bool Enabled = true;
};
struct PgmGauge {
  int Position = 0;
  int MaxValue = 255;
  bool Visible = true;
  bool ShowText = true;
};
struct PgmComboBox {
  std::vector<std::string> Items;
  int ItemIndex = 0;
  bool Visible = true;
};
struct PgmMemo {
  platform::Strings Lines;
  bool Visible = true;
  bool PlainText = false;
};

// The 5 ms timer. In the program a Qt timer calls the handler; tests switch
// the automatic ticks off and call the handler themselves.
class PgmTimer {
 public:
  explicit PgmTimer(QObject* owner);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetAutomatic(bool on);
  std::function<void()> OnTimer;

 private:
  QTimer* timer_;
  bool enabled_ = false;
  bool automatic_ = true;
  int interval_ = 5;
};

// Serial receive accumulation, shared by the serial worker (appending) and the
// UI thread (emptying it before each send, reading modem answers).
class SerialAccumulator {
 public:
  static constexpr int kCapacity = 1050;
  int Length() const;
  // Zeroes the first 1031 bytes and empties it.
  void Empty();
  // Sets the fill length to 0 (what every send does).
  void Reset();
  // The filled bytes.
  std::vector<uint8_t> Bytes() const;
  // True when text occurs within the filled bytes.
  bool Contains(const char* text) const;

 private:
  friend class TPgmForm;
  mutable std::mutex m_;
  uint8_t buf_[kCapacity + 1] = {};
  int length_ = 0;
};

// What the serial handler and the TCP thread hand to the UI thread: the last
// complete reply, copied into TPgmForm::RxFrame by CheckReply/TakeReply.
extern std::atomic<uint8_t> ReplyReady;
extern std::atomic<int32_t> MaxSendAttempts;
extern SerialAccumulator RxAccum;

using ConnectionCallbackFn = void (*)(void* owner, int code);

class TPgmForm : public QObject {
 public:
  static constexpr int kRxFrameSize = 1050;
  static constexpr int kLogLimit = 10000;

  explicit TPgmForm(QObject* owner = nullptr);
  ~TPgmForm() override;

  // ---- operations and the tick ----
  void StartOperation(int code);
  void TimeSliceTimerTimer();
  // Runs the events the worker threads handed over (the tick does it first).
  void ProcessWorkerEvents();

  // ---- frames ----
  void SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2);
  // 0 bad, 1 good, 2 good and last block; clears ReplyReady first.
  int CheckReply(uint8_t request);
  // Copies the handed-over reply into RxFrame and clears ReplyReady (for
  // callers with their own reply check, such as the firmware dialog).
  void TakeReply();
  bool DeadlinePassed() const;
  bool CheckReplyTimeout();
  void AddLogLine(const std::string& text);
  static bool FindText(const char* text, int n, const uint8_t* buffer);
  static void ClearBuffer(int n, uint8_t* buffer);
  // Sets the activity or status text (and logs it when asked).
  void ShowActivity(const std::string& text, bool log);
  void ShowStatus(const std::string& text, bool log);
  // "Target failed to respond: retry attempt #" and the send count.
  std::string RetryText() const;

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
  void SetMainWindow(PgmMainWindow* main) { main_ = main ? main : &defaultMain_; }
  PgmMainWindow& Main() const { return *main_; }
  void SetView(PgmFormView* view) { view_ = view; }
  void CloseModemPort();
  void ClosePortOnExit();
  // Holds and releases the client thread (the receive machine does it while
  // its save dialog is open).
  void SuspendThread(TClientThread* thread);
  void ResumeThread(TClientThread* thread);
  void StartModemDial();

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

  // The machines. Each is one state step; the later parts of the engine
  // install them. The dispatch order is send, receive, monitor, online,
  // modem dial.
  std::function<void(int kind)> RunSend, RunReceive;
  std::function<void()> RunMonitor, RunOnlineCommand, RunModemDial;

  // ---- the form ----
  std::string Caption = "Log File Viewer";
  int Height = 427;
  int ModalResult = 0;
  bool Visible = false;
  PgmText pgmactivity{"", false}, pgmstatus{"", false};
  PgmText XferLabel{"Data Transfer Progress", true};
  PgmGauge XferProgressBar;
  PgmComboBox EventSelectBox{{"Recent Events", "Read 1 Day", "Read 1 Week", "Read 1 Month", "Read All Events"}, 0};
  PgmButton StartBtn{"&Start"}, SaveBtn{"&Save"}, CloseBtn{"&Close"};
  PgmMemo EventLogMemo;
  PgmTimer TimeSliceTimer;
  TClientSocket ClientSocket1;

  // ---- members shared by the machines ----
  std::unique_ptr<TClientThread> ClientThread;
  std::string ModemPortName, ModemInit, ModemPhoneNumber;
  std::atomic<uint16_t> ReplyLength{0};
  uint8_t BlockData[1024] = {};
  uint8_t TransferKind = 0;
  int32_t BlockIndex = 0;
  int64_t Deadline = 0;  // monotonic milliseconds
  uint32_t State = 0;
  int32_t SendCount = 0;
  int32_t BlockCount = 0;
  uint32_t FrameLength = 0;
  std::atomic<int32_t> TcpFrameLength{0}, TcpReplyLength{0};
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
  std::atomic<uint8_t> TcpSendRequest{0}, TcpSent{0}, TcpReceiving{0};
  std::atomic<uint8_t> AbortRequest{0}, StopRequest{0}, MonitorBlockChanged{0};
  FILE* SendFile = nullptr;
  FILE* ReceiveFile = nullptr;
  int32_t MonitorRowCol = 0, MonitorRefCol = 0, MonitorNameCol = 0, MonitorTypeCol = 0, MonitorValueCol = 0,
          StatusCol = 0;
  uint32_t OnlineCommandCode = 0;
  int32_t MonitorBlock = 0;

  // ---- hand-over with the worker threads ----
  // The reply a worker completed (under the lock), then ReplyReady.
  void HandOverReply(const uint8_t* bytes, int length);
  // The TCP thread takes the pending request frame: returns its generation
  // (a new SendFrame makes a new one) and copies the frame.
  uint64_t TakeTcpFrame(uint8_t* out, int* length);
  uint64_t TcpGeneration() const { return tcpGeneration_.load(std::memory_order_acquire); }

 private:
  void SerialClosedOnUi();
  void ShowLayout();

  PgmMainWindow defaultMain_;
  PgmMainWindow* main_ = &defaultMain_;
  PgmFormView* view_ = nullptr;
  StringsLogList defaultLog_;
  PgmLogList* logList_ = &defaultLog_;
  ConnectionCallbackFn connectionCallback_ = nullptr;
  void* connectionOwner_ = nullptr;

  std::mutex rxMutex_;
  uint8_t rxHandover_[kRxFrameSize] = {};
  int rxHandoverLength_ = 0;

  std::mutex tcpMutex_;
  uint8_t tcpFrame_[1031] = {};
  std::atomic<uint64_t> tcpGeneration_{0};

  std::mutex eventsMutex_;
  std::deque<std::function<void()>> events_;
};

// The engine form and the serial port of the editor.
extern TPgmForm* PgmForm;
extern Tserial_event* SerialPort;
// The connection callback and its owner as last registered.
extern ConnectionCallbackFn ConnectionCallback;
extern void* ConnectionCallbackOwner;
// Where socket errors are written.
extern PgmLogList* LogListBox;

// The handler registered with SerialPort; passes each event to PgmForm.
void SerialEventHandler(Tserial_event* port, int code);

// Builds SerialPort (and the engine's other unit-wide objects) / frees them;
// SerialPort's destructor waits up to 2000 ms for its thread.
void PgmUnitStartup();
void PgmUnitShutdown();

// The time of day in the program's long time format ("hh:nn:ss").
std::string LongTimeText();
