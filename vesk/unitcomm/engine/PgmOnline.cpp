// The online-command machine: the short exchanges started while the editor
// stays in use. Its common frame opens the connection, runs the branch of
// the command and closes the connection again; the branches here set and
// read the unit's clock, read the status of the cellular modules and write
// a module's MIN and MDN, read the event log and erase it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "platform/core/Text.h"
#include "vesk/database/Dbaseobjects.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/EventLog.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;

namespace {

// The first working state of each command once the connection is up.
uint32_t FirstState(uint32_t code) {
  switch (code) {
    case ocWriteClock: return OnlineState::WriteClock;
    case ocReadClock: return OnlineState::ReadClock;
    case ocCellularStatus: return OnlineState::CellularStatus;
    case ocNextCellularStatus: return OnlineState::NextCellularStatus;
    case ocWriteMinMdn: return OnlineState::WriteMinMdn;
    case ocReadEventLog: return OnlineState::StartEventLog;
    case ocEraseEventLog: return OnlineState::EraseEventLog;
    default: return OnlineState::Closing;
  }
}

// The clock text's fields, 1-based characters of the received text, in the
// order they are tested, with the message of a field that is not a number.
struct ClockField {
  int first, length;
  const char* invalid;
};
constexpr ClockField kClockFields[] = {
    {1, 4, "Received year is invalid"},   {6, 2, "Received month is invalid"},
    {9, 2, "Received date is invalid"},   {13, 2, "Received hour is invalid"},
    {16, 2, "Received minute is invalid"}, {19, 2, "Received second is invalid"},
};

std::string Field(const std::string& text, int first, int length) {
  return size_t(first - 1) < text.size() ? text.substr(size_t(first - 1), size_t(length)) : std::string();
}

void ClockMessage(const std::string& text) {
  platform::MessageBox("Retrieve Time", text, platform::MsgIcon::Error, platform::mbOK);
}

int FromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

// Where the cellular states show nothing while no wireless dialog is there.
class NoWirelessDialog : public PgmWirelessDialog {
 public:
  void SetWriteEnabled(bool) override {}
  void SetWriteCaption(const std::string&) override {}
  void SetMinMdnEnabled(bool) override {}
  void SetWriteProgressVisible(bool) override {}
  void SetWriteProgressPosition(int) override {}
  int WriteProgressPosition() const override { return 0; }
  void SetModuleName(const std::string&) override {}
  void SetModuleStatus(const std::string&) override {}
  void SetNextCaption(const std::string&) override {}
  void SetMinMdnVisible(bool) override {}
  void TakeMinMdn(const std::string&, const std::string&) override {}
  std::string MinText() const override { return {}; }
  std::string MdnText() const override { return {}; }
};

// The wireless dialog, or the one that shows nothing.
PgmWirelessDialog& DialogOrNone(PgmWirelessDialog* dialog) {
  static NoWirelessDialog none;
  return dialog ? *dialog : none;
}

// Cellular modules are the types 32-47 (W1 to W9 and the types after them).
bool HoldsCellularModule(int slot) { return HardwareInfo[slot] && (HardwareInfo[slot]->ModuleType & 0xF0) == 0x20; }

// The caption start of the module shown, by its type.
const char* CellularCaption(int type) {
  switch (type) {
    case 35: return "M7340-W4 Status  (address ";
    case 34: return "M7340-W3 Status  (address ";
    case 33: return "M7340-W2 Status  (address ";
    default: return "M7340-W1 Status  (address ";
  }
}

// A number in a module's status text: the 16 characters after the key (from
// the 4th character when the key is missing), leading blanks removed, at
// most 10 characters.
std::string NumberAfter(const std::string& status, const char* key) {
  const size_t at = status.find(key);
  const size_t from = at == std::string::npos ? 3 : at + std::strlen(key);
  const std::string part = from < status.size() ? status.substr(from, 16) : std::string();
  return platform::TrimLeft(part).substr(0, 10);
}

// A port state with which the module reports that it is writing.
constexpr uint8_t kPortWriting = 12;
// The port state with which it reports that the write is finished.
constexpr uint8_t kPortIdle = 1;
// The pause between two progress requests.
constexpr int kProgressPauseMs = 300;

// The cut-off date of an event-log range (0: no record is older).
platform::TDateTime CutoffDate(int selection) {
  platform::TDateTime today = platform::Date();
  switch (selection) {
    case 1: return today;
    case 2: return today - 7;
    case 3: {
      int y, m, d;
      platform::DecodeDate(today, y, m, d);
      if (--m == 0) {
        m = 12;
        --y;
      }
      // A day the previous month lacks (the 29th-31st) gives its last day.
      d = std::min(d, platform::DaysInMonth(y, m));
      platform::TDateTime cutoff = 0;
      return platform::TryEncodeDate(y, m, d, cutoff) ? cutoff : 0;
    }
    default: return 0;
  }
}

}  // namespace

// State 10: the clock text from the dialog's date and time, with the date
// and time formats of the unit set only while the text is built.
void PgmEngine::BuildClockText() {
  PgmClockDialog* dialog = ClockDialog();
  platform::TDateTime date = dialog ? dialog->PickedDate() : platform::Now();
  platform::TDateTime time = dialog ? dialog->PickedTime() : platform::Now();
  const char savedSeparator = platform::DateSeparator();
  SavedShortDateFormat = platform::ShortDateFormat();
  SavedLongTimeFormat = platform::LongTimeFormat();
  platform::SetDateSeparator('/');
  platform::SetShortDateFormat("yyyy/mm/dd ");
  platform::SetLongTimeFormat("hh:nn:ss dddd");
  ClockText = platform::DateToStr(date) + " " + platform::TimeToStr(time);
  platform::SetDateSeparator(savedSeparator);
  platform::SetShortDateFormat(SavedShortDateFormat);
  platform::SetLongTimeFormat(SavedLongTimeFormat);
  std::memset(CommandText, 0, sizeof CommandText);
  std::memcpy(CommandText, ClockText.data(), std::min(ClockText.size(), sizeof CommandText - 1));
}

// State 21: the received clock text into the dialog's pickers. Every field
// and the date itself are checked here, so nothing in this step throws.
void PgmEngine::TakeClockText() {
  const char savedSeparator = platform::DateSeparator();
  SavedShortDateFormat = platform::ShortDateFormat();
  platform::SetDateSeparator('/');
  platform::SetShortDateFormat("yyyy/mm/dd ");
  const char* data = reinterpret_cast<const char*>(RxFrame + unitproto::fbData);
  ClockText.assign(data, strnlen(data, 128));
  int values[6] = {};
  const char* invalid = nullptr;
  for (int i = 0; i < 6 && !invalid; ++i)
    if (!platform::TryStrToInt(Field(ClockText, kClockFields[i].first, kClockFields[i].length), values[i]))
      invalid = kClockFields[i].invalid;
  if (invalid) {
    ClockMessage(invalid);
  } else {
    platform::TDateTime date = 0, time = 0;
    bool valid = platform::TryEncodeDate(values[0], values[1], values[2], date) &&
                 platform::TryEncodeTime(values[3], values[4], values[5], 0, time) &&
                 date + time >= PgmClockDialog::MinDate() && date + time <= PgmClockDialog::MaxDate();
    if (!valid) ClockMessage(ClockText + "  Received time is invalid " + platform::ShortDateFormat());
    else if (PgmClockDialog* dialog = ClockDialog()) dialog->SetBoth(date + time);
  }
  platform::SetDateSeparator(savedSeparator);
  platform::SetShortDateFormat(SavedShortDateFormat);
}

// The event-log read begins, from the connection being opened or from the
// Start button: it runs until Stop, Close or one of the stop conditions.
void PgmEngine::BeginEventLogRead() {
  StopRequest = 0;
  StartBtn.Caption = "Stop";
  State = OnlineState::StartEventLog;
}

// State 70: the read begins (again) with the range chosen in the box.
void PgmEngine::StartEventLogPass() {
  SaveBtn.Visible = true;
  SaveBtn.Enabled = false;
  CloseBtn.Visible = true;
  CloseBtn.Enabled = false;
  StartBtn.Visible = true;
  StartBtn.Caption = "Stop";
  EventSelectBox.Visible = true;
  EventSelectBox.Enabled = false;
  EventLogMemo.Lines.Clear();
  RecentEventLines.fill(std::string());
  if (EventSelectBox.ItemIndex < 0) EventSelectBox.ItemIndex = 0;
  int selection = EventSelectBox.ItemIndex;
  EventCutoffDate = CutoffDate(selection);
  RecentEventsMode = selection == 0 ? 1 : 0;
  SendCount = 0;
  EventBlock = 0;
}

// State 72, a good reply: its 16 records from the last to the first. An
// empty record after block 0, a record whose date is not a date, or one
// older than the cut-off ends the read.
void PgmEngine::TakeEventLogBlock() {
  const auto* block = reinterpret_cast<const EventLogBlock*>(RxFrame + unitproto::fbData);
  for (int i = 0; i < EventLogBlock::kRecords; ++i) {
    const EventLogRecord& r = block->Records[EventLogBlock::kRecords - 1 - i];
    if (r.Code == 0xFF) {
      if (EventBlock != 0) StopRequest = 1;
      continue;
    }
    const int year = 2000 + FromBcd(r.Year), month = FromBcd(r.Month), day = FromBcd(r.Day);
    platform::TDateTime date = 0;
    if (year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 ||
        !platform::TryEncodeDate(year, month, day, date)) {
      StopRequest = 1;
      continue;
    }
    if (date < EventCutoffDate) {
      StopRequest = 1;
      continue;
    }
    std::string line;
    DecodeEventLogRecord(line, this, r);
    const int entry = 16 * EventBlock + i;
    if (!StopRequest && RecentEventsMode == 1 && entry < int(RecentEventLines.size())) RecentEventLines[size_t(entry)] = line;
    else EventLogMemo.Lines.Add(line);
  }
  SendCount = 0;
  if (RecentEventsMode == 1 && EventBlock != 0) {
    // The recent view is rebuilt from blocks 0 and 1 after a pause.
    EventLogMemo.Lines.Clear();
    for (const std::string& line : RecentEventLines)
      if (!line.empty()) EventLogMemo.Lines.Add(line);
    EventBlock = 0;
    Deadline = platform::TickMs() + 1000;
    RecentEventLines.fill(std::string());
  } else if (RecentEventsMode == 1) {
    Deadline = 0;
    EventBlock = 1;
  } else {
    Deadline = 0;
    EventBlock += 1;
  }
}

// States 41 and 51, a good reply: the module's status text, and from it
// the MIN and MDN of a W2.
void PgmEngine::TakeModuleStatus(bool withMinMdn) {
  PgmWirelessDialog& dialog = DialogOrNone(wireless_);
  const char* data = reinterpret_cast<const char*>(RxFrame + unitproto::fbData);
  const std::string status(data, strnlen(data, unitproto::kDataUnitSize));
  dialog.SetModuleStatus(status);
  ShowStatus("Received module status packet", false);
  if (withMinMdn) dialog.TakeMinMdn(NumberAfter(status, "MIN:"), NumberAfter(status, "MDN:"));
}

// State 60: the WriteMinMdn data: the MIN from byte 0 and the MDN from byte
// 10, each ended by a zero byte, and a zero at byte 20.
void PgmEngine::FillMinMdnText() {
  const PgmWirelessDialog& dialog = DialogOrNone(wireless_);
  std::memset(CommandText, 0, sizeof CommandText);
  const std::string min = dialog.MinText().substr(0, 10), mdn = dialog.MdnText().substr(0, 10);
  std::memcpy(CommandText, min.data(), min.size());
  std::memcpy(CommandText + 10, mdn.data(), mdn.size());
}

// The cellular states: the hardware records, the next cellular module from
// the slot shown, its status (with the MIN and MDN of a W2), and the write
// of a new MIN and MDN, which follows the module's port state until the
// module reports that it is done and then reads its status again.
void PgmEngine::CellularStep() {
  using namespace OnlineState;
  PgmWirelessDialog& dialog = DialogOrNone(wireless_);
  const int n = WirelessModule;
  const std::string slot = std::to_string(n);
  auto aborted = [this] { ShowActivity("Data transfer aborted.", true); };
  auto writeAborted = [&] {
    aborted();
    dialog.SetModuleStatus("Aborted.");
    State = Closing;
  };
  auto retry = [this] { ShowStatus(RetryText(), true); };
  switch (State) {
    // ---- the hardware records ----
    case CellularStatus:
      if (AbortRequest || SendCount > MaxSendAttempts) {
        aborted();
        pgmstatus.Caption.clear();
        State = Closing;
        break;
      }
      dialog.SetWriteProgressVisible(false);
      ShowActivity("Requesting hardware configuration" + (SendCount > 0 ? " (" + std::to_string(SendCount) + ")" : ""),
                   true);
      SendRequest(UnitCommand::ReadHardwareConfig);
      State = AwaitCellularHardware;
      break;

    case AwaitCellularHardware:
      AwaitReply(AwaitRule::Resending(UnitCommand::ReadHardwareConfig, CellularStatus, Failed), [&](int) {
        StoreHardwareRecords();
        if (!MainModuleFound()) {
          State = Closing;
          return;
        }
        int cellular = 0;
        for (int s = 0; s < ModuleSlotCount; ++s) cellular += HoldsCellularModule(s);
        dialog.SetNextCaption(cellular > 1 ? "NEXT" : "Refresh");
        ShowStatus("Received hardware configuration", true);
        WirelessModule = 0;
        SendCount = 0;
        State = NextCellularStatus;
      });
      break;

    // ---- the module to show: the first from the slot shown on, or else
    // the first from slot 0 ----
    case NextCellularStatus: {
      int found = -1;
      for (int s = std::clamp(n, 0, ModuleSlotCount); s < ModuleSlotCount && found < 0; ++s)
        if (HoldsCellularModule(s)) found = s;
      for (int s = 0; s < ModuleSlotCount && found < 0; ++s)
        if (HoldsCellularModule(s)) found = s;
      if (found < 0) {
        dialog.SetModuleName("No wireless modules found");
        State = NoCellularModule;
        break;
      }
      WirelessModule = found;
      const int type = HardwareInfo[found]->ModuleType;
      dialog.SetModuleName(CellularCaption(type) + std::to_string(found) + ")");
      State = type == 33 ? RequestMinMdnStatus : RequestModuleStatus;
      break;
    }

    case NoCellularModule:
      dialog.SetModuleStatus("");
      State = Closing;
      break;

    // ---- the module's status (a W2's with its MIN and MDN) ----
    case RequestModuleStatus:
    case RequestMinMdnStatus: {
      const bool minMdn = State == RequestMinMdnStatus;
      if (AbortRequest) {
        aborted();
        State = Closing;
      } else if (SendCount < MaxSendAttempts) {
        dialog.SetMinMdnVisible(minMdn);
        if (minMdn) dialog.SetMinMdnEnabled(false);
        ShowStatus("Waiting for module #" + slot, true);
        SendRequest(UnitCommand::ReadModuleStatus, uint8_t(n));
        State = minMdn ? AwaitMinMdnStatus : AwaitModuleStatus;
      } else {
        State = Closing;  // the module did not answer: the branch ends quietly
      }
      break;
    }

    case AwaitModuleStatus:
    case AwaitMinMdnStatus: {
      const bool minMdn = State == AwaitMinMdnStatus;
      AwaitReply(AwaitRule::Resending(UnitCommand::ReadModuleStatus, minMdn ? RequestMinMdnStatus : RequestModuleStatus),
                 [&](int) {
                   TakeModuleStatus(minMdn);
                   State = Closing;
                 },
                 retry);
      break;
    }

    // ---- the write of the MIN and MDN ----
    case WriteMinMdn:
      if (AbortRequest) {
        writeAborted();
      } else if (SendCount < MaxSendAttempts) {
        dialog.SetModuleStatus("writing...\nplease wait");
        dialog.SetWriteEnabled(true);
        dialog.SetWriteCaption("ABORT");
        dialog.SetWriteProgressPosition(0);
        dialog.SetWriteProgressVisible(true);
        ShowStatus("Writing MIN", true);
        FillMinMdnText();
        SendRequest(UnitCommand::WriteMinMdn, 0, uint8_t(n));
        State = AwaitMinMdnWritten;
      } else {
        State = Closing;
      }
      break;

    case AwaitMinMdnWritten:
      // The send count carries over into the first progress request.
      AwaitReply(AwaitRule::Resending(UnitCommand::WriteMinMdn, WriteMinMdn), [&](int) {
        ShowStatus("MIN sent to address " + slot, false);
        State = RequestWriteProgress;
      }, retry);
      break;

    case RequestWriteProgress:
      if (AbortRequest) {
        writeAborted();
      } else if (SendCount < MaxSendAttempts) {
        ShowStatus("Request MIN progress", true);
        SendRequest(UnitCommand::ReadPortState, 0, uint8_t(n));
        State = AwaitWriteProgress;
      } else {
        State = Closing;
      }
      break;

    case AwaitWriteProgress: {
      const int verdict = AwaitReply(AwaitRule::Resending(UnitCommand::ReadPortState, RequestWriteProgress), [&](int) {
        ShowStatus(RxFrame[unitproto::fbArg2] == kPortWriting ? "MIN Progress updated (WRITE)"
                                                               : "MIN Progress updated (RESET)",
                   true);
        SendCount = 0;
        State = ProgressReplied;
      }, retry);
      if (verdict >= 0) Deadline = 0;  // after any reply
      break;
    }

    case ProgressReplied:
      if (DeadlinePassed()) State = ShowWriteProgress;
      break;

    case ShowWriteProgress: {
      // While the module writes the bar cycles between 5 and 30, while it
      // resets between 50 and 118; once it is idle again its status is read.
      Deadline = platform::TickMs() + kProgressPauseMs;
      State = WriteProgressPause;
      const uint8_t port = RxFrame[unitproto::fbArg2];
      if (port == kPortIdle) {
        State = RequestMinMdnStatus;
        break;
      }
      int position = dialog.WriteProgressPosition() + 1;
      if (port == kPortWriting) {
        if (position > 30) position = 5;
      } else {
        if (position < 30) position = 30;
        if (position > 118) position = 50;
      }
      dialog.SetWriteProgressPosition(position);
      break;
    }

    case WriteProgressPause:
      if (DeadlinePassed()) State = RequestWriteProgress;
      break;

    default:
      State = Closing;
      break;
  }
}

void PgmEngine::OnlineCommandStep() {
  using namespace OnlineState;
  // A waiting state follows the time-out rule; a bad reply is sent again
  // with the retry text; more sends than the limit fail.
  auto await = [this](uint8_t request, uint32_t resendState, const std::function<void(int)>& accepted) {
    AwaitReply(AwaitRule::TimeoutRule(request, resendState, Failed).LastBlockIsBad(), accepted);
  };
  switch (State) {
    case Opening:
      if (wireless_) {
        wireless_->SetWriteEnabled(false);
        wireless_->SetMinMdnEnabled(false);
        wireless_->SetWriteProgressVisible(false);
      }
      if (PgmClockDialog* dialog = ClockDialog()) dialog->DisableButtons();
      Main().EnableMonitorStartBtn();
      BeginOpening();
      BlockIndex = 0;
      ClearMainModuleType();
      AbortRequest = 0;
      XferProgressBar.Visible = false;
      XferProgressBar.Position = 0;
      XferLabel.Visible = false;
      State = AwaitOpen;
      break;

    case AwaitOpen:
      AwaitConnection(FirstState(OnlineCommandCode), Closed);
      // The read that opening the form starts is the read that Start starts:
      // it goes on past block 0 and, in the recent view, until stopped.
      if (State == StartEventLog) BeginEventLogRead();
      break;

    // ---- write the clock ----
    case WriteClock:
      BuildClockText();
      ShowActivity("Updating the clock.", true);
      pgmstatus.Caption.clear();
      SendRequest(UnitCommand::SetClock);
      State = AwaitClockWritten;
      break;

    case AwaitClockWritten:
      await(UnitCommand::SetClock, WriteClock, [this](int) {
        ShowStatus("Clock updated.", false);
        State = Closing;
        SendCount = 0;
      });
      break;

    // ---- read the clock ----
    case ReadClock:
      ShowActivity("Retrieving clock.", true);
      pgmstatus.Caption.clear();
      SendRequest(UnitCommand::ReadClock);
      State = AwaitClock;
      break;

    case AwaitClock:
      await(UnitCommand::ReadClock, ReadClock, [this](int) {
        ShowStatus("Clock updated.", false);
        State = Closing;
        SendCount = 0;
        TakeClockText();
      });
      break;

    // ---- read the event log ----
    case StartEventLog:
      StartEventLogPass();
      State = RequestEventBlock;
      break;

    case RequestEventBlock: {
      SendRequest(UnitCommand::ReadEventLogBlock, uint8_t(EventBlock >> 8), uint8_t(EventBlock));
      State = AwaitEventBlock;
      std::string text = "Requesting event log.";
      if (SendCount > 1) text += " (" + std::to_string(SendCount) + ")";
      ShowActivity(text, true);
      break;
    }

    case AwaitEventBlock:
      // A late or bad reply is asked for again after the pause state.
      if (DeadlinePassed()) {
        Deadline = 0;
        State = EventLogPause;
      } else if (ReplyReady) {
        if (CheckReply(UnitCommand::ReadEventLogBlock) != unitproto::ReplyGood) {
          ShowStatus(RetryText(), true);
          Deadline = 0;
        } else {
          TakeEventLogBlock();
        }
        State = EventLogPause;
      }
      if (SendCount > MaxSendAttempts) State = Failed;
      break;

    case EventLogPause:
      if (StopRequest) {
        ShowActivity("Data transfer stopped.", true);
        pgmstatus.Caption.clear();
        SaveBtn.Enabled = true;
        CloseBtn.Enabled = true;
        StartBtn.Caption = "Start";
        EventSelectBox.Enabled = true;
        State = EventLogStopped;
      } else if (platform::TickMs() > Deadline) {
        State = RequestEventBlock;
      }
      break;

    case EventLogStopped:
      if (AbortRequest) State = Closing;
      break;

    // ---- erase the event log ----
    case EraseEventLog:
      SendRequest(UnitCommand::EraseEventLog, 0xFF, 0xFF);
      State = AwaitErase;
      break;

    case AwaitErase:
      await(UnitCommand::EraseEventLog, EraseEventLog, [this](int) {
        ShowStatus("Erase Event Logs.", true);
        SendCount = 0;
        State = Closing;
      });
      break;

    // ---- common end ----
    case Closing:
      CloseConnection();
      State = Closed;
      break;

    case Closed:
      State = Idle;
      SendCount = 0;
      if (wireless_) wireless_->SetMinMdnEnabled(true);
      break;

    case Failed:
      CommunicationsFailure();
      break;

    case Idle:
      OnlineArmed = 0;
      SendCount = 0;
      if (PgmClockDialog* dialog = ClockDialog()) dialog->EnableButtons();
      if (wireless_) {
        wireless_->SetWriteCaption("Write");
        wireless_->SetWriteProgressVisible(false);
      }
      MonitorBlockChanged = 0;
      break;

    default:
      // The cellular branches belong to the wireless dialog; without them
      // the command only closes its connection again.
      if (State >= FirstCellularState && State <= LastCellularState && RunCellularState) RunCellularState();
      else State = Closing;
      break;
  }
}
