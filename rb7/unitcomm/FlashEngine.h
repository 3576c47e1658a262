// The Rb7 firmware dialog ("Firmware Updater") without its window: the
// upgrade machine its 100 ms timer steps, the wizard that leads the user
// step by step, the loading and checks of upgrade files, the port list and
// the factory panel with its record file. TFlashDialog
// (rb7/unitcomm/Firmware.h) is the form that shows it; like the transfer
// engine it runs and is tested without a window, the tests calling
// TimeSliceTimerTimer tick by tick.
//
// The dialog does not go through the engine's operations, but it shares the
// engine's serial port and receive path: it opens the engine's link for each
// exchange, sets the reply length the engine's receive handler cuts replies
// at, takes each complete reply into the engine's ReplyBuffer
// (TPgmForm::TakeReply) and closes the port again after the reply or the
// deadline. The main window's port members come through the engine's host
// (PgmHost).
#pragma once
#include <cstdint>
#include <string>

#include "common/controls/EngineControls.h"
#include "common/link/MachineState.h"
#include "common/upgrade/UpgradeFileCopy.h"
#include "rb7/unitcomm/FactoryRecord.h"
#include "rb7/unitcomm/FlashStates.h"
#include "rb7/unitcomm/UpgradeFile.h"

namespace rb7 {

class TPgmForm;
class PgmHost;

// Set by the wizard while a firmware transfer runs; the main window's USB
// check holds off its periodic work meanwhile.
extern uint8_t FirmwareTransferActive;

// A group box or panel of the dialog: shown, enabled, and where it sits.
struct FlashGroup {
  Property<bool> Visible{true}, Enabled{true};
  Property<int> Left{0}, Top{0};
};

// A button of the dialog, with the height at which it sits.
struct FlashButton : PgmButton {
  explicit FlashButton(std::string caption = "") : PgmButton(std::move(caption)) {}
  Property<int> Top{0};
};

class FlashEngine : public UpgradeFileInfo {
 public:
  static constexpr int kTickMs = 100;
  static constexpr int kNarrowWidth = 620;  // the factory panel cut off
  static constexpr int kWideWidth = 903;    // and shown
  static constexpr int kShortHeight = 300;  // until the unit has been read
  static constexpr int kTallHeight = 400;

  explicit FlashEngine(TPgmForm& engine);
  virtual ~FlashEngine();
  FlashEngine(const FlashEngine&) = delete;
  FlashEngine& operator=(const FlashEngine&) = delete;

  // ---- the form's handlers ----
  // At the dialog's creation: everything to its start, the factory record read.
  void FormActivate();
  // False keeps the dialog open (an exchange runs and the user says No).
  bool FormCloseQuery();
  void FormClose();
  void TimeSliceTimerTimer();
  void comportChange();
  void ConnectHWClick();
  void OpenFirmwareClick();
  void WriteFirmwareClick();
  void modulesFoundClick();
  void CancelBtnClick() { CloseDialog(); }
  void ResetRb7Click();
  void NextUpgradeStateButton();
  void UpgradeStartOverButtonClick();
  void ExpandButtonClick();
  void yearboxChange();
  void majorboxChange();
  void SerialSend();

  // ---- own operations ----
  // Builds and sends one frame, opening the port first.
  void SendFrame(uint8_t command, uint8_t arg1 = 0, uint8_t arg2 = 0);
  // True when a reply is there (taken into the engine's ReplyBuffer and the
  // port closed); otherwise counts the deadline down and, when it has run
  // out, applies the resend and failure rule.
  bool WaitReply();
  // True while a pause is still running.
  bool WaitTicks();
  // The result code of the reply to command.
  uint8_t CheckReply(uint8_t command);
  void OpenPort();
  void ShowStatus(const std::string& activity, const std::string& status);
  void EnableFileButtons(bool enable);
  void ShowUnitInfo();
  // The COM port list: initial when the dialog opens, else after the user's
  // choice.
  void BuildPortList(bool initial);
  // The module letter of a unit type ('?' for a type without one).
  static char ModuleLetter(int type);
  void AddBlockToChecksum();
  // One step of the machine (called by the timer while UpgradeRunning is set).
  void RunUpgrade();
  // One step of the wizard (called by the timer after the machine).
  void StepWizard();
  // Loads and checks the file chosen in OpenFileDialog1.
  void FileOpen1Accept();
  void ShowFileInfo();
  void ShowFactorySelection();
  void ShowFactoryInModule();
  // "serial52.cfg" in the program folder, where its presence is tested.
  std::string FactoryFilePath() const { return ProgramFolder + kFactoryFileName; }
  // The copy of the loaded file that the blocks are sent from.
  const upgrade::UpgradeFileCopy& FileCopy() const { return fileCopy_; }
  TPgmForm& Engine() const { return engine_; }
  PgmHost& Main() const;

  // ---- the dialog's controls (bound to the form's when it has one) ----
  TextProperty WindowCaption;
  Property<int> FormWidth{kNarrowWidth}, FormHeight{kShortHeight};
  FlashGroup Status;
  PgmText pgmstatus, pgmactivity;
  FlashGroup SerialGroup;
  PgmComboBox comport;
  PgmText UpgradeInstructions;
  FlashButton UpgradeNextButton{"Next"}, ConnectHW{"Next"}, OpenFirmware{"Open"}, WriteFirmware{"Next"};
  FlashGroup ModuleInfoGroup;
  PgmComboBox selectedModule;
  FlashGroup FileGroup;
  PgmComboBox FirmwareBox;
  FlashButton UpgradeStartOverButton{"Start Over"}, CancelBtn{"Close"}, ResetRb7{"Reset Rb7"}, ExpandButton{">>"},
      HelpBtn{"&Help"};
  PgmText WrongModule;
  PgmFileDialog OpenFileDialog1;
  PgmTimer TimeSliceTimer{kTickMs};
  // The factory panel.
  PgmComboBox yearbox, weekbox, numberbox, majorbox, minorbox;
  PgmText serialtext, Changeserialtext, FullHW, changeversiontext;
  FlashButton SerialNum{"Send to Target"};
  PgmLines ListBox1;

  // ---- the machine's members ----
  unitlink::MachineState UpgradeState;
  uint8_t UpgradeRunning = 0;  // the timer steps the machine only while set
  uint8_t UpgradeBusy = 0;     // an exchange runs that must not be cut off
  int TicksLeft = 0;           // reply deadline or pause, in ticks
  int SendTries = 0;           // frames sent and deadlines missed since the last reset
  uint8_t FailCount = 0;
  int RestartPolls = 0;
  int UpgradeBlock = 0;
  uint16_t RunningCrc = 0xFFFF;
  uint8_t UpgradeBlockData[1024] = {};
  uint8_t FrameBuffer[1031] = {};
  int FrameLength = 0;
  uint8_t SpinnerIndex = 0;
  std::string ActivityLine, StatusLine;
  uint8_t InfoRead = 0, ProgramModeSet = 0, UpgradeSucceeded = 0;
  uint8_t OpenAllowed = 0, WriteAllowed = 0;
  uint8_t UnitType = 0, UnitHwMajor = 0, UnitHwMinor = 0;
  uint32_t UnitSerial = 0;
  uint8_t UnitFwMajor = 0, UnitFwMinor = 0;
  uint8_t WizardStep = 1;
  // The upgrade file.
  std::string FileName;
  uint8_t FileOpen = 0;      // a transfer reads blocks from the copy
  uint8_t FileAccepted = 0;  // the loaded file passed every check
  // The factory record, and the folder its file lives in (with a trailing
  // separator; the form sets it to the program folder).
  FactoryRecord Factory;
  std::string ProgramFolder;
  // Frames handed to the port since the dialog was created.
  uint32_t SentFrames = 0;

 protected:
  // CancelBtn: the dialog closes.
  virtual void CloseDialog() {}

 private:
  // The parts of RunUpgrade.
  void ConnectStep();
  void TransferStep();
  void FlashWriteStep();
  void RestartStep();
  void FactoryStep();
  void EndStep();
  // Connect preparation (state 0).
  void PrepareConnect();
  // The upgrade ends early with a box; the machine stops and goes to 0.
  void StopWithMessage(const std::string& text);
  // Rebuilds the list after the main window's USB check changed it.
  void RefreshPortList();
  void SelectPort(int index);
  void ClosePort();
  void CloseFile() { FileOpen = 0; }
  // Refuses the file just loaded: the box, and nothing of it can be sent.
  void RefuseFile(const std::string& caption, const std::string& text, bool emptyCaption);
  // A message box of the wizard (the tick that shows it is the one running).
  void Warn(const std::string& text);
  const uint8_t* Reply() const;

  TPgmForm& engine_;
  upgrade::UpgradeFileCopy fileCopy_;
  upgrade::BlockReader reader_;
  uint8_t tickBusy_ = 0;
};

}  // namespace rb7
