// The online-command machine: the short exchanges started while the editor
// stays in use. Its common frame opens the connection, runs the branch of
// the command and closes the connection again; the branches here set and
// read the unit's clock, read the event log and erase it.
#include <cmath>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Clock.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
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
      // The event-log read begins with one automatic pass.
      if (State == StartEventLog) StopRequest = 1;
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
