#include "rb7/unitcomm/FlashEngine.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "common/unitframe/UnitCommand.h"
#include "common/unitframe/UnitFrame.h"
#include "platform/core/ComPorts.h"
#include "platform/core/Formatting.h"
#include "platform/core/Prompt.h"
#include "rb7/unitcomm/Pgm.h"

namespace rb7 {

using unitproto::UnitCommand;
using namespace FlashState;

uint8_t FirmwareTransferActive = 0;

namespace {

constexpr const char* kUsbNotResponding =
    "The USB port is not responding. \nTo restore connectivity it needs to be unplugged then plugged back in.\nTry "
    "again after this has been done.";

// The waiting indicator of the first-contact states.
constexpr const char* kSpinner[] = {"--", "\\", "|", "/"};

// The longest the closing dialog waits for its restart request to be written.
constexpr auto kCloseWriteBound = std::chrono::milliseconds(200);

bool RecordReply(uint8_t command) {
  return command == UnitCommand::ReadHardwareConfig || command == UnitCommand::ReadFirmwareConfig;
}

}  // namespace

FlashEngine::FlashEngine(TPgmForm& engine) : engine_(engine) {
  TimeSliceTimer.OnTimer = [this] { TimeSliceTimerTimer(); };
  reader_.Attach(&fileCopy_);
  pgmstatus.Caption = "Waiting";
  pgmactivity.Caption = "Power down unit, Select serial port and click Connect Hardware Button . . .";
  Status.Visible = false;
  SerialGroup.Visible = false;
  ModuleInfoGroup.Visible = false;
  WrongModule.Visible = false;
  HelpBtn.Visible = false;
  // The factory controls show only when the main window finds the record file.
  ExpandButton.Visible = false;
  ResetRb7.Visible = false;
  ConnectHW.Visible = false;
  OpenFirmware.Visible = false;
  WriteFirmware.Visible = false;
  OpenFileDialog1.Request = {platform::FileDialogKind::Open, "Load Firmware File", "*.upg", "", "", "upg", false};
  for (int y = 2005; y <= 2099; ++y) yearbox.Items.Add(std::to_string(y));
  for (int w = 1; w <= 52; ++w) weekbox.Items.Add(TwoDigitText(w));
  for (int n = 1; n <= 999; ++n) numberbox.Items.Add(platform::ZeroPadded(n, 3));
  for (int v = 0; v <= 15; ++v) majorbox.Items.Add(TwoDigitText(v));
  for (int v = 0; v <= 99; ++v) minorbox.Items.Add(TwoDigitText(v));
  ListBox1.AddStrings({"Serial Number:", " (non-erased x 10,000) + (used)", "", "Hardware = bad.blocks"});
}

FlashEngine::~FlashEngine() { TimeSliceTimer.OnTimer = nullptr; }

PgmHost& FlashEngine::Main() const { return engine_.Owner(); }

const uint8_t* FlashEngine::Reply() const { return engine_.ReplyBuffer; }

// ---------------------------------------------------------------------------
// Texts and displays

char FlashEngine::ModuleLetter(int type) {
  const char letter = unitproto::ModuleLetterOfType(type);
  return letter ? letter : '?';
}

void FlashEngine::ShowStatus(const std::string& activity, const std::string& status) {
  pgmactivity.Caption = activity;
  pgmstatus.Caption = status;
}

void FlashEngine::EnableFileButtons(bool enable) {
  OpenFirmware.Enabled = enable && OpenAllowed;
  WriteFirmware.Enabled = enable && WriteAllowed;
}

void FlashEngine::ShowUnitInfo() {
  selectedModule.Items.Clear();
  if (!InfoRead) {
    selectedModule.Items.Add("Module Information Not Ready");
    return;
  }
  if (UnitType == 0) {
    selectedModule.Items.Add("Not Used");
    OpenFirmware.Enabled = false;
    WriteFirmware.Enabled = false;
    OpenAllowed = 0;
    WriteAllowed = 0;
    FullHW.Caption = "";
    return;
  }
  selectedModule.Items.Add("Type: M7352");
  selectedModule.Items.Add("Serial No: " + SerialNumberText(UnitSerial));
  selectedModule.Items.Add("Hardware Ver: " + TwoDigitVersionText(UnitHwMajor, UnitHwMinor));
  selectedModule.Items.Add("Firmware Ver: " + TwoDigitVersionText(UnitFwMajor, UnitFwMinor));
  OpenFirmware.Enabled = true;
  OpenAllowed = 1;
  ShowFactoryInModule();
}

void FlashEngine::modulesFoundClick() {
  ShowUnitInfo();
  ShowStatus("Select the Module to flash firmware", "Waiting for Action");
}

// ---------------------------------------------------------------------------
// Form events and buttons

void FlashEngine::FormActivate() {
  UpgradeRunning = 0;
  InfoRead = 0;
  TimeSliceTimer.SetEnabled(true);
  BuildPortList(true);
  WindowCaption = "Firmware Updater";
  selectedModule.Items.Clear();
  FirmwareBox.Items.Clear();
  FirmwareTransferActive = 0;
  ShowStatus("Power down unit, Select serial port and click Connect Hardware Button . . .", "Waiting");
  OpenFirmware.Enabled = false;
  WriteFirmware.Enabled = false;
  OpenAllowed = 0;
  WriteAllowed = 0;
  FileAccepted = 0;
  comport.Enabled = true;
  SerialGroup.Enabled = true;
  ConnectHW.Enabled = true;
  ExpandButton.Caption = ">>";
  FormWidth = kNarrowWidth;
  SerialNum.Enabled = false;
  Factory.Read(FactoryFilePath());
  ShowFactorySelection();
  serialtext.Caption = "";
  FullHW.Caption = "";
  WizardStep = 1;
}

bool FlashEngine::FormCloseQuery() {
  if (!UpgradeBusy) return true;
  const uint8_t wasRunning = UpgradeRunning;
  UpgradeRunning = 0;
  const int answer = platform::MessageBox(
      "BAD IDEA",
      std::string("The target is in the middle of writing a new firmware version.") +
          "\nStopping now will result in corrupt and unusable firmware in the target." +
          "\nDo you still want to exit?",
      platform::MsgIcon::Error, platform::mbYesNo);
  if (answer == platform::mrYes) return true;  // the machine stays stopped
  UpgradeRunning = wasRunning;
  return false;
}

void FlashEngine::FormClose() {
  // The unit is always told to restart, also when it was never reached.
  SendFrame(UnitCommand::SetMode, 0, 0);
  TimeSliceTimer.SetEnabled(false);
  CloseFile();
  FirmwareTransferActive = 0;
  if (ExpandButton.Visible && !Factory.Write(FactoryFilePath()))
    platform::MessageBox("File Error", " CANNOT SAVE .CFG FILE ", platform::MsgIcon::Warning, platform::mbOK);
  // The restart request goes out before the port closes.
  const auto end = std::chrono::steady_clock::now() + kCloseWriteBound;
  while (SerialPort && SerialPort->IsOpen && SerialPort->Sending.load(std::memory_order_acquire) &&
         std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ClosePort();
}

void FlashEngine::TimeSliceTimerTimer() {
  // A message box shown by a step runs the event loop: no tick steps the
  // machine or the wizard again until it is closed.
  if (tickBusy_) return;
  tickBusy_ = 1;
  struct Clear {
    uint8_t& flag;
    ~Clear() { flag = 0; }
  } clear{tickBusy_};
  if (UpgradeRunning) RunUpgrade();
  StepWizard();
  if (Main().PortListChanged) {
    Main().PortListChanged = 0;
    RefreshPortList();
  }
}

void FlashEngine::ConnectHWClick() {
  ConnectHW.Enabled = false;
  UpgradeRunning = 1;
  UpgradeState = Connect;
  WizardStep += 1;
}

void FlashEngine::WriteFirmwareClick() {
  WizardStep += 1;
  EnableFileButtons(false);
  pgmactivity.Caption = "";
  UpgradeRunning = 1;
  UpgradeState = TakeFile;
}

void FlashEngine::ResetRb7Click() {
  WizardStep = 0;
  // Acts only while the machine runs.
  UpgradeState = ResetUnit;
}

void FlashEngine::NextUpgradeStateButton() { WizardStep += 1; }

void FlashEngine::UpgradeStartOverButtonClick() { WizardStep = 1; }

void FlashEngine::ExpandButtonClick() {
  if (ExpandButton.Caption == ">>") {
    ExpandButton.Caption = "<<";
    FormWidth = kWideWidth;
  } else {
    ExpandButton.Caption = ">>";
    FormWidth = kNarrowWidth;
  }
}

// ---------------------------------------------------------------------------
// The port list

void FlashEngine::SelectPort(int index) {
  comport.ItemIndex = index >= 0 && index < comport.Items.Count() ? index : -1;
}

void FlashEngine::BuildPortList(bool initial) {
  PgmHost& main = Main();
  const int kept = comport.ItemIndex;
  // The lost port is marked while it is the port chosen here; otherwise
  // one up to 20 is forgotten and one above 20 left off the list.
  int lost = main.LostUsbPort;
  if (!initial && lost != UnitUsbPort) {
    if (lost >= 1 && lost <= 20 && kept != lost - 1) main.LostUsbPort = lost = 0;
    else if (lost > 20 && kept != 20) lost = 0;
  }
  comport.Items.Clear();
  for (const std::string& line : UnitPortLines(UnitUsbPort, lost)) comport.Items.Add(line);
  if (UnitUsbPort > 20) {
    SelectPort(20);
  } else if (main.LostUsbPort > 20) {
    SelectPort(initial || kept == 20 ? 20 : kept);
  } else if (initial) {
    SelectPort(main.SerialPortNumber - 1);
  } else {
    SelectPort(kept);
    main.SerialPortNumber = kept + 1;
  }
}

void FlashEngine::RefreshPortList() {
  PgmHost& main = Main();
  const int kept = comport.ItemIndex;
  comport.Items.Clear();
  for (const std::string& line : UnitPortLines(UnitUsbPort, main.LostUsbPort)) comport.Items.Add(line);
  SelectPort(UnitUsbPort > 20 || main.LostUsbPort > 20 ? 20 : kept);
}

void FlashEngine::comportChange() {
  // A device status poll under way stops.
  engine_.DeviceStatusArmed = 0;
  BuildPortList(false);
  engine_.View().PortSelectBox.ItemIndex = comport.ItemIndex.Get();
}

// ---------------------------------------------------------------------------
// The port and the frames

void FlashEngine::OpenPort() {
  if (SerialPort && SerialPort->IsOpen) return;
  if (UsbOpenFailed.load(std::memory_order_acquire)) {
    platform::MessageBox("Warning", kUsbNotResponding, platform::MsgIcon::Warning, platform::mbOK);
    return;
  }
  // The unit's USB port above COM 20 is opened whatever the list shows; no
  // port is opened while the list shows none.
  const int port = Main().PortToOpen(comport.ItemIndex + 1);
  if (port == 0) return;
  SerialLink& link = engine_.UnitSerialLink();
  link.SetDevice(platform::ComPortDevicePath(port), 57600);
  // A port that did not open shows as missing replies.
  link.Open();
}

void FlashEngine::ClosePort() {
  if (SerialPort && (SerialPort->IsOpen || SerialPort->HasWorker())) engine_.UnitSerialLink().Close();
}

void FlashEngine::SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2) {
  OpenPort();
  uint8_t units = 0;
  const uint8_t* data = nullptr;
  uint8_t hardware[128];
  switch (command) {
    case UnitCommand::WriteFirmwareBlock:
      units = 8;
      data = UpgradeBlockData;
      break;
    case UnitCommand::WriteHardwareConfig:
      units = 1;
      Factory.HardwareConfigData(hardware);
      data = hardware;
      break;
    default:
      break;
  }
  FrameLength = unitproto::BuildFrame(FrameBuffer, 0, command, arg1, arg2, units, data);
  const uint16_t replyLength = RecordReply(command) ? 135 : 7;
  engine_.ExpectedReplyLength = replyLength;
  SendTries += 1;
  ++SentFrames;
  // A new exchange: what gathered of an earlier reply is dropped.
  RxAccum.Reset();
  ReplyReady.store(0, std::memory_order_release);
  if (SerialPort && SerialPort->IsOpen) engine_.UnitSerialLink().SendFrame(FrameBuffer, FrameLength, replyLength);
}

uint8_t FlashEngine::CheckReply(uint8_t command) {
  using namespace unitproto;
  RxAccum.Reset();
  const uint8_t* r = Reply();
  const size_t covered = size_t(kHeaderLength) + (RecordReply(command) ? kDataUnitSize : 0);
  const uint16_t crc = GetBufferCrc(r, covered);
  uint8_t result = 0;
  if (r[covered] != uint8_t(crc >> 8) || r[covered + 1] != uint8_t(crc)) {
    result = command == UnitCommand::ReadHardwareConfig ? 1 : 2;
  } else {
    const uint8_t code = r[fbCommand], arg1 = r[fbArg1], arg2 = r[fbArg2];
    const uint8_t* d = r + fbData;
    switch (command) {
      case UnitCommand::SetMode:
      case UnitCommand::PrepareTransfer:
      case UnitCommand::WriteHardwareConfig:
        result = code == kAcknowledge ? 1 : 0;
        break;
      case UnitCommand::StartFlashWrite:
        result = code == kAcknowledge && arg1 == 1 ? 1 : 0;
        break;
      case UnitCommand::ReadHardwareConfig:
        if (code == ReplyCodeOf(UnitCommand::ReadHardwareConfig)) {
          UnitType = d[0];
          UnitHwMajor = d[1];
          UnitHwMinor = d[2];
          UnitSerial = uint32_t(d[3]) << 24 | uint32_t(d[4]) << 16 | uint32_t(d[5]) << 8 | d[6];
          result = code;
        }
        break;
      case UnitCommand::ReadFirmwareConfig:
        if (code == ReplyCodeOf(UnitCommand::ReadFirmwareConfig)) {
          UnitFwMajor = d[1];
          UnitFwMinor = d[2];
          result = code;
        }
        break;
      case UnitCommand::WriteFirmwareBlock:
        if (code == kBlockAccepted) result = arg2 == uint8_t(UpgradeBlock + 1) ? kBlockAccepted : 5;
        break;
      case UnitCommand::ReadErrorCondition:
        if (code == ReplyCodeOf(UnitCommand::ReadErrorCondition) && (arg1 == 3 || arg1 == 4)) result = arg1;
        break;
      default:
        break;
    }
  }
  if (result == 1) {
    SendTries = 0;
    StatusLine.clear();
  }
  return result;
}

void FlashEngine::AddBlockToChecksum() {
  RunningCrc = unitproto::GetBufferCrc(UpgradeBlockData, sizeof UpgradeBlockData, RunningCrc);
}

bool FlashEngine::WaitReply() {
  if (ReplyReady.load(std::memory_order_acquire)) {
    // The reply is taken once; closing the port ends the port's thread, so
    // nothing more arrives while it is judged.
    engine_.TakeReply();
    ClosePort();
    return true;
  }
  if (--TicksLeft > 0) return false;
  SendTries += 1;
  if (UpgradeState == AwaitProgramMode || UpgradeState == AwaitRestart) {
    // First contact: the request repeats until the unit answers.
    SpinnerIndex = uint8_t((SpinnerIndex + 1) % 4);
    StatusLine = kSpinner[SpinnerIndex];
    if (SendTries > 3) SendTries = 0;
    UpgradeState -= 1;
    ClosePort();
    return false;
  }
  ClosePort();
  if (SendTries > 3) {
    StatusLine = "Communications failure.";
    UpgradeState = CannotComplete;
    return false;
  }
  UpgradeState -= 1;
  TicksLeft = 0;
  StatusLine = "No response: retry  " + std::to_string(SendTries);
  return false;
}

bool FlashEngine::WaitTicks() {
  if (TicksLeft == 0) return false;
  --TicksLeft;
  return TicksLeft > 0;
}

// ---------------------------------------------------------------------------
// The factory panel

void FlashEngine::ShowFactorySelection() {
  auto select = [](PgmComboBox& box, int index) {
    box.ItemIndex = index >= 0 && index < box.Items.Count() ? index : -1;
  };
  select(yearbox, Factory.Year() - 5);
  select(weekbox, Factory.Week() - 1);
  select(numberbox, Factory.Number() - 1);
  select(majorbox, Factory.HwMajor());
  select(minorbox, Factory.HwMinor());
  Changeserialtext.Caption = SerialNumberText(Factory.SerialNumber());
  changeversiontext.Caption = TwoDigitVersionText(Factory.HwMajor(), Factory.HwMinor());
}

void FlashEngine::ShowFactoryInModule() {
  serialtext.Caption = SerialNumberText(UnitSerial);
  FullHW.Caption = TwoDigitVersionText(UnitHwMajor, UnitHwMinor);
  SerialNum.Enabled = true;
  WrongModule.Visible = false;
}

void FlashEngine::yearboxChange() {
  const int year = yearbox.ItemIndex, week = weekbox.ItemIndex, number = numberbox.ItemIndex;
  // A box with nothing chosen keeps the record's value.
  Factory.SetSerial(year < 0 ? Factory.Year() : year + 5, week < 0 ? Factory.Week() : week + 1,
                    number < 0 ? Factory.Number() : number + 1);
  ShowFactorySelection();
}

void FlashEngine::majorboxChange() {
  const int major = majorbox.ItemIndex, minor = minorbox.ItemIndex;
  Factory.SetHardware(major < 0 ? Factory.HwMajor() : major, minor < 0 ? Factory.HwMinor() : minor);
  ShowFactorySelection();
}

void FlashEngine::SerialSend() {
  SerialNum.Enabled = false;
  UpgradeRunning = 1;
  TicksLeft = 3;
  UpgradeState = WriteHardware;
}

// ---------------------------------------------------------------------------
// Messages

void FlashEngine::Warn(const std::string& text) {
  platform::MessageBox("Warning", text, platform::MsgIcon::Warning, platform::mbOK);
}

void FlashEngine::StopWithMessage(const std::string& text) {
  platform::MessageBox("Error", text, platform::MsgIcon::None, platform::mbOK);
  CloseFile();
  UpgradeBusy = 0;
  UpgradeRunning = 0;
  UpgradeState = Connect;
}

}  // namespace rb7
