#include "vesk/unitcomm/engine/FlashEngine.h"

#include <cstdio>
#include <cstring>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/Prompt.h"
#include "platform/core/SafeFile.h"
#include "vesk/database/EditorState.h"
#include "vesk/unitcomm/engine/PgmEngine.h"

using unitproto::UnitCommand;
using namespace FlashState;

uint8_t UpgradeTransactionId = 0;

namespace {

std::string TwoDigits(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

}  // namespace

FlashEngine::FlashEngine(PgmEngine& engine) : engine_(engine) {
  State.SetObserver([](uint32_t from, uint32_t to) { PgmEngine::LogStateChange("firmware", from, to); });
  ConnectHW.Enabled = true;
  FirmwareGroup.Caption = "Firmware";
  FirmwareGroup.Visible = false;
  ExpandButton.Visible = false;
  Changeserialtext.Caption = "new serial";
  changeversiontext.Caption = "new version";
  WrongModule.Caption = "WRONG MODULE";
  WrongModule.Visible = false;
  pgmstatus.Caption = "Waiting";
  pgmactivity.Caption = "Power down unit, Select serial port and click Connect Hardware Button . . .";
  OpenFileDialog1.Request = {platform::FileDialogKind::Open, "Load Firmware File", "*.upg|*.upg", "", "", "upg",
                             false};
  TimeSliceTimer.OnTimer = [this] { TimeSliceTimerTimer(); };
  reader_.Attach(&fileCopy_);
  for (int n = 1; n <= 20; ++n) comport.Items.Add("COM " + std::to_string(n));
}

FlashEngine::~FlashEngine() { TimeSliceTimer.OnTimer = nullptr; }

const uint8_t* FlashEngine::Reply() const { return engine_.RxFrame; }

// ---------------------------------------------------------------------------
// Texts

std::string FlashEngine::ModuleSuffix(int type) {
  switch (type) {
    case 16: return "M1";
    case 32: return "W1";
    case 33: return "W2";
    case 34: return "W3";
    case 35: return "W4";
    case 48: return "T1";
    case 64: return "D1";
    case 80: return "A1";
    case 96: return "OC";
    case 112: return "R1";
    case 128: return "P1";
    case 129: return "P2";
    case 144: return "B1";
    default: return "";
  }
}

std::string FlashEngine::ModuleTypeName(int type) {
  switch (type) {
    case 16: return "Main";
    case 32: return "GSM phone";
    case 33: return "CDMA phone";
    case 34: return "HSPA phone";
    case 35: return "LTE phone";
    case 48: return "Telco";
    case 64: return "Digital in";
    case 80: return "Analog in";
    case 96: return "Driver out";
    case 112: return "Relay out";
    case 128:
    case 129: return "PLC";
    case 144: return "DiveDeda";
    default: return "Unknown";
  }
}

std::string FlashEngine::ModuleLetterDigit(int type) {
  char letter = 0;
  switch (type & 0xF0) {
    case 16: letter = 'M'; break;
    case 32: letter = 'W'; break;
    case 48: letter = 'T'; break;
    case 64: letter = 'D'; break;
    case 80: letter = 'A'; break;
    case 128: letter = 'P'; break;
    case 144: letter = 'B'; break;
    default: break;
  }
  std::string text;
  if (letter) text += letter;
  return text + std::to_string((type & 0x0F) + 1);
}

std::string FlashEngine::CountWord(int count) {
  switch (count) {
    case 1: return "once ";
    case 2: return "twice ";
    case 3: return "three times ";
    default: return "";
  }
}

void FlashEngine::ShowStatus(const std::string& first, const std::string& second) {
  pgmactivity.Caption = first;
  pgmstatus.Caption = second;
}

int FlashEngine::Ask(const std::string& caption, const std::string& text, platform::MsgIcon icon, unsigned buttons) {
  const uint8_t wasRunning = Running;
  Running = 0;
  const int answer = platform::MessageBox(caption, text, icon, buttons);
  Running = wasRunning;
  return answer;
}

// ---------------------------------------------------------------------------
// Form events and buttons

void FlashEngine::FormActivate() {
  Running = 0;
  RunningWarned = 0;
  OpenedPort = 250;
  TimeSliceTimer.SetEnabled(true);
  comport.ItemIndex = MainForm->FwUpdatesPortNumber - 1;
  RebuildPortList(false);
  WindowCaption = "Firmware Updater";
  modules_found.Items.Clear();
  selected_module.Items.Clear();
  Firmware_Box.Items.Clear();
  ShowStatus("Power down unit, Select serial port and click Connect Hardware Button . . .", "Waiting");
  FirmwareGroup.Visible = false;
  OpenFirmware.Enabled = false;
  WriteFirmware.Enabled = false;
  RestartSystem.Enabled = false;
  OpenAllowed = 0;
  SendAllowed = 0;
  comport.Enabled = true;
  ConnectHW.Enabled = true;
  ConnectHW.Caption = "Connect";
  ExpandButton.Caption = ">>";
  FormWidth = kNarrowWidth;
  SerialNum.Enabled = false;
  LoadFactoryTable();
  modulebox.ItemIndex = FactoryIndex < modulebox.Items.Count() ? FactoryIndex : -1;
  SelectedModule = 255;
  FillFactoryBoxes();
  module_number_text.Caption = "";
  serialtext.Caption = "";
  FullHW.Caption = "";
  WrongModule.Visible = false;
  ShowFactoryEntry();
}

void FlashEngine::FormClose() {
  TimeSliceTimer.SetEnabled(false);
  fileOpen_ = false;
  if (engine_.SerialPortOpen) engine_.UnitSerialLink().Close();
  // Nothing is upgrading once the dialog has gone.
  MainForm->FirmwareUpgradeRunning = 0;
  if (ExpandButton.Visible && !SaveFactoryTable())
    platform::MessageBox("File Error", " CANNOT SAVE .CFG FILE ", platform::MsgIcon::Warning, platform::mbOK);
}

bool FlashEngine::FormCloseQuery() {
  if (!Upgrading) return true;
  Running = 0;
  const int answer = platform::MessageBox(
      "BAD IDEA",
      std::string("The target is in the middle of writing a new firmware version.") +
          "\nStopping now will result in corrupt and unusable firmware in the target." +
          "\nDo you still want to exit?",
      platform::MsgIcon::Error, platform::mbYesNo);
  if (answer == platform::mrYes) return true;  // the machine stays paused
  Running = 1;
  return false;
}

void FlashEngine::TimeSliceTimerTimer() {
  if (Running) RunUpgrade();
  RestartSystem.Enabled = InfoValid && !Upgrading;
  if (!MainForm->FirmwareUpgradeRunning && MainForm->PortListChanged) {
    RunningWarned = 0;
    MainForm->PortListChanged = 0;
    RebuildPortList(true);
  }
}

void FlashEngine::RebuildPortList(bool markLost) {
  const int kept = comport.ItemIndex;
  const int usb = MainForm->UsbComPort;
  const int lost = MainForm->LastUsbComPort;
  int candidate = -1;
  comport.Items.Clear();
  for (int n = 1; n <= 20; ++n) {
    std::string line = "COM " + std::to_string(n);
    if (n == usb) {
      line += " (USB)";
      candidate = n - 1;
    } else if (markLost && n == lost) {
      // Marked only while it is the port chosen here; otherwise forgotten.
      if (n - 1 == kept) {
        line += " (lost)";
        candidate = n - 1;
      } else {
        MainForm->LastUsbComPort = 0;
      }
    }
    comport.Items.Add(line);
  }
  int chosen;
  if (usb > 20) {
    comport.Items.Add("COM " + std::to_string(usb) + " (USB)");
    chosen = 20;
  } else if (markLost && lost > 20 && lost != usb) {
    comport.Items.Add("COM " + std::to_string(lost) + " (lost)");
    chosen = 20;
  } else {
    chosen = candidate > 0 ? candidate : kept;
  }
  // A choice that no longer has its line falls back to the first.
  if (chosen < 0 || chosen >= comport.Items.Count()) chosen = 0;
  comport.ItemIndex = chosen;
  MainForm->FwUpdatesPortNumber = chosen == 20 ? 22 : chosen + 1;
}

void FlashEngine::comportChange() {
  RebuildPortList(true);
  RunningWarned = 0;
  engine_.Main().SetUsbCheckInterval(15000);
}

void FlashEngine::ConnectHWClick() {
  comport.Enabled = false;
  ConnectHW.Enabled = false;
  Running = 1;
  State = OpenPort;
  engine_.ReplyLength = 7;
  SelectedModule = 0;
}

void FlashEngine::FillModuleList() {
  modules_found.Items.Clear();
  if (!InfoValid) return;
  for (int a = 0; a < 16; ++a) {
    std::string line = " Addr: " + TwoDigits(a);
    if (HardwareTable[a].Type != 0)
      line += "\t M7340" + ModuleSuffix(FirmwareTable[a].Type) + "\t" + ModuleTypeName(FirmwareTable[a].Type);
    else
      line += " Not Used";
    modules_found.Items.Add(line);
  }
  modules_found.ItemIndex = SelectedModule < 16 ? SelectedModule : -1;
}

void FlashEngine::modules_foundClick() {
  const int line = modules_found.ItemIndex;
  // While an upgrade runs its blocks go to the module it started with.
  if (Upgrading && SelectedModule < 16) {
    modules_found.ItemIndex = SelectedModule;
    return;
  }
  if (line < 0 || line > 15) return;
  SelectedModule = uint8_t(line);
  ShowModuleInfo();
  FirmwareGroup.Visible = true;
  ShowStatus("Select the Module to flash firmware", "Waiting for Action");
}

void FlashEngine::modules_foundDblClick() {
  if (OpenFirmware.Enabled) OpenFirmwareClick();
}

void FlashEngine::ShowModuleInfo() {
  selected_module.Items.Clear();
  if (!InfoValid) {
    selected_module.Items.Add("Module Information Not Ready");
    return;
  }
  if (SelectedModule < 16 && HardwareTable[SelectedModule].Type != 0) {
    const HardwareEntry& hw = HardwareTable[SelectedModule];
    const FirmwareEntry& fw = FirmwareTable[SelectedModule];
    selected_module.Items.Add("Type: M7340" + ModuleSuffix(hw.Type));
    selected_module.Items.Add("Serial No: " + std::string(hw.Serial <= 999999 ? "0" : "") + std::to_string(hw.Serial));
    selected_module.Items.Add("Hardware Ver: " + TwoDigits(hw.Major) + "." + TwoDigits(hw.Minor));
    selected_module.Items.Add("Firmware Ver: " + TwoDigits(fw.Major) + "." + TwoDigits(fw.Minor));
    CheckTargetModule();
    OpenFirmware.Enabled = true;
    OpenAllowed = 1;
  } else {
    selected_module.Items.Add("Not Used");
    OpenFirmware.Enabled = false;
    WriteFirmware.Enabled = false;
    OpenAllowed = 0;
    SendAllowed = 0;
    module_number_text.Caption = "";
    FullHW.Caption = "";
  }
}

void FlashEngine::ShowFileInfo() {
  Firmware_Box.Items.Clear();
  if (!InfoValid) return;
  Firmware_Box.Items.Add("Type: " + std::string(FileTypeName));
  Firmware_Box.Items.Add("");
  std::string range = "H/W Compatible: Ver " + TwoDigits(FileHardwareLowest) + ".xx";
  if (FileHardwareLowest != FileHardwareHighest) range += " to " + TwoDigits(FileHardwareHighest) + ".xx";
  Firmware_Box.Items.Add(range);
  Firmware_Box.Items.Add("Firmware Ver: " + TwoDigits(FileFirmwareMajor) + "." + TwoDigits(FileFirmwareMinor));
}

void FlashEngine::EnableFileButtons(bool on) {
  OpenFirmware.Enabled = on && OpenAllowed;
  WriteFirmware.Enabled = on && SendAllowed;
}

void FlashEngine::OpenFirmwareClick() {
  OpenFileDialog1.Request.title = "Load Firmware File";
  OpenFileDialog1.Request.defaultExt = "upg";
  OpenFileDialog1.Request.filter = "*.upg|*.upg";
  if (!OpenFileDialog1.Execute()) return;
  FileOpen1Accept();
  if (Firmware_Box.Items.Count() > 0) {
    platform::MessageBox("FYI", "This will overwrite the currently Loaded Firmware File",
                         platform::MsgIcon::Confirmation, platform::mbOK);
    WindowCaption = "";
  }
}

void FlashEngine::WriteFirmwareClick() {
  ClearHistory();
  EnableFileButtons(false);
  ShowStatus("", "");
  Running = 1;
  State = TakeFile;
}

void FlashEngine::RestartSystemClick() {
  EnableFileButtons(false);
  ShowStatus("", "");
  State = StartSystem;
  Running = 1;
}

// ---------------------------------------------------------------------------
// Frames

void FlashEngine::SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2) {
  ReplyReady.store(0, std::memory_order_release);
  std::memset(engine_.RxFrame, 0, sizeof engine_.RxFrame);
  int replyLength = 7;
  uint8_t units = 0;
  const uint8_t* data = nullptr;
  switch (command) {
    case UnitCommand::ReadHardwareConfig:
    case UnitCommand::ReadFirmwareConfig:
    case UnitCommand::ReadModuleStatus:
      replyLength = 135;
      break;
    case UnitCommand::WriteHardwareConfig:
      units = 1;
      data = HardwareConfigData;
      break;
    case UnitCommand::WriteFirmwareBlock:
    case UnitCommand::WriteUpgradeFileBlock:
      units = 8;
      data = BlockBuffer;
      break;
    default:
      break;
  }
  FrameLength = unitproto::BuildFrame(TxFrame, 0, command, arg1, arg2, units, data);
  // A new exchange: what gathered of an earlier reply is dropped, and the
  // engine's receive handler hands over a reply of this length.
  RxAccum.Reset();
  engine_.ReplyLength = uint16_t(replyLength);
  engine_.UnitSerialLink().SendFrame(TxFrame, FrameLength, replyLength);
  ++SentFrames;
}

void FlashEngine::StoreHardwareTable() {
  const uint8_t* d = Reply() + unitproto::fbData;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* r = d + 8 * i;
    HardwareEntry& e = HardwareTable[i];
    e.Type = r[0];
    e.Major = r[1];
    e.Minor = r[2];
    e.Serial = uint32_t(r[3]) << 24 | uint32_t(r[4]) << 16 | uint32_t(r[5]) << 8 | r[6];
    e.Spare = r[7];
  }
}

void FlashEngine::StoreFirmwareTable() {
  const uint8_t* d = Reply() + unitproto::fbData;
  for (int i = 0; i < 16; ++i) {
    const uint8_t* r = d + 8 * i;
    FirmwareEntry& e = FirmwareTable[i];
    e.Type = r[0];
    e.Major = r[1];
    e.Minor = r[2];
    for (int k = 0; k < 5; ++k) e.Further[k] = r[3 + k];
  }
}

uint8_t FlashEngine::CheckReply(uint8_t command) {
  using namespace unitproto;
  engine_.TakeReply();
  RxAccum.Reset();
  const uint8_t* r = Reply();
  const bool configuration = command == UnitCommand::ReadHardwareConfig ||
                             command == UnitCommand::ReadFirmwareConfig || command == UnitCommand::ReadModuleStatus;
  const size_t covered = configuration ? kHeaderLength + kDataUnitSize : kHeaderLength;
  const uint16_t crc = GetBufferCrc(r, covered);
  if (r[covered] != uint8_t(crc >> 8) || r[covered + 1] != uint8_t(crc)) return 2;
  const uint8_t code = r[fbCommand], arg1 = r[fbArg1], arg2 = r[fbArg2];
  uint8_t result = 0;
  switch (command) {
    case UnitCommand::ReadErrorCondition:
      result = code == ReplyCodeOf(UnitCommand::ReadErrorCondition) ? arg1 : 0x80;
      break;
    case UnitCommand::ReadHardwareConfig:
      if (code == ReplyCodeOf(UnitCommand::ReadHardwareConfig)) {
        StoreHardwareTable();
        result = code;
      }
      break;
    case UnitCommand::ReadFirmwareConfig:
      if (code == ReplyCodeOf(UnitCommand::ReadFirmwareConfig)) {
        StoreFirmwareTable();
        result = code;
      }
      break;
    case UnitCommand::ReadModuleStatus:
      if (code == ReplyCodeOf(UnitCommand::ReadModuleStatus)) result = code;
      break;
    case UnitCommand::SetMode:
    case UnitCommand::PrepareTransfer:
    case UnitCommand::WriteHardwareConfig:
      result = code == kAcknowledge ? 1 : 0;
      break;
    case UnitCommand::StartFlashWrite:
      result = code == kAcknowledge && arg1 == 1 ? 1 : 0;
      break;
    case UnitCommand::WriteFirmwareBlock:
      if (code == kBlockAccepted) result = arg2 == uint8_t(BlockIndex + 1) ? kBlockAccepted : 5;
      break;
    case UnitCommand::WriteUpgradeFileBlock:
      if (code == kBlockAccepted) result = arg2 == uint8_t(UpgradeTransactionId + 1) ? kBlockAccepted : 5;
      break;
    default:
      break;
  }
  if (result == 1) {
    RetryCount = 0;
    DetailText.clear();
  }
  return result;
}

void FlashEngine::AddBlockToChecksum() { RunningCrc = unitproto::GetBufferCrc(BlockBuffer, sizeof BlockBuffer, RunningCrc); }

// ---------------------------------------------------------------------------
// Waiting

bool FlashEngine::DelayPending() {
  if (Ticks == 0) return false;
  --Ticks;
  return Ticks != 0;
}

bool FlashEngine::CountedTimeout() {
  // The counted time-outs: each sends again until its limit, then ends the
  // upgrade.
  struct Rule {
    uint32_t state;
    uint8_t UpgradeHistory::*counter;
    int limit;
    const char* command;  // "The response to the <command> command has timed out"
    const char* again;    // the end of the text when it sends again
    uint16_t event, endEvent;
    uint32_t resend;
    int resendTicks;
    bool copyRecent;      // the newest middle block goes into the list first
  };
  static const Rule kCounted[] = {
      {AwaitPrepare, &UpgradeHistory::ProgramModeTimeouts, 3, "enter program mode", "- trying again",
       evProgramModeTimedOut, evProgramModeTimedOutEnds, PrepareTransfer, 0, false},
      {AwaitBlock, &UpgradeHistory::BlockTimeouts, 3, "write data block", "- trying again", evBlockTimedOut,
       evBlockTimedOutEnds, SendBlock, 0, true},
      {AwaitFlashWrite, &UpgradeHistory::WriteTimeouts, 2, "flash write", "- requesting error status.",
       evWriteTimedOut, evWriteTimedOutEnds, RequestWriteErrors, 2, false},
      {AwaitWriteErrors, &UpgradeHistory::ErrorRequestTimeouts, 3, "request error", "- trying again",
       evErrorRequestTimedOut, evErrorRequestTimedOutEnds, RequestWriteErrors, 2, false},
      {AwaitBootPrepare, &UpgradeHistory::BootProgramModeTimeouts, 3, "enter boot program mode", "- trying again",
       evBootProgramModeTimedOut, evBootProgramModeTimedOutEnds, BootPrepareTransfer, 0, false},
      {AwaitBootBlock, &UpgradeHistory::BootBlockTimeouts, 3, "write data block", "- trying again",
       evBootBlockTimedOut, evBootBlockTimedOutEnds, SendBootBlock, 0, false},
  };
  for (const Rule& rule : kCounted) {
    if (State != rule.state) continue;
    uint8_t& counter = this->*rule.counter;
    ++counter;
    const bool last = counter >= rule.limit;
    ShowStatus(ProgressText, std::string("The response to the ") + rule.command + " command has timed out " +
                                 CountWord(counter) + (last ? "- process terminated." : rule.again));
    if (rule.copyRecent) CopyRecentToHistory();
    if (last) {
      Terminate(rule.endEvent, counter);
    } else {
      RecordEvent(rule.event, counter);
      Ticks = rule.resendTicks;
      State = rule.resend;
    }
    return true;
  }
  return false;
}

bool FlashEngine::WaitReply() {
  if (ReplyReady.load(std::memory_order_acquire)) return true;
  if (Ticks != 0 && --Ticks != 0) return false;
  ++RetryCount;
  if (CountedTimeout()) return false;
  switch (State) {
    case AwaitProgramMode:
    case FactoryWait: {
      // The turning sign shows that the request goes on being repeated.
      static const char* const kSigns[] = {"--", "\\", "|", "/"};
      int next = 0;
      for (int i = 0; i < 4; ++i)
        if (DetailText == kSigns[i]) next = (i + 1) % 4;
      DetailText = kSigns[next];
      if (RetryCount > 3) RetryCount = 0;
      State -= 1;
      break;
    }
    case AwaitRestart:
      Ticks = 0;
      State = RestartProgramMode;
      break;
    default:
      // No rule of its own: a unit that stays silent is lost.
      if (RetryCount >= 4) State = UnitLost;
      break;
  }
  return false;
}

// ---------------------------------------------------------------------------
// History

void FlashEngine::RecordEvent(uint16_t event, uint8_t count, int32_t value) {
  Record(event, count, value, uint8_t(BlockIndex), Reply()[unitproto::fbArg2]);
}

void FlashEngine::RecordRecentBlock(uint16_t event, uint8_t count, int32_t value) {
  RecordRecent(event, count, value, uint8_t(BlockIndex));
}

void FlashEngine::Terminate(uint16_t event, uint8_t count, int32_t value) {
  RecordEvent(event, count, value);
  EnableFileButtons(true);
  State = FailureReport;
}
