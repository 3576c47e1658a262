// The main window of the Rb7 editor: the menus, the top bar with the file
// buttons and the cellphone status icons, the six page buttons on the left
// and the six views beside them (Inputs, Outputs, Callout, General, Reports,
// Program), the settings file, the database file commands with the window
// caption, and the start-up and shut-down order. It is the host the
// database reads and writes (rb7::SetHost), the transfer engine's owner
// (PgmHost), and the window the USB search forms report to (UsbHost).
//
// Everything that reaches into a view goes through the forwarders below
// (ShowView, ShowGroups, Refresh, ...), so each view can be replaced on its
// own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/controls/EngineControls.h"
#include "common/usb/UsbHost.h"
#include "common/usb/UsbWatch.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Vcl.h"
#include "rb7/database/Host.h"
#include "rb7/shell/CalloutHost.h"
#include "rb7/shell/Connectframe.h"
#include "rb7/unitcomm/FactoryRecord.h"
#include "rb7/unitcomm/PgmHost.h"

namespace rb7 {

class TFrameAlarmList;
class TFrameOutputList;
class TFrameGroup;
class TFrameGeneral;
class TFrameReportsView;

// The system's device-change message, as the message hook receives it.
inline constexpr unsigned WM_DEVICECHANGE = 0x0219;
struct TMsg {
  unsigned message = 0;
};

class TMainForm : public vcl::TForm, public Host, public PgmHost, public CalloutHost {
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The caption before the file name (the two failure forms are below).
  static constexpr const char* CaptionPrefix = "   Vantrel Rb7 Database Editor - ";
  // Where the settings file lives: <settings base>/<maker>/<model>/Rb7.ini,
  // the folder of the sensor library.
  static constexpr const char* MakerFolder = "Tolvane Engineering Ltd";
  static constexpr const char* ModelFolder = "M7352";
  static constexpr const char* SettingsFileName = "Rb7.ini";
  static std::string SettingsFile();
  // The factory marker file beside the program.
  static constexpr const char* FactoryFileName = kFactoryFileName;
  bool FactoryFilePresent() const;
  // Where the missing-manual message sends the user for a copy.
  static constexpr const char* ManualsWebPage = "www.tolvane-engineering.example/manuals";

  // ---- members other parts read and write in place ----
  std::string EventLogPath;
  std::string VoicePhraseDir, VoiceMsgDir;  // the voice editor's folders
  std::string VoiceFileName;                // voice message file of the open database
  std::string HardwareManualFile, HspaManualFile;
  int SavedTop = 0, SavedLeft = 0, SavedHeight = 0, SavedWidth = 0, SavedWindowState = 0;
  int DialogTop = 0, DialogLeft = 0, StartupSplash = 0;
  int FeatureSplash = 1;  // show the features list at start
  int UsingUsb = 1;       // the chosen port is the unit's USB port
  int UsbScanCountdown = 0;
  int StatusPollCountdown = 0;
  uint8_t DeviceChanged = 0;
  int UsbComPortListed = 0;
  int InternetPortIndex = 500;
  uint8_t StatusIconsShown = 0;
  uint8_t UsbUpdateRunning = 0;
  uint8_t UsbScanHoldTicks = 0;
  std::string StartFolder;  // the current folder at the last activation
  uint8_t UsbDllNumber = 0;
  uint16_t WindowsVersion = 0;
  std::string WindowsVersionText;
  uint8_t Wow64 = 0;
  std::string UsbSerialText;
  // PhoneDefaults and RadioDefaults, the command letters the directory line
  // editor proposes for a new phone and a new radio line, come with
  // CalloutHost.
  uint8_t ProgramViewShown = 0;
  uint8_t VoiceEditorOpen = 0;

  // ---- form events ----
  void FormCreate();
  void FormShow(vcl::TObject* Sender);
  void FormActivate(vcl::TObject* Sender);
  void FormCloseQuery(vcl::TObject* Sender, bool& CanClose);
  void FormDestroy();
  bool FormHelp(uint16_t Command, int Data, bool& CallHelp);
  // The application's message hook: a device change schedules a USB scan.
  void AppMessage(TMsg& Msg, bool& Handled);

  // ---- settings (MainSettings.cpp) ----
  void ReadSettings();
  void WriteSettings();
  void PlaceWindow();

  // ---- views (MainViews.cpp) ----
  int CountGroupsInUse() const override;
  void ResetViews();
  void HideAllViews();
  void RunVerify();
  void AlarmPageBtnClick(vcl::TObject* Sender);
  void RelayPageBtnClick(vcl::TObject* Sender);
  void ActivitiesPageBtnClick(vcl::TObject* Sender);
  void SystemPageBtnClick(vcl::TObject* Sender);
  void ReportPageBtnClick(vcl::TObject* Sender);
  void ConnectPageBtnClick(vcl::TObject* Sender);
  void MenuDatabaseClick(vcl::TObject* Sender);  // also "User Voices"
  void MenuMonitorClick(vcl::TObject* Sender);
  void CellRssiButtonClick(vcl::TObject* Sender);
  // The page buttons and the File, In/Out, Operation and Program menus on
  // or off (the Program view locks them while an operation runs).
  void EnableViewSwitching(bool on);
  // The events of the views that the window's layout binds here.
  void AlarmListViewAlarmGridClick(vcl::TObject* Sender);
  void AlarmListViewtagChange(vcl::TObject* Sender);
  void ReportsViewReportPageControlChange(vcl::TObject* Sender);

  // ---- file commands and caption (FileMenu.cpp) ----
  void UpdateCaption() override;
  void CheckSensorReferences() override;
  std::string GetVoiceFile() override { return VoiceFileName; }
  bool FindVoiceFile();
  void OpenHistoryFile(int n);
  void AddToHistory(const std::string& file);
  void RemoveFromHistory(const std::string& file);
  void MenuFileClick(vcl::TObject* Sender);
  void MenuFileNewClick(vcl::TObject* Sender);
  void MenuFileOpenClick(vcl::TObject* Sender);
  void MenuFileSaveClick(vcl::TObject* Sender);
  void MenuFileSaveAsClick(vcl::TObject* Sender);
  void MenuHistoryClick(vcl::TObject* Sender);  // the item's Tag is its number
  void MenuFileExitClick(vcl::TObject* Sender);
  void MenuFileVoiceEditClick(vcl::TObject* Sender);
  void MenuCreateSummaryClick(vcl::TObject* Sender);
  // The firmware update dialog (FirmwareCommand.cpp).
  void MenuFileUpdateClick(vcl::TObject* Sender);
  void MenuFileUSBUpdateClick(vcl::TObject* Sender);

  // ---- features list, About box, manuals (Features.cpp, About.cpp) ----
  void ShowFeaturesList();
  void MenuFileFeaturesClick(vcl::TObject* Sender);
  void MenuHelpAboutClick(vcl::TObject* Sender);
  void MenuShowManualClick(vcl::TObject* Sender);
  void MenuEnableStartupClick(vcl::TObject* Sender);

  // ---- USB watch and status icons (UsbWatch.cpp) ----
  void USBCheckTimerTimer(vcl::TObject* Sender);
  void FlashingTimerTimer(vcl::TObject* Sender);

  // ---- what the database and the transfer engine call ----
  void LoadEmailAccount() override;
  char WirelessCarrierCode(int preset) override;
  TFrameConnect& ConnectView() override { return *ConnectViewFrame; }
  void SetCaption(const std::string& caption) override { vcl::TForm::SetCaption(caption); }
  // On the port's thread: the engine's next tick runs at once.
  void ReplyHandedOver() override;

  // ---- menus ----
  vcl::TMainMenu* MasterMenu;
  vcl::TMenuItem *MenuFile, *MenuFileOpen, *MenuFileNew, *MenuFileSave, *MenuFileSaveAs, *MenuFileVoiceEdit,
      *MenuFileUpdate, *MenuFileUSBUpdate, *MenuFileFeatures, *MenuCreateSummary, *MenuFileExit;
  vcl::TMenuItem* MenuHistory[5];  // MenuHistory1 .. MenuHistory5
  vcl::TMenuItem *MenuHardware, *MenuHardwareAlarmList, *MenuHardwareRelayList;
  vcl::TMenuItem *MenuOperation, *MenuAcitivites, *MenuSystem;
  vcl::TMenuItem *MenuConnect, *MenuDatabase, *MenuUserVoices, *MenuMonitor, *MenuWireless;
  vcl::TMenuItem *MenuHelp, *MenuHelpContents, *MenuWhatsThis, *MenuVerify, *MenuEnableStartup, *MenuShowManual,
      *MenuHelpAbout;

  // ---- top bar ----
  vcl::TPanel* SpeedBarPanel;
  vcl::TSpeedButton *OpenToolBtn, *SaveToolBtn, *SummaryToolBtn, *CellRssiButton;
  vcl::TImage* CellRssiImage;  // 50 x 50
  vcl::TImage* RoamImage;
  vcl::TLabel* CellActivateImage;  // "Cellphone is not programmed"
  vcl::TImageList RssiImageList{34, 22};

  // ---- page buttons, their labels and borders, and the views ----
  vcl::TPanel *Panel1, *Panel2;  // the button panel and the view panel
  vcl::TSpeedButton *AlarmPageBtn, *RelayPageBtn, *ActivitiesPageBtn, *SystemPageBtn, *ReportPageBtn,
      *ConnectPageBtn;
  vcl::TLabel *AlarmsLabel, *OutputsLabel, *GroupsLabel, *GeneralLabel, *WizardLabel, *ConnectLabel;
  vcl::TShape *AlarmsBorder, *OutputsBorder, *GroupsBorder, *GeneralBorder, *ReportsBorder, *ConnectBorder;
  TFrameAlarmList* AlarmListView;
  TFrameOutputList* RelayListView;
  TFrameGroup* GroupView;
  TFrameGeneral* GeneralView;
  TFrameReportsView* ReportsView;
  TFrameConnect* ConnectViewFrame;  // the Program view (ConnectView())

  vcl::TTimer* USBCheckTimer;  // 100 ms, started by the first activation
  vcl::TTimer* FlashingTimer;  // 250 ms
  vcl::TTimer* PgmTickTimer;   // the transfer engine's 5 ms timer
  PgmFileDialog OpenFileDialog, SaveFileDialog;

  // The window's members as the USB search and details forms use them.
  UsbHost& UsbForms() { return usbHost_; }

  // ---- Program view, USB watch and status icons (Connectframe.cpp, UsbWatch.cpp) ----
  // Before a database read from the unit replaces a changed database: the
  // save question; false when the read is not to start.
  bool SaveChangesBeforeUnitRead() { return SaveChangesFirst(true, " before overwriting?"); }
  // The USB search as the USB watch calls it (put in by the first
  // activation; tests put in their own).
  UsbWatch Usb;
  // The cellphone status images as the engine writes them.
  CellStatusImages& CellImages() override { return cellImages_; }
  // Clears the status icon area and draws image index of RssiImageList.
  void DrawStatusImage(int index);

 private:
  void BuildMenus();
  void BuildTopBar();
  QWidget* BuildPageButtons();
  void BuildRssiImages();
  // Shows one view after the page switch's preparation: the border of its
  // button coloured, ProgramViewShown cleared (Program sets it itself).
  void ShowViewBorder(vcl::TShape* border, vcl::TColor color);
  // Gives the shift directories of groups 1-4 their numbers and encodes the
  // whole database.
  void PrepareDatabase();
  // The database has a file name of the user's choosing.
  bool NamedByUser() const { return FileNamed && !DatabaseFile.empty(); }
  // The filter, default extension and folder of the database dialogs.
  void PrepareDatabaseDialog(PgmFileDialog& dialog);
  // The name the save dialog proposes for a database without a name of the
  // user's choosing: the site-derived name (else the database's own).
  std::string ProposedName() const;
  // Writes the database to a name the user chooses in SaveFileDialog (the
  // proposal first): the ".DAT" extension rule, the overwrite question,
  // then the members, the write, the recent list and the caption. False
  // when the user cancelled or the write failed (the changes are then
  // still there).
  bool SaveUnderChosenName(const std::string& proposal);
  // The question before New, Open and a recent file replace a changed
  // database (ending closes the question); false when the command is to
  // stop.
  bool SaveChangesFirst(bool askWithoutName, const std::string& ending = " first?");
  // Loads a database file for Open and a recent file, with the caption of
  // a failed load. A file that could not be read leaves the default
  // database, named after its site.
  bool LoadChosenFile(const std::string& file, const std::string& failedCaption);

  struct UsbHostOfWindow : UsbHost {
    explicit UsbHostOfWindow(TMainForm* o) : owner(o) {}
    uint8_t& UsbLibraryNumber() override { return owner->UsbDllNumber; }
    uint16_t& SystemVersionWord() override { return owner->WindowsVersion; }
    std::string& SystemVersionText() override { return owner->WindowsVersionText; }
    uint8_t& Is64BitSystem() override { return owner->Wow64; }
    uint8_t& UsbUpdateRunning() override { return owner->UsbUpdateRunning; }
    void FoundUnitBridge(uint16_t vid, uint16_t pid, const std::string& serial) override;
    std::string ProgramFolder() override { return owner->StartFolder; }
    void SetUsbCheckTimer(bool on) override;
    TMainForm* owner;
  } usbHost_{this};
  // The summary form in its errors-only mode, for the engine's send.
  struct SummaryErrors : ErrorsOnlySummary {
    explicit SummaryErrors(TMainForm* o) : owner(o) {}
    void ShowErrors(const std::vector<ReportLine>& report) override;
    TMainForm* owner;
  } summaryErrors_{this};
  // The cellphone status images bound to the window's controls.
  struct WindowCellImages : CellStatusImages {
    explicit WindowCellImages(TMainForm* o) : owner(o) {}
    void DrawRssiImage(int index) override { owner->DrawStatusImage(index); }
    TMainForm* owner;
  } cellImages_{this};
  void BindCellImages();
  // The flashing timer: the phase, and the icons' visibilities it saved
  // when it hid them.
  bool flashOn_ = false;
  bool iconsHiddenByTimer_ = false;
  bool savedRssiVisible_ = true, savedRoamVisible_ = true;
  std::unique_ptr<QObject> deviceWatch_;
  bool shown_ = false;
  bool destroyed_ = false;
};

// The one main window while it exists (nullptr otherwise).
extern TMainForm* MainWindow;
// Globals of the main window's unit (UsbScanPending and UnitUsbPort are the
// transfer engine's, PgmHost.h).
extern uint8_t UsbUpdateRequested;  // "US&B Update" chosen; the next USB check runs it
extern uint8_t FirstUsbScanDone;

}  // namespace rb7
