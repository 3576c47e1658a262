// The firmware dialog ("Firmware Updater") without its window: the upgrade
// machine that its 10 ms timer steps, its frames, reply checks and waits,
// the loader of upgrade files, the port and module lists, and the factory
// table file. TFlashDialog (vesk/unitcomm/Firmware.h) is the form that shows
// it; like the transfer engine it runs and is tested without a window, the
// tests calling TimeSliceTimerTimer tick by tick.
//
// The dialog shares the transfer engine's serial port and reply hand-over:
// it opens the engine's COM port link, sends through it, and takes each
// complete reply through the engine (PgmEngine::TakeReply), which the
// engine's receive handler cuts at the ReplyLength the dialog sets. It
// never uses TCP or the modem.
#pragma once
#include <cstdint>
#include <string>

#include "common/link/MachineState.h"
#include "common/upgrade/UpgradeFileCopy.h"
#include "vesk/unitcomm/engine/FlashStates.h"
#include "vesk/unitcomm/engine/PgmControls.h"
#include "vesk/unitcomm/engine/UpgradeFile.h"
#include "vesk/unitcomm/engine/UpgradeHistory.h"

class PgmEngine;

// The transaction id of the last WriteUpgradeFileBlock sent; its reply
// must carry the id + 1.
extern uint8_t UpgradeTransactionId;

// A list box of the dialog: its lines and the selected line.
using PgmListBox = PgmComboBox;

class FlashEngine : public UpgradeLoadResult, public UpgradeHistory {
 public:
  static constexpr int kTickMs = 10;
  static constexpr int kNarrowWidth = 703;  // the factory panel closed
  static constexpr int kWideWidth = 903;    // and open
  static constexpr int kFactoryTableSize = 1852;
  static constexpr int kFactoryEntries = 50;
  static constexpr const char* kFactoryFileName = "serial40.cfg";

  // Per module address, from the last ReadHardwareConfig reply.
  struct HardwareEntry {
    int Type = 0, Major = 0, Minor = 0;
    uint32_t Serial = 0;
    int Spare = 0;
  };
  // Per module address, the firmware record from the last ReadFirmwareConfig
  // reply, each byte as an int.
  struct FirmwareEntry {
    int Type = 0, Major = 0, Minor = 0;
    int Further[5] = {};
  };

  explicit FlashEngine(PgmEngine& engine);
  virtual ~FlashEngine();
  FlashEngine(const FlashEngine&) = delete;
  FlashEngine& operator=(const FlashEngine&) = delete;

  // ---- the form's handlers ----
  // The dialog is shown: everything back to its start, the factory table read.
  void FormActivate();
  void FormClose();
  // False keeps the dialog open (an upgrade runs and the user says No).
  bool FormCloseQuery();
  void TimeSliceTimerTimer();
  void comportChange();
  void ConnectHWClick();
  void modules_foundClick();
  void modules_foundDblClick();
  void OpenFirmwareClick();
  void WriteFirmwareClick();
  void RestartSystemClick();
  // The factory panel.
  void ExpandButtonClick();
  void moduleboxChange();
  void yearboxChange();   // also the week and number boxes
  void majorboxChange();  // also the minor box
  void SerialSend();      // "Send to Target"

  // ---- own operations ----
  void RebuildPortList(bool markLost);
  void FillModuleList();
  void ShowModuleInfo();
  void ShowFileInfo();
  void EnableFileButtons(bool on);
  void ShowStatus(const std::string& first, const std::string& second);
  // The 11 fixed entries of the factory table.
  void SetFactoryDefaults();
  // Loads the file chosen in OpenFileDialog1 for the selected module.
  void FileOpen1Accept();
  // The factory table file in the program folder: read (a missing or short
  // file leaves the rest zero; the fixed entries are always there) and
  // written whole (false when it cannot be written).
  void LoadFactoryTable();
  bool SaveFactoryTable();
  std::string FactoryFilePath() const { return ProgramFolder + kFactoryFileName; }

  // ---- the factory panel ----
  // One entry of the factory table.
  struct FactoryEntry {
    int Type = 0;
    std::string Suffix;
    int Year = 0, Week = 0, Number = 0;  // the serial number's parts
    int Major = 0, Minor = 0;            // the hardware version
    // A main-module model (its suffix begins with 'M') is written at
    // address 0, every other model at address 1.
    bool MainModule() const { return !Suffix.empty() && Suffix[0] == 'M'; }
  };
  FactoryEntry FactoryEntryAt(int index) const;
  void SetFactoryEntry(int index, const FactoryEntry& entry);
  // The chosen model's fields shown in the boxes and texts.
  void ShowFactoryEntry();
  // Whether the connected module is the chosen model: Send to Target and
  // "WRONG MODULE" follow.
  void CheckTargetModule();
  // The Data of WriteHardwareConfig for the chosen model: its record (type,
  // hardware version, serial number) at the record of address 0 or 1.
  void BuildHardwareConfigData();
  // The serial number YYWWNNN as a number, and as the panel shows a module's
  // serial number (a leading 0 when it is 999999 or less).
  static uint32_t SerialNumberValue(int year, int week, int number);
  static std::string SerialNumberText(uint32_t serial);

  // ---- the machine ----
  // One step (called by the timer while Running is set).
  void RunUpgrade();
  void SendFrame(uint8_t command, uint8_t arg1, uint8_t arg2);
  // Judges the reply handed over to the engine as the reply to command.
  uint8_t CheckReply(uint8_t command);
  // True when a reply is ready; otherwise counts the wait down and, when it
  // has run out, applies the time-out rule of the state.
  bool WaitReply();
  // Counts Ticks down; true while the delay runs.
  bool DelayPending();
  void AddBlockToChecksum();
  // The history of the running upgrade (block index and reply taken in).
  void RecordEvent(uint16_t event, uint8_t count = 0, int32_t value = 0);
  void RecordRecentBlock(uint16_t event, uint8_t count = 0, int32_t value = 0);
  void SetState(uint32_t next) { State.Set(next); }

  // The module names of the lists: "M1", "W2" ... ("" for a type without
  // one), and "Main", "GSM phone" ... ("Unknown").
  static std::string ModuleSuffix(int type);
  static std::string ModuleTypeName(int type);
  // "Cannot use a ... upgrade file with the selected M7340A1 module.": the
  // module letter and digit of a reported type ("" for a type without one).
  static std::string ModuleLetterDigit(int type);
  // The blocks of the operating-code transfer.
  int TransferTotal() const;

  // ---- the dialog's controls (bound to the form's when it has one) ----
  TextProperty WindowCaption;
  Property<int> FormWidth{kNarrowWidth};
  PgmText pgmactivity, pgmstatus;
  PgmText FirmwareGroup;  // the "Firmware" group with Open and Send
  PgmListBox modules_found, selected_module, Firmware_Box;
  PgmComboBox comport;
  PgmButton ConnectHW{"Connect"}, OpenFirmware{"&Open..."}, WriteFirmware{"Send"}, RestartSystem{"Start System"},
      ExpandButton{">>"}, SerialNum{"Send to Target"};
  PgmTimer TimeSliceTimer{kTickMs, true};
  PgmFileDialog OpenFileDialog1;
  // The factory panel: the model lines ("M7340" + suffix of each named
  // entry), the serial number's and the hardware version's boxes, and the
  // texts of what the module reports and what will be written.
  PgmComboBox modulebox, yearbox, weekbox, numberbox, majorbox, minorbox;
  PgmText module_number_text, serialtext, Changeserialtext, FullHW, changeversiontext, WrongModule;

  // ---- the machine's members ----
  unitlink::MachineState State;
  uint8_t Running = 0;        // the timer steps the machine only while set
  uint8_t Upgrading = 0;      // an upgrade is in progress
  uint8_t InfoValid = 0;      // the configuration has been read since Connect
  uint8_t RunningWarned = 0;  // the running-system warning was given
  int OpenedPort = 250;       // the unit USB port number when the port was last opened
  uint8_t SelectedModule = 255;
  int BlockIndex = 0;
  uint32_t WriteStart = 0, WriteElapsed = 0;
  std::string ProgressText;   // "Upgrading the module in position n."
  uint8_t OpenAllowed = 0, SendAllowed = 0;
  int StepCount = 0;

  // ---- frames and waiting ----
  uint8_t TxFrame[1031] = {};
  int FrameLength = 0;
  uint8_t BlockBuffer[1024] = {};
  uint16_t RunningCrc = 0xFFFF;
  int Ticks = 0;
  int RetryCount = 0;
  std::string DetailText;
  HardwareEntry HardwareTable[16];
  FirmwareEntry FirmwareTable[16];
  // The Data of WriteHardwareConfig (the factory panel fills it).
  uint8_t HardwareConfigData[128] = {};
  // Frames handed to the serial port since the dialog was created.
  uint32_t SentFrames = 0;

  // ---- the factory table ----
  uint8_t FactoryTable[kFactoryTableSize] = {};
  uint8_t FactoryIndex = 0;

  // Where "serial40.cfg" and the P2 step-one archive are looked for (with a
  // trailing separator). The form sets it to the program folder.
  std::string ProgramFolder;

  PgmEngine& Engine() const { return engine_; }
  // The copy of the loaded file that the blocks are sent from.
  const upgrade::UpgradeFileCopy& FileCopy() const { return fileCopy_; }

 protected:
  // Start System has sent its message: the dialog closes.
  virtual void CloseDialog() {}
  // The upgrade ended at a limit: the failure report is shown (modally,
  // reading the history) and freed before the machine goes on.
  virtual void ShowFailureReport() {}

 private:
  // A message box of the machine: the machine does not step while it shows.
  int Ask(const std::string& caption, const std::string& text, platform::MsgIcon icon, unsigned buttons);
  // A limit was reached: the terminating event, the file buttons, state 400.
  void Terminate(uint16_t event, uint8_t count, int32_t value = 0);
  // A counted time-out of a waiting state that has one (false for the
  // others): its counter, text and event, then the state it sends again
  // from or the failure report.
  bool CountedTimeout();
  // "once ", "twice ", "three times " for a counter after its increment.
  static std::string CountWord(int count);
  void StoreHardwareTable();
  void StoreFirmwareTable();
  void RejectLoad(const std::string& caption, const std::string& text, platform::MsgIcon icon, bool emptyCaption);
  bool LoadP2StepOne(const std::string& chosen);
  void AcceptLoad();
  void ConnectionStep();
  // A requesting state of the configuration read: after its delay, the
  // status and the request, then its waiting state. False while delayed.
  bool Request(const char* activity, uint8_t command, uint32_t next);
  void TransferStep();
  // A block about to be sent: the first, the last of `total` or a middle
  // one, recorded with its own counter (operating code or boot code).
  void RecordBlockSent(int total, bool boot);
  // The second status line of a block sent, with the retry when there is one.
  void ShowBlockProgress(const char* packet, int total);
  // After the flash-write reply: the error condition, the boot code and
  // the check of the new version.
  void DiagnosisStep();
  void BootCodeStep();
  void VerificationStep();
  void FactoryStep();
  void EndStep();
  // The error reply of state 30 judged by its bits.
  void JudgeErrorCondition(uint8_t flags);
  // One finding of the error reply: its counter up; at its limit the
  // terminating text and the end of the upgrade, else the text that tries
  // again and the next state (after 200 ticks when `wait`).
  void ErrorFinding(uint8_t& counter, int limit, uint16_t event, uint16_t endEvent, const std::string& again,
                    const std::string& ends, uint32_t next, bool wait = true);
  // The write is sent again after a possible problem was found.
  void ResendWrite(uint16_t event, int32_t value);
  // The serial number and hardware version of a HardwareTable entry shown
  // in the panel's texts.
  void ShowTargetRecord(int address);
  bool FactoryEntryChosen() const;
  // The year, week, number, major and minor boxes' lines.
  void FillFactoryBoxes();
  // The engine's reply frame.
  const uint8_t* Reply() const;

  PgmEngine& engine_;
  upgrade::UpgradeFileCopy fileCopy_;
  upgrade::BlockReader reader_;
  bool fileOpen_ = false;  // an accepted load's copy is there to be sent
};
