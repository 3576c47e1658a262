// The Rb7 editor's transfer engine: the one object through which the editor
// talks to its unit over a COM port. It is never shown; it owns the 5 ms
// timer and the file dialogs and holds the engine's state. Every unit
// operation enters through StartOperation, which arms one of five machines;
// on each tick the first armed machine steps: it opens the port, sends one
// frame, or judges the reply to the frame it sent. A step that moved the
// machine on without sending lets the next state run within the same tick;
// a step that sent a frame ends the tick, and no tick steps a machine while
// the port is still writing a frame.
//
// The engine has no widget: it writes the Program view and reads the main
// window through PgmHost (rb7/unitcomm/PgmHost.h), and shows the database's
// errors through ErrorsOnlySummary. The port is the shared Tserial_event
// behind the shared link interface; replies gather and are handed over with
// the shared accumulator (common/link).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/controls/EngineControls.h"
#include "common/link/AwaitReply.h"
#include "common/link/MachineState.h"
#include "common/link/ReplyAccumulator.h"
#include "common/serial/SerialEvent.h"
#include "common/serial/SerialLink.h"
#include "common/unitframe/UnitCommand.h"
#include "rb7/database/AlarmDbaseObject.h"
#include "rb7/unitcomm/MachineStates.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

// The operation codes of StartOperation.
enum UnitOperation : int {
  opSendVocabulary = 0,
  opSendVoices = 1,
  opSendDatabase = 2,
  opReceiveVoices = 3,
  opReceiveDatabase = 4,
  opSystemInfo = 5,
  opMonitor = 6,
  opWriteClock = 7,
  opReadClock = 8,
  opReadCellularStatus = 9,
  opWriteMinMdn = 10,
  opWirelessStatus = 11,
  opReadEventLog = 12,
  opEraseEventLog = 13,
  opReadDeviceStatus = 14,
  opReadFlashStatus = 15,
};

// OperationKind: what the send and receive machines move.
enum TransferKind : uint8_t { tkDatabase = 0, tkVoices = 1, tkVocabulary = 2, tkFlashStatus = 6 };

// CommResult: the outcome of the last exchange, shown by a machine's
// finishing step.
enum CommOutcome : int32_t { crPortNotOpened = 0, crPortOpen = 1, crReplyAccepted = 2, crCommFailure = 3 };

using ConnectionCallbackFn = void (*)(void* owner, int code);

class TPgmForm : private unitlink::LinkListener, private unitlink::AwaitHost {
 public:
  static constexpr int kLogLimit = 500;
  static constexpr int kTxFrameSize = 1031;
  static constexpr int kReplyBufferSize = 1034;
  // Sends of one frame waited for; the next send is the last.
  static constexpr int kSendsWaitedFor = 3;

  // owner: the main window. Registers the port's handler.
  explicit TPgmForm(PgmHost& owner);
  ~TPgmForm() override;
  TPgmForm(const TPgmForm&) = delete;
  TPgmForm& operator=(const TPgmForm&) = delete;

  // ---- operations and the tick ----
  void StartOperation(int code);
  void TimeSliceTimerTimer();

  // ---- what every machine uses ----
  // Opens COM port (or the unit's USB port above COM 20); the outcome
  // arrives as the port's report. Nothing is opened while no port is chosen.
  void OpenSerialPort(int port);
  void SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2);
  // SendFrame, then ReplyDeadline := now + ReplyTimeout.
  void Request(uint8_t command, uint8_t arg1 = 0, uint8_t arg2 = 0);
  // Judges the handed-over reply (taken into ReplyBuffer) as the reply to
  // request: 0 not accepted, 1 accepted, 2 accepted and the last block.
  int CheckReply(uint8_t request);
  // Copies the handed-over reply into ReplyBuffer and clears ReplyReady (for
  // a dialog that judges its replies itself).
  void TakeReply();
  // The time-out and resend rule.
  void CheckReplyTimeout();
  bool DeadlinePassed() const override;
  void AddLogLine(const std::string& text);
  // "Target failed to respond: retry attempt #" and SendCount.
  std::string RetryText() const;
  void ShowDeviceInfo();
  void ResetMonitorInputGrid();
  void CancelButtonClick();
  // The module status reply in ReplyBuffer: the LedPattern item of its
  // indicator bits, CellMin, CellMdn and CellRssi from its text.
  void ParseCellStatus();
  // The main window's cellphone images from CellRssi, CellRoaming and CellMin.
  void ShowCellIndicators();

  // ---- wiring ----
  void SetConnectionCallback(ConnectionCallbackFn callback, void* owner);
  void SetLogListBox(PgmLogList* list);
  // Where a database send shows its errors (nothing is shown without one).
  void SetSummaryErrorsView(ErrorsOnlySummary* view) { summary_ = view; }
  ErrorsOnlySummary* SummaryErrorsView() const { return summary_; }
  void ClosePortOnExit();
  PgmHost& Owner() const { return owner_; }
  // The link over SerialPort (the firmware dialog opens and closes it too).
  SerialLink& UnitSerialLink() { return link_; }
  ProgramView& View() const { return owner_.ConnectView(); }

  // ---- the machines: one step each, in dispatch order ----
  void RunSend(int kind);
  void RunReceive(int kind);
  void RunMonitor();
  void RunOnlineCommand();
  void RunDeviceStatus();

  // ---- components ----
  PgmTimer TimeSliceTimer;
  PgmFileDialog OpenVocabDialog, OpenVoiceDialog, SaveFileDialog;

  // ---- members ----
  uint8_t OperationKind = 0;
  // One state for all machines; its setter tells the state log.
  unitlink::MachineState MachineState;
  int32_t SendCount = 0;
  int32_t BlockIndex = 0;
  int32_t BlockCount = 0;
  // Monotonic milliseconds after which the awaited reply is late (64 bits:
  // a deadline never wraps round).
  int64_t ReplyDeadline = 0;
  int32_t ReplyTimeout = 1000;
  uint8_t TxFrame[kTxFrameSize] = {};
  uint32_t TxLength = 0;
  // Read by the port's thread to know when a reply is complete.
  std::atomic<uint16_t> ExpectedReplyLength{7};
  uint8_t BlockBuffer[1024] = {};
  uint8_t ReplyBuffer[kReplyBufferSize] = {};
  uint8_t CommandPayload[128] = {};
  int32_t PageIndex = 0;
  int32_t OnlineCommand = 0;
  uint8_t SendArmed = 0, ReceiveArmed = 0, MonitorArmed = 0, OnlineArmed = 0, DeviceStatusArmed = 0;
  uint8_t TickBusy = 0;
  // The user asked to stop the running operation; StartOperation clears it
  // as it arms a machine.
  uint8_t AbortRequest = 0;
  // The port reported itself open and has not reported itself closed.
  std::atomic<uint8_t> SerialPortOpen{0};
  FILE* TempFile = nullptr;
  FILE* SourceFile = nullptr;
  std::string TempFileName;
  uint8_t TempFileOpen = 0;
  std::string StatusText, DetailText;

  // The cellular module's status (also read by the main window's timers and
  // the verification report).
  std::string CellMin, CellMdn;  // ten digits, or empty
  int32_t CellRssi = 0;
  uint8_t CellRoaming = 0;  // nothing reports roaming: it stays 0
  uint8_t CellStatusValid = 0;
  // The date of the last event-log record decoded (0 none) and its header.
  int32_t LastLogYear = 0, LastLogMonth = 0, LastLogDay = 0;
  std::string LogDateHeader;

 private:
  // The port is open and still writing the last frame handed to it.
  bool PortWriting() const;
  // The port's reports, on its thread.
  void LinkOpened(unitlink::UnitLink& link) override;
  void LinkClosed(unitlink::UnitLink& link) override;
  void LinkBytes(unitlink::UnitLink& link, const uint8_t* bytes, int length) override;
  friend void SerialEventHandler(Tserial_event* port, int code);

  // The send-await-retry step's view of the engine.
  bool ReplyArrived() const override;
  int JudgeReply(uint8_t request) override { return CheckReply(request); }
  void ApplyReplyTimeout() override { CheckReplyTimeout(); }
  void ShowRetry(bool onActivityLine) override;
  void GoToState(uint32_t state) override;
  int SendsMade() const override { return SendCount; }
  int SendLimit() const override { return kSendsWaitedFor; }
  // A waiting state: the time-out rule or a resend when late, the reply
  // judged, too many sends to the failure end.
  // Returns the verdict of a reply looked at, -1 when none.
  int Await(const unitlink::AwaitRule& rule, const std::function<void(int verdict)>& accepted,
            const std::function<void()>& onLate = {});

  // ---- steps the machines share ----
  void LogStatus(const std::string& text);
  void LogDetail(const std::string& text);
  void ShowConnected();
  void ShowCommResult();
  void HideGauge() { View().XferProgressBar.Visible = false; }
  // Port opening: the first state waits while a USB scan is pending. The
  // port chosen in the Program view unless another is given.
  void OpenPortStep(uint32_t next, int port = 0);
  void AwaitPortStep(uint32_t next, bool portOpenResult);
  // The mode request, its line logged, then the state that waits.
  void RequestMode(const char* line, unitproto::UnitMode mode, uint32_t next);
  // PROGRAM mode: the reply's Arg1 1 says the unit is ready; more than
  // three sends lead to failState.
  void AwaitProgramModeStep(uint32_t next, uint32_t failState = kFailureEnd);
  // A request for a record of the unit, its line logged with the sends made
  // so far, unless it was aborted or sent four times already (then
  // "Data transfer aborted." and failState).
  void RequestRecordStep(uint8_t request, const char* text, uint32_t next, uint32_t failState = kFailureEnd,
                         uint8_t arg1 = 0, uint8_t arg2 = 0);
  // The same, WriteProgress hidden first unless the request gives up.
  void RequestRecordHidingProgress(uint8_t request, const char* text, uint32_t next,
                                   uint32_t failState = kFailureEnd, uint8_t arg1 = 0);
  // How a machine waits for the hardware or firmware record: the receive
  // machine shows the reply's count, some machines log the retry line when
  // the reply is late, and more sends than the limit lead to failState.
  struct RecordWait {
    bool showCount = false;
    bool retryLineWhenLate = false;
    uint32_t failState = unitlink::AwaitRule::kNoLimit;
  };
  void AwaitHardwareStep(uint32_t request, uint32_t next, const RecordWait& wait);
  void AwaitFirmwareStep(uint32_t request, uint32_t next, const RecordWait& wait);
  // RUN mode after a good end, then the port closed by the caller.
  void AwaitRunModeStep(uint32_t next);
  // The failure end's RUN request waits for any reply or the send limit.
  void AwaitFailRunModeStep(uint32_t next);
  // Closes the port when it is open and logs the line.
  void ClosePort(const char* line);
  // The finishing step of the send and receive machines.
  void FinishTransfer(uint8_t& armed);

  // ---- monitor, online-command and device-status machines ----
  // The port blocked by a pending USB scan or a USB port not responding.
  bool PortBlocked() const;
  // The input and output grids and the battery from a register reply.
  void FillMonitorGrids();
  void ShowBattery(int reading);
  // The first state of an online command once the port is open.
  uint32_t OnlineFirstState() const;
  // The clock text of the pickers into CommandPayload; the received one into
  // the pickers.
  void BuildClockText();
  void TakeClockText();
  // The MIN and MDN edits into CommandPayload; false when either is not ten
  // digits.
  bool FillMinMdnPayload();
  // A module status reply's text (up to its zero byte, within its data).
  std::string ReplyStatusText() const;
  // Waiting for the module status: CellStatusValid follows the reply; a
  // good one is parsed and shown, then accepted runs. A late reply sends the
  // request again (with the retry line when asked).
  void AwaitModuleStatusStep(uint32_t request, bool retryLineWhenLate, const std::function<void()>& accepted);
  // The 16 records of an event-log block, from the last to the first.
  void TakeEventLogBlock();

  // ---- send machine ----
  bool PrepareSend(int kind);
  bool OpenSourceFile(int kind);
  bool EmailCommandsConfirmed();
  void CloseSourceFile();
  // ---- receive machine ----
  bool OpenTempFile(int kind);
  bool AppendReceivedBlock();
  bool ReceivedDatabaseUsable();
  void LoadReceivedDatabase();
  void SaveReceivedVoices();
  void CloseTempFile();
  void DeleteTempFile();

  PgmHost& owner_;
  ErrorsOnlySummary* summary_ = nullptr;
  SerialLink link_;
  int openedPort_ = 0;  // the COM number the last opening named
};

// ---- globals of the engine's unit ----
extern TPgmForm* PgmForm;
// The one serial port of the program (the firmware dialog and the USB check
// use it too).
extern Tserial_event* SerialPort;
// The receive accumulation of SerialEventHandler, and the hand-over flag: 1
// when a complete reply waits.
extern unitlink::ReplyAccumulator RxAccum;
extern std::atomic<uint8_t> ReplyReady;
extern int32_t CommResult;
// The register monitor's 16 points.
extern AlarmDbaseObject* MonitorPoints;
extern ConnectionCallbackFn ConnectionCallback;
extern void* ConnectionCallbackOwner;
extern PgmLogList* LogListBox;
// The engine has opened the port for an operation (until it closes it).
extern uint8_t EnginePortOpen;

// The handler registered with SerialPort (on the port's thread).
void SerialEventHandler(Tserial_event* port, int code);
// Unit start-up and end: SerialPort and MonitorPoints built and freed.
void PgmUnitStartup();
void PgmUnitShutdown();

// The version text of the device display: major, then ".0" for a minor
// below 10 or "." otherwise, then minor ("2.05", "2.12", "3.100").
std::string VersionText(int major, int minor);

}  // namespace rb7
